#pragma once
// What the A4 DANFE layouts (portrait and landscape) print, whatever the place
// they print it: the texts of every block built from the note and the
// printer's options, the status and its banners, the protocol field by
// emission mode, the access key, the duplicate and payment slots, the item
// line and its column titles, the additional information and the cut of its
// overflow, and the receipt stub. A layout reads these and only places them.
//
// Amounts are ",0.00" (',' decimal, '.' thousands), dates "DD/MM/YYYY",
// date and time "DD/MM/YYYY hh:nn:ss". Everything runs on the main thread;
// nothing here keeps a reference to the note or the component.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Medidas.h"

class TNFe;
class TZetaNFeDANFeRL;

namespace danfe {

// The receipt sentence; "%s" stands for the emitter's xNome.
inline constexpr const char* kFraseRecibo =
    "RECEBEMOS DE %s OS PRODUTOS / SERVIÇOS CONSTANTES DA NOTA FISCAL INDICADO AO LADO";
inline constexpr const char* kPortalLinha1 = "Consulta de autenticidade no portal nacional da NF-e";
inline constexpr const char* kPortalEndereco = "www.nfe.fazenda.gov.br/portal";
inline constexpr const char* kPortalLinha3 = "ou no site da Sefaz Autorizadora";
inline constexpr const char* kHomologacao = "AMBIENTE DE HOMOLOGAÇÃO - NF-E SEM VALOR FISCAL";
inline constexpr const char* kTituloContinuacaoItens = "CONTINUAÇÃO DOS DADOS DO PRODUTO / SERVIÇOS";
inline constexpr const char* kTituloItens = "DADOS DO PRODUTO / SERVIÇOS";
inline constexpr const char* kTituloContinuacaoDadosAdicionais = "CONTINUAÇÃO DAS INFORMAÇÕES COMPLEMENTARES";

// Number, series, dates, nature of operation and the access key.
struct TIdentificacao {
  std::string Numero;            // "Nº " + nNF in 9 digits
  std::string Serie;             // "SÉRIE " + serie in 3 digits
  std::string TipoNF;            // "0" entry, "1" exit
  std::string NaturezaOperacao;  // natOp
  std::string DataEmissao;
  std::string DataSaida;  // empty when unset
  std::string HoraSaida;  // "hh:nn:ss", empty when the time is zero
  std::string Chave;      // the key's digits in groups of four
  std::string ChaveDigitos;
  std::string Homologacao;  // kHomologacao in the test environment, else empty
};
TIdentificacao Identificacao(const TNFe& nfe);

// Status, protocol field, portal lines and banners, in their precedence.
struct TSituacao {
  std::string Texto;  // large text in the barcode area; empty: none
  std::string Faixa;  // grey cancelled/denied banner; empty: hidden
  bool ProtocoloVisivel = true;
  std::string TituloProtocolo;
  std::string ValorProtocolo;
  // Digits of the second barcode (contingency data); empty: no second barcode.
  std::string CodigoContingencia;
  int LinhasPortal = 0;  // how many of the three portal lines show (0, 2 or 3)
  // Contingency banner; both empty: hidden.
  std::string AvisoContingencia;
  std::string AvisoContingenciaDetalhe;
};
TSituacao Situacao(const TNFe& nfe, bool imprimindoCancelada);

// The text, the separator and the part; an empty part adds nothing and a part
// after an empty text comes without the separator, so the pieces of an empty
// address print empty and not a lone ",".
std::string JuntarParte(const std::string& texto, const std::string& separador, const std::string& parte);
// The masked postal code; an unset one (0) prints empty, not "00000-000".
std::string TextoCEP(std::int32_t cep);

// The emitter's block and the receipt stub's texts.
struct TEmitente {
  std::string Nome;  // TextoNomeEmitente
  // Address, telephone (and fax), site, e-mail: one per line.
  std::vector<std::string> Endereco;
  std::string IE, IEST, CNPJ;
  std::string FraseRecibo;  // kFraseRecibo with the emitter's xNome
  // The stub's summary line; none without ExibeResumoCanhoto.
  std::optional<std::string> ResumoCanhoto;
};
// `antesCEP` joins the district and the postal code (" - CEP:" in the
// portrait, " CEP:" in the landscape).
TEmitente Emitente(const TNFe& nfe, const TZetaNFeDANFeRL& componente, const char* antesCEP = " - CEP:");
std::vector<std::string> EnderecoEmitente(const TNFe& nfe, const TZetaNFeDANFeRL& componente,
                                          const char* antesCEP = " - CEP:");

struct TDestinatario {
  std::string Nome, CNPJCPF, DataEmissao, Endereco, Bairro, CEP, DataSaida, Municipio, Fone, UF, IE, HoraSaida;
};
TDestinatario Destinatario(const TNFe& nfe);

// Pickup or delivery place; shown only when its group has a street.
struct TLocal {
  bool Visivel = false;
  std::string Nome, CNPJCPF, IE, Endereco, Bairro, CEP, Municipio, UF, Fone;
};
TLocal Retirada(const TNFe& nfe);
TLocal Entrega(const TNFe& nfe);

// Invoice block: the first column (title and value) and the four fat columns.
struct TFatura {
  bool Visivel = false;
  std::string TituloPagamento = "PAGAMENTO";
  std::string Pagamento;
  bool ComNumero = false;  // without nFat the four columns' titles and values are empty
  std::string Numero, ValorOriginal, ValorDesconto, ValorLiquido;
};
TFatura Fatura(const TNFe& nfe, const TZetaNFeDANFeRL& componente);

struct TDuplicata {
  std::string Numero, Vencimento, Valor;
};
// The first min(count, vagas) duplicates, in order.
std::vector<TDuplicata> Duplicatas(const TNFe& nfe, int vagas);

struct TPagamento {
  std::string Descricao, Valor;
};
// The first min(count, vagas) payments; none unless ExibeCampoDePagamento is eipQuadro.
std::vector<TPagamento> Pagamentos(const TNFe& nfe, const TZetaNFeDANFeRL& componente, int vagas);

// Rows used by `quantidade` slots at `porLinha` a row (at least 1).
int LinhasOcupadas(int quantidade, int porLinha);

struct TCalculoImposto {
  std::string BaseICMS, ValorICMS, BaseICMSST, ValorICMSST, TotalTributos, TotalProdutos;
  std::string Frete, Seguro, Desconto, Outras, ValorIPI, TotalNota;
  bool ExibeTributos = false;  // vTotTrib above 0
};
TCalculoImposto CalculoImposto(const TNFe& nfe);

struct TVolume {
  std::string Quantidade, Especie, Marca, Numeracao, PesoBruto, PesoLiquido;
};
struct TTransporte {
  std::string RazaoSocial, FretePorConta, CodigoANTT, Placa, UFVeiculo, CNPJCPF, Endereco, Municipio, UF, IE;
  std::vector<TVolume> Volumes;  // one per vol; none: the fields stay empty
};
TTransporte Transporte(const TNFe& nfe);

struct TBlocoISSQN {
  bool Visivel = false;
  std::string InscricaoMunicipal, ValorServicos, Base, Valor;
};
TBlocoISSQN BlocoISSQN(const TNFe& nfe, const TZetaNFeDANFeRL& componente);

// The item column titles that follow the note and the options.
struct TTitulosItens {
  bool ColunaDesconto = true;
  std::string TituloCST;            // "CST" or "CSOSN"
  std::string TituloDesconto;       // first line: "VALOR" or "PERC.(%)"
  std::string TituloDescontoFinal;  // second line: "DESCONTO" or "LÍQUIDO"
  std::string TituloTotalFinal;     // last word of the total title: "TOTAL" or "DESCONTO"
  bool TotalLiquido = false;        // ImprimeTotalLiquido as the items print it
};
TTitulosItens TitulosItens(const TNFe& nfe, const TZetaNFeDANFeRL& componente);

// Titles by column width (report units).
std::string TituloCodigo(double largura);     // "CÓDIGO DO PROD. / SERV." below 114
std::string TituloDescricao(double largura);  // "DESCR. PROD. / SERV." below 73
std::string TituloQuantidade(double largura);
std::string TituloValorUnitario(double largura);  // on two lines below 62
// "VALOR" and `final` on two lines below 53, else on one.
std::string TituloValorTotal(double largura, const std::string& final);

struct TLinhaItem {
  std::string Codigo, Descricao, NCM, CST, CFOP;
  std::string Unidade, Quantidade, ValorUnitario;  // two lines when both units print
  std::string Total, Desconto;
  std::string BaseICMS, ValorICMS, ValorIPI, AliquotaICMS, AliquotaIPI;
  std::string InfAdicional;  // own line; empty: not printed
  bool Alternado = false;    // 2nd, 4th ... item with AlternaCoresProdutos
};
// The item of 0-based index `i` (the index must be one of the note's items).
TLinhaItem LinhaItem(const TNFe& nfe, int i, const TZetaNFeDANFeRL& componente);

struct TDadosAdicionais {
  std::string Texto;      // TextoDadosAdicionais
  std::string Fisco;      // the protocol's xMsg
  std::string Impressao;  // "DATA / HORA DA IMPRESSÃO: " now, " - " Usuario when set
  std::string Sistema;
};
TDadosAdicionais DadosAdicionais(const TNFe& nfe, const TZetaNFeDANFeRL& componente);

// The additional information split between its box (first) and the
// continuation (second) for a box of that width and height: the text is cut
// at its last blank or line break until the kept part fits; what follows the
// cut continues. A text with no blank or break moves whole; a text that fits
// leaves the continuation empty.
std::pair<std::string, std::string> DividirDadosAdicionais(const std::string& texto, const relatorio::TFonte& fonte,
                                                           double largura, double altura);

// The size, from `fonte`'s down one point at a time (not below 1), at which
// the text is no wider than `largura`.
double TamanhoQueCabe(const relatorio::TFonte& fonte, const std::string& texto, double largura);

}  // namespace danfe
