#pragma once
// The NSS side of TDFeWinCrypt, shared by its units.

#include <memory>
#include <string>

#include "Nss_p.h"
#include "ZetaDFeWinCrypt.h"

struct TDFeWinCrypt::Impl {
  std::shared_ptr<nss::Banco> banco;  // kept open while its objects are held
  nss::CertPtr certificado;
  nss::PrivateKeyPtr chave;  // stays in its slot; a token's never leaves it
  // A software key as OpenSSL holds it, read once per load: NSS's RSA takes
  // several times as long for each signature. Empty for a token's key.
  crypto::PrivateKey chaveMemoria;
  nss::Pin pin;  // what the password callback offers
  bool usaLogin = false;  // counted among the users of its token's login
  // A PKCS#12's key and certificate live in a private database in memory
  // (tmpfs) while loaded; it is closed and removed on release.
  std::string pastaPFX;
  nss::SlotPtr slotPFX;
};

namespace winCrypt {

// Serial number as the DER integer's bytes in upper-case hexadecimal.
std::string NumeroSerie(const CERTCertificate& certificado);
// True when the slot is a token or smart card rather than NSS's own database.
bool EmHardware(PK11SlotInfo* slot);

}  // namespace winCrypt
