#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <poll.h>

#include <chrono>
#include <cstring>

#include "Utf8.h"
#include "ZetaMailSmtp_p.h"

namespace {

struct CurlFree {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};

// The configured CA file joins the system's trusted certificates.
CURLcode AcrescentarCA(CURL*, void* contexto, void* arquivo) {
  X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(contexto));
  return X509_STORE_load_file(store, static_cast<const char*>(arquivo)) == 1 ? CURLE_OK : CURLE_SSL_CACERT_BADFILE;
}

int Depurar(CURL*, curl_infotype tipo, char* dados, size_t tamanho, void* sessao) {
  auto* s = static_cast<TSmtpSessao*>(sessao);
  std::string texto(dados, tamanho);
  if (tipo == CURLINFO_HEADER_IN) s->Recebido(texto);
  if (tipo == CURLINFO_HEADER_OUT) s->Enviado(texto);
  return 0;
}

std::string SemQuebra(std::string texto) {
  while (!texto.empty() && (texto.back() == '\n' || texto.back() == '\r')) texto.pop_back();
  return texto;
}

}  // namespace

struct TSmtpSessao::Curl {
  std::unique_ptr<CURL, CurlFree> handle;
  curl_socket_t socket = CURL_SOCKET_BAD;
  char erro[CURL_ERROR_SIZE] = {};
};

TSmtpSessao::TSmtpSessao(TSmtpConfig config) : config_(std::move(config)) {}

TSmtpSessao::~TSmtpSessao() = default;

void TSmtpSessao::Enviado(const std::string& linha) {
  lendoEhlo_ = utf8::StartsWithText(linha, "EHLO");
  if (lendoEhlo_) extensoes_.clear();
}

void TSmtpSessao::Recebido(const std::string& linha) {
  ultimaResposta_ = SemQuebra(linha);
  if (lendoEhlo_ && ultimaResposta_.size() > 4 && ultimaResposta_.starts_with("250")) {
    const std::string ext = ultimaResposta_.substr(4);
    extensoes_.insert(utf8::AsciiUpper(ext.substr(0, ext.find(' '))));
  }
}

bool TSmtpSessao::TemExtensao(const std::string& nome) const { return extensoes_.contains(utf8::AsciiUpper(nome)); }

bool TSmtpSessao::Login() {
  // A password over a plain connection would travel in clear: no login then.
  if (!config_.usuario.empty() && !config_.ssl && !config_.tls) {
    ultimaResposta_ = kSemCriptografia;
    return false;
  }
  curl_ = std::make_unique<Curl>();
  curl_->handle.reset(curl_easy_init());
  ultimaResposta_.clear();
  extensoes_.clear();
  CURL* c = curl_->handle.get();
  if (c == nullptr) {
    ultimaResposta_ = "curl_easy_init";
    return false;
  }
  const std::string url = (config_.ssl ? "smtps://" : "smtp://") + config_.host +
                          (config_.porta.empty() ? "" : ":" + config_.porta) + "/localhost";
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_CONNECT_ONLY, 1L);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, curl_->erro);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, config_.timeOutMs);
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, config_.timeOutMs);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!config_.arquivoCA.empty()) {
    curl_easy_setopt(c, CURLOPT_SSL_CTX_FUNCTION, AcrescentarCA);
    curl_easy_setopt(c, CURLOPT_SSL_CTX_DATA, config_.arquivoCA.c_str());
  }
  // STARTTLS when offered; with a login it is required, so the password never
  // travels in clear.
  if (config_.tls)
    curl_easy_setopt(c, CURLOPT_USE_SSL, config_.usuario.empty() ? long{CURLUSESSL_TRY} : long{CURLUSESSL_ALL});
  if (!config_.usuario.empty()) {
    curl_easy_setopt(c, CURLOPT_USERNAME, config_.usuario.c_str());
    curl_easy_setopt(c, CURLOPT_PASSWORD, config_.senha.c_str());
  }
  curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, Depurar);
  curl_easy_setopt(c, CURLOPT_DEBUGDATA, this);
  curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);
  const CURLcode r = curl_easy_perform(c);
  if (r != CURLE_OK) {
    // The server's refusal when it gave one, else the connection's error.
    const std::string erro = curl_->erro[0] != '\0' ? curl_->erro : curl_easy_strerror(r);
    if (ultimaResposta_.empty() || ultimaResposta_.starts_with("2") || ultimaResposta_.starts_with("3"))
      ultimaResposta_ = erro;
    curl_.reset();
    return false;
  }
  curl_easy_getinfo(c, CURLINFO_ACTIVESOCKET, &curl_->socket);
  return true;
}

bool TSmtpSessao::Esperar(bool escrita) {
  pollfd p{curl_->socket, static_cast<short>(escrita ? POLLOUT : POLLIN), 0};
  const int r = ::poll(&p, 1, static_cast<int>(config_.timeOutMs));
  if (r <= 0) ultimaResposta_ = r == 0 ? "Timeout" : std::strerror(errno);
  return r > 0;
}

bool TSmtpSessao::Escrever(const std::string& texto) {
  std::size_t feito = 0;
  while (feito < texto.size()) {
    std::size_t n = 0;
    const CURLcode r = curl_easy_send(curl_->handle.get(), texto.data() + feito, texto.size() - feito, &n);
    if (r == CURLE_AGAIN) {
      if (!Esperar(true)) return false;
      continue;
    }
    if (r != CURLE_OK) {
      ultimaResposta_ = curl_easy_strerror(r);
      return false;
    }
    feito += n;
  }
  return true;
}

bool TSmtpSessao::LerResposta(int& codigo) {
  for (;;) {
    for (std::size_t fim; (fim = buffer_.find("\r\n")) != std::string::npos;) {
      const std::string linha = buffer_.substr(0, fim);
      buffer_.erase(0, fim + 2);
      Recebido(linha);
      if (linha.size() < 4 || linha[3] == ' ') {
        codigo = linha.size() >= 3 ? std::atoi(linha.substr(0, 3).c_str()) : 0;
        return true;
      }
    }
    char dados[4096];
    std::size_t n = 0;
    const CURLcode r = curl_easy_recv(curl_->handle.get(), dados, sizeof dados, &n);
    if (r == CURLE_AGAIN) {
      if (!Esperar(false)) return false;
      continue;
    }
    if (r != CURLE_OK || n == 0) {
      ultimaResposta_ = r != CURLE_OK ? curl_easy_strerror(r) : "Connection closed";
      return false;
    }
    buffer_.append(dados, n);
  }
}

bool TSmtpSessao::Comando(const std::string& linha, int esperado, int outroEsperado) {
  if (!curl_) {
    ultimaResposta_ = "Not connected";
    return false;
  }
  lendoEhlo_ = false;
  int codigo = 0;
  if (!Escrever(linha + "\r\n") || !LerResposta(codigo)) return false;
  return codigo == esperado || (outroEsperado != 0 && codigo == outroEsperado);
}

bool TSmtpSessao::MailFrom(const std::string& endereco, std::size_t tamanho) {
  std::string linha = "MAIL FROM:<" + endereco + ">";
  if (TemExtensao("SIZE") && tamanho > 0) linha += " SIZE=" + std::to_string(tamanho);
  return Comando(linha, 250);
}

bool TSmtpSessao::RcptTo(const std::string& endereco, bool notificarDSN) {
  std::string linha = "RCPT TO:<" + endereco + ">";
  if (notificarDSN) linha += " NOTIFY=SUCCESS,FAILURE";
  return Comando(linha, 250, 251);
}

bool TSmtpSessao::Data(const std::string& mensagem) {
  if (!Comando("DATA", 354)) return false;
  // A line that starts with "." gets another one in front (dot-stuffing).
  std::string texto;
  texto.reserve(mensagem.size() + 64);
  bool inicioLinha = true;
  for (const char ch : mensagem) {
    if (inicioLinha && ch == '.') texto += '.';
    texto += ch;
    inicioLinha = ch == '\n';
  }
  if (!texto.ends_with("\r\n")) texto += "\r\n";
  texto += ".";
  return Comando(texto, 250);
}

bool TSmtpSessao::Logout() {
  const bool ok = Comando("QUIT", 221);
  curl_.reset();
  return ok;
}
