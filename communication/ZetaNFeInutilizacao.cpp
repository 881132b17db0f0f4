// Voiding of a range of note numbers: the signed request, the reading of the
// answer and the processed voiding document; and the service set's entry point.

#include <filesystem>

#include "ArquivoAtomico.h"
#include "Utf8.h"
#include "ZetaNFeException.h"
#include "ZetaNFeWebServices.h"
#include "ZetaNFeWebServices_p.h"
#include "ZetaUtilArquivo.h"
#include "ZetaUtilNumero.h"
#include "ZetaUtilTexto.h"
#include "ZetaUtilXml.h"
#include "pcnAuxiliar.h"
#include "pcnConstantesNFe.h"
#include "pcnConversaoNota.h"
#include "pcnInutNFe.h"
#include "pcnRetInutNFe.h"

namespace {

// Voids a range of note numbers with the authority. TWebServices::InutilizarFaixa validates the
// CNPJ, fills the TNFeInutilizacao service's fields and justification, then runs Processar,
// raising the service's message when it returns false. The service's hooks resolve the URL for the
// model and the configured state, build and sign the inutNFe request, and read the reply. On
// status 102 or 563 they assemble the ProcInutNFe document, which may be saved under the voiding
// folder. The minimum justification length is counted in UTF-8 characters, not bytes.
constexpr std::size_t kMinimoJustificativa = 15;

}  // namespace

TNFeInutilizacao::TNFeInutilizacao(TZetaNFe& componente) : TNFeWebService(componente) { Limpar(); }

void TNFeInutilizacao::Limpar() {
  TNFeWebService::Limpar();
  IniciarServico(stNFeInutilizacao, svNfeInutilizacao, "ped-inu", "inu");
  XMLProcInut.clear();
  // Reset so a new run's summary never shows an earlier receipt time.
  dhRecbto = 0;
}

void TNFeInutilizacao::AtribuirJustificativa(const std::string& texto) {
  // The text is trimmed first, so "  erro  " is judged as "erro": 4 characters, under 15, and
  // refused through LancarErro.
  const std::string aparado(utf8::Trim(texto));
  if (aparado.empty())
    LancarErro("Informar uma Justificativa para Inutilização de numeração da Nota Fiscal Eletronica");
  else if (utf8::Length(aparado) < kMinimoJustificativa)
    LancarErro(
        "A Justificativa para Inutilização de numeração da Nota Fiscal Eletronica deve ter no minimo 15 caracteres");
  justificativa_ = aparado;
}

void TNFeInutilizacao::DefinirURL() {
  // Cleared so no version from an earlier run remains; DefinirDadosMsg copies it into inut.Versao,
  // and MontarProcInut into the versao attribute.
  VersaoServico.clear();
  bool ok = false;
  const TpcnModeloDF modelo = TextoParaModeloDF(ok, std::to_string(ModeloDocumento));
  // A model number the conversion does not recognise leaves ok false and stops here, before any
  // lookup.
  if (!ok) throw EZetaNFeException("Modelo Inválido: " + std::to_string(ModeloDocumento));
  const TConfiguracoesNFe& c = ConfiguracoesNFe();
  // The configured state, also in SVC emission: voiding has no contingency authoriser.
  LocalizarNaSecao(ModeloDFParaSigla(modelo), c.WebServices().UF(), VersaoDFParaNumero(c.Geral().VersaoDF),
                   c.WebServices().Ambiente);
}

void TNFeInutilizacao::DefinirServicoEAction() {
  DefinirServicoEActionPadrao("NFeInutilizacao4", "/nfeInutilizacaoNF");
}

void TNFeInutilizacao::DefinirDadosMsg() {
  const TWebServicesConf& ws = ConfiguracoesNFe().WebServices();
  TinutNFe inut;
  // Applied before the fields are filled and BuildXml runs, so the generator writes with these
  // options.
  AplicarOpcoesGerador(inut.Gerador().Opcoes());
  inut.tpAmb = ws.Ambiente;
  inut.cUF = ws.UFCodigo();
  inut.ano = AnoInutilizacao;
  inut.CNPJ = CNPJEmitente;
  inut.mod = ModeloDocumento;
  inut.serie = SerieDocumento;
  inut.nNFIni = PrimeiroNumero;
  inut.nNFFin = UltimoNumero;
  inut.xJust = justificativa_;
  inut.Versao = VersaoServico;
  (void)inut.BuildXml();
  // The signature covers infInut, and the signed message is read back from MensagemDados below.
  AssinarMensagem(inut.Gerador().ArquivoFormatoXML(), "inutNFe", "infInut", "", "", "",
                  "Falha ao assinar Inutilização Nota Fiscal Eletrônica ");
  // A declaration has no place inside the SOAP body.
  MensagemDados = StripXmlDeclaration(MensagemDados);
  // Read after BuildXml; CarimboArquivo keeps only its digits to name the stored file.
  IdInutilizacao = inut.Id;
}

std::string TNFeInutilizacao::CarimboArquivo() { return std::string(utf8::Trim(KeepDigits(IdInutilizacao))); }

bool TNFeInutilizacao::TratarResposta() {
  TRetInutNFe ret;
  // The answer is looked for under any of these three result element names.
  LerResultados(ret, ExtrairResposta({"nfeInutilizacaoNF2Result", "nfeInutilizacaoNFResult", "nfeResultMsg"}));
  dhRecbto = ret.dhRecbto;
  NumeroProtocolo = ret.nProt;
  // 563: the range was voided before; the document is kept all the same.
  if (cStat == 102 || cStat == 563) MontarProcInut();
  // A 563 still builds the document but returns false.
  return cStat == 102;
}

void TNFeInutilizacao::MontarProcInut() {
  XMLProcInut = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ProcInutNFe versao=\"" + VersaoServico + "\" xmlns=\"" +
                std::string(kNamespaceNFe) + "\">" + MensagemDados + RespostaExtraida + "</ProcInutNFe>";
  ArquivoProcInut = PastaArquivosInutilizacao() + CarimboArquivo() + "-procInutNFe.xml";
  // A repeated voiding (563) carries no protocol: the document stored by the
  // first one, which holds it, stays.
  std::error_code ec;
  // The error_code overload reports false instead of throwing, so an unreadable path falls through
  // to building and saving anew.
  if (cStat == 563 && std::filesystem::exists(ArquivoProcInut, ec)) {
    XMLProcInut = LerArquivoInteiro(ArquivoProcInut);
    return;
  }
  // Without Salvar, the document lives only in XMLProcInut.
  if (ConfiguracoesNFe().Arquivos().Salvar) ComponenteNFe().SalvarArquivo(ArquivoProcInut, XMLProcInut);
}

std::string TNFeInutilizacao::PastaArquivosInutilizacao() {
  TArquivosConfNFe& arquivos = ConfiguracoesNFe().Arquivos();
  return WithTrailingBackslash(arquivos.PastaInutilizacao(arquivos.SepararPorCNPJ ? CNPJEmitente : "", ""));
}

std::string TNFeInutilizacao::ResumoResposta() {
  return "Versão Layout: " + versao + " \r\nAmbiente: " + TpAmbParaTexto(tpAmb) +
         " \r\nVersão Aplicativo: " + verAplic + " \r\nStatus Código: " + std::to_string(cStat) +
         " \r\nStatus Descrição: " + xMotivo + " \r\nUF: " + SiglaUFDoCodigo(cUF) +
         " \r\nRecebimento: " + DataDoResumo(dhRecbto, true) + " \r\n";
}

void TWebServices::InutilizarFaixa(const std::string& cnpj, const std::string& justificativa, int ano, int modelo,
                                   int serie, int numeroInicial, int numeroFinal) {
  // Punctuation is dropped, so "12.345.678/0001-90" is checked and stored as "12345678000190".
  const std::string digitos = KeepDigits(cnpj);
  if (!CNPJouCPFValido(digitos)) throw EZetaNFeException("CNPJ: " + digitos + ", inválido.");
  TNFeInutilizacao& servico = *inutilizacao_;
  servico.CNPJEmitente = digitos;
  servico.ModeloDocumento = modelo;
  servico.SerieDocumento = serie;
  servico.AnoInutilizacao = ano;
  servico.PrimeiroNumero = numeroInicial;
  servico.UltimoNumero = numeroFinal;
  // Set after the numeric fields; a short or blank justification is refused before any request is
  // sent.
  servico.AtribuirJustificativa(justificativa);
  if (!servico.Processar()) componente_.LancarErro(servico.Mensagem);
}
