#pragma once
// The access key in infNFe's Id repeats the note's state, year and month of
// emission, emitter, model, series, number, emission type and numeric code,
// with a check digit. The authority refuses a note whose key names another
// note, so loading does too: otherwise a DANFE would print another company's
// key beside this note.

#include <string_view>

#include "LibXml2_p.h"

// Raises EZetaNFeException "Chave de acesso inválida: ..." for an Id that is
// not "NFe" and 44 digits whose last is their check digit, and "Chave de
// acesso não confere com a nota: ..." naming the first field of ide, emit or
// avulsa (as written in `infNFe`, elements of namespace `ns`) the key differs
// from: a note issued by a tax office carries the office's CNPJ in its key.
// The emission date is read under the name of the note's layout (infNFe's
// versao): dEmi in 2.00, dhEmi in the later ones.
void ConferirChaveDaNota(xmlNode* infNFe, std::string_view ns);
