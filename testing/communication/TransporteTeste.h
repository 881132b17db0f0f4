#pragma once
// A transport for the facade that answers from the test: it keeps each post it
// gets and gives the answer the test set, raises the error the test set, or
// holds the post until the test releases it or the facade breaks it off.
// Every object made from it (the send thread makes its own) shares one control.

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ZetaDFeException.h"
#include "ZetaDFeSSL.h"

struct PostTeste {
  std::string xml, url, soapAction, mimeType;
};

struct ControleTransporte {
  std::mutex trava;
  std::condition_variable mudou;
  std::vector<PostTeste> posts;
  std::string resposta = "<resposta/>";
  std::string erro;      // raised when not empty
  bool segurar = false;  // hold each post until Liberar or Interromper
  bool interrompido = false;
  bool atendeInterrupcao = true;  // false: Interromper is noted but the post goes on
  int interrupcoes = 0;
  int emAndamento = 0;

  void Liberar() {
    const std::lock_guard<std::mutex> g(trava);
    segurar = false;
    mudou.notify_all();
  }
};

class TTransporteTeste : public TDFeSSLHttpClass {
 public:
  TTransporteTeste(TDFeSSL& ssl, std::shared_ptr<ControleTransporte> controle)
      : TDFeSSLHttpClass(ssl), controle_(std::move(controle)) {}

  std::unique_ptr<TDFeSSLHttpClass> NovaInstancia(TDFeSSL& ssl) const override {
    return std::make_unique<TTransporteTeste>(ssl, controle_);
  }
  int CodigoHTTP() override { return 200; }

  std::string Enviar(const std::string& xml, const std::string& url, const std::string& soapAction,
                     const std::string& mimeType) override {
    std::unique_lock<std::mutex> g(controle_->trava);
    controle_->posts.push_back({xml, url, soapAction, mimeType});
    ++controle_->emAndamento;
    controle_->mudou.notify_all();
    controle_->mudou.wait(g, [&] { return !controle_->segurar || controle_->interrompido; });
    --controle_->emAndamento;
    if (controle_->interrompido) throw EZetaDFeException("interrompido");
    if (!controle_->erro.empty()) throw EZetaDFeException(controle_->erro);
    return controle_->resposta;
  }

  void Interromper() override {
    const std::lock_guard<std::mutex> g(controle_->trava);
    ++controle_->interrupcoes;
    if (controle_->atendeInterrupcao) controle_->interrompido = true;
    controle_->mudou.notify_all();
  }

 protected:
  const char* NomeClasse() const override { return "TTransporteTeste"; }

 private:
  std::shared_ptr<ControleTransporte> controle_;
};
