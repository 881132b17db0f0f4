#pragma once
// TDFeWebService: the base of every call to a tax-authority SOAP web service.
// Processar fixes the order of one call (prepare, build the data message, wrap
// it in a SOAP 1.2 envelope, save the request, post it, read the answer, log
// and save the answer, finish) and leaves the service's own steps to the
// virtual operations below, which each service overrides. The object belongs
// to its component (which outlives it) and is reused for every call; it must
// not run two calls at once. Errors go through the component's LancarErro and
// so raise EZetaDFeException unless an OnGerarLog handler marks them handled.

#include <exception>
#include <string>

class SubstituicaoUmAUm;
class TConfiguracoes;
class TZetaDFe;
struct TGeradorOpcoes;

class TDFeWebService {
 public:
  // owner may be null (then nothing is logged, saved or posted through it).
  explicit TDFeWebService(TZetaDFe* owner);
  virtual ~TDFeWebService() = default;
  TDFeWebService(const TDFeWebService&) = delete;
  TDFeWebService& operator=(const TDFeWebService&) = delete;

  // The whole call; true when TratarResposta gave true. Failures of the post
  // or of the answer's handling are reported through LancarErro with
  // TextoFalha in front; a failure before the post leaves as raised.
  virtual bool Processar();
  // Clears the message, the answers and Mensagem; resets a linked Integrador.
  virtual void Limpar();

  std::string PrefixoSoap = "soap12";
  std::string AtributosEnvelope;
  std::string ElementoCabecalho = "nfeCabecMsg";
  std::string ElementoCorpo = "nfeDadosMsg";
  std::string MensagemDados;
  std::string Envelope;
  std::string RespostaBruta;
  std::string RespostaExtraida;
  std::string Mensagem;
  std::string URL;
  std::string VersaoServico;
  std::string RaizArquivoEnvio;
  std::string RaizArquivoResposta;
  std::string NamespaceServico;
  std::string SoapAction;
  std::string MimeType;

  TZetaDFe* Componente() const { return componente_; }
  // The owner's configuration; null without an owner.
  TConfiguracoes* Configuracoes() const { return configuracoes_; }

  // True when the owner has an Integrador linked: the envelope then goes
  // through its file exchange instead of the HTTPS post.
  bool UsaIntegrador() const;
  // The configuration's generator options (alert format, accents, blanks,
  // indentation, line-break replacement) into the options given; sets the
  // process-wide time-zone settings from the configuration.
  void AplicarOpcoesGerador(TGeradorOpcoes& opcoes) const;

 protected:
  virtual void RegistrarLog(const std::string& mensagem, bool exibir = false);
  virtual void LancarErro(const std::string& mensagem, const std::exception* causa = nullptr);
  virtual void PrepararServico();
  virtual void DefinirServicoEAction();
  virtual void DefinirURL();
  virtual void DefinirDadosMsg();
  // With an Integrador linked: resets it and sets "versaoDados" and "cUF".
  virtual void PrepararIntegrador();
  virtual void MontarEnvelope();
  virtual void GuardarRequisicao();
  virtual void Transmitir();
  virtual bool TratarResposta();
  virtual void GuardarResposta();
  virtual void EncerrarServico() {}
  // Raises "Erro ao obter resposta do webservice." when RespostaExtraida is empty.
  virtual void ConferirRespostaVazia();
  virtual std::string PrefixoWSDL() const;
  // Signs the XML through the facade into MensagemDados; a failure is
  // reported with erroPrefixo in front.
  virtual void AssinarMensagem(const std::string& xml, const std::string& docElement, const std::string& infElement,
                               const std::string& signatureNode, const std::string& selectionNamespaces,
                               const std::string& idAttr, const std::string& erroPrefixo);
  virtual std::string ResumoResposta() { return {}; }
  virtual std::string TextoFalha(const std::exception&) { return {}; }
  virtual std::string MontarCabecalho();
  virtual std::string GerarVersaoDadosSoap();
  virtual std::string ElementoUF();
  // Now as "yyyymmddhhnnss" (the saved files then take a free number within
  // the second: "-2", "-3"...; the answer takes its request's).
  virtual std::string CarimboArquivo();

  // The class name the refusals name.
  virtual const char* NomeClasse() const { return "TDFeWebService"; }

 private:
  void ConferirValidadeCertificado();
  // One attempt; true when the answer came (or OnTransmitError let it go on).
  bool TentarTransmitir(bool& retentar);
  void PostarPelaFachada();
  // The envelope in Base64 through the Integrador; its answer's seventh entry
  // (Base64-decoded when it is Base64) becomes RespostaBruta.
  void TransmitirPeloIntegrador();
  // Flushes the folders of the call's files put in place so far.
  void ConcluirArquivos();
  // A request's files (raizDaResposta: the stem its answer will be saved
  // under) or, without it, an answer's.
  void GuardarArquivos(const std::string& raiz, const std::string& mensagem, const std::string& soap,
                       const std::string* raizDaResposta);

  bool carimboHorario_ = false;
  // The stamp, with its number, the call's request was saved under; empty
  // when it was not saved under the time.
  std::string nomeDaChamada_;
  // The files of the call under way (Processar), null outside one.
  SubstituicaoUmAUm* arquivosDaChamada_ = nullptr;
  TZetaDFe* componente_;
  TConfiguracoes* configuracoes_;
};
