#pragma once
// TZetaDFe: the document-independent base of a fiscal-document component. It
// owns the configuration and the certificate and signature facade and keeps
// them in step, owns the web-service address table and the list of schema
// files, carries the log and error road of the layers above, saves the files
// of the fiscal layer and finds schema files by name and version.
//
// Errors pass through LancarErro: an OnGerarLog handler sees each one ("ERRO: "
// in front) and could mark it handled, which turns a refusal into a silent
// continue; this program binds no such handler, so they are raised.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ZetaBase.h"
#include "ZetaDFeConfiguracoes.h"
#include "pcnConversaoNota.h"

class SubstituicaoUmAUm;
class TDFeSSL;
class TMemIniFile;
class TZetaMail;
class TZetaIntegrador;

using TZetaGerarLog = std::function<void(const std::string& mensagem, bool& tratado)>;
// Posts in place of the HTTPS transport: fills resposta and the codes; a
// non-zero internal code is a failure.
using TZetaDFeOnTransmit = std::function<void(const std::string& dados, const std::string& url,
                                              const std::string& soapAction, const std::string& mimeType,
                                              std::string& resposta, int& httpResultCode, int& internalErrorCode)>;
// Sees every failed post; retentar asks for another attempt, tratado lets the
// call go on without an answer.
using TZetaDFeOnTransmitError =
    std::function<void(int httpError, int internalError, const std::string& url, const std::string& dadosEnviados,
                       const std::string& soapAction, bool& retentar, bool& tratado)>;

class TZetaDFe : public TZetaComponent {
 public:
  using FabricaConfiguracoes = std::function<std::unique_ptr<TConfiguracoes>(TZetaDFe&)>;

  // The configuration comes from the factory (a plain TConfiguracoes without
  // one); then the facade receives the certificate, proxy, time-out and
  // strategy settings, and the address table is made, not yet loaded.
  explicit TZetaDFe(const FabricaConfiguracoes& fabrica = nullptr);
  ~TZetaDFe() override;
  TZetaDFe(const TZetaDFe&) = delete;
  TZetaDFe& operator=(const TZetaDFe&) = delete;

  TConfiguracoes& Configuracoes() { return *configuracoes_; }
  const TConfiguracoes& Configuracoes() const { return *configuracoes_; }
  // Null only while the configuration is being made.
  TDFeSSL* SSL() { return ssl_.get(); }
  TDFeSSL* SSL() const { return ssl_.get(); }

  TZetaGerarLog OnGerarLog;
  TZetaDFeOnTransmit OnTransmit;
  TZetaDFeOnTransmitError OnTransmitError;
  // The application's message box for the messages a service asks to show;
  // none: they are only logged.
  std::function<void(const std::string& mensagem)> ExibirMensagem;

  // handled starts false; a non-empty message goes to OnGerarLog when bound.
  void RegistrarLog(const std::string& mensagem, bool& tratado);
  void RegistrarLog(const std::string& mensagem);
  // Raises EZetaDFeException with the message (and CR LF and the cause's text
  // when given) unless an OnGerarLog handler marks it handled.
  void LancarErro(const std::string& mensagem, const std::exception* causa = nullptr);

  // Writes the text (made UTF-8 with its declaration) to the file, in its own
  // folder, else in pasta, else in PathSalvar; the folder is created. False only
  // when a failure was marked handled by the log handler; raises otherwise.
  bool SalvarArquivo(const std::string& nomeArquivo, const std::string& conteudo, const std::string& pasta = "",
                     bool conteudoEhUTF8 = true);
  // Several files, each saved as SalvarArquivo saves one (the folder and the
  // text alike), made durable together: one flush per file, one per folder.
  // With a group, the files are in place on return and their folders are
  // flushed when the group is concluded (or ends).
  struct TArquivoSalvar {
    std::string Nome;
    std::string Conteudo;
  };
  bool SalvarArquivos(const std::vector<TArquivoSalvar>& arquivos, SubstituicaoUmAUm* grupo = nullptr);
  // The same for files that never replace another: each is named nome(n) +
  // its Nome (a suffix) in PathSalvar, for the first n = 1, 2, ... under which
  // none of those names exists, even against another process saving at the
  // same moment (nome(n) is a bare name, no folder), nor nome(n) + any of
  // `livres` (kept free for files saved later under the same n). The nome(n)
  // used; empty when a failure was marked handled by the log handler.
  std::string SalvarArquivosNovos(const std::function<std::string(int)>& nome,
                                  const std::vector<TArquivoSalvar>& arquivos, SubstituicaoUmAUm* grupo = nullptr,
                                  const std::vector<std::string>& livres = {});

  // The schema file of that name with the newest version not above the one
  // asked (version 0: the name without version); the file name is the one on
  // disk, spelled as it is there. The version becomes the one found (0: none).
  // Raises when the schema folder has no ".xsd" file.
  virtual void LocalizarSchema(const std::string& nome, double& versao, std::string& arquivo);
  virtual std::string NomeSchemaDoServico(const std::string& servico) const;
  virtual std::string VersaoDoNomeSchema(const std::string& nomeArquivo) const;
  virtual std::string FormatarVersao(double versao) const;
  virtual double InterpretarVersao(const std::string& texto) const;
  virtual std::string NomeModelo() const { return ""; }
  virtual std::string EspacoDeNomes() const { return ""; }

  // The linked e-mail component and Integrador, or none. They are links, not
  // owned: each is dropped when the linked component is destroyed.
  TZetaMail* MAIL() const { return mail_; }
  void SetMAIL(TZetaMail* value);
  TZetaIntegrador* Integrador() const { return integrador_; }
  void SetIntegrador(TZetaIntegrador* value);

  // Fills the linked e-mail component (HTML body from the lines, plain body
  // without markup; the stream attached under nomeStream, then the files) and
  // sends; a component without a CA file gets WebServices.ArquivoCA. Without one: EZetaDFeException "Componente
  // ZetaMail não associado"; the mail component's failures pass through.
  virtual void EnviarPorEmail(const std::string& para, const std::string& assunto,
                              const std::vector<std::string>& mensagem, const std::vector<std::string>& cc = {},
                              const std::vector<std::string>& anexos = {}, const std::string* stream = nullptr,
                              const std::string& nomeStream = "", const std::vector<std::string>& responderPara = {});

  // --- address table ---
  // Loads the table from WebServices.Params (filling it first when empty); with
  // apenasUmaVez a loaded table is kept.
  virtual void CarregarTabelaServicos(bool apenasUmaVez = true);
  // The value of the service's key with the newest version not above versao;
  // versao becomes the version found (0: the plain key was read).
  void LerChaveVersao(const std::string& secao, const std::string& servico, double& versao, std::string& valor);
  // Address, namespace and SOAP action of the service, following redirects
  // ("Usar"); versao becomes the version settled. Raises EZetaDFeException
  // for an empty model or state, a circular redirect, a missing section or URL.
  void LocalizarServico(const std::string& modelo, const std::string& uf, TpcnTipoAmbiente ambiente,
                        const std::string& servico, double& versao, std::string& url, std::string& espacoNomes,
                        std::string& soapAction);
  virtual double LerVersaoServico(const std::string& modelo, const std::string& uf, double versao,
                                  const std::string& servico, TpcnTipoAmbiente ambiente);
  virtual std::string LerURLServico(const std::string& modelo, const std::string& uf, double versao,
                                    const std::string& servico, TpcnTipoAmbiente ambiente);
  const TMemIniFile& TabelaServicos() const { return *tabelaServicos_; }

  const std::string SeparadorVersaoSchema = "_v";

 protected:
  void Notification(TZetaComponent* componente, TOperation operacao) override;

 private:
  std::pair<std::string, std::string> ArquivoParaSalvar(const std::string& nomeArquivo, const std::string& conteudo,
                                                        const std::string& pasta) const;
  // Raises EFCreateError when the file's folder is missing and cannot be made.
  static void CriarPastaDe(const std::string& arquivo);
  void LerSecaoServico(const std::string& secao, const std::string& servico, double& versao, std::string& url,
                       std::string& espacoNomes, std::string& soapAction);
  void CarregarListaSchemas();

  std::unique_ptr<TConfiguracoes> configuracoes_;
  std::unique_ptr<TDFeSSL> ssl_;
  std::vector<std::string> listaSchemas_;
  std::string pastaSchemasLida_;
  std::unique_ptr<TMemIniFile> tabelaServicos_;
  bool tabelaCarregada_ = false;
  TZetaMail* mail_ = nullptr;
  TZetaComponent* mailComponente_ = nullptr;
  TZetaIntegrador* integrador_ = nullptr;
  TZetaComponent* integradorComponente_ = nullptr;
};
