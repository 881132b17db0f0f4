#pragma once
// One post on a worker thread, so the facade can give up on it after its
// time-out. The thread starts at once with its own HTTP strategy object (a new
// one of the facade's current class) and holds the facade's post lock while it
// posts. The facade must outlive it: the facade keeps a thread it gave up on
// and waits for it before going.

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "ZetaDFeSSLClasses.h"

class TDFeSendThread {
 public:
  // Raises EZetaDFeException "TDFeSendThread, parâmetros inválidos" for a
  // missing facade, an empty XML or an empty URL.
  TDFeSendThread(TDFeSSL* ssl, const std::string& conteudoXml, const std::string& url, const std::string& soapAction,
                 const std::string& mimeType, const TDFeSSLHttpClass& classeHttp);
  // Waits for the thread.
  ~TDFeSendThread();
  TDFeSendThread(const TDFeSendThread&) = delete;
  TDFeSendThread& operator=(const TDFeSendThread&) = delete;

  // True once the post ended, with an answer or an error.
  bool Terminada() const { return terminada_.load(); }
  // Read after Terminada.
  std::string Resposta() const;
  std::string Erro() const;
  // Breaks off the post in progress (the transport's Interromper).
  void Interromper();

 private:
  void Executar(std::string conteudoXml, std::string url, std::string soapAction, std::string mimeType);

  TDFeSSL& ssl_;
  std::unique_ptr<TDFeSSLHttpClass> http_;
  mutable std::mutex dados_;
  std::string resposta_;
  std::string erro_;
  std::atomic<bool> terminada_{false};
  std::thread thread_;
};
