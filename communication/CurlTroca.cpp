#include "CurlTroca_p.h"

#include "Confianca_p.h"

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

namespace curltroca {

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

// A password for one export of a store key, never shown to anyone.
std::string SenhaDescartavel() {
  unsigned char bytes[24];
  if (RAND_bytes(bytes, sizeof bytes) != 1) throw EZetaDFeException("Falha ao gerar a senha temporária do certificado");
  return BytesToHexText(std::string(reinterpret_cast<const char*>(bytes), sizeof bytes));
}

// What one exchange keeps while it runs.
struct Estado {
  Estado(const Pedido& p, Resultado& r, SessaoCurl& s) : pedido(p), resultado(r), sessao(s) {}
  const Pedido& pedido;
  Resultado& resultado;
  SessaoCurl& sessao;
  std::size_t enviados = 0;
  Relogio::time_point ultimoMovimento = Relogio::now();
  curl_off_t ultimoTotal = -1;
  std::string erroContexto;
};

// Called by libcurl with the TLS context it made: the trusted list goes in,
// and the client certificate and key from memory.
CURLcode PrepararContexto(CURL*, void* contexto, void* dados) {
  auto* ctx = static_cast<SSL_CTX*>(contexto);
  auto* estado = static_cast<Estado*>(dados);
  // The system's bundle, the ICP-Brasil roots and the CA file of the setting,
  // read once and shared (reading the system's list costs more than a whole
  // exchange with a near server).
  const std::shared_ptr<X509_STORE> confianca = confianca::Loja(estado->pedido.arquivoCA, estado->erroContexto);
  if (!confianca) return CURLE_SSL_CACERT_BADFILE;
  SSL_CTX_set1_cert_store(ctx, confianca.get());
  estado->sessao.VigiarAlertas(ctx);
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

// The body, read by libcurl from the request.
size_t Ler(char* destino, size_t tamanho, size_t quantos, void* dados) {
  auto* estado = static_cast<Estado*>(dados);
  const std::string& corpo = estado->pedido.corpo;
  const std::size_t n = std::min(tamanho * quantos, corpo.size() - estado->enviados);
  corpo.copy(destino, n, estado->enviados);
  estado->enviados += n;
  return n;
}

// libcurl sends a post again on a new connection when a kept one dies with
// no answer, by going back to the body's start; that post may have reached
// the server and been acted on (a note sent twice), so it is refused.
int Voltar(void* dados, curl_off_t posicao, int) {
  const auto* estado = static_cast<const Estado*>(dados);
  return posicao == 0 && estado->enviados == 0 ? CURL_SEEKFUNC_OK : CURL_SEEKFUNC_FAIL;
}

// Everything an open connection depends on, as one digest: a connection
// made under other settings (trust, client certificate, TLS version, proxy)
// is never used again.
std::string AjustesConexao(const Pedido& p) {
  std::string cliente;
  if (const CertificadoTls* tls = p.certificado.get(); tls && tls->chaveToken)
    cliente = tls->certificadoToken.Der();
  else if (tls && tls->certificado)
    cliente = tls->certificado->certificate.Der();
  const std::string partes[] = {p.arquivoCA,
                                confianca::Marca(p.arquivoCA),
                                std::to_string(p.versaoTls),
                                p.proxy,
                                p.proxyDoAmbiente ? "ambiente" : "",
                                p.proxyUsuario,
                                p.proxySenha,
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

bool CertificadoVencido(const Pedido& p) {
  const CertificadoTls* tls = p.certificado.get();
  const crypto::Certificate* cliente = !tls               ? nullptr
                                       : tls->chaveToken  ? &tls->certificadoToken
                                       : tls->certificado ? &tls->certificado->certificate
                                                          : nullptr;
  return cliente && !cliente->Empty() && cliente->NotAfter() < static_cast<std::int64_t>(std::time(nullptr));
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

std::shared_ptr<const CertificadoTls> CertificadoDoFacade(TDFeSSL& ssl, SessaoCurl* sessao) {
  if (!ssl.UseCertificateHTTP()) return nullptr;
  if (!ssl.ContextoCertificado()) return nullptr;
  auto tls = std::make_shared<CertificadoTls>();
  // Reading PKCS#12 costs more than a whole exchange: the session keeps what
  // it read while the same bytes and password (or store certificate) come.
  std::function<crypto::Pkcs12Contents()> ler;
  std::string marca;
  if (auto* loja = dynamic_cast<TDFeWinCrypt*>(&ssl.SSLCryptClass()); loja && ssl.DadosPFX().empty()) {
    if (loja->ChaveEmHardware()) {
      tls->certificadoToken = loja->CertificadoCarregado();
      tls->chaveToken = chaveToken::ChaveTls(*loja);
      return tls;
    }
    const crypto::Certificate& escolhido = loja->CertificadoCarregado();
    if (escolhido.Empty()) return nullptr;
    marca = "loja\n" + escolhido.Der();
    ler = [loja] {
      const std::string senha = SenhaDescartavel();
      return crypto::LoadPkcs12(loja->PFXEmMemoria(senha), senha);
    };
  } else {
    const std::string dados = ssl.SSLCryptClass().ObterDadosPFX();
    if (dados.empty()) return nullptr;
    const std::string senha = ssl.Senha();
    marca = "pfx\n" + crypto::Digest(crypto::TDigest::Sha256, senha) + dados;
    ler = [dados, senha] { return crypto::LoadPkcs12(dados, senha); };
  }
  try {
    tls->certificado = sessao ? sessao->Certificado(marca, ler) : ler();
  } catch (const crypto::ECryptoError& e) {
    throw EZetaDFeException(std::string("Erro ao ler informações do Certificado.\r\n") + e.what());
  }
  return tls;
}

Resultado Executar(const Pedido& p) {
  IniciarCurl();
  Resultado r;
  // Without a session of the caller's, one for this post alone.
  std::optional<SessaoCurl> propria;
  SessaoCurl& sessao = p.sessao ? *p.sessao : propria.emplace();
  CURL* c = sessao.Handle(AjustesConexao(p));
  if (!c) {
    r.codigo = CURLE_FAILED_INIT;
    return r;
  }
  // Nothing of this post stays pointed at by the kept handle afterwards.
  const std::unique_ptr<CURL, void (*)(CURL*)> esquecer(c, curl_easy_reset);
  Estado estado(p, r, sessao);
  char detalhe[CURL_ERROR_SIZE] = {};
  const ListaPtr cabecalhos = Cabecalhos(p);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, detalhe);
  curl_easy_setopt(c, CURLOPT_URL, p.url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
  curl_easy_setopt(c, CURLOPT_USERAGENT, p.agente.c_str());
  curl_easy_setopt(c, CURLOPT_POST, 1L);
  if (p.metodo != "POST") curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, p.metodo.c_str());
  curl_easy_setopt(c, CURLOPT_READFUNCTION, Ler);
  curl_easy_setopt(c, CURLOPT_READDATA, &estado);
  curl_easy_setopt(c, CURLOPT_SEEKFUNCTION, Voltar);
  curl_easy_setopt(c, CURLOPT_SEEKDATA, &estado);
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
  // A connection idle for long is likely closed by the server: a new one.
  curl_easy_setopt(c, CURLOPT_MAXAGE_CONN, 30L);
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
  // The kept connection closed with the post sent and no answer: as on a new one.
  if (codigo == CURLE_SEND_FAIL_REWIND) codigo = CURLE_GOT_NOTHING;
  r.codigo = static_cast<int>(codigo);
  if (codigo == CURLE_OK) return r;
  r.causa = !estado.erroContexto.empty() ? estado.erroContexto : std::string(detalhe);
  // libcurl words a server's refusal of the client certificate as a failed
  // verification of the server; the alert the server sent tells which it was.
  if (const std::string alerta = sessao.UltimoAlerta();
      !alerta.empty() && estado.erroContexto.empty() && r.causa.find(alerta) == std::string::npos)
    r.causa += (r.causa.empty() ? "" : "; ") + std::string("alert ") + alerta;
  else if (alerta.empty() && SemResposta(codigo) && CertificadoVencido(p))
    r.causa += (r.causa.empty() ? "" : "; ") + std::string("client certificate expired");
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
      {"client certificate expired", "O servidor encerrou a conexão: o certificado do cliente está vencido"},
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
