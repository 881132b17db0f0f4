/*
 * Sets up the customer search on the shared search window: a phonetic check box with two modes
 * above a name-ordered list. A typed key either locates by text or does a phonetic locate or
 * filter, depending on the check box and radio buttons. F3 repeats the last text search from the
 * next row, and F5 to F7 switch between all, retail and wholesale customers only when the
 * terminal's ATACADO option is "S".
 */
#include "untPesCli.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "LeituraOpcoes.h"
#include "Protecao.h"
#include "StrCon.h"
#include "untFuncoes.h"

std::unique_ptr<TfrmPesCli> frmPesCli;

namespace {

bool okPressionado = false;

constexpr int kTamanhoFonema = 50;  // TBCLIENTES.FONEMA

// The list carries FONEMA so that the phonetic locate finds its field.
constexpr const char* kLista = "select cod, nome, endereco, tipo, atacado, apelido, cpf, fonema from TBCLIENTES";

}  // namespace

TfrmPesCli::TfrmPesCli(QWidget* parent)
    : TfrmPesquisa("frmPesCli", QStringLiteral("Valdrin - Pesquisa de Clientes"), okPressionado, parent) {
  // The check box and radios go into the top layout and never take focus, so keys reach the grid.
  CheckBox1 = new QCheckBox(QStringLiteral("Usar Busca Fonética"), this);
  CheckBox1->setObjectName("CheckBox1");
  RadioButton1 = new QRadioButton(QStringLiteral("Pesquisar Foneticamente"), this);
  RadioButton1->setObjectName("RadioButton1");
  RadioButton2 = new QRadioButton(QStringLiteral("Filtro fonétco"), this);
  RadioButton2->setObjectName("RadioButton2");
  RadioButton1->setChecked(true);
  auto* fonetica = new QHBoxLayout;
  for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{CheckBox1, RadioButton1, RadioButton2}) {
    b->setFocusPolicy(Qt::NoFocus);
    fonetica->addWidget(b);
  }
  fonetica->addStretch();
  Topo()->addLayout(fonetica);
  connect(CheckBox1, &QCheckBox::clicked, this, Protegido([this] { CheckBox1Click(); }));
  // Run once so the radios start disabled while the check box is unchecked.
  CheckBox1Click();

  DefinirPaineis(4);
  DefinirColunas({{"NOME", {}, "", 257},
                  {"ENDERECO", QStringLiteral("ENDEREÇO"), "", 232},
                  {"CPF", {}, "", 97, false, "999.999.999-00"},
                  {"APELIDO", {}, "", 80}});
  DefinirCorAlternada(kCorCreme, false);
  CriarTimer();
  qrPadrao.SetFetchChunk(kLinhasPorLeitura);
}

void TfrmPesCli::CheckBox1Click() {
  RadioButton1->setEnabled(CheckBox1->isChecked());
  RadioButton2->setEnabled(CheckBox1->isChecked());
}

void TfrmPesCli::FormShow() {
  DefinirOk(false);
  Conectar();
  // The option is reread on each show, as are the list and the F3 text.
  atacado_ = LerOpcaoAtacado();
  Listar(nullptr, "TODOS OS CLIENTES");
  DBGrid1->setFocus();
  lembrado_.clear();
  Timer1->start();
}

void TfrmPesCli::Listar(const char* filtro, const char* painel) {
  // A filter goes between the column list and the ordering.
  if (filtro == nullptr)
    qrPadrao.SetSQL({kLista, "order by nome"});
  else
    qrPadrao.SetSQL({kLista, filtro, "order by nome"});
  Painel(3)->setText(QString::fromUtf8(painel));
  Reabrir();
}

bool TfrmPesCli::FormKeyDown(QKeyEvent* evento) {
  switch (evento->key()) {
    case Qt::Key_F3:
      // F3 is consumed even when there is no text to repeat.
      if (!lembrado_.empty()) LocalizarProximo();
      return true;
    case Qt::Key_F5:
    case Qt::Key_F6:
    case Qt::Key_F7:
      // Without wholesale, F5 to F7 are left unhandled.
      if (atacado_ != "S") return false;
      // A customer never marked is a retail one.
      if (evento->key() == Qt::Key_F5)
        Listar(nullptr, "TODOS OS CLIENTES");
      else if (evento->key() == Qt::Key_F6)
        Listar("where coalesce(ATACADO, 'N') <> 'S'", "CLIENTES DE VAREJO");
      else
        Listar("where ATACADO = 'S'", "CLIENTES DE ATACADO");
      return true;
    default:
      return TfrmPesquisa::FormKeyDown(evento);
  }
}

bool TfrmPesCli::FormKeyPress(QChar tecla) {
  // Only space, letters and digits open a search.
  if (tecla != u' ' && !LetraOuDigito(tecla)) return false;
  if (!CheckBox1->isChecked())
    LocalizarTexto(tecla);
  else if (RadioButton2->isChecked())
    FiltrarFonetica(tecla);
  else
    LocalizarFonetica(tecla);
  return true;
}

void TfrmPesCli::NaoEncontradoCliente() {
  Painel(3)->clear();
  NaoEncontrado("Cliente Não Encontrado");
}

void TfrmPesCli::LocalizarTexto(QChar tecla) {
  const std::string texto = StringCollection.Maiusculas(EntreTextoDigitado(
      "Localizar Cliente", "Informe o Nome / Apelido / CPF", TextoInicial(tecla), "Valdrin - Pesquisa"));
  // The text is kept for F3 even when it is empty.
  lembrado_ = texto;
  Painel(3)->setText(QStringLiteral("F3 - Localizar próximo"));
  const std::string codigo = CodigoPreenchido(texto);
  // The typed text is tried on name, CPF and nickname, and its code form on COD.
  if (!Localizar({{"NOME", texto}, {"CPF", texto}, {"APELIDO", texto}, {"COD", codigo}})) NaoEncontradoCliente();
}

void TfrmPesCli::LocalizarProximo() {
  if (qrPadrao.Active() && !qrPadrao.IsEmpty()) {
    // The search starts on the row after the current one; NOME is tried before APELIDO and the
    // first nonzero row wins.
    const int inicio = qrPadrao.RecNo() + 1;
    for (const char* campo : {"NOME", "APELIDO"}) {
      if (const int linha = LinhaQueComeca(campo, lembrado_, inicio)) {
        qrPadrao.SetRecNo(linha);
        return;
      }
    }
  }
  NaoEncontradoCliente();
}

void TfrmPesCli::FiltrarFonetica(QChar tecla) {
  const std::string texto =
      EntreTextoDigitado("Busca Fonética", "Informe o nome desejado", TextoInicial(tecla), "Valdrin - Pesquisa");
  const std::string som = StringCollection.Maiusculas(FoneticaFrase(texto));
  // This replaces the list statement with every column of TBCLIENTES; F5 to F7, or the next show,
  // bring back kLista.
  qrPadrao.SetSQL(
      {"select * from TBCLIENTES",
       "where FONEMA LIKE cast(:SOM as varchar(" + std::to_string(TamanhoPadraoLike(kTamanhoFonema)) + ")) escape '\\'",
       "order by nome"});
  // The key is sent through PadraoLike in TerminaCom mode, within the FONEMA size.
  Reabrir([&] { qrPadrao.ParamByName("SOM").SetValue(PadraoLike(som, TModoPesquisa::TerminaCom, kTamanhoFonema)); });
}

void TfrmPesCli::LocalizarFonetica(QChar tecla) {
  // The list is not refiltered here, and an unmatched key shows no message, since the result is
  // discarded.
  const std::string texto =
      EntreTextoDigitado("Busca Fonética", "Informe o nome", QString(tecla).toStdString(), "Valdrin - Pesquisa");
  (void)Localizar({{"FONEMA", FoneticaFrase(texto)}});
}
