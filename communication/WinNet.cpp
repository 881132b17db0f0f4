/*
 * Implements the request life cycle on libcurl. Sessions and connections are plain records checked
 * when made. A Requisicao gathers options, headers and the body in memory, and ReceberResposta
 * turns them into one curltroca::Pedido, runs the exchange and keeps the whole answer for LerDados
 * and Status. Calls must come in order: Enviar, then EscreverDados until the announced length is
 * reached, then ReceberResposta, then reading. Failures set the calling thread's last error, apart
 * from Status, and Fechar from another thread is seen both by Aberta and by a running exchange.
 */
#include "WinNet_p.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "Utf8.h"

namespace winnet {

namespace {

// The calling thread's last error; causa is the failure text from the exchange that set it.
struct UltimaFalha {
  unsigned long codigo = 0;
  std::string causa;
  bool semCausa = false;  // a break-off or a time-out needs no cause in the text
  bool propria = false;   // one of the stand-in's codes, not libcurl's (6 is both)
};
thread_local UltimaFalha ultima;

// Secure-protocol flags as libcurl's version range. Nothing below TLS 1.2 is
// offered: a set of older protocols only becomes TLS 1.2 and later.
long VersaoTls(unsigned long protocolos) {
  constexpr long kAte12 = CURL_SSLVERSION_MAX_TLSv1_2;
  constexpr long kSo12 = long{CURL_SSLVERSION_TLSv1_2} | kAte12;
  // Both flags give a minimum of 1.2 with no maximum; kTls12 alone gives 1.2 as both minimum and
  // maximum; kTls13 alone gives 1.3.
  if (protocolos & kTls12) return (protocolos & kTls13) ? long{CURL_SSLVERSION_TLSv1_2} : kSo12;
  if (protocolos & kTls13) return CURL_SSLVERSION_TLSv1_3;
  // A value of 0, or only pre-1.2 flags, still leaves TLS 1.2 as the floor.
  return CURL_SSLVERSION_TLSv1_2;
}

std::string NomeDoCabecalho(const std::string& linha) {
  // "Content-Type : x" gives "content-type"; a line without ':' is compared whole.
  return utf8::AsciiLower(std::string(utf8::Trim(linha.substr(0, linha.find(':')))));
}

std::string Url(const Conexao& c, bool seguro, const std::string& caminho) {
  std::string host = c.host;
  // An IPv6 literal such as "::1" becomes "[::1]", so the colon before the port is not read as
  // part of the host.
  if (host.find(':') != std::string::npos && host.front() != '[') host = "[" + host + "]";
  return (seguro ? "https://" : "http://") + host + ":" + std::to_string(c.porta) + caminho;
}

}  // namespace

unsigned long UltimoErro() { return ultima.codigo; }

void DefinirUltimoErro(unsigned long codigo) { ultima = {codigo, {}, false, true}; }

std::string TextoDoSistema(unsigned long codigo) {
  if (codigo == 0) return {};
  // The stored cause belongs only to the code that set it; for any other code, just the generic
  // text is used.
  const bool daUltima = codigo == ultima.codigo;
  // A handle closed by a break-off from another thread: the system's words for it.
  if (daUltima && ultima.propria) return codigo == kErroHandleInvalido ? "O identificador é inválido." : "";
  std::string texto = curltroca::TextoDaFalha(static_cast<int>(codigo), daUltima ? ultima.causa : "");
  // A break-off or a time-out keeps the plain text, with no cause appended.
  if (!daUltima || ultima.causa.empty() || ultima.semCausa) return texto;
  return texto.empty() ? ultima.causa : texto + " (" + ultima.causa + ")";
}

std::string ProxyDoUsuario() {
  for (const char* nome : {"https_proxy", "HTTPS_PROXY"}) {
    const char* valor = std::getenv(nome);
    if (!valor || !*valor) continue;
    std::string proxy = valor;
    if (const std::size_t esquema = proxy.find("://"); esquema != std::string::npos) proxy = proxy.substr(esquema + 3);
    return proxy.substr(0, proxy.find('/'));
  }
  return {};
}

std::shared_ptr<Sessao> AbrirSessao(const std::string& agente, Acesso acesso, const std::string& proxy) {
  auto sessao = std::make_shared<Sessao>();
  sessao->agente = agente;
  sessao->acesso = acesso;
  // A proxy name is kept only for ProxyNomeado; the other modes ignore it.
  sessao->proxy = acesso == Acesso::ProxyNomeado ? proxy : std::string();
  DefinirUltimoErro(0);
  return sessao;
}

std::shared_ptr<Conexao> Conectar(const std::shared_ptr<Sessao>& sessao, const std::string& host, int porta,
                                  const std::string& usuario, const std::string& senha) {
  // The port must be in 1..65535.
  if (!sessao || host.empty() || porta <= 0 || porta > 65535) {
    DefinirUltimoErro(kErroHandleInvalido);
    return nullptr;
  }
  auto conexao = std::make_shared<Conexao>();
  conexao->sessao = sessao;
  conexao->host = host;
  conexao->porta = porta;
  conexao->usuario = usuario;
  conexao->senha = senha;
  DefinirUltimoErro(0);
  return conexao;
}

Requisicao::Requisicao(std::shared_ptr<Conexao> conexao, std::string metodo, std::string caminho, bool seguro)
    : conexao_(std::move(conexao)), metodo_(std::move(metodo)), caminho_(std::move(caminho)), seguro_(seguro) {
  DefinirUltimoErro(0);
}

bool Requisicao::Aberta() {
  if (fechada_ || !conexao_) {
    DefinirUltimoErro(kErroHandleInvalido);
    return false;
  }
  return true;
}

bool Requisicao::DefinirCertificadoCliente(std::shared_ptr<const curltroca::CertificadoTls> certificado) {
  if (!Aberta()) return false;
  if (!seguro_) {
    DefinirUltimoErro(kErroOpcaoInvalida);
    return false;
  }
  certificado_ = std::move(certificado);
  return true;
}

bool Requisicao::DefinirUsuarioProxy(const std::string& usuario) {
  if (!Aberta()) return false;
  usuarioProxy_ = usuario;
  return true;
}

bool Requisicao::DefinirSenhaProxy(const std::string& senha) {
  if (!Aberta()) return false;
  senhaProxy_ = senha;
  return true;
}

bool Requisicao::AdicionarCabecalhos(const std::string& linhas, bool substituir) {
  if (!Aberta()) return false;
  std::size_t inicio = 0;
  while (inicio < linhas.size()) {
    std::size_t fim = linhas.find("\r\n", inicio);
    if (fim == std::string::npos) fim = linhas.size();
    const std::string linha = linhas.substr(inicio, fim - inicio);
    // Skips the CR LF; when no CR LF is left, fim is the size and the loop ends.
    inicio = fim + 2;
    if (linha.empty()) continue;
    if (linha.find(':') == std::string::npos) {
      DefinirUltimoErro(kErroEstadoInvalido);
      return false;
    }
    // Names are compared trimmed and in lower case, so every earlier line with the same name goes
    // before the new one is appended.
    if (substituir)
      std::erase_if(cabecalhos_, [&](const std::string& l) { return NomeDoCabecalho(l) == NomeDoCabecalho(linha); });
    cabecalhos_.push_back(linha);
  }
  return true;
}

bool Requisicao::Enviar(const std::string& cabecalhos, std::size_t tamanhoTotal) {
  if (!Aberta() || !AdicionarCabecalhos(cabecalhos)) return false;
  if (enviada_) {
    DefinirUltimoErro(kErroEstadoInvalido);
    return false;
  }
  enviada_ = true;
  tamanhoTotal_ = tamanhoTotal;
  return true;
}

bool Requisicao::EscreverDados(const std::string& dados) {
  if (!Aberta()) return false;
  // The body may not grow past the length given to Enviar: with 10 announced and 6 written, 5 more
  // bytes are refused.
  if (!enviada_ || respondida_ || corpo_.size() + dados.size() > tamanhoTotal_) {
    DefinirUltimoErro(kErroEstadoInvalido);
    return false;
  }
  corpo_ += dados;
  return true;
}

bool Requisicao::ReceberResposta() {
  if (!Aberta()) return false;
  if (!enviada_ || respondida_ || corpo_.size() != tamanhoTotal_) {
    DefinirUltimoErro(kErroEstadoInvalido);
    return false;
  }
  const Sessao& sessao = *conexao_->sessao;
  curltroca::Pedido p;
  p.url = Url(*conexao_, seguro_, caminho_);
  p.metodo = metodo_;
  p.agente = sessao.agente;
  p.cabecalhos = cabecalhos_;
  // The body is moved out; respondida_ then blocks any second exchange.
  p.corpo = std::move(corpo_);
  p.proxy = sessao.proxy;
  p.proxyDoAmbiente = sessao.acesso == Acesso::Preconfigurado;
  p.proxyUsuario = usuarioProxy_;
  p.proxySenha = senhaProxy_;
  p.versaoTls = VersaoTls(sessao.protocolos);
  p.arquivoCA = sessao.arquivoCA;
  p.certificado = certificado_;
  p.tempoConexao = sessao.tempoConexao;
  // A single inactivity limit covers both directions, so the larger of the two times is used.
  p.tempoInatividade = std::max(sessao.tempoEnvio, sessao.tempoRecepcao);
  // Fechar sets this flag, and the exchange reads it to stop early.
  p.interromper = &fechada_;
  p.sessao = sessao.conexoes.get();
  curltroca::Resultado r = curltroca::Executar(p);
  respondida_ = true;
  status_ = r.status;
  resposta_ = std::move(r.corpo);
  // Set on success as well (code 0); propria stays false, so TextoDoSistema reads the code as
  // libcurl's.
  ultima = {static_cast<unsigned long>(r.codigo), r.causa, r.codigo == CURLE_ABORTED_BY_CALLBACK || r.tempoEsgotado};
  return r.codigo == CURLE_OK;
}

bool Requisicao::LerDados(char* destino, std::size_t tamanho, std::size_t& lidos) {
  lidos = 0;
  if (!Aberta()) return false;
  if (!respondida_) {
    DefinirUltimoErro(kErroEstadoInvalido);
    return false;
  }
  // lido_ never passes the answer's size, so at the end this gives 0 bytes read.
  lidos = std::min(tamanho, resposta_.size() - lido_);
  std::memcpy(destino, resposta_.data() + lido_, lidos);
  lido_ += lidos;
  return true;
}

bool Requisicao::Status(int& status) const {
  // No status leaves the last error as the exchange left it, with its cause.
  if (fechada_ || !respondida_ || status_ == 0) return false;
  status = status_;
  return true;
}

}  // namespace winnet
