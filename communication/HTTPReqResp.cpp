/*
 * Sends one synchronous SOAP post through the winnet wrappers and reads the answer. The URL is
 * split into host, port and path. The session uses the named proxy, or the preconfigured one when
 * Proxy is empty, and takes the time-outs and CA file. Before sending, a cancel hook is set and
 * OnBeforePost runs. Each failure raises EHTTPReqResp with the last system error code and its
 * text.
 */
#include "HTTPReqResp_p.h"

#include <cstdlib>
#include <mutex>

#include "WinNet_p.h"
#include "ZetaWinReqResp.h"

namespace {

// One lock shared by all objects, guarding cancelar_ between Execute and Cancelar on other
// threads.
std::mutex travaCancelar;

std::string DescreverUltimoErro() {
  const unsigned long codigo = winnet::UltimoErro();
  const std::string texto = winnet::TextoDoSistema(codigo);
  return "Erro: " + std::to_string(codigo) + (texto.empty() ? "" : " - " + texto);
}

}  // namespace

void THTTPReqResp::Execute(const std::string& corpo, std::string& resposta) {
  resposta.clear();
  const TZetaWinReqResp::PartesUrl url = TZetaWinReqResp::DividirUrl(URL);
  auto sessao = winnet::AbrirSessao(
      "Fiscora/1.0", Proxy.empty() ? winnet::Acesso::Preconfigurado : winnet::Acesso::ProxyNomeado, Proxy);
  sessao->tempoConexao = ConnectTimeout;
  sessao->tempoEnvio = SendTimeout;
  sessao->tempoRecepcao = ReceiveTimeout;
  sessao->arquivoCA = ArquivoCA;
  // An empty or non-numeric port becomes 0 through atoi.
  auto conexao = winnet::Conectar(sessao, url.host, std::atoi(url.porta.c_str()), UserName, Password);
  if (!conexao) throw EHTTPReqResp(DescreverUltimoErro());
  auto requisicao = std::make_shared<winnet::Requisicao>(conexao, "POST", url.caminho, url.Segura());
  {
    const std::lock_guard<std::mutex> guarda(travaCancelar);
    // The hook holds its own shared_ptr, so the request it closes stays alive.
    cancelar_ = [requisicao] { requisicao->Fechar(); };
  }
  std::string cabecalhos = "SOAPAction: \"" + SoapAction + "\"\r\nContent-Type: text/xml; charset=utf-8\r\n";
  if (!requisicao->AdicionarCabecalhos(cabecalhos)) throw EHTTPReqResp(DescreverUltimoErro());
  if (OnBeforePost) OnBeforePost(*requisicao);
  if (!requisicao->Enviar("", corpo.size()) || !requisicao->EscreverDados(corpo) || !requisicao->ReceberResposta())
    throw EHTTPReqResp(DescreverUltimoErro());
  char pedaco[4096];
  // Reading stops when LerDados fails or reads 0 bytes; a failed read raises nothing, and the part
  // already read is kept.
  for (std::size_t lidos = 0; requisicao->LerDados(pedaco, sizeof pedaco, lidos) && lidos > 0;)
    resposta.append(pedaco, lidos);
}

void THTTPReqResp::Cancelar() {
  const std::lock_guard<std::mutex> guarda(travaCancelar);
  if (cancelar_) cancelar_();
}
