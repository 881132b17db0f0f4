/*
 * Runs one HTTP post on a worker thread that the facade waits on with a deadline. The constructor
 * checks its inputs, makes a new HTTP strategy from the facade's, and starts Executar. Executar
 * holds the facade's secaoCritica_ so posts never overlap, and stores the answer or the exception
 * text under dados_ before setting terminada_. EnviarPorThread polls every 50 ms. A thread still
 * running at the deadline is interrupted and kept in abandonadas_, because destroying it would
 * join.
 */
#include "ZetaDFeSendThread.h"

#include <chrono>

#include "Exception.h"
#include "ZetaDFeException.h"
#include "ZetaDFeSSL.h"
#include "ZetaUtilNumero.h"

namespace {

// The check runs inside the initializer list, before http_ is built from the facade.
TDFeSSL& FachadaValida(TDFeSSL* ssl, const std::string& conteudoXml, const std::string& url) {
  if (!ssl || conteudoXml.empty() || url.empty()) throw EZetaDFeException("TDFeSendThread, parâmetros inválidos");
  return *ssl;
}

}  // namespace

TDFeSendThread::TDFeSendThread(TDFeSSL* ssl, const std::string& conteudoXml, const std::string& url,
                               const std::string& soapAction, const std::string& mimeType,
                               const TDFeSSLHttpClass& classeHttp)
    : ssl_(FachadaValida(ssl, conteudoXml, url)), http_(classeHttp.NovaInstancia(ssl_)) {
  // The thread starts last, after every member it uses exists. The arguments are copied into it,
  // so the caller's strings may go away.
  thread_ = std::thread(&TDFeSendThread::Executar, this, conteudoXml, url, soapAction, mimeType);
}

TDFeSendThread::~TDFeSendThread() {
  if (thread_.joinable()) thread_.join();
}

std::string TDFeSendThread::Resposta() const {
  const std::lock_guard<std::mutex> trava(dados_);
  return resposta_;
}

std::string TDFeSendThread::Erro() const {
  const std::lock_guard<std::mutex> trava(dados_);
  return erro_;
}

void TDFeSendThread::Interromper() { http_->Interromper(); }

void TDFeSendThread::Executar(std::string conteudoXml, std::string url, std::string soapAction, std::string mimeType) {
  try {
    const std::lock_guard<std::mutex> post(ssl_.secaoCritica_);
    std::string resposta = http_->Enviar(conteudoXml, url, soapAction, mimeType);
    const std::lock_guard<std::mutex> trava(dados_);
    resposta_ = std::move(resposta);
  } catch (const std::exception& e) {
    // The thread's only way to report: the caller raises the text.
    const std::lock_guard<std::mutex> trava(dados_);
    erro_ = e.what();
  }
  // The flag is set after the answer or error is stored, so a reader who sees true gets the final
  // values.
  terminada_.store(true);
}

// The facade's post on a worker thread, given up on after TimeOut.
std::string TDFeSSL::EnviarPorThread(const std::string& conteudoXml, const std::string& url,
                                     const std::string& soapAction, const std::string& mimeType) {
  // Finished abandoned threads are dropped; their destructors join at once.
  std::erase_if(abandonadas_, [](const auto& thread) { return thread->Terminada(); });
  // timeOut_ is in milliseconds and is truncated to whole seconds: 2500 gives 2 s, and anything
  // under 1000 gives 0 s.
  const auto segundos = TruncarPreciso(static_cast<double>(timeOut_) / 1000.0);
  const auto prazo = std::chrono::steady_clock::now() + std::chrono::seconds(segundos);
  auto thread = std::make_unique<TDFeSendThread>(this, conteudoXml, url, soapAction, mimeType, *http_);
  while (!thread->Terminada() && std::chrono::steady_clock::now() <= prazo)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const bool terminada = thread->Terminada();
  const std::string resposta = thread->Resposta();
  const std::string erro = thread->Erro();
  // A running thread is kept rather than destroyed, since its destructor would block until the
  // post ends.
  if (!terminada) {
    thread->Interromper();
    abandonadas_.push_back(std::move(thread));
  }
  if (!erro.empty()) throw EZetaDFeException("Erro na thread de envio: " + erro);
  // An empty answer with no error is reported as a time-out.
  if (resposta.empty()) throw EZetaDFeException("Timeout - Não foi possível obter a resposta do servidor");
  return resposta;
}
