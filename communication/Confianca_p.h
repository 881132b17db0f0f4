#pragma once
// The certificates trusted by default, for TLS to the authorities and for the
// chains of signatures alike: the system's CA bundle (the national servers
// chain to a root it holds) and the ICP-Brasil roots the program carries (the
// states' servers and the businesses' certificates chain to them), plus a file
// or folder of PEM certificates the user names. A store is read once per named
// file while that file stays as it was on disk, then shared; it is never
// changed after it is made, so threads may verify against it at once.

#include <openssl/x509_vfy.h>

#include <memory>
#include <string>
#include <string_view>

namespace confianca {

// The ICP-Brasil roots carried by the program, as PEM text.
std::string_view RaizesICPBrasil();

// What tells a changed file or folder: its time and size; empty for none.
std::string Marca(const std::string& caminho);

// The store of the system's bundle, the ICP-Brasil roots and `adicional` (a
// PEM file or a folder of them; nothing more when empty). Null, with the
// reason in `erro`, when the system's list or `adicional` cannot be read.
std::shared_ptr<X509_STORE> Loja(const std::string& adicional, std::string& erro);

}  // namespace confianca
