#pragma once
// OpenSSL's description of each of our digests, for the units that digest or sign.

#include <openssl/evp.h>

#include "Digest.h"

namespace crypto {

// Never null for a value of the enumeration.
const EVP_MD* DigestMd(TDigest algorithm);

}  // namespace crypto
