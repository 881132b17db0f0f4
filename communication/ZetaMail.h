#pragma once
// TZetaMail: composes a MIME e-mail (plain text and/or HTML body, attachments
// from files or memory, copy, blind-copy and reply-to lists, read and delivery
// receipts) and sends it over SMTP, on the calling thread or on a thread of its
// own through a copy of itself. The message text is built here; the SMTP
// exchange runs over libcurl (implicit TLS or STARTTLS, login).
//
// Safety: the server's certificate is always verified (system CA bundle plus
// ArquivoCA). Without SetSSL the connection switches to TLS (STARTTLS) whenever
// the server offers it; with SetTLS or a user name that switch is required, so
// a server that cannot make it is refused instead of receiving the password or
// the message in clear. The password lives in memory only: nothing here stores it.
//
// An address (sender, recipients, copies, reply-to) holding CR, LF, '<' or '>',
// and any header value (names, subject, organization, extra headers,
// attachment names) or server name holding CR or LF, is refused before the
// connection is made.
//
// Failures raise EZetaMailException with the texts of each SMTP step and their
// cause in the user's words, unless an OnMailException handler turns them into
// EZetaMailAbortSilencioso (which the caller lets pass without showing
// anything). A step is tried again (up to Attempts) only when that can help: a
// connection not made or a temporary (4xx) refusal; a permanent refusal, a
// refused login, a silent server or a security failure end the send at once.

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "ZetaBase.h"

enum TMessPriority { MP_unknown, MP_low, MP_normal, MP_high };
// Charsets of the message; the program's texts are UTF-8 whatever IDECharset says.
enum TMimeChar { UTF_8, CP1252, ISO_8859_1 };
enum TDisposicaoAnexo { daAnexo = 0, daEmbutido = 1 };

enum TMailStatus {
  pmsStartProcess,
  pmsConfigHeaders,
  pmsAddingMimeParts,
  pmsLoginSMTP,
  pmsStartSends,
  pmsSendTo,
  pmsSendCC,
  pmsSendBCC,
  pmsSendReplyTo,  // never reported
  pmsSendData,
  pmsLogoutSMTP,
  pmsDone,
  pmsError
};

class TZetaMail;
class TSmtpSessao;
enum class TEtapaSmtp;
using TNotifyEvent = std::function<void(TZetaMail& sender)>;
using TZetaOnMailProcess = std::function<void(TZetaMail& mail, TMailStatus status)>;
using TZetaOnMailException = std::function<void(TZetaMail& mail, const std::exception& e, bool& throwIt)>;

// Every failure of the component. The message is the step's text followed,
// on a line of its own, by the cause (when there is one), also kept apart.
class EZetaMailException : public std::runtime_error {
 public:
  explicit EZetaMailException(const std::string& texto) : std::runtime_error(texto), texto_(texto) {}
  EZetaMailException(const std::string& texto, const std::string& causa, bool loginRecusado = false);
  // The step's text with the server's replies, without the cause.
  const std::string& Texto() const { return texto_; }
  // What went wrong in the user's words; empty for the attachment errors.
  const std::string& Causa() const { return causa_; }
  // The server refused the user name or the password.
  bool LoginRecusado() const { return loginRecusado_; }

 private:
  std::string texto_;
  std::string causa_;
  bool loginRecusado_ = false;
};

// Raised instead of the failure when OnMailException set throwIt to false: the
// caller's code after the send does not run, and no message should be shown.
class EZetaMailAbortSilencioso : public std::runtime_error {
 public:
  EZetaMailAbortSilencioso() : std::runtime_error("") {}
};

class TMailAttachment {
 public:
  std::string NomeArquivo;  // file name given in the message
  std::string Descricao;    // also the content id
  std::string Conteudo;     // the bytes
  TDisposicaoAnexo Disposicao = daEmbutido;

  void Limpar();
  void CopiarDe(const TMailAttachment& outro);
};

using TMailAttachments = TZetaObjectList<TMailAttachment>;

class TZetaMail : public TZetaComponent {
 public:
  TZetaMail();
  ~TZetaMail() override;

  // --- SMTP settings ---
  std::string Host, Port, Username, Password;
  bool SetSSL = false;  // TLS from the start
  bool SetTLS = false;  // STARTTLS required (used whenever offered anyway)
  // CA file trusted besides the system's bundle for the server's certificate.
  std::string ArquivoCA;
  TMessPriority Priority = MP_normal;
  bool ReadingConfirmation = false;
  bool DeliveryConfirmation = false;
  bool IsHTML = false;
  bool UseThread = false;
  int TimeOut = 0;  // ms, of the connection and of each wait for the server; 0 keeps the client's own (60 s)
  std::uint8_t Attempts() const { return attempts_; }
  // 0 is stored as 1.
  void SetAttempts(std::uint8_t value);
  std::string From, FromName, Subject;
  TMimeChar DefaultCharset = UTF_8;
  TMimeChar IDECharset = CP1252;
  // The header's organization; written only when set.
  std::string Organization;

  TNotifyEvent OnBeforeMailProcess;
  TZetaOnMailProcess OnMailProcess;
  TNotifyEvent OnAfterMailProcess;
  TZetaOnMailException OnMailException;
  std::int64_t Tag = 0;

  // --- the message ---
  std::vector<std::string> Para;              // the header's To list
  std::vector<std::string> Copia;             // the header's CC list
  std::vector<std::string> CabecalhosExtras;  // custom header lines "Name: value"
  std::vector<std::string> CorpoTexto;
  std::vector<std::string> CorpoHTML;
  std::vector<std::string> ResponderPara;
  std::vector<std::string> CopiaOculta;
  TMailAttachments Anexos;
  // The text of the last built message, CR LF line ends.
  const std::string& MensagemGerada() const { return mensagemGerada_; }
  const std::string& UltimoErro() const { return ultimoErro_; }

  void LimparMensagem();
  void IncluirDestinatario(const std::string& email, const std::string& nome = "");
  void IncluirCopia(const std::string& email, const std::string& nome = "");
  void IncluirResponderPara(const std::string& email, const std::string& nome = "");
  // "Add Attachment: File not Exists." for a missing file.
  void AnexarArquivo(const std::string& nomeArquivo, const std::string& descricao = "",
                     TDisposicaoAnexo disposicao = daAnexo);
  // A null stream gives "Add Attachment: Access Violation."; a blank name
  // becomes "file_" and the time as hhnnsszzz.
  void AnexarStream(const std::string* conteudo, const std::string& nome = "", TDisposicaoAnexo disposicao = daAnexo);
  void LimparAnexos() { Anexos.Clear(); }

  // Builds the message into MensagemGerada.
  void MontarMensagem();
  void EnviarMensagem() { Despachar(UseThread); }
  void Despachar(bool usarThread);
  // Sends on this thread; the message is cleared afterwards, sent or not.
  void EnviarDireto();
  // Sends a copy on a worker thread and returns at once; this message stays.
  void EnviarPorThread();

  // Settings, handlers, message and attachments of the source (not
  // DeliveryConfirmation, TimeOut nor ArquivoCA).
  void Assign(const TZetaMail& source);

  // How the worker thread runs a handler on the program's main thread; by
  // default the handler runs on the worker thread itself.
  static std::function<void(const std::function<void()>&)> Sincronizar;
  // Sends still running on worker threads (to wait for them before closing).
  static int EnviosPorThreadEmCurso();

 private:
  // One SMTP step tried up to Attempts times while another try can help; each
  // failure's reply joins the collected text, and the last one raises the
  // step's text with it and the cause.
  void Tentar(const std::string& textoFalha, TEtapaSmtp etapa, const std::string& endereco, std::string& respostas,
              TSmtpSessao& smtp, const std::function<bool()>& passo);
  // Refuses, before any connection, a value that would end the SMTP command
  // or the header line it goes into and start one of its own.
  void ConferirValores();
  void Processo(TMailStatus status);
  [[noreturn]] void RegistrarFalha(const std::string& texto, const std::string& causa = "",
                                   bool loginRecusado = false);
  // OnMailException first; raises the failure or the silent abort.
  [[noreturn]] void TratarExcecao(const EZetaMailException& e);

  std::uint8_t attempts_ = 3;
  std::string mensagemGerada_;
  std::string ultimoErro_;
};
