/*
 * Encodes and decodes standard Base64 through OpenSSL's block calls, slicing long inputs so each
 * call's size fits an int. IsBase64 gates decoding, so only well-formed text reaches OpenSSL.
 */
#include "Base64.h"

#include <openssl/evp.h>

#include <algorithm>

#include "CryptoError.h"

namespace crypto {

namespace {

// OpenSSL takes sizes as int: long inputs go in slices (whole groups of three
// bytes or four characters, so no fill lands inside the result).
constexpr std::size_t kBytesPerSlice = 3 * (1u << 20);
// 3 MiB of bytes encode to exactly 4 MiB of characters, so only the last slice can carry fill.
constexpr std::size_t kCharsPerSlice = 4 * (1u << 20);

bool IsAlphabet(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// The count of trailing '=' characters, for example 1 for "QUI=".
std::size_t Fill(std::string_view text) { return text.size() - text.find_last_not_of('=') - 1; }

}  // namespace

std::string EncodeBase64(std::string_view bytes) {
  // The exact output length: for example, 5 bytes give (5 + 2) / 3 * 4 = 8 characters.
  std::string out((bytes.size() + 2) / 3 * 4, '\0');
  auto* target = reinterpret_cast<unsigned char*>(out.data());
  for (std::size_t at = 0; at < bytes.size(); at += kBytesPerSlice) {
    const std::size_t size = std::min(kBytesPerSlice, bytes.size() - at);
    const int written =
        EVP_EncodeBlock(target, reinterpret_cast<const unsigned char*>(bytes.data() + at), static_cast<int>(size));
    target += written;
  }
  return out;
}

bool IsBase64(std::string_view text) {
  if (text.empty() || text.size() % 4 != 0) return false;
  // An all-'=' text gets a fill of its whole length, at least 4, and is refused.
  const std::size_t fill = text.find_last_not_of('=') == std::string_view::npos ? text.size() : Fill(text);
  if (fill > 2) return false;
  text.remove_suffix(fill);
  return std::all_of(text.begin(), text.end(), IsAlphabet);
}

std::string DecodeBase64(std::string_view text) {
  if (text.empty()) return {};
  if (!IsBase64(text)) throw ECryptoError("Texto Base64 inválido");
  // Full groups are sized first and trimmed after: "QUI=" gets 3 bytes, then 2.
  std::string out(text.size() / 4 * 3, '\0');
  auto* target = reinterpret_cast<unsigned char*>(out.data());
  for (std::size_t at = 0; at < text.size(); at += kCharsPerSlice) {
    const std::size_t size = std::min(kCharsPerSlice, text.size() - at);
    EVP_DecodeBlock(target, reinterpret_cast<const unsigned char*>(text.data() + at), static_cast<int>(size));
    target += size / 4 * 3;
  }
  // EVP_DecodeBlock writes the fill as zero bytes.
  out.resize(out.size() - Fill(text));
  return out;
}

}  // namespace crypto
