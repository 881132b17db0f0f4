// The product window opens the grid and composition windows of its product.

#include <Utf8.h>

#include <functional>
#include <string>

#include "CausasBanco.h"
#include "Dialogos.h"
#include "untCadGrade.h"
#include "untCadProdutos.h"
#include "untComposicao.h"

namespace {

// The link a window opened here lost took this window's product too: it is
// shown again.
std::function<void()> RelerProduto(TfrmCadProdutos& produtos, const std::string& cod) {
  return [&produtos, cod] {
    try {
      if (!produtos.qrProdutos.Active() && !cod.empty()) produtos.AbrirProduto(cod);
    } catch (const Exception& e) {
      Dialogos().Excecao(TextoFalha(e));
    }
  };
}

}  // namespace

void TfrmCadProdutos::AbrirGrade() {
  const std::string cod = Aparar(edCodigo->text());
  if (cod.empty()) return;
  TfrmCadGrade janela(this);
  janela.AoReler = RelerProduto(*this, cod);
  janela.CarregarProduto(cod, Aparar(edDescricao->text()));
  janela.exec();
}

void TfrmCadProdutos::AbrirComposicao() {
  const db::TField* campo = qrProdutos.Active() ? qrProdutos.FindField("COD") : nullptr;
  const std::string cod = campo != nullptr ? campo->DisplayText() : std::string();
  TfrmComposicao janela(this);
  janela.AoReler = RelerProduto(*this, cod);
  janela.Abrir(cod);
  janela.exec();
}
