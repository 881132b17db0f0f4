// The documents a note references: an access key or a fiscal-printer
// coupon per row of TBNFE_REF, written in the note's own transaction so they
// are kept or discarded with it, and listed in qrRef while the note is
// composed. A document already referenced by the note is refused.

#include "CausasBanco.h"
#include "Exception.h"
#include "Utf8.h"
#include "untDados.h"
#include "untFuncoes.h"
#include "untListaRefernciados.h"
#include "untNotaEletronica.h"

namespace {

void Atencao(const std::string& texto) { ExibirMensagem("ATENÇÃO", texto, "", "!", ""); }

std::string Aparado(const db::TField& campo) { return std::string(utf8::Trim(campo.AsString())); }

}  // namespace

bool TfrmNotaEletronica::ReferenciaRepetida(int tipo, const std::string& chave, const std::string& ecf,
                                            const std::string& coo) {
  if (!qrRef.Active()) AbrirReferencias();
  bool repetida = false;
  for (qrRef.First(); !qrRef.Eof() && !repetida; qrRef.Next()) {
    const db::TField& t = qrRef.FieldByName("TIPO");
    if (t.IsNull() || t.AsInteger() != tipo) continue;
    repetida = tipo == 1 ? Aparado(qrRef.FieldByName("CHAVE")) == chave
                         : Aparado(qrRef.FieldByName("NECF")) == ecf && Aparado(qrRef.FieldByName("NCOO")) == coo;
  }
  return repetida;
}

void TfrmNotaEletronica::IncluirReferencia(int tipo, const std::string& chave, const std::string& ecf,
                                           const std::string& coo) {
  if (!qrRef.Active()) AbrirReferencias();
  qrRef.Append();
  qrRef.FieldByName("NUMNFE").SetAsInteger(IdNotaAtual);
  qrRef.FieldByName("TIPO").SetAsInteger(tipo);
  if (tipo == 1) {
    qrRef.FieldByName("CHAVE").SetAsString(chave);
  } else {
    qrRef.FieldByName("NECF").SetAsString(ecf);
    qrRef.FieldByName("NCOO").SetAsString(coo);
  }
  qrRef.Post();
}

void TfrmNotaEletronica::btIncluirRefClick() {
  if (!Editando()) return;
  const db::TField& tipoRef = qrNota.FieldByName("TIPOREF");
  const int tipo = tipoRef.IsNull() ? 0 : tipoRef.AsInteger();
  try {
    if (tipo == 1) {
      const std::string chave = Aparado(qrNota.FieldByName("NFEREF"));
      if (!ValidarChaveNFe(chave)) {
        Atencao("Chave da NFE / CFe inválida");
        edNFeRef->setFocus();
        return;
      }
      if (ReferenciaRepetida(1, chave, {}, {})) {
        Atencao("Esta chave já está referenciada nesta nota");
        edNFeRef->setFocus();
        return;
      }
      IncluirReferencia(1, chave, {}, {});
      qrNota.FieldByName("NFEREF").SetAsString({});
    } else if (tipo == 2) {
      const std::string ecf = Aparado(qrNota.FieldByName("NECF"));
      const std::string coo = Aparado(qrNota.FieldByName("NCOO"));
      if (ecf.empty()) {
        Atencao("Informe o número do ECF");
        edNECF->setFocus();
        return;
      }
      if (coo.empty()) {
        Atencao("Informe o número do COO");
        edNCOO->setFocus();
        return;
      }
      if (ReferenciaRepetida(2, {}, ecf, coo)) {
        Atencao("Este cupom já está referenciado nesta nota");
        edNECF->setFocus();
        return;
      }
      IncluirReferencia(2, {}, ecf, coo);
      qrNota.FieldByName("NECF").SetAsString({});
      qrNota.FieldByName("NCOO").SetAsString({});
    } else {
      Atencao("Informe o tipo de documento a ser referenciado");
      return;
    }
  } catch (const Exception& e) {
    // The references already listed stay with the note.
    if (qrRef.Active()) qrRef.Cancel();
    ExibirMensagem("Erro ao incluir o documento referenciado", TextoFalha(e), "", "!", "");
    return;
  }
  qrNota.FieldByName("TIPOREF").SetAsInteger(0);
  btListar->setEnabled(true);
}

void TfrmNotaEletronica::btListarClick() {
  // The references live in the note's transaction: only while a note is open.
  if (!Editando()) return;
  // The list reads the database: references a lost link took go back first,
  // and what it removes is read again here, unless the link went meanwhile
  // and took the removals with it: then the references held here stand.
  try {
    qrRef.RestoreUndone();
    // A link the list's read finds lost (the server restarted) takes the
    // references written since: they go back before the list is shown.
    frmListaRefernciados->Listar(dmDados->BDValdrin, tsPadrao, IdNotaAtual, [this] {
      if (!qrRef.RowsUndone()) return false;
      qrRef.RestoreUndone();
      return true;
    });
    if (!qrRef.RowsUndone()) AbrirReferencias();
  } catch (const Exception& e) {
    ExibirMensagem("Não foi possível listar os documentos referenciados", TextoFalha(e),
                   "Os documentos já incluídos continuam nesta nota.", "!", "");
  }
}
