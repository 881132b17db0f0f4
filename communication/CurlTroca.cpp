#include "CurlTroca_p.h"

#include <curl/curl.h>
#include <openssl/rand.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>

#include "CertificateHandles.h"
#include "ChaveTokenTls_p.h"
#include "CryptoError.h"
#include "Utf8.h"
#include "ZetaDFeException.h"
#include "ZetaDFeSSL.h"
#include "ZetaDFeWinCrypt.h"
#include "ZetaUtilTexto.h"

namespace curltroca {

namespace {

using Relogio = std::chrono::steady_clock;

struct LiberarCurl {
  void operator()(CURL* c) const noexcept { curl_easy_cleanup(c); }
  void operator()(curl_slist* l) const noexcept { curl_slist_free_all(l); }
};
using CurlPtr = std::unique_ptr<CURL, LiberarCurl>;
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

// A password for one export of a store key, never shown to anyone.
std::string SenhaDescartavel() {
  unsigned char bytes[24];
  if (RAND_bytes(bytes, sizeof bytes) != 1) throw EZetaDFeException("Falha ao gerar a senha temporária do certificado");
  return BytesToHexText(std::string(reinterpret_cast<const char*>(bytes), sizeof bytes));
}

// What one exchange keeps while it runs.
struct Estado {
  Estado(const Pedido& p, Resultado& r) : pedido(p), resultado(r) {}
  const Pedido& pedido;
  Resultado& resultado;
  Relogio::time_point ultimoMovimento = Relogio::now();
  curl_off_t ultimoTotal = -1;
  std::string erroContexto;
};

// The system's CAs plus the CA file of the setting, read once and shared by
// every post while the file stays as it was (reading the system's list costs
// more than a whole exchange with a near server); null with the reason when
// the file cannot be read.
std::shared_ptr<X509_STORE> Confianca(const std::string& arquivoCA, std::string& erro) {
  static std::mutex trava;
  static std::map<std::string, std::pair<std::string, std::shared_ptr<X509_STORE>>> lidas;
  std::string marca;
  if (!arquivoCA.empty()) {
    std::error_code ec;
    const auto quando = std::filesystem::last_write_time(arquivoCA, ec).time_since_epoch().count();
    marca = std::to_string(quando) + "/" + std::to_string(std::filesystem::file_size(arquivoCA, ec));
  }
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
  auto* estado = static_cast<Estado*>(dados);
  const std::shared_ptr<X509_STORE> confianca = Confianca(estado->pedido.arquivoCA, estado->erroContexto);
  if (!confianca) return CURLE_SSL_CACERT_BADFILE;
  SSL_CTX_set1_cert_store(ctx, confianca.get());
  const CertificadoTls* tls = estado->pedido.certificado.get();
  X509* certificado = nullptr;
  EVP_PKEY* chave = nullptr;
  if (tls && tls->chaveToken) {
    certificado = crypto::ossl::Handle(tls->certificadoToken);
    chave = tls->chaveToken.get();
  } else if (tls && tls->certificado && !tls->certificado->key.Empty()) {
    certificado = crypto::ossl::Handle(tls->certificado->certificate);
    chave = crypto::ossl::Handle(tls->certificado->key);
  }
  if (!chave) return CURLE_OK;
  if (SSL_CTX_use_certificate(ctx, certificado) != 1 || SSL_CTX_use_PrivateKey(ctx, chave) != 1 ||
      SSL_CTX_check_private_key(ctx) != 1) {
    estado->erroContexto = "O certificado do cliente não pôde ser usado";
    return CURLE_SSL_CERTPROBLEM;
  }
  return CURLE_OK;
}

// Far above any answer of the authorities (a distribution reply of 50
// documents stays under 1 MB): an answer past it is refused, not read.
constexpr std::size_t kLimiteResposta = 8u << 20;

size_t Receber(char* bytes, size_t tamanho, size_t quantos, void* dados) {
  auto* estado = static_cast<Estado*>(dados);
  std::string& corpo = estado->resultado.corpo;
  const std::size_t n = tamanho * quantos;
  if (corpo.size() + n > kLimiteResposta) {
    estado->erroContexto =
        "Resposta do servidor maior que o limite de " + std::to_string(kLimiteResposta >> 20) + " MB";
    return 0;
  }
  corpo.append(bytes, n);
  return n;
}

// Stops the exchange when asked to, or when nothing moved for the inactivity time.
int Progresso(void* dados, curl_off_t, curl_off_t recebido, curl_off_t, curl_off_t enviado) {
  auto* estado = static_cast<Estado*>(dados);
  const Pedido& p = estado->pedido;
  if (p.interromper && *p.interromper) return 1;
  const auto agora = Relogio::now();
  if (recebido + enviado != estado->ultimoTotal) {
    estado->ultimoTotal = recebido + enviado;
    estado->ultimoMovimento = agora;
  } else if (p.tempoInatividade > 0 &&
             agora - estado->ultimoMovimento > std::chrono::milliseconds(p.tempoInatividade)) {
    estado->resultado.tempoEsgotado = true;
    return 1;
  }
  return 0;
}

ListaPtr Cabecalhos(const Pedido& p) {
  ListaPtr lista;
  const auto anexar = [&lista](const std::string& linha) {
    curl_slist* nova = curl_slist_append(lista.get(), linha.c_str());
    if (!nova) throw std::bad_alloc();
    (void)lista.release();
    lista.reset(nova);
  };
  for (const std::string& linha : p.cabecalhos) anexar(linha);
  // libcurl's own: no Accept, and no "Expect: 100-continue" wait before the body.
  anexar("Accept:");
  anexar("Expect:");
  return lista;
}

void DefinirProxy(CURL* curl, const Pedido& p) {
  if (p.proxy.empty()) {
    // An empty text turns off the environment's proxy too.
    if (!p.proxyDoAmbiente) curl_easy_setopt(curl, CURLOPT_PROXY, "");
    return;
  }
  curl_easy_setopt(curl, CURLOPT_PROXY, p.proxy.c_str());
  if (p.proxyUsuario.empty()) return;
  curl_easy_setopt(curl, CURLOPT_PROXYUSERNAME, p.proxyUsuario.c_str());
  if (!p.proxySenha.empty()) curl_easy_setopt(curl, CURLOPT_PROXYPASSWORD, p.proxySenha.c_str());
}

}  // namespace

std::shared_ptr<const CertificadoTls> CertificadoDoFacade(TDFeSSL& ssl) {
  if (!ssl.UseCertificateHTTP()) return nullptr;
  if (!ssl.ContextoCertificado()) return nullptr;
  auto tls = std::make_shared<CertificadoTls>();
  std::string dados, senha;
  if (auto* loja = dynamic_cast<TDFeWinCrypt*>(&ssl.SSLCryptClass()); loja && ssl.DadosPFX().empty()) {
    if (loja->ChaveEmHardware()) {
      tls->certificadoToken = loja->CertificadoCarregado();
      tls->chaveToken = chaveToken::ChaveTls(*loja);
      return tls;
    }
    senha = SenhaDescartavel();
    dados = loja->PFXEmMemoria(senha);
  } else {
    dados = ssl.SSLCryptClass().ObterDadosPFX();
    senha = ssl.Senha();
  }
  if (dados.empty()) return nullptr;
  try {
    tls->certificado = crypto::LoadPkcs12(dados, senha);
  } catch (const crypto::ECryptoError& e) {
    throw EZetaDFeException(std::string("Erro ao ler informações do Certificado.\r\n") + e.what());
  }
  return tls;
}

Resultado Executar(const Pedido& p) {
  IniciarCurl();
  Resultado r;
  CurlPtr curl(curl_easy_init());
  if (!curl) {
    r.codigo = CURLE_FAILED_INIT;
    return r;
  }
  Estado estado(p, r);
  char detalhe[CURL_ERROR_SIZE] = {};
  CURL* c = curl.get();
  const ListaPtr cabecalhos = Cabecalhos(p);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, detalhe);
  curl_easy_setopt(c, CURLOPT_URL, p.url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
  curl_easy_setopt(c, CURLOPT_USERAGENT, p.agente.c_str());
  curl_easy_setopt(c, CURLOPT_POST, 1L);
  if (p.metodo != "POST") curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, p.metodo.c_str());
  curl_easy_setopt(c, CURLOPT_POSTFIELDS, p.corpo.data());
  curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(p.corpo.size()));
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, cabecalhos.get());
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Receber);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &estado);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(c, CURLOPT_SSLVERSION, p.versaoTls);
  curl_easy_setopt(c, CURLOPT_SSL_CTX_FUNCTION, PrepararContexto);
  curl_easy_setopt(c, CURLOPT_SSL_CTX_DATA, &estado);
  // libcurl reads no list of its own: PrepararContexto gives the one kept.
  curl_easy_setopt(c, CURLOPT_CAINFO, nullptr);
  curl_easy_setopt(c, CURLOPT_CAPATH, nullptr);
  DefinirProxy(c, p);
  if (p.tempoConexao > 0) curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(p.tempoConexao));
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, Progresso);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &estado);
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);

  CURLcode codigo = curl_easy_perform(c);
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  r.status = static_cast<int>(status);
  if (codigo == CURLE_ABORTED_BY_CALLBACK && r.tempoEsgotado) codigo = CURLE_OPERATION_TIMEDOUT;
  r.codigo = static_cast<int>(codigo);
  if (codigo != CURLE_OK) r.causa = !estado.erroContexto.empty() ? estado.erroContexto : std::string(detalhe);
  return r;
}

std::string TipoComCharset(const std::string& tipo, const std::string& charset) {
  if (utf8::AsciiLower(tipo).find("charset=") != std::string::npos) return tipo;
  return tipo + "; charset=" + charset;
}

std::string TextoDaFalha(int codigo, const std::string& detalhe) {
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
  };
  const std::string minusculo = utf8::AsciiLower(detalhe);
  for (const Causa& c : kCausas)
    if (minusculo.find(c.marca) != std::string::npos) return c.texto;
  for (const TextoErro& t : kTextosErro)
    if (t.codigo == codigo) return t.texto;
  return {};
}

std::string DescreverFalha(int codigo, const std::string& detalhe) {
  const std::string texto = TextoDaFalha(codigo, detalhe);
  return "Erro: " + std::to_string(codigo) + (texto.empty() ? "" : " - " + texto);
}

}  // namespace curltroca
