#pragma once
// Building one NF-e from the database: the management window's current note
// row, its items with their products, its referenced documents and the company
// row become a new note at the end of the NF-e component's list. Every tax
// decision the note carries is taken here from a few columns (the nature of
// the operation, the payment, the company's regime, the item's ST and CFOP);
// the writer, the signature and the validation come afterwards and read only
// what this builder put into the model.
//
// All on the caller's thread, inside the note row's own transaction.

#include <filesystem>
#include <string>

#include "pcnConversaoNota.h"

class TZetaNFe;
namespace db {
class TQuery;
}

// What the generation command hands over.
struct TOpcoesMontagemNFe {
  // The company's regime: true for the normal regime, false for Simples Nacional.
  bool RegimeNormal = false;
  // The transport volume is added only while this is false; the builder then
  // sets it, so a second build in the same command adds no second volume.
  bool VolumeIncluido = false;
  // Folder searched for the marker file homologa.def, which forces the test
  // environment into the note.
  std::filesystem::path PastaPrograma;
  // The program version every note carries as verProc.
  std::string Versao;
  // The moment and reason of the contingency, carried by a note whose
  // emission mode is not the normal one.
  double DhCont = 0;
  std::string XJust;
};

struct TResultadoMontagemNFe {
  bool Montada = false;
  // The reason a note was refused (the text its information box showed).
  std::string Motivo;
};

// Adds a note to nfe.ListaNotas() (the caller clears the list first) and fills
// it from the current row of qrNFe, an open dataset over TBNFE whose update
// object can write CNUMERO; items, products, references and the company row
// are read through qrNFe's database and transaction. When the row has no
// numeric code that can be read, one is drawn and posted into CNUMERO (not
// committed).
//
// A row the note cannot be built from (a return without references, a
// reference that cannot be read, no environment in the company row, an item
// whose ICMS code is empty or no CST or CSOSN of the company's regime, named
// with the item's number and code) shows its information box and answers
// Montada false with the box's text. A failing read the builder does not guard
// raises the data-access layer's or the conversion's error. Either way the
// partly filled note is taken off the list again, so nothing can sign, save or
// mark it.
[[nodiscard]] TResultadoMontagemNFe MontarNFe(TZetaNFe& nfe, db::TQuery& qrNFe, TOpcoesMontagemNFe& opcoes);

// The recipient's registration as the note names it, from the row's stored
// CPF or CNPJ and IE (empty for NULL): the indicator, and the IE as stored
// for a contributor (the writer puts its digits into the note).
struct TInscricaoDestinatario {
  TCodigoIndIEDest indIEDest = indiedestContribuinte;
  std::string IE;
};
TInscricaoDestinatario InscricaoDoDestinatario(const std::string& documento, const std::string& ie);
