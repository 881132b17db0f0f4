/*
 * Shared base of the HTTP clients. It splits a URL into protocol, host, port and path, builds the
 * header lines, and turns an error code into "Erro: <code>" with a text when one is known. It
 * holds the session, connection and request handles under one mutex: a client stores each handle
 * with Guardar as soon as it opens it, and reads it back through the ...Aberta accessors, which
 * throw once Abortar has dropped the session. So an abort from another thread turns the post's
 * next step into an exception. Falhar records the failure's codes before throwing, and LerResposta
 * drains the answer.
 */
#include "ZetaWinReqResp.h"

#include "CurlTroca_p.h"
#include "Utf8.h"
#include "WinNet_p.h"
#include "ZetaDFeHttpCurlSessao_p.h"

namespace {

// The texts of the Windows HTTP codes, when the system gives none.
struct TextoCodigo {
  // Looked up only when the system gives no text for the code.
  unsigned long codigo;
  const char* texto;
};
constexpr TextoCodigo kTextos[] = {
    {12002, "TimeOut de Requisição"},
    {12007, "O nome do servidor não pode ser resolvido"},
    {12029, "Conexão com o Servidor falhou"},
    {12030, "A conexão com o servidor foi redefinida ou encerrada, ou um protocolo SSL incompatível foi encontrado"},
    {12031, "A conexão com o servidor foi redefinida"},
    {12045, "Certificado raiz não é confiável pelo provedor de confiança"},
    {12057, "Revogação do Certificado não pode ser verificada porque o servidor de revogação está offline"},
    {12157, "Erro relacionado ao Canal Seguro"},
    {12175, "Um ou mais erros foram encontrados no certificado Secure Sockets Layer (SSL) enviado pelo servidor"},
    {12185,
     "O contexto para o certificado de cliente SSL não tem uma chave privada associada a ele. O certificado de "
     "cliente pode ter sido importado para o computador sem a chave privada"},
    {12186, "Falha ao obter a Chave Privada do Certificado para comunicação segura"},
};

// Size of the stack buffer of each read in LerResposta.
constexpr std::size_t kPedaco = 4097;

}  // namespace

// One SessaoCurl per client, handed to every session Execute opens, so what it keeps lasts across
// posts.
TZetaWinReqResp::TZetaWinReqResp() : Conexoes(std::make_shared<SessaoCurl>()) {}

// The qualified name makes the destructor close the handles with the base's own Abortar.
TZetaWinReqResp::~TZetaWinReqResp() { TZetaWinReqResp::Abortar(); }

// Case-insensitive, so "https" and "HTTPS" both count as secure.
bool TZetaWinReqResp::PartesUrl::Segura() const { return utf8::Upper(protocolo) == "HTTPS"; }

// A text comparison: "0443" is not taken as the default port.
bool TZetaWinReqResp::PartesUrl::PortaPadrao() const { return porta == (Segura() ? "443" : "80"); }

TZetaWinReqResp::PartesUrl TZetaWinReqResp::DividirUrl(const std::string& url) {
  PartesUrl p;
  std::string resto = url;
  // Without "://" the whole text is the authority and the scheme is taken as "http".
  if (const std::size_t esquema = resto.find("://"); esquema != std::string::npos) {
    p.protocolo = resto.substr(0, esquema);
    resto = resto.substr(esquema + 3);
  } else {
    p.protocolo = "http";
  }
  const std::size_t barra = resto.find_first_of("/?");
  std::string autoridade = resto.substr(0, barra);
  p.caminho = barra == std::string::npos ? "/" : resto.substr(barra);
  // "h?x=1" leaves "?x=1", which becomes "/?x=1". This path is never empty here, so front() is
  // valid.
  if (p.caminho.front() == '?') p.caminho = "/" + p.caminho;
  // The fragment is dropped. With no '#', find gives npos and the whole path stays.
  p.caminho = p.caminho.substr(0, p.caminho.find('#'));
  if (const std::size_t arroba = autoridade.rfind('@'); arroba != std::string::npos)
    autoridade = autoridade.substr(arroba + 1);
  const std::size_t fimIPv6 = autoridade.rfind(']');
  const std::size_t doisPontos = autoridade.rfind(':');
  // A colon counts as the port separator only after the last ']'. In "[::1]" the last ':' is at 3,
  // before ']' at 4, so there is no port.
  if (doisPontos != std::string::npos && (fimIPv6 == std::string::npos || doisPontos > fimIPv6)) {
    p.porta = autoridade.substr(doisPontos + 1);
    autoridade = autoridade.substr(0, doisPontos);
  }
  // The size check keeps a lone "[" from being stripped.
  if (autoridade.size() > 1 && autoridade.front() == '[' && autoridade.back() == ']')
    autoridade = autoridade.substr(1, autoridade.size() - 2);
  p.host = autoridade;
  if (p.porta.empty()) p.porta = p.Segura() ? "443" : "80";
  return p;
}

std::string TZetaWinReqResp::DescreverErro(unsigned long codigo) {
  // The system's text wins. kTextos is searched only when that text, trimmed, is empty. With no
  // text at all the result is just "Erro: <code>".
  std::string texto(utf8::Trim(winnet::TextoDoSistema(codigo)));
  if (texto.empty())
    for (const TextoCodigo& t : kTextos)
      if (t.codigo == codigo) texto = t.texto;
  return "Erro: " + std::to_string(codigo) + (texto.empty() ? "" : " - " + texto);
}

void TZetaWinReqResp::RegistrarCodigos(winnet::Requisicao* requisicao) {
  // Taken from the thread's last error. The HTTP code is reset to 0 unless a request is given and
  // reports its status.
  codigoErroInterno_ = static_cast<int>(winnet::UltimoErro());
  codigoHTTP_ = 0;
  if (int status = 0; requisicao && requisicao->Status(status)) codigoHTTP_ = status;
}

void TZetaWinReqResp::Execute(std::string&) {
  throw EZetaWinReqResp(std::string("Metodo \"Execute\" não implementado em ") + NomeClasse());
}

// Closes the request before dropping the handles. Calling it again only resets null pointers.
void TZetaWinReqResp::Abortar() {
  const std::lock_guard<std::mutex> guarda(trava_);
  if (requisicao_) requisicao_->Fechar();
  requisicao_.reset();
  conexao_.reset();
  sessao_.reset();
}

void TZetaWinReqResp::EnviarDados(const std::string& corpo, std::string& resposta) {
  // Replaces any earlier Corpo before posting.
  Corpo = corpo;
  Execute(resposta);
}

std::string TZetaWinReqResp::Cabecalhos(const PartesUrl& partes) const {
  std::string linhas = "Host: " + partes.host;
  // The port is added only when it is not the scheme's default, e.g. "Host: h:8443".
  if (!partes.PortaPadrao()) linhas += ":" + partes.porta;
  linhas += "\r\n";
  linhas += "Content-Type: " + curltroca::TipoComCharset(TipoConteudo, Charset) + "\r\n";
  linhas += "Accept-Charset: " + Charset + "\r\n";
  if (!AcaoSOAP.empty()) linhas += "SOAPAction: \"" + AcaoSOAP + "\"\r\n";
  return linhas;
}

// A copy of the pointer is returned, so the handle stays alive while in use even if Abortar resets
// the member meanwhile.
std::shared_ptr<winnet::Sessao> TZetaWinReqResp::SessaoAberta() {
  const std::lock_guard<std::mutex> guarda(trava_);
  if (!sessao_) throw EZetaWinReqResp("Conexão foi abortada");
  return sessao_;
}

std::shared_ptr<winnet::Conexao> TZetaWinReqResp::ConexaoAberta() {
  const std::lock_guard<std::mutex> guarda(trava_);
  if (!sessao_ || !conexao_) throw EZetaWinReqResp("Conexão foi abortada");
  return conexao_;
}

std::shared_ptr<winnet::Requisicao> TZetaWinReqResp::RequisicaoAberta() {
  const std::lock_guard<std::mutex> guarda(trava_);
  if (!sessao_ || !requisicao_) throw EZetaWinReqResp("Conexão foi abortada");
  return requisicao_;
}

void TZetaWinReqResp::Guardar(std::shared_ptr<winnet::Sessao> sessao) {
  const std::lock_guard<std::mutex> guarda(trava_);
  sessao_ = std::move(sessao);
}

void TZetaWinReqResp::Guardar(std::shared_ptr<winnet::Conexao> conexao) {
  const std::lock_guard<std::mutex> guarda(trava_);
  conexao_ = std::move(conexao);
}

void TZetaWinReqResp::Guardar(std::shared_ptr<winnet::Requisicao> requisicao) {
  const std::lock_guard<std::mutex> guarda(trava_);
  requisicao_ = std::move(requisicao);
}

void TZetaWinReqResp::Falhar(const std::string& prefixo, winnet::Requisicao* requisicao) {
  // The codes of the failure itself, so the caller reports them and not those of an earlier step.
  RegistrarCodigos(requisicao);
  throw EZetaWinReqResp(prefixo + DescreverErro(static_cast<unsigned long>(codigoErroInterno_)));
}

// Appends to resposta without clearing it. Reading stops at a zero-byte read. On a failed read it
// returns false, and the bytes already read stay in resposta.
bool TZetaWinReqResp::LerResposta(winnet::Requisicao& requisicao, std::string& resposta) {
  char pedaco[kPedaco];
  for (;;) {
    std::size_t lidos = 0;
    if (!requisicao.LerDados(pedaco, sizeof pedaco, lidos)) return false;
    if (lidos == 0) return true;
    resposta.append(pedaco, lidos);
  }
}
