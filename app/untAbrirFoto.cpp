/*
 * Runs the photo dialog. A folder tree and a file list, both backed by file-system models, feed a
 * preview on the first tab, while the second tab captures a picture through a capture session into
 * the stem given at construction plus ".bmp". Choosing a file, or a capture that succeeds, stores
 * the path in the global FotoSelecionada, which outlives the dialog. "&Salvar" emits FotoEscolhida
 * with that path and accepts. Every slot runs through Protegido, and the dialog opens on the
 * capture tab with both lists disabled.
 */
#include "untAbrirFoto.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QPixmap>
#include <QVBoxLayout>

#include "CapturaImagem.h"
#include "CausasBanco.h"
#include "Dialogos.h"
#include "Exception.h"
#include "Protecao.h"
#include "untFuncoes.h"

// btSalvarClick refuses "semfoto"; since the variable is global, a file chosen in an earlier
// opening of the dialog still counts as chosen.
std::string FotoSelecionada = "semfoto";

namespace {

// A file that does not load as a picture leaves the label's current picture in place; one that
// loads is scaled to fit the label keeping its aspect.
void Mostrar(QLabel* imagem, const QString& arquivo) {
  const QPixmap foto(arquivo);
  if (!foto.isNull()) imagem->setPixmap(foto.scaled(imagem->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

}  // namespace

TfrmAbrirFoto::TfrmAbrirFoto(std::string arquivoFoto, const std::string& pasta, QWidget* parent)
    : QDialog(parent), arquivoFoto_(std::move(arquivoFoto)) {
  setObjectName("frmAbrirFoto");
  setWindowTitle(QStringLiteral("Valdrin - Abrir foto"));
  QString inicio = QString::fromStdString(pasta);
  if (inicio.isEmpty() || !QFileInfo(inicio).isDir()) inicio = QCoreApplication::applicationDirPath();

  pastas_ = new QFileSystemModel(this);
  // The tree model lists folders only, without . and .., and watches from the file-system root so
  // that any start folder can be reached in it.
  pastas_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
  pastas_->setRootPath(QDir::rootPath());
  arquivos_ = new QFileSystemModel(this);
  arquivos_->setFilter(QDir::Files);
  arquivos_->setNameFilters({QStringLiteral("*.bmp"), QStringLiteral("*.jpg")});
  // Non-matching files are hidden rather than shown disabled, so only .bmp and .jpg entries appear
  // in the list.
  arquivos_->setNameFilterDisables(false);

  DirectoryListBox1 = new QTreeView(this);
  DirectoryListBox1->setObjectName("DirectoryListBox1");
  DirectoryListBox1->setModel(pastas_);
  for (int c = 1; c < pastas_->columnCount(); ++c) DirectoryListBox1->hideColumn(c);
  DirectoryListBox1->setHeaderHidden(true);
  const QModelIndex atual = pastas_->index(inicio);
  DirectoryListBox1->setCurrentIndex(atual);
  DirectoryListBox1->expand(atual);
  // The folders arrive from a worker thread: the start folder is kept in view
  // as its branch fills, until the user clicks in the list.
  const QMetaObject::Connection seguir =
      connect(pastas_, &QFileSystemModel::directoryLoaded, this, Protegido([this] {
                DirectoryListBox1->scrollTo(DirectoryListBox1->currentIndex(), QAbstractItemView::PositionAtCenter);
              }));
  connect(DirectoryListBox1, &QTreeView::pressed, this, [seguir] { disconnect(seguir); });
  FileListBox1 = new QListView(this);
  FileListBox1->setObjectName("FileListBox1");
  FileListBox1->setModel(arquivos_);
  // setRootPath returns the model index of that folder, which becomes the list's root; the same
  // pairing is repeated on every current-folder change in the tree below.
  FileListBox1->setRootIndex(arquivos_->setRootPath(inicio));
  connect(DirectoryListBox1->selectionModel(), &QItemSelectionModel::currentChanged, this,
          Protegido([this](const QModelIndex& escolhida) {
            FileListBox1->setRootIndex(arquivos_->setRootPath(pastas_->filePath(escolhida)));
          }));
  connect(FileListBox1, &QListView::clicked, this,
          Protegido([this](const QModelIndex& i) { FileListBox1Click(arquivos_->filePath(i)); }));

  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName("PageControl1");
  auto* abaArquivo = new QWidget(PageControl1);
  Image1 = new QLabel(abaArquivo);
  Image1->setObjectName("Image1");
  Image1->setFixedSize(220, 240);
  Image1->setFrameShape(QFrame::Box);
  (new QVBoxLayout(abaArquivo))->addWidget(Image1, 0, Qt::AlignCenter);
  auto* abaCamera = new QWidget(PageControl1);
  Image2 = new QLabel(abaCamera);
  Image2->setObjectName("Image2");
  Image2->setFixedSize(220, 240);
  Image2->setFrameShape(QFrame::Box);
  Image2->installEventFilter(this);
  (new QVBoxLayout(abaCamera))->addWidget(Image2, 0, Qt::AlignCenter);
  PageControl1->addTab(abaArquivo, QStringLiteral("Abrir do arquivo"));
  PageControl1->addTab(abaCamera, QStringLiteral("Capturar da WebCam"));
  // Set before the currentChanged connection, so opening on the capture tab does not start a
  // capture; the lists are disabled by hand to match that tab.
  PageControl1->setCurrentIndex(1);
  PageControl1->setMinimumWidth(300);
  DirectoryListBox1->setEnabled(false);
  FileListBox1->setEnabled(false);
  connect(PageControl1, &QTabWidget::currentChanged, this, Protegido([this] { PageControl1Change(); }));

  btSalvar = new QPushButton(QStringLiteral("&Salvar"), this);
  btSalvar->setObjectName("btSalvar");
  btCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
  btCancelar->setObjectName("btCancelar");
  connect(btSalvar, &QPushButton::clicked, this, Protegido([this] { btSalvarClick(); }));
  connect(btCancelar, &QPushButton::clicked, this, &QDialog::reject);

  auto* listas = new QVBoxLayout;
  listas->addWidget(DirectoryListBox1, 1);
  listas->addWidget(FileListBox1, 1);
  auto* meio = new QHBoxLayout;
  meio->addLayout(listas, 1);
  meio->addWidget(PageControl1);
  auto* botoes = new QHBoxLayout;
  botoes->addStretch();
  botoes->addWidget(btSalvar);
  botoes->addWidget(btCancelar);
  auto* raiz = new QVBoxLayout(this);
  raiz->addLayout(meio);
  raiz->addLayout(botoes);
  resize(640, 420);
}

QString TfrmAbrirFoto::Pasta() const { return arquivos_->rootPath(); }

void TfrmAbrirFoto::FileListBox1Click(const QString& arquivo) {
  Mostrar(Image1, arquivo);
  FotoSelecionada = arquivo.toStdString();
}

void TfrmAbrirFoto::PageControl1Change() {
  // Tab 0 is the file tab and enables the lists; any other tab disables them and starts a capture
  // at once.
  const bool arquivo = PageControl1->currentIndex() == 0;
  DirectoryListBox1->setEnabled(arquivo);
  FileListBox1->setEnabled(arquivo);
  if (!arquivo) Capturar();
}

bool TfrmAbrirFoto::eventFilter(QObject* objeto, QEvent* evento) {
  // A mouse press on the captured picture starts another capture; the event still goes on to the
  // base filter, so it is not consumed here.
  if (objeto == Image2 && evento->type() == QEvent::MouseButtonPress) ExecutarProtegido([this] { Capturar(); });
  return QDialog::eventFilter(objeto, evento);
}

void TfrmAbrirFoto::Capturar() {
  const std::unique_ptr<TSessaoCaptura> sessao = CapturaImagem().Carregar();
  // No session means capture could not be loaded; an empty source name below means the operator
  // picked no device.
  if (!sessao) {
    Dialogos().Atencao("Twain not installed", "!");
    return;
  }
  const std::string origem = sessao->SelecionarOrigem(this);
  if (origem.empty()) {
    Dialogos().Atencao("Foto  não capturada", "!");
    return;
  }
  // Each capture overwrites the same file: the stem "/fotos/F00000042" gives
  // "/fotos/F00000042.bmp".
  const std::string arquivo = arquivoFoto_ + ".bmp";
  try {
    sessao->Adquirir(origem, arquivo);
  } catch (const Exception& e) {
    // Nothing arrived: the operator is told why and may try again.
    Dialogos().Excecao(TextoFalha(e));
    return;
  }
  Mostrar(Image2, QString::fromStdString(arquivo));
  // FotoSelecionada is set only after Adquirir returned, so a failed capture keeps the previous
  // choice.
  FotoSelecionada = arquivo;
}

void TfrmAbrirFoto::btSalvarClick() {
  if (FotoSelecionada == "semfoto") {
    ExibirMensagem("Selecione uma foto", "", "", "!", "1");
    return;
  }
  // The path is emitted before accept(), so a receiver handles it while the dialog is still open.
  emit FotoEscolhida(QString::fromStdString(FotoSelecionada));
  accept();
}
