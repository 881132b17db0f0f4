/*
 * Lists NCM rows for the product registration. The constructor sets a statement that matches a
 * LIKE pattern on the description or a code prefix. FormShow connects, restores the saved search
 * mode and starts the timer. A typed letter, digit, space or '%' opens the input box, and its
 * answer reopens the list with both parameters set. Modos handles the mode keys before the base
 * class sees them.
 */
#include "untPesNCM.h"

#include <QKeyEvent>
#include <QVBoxLayout>

#include "LeituraOpcoes.h"
#include "StrCon.h"
#include "untFuncoes.h"

std::unique_ptr<TfrmPesNCM> frmPesNCM;

namespace {

bool okPressionado = false;

constexpr int kTamanhoDescricao = 500;  // NCM.DESCRICAO

}  // namespace

// Keeps only the digits and cuts them to 8: "84.71 COMPUTADOR" gives "8471", "123456789" gives
// "12345678", and an answer with no digits gives "00000000".
std::string CodigoNCM(std::string_view resposta) {
  const std::string digitos = StringCollection.ManterCaracteres(resposta, ConjuntoDe("0123456789"));
  if (digitos.empty()) return "00000000";
  return digitos.substr(0, 8);
}

TfrmPesNCM::TfrmPesNCM(QWidget* parent)
    : TfrmPesquisa("frmPesNCM", QStringLiteral("Valdrin - Pesquisa de NCM"), okPressionado, parent) {
  BitBtn2->setText(QStringLiteral("Cancelar [ESC]"));
  Modos = new TGrupoModos(this);
  Topo()->addWidget(Modos);
  // The pattern's parameter holds the longest escaped description.
  qrPadrao.SetSQL("select * from ncm where ((upper(descricao) like upper(cast(:nome as varchar(" +
                  std::to_string(TamanhoPadraoLike(kTamanhoDescricao)) +
                  "))) escape '\\') or (NCMCOD STARTING WITH :CODE)) order by descricao");
  DefinirColunas({{"NCMCOD", "NCM", "", 92}, {"DESCRICAO", QStringLiteral("DESCRIÇÃO "), "", 584}});
  DefinirCorAlternada(kCorPrata, true);
  CriarTimer();
}

void TfrmPesNCM::FormShow() {
  Conectar();
  Modos->SetModo(LerPesquisaPadrao());
  Timer1->start();
}

bool TfrmPesNCM::FormKeyDown(QKeyEvent* evento) {
  return Modos->Tecla(evento->key()) || TfrmPesquisa::FormKeyDown(evento);
}

bool TfrmPesNCM::FormKeyPress(QChar tecla) {
  // Returning false leaves any other key to the base class; '%' is let through here as well as
  // letters, digits and space.
  if (tecla != u' ' && tecla != u'%' && !LetraOuDigito(tecla)) return false;
  const std::string resposta = StringCollection.Maiusculas(
      EntreTextoDigitado("Pesquisa de NCM", "Digite a descrição do produto ou o NCM desejado.", TextoInicial(tecla),
                         "Valdrin - Pesquisa"));
  // An answer with no letter or digit changes nothing, yet the key still counts as handled.
  if (StringCollection.ContarCaracteres(resposta, ConjuntoDe("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789")) == 0) return true;
  Reabrir([&] {
    const db::TValue nome = PadraoLike(resposta, Modos->Modo(), kTamanhoDescricao);
    // A text longer than any description finds nothing, by code either.
    qrPadrao.ParamByName("CODE").SetValue(nome.IsNull() ? db::TValue() : db::TValue::Text(CodigoNCM(resposta)));
    qrPadrao.ParamByName("nome").SetValue(nome);
  });
  return true;
}
