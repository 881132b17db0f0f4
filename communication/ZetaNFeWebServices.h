#pragma once
// The NF-e web services: TNFeWebService (what every NF-e call shares on top of
// the web-service template: the address and version from the component's
// address lookup, the 4.00 envelope without header, the component status while
// the call runs, and the header and TLS type put back however it ends), the
// services built on it and TWebServices, the set the component owns.
//
// Services belong to their TWebServices, which belongs to the component; each
// keeps references to the component and its list of notes, which outlive it.
// A service object holds one call at a time and keeps its results until its
// next Limpar. Failures go through the template's LancarErro (EZetaDFeException
// unless OnGerarLog marks them handled); the NF-e checks raise EZetaNFeException.
// All on the caller's thread; every wait goes through AguardarMilissegundos.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DateTime.h"
#include "ZetaDFeSSLClasses.h"
#include "ZetaDFeWebService.h"
#include "ZetaNFe.h"
#include "pcnConversaoEventos.h"
#include "pcnConversaoNFe.h"

class NotaFiscal;
class TNotasFiscais;
class TConsReciDFe;
class TRetConsReciDFe;
class TRetConsSitNFe;
class TProcNFe;
class TretEnvNFe;
class TRetEventoNFe;
class TRetConsCad;
class TRetAdmCSCNFCe;
class TRetDistDFeInt;
struct TdocZipCollectionItem;

// The one sleep of the services (the receipt polling's waits); tests replace it.
using TFuncaoEspera = std::function<void(std::uint32_t milissegundos)>;
void AguardarMilissegundos(std::uint32_t milissegundos);
// Installs the sleep; an empty function restores the real one. Returns the old.
TFuncaoEspera DefinirFuncaoEspera(TFuncaoEspera funcao);

class TNFeWebService : public TDFeWebService {
 public:
  explicit TNFeWebService(TZetaNFe& componente);

  void Limpar() override;

  TStatusNFe StatusExecucao = stIdle;
  TServicoNFe TipoServico = svNfeStatusServico;
  // The results every service reads from its reply.
  std::string versao, verAplic, xMotivo;
  TpcnTipoAmbiente tpAmb = taHomologacao;
  int cStat = 0, cUF = 0;

 protected:
  TZetaNFe& ComponenteNFe() const { return nfe_; }
  TConfiguracoesNFe& ConfiguracoesNFe() const { return nfe_.Configuracoes(); }
  // The reader takes the text (its result ignored: fields missing from the
  // reply keep their defaults); the common results its reply carries are
  // copied; Mensagem = xMotivo.
  template <class Leitor>
  void LerResultados(Leitor& ret, std::string texto) {
    ret.Leitor().SetArquivo(std::move(texto));
    (void)ret.ReadXml();
    versao = ret.versao;
    cStat = ret.cStat;
    xMotivo = ret.xMotivo;
    if constexpr (requires { ret.tpAmb; }) tpAmb = ret.tpAmb;
    if constexpr (requires { ret.verAplic; }) verAplic = ret.verAplic;
    if constexpr (requires { ret.cUF; }) cUF = ret.cUF;
    Mensagem = xMotivo;
  }
  // A service's clearing: its status value, kind and file stems; the common
  // results emptied, tpAmb and cUF from the configuration.
  void IniciarServico(TStatusNFe status, TServicoNFe tipo, const char* raizEnvio, const char* raizResposta);

  void PrepararServico() override;
  void DefinirURL() override;
  // The template's step, then the Integrador's component: "NFE" or "NFCE".
  void PrepararIntegrador() override;
  // An NF-e always goes over HTTPS: a linked Integrador is set aside while it
  // posts and linked again however the post ends.
  void Transmitir() override;
  std::string GerarVersaoDadosSoap() override;
  void EncerrarServico() override;
  // What every service's PrepararIntegrador does: the step above, then, with
  // an Integrador linked, "versaoDados" = the configured layout version and
  // the service's method ("H" in front in homologation).
  void PrepararIntegradorDoServico(const std::string& metodo);
  // With an Integrador linked: the note's version, number, emission moment and
  // total as the Integrador's parameters.
  void ParametrosDaNotaIntegrador(const NotaFiscal& nota);
  // The TLS type and the header element as they were before the call.
  void RestaurarConexao();

  // "SVC-AN", "SVC-RS" or the state's abbreviation, by the emission mode.
  std::string SecaoDoEstado(int uf) const;
  // LocalizarServico for the model, state and environment; URL, namespace,
  // action and VersaoServico ("0.00") from the table.
  void LocalizarPorEstado(TpcnModeloDF modelo, int uf, double versaoPedida, TpcnTipoAmbiente ambiente);
  // The same for a model prefix ("NFe", "NFCe") and a section given as they are.
  void LocalizarNaSecao(const std::string& siglaModelo, const std::string& secao, double versaoPedida,
                        TpcnTipoAmbiente ambiente);
  // Namespace and action of layout 4.00, each only when still empty.
  void DefinirServicoEActionPadrao(const std::string& nome, const std::string& sufixoAcao);
  // RespostaExtraida from the first non-empty answer element, refused when
  // empty; returns the text decoded for the readers.
  std::string ExtrairResposta(const std::vector<std::string>& elementos);
  // A reply that came entity-escaped inside its element is decoded once, so
  // RespostaExtraida is markup either way; true when it was escaped.
  bool DecodificarRespostaEscapada();
  // The note's layout version (2.00 when unset), or the configuration's with
  // no note.
  TpcnVersaoDF VersaoDaPrimeiraNota(const TNotasFiscais& notas) const;
  // The first note's model and state (refusing another environment), or the
  // configuration's with no note.
  void ModeloEEstadoDasNotas(TNotasFiscais& notas, TpcnModeloDF& modelo, int& uf) const;
  // The address of a batch service: model and state of the notes, the
  // authorisation kind (or the older one) by the layout, the configured
  // environment (also returned).
  TpcnTipoAmbiente DefinirURLDoLote(TNotasFiscais& notas, TpcnVersaoDF versaoLayout, TServicoNFe autorizacao,
                                    TServicoNFe antigo);
  // Namespace and action of a batch service: the older kind's name, the
  // authorisation's below 4.00, or the 4.00 name and action suffix.
  void DefinirServicoEActionDoLote(TpcnVersaoDF versaoLayout, TServicoNFe antigo, const std::string& nomeAntigo,
                                   const std::string& nomeAutorizacao, const std::string& nome4,
                                   const std::string& sufixo4);
  // The nfeProc of the note's NFe element, as stored, and the protocol element
  // (InserirProtocoloNaNFe); raises EZetaNFeException naming the key when it
  // cannot be built.
  std::string MontarNFeProc(const std::string& xmlNota, const std::string& protocolo, const std::string& versaoProc,
                            const std::string& chave) const;
  // Writes the note over its file (when it exists) and at its standard place
  // (when that is another), when the file options ask for it.
  void SalvarNotaProcessada(NotaFiscal& nota) const;
  // The writing of SalvarNotaProcessada, whatever the options say.
  void GravarNota(NotaFiscal& nota) const;

 private:
  TZetaNFe& nfe_;
  TSSLType tipoSSLAnterior_ = LT_TLSv1_2;
  std::string cabecalhoAnterior_;
};

// Service status of the configured authoriser (true for 107).
class TNFeStatusServico : public TNFeWebService {
 public:
  explicit TNFeStatusServico(TZetaNFe& componente);
  void Limpar() override;

  std::string xObs;
  int TMed = 0;
  TDateTime dhRecbto = 0, dhRetorno = 0;

 protected:
  void DefinirServicoEAction() override;
  void DefinirDadosMsg() override;
  void PrepararIntegrador() override;
  bool TratarResposta() override;
  std::string ResumoResposta() override;
  std::string TextoFalha(const std::exception&) override;
  const char* NomeClasse() const override { return "TNFeStatusServico"; }
};

// Batch reception, asynchronous (true for 103) or synchronous (true for 104
// with an authorised protocol, which is merged into its note).
class TNFeRecepcao : public TNFeWebService {
 public:
  TNFeRecepcao(TZetaNFe& componente, TNotasFiscais& notas);
  ~TNFeRecepcao() override;
  void Limpar() override;

  std::string NumeroLote;
  bool ModoSincrono = false;
  bool CompactarLote = false;
  TpcnVersaoDF VersaoLayout = ve400;
  int TMed = 0;
  TDateTime dhRecbto = 0;
  std::string NumeroRecibo;
  std::string NumeroProtocolo;
  TretEnvNFe& RetornoEnvio() { return *retornoEnvio_; }
  TRetConsSitNFe& RetornoSincrono() { return *retornoSincrono_; }

 protected:
  void PrepararServico() override;
  void DefinirURL() override;
  void DefinirServicoEAction() override;
  void DefinirDadosMsg() override;
  void PrepararIntegrador() override;
  bool TratarResposta() override;
  std::string ResumoResposta() override;
  std::string CarimboArquivo() override;
  const char* NomeClasse() const override { return "TNFeRecepcao"; }

 private:
  bool LerAssincrono(const std::string& texto);
  bool LerSincrono(const std::string& texto);
  void MesclarProtocoloSincrono();

  TNotasFiscais& notas_;
  std::unique_ptr<TretEnvNFe> retornoEnvio_;
  std::unique_ptr<TRetConsSitNFe> retornoSincrono_;
};

// What the receipt polling and the one-off receipt query share: the address,
// the consReciNFe message and the reading of retConsReciNFe.
class TNFeConsultaRecibo : public TNFeWebService {
 public:
  TNFeConsultaRecibo(TZetaNFe& componente, TNotasFiscais& notas);
  ~TNFeConsultaRecibo() override;

  std::string NumeroRecibo;
  TpcnVersaoDF VersaoLayout = ve400;
  std::string xMsg;
  int cMsg = 0;
  TRetConsReciDFe& RetornoRecibo() { return *retornoRecibo_; }

 protected:
  void LimparResultados(TStatusNFe status);
  void PrepararServico() override;
  void DefinirURL() override;
  void DefinirServicoEAction() override;
  void DefinirDadosMsg() override;
  void PrepararIntegrador() override;
  // Reads the reply into the fields; Mensagem = xMotivo.
  void LerResposta();
  std::string ResumoBase(bool comMensagens);

  TNotasFiscais& notas_;
  std::unique_ptr<TRetConsReciDFe> retornoRecibo_;
};

// Receipt polling: waits, queries while 105 (at most Tentativas + 1 times) and
// merges the protocols of a 104 into the notes.
class TNFeRetRecepcao : public TNFeConsultaRecibo {
 public:
  using TNFeConsultaRecibo::TNFeConsultaRecibo;
  // Undoes the protocols merged from the last reply, then clears.
  void Limpar() override;
  // Limpar, and the receipt of the last batch forgotten: a batch whose
  // reception went unanswered has no receipt.
  void LimparLote();
  // True when at least one note of the list ended processed.
  bool Processar() override;
  bool AplicarProtocolos();

  std::string ChaveNFe, NumeroProtocolo;

 protected:
  bool TratarResposta() override;
  void EncerrarServico() override;
  std::string ResumoResposta() override { return ResumoBase(true); }
  std::string CarimboArquivo() override;
  const char* NomeClasse() const override { return "TNFeRetRecepcao"; }

 private:
  void DesfazerProtocolos();
  void ConferirDigests();
  void MontarMensagemNaoConfirmadas();
};

// One receipt query, no wait, no merge (true for 104).
class TNFeRecibo : public TNFeConsultaRecibo {
 public:
  using TNFeConsultaRecibo::TNFeConsultaRecibo;
  void Limpar() override;

 protected:
  bool TratarResposta() override;
  std::string ResumoResposta() override { return ResumoBase(false); }
  const char* NomeClasse() const override { return "TNFeRecibo"; }
};

// Situation of one note by its key; merges the protocol, a cancellation and
// the events into that note when it is loaded (true for an authorised or
// cancelled status).
class TNFeConsulta : public TNFeWebService {
 public:
  TNFeConsulta(TZetaNFe& componente, TNotasFiscais& notas);
  ~TNFeConsulta() override;
  void Limpar() override;

  // Keeps the digits; raises EZetaNFeException "Chave \"<as passed>\" inválida."
  // when they are no valid access key. The same text as stored does nothing.
  void AtribuirChave(const std::string& chave);
  const std::string& ChaveAcesso() const { return chaveAcesso_; }
  bool SepararEventos = false;

  std::string NumeroProtocolo;
  TDateTime dhRecbto = 0;
  std::string DocumentoNFeDFe;
  // The last reply as read: its protocol (protNFe), its cancellation group
  // (retCancNFe) and its events (procEventoNFe); replaced at every Limpar.
  const TRetConsSitNFe& Retorno() const { return *retorno_; }

  // Writes each procEventoNFe of the text to its own file in the event folder.
  void SalvarEventosSeparados(std::string eventos);

 protected:
  void DefinirURL() override;
  void DefinirServicoEAction() override;
  void DefinirDadosMsg() override;
  void PrepararIntegrador() override;
  std::string ElementoUF() override;
  bool TratarResposta() override;
  std::string ResumoResposta() override;
  std::string CarimboArquivo() override;
  const char* NomeClasse() const override { return "TNFeConsulta"; }

 private:
  bool LerCancelamentos();
  void MesclarNaNota(NotaFiscal& nota);
  // The protNFe text of a cancelled note: the model's fields, the time as given.
  std::string ProtocoloCancelado(const TProcNFe& prot, const std::string& hora) const;
  void SalvarArquivosDaNota(NotaFiscal& nota, const std::string& eventos);
  std::string TextoEventos() const;

  TNotasFiscais& notas_;
  std::string chaveAcesso_;
  std::unique_ptr<TRetConsSitNFe> retorno_;
};

// --- voiding, registry query, CSC, distribution and generic sending ---

// Voiding of a range of note numbers: the signed inutNFe (true for 102); the
// processed voiding (ProcInutNFe) is built for 102 and for 563 (the range was
// already voided) and saved when Arquivos.Salvar is on. The inputs stay
// across calls. A model other than 55 or 65 raises EZetaNFeException
// "Modelo Inválido: <n>" before anything is sent.
class TNFeInutilizacao : public TNFeWebService {
 public:
  explicit TNFeInutilizacao(TZetaNFe& componente);
  void Limpar() override;

  // Trims; an empty text or one of fewer than 15 characters is refused
  // through LancarErro (and stored only when a handler marks that handled).
  void AtribuirJustificativa(const std::string& texto);
  const std::string& TextoJustificativa() const { return justificativa_; }
  // The voiding folder (by CNPJ when Arquivos.SepararPorCNPJ), ending with "/".
  std::string PastaArquivosInutilizacao();

  std::string CNPJEmitente;
  int ModeloDocumento = 0;
  int SerieDocumento = 0;
  int AnoInutilizacao = 0;
  int PrimeiroNumero = 0;
  int UltimoNumero = 0;
  std::string IdInutilizacao;
  TDateTime dhRecbto = 0;
  std::string NumeroProtocolo;
  std::string XMLProcInut;
  std::string ArquivoProcInut;

 protected:
  void DefinirURL() override;
  void DefinirServicoEAction() override;
  void DefinirDadosMsg() override;
  void PrepararIntegrador() override;
  bool TratarResposta() override;
  std::string ResumoResposta() override;
  std::string CarimboArquivo() override;
  const char* NomeClasse() const override { return "TNFeInutilizacao"; }

 private:
  void MontarProcInut();

  std::string justificativa_;
};

// Taxpayer registry of a state by state registration, CNPJ or CPF (true for
// 111 or 112). For Mato Grosso with layout 4.00 the body element is
// "consultaCadastro" around nfeDadosMsg and a ConsCad of version 2.00; the
// body element is put back when the call ends, however it ends.
class TNFeConsultaCadastro : public TNFeWebService {
 public:
  explicit TNFeConsultaCadastro(TZetaNFe& componente);
  ~TNFeConsultaCadastro() override;
  void Limpar() override;

  // A non-empty CNPJ empties IE and CPF; a non-empty CPF empties IE and CNPJ.
  void AtribuirCNPJ(const std::string& cnpj);
  void AtribuirCPF(const std::string& cpf);
  const std::string& CNPJ() const { return cnpj_; }
  const std::string& CPF() const { return cpf_; }
  // Empty: the configured state (and it stays set to it after the call).
  std::string UF;
  std::string IE;

  TDateTime dhCons = 0;
  // The last reply with its taxpayer records; replaced at every Limpar.
  TRetConsCad& RetornoCadastro() { return *retorno_; }

 protected:
  void PrepararServico() override;
  void DefinirURL() override;
  void DefinirServicoEAction() override;
  void DefinirDadosMsg() override;
  void PrepararIntegrador() override;
  std::string ElementoUF() override;
  bool TratarResposta() override;
  void EncerrarServico() override;
  std::string ResumoResposta() override;
  const char* NomeClasse() const override { return "TNFeConsultaCadastro"; }

 private:
  bool EnvelopeMT() const;

  std::string cnpj_, cpf_;
  std::string corpoAnterior_;
  std::unique_ptr<TRetConsCad> retorno_;
};

// The NFC-e security code (CSC): query, new code or revocation (true for 150
// to 153); the caller reads the codes from RetornoCSC.
class TAdministrarCSCNFCe : public TNFeWebService {
 public:
  explicit TAdministrarCSCNFCe(TZetaNFe& componente);
  ~TAdministrarCSCNFCe() override;
  void Limpar() override;

  std::string raizCNPJ;  // the first eight CNPJ digits
  TCodigoIndOp indOp = indopConsultaCSC;
  int idCsc = 0;
  std::string codigoCsc;
  TRetAdmCSCNFCe& RetornoCSC() { return *retorno_; }

 protected:
  void DefinirServicoEAction() override;
  void DefinirDadosMsg() override;
  bool TratarResposta() override;
  std::string ResumoResposta() override;
  std::string TextoFalha(const std::exception&) override;
  // The request and the answer carry the security codes themselves: never
  // written to the request/answer files.
  void GuardarRequisicao() override {}
  void GuardarResposta() override {}
  const char* NomeClasse() const override { return "TAdministrarCSCNFCe"; }

 private:
  std::unique_ptr<TRetAdmCSCNFCe> retorno_;
};

// The documents and events addressed to a taxpayer, from the national
// environment (true for 137 or 138). Each document of the reply gets a file
// name in ListaArquivos and, when the file options ask for it, is written to
// the download folders. The reply's documents are unpacked under a size cap;
// a reply past it is reported as a failure naming the cap.
class TDistribuicaoDFe : public TNFeWebService {
 public:
  explicit TDistribuicaoDFe(TZetaNFe& componente);
  ~TDistribuicaoDFe() override;
  void Limpar() override;

  int cUFAutor = 0;
  std::string CNPJCPF;
  // One query: NSU when set, else chNFe when set, else the documents after ultNSU.
  std::string ultNSU, NSU, chNFe;
  TRetDistDFeInt& RetornoDistribuicao() { return *retorno_; }
  const std::vector<std::string>& ListaArquivos() const { return listaArquivos_; }

 protected:
  void DefinirURL() override;
  void DefinirServicoEAction() override;
  void DefinirDadosMsg() override;
  bool TratarResposta() override;
  std::string ResumoResposta() override;
  std::string TextoFalha(const std::exception&) override;
  const char* NomeClasse() const override { return "TDistribuicaoDFe"; }

 private:
  void LerDocumentos();
  std::string PastaArquivoDocumento(const TdocZipCollectionItem& item);
  void SalvarDocumento(const TdocZipCollectionItem& item, const std::string& nome);

  std::unique_ptr<TRetDistDFeInt> retorno_;
  std::vector<std::string> listaArquivos_;
};

// Posts a caller's XML unchanged to a caller's address with the caller's
// SOAP action (the service namespace too); the answer is the soap:Body
// content; always true when an answer came. Nothing is saved.
class TNFeEnvioWebService : public TNFeWebService {
 public:
  explicit TNFeEnvioWebService(TZetaNFe& componente);
  void Limpar() override;

  std::string XMLRequisicao;
  std::string EnderecoEnvio;
  // The versao attribute of XMLRequisicao, read at each call.
  std::string VersaoDados;

 protected:
  void DefinirURL() override;
  void DefinirServicoEAction() override;
  void DefinirDadosMsg() override;
  std::string GerarVersaoDadosSoap() override;
  bool TratarResposta() override;
  std::string TextoFalha(const std::exception&) override;
  const char* NomeClasse() const override { return "TNFeEnvioWebService"; }
};

// Event sending: the component's event request as one batch, each event
// signed on its own, the batch and the events' details checked against their
// schemas before anything is posted (true for 128). With 128 each event takes
// the result meant for it (same key, type and sequence) and a registered one
// (135, 136, 155) gets its procEventoNFe, saved when the file options ask.
class TNFeEnvEvento : public TNFeWebService {
 public:
  // The request belongs to the component and outlives the service.
  TNFeEnvEvento(TZetaNFe& componente, TEventoNFe& eventos);
  ~TNFeEnvEvento() override;
  void Limpar() override;

  std::int64_t IdLote = 0;  // written as idLote, up to 15 digits
  // The last reply as read; replaced at every Limpar.
  TRetEventoNFe& RetornoEvento() { return *retornoEvento_; }
  // The folder of the request's event files: the rule for the first event's
  // type, with this CNPJ and state registration.
  std::string PastaArquivosEvento(const std::string& cnpj, const std::string& ie) const;

 protected:
  void DefinirURL() override;
  void DefinirServicoEAction() override;
  // Raises EZetaNFeException for a batch or a detail its schema refuses.
  void DefinirDadosMsg() override;
  void PrepararIntegrador() override;
  bool TratarResposta() override;
  std::string ResumoResposta() override;
  std::string CarimboArquivo() override;
  const char* NomeClasse() const override { return "TNFeEnvEvento"; }

 private:
  struct EventoMontado;
  // The service's own copy of each event with its type's detail fields, each
  // built alone.
  std::vector<EventoMontado> MontarEventos();
  // The batch against the service's schema, then each detail against its
  // type's; the events take their Ids once all pass.
  void ValidarLote(const std::vector<EventoMontado>& montados);
  // The index of the first reply result not yet taken for the event's key,
  // type and sequence (type and sequence when the reply gives them); -1: none.
  int RespostaDoEvento(const TInfEvento& evento, const std::vector<bool>& usadas) const;
  void AplicarResultado(TInfEventoCollectionItem& item, std::size_t indice, int resposta);
  // The reply's infEvento of that index as it stands in the reply.
  std::string InfEventoDaResposta(int resposta) const;
  std::string MontarProcEvento(std::size_t indice, int resposta) const;

  TEventoNFe& eventos_;
  std::unique_ptr<TRetEventoNFe> retornoEvento_;
  // Each event of the batch as signed and sent, in request order.
  std::vector<std::string> eventosAssinados_;
};

// The service set of the component. Only the services built so far are here.
class TWebServices {
 public:
  explicit TWebServices(TZetaNFe& componente);
  ~TWebServices();
  TWebServices(const TWebServices&) = delete;
  TWebServices& operator=(const TWebServices&) = delete;

  // Reception, then (unless a synchronous answer carried the result) the
  // receipt polling; a false result of either is raised with its Mensagem.
  bool ProcessarLote(const std::string& numeroLote, bool sincrono = false, bool compactado = false);
  // Voids the range: the CNPJ keeps its digits and must be a valid CNPJ or
  // CPF (else EZetaNFeException "CNPJ: <digits>, inválido."); a refusal by
  // the authority is raised with its Mensagem.
  void InutilizarFaixa(const std::string& cnpj, const std::string& justificativa, int ano, int modelo, int serie,
                       int numeroInicial, int numeroFinal);

  TNFeStatusServico& ServicoStatus() { return *status_; }
  TNFeRecepcao& ServicoRecepcao() { return *recepcao_; }
  TNFeRetRecepcao& ServicoRetRecepcao() { return *retRecepcao_; }
  TNFeRecibo& ServicoRecibo() { return *recibo_; }
  TNFeConsulta& ServicoConsulta() { return *consulta_; }
  TNFeEnvEvento& ServicoEvento() { return *evento_; }
  TNFeInutilizacao& ServicoInutilizacao() { return *inutilizacao_; }
  TNFeConsultaCadastro& ServicoConsultaCadastro() { return *consultaCadastro_; }
  TAdministrarCSCNFCe& ServicoCSC() { return *csc_; }
  TDistribuicaoDFe& ServicoDistribuicao() { return *distribuicao_; }
  TNFeEnvioWebService& ServicoEnvioGenerico() { return *envioGenerico_; }

 private:
  TZetaNFe& componente_;
  std::unique_ptr<TNFeStatusServico> status_;
  std::unique_ptr<TNFeRecepcao> recepcao_;
  std::unique_ptr<TNFeRetRecepcao> retRecepcao_;
  std::unique_ptr<TNFeRecibo> recibo_;
  std::unique_ptr<TNFeConsulta> consulta_;
  std::unique_ptr<TNFeInutilizacao> inutilizacao_;
  std::unique_ptr<TNFeConsultaCadastro> consultaCadastro_;
  std::unique_ptr<TAdministrarCSCNFCe> csc_;
  std::unique_ptr<TDistribuicaoDFe> distribuicao_;
  std::unique_ptr<TNFeEnvioWebService> envioGenerico_;
  std::unique_ptr<TNFeEnvEvento> evento_;
};

// The one digest rule of the protocol merges: an empty digest from the
// server never matches, and Base64 is compared exactly.
bool DigestConfere(const std::string& digestNota, const std::string& digestProtocolo);
