#pragma once
// Constants shared by the NF-e documents and messages.

#include <string_view>

// The namespace the layout's schemas declare, written in NFe, nfeProc and the
// service messages.
inline constexpr std::string_view kNamespaceNFe = "http://www.portalfiscal.inf.br/nfe";
