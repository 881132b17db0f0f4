/*
 * Searches products for the registrations. The constructor builds the mode group and four tick
 * boxes and sets a first statement with every kind box unticked. FormShow connects, restores the
 * saved mode and starts the timer. A typed letter, digit or space opens the input box. An answer
 * holding a letter or digit rebuilds the statement from the ticked boxes and reopens the list with
 * :DSC and :EST, while any other answer only moves within the list already open. CheckBox4 changes
 * :EST on the open list directly.
 */
#include "untPesProd.h"

#include <Currency.h>

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "CausasBanco.h"
#include "DbError.h"
#include "Dialogos.h"
#include "LeituraOpcoes.h"
#include "Protecao.h"
#include "RtlErrors.h"
#include "StrCon.h"
#include "untAguarde.h"
#include "untFuncoes.h"

std::unique_ptr<TfrmPesProd> frmPesProd;

namespace {

// Set by "OK" and never cleared: after the first "OK" of the run the list
// always stays open when the window closes.
bool okPressionado = false;

constexpr int kTamanhoDescricao = 200;  // TBPRODUTOS.DESCRICAO

// Ties each item-kind column to the bit that BuscarSQL adds for its tick box; the two must keep
// the same values.
struct TTipoItem {
  const char* Coluna;
  int Marca;
};
// The item-kind boxes by their tags.
constexpr TTipoItem kTipos[] = {{"MATPRIMA", 1}, {"ITEMCONSUMO", 2}, {"IMOBILIZADO", 4}};

// Lowest stock admitted: 0.01 normally, so rows with zero stock are left out, and 0 when products
// out of stock are asked for.
const db::TValue& EstoqueMinimo(bool emFalta) {
  static const db::TValue zero = db::TValue::FromCurrency(Currency(0));
  static const db::TValue umCentavo = db::TValue::FromCurrency(Currency::FromText("0.01"));
  return emFalta ? zero : umCentavo;
}

// Upper case only: answers are upper-cased before they are counted against this set.
TConjuntoCaracteres LetrasEDigitos() { return ConjuntoDe("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"); }

}  // namespace

// Each missing bit adds an exclusion. With marcas 1 (raw material only), MATPRIMA rows stay and
// lines for ITEMCONSUMO and IMOBILIZADO are added; 7 adds none; 0 adds all three.
std::string SqlListaProdutos(int marcas) {
  std::string sql = "select * from PC_LISTA_PRODUTOS(:DSC)\nwhere ESTOQUE >= :EST";
  // A product whose flag was never set is an ordinary good.
  for (const TTipoItem& t : kTipos)
    if ((marcas & t.Marca) == 0) sql += "\nand coalesce(" + std::string(t.Coluna) + ", 'N') <> 'S'";
  return sql + "\norder by DESCRICAO";
}

db::TValue PadraoProduto(std::string_view descricao, TModoPesquisa modo) {
  return PadraoLike(descricao, modo, kTamanhoDescricao);
}

TfrmPesProd::TfrmPesProd(QWidget* parent)
    : TfrmPesquisa("frmPesProd", QStringLiteral("Caixor - Pesquisa de produtos"), okPressionado, parent) {
  BitBtn2->setText(QStringLiteral("Cancelar [ESC]"));
  Modos = new TGrupoModos(this);

  CheckBox1 = new QCheckBox(QStringLiteral("Listar matéria prima"), this);
  CheckBox2 = new QCheckBox(QStringLiteral("Listar itens de consumo "), this);
  CheckBox3 = new QCheckBox(QStringLiteral("Listar itens do imobilizado"), this);
  CheckBox4 = new QCheckBox(QStringLiteral("Listar produtos em falta"), this);
  auto* caixas = new QHBoxLayout;
  int n = 1;
  for (QCheckBox* c : {CheckBox1, CheckBox2, CheckBox3, CheckBox4}) {
    c->setObjectName(QStringLiteral("CheckBox%1").arg(n++));
    c->setFocusPolicy(Qt::NoFocus);
    caixas->addWidget(c);
  }
  connect(CheckBox4, &QCheckBox::clicked, this, Protegido([this] { CheckBox4Click(); }));
  Topo()->addWidget(Modos);
  Topo()->addLayout(caixas);

  DefinirColunas({{"COD", "CODIGO", "", 74},
                  {"BARRAS", {}, "", 0},
                  {"DESCRICAO", QStringLiteral("DESCRIÇÃO"), "", 319},
                  {"LOCAL", {}, "", 0},
                  {"REFERENCIA", "REF.", "", 58},
                  {"ESTOQUE", {}, "", 66},
                  {"UND", {}, "", 0},
                  {"PRECO", QStringLiteral("PREÇO"), "", 69}});
  DefinirCorAlternada(kCorPrata, true);
  CriarTimer();
  BuscarSQL();
}

void TfrmPesProd::FormShow() {
  Conectar();
  Modos->SetModo(LerPesquisaPadrao());
  Timer1->start();
}

bool TfrmPesProd::FormKeyDown(QKeyEvent* evento) {
  return Modos->Tecla(evento->key()) || TfrmPesquisa::FormKeyDown(evento);
}

bool TfrmPesProd::FormKeyPress(QChar tecla) {
  if (tecla != u' ' && !LetraOuDigito(tecla)) return false;
  const std::string resposta = StringCollection.Maiusculas(EntreTextoDigitado(
      "Pesquisa de produtos", "Entre com a descrição do produto desejado", TextoInicial(tecla), "Valdrin - Pesquisa"));
  if (StringCollection.ContarCaracteres(resposta, LetrasEDigitos()) > 0)
    Buscar(resposta);
  else
    Localizar(resposta);
  return true;
}

void TfrmPesProd::BuscarSQL() {
  qrPadrao.SetSQL(SqlListaProdutos((CheckBox1->isChecked() ? 1 : 0) + (CheckBox2->isChecked() ? 2 : 0) +
                                   (CheckBox3->isChecked() ? 4 : 0)));
}

void TfrmPesProd::Buscar(const std::string& resposta) {
  // The wait window's text is saved here and put back once the search ends, whether it succeeded
  // or not.
  const QString anterior = frmAguarde ? frmAguarde->GradientGauge2->Texto() : QString();
  if (frmAguarde) {
    frmAguarde->GradientGauge2->SetTexto(QStringLiteral("Encontrando produtos. Aguarde..."));
    frmAguarde->show();
    frmAguarde->repaint();
  }
  const TModoPesquisa modo = Modos->Modo();
  std::string erro;
  try {
    // The statement is rebuilt on each search, so a change to the kind boxes takes effect only
    // when a new text is searched.
    qrPadrao.Close();
    BuscarSQL();
    qrPadrao.ParamByName("DSC").SetValue(PadraoProduto(resposta, modo));
    qrPadrao.ParamByName("EST").SetValue(EstoqueMinimo(CheckBox4->isChecked()));
    qrPadrao.Open();
  } catch (const db::EDatabaseError& e) {
    erro = TextoFalha(e);
  }
  if (frmAguarde) {
    frmAguarde->close();
    frmAguarde->GradientGauge2->SetTexto(anterior);
  }
  // The wait window is gone before the error is shown.
  if (!erro.empty()) Dialogos().Excecao(erro);
}

void TfrmPesProd::Localizar(const std::string& resposta) {
  try {
    // Tries the barcode, then the reference, then the code as CodigoPreenchido forms it; the first
    // match stops the chain.
    if (!qrPadrao.Locate("BARRAS", resposta, true, true) && !qrPadrao.Locate("REFERENCIA", resposta, true, true))
      (void)qrPadrao.Locate("COD", CodigoPreenchido(resposta), false, false);
  } catch (const db::EDatabaseError&) {
    // A closed list has nothing to find.
  }
}

void TfrmPesProd::CheckBox4Click() {
  // The list is reopened only if it was open, so ticking before any search reopens nothing.
  // Ticked, :EST drops to -10000 and rows with negative stock show too; a later search sets :EST
  // again from EstoqueMinimo.
  const bool aberta = qrPadrao.Active();
  try {
    qrPadrao.Close();
    qrPadrao.ParamByName("EST").SetValue(CheckBox4->isChecked() ? db::TValue::FromCurrency(Currency(-10000))
                                                                : EstoqueMinimo(false));
    if (aberta) qrPadrao.Open();
  } catch (const db::EDatabaseError& e) {
    Dialogos().Excecao(TextoFalha(e));
  }
}
