#pragma once
// The one digest the document utilities compute.

#include <string>
#include <string_view>

// Standard Base64 ("=" fill, no line breaks) of the bytes' raw SHA-1 digest.
// Raises EZetaDFeException with OpenSSL's text when the digest fails.
std::string Sha1Base64(std::string_view bytes);
