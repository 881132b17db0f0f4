/*
 * Sets up the recipient search over PC_DESTINATARIOS: four radio buttons above a name-ordered
 * list. A click on a radio rebuilds the statement for one kind, or for all, and reopens the list.
 * A typed key asks for text and moves to the first row matching it by name, CPF or CNPJ.
 */
#include "untPesDestinatario.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "Protecao.h"
#include "StrCon.h"
#include "untFuncoes.h"

std::unique_ptr<TfrmPesDestinatarios> frmPesDestinatarios;

namespace {

bool okPressionado = false;

}  // namespace

TfrmPesDestinatarios::TfrmPesDestinatarios(QWidget* parent)
    : TfrmPesquisa("frmPesDestinatarios", QStringLiteral("Valdrin - Pesquisa de destinatários para a NFe"),
                   okPressionado, parent) {
  RadioButton1 = new QRadioButton(QStringLiteral("Todos"), this);
  RadioButton2 = new QRadioButton(QStringLiteral("Clientes"), this);
  RadioButton3 = new QRadioButton(QStringLiteral("Fornecedores"), this);
  RadioButton4 = new QRadioButton(QStringLiteral("Emitente"), this);
  RadioButton1->setChecked(true);
  auto* tipos = new QHBoxLayout;
  // Object names follow loop order, RadioButton1 to RadioButton4.
  int n = 1;
  for (QRadioButton* rb : {RadioButton1, RadioButton2, RadioButton3, RadioButton4}) {
    rb->setObjectName(QStringLiteral("RadioButton%1").arg(n++));
    rb->setFocusPolicy(Qt::NoFocus);
    tipos->addWidget(rb);
  }
  tipos->addStretch();
  Topo()->addLayout(tipos);
  connect(RadioButton1, &QRadioButton::clicked, this, Protegido([this] { RadioButton1Click(); }));
  connect(RadioButton2, &QRadioButton::clicked, this, Protegido([this] { RadioButton2Click(); }));
  connect(RadioButton3, &QRadioButton::clicked, this, Protegido([this] { RadioButton3Click(); }));
  connect(RadioButton4, &QRadioButton::clicked, this, Protegido([this] { RadioButton4Click(); }));

  DefinirPaineis(4);
  // The first statement equals the one Listar("") builds.
  qrPadrao.SetSQL({"select * from pc_destinatarios", "order by nome"});
  DefinirColunas({{"NOME", {}, "", 251},
                  {"ENDERECO", QStringLiteral("ENDEREÇO"), "", 232},
                  {"CPF", {}, "", 95},
                  {"CNPJ", {}, "", 122}});
  DefinirCorAlternada(kCorCreme, false);
  CriarTimer();
  qrPadrao.SetFetchChunk(kLinhasPorLeitura);
}

void TfrmPesDestinatarios::FormShow() {
  DefinirOk(false);
  Conectar();
  Reabrir();
  DBGrid1->setFocus();
  Timer1->start();
}

void TfrmPesDestinatarios::Listar(const char* tipo) {
  // An empty kind leaves out the where part, so everyone is listed.
  if (*tipo == '\0')
    qrPadrao.SetSQL({"select * from pc_destinatarios", "order by nome"});
  else
    qrPadrao.SetSQL({"select * from pc_destinatarios", tipo, "order by nome"});
  Reabrir();
}

void TfrmPesDestinatarios::RadioButton1Click() { Listar(""); }
// C marks customers, F suppliers and E the issuer in the cliforn column.
void TfrmPesDestinatarios::RadioButton2Click() { Listar("where cliforn = 'C'"); }
void TfrmPesDestinatarios::RadioButton3Click() { Listar("where cliforn = 'F'"); }
void TfrmPesDestinatarios::RadioButton4Click() { Listar("where cliforn = 'E'"); }

bool TfrmPesDestinatarios::FormKeyPress(QChar tecla) {
  // Space, letters and digits open the box; other keys go on unhandled.
  if (tecla != u' ' && !LetraOuDigito(tecla)) return false;
  const std::string texto = StringCollection.Maiusculas(EntreTextoDigitado(
      "Localizar destinatários", "Informe o Nome / CNPJ / CPF", TextoInicial(tecla), "Valdrin - Pesquisa"));
  // The upper-cased text is tried on each of the three columns.
  if (!Localizar({{"NOME", texto}, {"CPF", texto}, {"CNPJ", texto}})) NaoEncontrado("Nenhuma destinatário encontrado");
  return true;
}
