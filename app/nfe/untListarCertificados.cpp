/*
 * A certificate picker dialog. The constructor builds a read-only table with whole-row single
 * selection, one empty data row, and Cancel/OK buttons. Preencher titles and sizes the columns and
 * writes one row per certificate that has a CNPJ. After exec, NumeroSerieEscolhido reads the
 * serial number from column 0 of the current row, so Preencher must run before it for the answer
 * to be non-empty.
 */
#include "untListarCertificados.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>
#include <iterator>

#include "ZetaDFeSSLCertificado.h"
#include "ZetaUtilData.h"

namespace {

// kLarguras and kTitulos are parallel arrays, and kColunas is counted from the widths, so both
// must hold the same number of entries.
constexpr int kLarguras[] = {220, 250, 120, 80, 150};
constexpr const char* kTitulos[] = {"Num.Série", "Razão Social", "CNPJ", "Validade", "Certificadora"};
constexpr int kColunas = static_cast<int>(std::size(kLarguras));

}  // namespace

TfrSelecionarCertificado::TfrSelecionarCertificado(QWidget* parent) : QDialog(parent) {
  setObjectName("frSelecionarCertificado");
  setWindowTitle(QStringLiteral("frSelecionarCertificado"));
  resize(674, 276);
  // The table starts with one row, so an empty list still shows a row and row 0 exists for
  // NumeroSerieEscolhido.
  StringGrid1 = new QTableWidget(1, kColunas, this);
  StringGrid1->setObjectName("StringGrid1");
  StringGrid1->verticalHeader()->hide();
  StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // "OK" takes the certificate selected: Tab leaves the list, never moves it.
  StringGrid1->setTabKeyNavigation(false);
  StringGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);

  auto* painel = new QHBoxLayout;
  painel->addStretch();
  btnCancelar = new QPushButton(QStringLiteral("Cancel"), this);
  btnCancelar->setObjectName("btnCancelar");
  btnOK = new QPushButton(QStringLiteral("OK"), this);
  btnOK->setObjectName("btnOK");
  btnOK->setDefault(true);
  painel->addWidget(btnCancelar);
  painel->addWidget(btnOK);
  connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);

  auto* l = new QVBoxLayout(this);
  l->addWidget(StringGrid1, 1);
  l->addLayout(painel);
  // Qt centres a dialog on its owner when it is shown.
}

void TfrSelecionarCertificado::Preencher(const TListaCertificados& lista) {
  for (int c = 0; c < kColunas; ++c) {
    StringGrid1->setColumnWidth(c, kLarguras[c]);
    StringGrid1->setHorizontalHeaderItem(c, new QTableWidgetItem(QString::fromUtf8(kTitulos[c])));
  }
  // linha counts rows written, apart from i, so skipped records leave no gap: with three records
  // whose second has no CNPJ, records 0 and 2 land in rows 0 and 1.
  int linha = 0;
  for (int i = 0; i < lista.Count(); ++i) {
    const TDadosCertificado& d = lista.Certificado(i);
    if (d.CNPJ().empty()) continue;
    // The first record written reuses the row made by the constructor; each later one inserts a
    // new row.
    if (linha >= StringGrid1->rowCount()) StringGrid1->insertRow(linha);
    const std::string celulas[] = {d.NumeroSerie(), d.RazaoSocial(), d.CNPJ(), FormatDateSlashed(d.Validade()),
                                   d.Certificadora()};
    for (int c = 0; c < kColunas; ++c)
      StringGrid1->setItem(linha, c, new QTableWidgetItem(QString::fromStdString(celulas[c])));
    ++linha;
  }
  // Selecting the first row lets OK pick it without a click.
  StringGrid1->setCurrentCell(0, 0);
}

std::string TfrSelecionarCertificado::NumeroSerieEscolhido() const {
  // currentRow is -1 when nothing is selected, which falls back to row 0.
  const int linha = StringGrid1->currentRow() >= 0 ? StringGrid1->currentRow() : 0;
  const QTableWidgetItem* celula = StringGrid1->item(linha, 0);
  return celula != nullptr ? celula->text().toStdString() : std::string();
}
