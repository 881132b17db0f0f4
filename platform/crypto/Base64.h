#pragma once
// Standard Base64 (alphabet A-Z a-z 0-9 + /, "=" fill, no line breaks) over
// byte strings: the one encoder and decoder of the program.

#include <string>
#include <string_view>

namespace crypto {

std::string EncodeBase64(std::string_view bytes);
// True when the text is Base64 as EncodeBase64 writes it: not empty, a length
// that is a multiple of 4, at most two "=" at the end and every other
// character in the alphabet.
bool IsBase64(std::string_view text);
// The bytes of a text for which IsBase64 holds (and none for an empty text, as
// EncodeBase64 writes no bytes); raises ECryptoError for any other text.
std::string DecodeBase64(std::string_view text);

}  // namespace crypto
