/*
 * Runs one SMTP session in two phases. Login has libcurl, in connect-only mode, connect, greet,
 * switch to TLS and authenticate. Meanwhile Depurar passes each protocol line and each TLS record
 * to the session, which records the EHLO extensions, whether STARTTLS was offered and whether
 * encryption happened. After Login, each command is written with curl_easy_send on the same
 * connection, its reply is read with curl_easy_recv, and poll waits whenever libcurl answers
 * CURLE_AGAIN. Login must come first: every later step goes through Comando, which refuses to run
 * without a handle. Each step sets falha_ and ultimaResposta_ for Causa and Repetir.
 */
#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <poll.h>

#include <algorithm>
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

// libcurl calls this only because CURLOPT_VERBOSE is on. For SMTP, the HEADER_IN and HEADER_OUT
// items are the reply and command lines. Returning 0 is what libcurl requires from a debug
// callback.
int Depurar(CURL*, curl_infotype tipo, char* dados, size_t tamanho, void* sessao) {
  auto* s = static_cast<TSmtpSessao*>(sessao);
  std::string texto(dados, tamanho);
  if (tipo == CURLINFO_HEADER_IN) s->Recebido(texto);
  if (tipo == CURLINFO_HEADER_OUT) s->Enviado(texto);
  // TLS records crossed: the handshake ran on this connection.
  if (tipo == CURLINFO_SSL_DATA_IN || tipo == CURLINFO_SSL_DATA_OUT) s->Cifrou();
  return 0;
}

std::string SemQuebra(std::string texto) {
  while (!texto.empty() && (texto.back() == '\n' || texto.back() == '\r')) texto.pop_back();
  return texto;
}

// The three-digit code a reply line starts with; 0 for any other text.
int CodigoDaResposta(const std::string& linha) {
  // The three leading digits count only when the fourth character is a space or a dash, or when
  // there is none. "250-SIZE" and "250" give 250, while "2500" and "25x" give 0.
  if (linha.size() < 3 || !std::all_of(linha.begin(), linha.begin() + 3, [](char c) { return c >= '0' && c <= '9'; }))
    return 0;
  if (linha.size() > 3 && linha[3] != ' ' && linha[3] != '-') return 0;
  return std::stoi(linha.substr(0, 3));
}

}  // namespace

bool EnderecoSmtpSeguro(std::string_view endereco) {
  // The explicit length of 5 keeps the NUL byte in the set. A plain literal would end at the NUL,
  // and a NUL inside the address would then go unchecked.
  return endereco.find_first_of(std::string_view("\r\n<>\0", 5)) == std::string_view::npos;
}

bool CabecalhoSmtpSeguro(std::string_view valor) {
  // The length of 3 counts the NUL here too.
  return valor.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

struct TSmtpSessao::Curl {
  std::unique_ptr<CURL, CurlFree> handle;
  // Filled from CURLINFO_ACTIVESOCKET after a successful Login, so that Esperar can poll it.
  curl_socket_t socket = CURL_SOCKET_BAD;
  // libcurl writes its error text here when a transfer fails. FalhaDoLogin reads it before the
  // handle is released.
  char erro[CURL_ERROR_SIZE] = {};
};

TSmtpSessao::TSmtpSessao(TSmtpConfig config) : config_(std::move(config)) {}

TSmtpSessao::~TSmtpSessao() = default;

void TSmtpSessao::Enviado(const std::string& linha) {
  // Every outgoing line resets the flag, so only the reply lines that follow an EHLO are read as
  // extensions. Clearing the set lets the EHLO after STARTTLS replace the list from before the
  // switch.
  lendoEhlo_ = utf8::StartsWithText(linha, "EHLO");
  if (lendoEhlo_) extensoes_.clear();
}

void TSmtpSessao::Recebido(const std::string& linha) {
  ultimaResposta_ = SemQuebra(linha);
  if (lendoEhlo_ && ultimaResposta_.size() > 4 && ultimaResposta_.starts_with("250")) {
    const std::string ext = ultimaResposta_.substr(4);
    // "250-SIZE 35882577" gives the text "SIZE 35882577", and only the word before the first space
    // is stored, upper-cased: "SIZE".
    extensoes_.insert(utf8::AsciiUpper(ext.substr(0, ext.find(' '))));
    // Kept past the EHLO that follows the switch, whose list no longer has it.
    if (utf8::AsciiUpper(ext) == "STARTTLS") ofereceuStartTls_ = true;
  }
}

bool TSmtpSessao::TemExtensao(const std::string& nome) const { return extensoes_.contains(utf8::AsciiUpper(nome)); }

void TSmtpSessao::ConfigurarCurl() {
  CURL* c = curl_->handle.get();
  // libcurl takes the URL path, "/localhost", as the name it sends with EHLO. An empty porta
  // leaves libcurl's default port for the scheme.
  const std::string url = (config_.ssl ? "smtps://" : "smtp://") + config_.host +
                          (config_.porta.empty() ? "" : ":" + config_.porta) + "/localhost";
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  // Connect-only makes curl_easy_perform return once the connection and login are done, so the
  // envelope can be written by hand.
  curl_easy_setopt(c, CURLOPT_CONNECT_ONLY, 1L);
  // Keeps libcurl from using signals for its time-outs.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, curl_->erro);
  // One value bounds both the connection and the whole perform; Esperar reuses it for each wait.
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, config_.timeOutMs);
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, config_.timeOutMs);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  // Level 2 requires the certificate to match the host name, and VERIFYPEER requires a trusted
  // chain.
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!config_.arquivoCA.empty()) {
    curl_easy_setopt(c, CURLOPT_SSL_CTX_FUNCTION, AcrescentarCA);
    // The pointer stays valid as long as config_, which the session owns for its whole life.
    curl_easy_setopt(c, CURLOPT_SSL_CTX_DATA, config_.arquivoCA.c_str());
  }
  // STARTTLS whenever the server offers it; with TLS asked or a login it is
  // required, so neither the password nor the message travels in clear.
  if (!config_.ssl) {
    const bool exigir = config_.tls || !config_.usuario.empty();
    curl_easy_setopt(c, CURLOPT_USE_SSL, exigir ? long{CURLUSESSL_ALL} : long{CURLUSESSL_TRY});
  }
  if (!config_.usuario.empty()) {
    curl_easy_setopt(c, CURLOPT_USERNAME, config_.usuario.c_str());
    curl_easy_setopt(c, CURLOPT_PASSWORD, config_.senha.c_str());
  }
  curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, Depurar);
  curl_easy_setopt(c, CURLOPT_DEBUGDATA, this);
  curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);
}

bool TSmtpSessao::Login() {
  // Each Login builds a fresh handle and resets all state, so retrying after a failure starts
  // clean.
  curl_ = std::make_unique<Curl>();
  curl_->handle.reset(curl_easy_init());
  ultimaResposta_.clear();
  extensoes_.clear();
  ofereceuStartTls_ = false;
  cifrada_ = false;
  buffer_.clear();
  falha_ = TFalhaSmtp::Nenhuma;
  if (!curl_->handle) {
    FalhaDeConexao(TFalhaSmtp::Conexao, "curl_easy_init");
    return false;
  }
  ConfigurarCurl();
  const CURLcode r = curl_easy_perform(curl_->handle.get());
  if (r != CURLE_OK) {
    FalhaDoLogin(r);
    return false;
  }
  // Offered but refused: libcurl would go on in clear; nothing is sent then.
  if (!config_.ssl && ofereceuStartTls_ && !cifrada_) {
    falha_ = TFalhaSmtp::SemStartTls;
    curl_.reset();
    return false;
  }
  // The socket has to be taken now, while the handle is connected, for every later poll.
  curl_easy_getinfo(curl_->handle.get(), CURLINFO_ACTIVESOCKET, &curl_->socket);
  return true;
}

void TSmtpSessao::FalhaDoLogin(int codigoCurl) {
  const auto r = static_cast<CURLcode>(codigoCurl);
  // The server's refusal when it gave one, else the connection's error.
  const std::string erro = curl_->erro[0] != '\0' ? curl_->erro : curl_easy_strerror(r);
  const int codigo = CodigoDaResposta(ultimaResposta_);
  // A code of 0, meaning no reply line, or a success code is replaced by libcurl's error text. A
  // 4xx or 5xx line stays as the server's own words.
  if (codigo < 400) ultimaResposta_ = erro;
  curl_.reset();
  switch (r) {
    case CURLE_URL_MALFORMAT:
      falha_ = TFalhaSmtp::Endereco;
      return;
    case CURLE_OPERATION_TIMEDOUT:
      falha_ = TFalhaSmtp::TempoEsgotado;
      return;
    case CURLE_PEER_FAILED_VERIFICATION:
      falha_ = TFalhaSmtp::Certificado;
      return;
    case CURLE_USE_SSL_FAILED:
      falha_ = TFalhaSmtp::SemStartTls;
      return;
    case CURLE_LOGIN_DENIED:
    case CURLE_AUTH_ERROR:
      falha_ = TFalhaSmtp::Autenticacao;
      return;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_CACERT_BADFILE:
      falha_ = TFalhaSmtp::Seguranca;
      return;
    default:
      break;
  }
  // For errors not mapped above, a 4xx or 5xx reply that is already held decides the kind;
  // anything else is counted as a connection failure.
  if (codigo >= 400) {
    FalhaDaResposta(codigo);
    return;
  }
  falha_ = TFalhaSmtp::Conexao;
}

void TSmtpSessao::FalhaDeConexao(TFalhaSmtp falha, const std::string& texto) {
  falha_ = falha;
  ultimaResposta_ = texto;
}

void TSmtpSessao::FalhaDaResposta(int codigo) {
  // Only a 4xx reply is temporary; anything unexpected is not worth a retry.
  falha_ = codigo >= 400 && codigo < 500 ? TFalhaSmtp::Temporaria : TFalhaSmtp::Permanente;
}

bool TSmtpSessao::Esperar(bool escrita) {
  pollfd p{curl_->socket, static_cast<short>(escrita ? POLLOUT : POLLIN), 0};
  // Waits for only the one direction the caller needs, up to timeOutMs. A result of 0 means the
  // time ran out, and a negative result means poll itself failed, with errno telling why.
  const int r = ::poll(&p, 1, static_cast<int>(config_.timeOutMs));
  if (r == 0) FalhaDeConexao(TFalhaSmtp::TempoEsgotado, "Timeout");
  if (r < 0) FalhaDeConexao(TFalhaSmtp::Interrompida, std::strerror(errno));
  return r > 0;
}

bool TSmtpSessao::Escrever(const std::string& texto) {
  std::size_t feito = 0;
  // curl_easy_send can take part of the text; n is how much it accepted, and the loop goes on from
  // there.
  while (feito < texto.size()) {
    std::size_t n = 0;
    const CURLcode r = curl_easy_send(curl_->handle.get(), texto.data() + feito, texto.size() - feito, &n);
    if (r == CURLE_AGAIN) {
      if (!Esperar(true)) return false;
      continue;
    }
    if (r != CURLE_OK) {
      FalhaDeConexao(TFalhaSmtp::Interrompida, curl_easy_strerror(r));
      return false;
    }
    feito += n;
  }
  return true;
}

bool TSmtpSessao::LerResposta(int& codigo) {
  for (;;) {
    // A multi-line reply, such as "250-..." lines ending with "250 ...", is taken whole. Every
    // line passes through Recebido, so ultimaResposta_ ends on the final line. Bytes after it stay
    // in buffer_ for the next reply.
    for (std::size_t fim; (fim = buffer_.find("\r\n")) != std::string::npos;) {
      const std::string linha = buffer_.substr(0, fim);
      buffer_.erase(0, fim + 2);
      Recebido(linha);
      if (linha.size() < 4 || linha[3] == ' ') {
        codigo = CodigoDaResposta(linha);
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
    // A read that succeeds with zero bytes means the server closed the connection.
    if (r != CURLE_OK || n == 0) {
      FalhaDeConexao(TFalhaSmtp::Interrompida, r != CURLE_OK ? curl_easy_strerror(r) : "Connection closed");
      return false;
    }
    buffer_.append(dados, n);
  }
}

bool TSmtpSessao::Comando(const std::string& linha, int esperado, int outroEsperado) {
  if (!curl_) {
    FalhaDeConexao(TFalhaSmtp::Interrompida, "Not connected");
    return false;
  }
  // Our own commands are never EHLO, so their replies cannot add extensions.
  lendoEhlo_ = false;
  // A step that succeeds leaves no failure from an earlier step behind.
  falha_ = TFalhaSmtp::Nenhuma;
  int codigo = 0;
  if (!Escrever(linha + "\r\n") || !LerResposta(codigo)) return false;
  if (codigo == esperado || (outroEsperado != 0 && codigo == outroEsperado)) return true;
  FalhaDaResposta(codigo);
  return false;
}

bool TSmtpSessao::RecusarEndereco(const std::string& endereco) {
  if (EnderecoSmtpSeguro(endereco)) return false;
  FalhaDeConexao(TFalhaSmtp::Injecao, "Invalid address");
  return true;
}

bool TSmtpSessao::MailFrom(const std::string& endereco, std::size_t tamanho) {
  if (RecusarEndereco(endereco)) return false;
  std::string linha = "MAIL FROM:<" + endereco + ">";
  // SIZE is sent only when the server announced it and a size is known; 0 leaves it out.
  if (TemExtensao("SIZE") && tamanho > 0) linha += " SIZE=" + std::to_string(tamanho);
  return Comando(linha, 250);
}

bool TSmtpSessao::RcptTo(const std::string& endereco, bool notificarDSN) {
  if (RecusarEndereco(endereco)) return false;
  std::string linha = "RCPT TO:<" + endereco + ">";
  if (notificarDSN) linha += " NOTIFY=SUCCESS,FAILURE";
  // 251 means the server accepts the address and will forward it, so it counts as accepted.
  return Comando(linha, 250, 251);
}

bool TSmtpSessao::Data(const std::string& mensagem) {
  if (!Comando("DATA", 354)) return false;
  // A line that starts with "." gets another one in front (dot-stuffing).
  std::string texto;
  texto.reserve(mensagem.size() + 64);
  bool inicioLinha = true;
  for (const char ch : mensagem) {
    // A line ".x" goes out as "..x", and the server removes the added dot. inicioLinha starts true
    // because the first line also starts a line.
    if (inicioLinha && ch == '.') texto += '.';
    texto += ch;
    inicioLinha = ch == '\n';
  }
  // The final "." has to stand on its own line. Comando adds its CRLF, which completes the
  // "\r\n.\r\n" that ends DATA.
  if (!texto.ends_with("\r\n")) texto += "\r\n";
  texto += ".";
  return Comando(texto, 250);
}

bool TSmtpSessao::Logout() {
  const bool ok = Comando("QUIT", 221);
  // The handle is released whether or not the server answered 221.
  curl_.reset();
  return ok;
}
