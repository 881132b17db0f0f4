/*
 * Lists the NF-e notes in tbNfe not marked as transmitted, for the caller to pick one to edit.
 * FormShow only connects, and only Escape reaches the base class's key handling. A typed key opens
 * an input box whose upper-cased text is sought in the recipient name and CPF/CNPJ columns of the
 * open list.
 */
#include "untPesNotas.h"

#include <QKeyEvent>

#include "StrCon.h"
#include "untFuncoes.h"

std::unique_ptr<TfrmPesNotas> frmPesNotas;

namespace {

bool okPressionado = false;

}  // namespace

TfrmPesNotas::TfrmPesNotas(QWidget* parent)
    : TfrmPesquisa("frmPesNotas", QStringLiteral("Valdrin - Buscar nota para edição"), okPressionado, parent) {
  SetPreviewTeclas(false);
  setFocusPolicy(Qt::StrongFocus);
  DefinirPaineis(4);
  // A note whose mark was never set (null) is not transmitted either.
  qrPadrao.SetSQL({"select * from tbNfe where", "coalesce(TRANSMITIDA, '') <> 'SIM'"});
  DefinirColunas({{"NOME_CLIENTE", QStringLiteral("DESTINATÁRIO"), "", 359},
                  {"NUMERO", "NUM. NFE", "000,000,000", 0},
                  {"SERIE", {}, "00000", 0},
                  {"DATAEMISSAO", QStringLiteral("EMISSÃO"), "", 0},
                  {"CPFCNPJ", "CPF/CNPJ", "", 0}});
  DefinirCorAlternada(QColor(), false);
}

void TfrmPesNotas::FormShow() { Conectar(); }

bool TfrmPesNotas::FormKeyDown(QKeyEvent* evento) {
  // Every other key opens the input box.
  return evento->key() == Qt::Key_Escape && TfrmPesquisa::FormKeyDown(evento);
}

bool TfrmPesNotas::FormKeyPress(QChar tecla) {
  const std::string texto = StringCollection.Maiusculas(EntreTextoDigitado(
      "Localizar NFE por destinatário", "Informe o Nome / CPF/CNPJ", TextoInicial(tecla), "Valdrin - Pesquisa"));
  // When Localizar finds the text in neither column, "Não Encontrado" is shown; the key counts as
  // handled either way.
  if (!Localizar({{"NOME_CLIENTE", texto}, {"CPFCNPJ", texto}})) NaoEncontrado("Não Encontrado");
  return true;
}
