#pragma once
// The facade's HTTP strategies that drove the Windows HTTP clients:
// TDFeHttpWinHttp (httpWinHttp, the program's choice, with the WinHTTP client;
// httpWinINet, with the WinINet client) and TDFeHttpIndy (httpIndy, with the
// SOAP library's request object). Each takes the post's settings from the
// facade, presents the facade's certificate as TLS client certificate when
// UseCertificateHTTP is on, and turns every failure into one
// EZetaDFeException: "Erro Interno: <code>\r\nErro HTTP: <status>\r\nURL:
// <url>\r\n" followed by the failure's message. The server's certificate is
// always verified (see ZetaWinReqResp.h).

#include <memory>
#include <mutex>
#include <string>

#include "ZetaDFeSSLClasses.h"

class TZetaWinReqResp;
class THTTPReqResp;

class TDFeHttpWinHttp : public TDFeSSLHttpClass {
 public:
  // The WinINet client for httpWinINet, else the WinHTTP one.
  TDFeHttpWinHttp(TDFeSSL& ssl, TSSLHttpLib biblioteca);
  ~TDFeHttpWinHttp() override;

  std::unique_ptr<TDFeSSLHttpClass> NovaInstancia(TDFeSSL& ssl) const override;
  int CodigoHTTP() override;
  int CodigoErroInterno() override;
  // Loads the certificate when UseCertificateHTTP is on; raises when it does not load.
  void ConfigurarHTTP(const std::string& url, const std::string& soapAction, const std::string& mimeType) override;
  // A status outside 200 to 202 fails too.
  std::string Enviar(const std::string& conteudoXml, const std::string& url, const std::string& soapAction,
                     const std::string& mimeType) override;
  // Safe from another thread.
  void Interromper() override;

  TZetaWinReqResp& Cliente() { return *cliente_; }

 protected:
  const char* NomeClasse() const override { return "TDFeHttpWinHttp"; }

 private:
  TSSLHttpLib biblioteca_;
  std::unique_ptr<TZetaWinReqResp> cliente_;
};

class TDFeHttpIndy : public TDFeSSLHttpClass {
 public:
  explicit TDFeHttpIndy(TDFeSSL& ssl);
  ~TDFeHttpIndy() override;

  std::unique_ptr<TDFeSSLHttpClass> NovaInstancia(TDFeSSL& ssl) const override;
  // Always 0: the request object tells no status.
  int CodigoHTTP() override { return 0; }
  // The thread's last error of the stand-in.
  int CodigoErroInterno() override;
  void ConfigurarHTTP(const std::string& url, const std::string& soapAction, const std::string& mimeType) override;
  // No status check: the answer's body whatever its status.
  std::string Enviar(const std::string& conteudoXml, const std::string& url, const std::string& soapAction,
                     const std::string& mimeType) override;
  // Stops the post in progress and puts a new request object in place.
  void Interromper() override;

 protected:
  const char* NomeClasse() const override { return "TDFeHttpIndy"; }

 private:
  std::shared_ptr<THTTPReqResp> Requisicao();
  std::mutex trava_;
  std::shared_ptr<THTTPReqResp> requisicao_;
  std::string url_;
};
