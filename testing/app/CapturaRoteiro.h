#pragma once
// A picture capture for tests: whether a library is there, the source the
// "operator" picks and what the acquisition does are set by the test; every
// call is recorded. By default the acquisition writes a small BMP file.

#include <QColor>
#include <QImage>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CapturaImagem.h"
#include "Exception.h"

class TCapturaRoteiro : public TCapturaImagem {
 public:
  bool Biblioteca = true;                                       // false: no imaging library
  std::string Origem;                                           // the source picked; empty: none
  std::vector<std::pair<std::string, std::string>> Aquisicoes;  // (source, file) asked for
  int Carregamentos = 0;
  // Writes the picture, or raises as a failing source would.
  std::function<void(const std::string& arquivo)> AoAdquirir = [](const std::string& arquivo) {
    QImage imagem(16, 12, QImage::Format_RGB32);
    imagem.fill(QColor(200, 40, 40));
    if (!imagem.save(QString::fromStdString(arquivo), "BMP")) throw Exception("cannot write " + arquivo);
  };

  std::unique_ptr<TSessaoCaptura> Carregar() override {
    ++Carregamentos;
    if (!Biblioteca) return nullptr;
    return std::make_unique<Sessao>(*this);
  }

 private:
  class Sessao : public TSessaoCaptura {
   public:
    explicit Sessao(TCapturaRoteiro& roteiro) : roteiro_(roteiro) {}
    std::string SelecionarOrigem(QWidget*) override { return roteiro_.Origem; }
    void Adquirir(const std::string& origem, const std::string& arquivo) override {
      roteiro_.Aquisicoes.emplace_back(origem, arquivo);
      roteiro_.AoAdquirir(arquivo);
    }

   private:
    TCapturaRoteiro& roteiro_;
  };
};

// Installs a capture for its lifetime, then puts the previous one back.
template <class TCaptura = TCapturaRoteiro>
class TInstalarCaptura {
 public:
  template <class... Args>
  explicit TInstalarCaptura(Args&&... args) {
    auto nova = std::make_unique<TCaptura>(std::forward<Args>(args)...);
    captura_ = nova.get();
    anterior_ = InstalarCapturaImagem(std::move(nova));
  }
  ~TInstalarCaptura() { InstalarCapturaImagem(std::move(anterior_)); }
  TInstalarCaptura(const TInstalarCaptura&) = delete;
  TInstalarCaptura& operator=(const TInstalarCaptura&) = delete;

  TCaptura* operator->() { return captura_; }
  TCaptura& operator*() { return *captura_; }

 private:
  TCaptura* captura_;  // owned by the installed slot
  std::unique_ptr<TCapturaImagem> anterior_;
};
