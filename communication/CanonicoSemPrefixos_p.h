#pragma once
// Canonical XML 1.0 (without comments) of one element, written by walking
// libxml2's tree, for the documents loading accepts: names without prefixes
// and default namespaces only. It feeds a digest in pieces, so a big note's
// canonical form need not be held whole. Anything beyond that shape is left
// to libxml2's own C14N (xs::Canonizar).

#include <functional>
#include <string_view>

#include "LibXml2_p.h"

namespace xs {

// Gives the canonical form of `apice` to `escrever`, in pieces. False, with
// only part of it given, when the subtree or the elements above it declare a
// prefix or undo the default namespace (xmlns=""), use a prefix, hold an
// attribute with a namespace (xml:lang and the like), or hold a node other
// than elements, text, CDATA, comments and processing instructions.
bool CanonizarSemPrefixos(const xmlNode* apice, const std::function<void(std::string_view)>& escrever);

}  // namespace xs
