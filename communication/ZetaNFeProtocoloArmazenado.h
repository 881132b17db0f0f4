#pragma once
// Updating a stored note without writing its signed part anew: the NFe element
// is taken from the stored bytes as they are and the protocol (an
// authorisation or a cancellation) is spliced in beside it. Writing the note
// again from the model would change offsets, numbers and accents, and the
// signature would no longer verify.

#include <string>

struct TGeradorOpcoes;

// The NFe element of a stored note (bare NFe or nfeProc), byte for byte as
// stored; when it inherited its namespace from nfeProc, the declaration is
// added to its start tag (outside the signed infNFe). The slice is checked to
// be the very element the parser sees. Raises EZetaNFeException when the text
// is not a note (see LerNFeSegura) or the element cannot be cut out.
std::string ElementoNFeArmazenado(const std::string& armazenado);

// The stored note as an nfeProc with `protNFe` as its protocol (an earlier
// protocol is dropped): XML declaration, nfeProc with versao and namespace, the
// NFe element of ElementoNFeArmazenado and the protocol text as given. The
// generator's options, when given, shape the wrapper. Raises EZetaNFeException.
std::string InserirProtocoloNaNFe(const std::string& armazenado, const std::string& protNFe,
                                  const std::string& versao, const TGeradorOpcoes* opcoes = nullptr);
