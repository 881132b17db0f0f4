#include "ZetaDFeHttpCurl.h"

#include <curl/curl.h>
#include <openssl/rand.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>

#include "Certificate.h"
#include "CertificateHandles.h"
#include "ChaveTokenTls_p.h"
#include "CryptoError.h"
#include "Digest.h"
#include "Utf8.h"
#include "ZetaDFeException.h"
#include "ZetaDFeHttpCurlSessao_p.h"
#include "ZetaDFeSSL.h"
#include "ZetaDFeWinCrypt.h"
#include "ZetaUtilTexto.h"

namespace {

using Relogio = std::chrono::steady_clock;

struct LiberarCurl {
  void operator()(curl_slist* l) const noexcept { curl_slist_free_all(l); }
};
using ListaPtr = std::unique_ptr<curl_slist, LiberarCurl>;

void IniciarCurl() {
  static std::once_flag feito;
  std::call_once(feito, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Descriptions of libcurl's codes, in the words the tax-authority programs use
// for the same failures.
struct TextoErro {
  int codigo;
  const char* texto;
};
constexpr TextoErro kTextosErro[] = {
    {CURLE_COULDNT_RESOLVE_PROXY, "O nome do servidor Proxy não pode ser resolvido"},
    {CURLE_COULDNT_RESOLVE_HOST, "O nome do servidor não pode ser resolvido"},
    {CURLE_COULDNT_CONNECT, "Conexão com o Servidor falhou"},
    {CURLE_OPERATION_TIMEDOUT, "TimeOut de Requisição"},
    {CURLE_ABORTED_BY_CALLBACK, "Conexão foi abortada"},
    {CURLE_SSL_CONNECT_ERROR, "Erro relacionado ao Canal Seguro"},
    {CURLE_GOT_NOTHING,
     "A conexão com o servidor foi redefinida ou encerrada, ou um protocolo SSL incompatível foi encontrado"},
    {CURLE_SEND_ERROR, "A conexão com o servidor foi redefinida"},
    {CURLE_RECV_ERROR, "A conexão com o servidor foi redefinida"},
    {CURLE_SSL_CERTPROBLEM, "Falha ao obter a Chave Privada do Certificado para comunicação segura"},
    {CURLE_PEER_FAILED_VERIFICATION, "Certificado raiz não é confiável pelo provedor de confiança"},
    {CURLE_SSL_CACERT_BADFILE, "O arquivo de Autoridades Certificadoras não pôde ser lido"},
    {CURLE_UNSUPPORTED_PROTOCOL, "Protocolo não suportado na URL"},
    {CURLE_URL_MALFORMAT, "URL mal formada"},
};

// The strategy's name in the refusals, and its user agent.
struct PerfilEstrategia {
  const char* classe;
  const char* agente;
};
PerfilEstrategia Perfil(TSSLHttpLib estrategia) {
  switch (estrategia) {
    case httpOpenSSL:
      return {"TDFeHttpOpenSSL", "Synapse OpenSSL Zeta/1.0"};
    case httpIndy:
      return {"TDFeHttpIndy", "Fiscora/1.0"};
    case httpWinINet:
      return {"TDFeHttpWinHttp", "Fiscora/1.0"};
    default:
      return {"TDFeHttpWinHttp", "WinHTTP Zeta/1.0"};
  }
}

// TLS 1.2 is the least offered: an older version asked becomes 1.2 only;
// "all" lets the library choose from 1.2 up.
long VersaoTls(TSSLType tipo) {
  switch (tipo) {
    case LT_all:
      return CURL_SSLVERSION_TLSv1_2;
    case LT_TLSv1_3:
      return CURL_SSLVERSION_TLSv1_3;
    default: {
      constexpr long kAte12 = CURL_SSLVERSION_MAX_TLSv1_2;
      return long{CURL_SSLVERSION_TLSv1_2} | kAte12;
    }
  }
}

// A password for one export of a store key, never shown to anyone.
std::string SenhaDescartavel() {
  unsigned char bytes[24];
  if (RAND_bytes(bytes, sizeof bytes) != 1) throw EZetaDFeException("Falha ao gerar a senha temporária do certificado");
  return BytesToHexText(std::string(reinterpret_cast<const char*>(bytes), sizeof bytes));
}

}  // namespace

// Everything one post needs, taken from the facade by ConfigurarHTTP.
struct TDFeHttpCurl::Requisicao {
  std::string url, acaoSoap, tipoConteudo;
  std::string charset = "utf-8";
  TSSLType tipoSSL = LT_all;
  std::string proxyHost, proxyPort, proxyUser, proxyPass;
  int timeOut = 0;
  std::string arquivoCA;
  SessaoCurl* sessao = nullptr;
  std::optional<crypto::Pkcs12Contents> certificado;
  // A token's certificate: its key signs on the token (chaveToken).
  crypto::Certificate certificadoToken;
  std::unique_ptr<EVP_PKEY, crypto::ossl::Free> chaveToken;
  // Filled by the exchange.
  const std::string* corpo = nullptr;
  std::size_t enviados = 0;
  std::string* resposta = nullptr;
  const std::atomic<bool>* interromper = nullptr;
  Relogio::time_point ultimoMovimento;
  curl_off_t ultimoTotal = -1;
  bool tempoEsgotado = false;
  std::string erroContexto;
};

namespace {

using Requisicao = TDFeHttpCurl::Requisicao;

// The certificate of the facade as key and certificate in memory: the store
// strategy exports its software key under a throw-away password and lends a
// token key as one that signs on the token; the others give their PKCS#12
// bytes with the facade's password.
void CertificadoCliente(TDFeSSL& ssl, Requisicao& req) {
  if (!ssl.UseCertificateHTTP()) return;
  if (!ssl.ContextoCertificado()) return;
  // Reading PKCS#12 costs more than a whole exchange: the session keeps what
  // it read while the same bytes and password (or store certificate) come.
  std::function<crypto::Pkcs12Contents()> ler;
  std::string marca;
  if (auto* loja = dynamic_cast<TDFeWinCrypt*>(&ssl.SSLCryptClass()); loja && ssl.DadosPFX().empty()) {
    if (loja->ChaveEmHardware()) {
      req.certificadoToken = loja->CertificadoCarregado();
      req.chaveToken = chaveToken::ChaveTls(*loja);
      return;
    }
    const crypto::Certificate& escolhido = loja->CertificadoCarregado();
    if (escolhido.Empty()) return;
    marca = "loja\n" + escolhido.Der();
    ler = [loja] {
      const std::string senha = SenhaDescartavel();
      return crypto::LoadPkcs12(loja->PFXEmMemoria(senha), senha);
    };
  } else {
    const std::string dados = ssl.SSLCryptClass().ObterDadosPFX();
    if (dados.empty()) return;
    const std::string senha = ssl.Senha();
    marca = "pfx\n" + crypto::Digest(crypto::TDigest::Sha256, senha) + dados;
    ler = [dados, senha] { return crypto::LoadPkcs12(dados, senha); };
  }
  try {
    req.certificado = req.sessao->Certificado(marca, ler);
  } catch (const crypto::ECryptoError& e) {
    throw EZetaDFeException(std::string("Erro ao ler informações do Certificado.\r\n") + e.what());
  }
}

// The system's CAs plus the CA file of the setting, read once and shared by
// every post while the file stays as it was (reading the system's list costs
// more than a whole exchange with a near server); null with the reason when
// the file cannot be read.
// What tells a changed CA file: its time and size; empty for none.
std::string MarcaArquivoCA(const std::string& arquivoCA) {
  if (arquivoCA.empty()) return {};
  std::error_code ec;
  const auto quando = std::filesystem::last_write_time(arquivoCA, ec).time_since_epoch().count();
  return std::to_string(quando) + "/" + std::to_string(std::filesystem::file_size(arquivoCA, ec));
}

std::shared_ptr<X509_STORE> Confianca(const std::string& arquivoCA, std::string& erro) {
  static std::mutex trava;
  static std::map<std::string, std::pair<std::string, std::shared_ptr<X509_STORE>>> lidas;
  const std::string marca = MarcaArquivoCA(arquivoCA);
  const std::lock_guard<std::mutex> guarda(trava);
  const auto achada = lidas.find(arquivoCA);
  if (achada != lidas.end() && achada->second.first == marca) return achada->second.second;
  std::shared_ptr<X509_STORE> lista(X509_STORE_new(), X509_STORE_free);
  if (!lista || X509_STORE_set_default_paths(lista.get()) != 1) {
    erro = "A lista de Autoridades Certificadoras do sistema não pôde ser lida";
    return nullptr;
  }
  if (!arquivoCA.empty() && X509_STORE_load_file(lista.get(), arquivoCA.c_str()) != 1) {
    erro = "Arquivo de Autoridades Certificadoras inválido: " + arquivoCA;
    return nullptr;
  }
  lidas[arquivoCA] = {marca, lista};
  return lista;
}

// Called by libcurl with the TLS context it made: the trusted list goes in,
// and the client certificate and key from memory.
CURLcode PrepararContexto(CURL*, void* contexto, void* dados) {
  auto* ctx = static_cast<SSL_CTX*>(contexto);
  auto* req = static_cast<Requisicao*>(dados);
  const std::shared_ptr<X509_STORE> confianca = Confianca(req->arquivoCA, req->erroContexto);
  if (!confianca) return CURLE_SSL_CACERT_BADFILE;
  SSL_CTX_set1_cert_store(ctx, confianca.get());
  req->sessao->VigiarAlertas(ctx);
  X509* certificado = nullptr;
  EVP_PKEY* chave = nullptr;
  if (req->chaveToken) {
    certificado = crypto::ossl::Handle(req->certificadoToken);
    chave = req->chaveToken.get();
  } else if (req->certificado && !req->certificado->key.Empty()) {
    certificado = crypto::ossl::Handle(req->certificado->certificate);
    chave = crypto::ossl::Handle(req->certificado->key);
  }
  if (!chave) return CURLE_OK;
  if (SSL_CTX_use_certificate(ctx, certificado) != 1 || SSL_CTX_use_PrivateKey(ctx, chave) != 1 ||
      SSL_CTX_check_private_key(ctx) != 1) {
    req->erroContexto = "O certificado do cliente não pôde ser usado";
    return CURLE_SSL_CERTPROBLEM;
  }
  return CURLE_OK;
}

// Far above any answer of the authorities (a distribution reply of 50
// documents stays under 1 MB): an answer past it is refused, not read.
constexpr std::size_t kLimiteResposta = 8u << 20;

size_t Receber(char* bytes, size_t tamanho, size_t quantos, void* dados) {
  auto* destino = static_cast<Requisicao*>(dados);
  const std::size_t n = tamanho * quantos;
  if (destino->resposta->size() + n > kLimiteResposta) {
    destino->erroContexto =
        "Resposta do servidor maior que o limite de " + std::to_string(kLimiteResposta >> 20) + " MB";
    return 0;
  }
  destino->resposta->append(bytes, n);
  return n;
}

// The body, read by libcurl from the request.
size_t Ler(char* destino, size_t tamanho, size_t quantos, void* dados) {
  auto* req = static_cast<Requisicao*>(dados);
  const std::size_t n = std::min(tamanho * quantos, req->corpo->size() - req->enviados);
  req->corpo->copy(destino, n, req->enviados);
  req->enviados += n;
  return n;
}

// libcurl sends a post again on a new connection when a kept one dies with
// no answer, by going back to the body's start; that post may have reached
// the server and been acted on (a note sent twice), so it is refused.
int Voltar(void* dados, curl_off_t posicao, int) {
  const auto* req = static_cast<const Requisicao*>(dados);
  return posicao == 0 && req->enviados == 0 ? CURL_SEEKFUNC_OK : CURL_SEEKFUNC_FAIL;
}

// Everything an open connection depends on, as one digest: a connection
// made under other settings (trust, client certificate, TLS version, proxy)
// is never used again.
std::string AjustesConexao(const Requisicao& req) {
  std::string cliente;
  if (req.chaveToken)
    cliente = req.certificadoToken.Der();
  else if (req.certificado)
    cliente = req.certificado->certificate.Der();
  const std::string partes[] = {req.arquivoCA,
                                MarcaArquivoCA(req.arquivoCA),
                                std::to_string(req.tipoSSL),
                                req.proxyHost,
                                req.proxyPort,
                                req.proxyUser,
                                req.proxyPass,
                                cliente};
  crypto::THasher resumo(crypto::TDigest::Sha256);
  for (const std::string& parte : partes) {
    resumo.Update(std::to_string(parte.size()) + ":");
    resumo.Update(parte);
  }
  return resumo.Final();
}

// Under TLS 1.3 the server judges the client certificate after the client's
// handshake ended, and its alert may come after the connection is already
// seen closed: then the certificate's own dates tell the likely cause.
bool SemResposta(CURLcode codigo) {
  return codigo == CURLE_SSL_CONNECT_ERROR || codigo == CURLE_GOT_NOTHING || codigo == CURLE_SEND_ERROR ||
         codigo == CURLE_RECV_ERROR;
}

bool CertificadoVencido(const Requisicao& req) {
  const crypto::Certificate* cliente = req.chaveToken    ? &req.certificadoToken
                                       : req.certificado ? &req.certificado->certificate
                                                         : nullptr;
  return cliente && !cliente->Empty() && cliente->NotAfter() < static_cast<std::int64_t>(std::time(nullptr));
}

// Stops the exchange when asked to, or when nothing moved for TimeOut.
int Progresso(void* dados, curl_off_t, curl_off_t recebido, curl_off_t, curl_off_t enviado) {
  auto* req = static_cast<Requisicao*>(dados);
  if (req->interromper && *req->interromper) return 1;
  const auto agora = Relogio::now();
  if (recebido + enviado != req->ultimoTotal) {
    req->ultimoTotal = recebido + enviado;
    req->ultimoMovimento = agora;
  } else if (req->timeOut > 0 && agora - req->ultimoMovimento > std::chrono::milliseconds(req->timeOut)) {
    req->tempoEsgotado = true;
    return 1;
  }
  return 0;
}

// The type with the charset parameter once: a type that names one keeps it.
std::string TipoComCharset(const Requisicao& req) {
  if (utf8::Lower(req.tipoConteudo).find("charset=") != std::string::npos) return req.tipoConteudo;
  return req.tipoConteudo + "; charset=" + req.charset;
}

ListaPtr Cabecalhos(const Requisicao& req, bool hostComPorta) {
  const std::string linhas[] = {
      "Host: " + TDFeHttpCurl::CabecalhoHost(req.url, hostComPorta),
      "Content-Type: " + TipoComCharset(req),
      "Accept-Charset: " + req.charset,
      // libcurl's own: no Accept, and no "Expect: 100-continue" wait before the body.
      "Accept:",
      "Expect:",
  };
  ListaPtr lista;
  const auto anexar = [&lista](const std::string& linha) {
    curl_slist* nova = curl_slist_append(lista.get(), linha.c_str());
    if (!nova) throw std::bad_alloc();
    (void)lista.release();
    lista.reset(nova);
  };
  for (const std::string& linha : linhas) anexar(linha);
  if (!req.acaoSoap.empty()) anexar("SOAPAction: \"" + req.acaoSoap + "\"");
  return lista;
}

void DefinirProxy(CURL* curl, const Requisicao& req) {
  if (req.proxyHost.empty()) return;  // libcurl then follows https_proxy of the environment
  std::string proxy = req.proxyHost;
  if (!req.proxyPort.empty() && req.proxyPort != "0") proxy += ":" + req.proxyPort;
  curl_easy_setopt(curl, CURLOPT_PROXY, proxy.c_str());
  const std::string usuario(utf8::Trim(req.proxyUser));
  if (usuario.empty()) return;
  curl_easy_setopt(curl, CURLOPT_PROXYUSERNAME, usuario.c_str());
  const std::string senha(utf8::Trim(req.proxyPass));
  if (!senha.empty()) curl_easy_setopt(curl, CURLOPT_PROXYPASSWORD, senha.c_str());
}

}  // namespace

TDFeHttpCurl::TDFeHttpCurl(TDFeSSL& ssl, TSSLHttpLib estrategia)
    : TDFeSSLHttpClass(ssl),
      estrategia_(estrategia),
      sessao_(std::make_unique<SessaoCurl>()),
      requisicao_(std::make_unique<Requisicao>()) {
  IniciarCurl();
}

TDFeHttpCurl::~TDFeHttpCurl() = default;

std::unique_ptr<TDFeSSLHttpClass> TDFeHttpCurl::NovaInstancia(TDFeSSL& ssl) const {
  return std::make_unique<TDFeHttpCurl>(ssl, estrategia_);
}

const char* TDFeHttpCurl::NomeClasse() const { return Perfil(estrategia_).classe; }

int TDFeHttpCurl::CodigoHTTP() { return estrategia_ == httpIndy ? 0 : codigoHTTP_; }

std::string TDFeHttpCurl::CabecalhoHost(const std::string& url, bool comPorta) {
  std::string resto = url;
  std::string porta;
  const std::size_t esquema = resto.find("://");
  const bool seguro = esquema != std::string::npos && utf8::Upper(resto.substr(0, esquema)) == "HTTPS";
  if (esquema != std::string::npos) resto = resto.substr(esquema + 3);
  resto = resto.substr(0, resto.find_first_of("/?#"));
  if (const std::size_t arroba = resto.rfind('@'); arroba != std::string::npos) resto = resto.substr(arroba + 1);
  const std::size_t fimIPv6 = resto.rfind(']');
  const std::size_t doisPontos = resto.rfind(':');
  if (doisPontos != std::string::npos && (fimIPv6 == std::string::npos || doisPontos > fimIPv6)) {
    porta = resto.substr(doisPontos + 1);
    resto = resto.substr(0, doisPontos);
  }
  const std::string padrao = seguro ? "443" : "80";
  if (comPorta && !porta.empty() && porta != padrao) return resto + ":" + porta;
  return resto;
}

std::string TDFeHttpCurl::DescreverFalha(int codigo, const std::string& detalhe) {
  // The TLS library's own words tell apart failures that share one code.
  struct Causa {
    const char* marca;
    const char* texto;
  };
  static constexpr Causa kCausas[] = {
      {"alert certificate expired", "O servidor recusou o certificado do cliente: certificado vencido"},
      {"alert certificate revoked", "O servidor recusou o certificado do cliente: certificado revogado"},
      {"alert unknown ca", "O servidor recusou o certificado do cliente: emissor não reconhecido"},
      {"alert bad certificate", "O servidor recusou o certificado do cliente"},
      {"alert certificate required", "O servidor exige o certificado do cliente"},
      {"target host name", "O nome do servidor não confere com o certificado apresentado por ele"},
      {"does not match target host", "O nome do servidor não confere com o certificado apresentado por ele"},
      {"certificate has expired", "O certificado do servidor está vencido"},
      {"client certificate expired", "O servidor encerrou a conexão: o certificado do cliente está vencido"},
  };
  const std::string minusculo = utf8::AsciiLower(detalhe);
  for (const Causa& c : kCausas)
    if (minusculo.find(c.marca) != std::string::npos) return "Erro: " + std::to_string(codigo) + " - " + c.texto;
  return DescreverErro(codigo);
}

std::string TDFeHttpCurl::DescreverErro(int codigo) {
  std::string texto = "Erro: " + std::to_string(codigo);
  for (const TextoErro& t : kTextosErro)
    if (t.codigo == codigo) return texto + " - " + t.texto;
  return texto;
}

void TDFeHttpCurl::ConfigurarHTTP(const std::string& url, const std::string& soapAction, const std::string& mimeType) {
  auto req = std::make_unique<Requisicao>();
  req->sessao = sessao_.get();
  if (estrategia_ == httpOpenSSL && ssl_.SSLType() == LT_SSHv2)
    throw EZetaDFeException(crypto::LibraryVersion() + ", não suporta LT_SSHv2");
  CertificadoCliente(ssl_, *req);
  req->tipoSSL = ssl_.SSLType();
  req->proxyHost = ssl_.ProxyHost();
  req->proxyPort = ssl_.ProxyPort();
  req->proxyUser = ssl_.ProxyUser();
  req->proxyPass = ssl_.ProxyPass();
  req->timeOut = ssl_.TimeOut();
  req->arquivoCA = ssl_.ArquivoCA();
  req->url = url;
  req->acaoSoap = soapAction;
  req->tipoConteudo = mimeType.empty() ? "application/soap+xml" : mimeType;
  requisicao_ = std::move(req);
}

std::string TDFeHttpCurl::MensagemFalha(const std::string& descricao) const {
  return "Erro Interno: " + std::to_string(codigoErroInterno_) +
         "\r\nErro HTTP: " + std::to_string(estrategia_ == httpIndy ? 0 : codigoHTTP_) +
         "\r\nURL: " + requisicao_->url + "\r\n" + descricao;
}

std::string TDFeHttpCurl::Enviar(const std::string& conteudoXml, const std::string& url, const std::string& soapAction,
                                 const std::string& mimeType) {
  std::string resposta;
  codigoHTTP_ = 0;
  codigoErroInterno_ = 0;
  ConfigurarHTTP(url, soapAction, mimeType);
  const std::string falha = Executar(conteudoXml, resposta);
  interromper_ = false;
  if (!falha.empty()) throw EZetaDFeException(MensagemFalha(falha));
  if (estrategia_ == httpWinINet && resposta.empty())
    throw EZetaDFeException(MensagemFalha("Erro: Requisição não enviada.\r\n" + DescreverErro(codigoErroInterno_)));
  if (estrategia_ != httpIndy && (codigoHTTP_ < 200 || codigoHTTP_ > 202)) throw EZetaDFeException(MensagemFalha(""));
  return resposta;
}

std::string TDFeHttpCurl::Executar(const std::string& corpo, std::string& resposta) {
  Requisicao& req = *requisicao_;
  CURL* c = sessao_->Handle(AjustesConexao(req));
  if (!c) return DescreverErro(codigoErroInterno_ = CURLE_FAILED_INIT);
  // Nothing of this post stays pointed at by the kept handle afterwards.
  const std::unique_ptr<CURL, void (*)(CURL*)> esquecer(c, curl_easy_reset);
  char detalhe[CURL_ERROR_SIZE] = {};
  const ListaPtr cabecalhos = Cabecalhos(req, estrategia_ != httpOpenSSL);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, detalhe);
  curl_easy_setopt(c, CURLOPT_URL, req.url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
  curl_easy_setopt(c, CURLOPT_USERAGENT, Perfil(estrategia_).agente);
  curl_easy_setopt(c, CURLOPT_POST, 1L);
  req.corpo = &corpo;
  req.enviados = 0;
  curl_easy_setopt(c, CURLOPT_READFUNCTION, Ler);
  curl_easy_setopt(c, CURLOPT_READDATA, &req);
  curl_easy_setopt(c, CURLOPT_SEEKFUNCTION, Voltar);
  curl_easy_setopt(c, CURLOPT_SEEKDATA, &req);
  curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(corpo.size()));
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, cabecalhos.get());
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Receber);
  req.resposta = &resposta;
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &req);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(c, CURLOPT_SSLVERSION, VersaoTls(req.tipoSSL));
  curl_easy_setopt(c, CURLOPT_SSL_CTX_FUNCTION, PrepararContexto);
  curl_easy_setopt(c, CURLOPT_SSL_CTX_DATA, &req);
  // libcurl reads no list of its own: PrepararContexto gives the one kept.
  curl_easy_setopt(c, CURLOPT_CAINFO, nullptr);
  curl_easy_setopt(c, CURLOPT_CAPATH, nullptr);
  // A connection idle for long is likely closed by the server: a new one.
  curl_easy_setopt(c, CURLOPT_MAXAGE_CONN, 30L);
  DefinirProxy(c, req);
  if (req.timeOut > 0) curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(req.timeOut));
  req.interromper = &interromper_;
  req.ultimoMovimento = Relogio::now();
  req.ultimoTotal = -1;
  req.tempoEsgotado = false;
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, Progresso);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &req);
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);

  CURLcode codigo = curl_easy_perform(c);
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  codigoHTTP_ = static_cast<int>(status);
  if (codigo == CURLE_ABORTED_BY_CALLBACK && req.tempoEsgotado) codigo = CURLE_OPERATION_TIMEDOUT;
  // The kept connection closed with the post sent and no answer: as on a new one.
  if (codigo == CURLE_SEND_FAIL_REWIND) codigo = CURLE_GOT_NOTHING;
  codigoErroInterno_ = static_cast<int>(codigo);
  if (codigo == CURLE_OK) return {};
  std::string causa = !req.erroContexto.empty() ? req.erroContexto : std::string(detalhe);
  // libcurl words a server's refusal of the client certificate as a failed
  // verification of the server; the alert the server sent tells which it was.
  if (const std::string alerta = sessao_->UltimoAlerta();
      !alerta.empty() && req.erroContexto.empty() && causa.find(alerta) == std::string::npos)
    causa += (causa.empty() ? "" : "; ") + std::string("alert ") + alerta;
  else if (alerta.empty() && SemResposta(codigo) && CertificadoVencido(req))
    causa += (causa.empty() ? "" : "; ") + std::string("client certificate expired");
  std::string descricao = DescreverFalha(codigo, causa);
  if (!causa.empty() && codigo != CURLE_ABORTED_BY_CALLBACK && !req.tempoEsgotado) descricao += " (" + causa + ")";
  return descricao;
}
