#pragma once
// Where the layout lets each element of infNFe stand. The reader of the model
// takes each field from the first element of its name in the group it cuts,
// so a note is read only after every element of infNFe is known to be in its
// place: under a parent the layout names for it, in the parent's order, not
// repeated where the layout has one, in the NF-e's namespace and spelt in the
// layout's letter case, and no deeper element of a name the parent itself
// holds (ide's mod, a referenced note's mod) before the parent's own. A name the layout does not know (a later layout's
// group) is let through, but nothing the layout knows may stand inside it.

#include <string>
#include <string_view>

// Why the canonical text of a note or a processed note (the NF-e's namespace
// declared, comments and instructions dropped) holds an element of infNFe
// where the layout does not allow it; empty when it holds none.
std::string ForaDoLeiauteNFe(std::string_view canonico);
