#pragma once
// The certificates trusted by default. For TLS to the authorities: the
// system's CA bundle (the national servers chain to a root it holds) and the
// ICP-Brasil roots the program carries (the states' servers chain to them).
// For the chains of signatures only the ICP-Brasil roots, whose certificates
// every NF-e signature is made with: a web CA of the bundle anchors none.
// Either way, plus a file or folder of PEM certificates the user names. A store is read once per named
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

enum class Uso { Tls, Assinatura };

// The store of the ICP-Brasil roots, the system's bundle (for TLS only) and
// `adicional` (a PEM file or a folder of them; nothing more when empty). Null,
// with the reason in `erro`, when the system's list or `adicional` cannot be read.
std::shared_ptr<X509_STORE> Loja(const std::string& adicional, std::string& erro, Uso uso = Uso::Tls);

}  // namespace confianca
