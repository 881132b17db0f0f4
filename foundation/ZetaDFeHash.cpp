/*
 * Computes SHA-1 with OpenSSL's one-shot EVP_Digest and encodes the raw digest with
 * EVP_EncodeBlock. A failing digest becomes an EZetaDFeException carrying the earliest queued
 * OpenSSL error text.
 */
#include <openssl/err.h>
#include <openssl/evp.h>

#include "ZetaDFeException.h"
#include "ZetaDFeHash_p.h"

std::string Sha1Base64(std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int tamanho = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &tamanho, EVP_sha1(), nullptr) != 1) {
    char erro[256] = {};
    ERR_error_string_n(ERR_get_error(), erro, sizeof erro);
    throw EZetaDFeException(std::string("Falha ao calcular SHA-1: ") + erro);
  }
  // Four characters per three bytes, rounded up: SHA-1's 20 bytes give 28 characters.
  std::string base64(4 * ((tamanho + 2) / 3), '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(base64.data()), digest, static_cast<int>(tamanho));
  base64.resize(static_cast<std::size_t>(n));
  return base64;
}
