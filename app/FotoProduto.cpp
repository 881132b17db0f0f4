/*
 * Shows and stores one picture per product through qrImagens, which selects the row by PRODUTO and
 * writes through upImagens's insert, update and delete statements on tsImg. Carregar records
 * produto_ and opens that row, and Mostrar decodes IMG1 or falls back to the blank pixmap, with
 * semFoto_ tracking which one is shown. Clicks on imgFoto reach eventFilter. A left double click
 * picks a file that Gravar validates, stores and commits, and a right press deletes the row. Both
 * then call Carregar again, so the label shows what the database holds.
 */
#include "FotoProduto.h"

#include <QFile>
#include <QFileDialog>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "CausasBanco.h"
#include "Dialogos.h"
#include "Exception.h"
#include "Generator.h"
#include "untDados.h"

namespace {

// The same 160 by 190 that the placeholder text advertises; imgFoto is fixed to it and Mostrar
// scales pictures into it.
constexpr int kLargura = 160;
constexpr int kAltura = 190;

void DesenharCamera(QPainter& p, const QRectF& corpo) {
  p.setPen(QPen(QColor(120, 120, 120), 3));
  p.setBrush(Qt::NoBrush);
  QPainterPath contorno;
  contorno.addRoundedRect(corpo, 6, 6);
  p.drawPath(contorno);
  // The viewfinder sits on the body's top edge. With the body at (35,45,90,60) it spans x 63.8 to
  // 96.2 and y 36 to 45.
  const QRectF visor(corpo.left() + corpo.width() * 0.32, corpo.top() - 9, corpo.width() * 0.36, 9);
  p.drawRect(visor);
  // For a 60-pixel-high body this gives a lens of radius 18, centred at (80,75).
  const double raio = corpo.height() * 0.3;
  p.drawEllipse(corpo.center(), raio, raio);
  // Crossed out: there is no picture.
  p.setPen(QPen(QColor(200, 60, 60), 4, Qt::SolidLine, Qt::RoundCap));
  // For the body at (35,45,90,60) the slash runs from (29,115) to (131,29), overshooting the body
  // at both ends.
  p.drawLine(corpo.bottomLeft() + QPointF(-6, 10), corpo.topRight() + QPointF(6, -16));
}

}  // namespace

QPixmap ImagemSemFoto() {
  QPixmap imagem(kLargura, kAltura);
  imagem.fill(QColor(224, 224, 224));
  QPainter p(&imagem);
  p.setRenderHint(QPainter::Antialiasing);
  // A left edge of 35 with a width of 90 puts the body's centre at x 80, half of kLargura.
  DesenharCamera(p, QRectF(35, 45, 90, 60));
  p.setPen(QColor(90, 90, 90));
  QFont fonte(QStringLiteral("Liberation Sans"));
  fonte.setPixelSize(16);
  fonte.setBold(true);
  p.setFont(fonte);
  p.drawText(QRect(0, 122, kLargura, 22), Qt::AlignCenter, QStringLiteral("Sem Imagem"));
  fonte.setPixelSize(11);
  fonte.setBold(false);
  p.setFont(fonte);
  p.drawText(QRect(0, 150, kLargura, 18), Qt::AlignCenter, QStringLiteral("Tamanho ideal 160 x 190"));
  return imagem;
}

TFotoProduto::TFotoProduto(QWidget* parent) : QGroupBox(QStringLiteral("Foto do produto"), parent) {
  setObjectName("pnFoto");
  // OLD_ID is the ID as read, so an update or delete targets the row that was loaded.
  upImagens.InsertSQL = "insert into TBPRODUTOS (ID, PRODUTO, IMG1) values (:ID, :PRODUTO, :IMG1)";
  upImagens.ModifySQL = "update TBPRODUTOS set PRODUTO = :PRODUTO, IMG1 = :IMG1 where ID = :OLD_ID";
  upImagens.DeleteSQL = "delete from TBPRODUTOS where ID = :OLD_ID";
  qrImagens.SetSQL("select ID, PRODUTO, IMG1 from TBPRODUTOS where PRODUTO = :PRODUTO");
  qrImagens.SetUpdateObject(&upImagens);
  // With no data module the query stays unattached; AbrirLinha then throws and Carregar falls back
  // to the blank picture.
  if (dmDados) {
    qrImagens.SetDatabase(&dmDados->BDax);
    qrImagens.SetTransaction(&dmDados->tsImg);
  }
  imgFoto = new QLabel(this);
  imgFoto->setObjectName("imgFoto");
  imgFoto->setFixedSize(kLargura, kAltura);
  imgFoto->setAlignment(Qt::AlignCenter);
  imgFoto->installEventFilter(this);
  imgBranco = new QLabel(this);
  imgBranco->setObjectName("imgBranco");
  // imgBranco only holds the placeholder, and MostrarBranco copies it into imgFoto.
  imgBranco->setPixmap(ImagemSemFoto());
  imgBranco->hide();
  lbDica1 = new QLabel(QStringLiteral("2 clieques para adicionar a foto"), this);
  lbDica2 = new QLabel(QStringLiteral("ou botão direito para limpar"), this);
  auto* v = new QVBoxLayout(this);
  v->addWidget(imgFoto, 0, Qt::AlignHCenter);
  v->addWidget(lbDica1, 0, Qt::AlignHCenter);
  v->addWidget(lbDica2, 0, Qt::AlignHCenter);
  EscolherArquivo = [this] {
    return QFileDialog::getOpenFileName(this, QStringLiteral("Abrir foto"), {},
                                        QStringLiteral("Imagens (*.jpg *.jpeg *.png *.bmp *.gif)"))
        .toStdString();
  };
  MostrarBranco();
}

void TFotoProduto::MostrarBranco() {
  imgFoto->setPixmap(imgBranco->pixmap());
  semFoto_ = true;
}

void TFotoProduto::Anexar() {
  try {
    if (dmDados) dmDados->BDax.Open();
  } catch (const Exception&) {
    // Without the picture database every product shows the blank picture.
  }
  MostrarBranco();
}

void TFotoProduto::AbrirLinha() {
  if (!dmDados) throw Exception("Módulo de dados ausente");
  dmDados->BDax.Open();
  // The query is closed before the parameter is set, so Open reads the row of the current
  // produto_.
  qrImagens.Close();
  qrImagens.ParamByName("PRODUTO").SetAsString(produto_);
  qrImagens.Open();
}

void TFotoProduto::Mostrar() {
  QPixmap foto;
  // A closed query (AbrirLinha failed) or one with no row leaves foto null, which leads to the
  // blank picture.
  if (qrImagens.Active() && !qrImagens.IsEmpty()) {
    const db::TField& img = qrImagens.FieldByName("IMG1");
    if (!img.IsNull()) {
      const std::string& bytes = img.Value().RawText();
      // Bytes that do not decode as an image also leave foto null.
      foto.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<uint>(bytes.size()));
    }
  }
  if (foto.isNull()) {
    MostrarBranco();
    return;
  }
  // KeepAspectRatio fits the picture inside 160 by 190; for example, a 320 by 190 image becomes
  // 160 by 95.
  imgFoto->setPixmap(foto.scaled(imgFoto->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
  semFoto_ = false;
}

void TFotoProduto::Carregar(const std::string& cod) {
  produto_ = cod;
  // Closing before anything else keeps the previous product's picture from showing if opening this
  // row fails.
  qrImagens.Close();
  if (produto_.empty()) {
    MostrarBranco();
    return;
  }
  try {
    AbrirLinha();
  } catch (const Exception&) {
    // The picture database is optional: the product is shown without it.
  }
  Mostrar();
}

void TFotoProduto::Gravar(const std::string& arquivo) {
  QFile f(QString::fromStdString(arquivo));
  // The file is checked for readability and as an image before the database is touched, so nothing
  // unusable gets stored.
  if (!f.open(QIODevice::ReadOnly)) throw Exception("Não foi possível ler o arquivo " + arquivo);
  const QByteArray bytes = f.readAll();
  if (QPixmap().loadFromData(bytes) == false) throw Exception("O arquivo não é uma imagem: " + arquivo);
  AbrirLinha();
  // With no row, one is appended under a new ID taken from the generator; otherwise the existing
  // row is edited.
  if (qrImagens.IsEmpty()) {
    qrImagens.Append();
    qrImagens.FieldByName("ID").SetAsInteger(db::GenId(dmDados->BDax, dmDados->tsImg, "GEN_TBPRODUTOS_ID"));
    qrImagens.FieldByName("PRODUTO").SetAsString(produto_);
  } else {
    qrImagens.Edit();
  }
  qrImagens.FieldByName("IMG1").SetAsBlob(bytes.toStdString());
  qrImagens.Post();
  dmDados->tsImg.Commit();
}

void TFotoProduto::DuploClique() {
  if (produto_.empty()) return;
  // An empty path, from a cancelled dialog or a missing chooser, stores nothing and only reloads.
  const std::string arquivo = EscolherArquivo ? EscolherArquivo() : std::string();
  if (!arquivo.empty()) {
    try {
      Gravar(arquivo);
    } catch (const Exception& e) {
      // The pending Append or Edit is discarded and the transaction is rolled back, so the
      // Carregar below reads the stored state.
      qrImagens.Cancel();
      if (dmDados && dmDados->tsImg.InTransaction()) {
        try {
          dmDados->tsImg.Rollback();
        } catch (const Exception&) {
          // The connection is gone; nothing was kept.
        }
      }
      Dialogos().Excecao(TextoFalha(e));
    }
  }
  Carregar(produto_);
}

void TFotoProduto::BotaoDireito() {
  // Without a loaded row there is nothing to delete.
  if (produto_.empty() || !qrImagens.Active() || qrImagens.IsEmpty()) return;
  try {
    qrImagens.Delete();
    dmDados->tsImg.CommitRetaining();
  } catch (const Exception&) {
    // Clearing is best effort: the row stays for another try.
  }
  Carregar(produto_);
}

bool TFotoProduto::eventFilter(QObject* alvo, QEvent* evento) {
  if (alvo == imgFoto &&
      (evento->type() == QEvent::MouseButtonDblClick || evento->type() == QEvent::MouseButtonPress)) {
    const Qt::MouseButton botao = static_cast<QMouseEvent*>(evento)->button();
    // Only a left double click and a right press are consumed. All other events go to QGroupBox.
    if (evento->type() == QEvent::MouseButtonDblClick && botao == Qt::LeftButton) {
      DuploClique();
      return true;
    }
    if (evento->type() == QEvent::MouseButtonPress && botao == Qt::RightButton) {
      BotaoDireito();
      return true;
    }
  }
  return QGroupBox::eventFilter(alvo, evento);
}
