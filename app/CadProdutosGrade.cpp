// The product window opens the grid and composition windows of its product.

#include <Utf8.h>

#include "CausasBanco.h"
#include "Dialogos.h"
#include "untCadGrade.h"
#include "untCadProdutos.h"
#include "untComposicao.h"

void TfrmCadProdutos::AbrirGrade() {
  const std::string cod = Aparar(edCodigo->text());
  if (cod.empty()) return;
  TfrmCadGrade janela(this);
  // The link the grid lost took this window's product too.
  janela.AoReler = [this, cod] {
    try {
      if (!qrProdutos.Active()) AbrirProduto(cod);
    } catch (const Exception& e) {
      Dialogos().Excecao(TextoFalha(e));
    }
  };
  janela.CarregarProduto(cod, Aparar(edDescricao->text()));
  janela.exec();
}

void TfrmCadProdutos::AbrirComposicao() {
  const db::TField* cod = qrProdutos.Active() ? qrProdutos.FindField("COD") : nullptr;
  TfrmComposicao janela(this);
  janela.Abrir(cod != nullptr ? cod->DisplayText() : std::string());
  janela.exec();
}
