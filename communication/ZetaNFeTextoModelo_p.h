#pragma once
// The text the model reader reads, written by the program from the elements
// that were checked, never cut out of the bytes loaded: names by namespace, no
// comments, instructions or CDATA markup, every "<", ">", "&" and quote in a
// value escaped. infNFe is followed element by element against its own
// layout's places (see pcnLeiauteNFe.h); what the layout passes over (a later
// technical note's group) is not written, so it is never read.

#include <string>

#include "LibXml2_p.h"

struct TElementosDaNota {
  // In the note's namespace (the NF-e's, or none), as every element inside it must be.
  xmlNode* infNFe = nullptr;
  xmlNode* nfe = nullptr;
  // The nfeProc root of a processed note, null for a bare one.
  xmlNode* proc = nullptr;
  // The protocol to read with it, null for none.
  xmlNode* protNFe = nullptr;
};

// Raises EZetaNFeException "Conteúdo não aceito na NF-e: ..." for an element
// of infNFe its layout does not let stand where it is, one outside the NF-e's
// namespace, text beside elements, or a layout version other than 2.00, 3.10
// and 4.00. `previsto`: the size the text is expected to reach.
std::string TextoDoModelo(const TElementosDaNota& nota, std::size_t previsto);

[[noreturn]] void RecusarConteudoNFe(const std::string& motivo);
