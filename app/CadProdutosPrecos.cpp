// The product window's money: price and margin from each other, the
// approximate taxes, the cost components, the stock shown and the last entries,
// and the masking of the costs from restricted operators.

#include <QProxyStyle>

#include "CausasBanco.h"
#include "DbError.h"
#include "Dialogos.h"
#include "RegrasProdutos.h"
#include "untCadProdutos.h"
#include "untDados.h"
#include "untFuncoes.h"

namespace {

// Masked cost edits show '#' for every character.
class TEstiloMascara : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;
  // In Password echo mode the edit asks its style for the character to draw, so answering '#' here
  // shows one '#' per typed character. Every other hint falls through to the base style.
  int styleHint(StyleHint hint, const QStyleOption* opcao, const QWidget* widget,
                QStyleHintReturn* retorno) const override {
    if (hint == SH_LineEdit_PasswordCharacter) return '#';
    return QProxyStyle::styleHint(hint, opcao, widget, retorno);
  }
};

}  // namespace

// Leaving the margin edit recomputes the price from the cost and the new margin.
void TfrmCadProdutos::DBEdit25Exit() { RegraMargem(); }

// After the price rule runs, focus jumps to the tax situation list. Page 1 of PageControl1 is
// Tributação and tab 0 of pcTributacao is ICMS, in the order MontarPaginas and MontarTributacao
// add them.
void TfrmCadProdutos::DBEdit26Exit() {
  RegraPreco();
  PageControl1->setCurrentIndex(1);
  pcTributacao->setCurrentIndex(0);
  cbSitTributaria->setFocus();
}

// Both rules end here even when they wrote nothing. The row's current price and margin become the
// seen values, and both typed flags are cleared.
void TfrmCadProdutos::VistosPrecoEMargem() {
  vistos_.Preco = qrProdutos.FieldByName("PRECO").Value();
  vistos_.Margem = qrProdutos.FieldByName("MARGEM").Value();
  vistos_.PrecoDigitado = vistos_.MargemDigitada = false;
}

void TfrmCadProdutos::RegraMargem() {
  // Outside editing nothing is computed, so browsing never writes to the row.
  if (!Editando()) return;
  try {
    const std::optional<Currency> preco =
        PrecoPorMargem(qrProdutos.FieldByName("CUSTO").AsCurrency(), qrProdutos.FieldByName("MARGEM").AsCurrency());
    // An empty result leaves the price untouched.
    if (preco) qrProdutos.FieldByName("PRECO").SetAsCurrency(*preco);
  } catch (const Exception&) {
    // A NULL value or a value out of range leaves the row as it was.
  }
  VistosPrecoEMargem();
}

void TfrmCadProdutos::RegraPreco() {
  if (!Editando()) return;
  try {
    // The price is written back as returned together with the margin, so it can differ from the
    // value typed.
    const std::optional<TPrecoMargem> r =
        MargemPorPreco(qrProdutos.FieldByName("CUSTO").AsCurrency(), qrProdutos.FieldByName("PRECO").AsCurrency());
    if (r) {
      qrProdutos.FieldByName("PRECO").SetAsCurrency(r->Preco);
      qrProdutos.FieldByName("MARGEM").SetAsCurrency(r->Margem);
    }
  } catch (const Exception&) {
    // As above: the values stay as they were.
  }
  VistosPrecoEMargem();
}

void TfrmCadProdutos::btNCMClick() {
  if (!Editando()) return;
  db::TQuery q;
  q.SetDatabase(&dmDados->BDValdrin);
  q.SetTransaction(&dmDados->tsProdutos);
  // Of several rates for one NCM the last one registered applies.
  q.SetSQL("select ALICNAC from IMPOSTOS where CODIGO = :NCM order by ID");
  try {
    q.ParamByName("NCM").SetValue(qrProdutos.FieldByName("NCM").Value());
    q.Open();
    if (q.IsEmpty()) {
      ExibirMensagem("NCM Não econtrado na tabela de tributos", "", "", "!", "1");
      return;
    }
    q.Last();
    const Currency aliquota = q.FieldByName("ALICNAC").AsCurrency();
    const Currency preco = qrProdutos.FieldByName("PRECO").AsCurrency();
    // The rate is a percentage of the price. For example, a rate of 13.45 and a price of 20.00
    // give 13.45 × 20.00 / 100 = 2.69.
    qrProdutos.FieldByName("TRIBUTOS").SetAsCurrency(aliquota * preco / Currency(100));
  } catch (const Exception& e) {
    Dialogos().Excecao(TextoFalha(e));
  }
}

// ---- cost components

void TfrmCadProdutos::AbrirCustos() {
  // The lines open read-only with the grid enabled, whatever state the previous product left.
  EdicaoCusto(false);
  qrCusto.Close();
  const db::TField* cod = qrProdutos.FindField("COD");
  // Without a COD field the parameter is null.
  qrCusto.ParamByName("COD").SetValue(cod != nullptr ? cod->Value() : db::TValue());
  qrCusto.Open();
  btIncluirCusto->setText(QStringLiteral("Incluir"));
  btAlterarCusto->setText(QStringLiteral("Alterar"));
  btIncluirCusto->setEnabled(true);
  // Altering and deleting need at least one line.
  btAlterarCusto->setEnabled(!qrCusto.IsEmpty());
  btExcluirCusto->setEnabled(!qrCusto.IsEmpty());
}

void TfrmCadProdutos::BotoesCusto(bool incluir, bool alterar, bool excluir, bool gravar) {
  btIncluirCusto->setEnabled(incluir);
  btAlterarCusto->setEnabled(alterar);
  btExcluirCusto->setEnabled(excluir);
  btGravarCusto->setEnabled(gravar);
}

void TfrmCadProdutos::EdicaoCusto(bool editando) {
  gradeCusto->setEnabled(!editando);
  edCustoDescricao->setReadOnly(!editando);
  edCustoValor->setReadOnly(!editando);
  if (editando) edCustoDescricao->setFocus();
}

// The pressed button turns into its own cancel. With (true, false) from IncluirCusto only Incluir
// stays enabled among the two, Excluir is off and Gravar on.
void TfrmCadProdutos::LinhaCusto(QPushButton* botao, bool incluir, bool alterar) {
  botao->setText(QStringLiteral("Cancelar"));
  BotoesCusto(incluir, alterar, false, true);
  EdicaoCusto(true);
}

// Restores the caption, re-enables the three commands and drops the pending append or edit.
void TfrmCadProdutos::CancelarLinhaCusto(QPushButton* botao, const QString& legenda) {
  botao->setText(legenda);
  BotoesCusto(true, true, true, false);
  qrCusto.Cancel();
  EdicaoCusto(false);
}

void TfrmCadProdutos::IncluirCusto() {
  const db::TField* cod = qrProdutos.Active() ? qrProdutos.FindField("COD") : nullptr;
  // The caption doubles as the state: any caption other than "Incluir" means the button is acting
  // as Cancelar.
  if (btIncluirCusto->text() != QStringLiteral("Incluir")) return CancelarLinhaCusto(btIncluirCusto, "Incluir");
  if (cod == nullptr || cod->IsNull()) return;  // no product to give the line to
  qrCusto.Append();
  // The new line is tied to the current product before editing starts.
  qrCusto.FieldByName("PRODUTO").SetValue(cod->Value());
  LinhaCusto(btIncluirCusto, true, false);
}

void TfrmCadProdutos::AlterarCusto() {
  if (btAlterarCusto->text() != QStringLiteral("Alterar")) return CancelarLinhaCusto(btAlterarCusto, "Alterar");
  if (qrCusto.IsEmpty()) return;
  qrCusto.Edit();
  LinhaCusto(btAlterarCusto, false, true);
}

void TfrmCadProdutos::ExcluirCusto() {
  if (qrCusto.IsEmpty()) return;
  try {
    qrCusto.Delete();
    // Each delete is committed at once. Reopening then refreshes the buttons, including disabling
    // Alterar and Excluir when the last line goes.
    tsCusto.Commit();
    AbrirCustos();
  } catch (const Exception& e) {
    Dialogos().Excecao(TextoFalha(e));
  }
}

void TfrmCadProdutos::GravarCusto() {
  // Nothing is posted while a number is incomplete.
  if (!NumerosCompletos(this, &qrCusto)) return;
  try {
    qrCusto.Post();
    tsCusto.Commit();
  } catch (const Exception& e) {
    // The line stays as typed, to be corrected or cancelled.
    Dialogos().Excecao(TextoFalha(e));
    return;
  }
  btGravarCusto->setEnabled(false);
  AbrirCustos();
}

// ---- stock and entries

void TfrmCadProdutos::FormatoEstoque() {
  // The stock shows the sale unit after the number. For example, a UND of "KG" gives "0.00 KG".
  std::string formato = "0.00 ";
  try {
    formato += qrProdutos.FieldByName("UND").AsString();
  } catch (const Exception&) {
    // No unit: the plain format.
  }
  edEstoque->SetFormato(formato);
  edQEmbalagem->SetFormato("0.00 ");
}

void TfrmCadProdutos::ListarEntradas() {
  // With no product code nothing is listed and the grid keeps its rows.
  if (edCodigo->text().trimmed().isEmpty()) return;
  try {
    qrEntradas.Close();
    qrEntradas.ParamByName("COD").SetAsString(edCodigo->text().toStdString());
    qrEntradas.Open();
  } catch (const Exception& e) {
    Dialogos().Excecao(TextoFalha(e));
  }
}

// ---- masking

void TfrmCadProdutos::MascararCustos(bool mascarar) {
  // The margin edit DBEdit25 is masked along with the two costs. Each edit gets one masking style,
  // recognised by the "mascara" name and owned by the edit. Unmasking only restores Normal echo,
  // which leaves the '#' hint unused.
  for (TDBEdit* e : {edCusto, edCustoMedio, DBEdit25}) {
    if (mascarar && e->style()->objectName() != QStringLiteral("mascara")) {
      auto* estilo = new TEstiloMascara();
      estilo->setObjectName(QStringLiteral("mascara"));
      estilo->setParent(e);
      e->setStyle(estilo);
    }
    e->setEchoMode(mascarar ? QLineEdit::Password : QLineEdit::Normal);
  }
}

// Only edCusto is checked, since MascararCustos sets all three edits together.
bool TfrmCadProdutos::CustosMascarados() const { return edCusto->echoMode() == QLineEdit::Password; }
