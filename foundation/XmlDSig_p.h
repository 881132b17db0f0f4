/*
 * Each identifier is a string_view over a literal, so it can be compared or written without
 * building a string: the signature namespace, canonicalization and enveloped transform, then
 * signature and digest algorithms in SHA-1, SHA-256 and SHA-512 forms.
 */
#pragma once
// The W3C identifiers that the signature writers name.

#include <string_view>

namespace xmldsig {

inline constexpr std::string_view kNamespace = "http://www.w3.org/2000/09/xmldsig#";
inline constexpr std::string_view kC14N = "http://www.w3.org/TR/2001/REC-xml-c14n-20010315";
inline constexpr std::string_view kEnveloped = "http://www.w3.org/2000/09/xmldsig#enveloped-signature";
inline constexpr std::string_view kRsaSha1 = "http://www.w3.org/2000/09/xmldsig#rsa-sha1";
// The SHA-256 and SHA-512 signature identifiers sit under xmldsig-more, unlike SHA-1's, and their
// digests under xmlenc.
inline constexpr std::string_view kRsaSha256 = "http://www.w3.org/2001/04/xmldsig-more#rsa-sha256";
inline constexpr std::string_view kRsaSha512 = "http://www.w3.org/2001/04/xmldsig-more#rsa-sha512";
inline constexpr std::string_view kSha1 = "http://www.w3.org/2000/09/xmldsig#sha1";
inline constexpr std::string_view kSha256 = "http://www.w3.org/2001/04/xmlenc#sha256";
inline constexpr std::string_view kSha512 = "http://www.w3.org/2001/04/xmlenc#sha512";

}  // namespace xmldsig
