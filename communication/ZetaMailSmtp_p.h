#pragma once
// One SMTP session over libcurl. libcurl connects, greets, switches to TLS
// and logs in (its connect-only mode stops right after); the envelope and the
// data are then written over that connection command by command, so each step
// can be tried again and report its own failure.

#include <memory>
#include <set>
#include <string>

struct TSmtpConfig {
  std::string host, porta, usuario, senha;
  bool ssl = false;  // implicit TLS
  bool tls = false;  // STARTTLS
  std::string arquivoCA;
  long timeOutMs = 60000;
};

// The refusal of a login that would send the password over a plain connection.
inline constexpr const char* kSemCriptografia =
    "A senha do e-mail não é enviada sem criptografia: ative SSL ou TLS na configuração do e-mail";

class TSmtpSessao {
 public:
  explicit TSmtpSessao(TSmtpConfig config);
  ~TSmtpSessao();
  TSmtpSessao(const TSmtpSessao&) = delete;
  TSmtpSessao& operator=(const TSmtpSessao&) = delete;

  // Each step answers whether the server accepted it; UltimaResposta then has
  // the server's last reply (or the connection's error).
  bool Login();
  // An extension the server announced to EHLO ("DSN", "SIZE"), any case.
  bool TemExtensao(const std::string& nome) const;
  // With the SIZE extension the message's size in bytes goes along.
  bool MailFrom(const std::string& endereco, std::size_t tamanho);
  bool RcptTo(const std::string& endereco, bool notificarDSN);
  bool Data(const std::string& mensagem);
  bool Logout();
  const std::string& UltimaResposta() const { return ultimaResposta_; }

  // libcurl's debug callback feeds these.
  void Recebido(const std::string& linha);
  void Enviado(const std::string& linha);

 private:
  bool Comando(const std::string& linha, int esperado, int outroEsperado = 0);
  bool Escrever(const std::string& texto);
  bool LerResposta(int& codigo);
  bool Esperar(bool escrita);

  struct Curl;
  TSmtpConfig config_;
  std::unique_ptr<Curl> curl_;
  std::set<std::string> extensoes_;
  bool lendoEhlo_ = false;
  std::string ultimaResposta_;
  std::string buffer_;
};
