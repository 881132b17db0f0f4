/*
 * Implements capture through SANE and keeps the capture in use. CapturaImagem creates a
 * TCapturaSane on first use unless one was installed. Each Carregar builds a TSessaoSane whose
 * source manager lives exactly as long as the session. The session then lists sources for the
 * chooser and writes one acquired picture as BMP.
 */
#include "CapturaImagem.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

class TSessaoSane : public TSessaoCaptura {
 public:
  explicit TSessaoSane(TCapturaSane::TEscolha escolha) : escolha_(std::move(escolha)) {}

  // The injected chooser replaces the list dialog, so a test can pick a source without any window
  // appearing.
  std::string SelecionarOrigem(QWidget* dono) override {
    const std::vector<scanner::TOrigem> origens = gerenciador_.Origens();
    return escolha_ ? escolha_(origens, dono) : EscolherOrigemNaLista(origens, dono);
  }

  void Adquirir(const std::string& origem, const std::string& arquivo) override {
    scanner::GravarBmp(gerenciador_.Adquirir(origem), arquivo);
  }

 private:
  // Constructed before escolha_ as declared; if starting SANE throws here, the session is never
  // built.
  scanner::TGerenciadorOrigens gerenciador_;  // SANE runs while the session lives
  TCapturaSane::TEscolha escolha_;
};

// A function-local static, so the slot exists on first call without depending on the order of
// global initialisation.
std::unique_ptr<TCapturaImagem>& Instalada() {
  static std::unique_ptr<TCapturaImagem> captura;
  return captura;
}

}  // namespace

TCapturaImagem& CapturaImagem() {
  std::unique_ptr<TCapturaImagem>& captura = Instalada();
  // An empty slot, after start-up or after a null was installed, is refilled with SANE on the next
  // call.
  if (!captura) captura = std::make_unique<TCapturaSane>();
  return *captura;
}

std::unique_ptr<TCapturaImagem> InstalarCapturaImagem(std::unique_ptr<TCapturaImagem> nova) {
  // Moving out leaves the slot empty before the new capture goes in; installing null therefore
  // makes the next CapturaImagem recreate SANE.
  std::unique_ptr<TCapturaImagem> anterior = std::move(Instalada());
  Instalada() = std::move(nova);
  return anterior;
}

TCapturaSane::TCapturaSane(TEscolha escolha) : escolha_(std::move(escolha)) {}

std::unique_ptr<TSessaoCaptura> TCapturaSane::Carregar() {
  try {
    return std::make_unique<TSessaoSane>(escolha_);
  } catch (const scanner::EScannerError&) {
    // Only EScannerError is caught; any other exception leaves Carregar.
    return nullptr;  // SANE cannot start: the caller tells the operator
  }
}

std::string EscolherOrigemNaLista(const std::vector<scanner::TOrigem>& origens, QWidget* dono) {
  if (origens.empty()) return {};
  QDialog dialogo(dono);
  dialogo.setObjectName("frmSelecionarOrigem");
  dialogo.setWindowTitle(QStringLiteral("Selecionar origem"));
  auto* lista = new QListWidget(&dialogo);
  lista->setObjectName("lbOrigens");
  for (const scanner::TOrigem& o : origens)
    lista->addItem(QString::fromStdString(o.Fabricante + " " + o.Modelo + " (" + o.Tipo + ") - " + o.Nome));
  // Items are added in the order of `origens`, so a row index maps straight back to its source;
  // row 0 starts selected.
  lista->setCurrentRow(0);
  auto* botoes = new QDialogButtonBox(&dialogo);
  botoes->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setObjectName("btOK");
  botoes->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole)->setObjectName("btCancelar");
  QObject::connect(botoes, &QDialogButtonBox::accepted, &dialogo, &QDialog::accept);
  QObject::connect(botoes, &QDialogButtonBox::rejected, &dialogo, &QDialog::reject);
  QObject::connect(lista, &QListWidget::itemDoubleClicked, &dialogo, &QDialog::accept);
  auto* raiz = new QVBoxLayout(&dialogo);
  raiz->addWidget(lista);
  raiz->addWidget(botoes);
  // A double click accepts like OK; no current row (-1) yields empty, the same as Cancelar.
  if (dialogo.exec() != QDialog::Accepted || lista->currentRow() < 0) return {};
  return origens[static_cast<std::size_t>(lista->currentRow())].Nome;
}
