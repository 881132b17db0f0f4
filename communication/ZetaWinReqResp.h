#pragma once
// The Windows HTTP clients of the WinHTTP transport: a common base
// TZetaWinReqResp holding what one post needs, and two clients that post it,
// TZetaWinHTTPReqResp (WinHTTP, the one in use) and TZetaWinINetReqResp
// (WinINet), each with its own steps and failure texts. They drive our
// stand-in for those interfaces (WinNet_p.h), which stands on libcurl, so the
// internal error codes they record are the stand-in's (libcurl's for a failed
// exchange). The server's certificate is always verified and nothing older
// than TLS 1.2 is offered. A client holds its handles only while Execute runs
// (its open connection and client certificate stay for the next post);
// Abortar may be called from another thread and stops a post in progress.
// Failures raise EZetaWinReqResp.

#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>

#include "ZetaDFeSSLClasses.h"

namespace winnet {
struct Sessao;
struct Conexao;
class Requisicao;
}  // namespace winnet
namespace curltroca {
struct CertificadoTls;
}
class SessaoCurl;

class EZetaWinReqResp : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TZetaWinReqResp {
 public:
  TZetaWinReqResp();
  // Runs Abortar.
  virtual ~TZetaWinReqResp();
  TZetaWinReqResp(const TZetaWinReqResp&) = delete;
  TZetaWinReqResp& operator=(const TZetaWinReqResp&) = delete;

  // --- what one post needs ---
  std::shared_ptr<const curltroca::CertificadoTls> CertificadoCliente;
  // The connection and client certificate kept from one post to the next.
  const std::shared_ptr<SessaoCurl> Conexoes;
  // The text is UTF-8 already: nothing to convert.
  bool ConverterUTF8 = false;
  std::string AcaoSOAP;
  std::string TipoConteudo = "application/soap+xml";
  std::string Metodo = "POST";
  std::string Charset = "utf-8";
  std::string Corpo;
  std::string ProxyHost, ProxyPass, ProxyPort, ProxyUser;
  TSSLType TipoSSL = LT_all;
  // Milliseconds, applied only when above 0.
  int TimeOut = 0;
  std::string URL;
  // Certification authorities trusted besides the system's; empty: none.
  std::string ArquivoCA;

  int CodigoErroInterno() const { return codigoErroInterno_; }
  int CodigoHTTP() const { return codigoHTTP_; }

  // "Erro: <code>" and, when a text is known, " - " and the text.
  virtual std::string DescreverErro(unsigned long codigo);
  // The thread's last error and, with a request, its status code.
  virtual void RegistrarCodigos(winnet::Requisicao* requisicao);
  // Posts Corpo to URL; the answer's bytes in `resposta`.
  virtual void Execute(std::string& resposta);
  // Closes the request, connection and session; safe from any thread.
  virtual void Abortar();
  void EnviarDados(const std::string& corpo, std::string& resposta);

  // The parts of a URL: protocol, host, port (80, or 443 for HTTPS, when not
  // given) and the request path with "?" and the query when there is one.
  struct PartesUrl {
    std::string protocolo, host, porta, caminho;
    bool Segura() const;
    bool PortaPadrao() const;
  };
  static PartesUrl DividirUrl(const std::string& url);

 protected:
  virtual const char* NomeClasse() const { return "TZetaWinReqResp"; }
  // The header lines every client sends, each ended by CR LF.
  std::string Cabecalhos(const PartesUrl& partes) const;
  // Raises "Conexão foi abortada" when the session was closed.
  std::shared_ptr<winnet::Sessao> SessaoAberta();
  std::shared_ptr<winnet::Conexao> ConexaoAberta();
  std::shared_ptr<winnet::Requisicao> RequisicaoAberta();
  void Guardar(std::shared_ptr<winnet::Sessao> sessao);
  void Guardar(std::shared_ptr<winnet::Conexao> conexao);
  void Guardar(std::shared_ptr<winnet::Requisicao> requisicao);
  // Records the codes and raises the prefix followed by the recorded code's description.
  [[noreturn]] void Falhar(const std::string& prefixo, winnet::Requisicao* requisicao = nullptr);
  // Reads the whole answer in pieces of up to 4097 bytes.
  bool LerResposta(winnet::Requisicao& requisicao, std::string& resposta);

  int codigoErroInterno_ = 0;
  int codigoHTTP_ = 0;

 private:
  std::mutex trava_;
  std::shared_ptr<winnet::Sessao> sessao_;
  std::shared_ptr<winnet::Conexao> conexao_;
  std::shared_ptr<winnet::Requisicao> requisicao_;
};

class TZetaWinHTTPReqResp : public TZetaWinReqResp {
 public:
  void Execute(std::string& resposta) override;
  // The secure-protocol flags of a TLS version.
  static unsigned long Protocolos(TSSLType tipo);

 protected:
  const char* NomeClasse() const override { return "TZetaWinHTTPReqResp"; }
};

class TZetaWinINetReqResp : public TZetaWinReqResp {
 public:
  void Execute(std::string& resposta) override;

 protected:
  const char* NomeClasse() const override { return "TZetaWinINetReqResp"; }
};
