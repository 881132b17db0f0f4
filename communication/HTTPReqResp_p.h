#pragma once
// A stand-in for the SOAP library's WinINet request object THTTPReqResp, on
// our WinINet stand-in (WinNet_p.h): proxy, credentials, time-outs, the SOAP
// action and the URL, a handler run on the request just before it goes, and
// one synchronous post whose answer body is given whatever its status.
// Failures raise EHTTPReqResp with the stand-in's description of the error.

#include <functional>
#include <stdexcept>
#include <string>

namespace winnet {
class Requisicao;
}

class EHTTPReqResp : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class THTTPReqResp {
 public:
  // "host:port"; empty: the preconfigured one.
  std::string Proxy;
  std::string UserName, Password;
  int ConnectTimeout = 0, SendTimeout = 0, ReceiveTimeout = 0;
  bool UseUTF8InHeader = false;
  std::string SoapAction;
  std::string URL;
  // Certification authorities trusted besides the system's; empty: none.
  std::string ArquivoCA;
  // Run with the request before it is sent; may raise to stop the post.
  std::function<void(winnet::Requisicao&)> OnBeforePost;

  // Posts the body; the answer in `resposta`.
  void Execute(const std::string& corpo, std::string& resposta);
  // Stops the post in progress; safe from another thread.
  void Cancelar();

 private:
  std::function<void()> cancelar_;
};
