#pragma once
// A small stand-in for the Windows HTTP client interfaces (WinHTTP, WinINet)
// that the transports drive: a session, a connection to a host and a request,
// each closed by its owner or from another thread, options set on them, the
// request's headers, body, status and answer read in pieces, and the calling
// thread's last error. It stands on libcurl (CurlTroca_p.h): the request goes
// out and its answer comes back in one exchange, run when the answer is asked
// for (ReceberResposta). The server's certificate is always verified; nothing
// here turns that off, and no protocol older than TLS 1.2 is ever offered.
//
// The last error is 0, the libcurl code of a failed exchange, or one of the
// stand-in's own codes below.

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "CurlTroca_p.h"

namespace winnet {

constexpr unsigned long kErroHandleInvalido = 6;
constexpr unsigned long kErroOpcaoInvalida = 12009;
constexpr unsigned long kErroEstadoInvalido = 12019;

// Secure-protocol flags of the session.
constexpr unsigned long kSsl2 = 0x08, kSsl3 = 0x20, kTls1 = 0x80, kTls11 = 0x200, kTls12 = 0x800, kTls13 = 0x2000;

unsigned long UltimoErro();
void DefinirUltimoErro(unsigned long codigo);
// The system's text for the code: for the thread's last failed exchange, its
// description with libcurl's or the TLS library's cause; empty when none.
std::string TextoDoSistema(unsigned long codigo);

// The user's proxy setting (the stand-in of the browser's): https_proxy or
// HTTPS_PROXY of the environment, "host:port" without scheme; empty when none.
std::string ProxyDoUsuario();

enum class Acesso {
  Padrao,          // no proxy
  Preconfigurado,  // the environment's proxy, when there is one
  ProxyNomeado,    // the proxy named
};

struct Sessao {
  std::string agente;
  Acesso acesso = Acesso::Padrao;
  std::string proxy;
  int tempoResolver = 0, tempoConexao = 0, tempoEnvio = 0, tempoRecepcao = 0;
  unsigned long protocolos = 0;  // 0: the library's choice from TLS 1.2 up
  // Certification authorities trusted besides the system's (a PEM file); empty: none.
  std::string arquivoCA;
  // The open connection kept by the client from its last post; null: none.
  std::shared_ptr<SessaoCurl> conexoes;
};

struct Conexao {
  std::shared_ptr<Sessao> sessao;
  std::string host;
  int porta = 0;
  std::string usuario, senha;
};

std::shared_ptr<Sessao> AbrirSessao(const std::string& agente, Acesso acesso, const std::string& proxy);
std::shared_ptr<Conexao> Conectar(const std::shared_ptr<Sessao>& sessao, const std::string& host, int porta,
                                  const std::string& usuario = "", const std::string& senha = "");

// One request. Every operation gives false with the last error set on failure;
// Fechar may come from any thread, and stops an exchange in progress.
class Requisicao {
 public:
  Requisicao(std::shared_ptr<Conexao> conexao, std::string metodo, std::string caminho, bool seguro);
  Requisicao(const Requisicao&) = delete;
  Requisicao& operator=(const Requisicao&) = delete;

  bool DefinirCertificadoCliente(std::shared_ptr<const curltroca::CertificadoTls> certificado);
  bool DefinirUsuarioProxy(const std::string& usuario);
  bool DefinirSenhaProxy(const std::string& senha);
  // Lines ended by CR LF; with substituir a header of the same name goes.
  bool AdicionarCabecalhos(const std::string& linhas, bool substituir = false);
  // The headers and the length of the body to come.
  bool Enviar(const std::string& cabecalhos, std::size_t tamanhoTotal);
  bool EscreverDados(const std::string& dados);
  // The exchange: the request as sent so far, and its answer.
  bool ReceberResposta();
  // Up to `tamanho` bytes of the answer; 0 read at its end.
  bool LerDados(char* destino, std::size_t tamanho, std::size_t& lidos);
  // The answer's status code; false, the last error untouched, when none came.
  bool Status(int& status) const;
  void Fechar() { fechada_ = true; }
  bool Fechada() const { return fechada_; }

 private:
  bool Aberta();
  std::shared_ptr<Conexao> conexao_;
  std::string metodo_, caminho_;
  bool seguro_;
  std::shared_ptr<const curltroca::CertificadoTls> certificado_;
  std::string usuarioProxy_, senhaProxy_;
  std::vector<std::string> cabecalhos_;
  std::string corpo_;
  std::size_t tamanhoTotal_ = 0;
  bool enviada_ = false;
  bool respondida_ = false;
  int status_ = 0;
  std::string resposta_;
  std::size_t lido_ = 0;
  std::atomic<bool> fechada_{false};
};

}  // namespace winnet
