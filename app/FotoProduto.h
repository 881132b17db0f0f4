#pragma once
// The panel "Foto do produto" of the product window: one picture per product,
// kept in the picture database (the data module's BDax and tsImg) as the
// chosen file's bytes. A double click chooses a file for the loaded product, a
// right click removes its picture; a product without one shows the blank
// picture. Failures while attaching, loading a product or clearing are ignored;
// one while storing a chosen file reaches the error box.

#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <functional>
#include <string>

#include "Query.h"

// The placeholder shown for a product without a picture: light grey, 160 by
// 190 pixels, a crossed-out camera, "Sem Imagem" and the ideal size.
QPixmap ImagemSemFoto();

class TFotoProduto : public QGroupBox {
  Q_OBJECT

 public:
  explicit TFotoProduto(QWidget* parent = nullptr);

  db::TUpdateSQL upImagens;
  db::TQuery qrImagens;  // the loaded product's row only
  QLabel* imgFoto;       // the picture shown
  QLabel* imgBranco;     // the blank picture, hidden
  QLabel *lbDica1, *lbDica2;

  // The open-picture dialog: the chosen file, or empty when none was chosen.
  std::function<std::string()> EscolherArquivo;

  // The window is shown: connects the picture database and shows the blank picture.
  void Anexar();
  // A product was loaded (empty: none); shows its picture or the blank one.
  void Carregar(const std::string& cod);
  void DuploClique();
  void BotaoDireito();

  const std::string& Produto() const { return produto_; }
  // True while the blank picture is shown.
  bool SemFoto() const { return semFoto_; }

 protected:
  bool eventFilter(QObject* alvo, QEvent* evento) override;

 private:
  std::string produto_;
  bool semFoto_ = true;

  // Connects the picture database and opens the product's row.
  void AbrirLinha();
  // Shows the row's picture, or the blank one when there is no row.
  void Mostrar();
  void MostrarBranco();
  // Stores the file in the product's row (changing it or adding it) and commits.
  void Gravar(const std::string& arquivo);
};
