#pragma once
// One SMTP session over libcurl. libcurl connects, greets, switches to TLS
// and logs in (its connect-only mode stops right after); the envelope and the
// data are then written over that connection command by command, so each step
// can be tried again and report its own failure.
//
// Encryption: implicit TLS with `ssl`; otherwise STARTTLS whenever the server
// offers it, and required with `tls` or a login. A session that asked for TLS,
// or whose server offered STARTTLS, never goes on in clear: the password and
// the message only ever travel encrypted then.

#include <memory>
#include <set>
#include <string>
#include <string_view>

struct TSmtpConfig {
  std::string host, porta, usuario, senha;
  bool ssl = false;  // implicit TLS
  bool tls = false;  // STARTTLS required
  std::string arquivoCA;
  long timeOutMs = 60000;
};

// Why the last step failed.
enum class TFalhaSmtp {
  Nenhuma,
  Endereco,       // the server's name or port cannot be used
  Conexao,        // no connection (refused, name not found, dropped while connecting)
  TempoEsgotado,  // the server said nothing within the time-out
  Certificado,    // the server's certificate is not trusted
  Seguranca,      // the TLS handshake failed
  SemStartTls,    // TLS asked or offered, and the connection could not be switched
  Autenticacao,   // user or password refused
  Temporaria,     // a 4xx reply
  Permanente,     // a 5xx reply
  Interrompida,   // the connection went away after the login
  Injecao,        // an address holds CR, LF, '<' or '>': nothing was written
};

// An address that can stand between '<' and '>' of an SMTP command: no line
// break (which would end the command and start another) and no '<' or '>'.
bool EnderecoSmtpSeguro(std::string_view endereco);
// A header value that stays one header: no line break.
bool CabecalhoSmtpSeguro(std::string_view valor);
// The value in double quotes with its line breaks shown as \r and \n, for a message.
std::string ValorVisivel(std::string_view valor);

// The step a failure belongs to, for its cause.
enum class TEtapaSmtp { Login, Remetente, Destinatario, Mensagem, Encerramento };

class TSmtpSessao {
 public:
  explicit TSmtpSessao(TSmtpConfig config);
  ~TSmtpSessao();
  TSmtpSessao(const TSmtpSessao&) = delete;
  TSmtpSessao& operator=(const TSmtpSessao&) = delete;

  // Each step answers whether the server accepted it; UltimaResposta then has
  // the server's last reply (or the connection's error) and Falha its kind.
  bool Login();
  // An extension the server announced to EHLO ("DSN", "SIZE"), any case.
  bool TemExtensao(const std::string& nome) const;
  // With the SIZE extension the message's size in bytes goes along.
  bool MailFrom(const std::string& endereco, std::size_t tamanho);
  bool RcptTo(const std::string& endereco, bool notificarDSN);
  bool Data(const std::string& mensagem);
  bool Logout();
  const std::string& UltimaResposta() const { return ultimaResposta_; }
  TFalhaSmtp Falha() const { return falha_; }
  // Whether trying the failed step again can help: a connection not made, or
  // a temporary (4xx) refusal. A permanent refusal, a refused login, a silent
  // server or a security failure answer the same way the next time.
  bool Repetir() const { return falha_ == TFalhaSmtp::Conexao || falha_ == TFalhaSmtp::Temporaria; }
  // The last failure in the user's words: what went wrong at which step and,
  // where a setting decides it, which one to look at. `endereco` names the
  // sender or recipient of those steps.
  std::string Causa(TEtapaSmtp etapa, const std::string& endereco = "") const;

  // libcurl's debug callback feeds these.
  void Recebido(const std::string& linha);
  void Enviado(const std::string& linha);
  void Cifrou() { cifrada_ = true; }

 private:
  void ConfigurarCurl();
  void FalhaDoLogin(int codigoCurl);
  bool Comando(const std::string& linha, int esperado, int outroEsperado = 0);
  // True (the failure set, nothing written) for an address no command may carry.
  bool RecusarEndereco(const std::string& endereco);
  bool Escrever(const std::string& texto);
  bool LerResposta(int& codigo);
  bool Esperar(bool escrita);
  void FalhaDeConexao(TFalhaSmtp falha, const std::string& texto);
  // The kind of a refusal by its reply code.
  void FalhaDaResposta(int codigo);

  struct Curl;
  TSmtpConfig config_;
  std::unique_ptr<Curl> curl_;
  std::set<std::string> extensoes_;
  bool lendoEhlo_ = false;
  bool ofereceuStartTls_ = false;
  // A login that succeeded with this set runs over TLS.
  bool cifrada_ = false;
  std::string ultimaResposta_;
  std::string buffer_;
  TFalhaSmtp falha_ = TFalhaSmtp::Nenhuma;
};
