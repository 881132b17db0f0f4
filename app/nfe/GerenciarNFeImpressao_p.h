#pragma once
// What the printing, checking and e-mail commands of the management window share.

#include <functional>
#include <string>
#include <string_view>

#include "ComandosGerenciarNFe_p.h"
#include "Query.h"

class NotaFiscal;
class TZetaNFe;

namespace impressao_nfe {

using namespace comandos_nfe;

// The field's display text in the current row; empty for a null or a missing field.
std::string TextoDoCampo(const db::TQuery& q, std::string_view campo);
// What a note that failed ValidarNota is, for the checks' boxes: invalid,
// with the validator's text, or, for a layout whose schema is not shipped
// (2.00), not validated by a schema, with the reason.
std::string FalhaDoSchema(const NotaFiscal& nota);
// The line of "Validar Assinatura"'s box on the file's authorisation protocol,
// after either reading: whether it is the note's authorisation, and why not;
// empty without a protocol.
std::string SobreOProtocolo(const NotaFiscal& nota);
// The first lines of "Validar Assinatura"'s box for a note whose signature
// check failed, by its verdict: a signature that does not match, or one that
// matches made by another than the emitter or under a chain not trusted
// (naming the signer), or a protocol that fails beside a right signature;
// `recusada` when no way in loads the note.
std::string VeredictoDaAssinatura(const NotaFiscal& nota, bool recusada);
// What "Validar Assinatura" says of a file: its box, and the line the memo
// gets (empty when none).
struct TJulgamentoArquivo {
  std::string Caixa;
  std::string Memo;
};
// The file's text judged on the component's emptied list: why no way in
// loads it, the schema's verdict and the signature's (see VeredictoDaAssinatura);
// the list then holds that one note.
TJulgamentoArquivo JulgarArquivoAssinado(TZetaNFe& nfe, const std::string& texto);
// The row's note is cancelled: its DANFE carries the mark, whatever its file holds.
bool MarcadaCancelada(const db::TQuery& qrNFe);
// The loaded notes' DANFE as PDF, marked cancelled by the row's state.
void GerarPDF(TZetaNFe& nfe, const db::TQuery& qrNFe);

}  // namespace impressao_nfe
