#pragma once
// TDFeCapicom: the store strategy with the CAPICOM strategy's own rules for
// loading: by serial number from the store, never from PKCS#12 bytes alone.
// With no COM here it stands on the same NSS store as TDFeWinCrypt; hashing,
// signing, listing and export are that strategy's.

#include "ZetaDFeWinCrypt.h"

class TDFeCapicom : public TDFeWinCrypt {
 public:
  explicit TDFeCapicom(TDFeSSL& ssl) : TDFeWinCrypt(ssl) {}

  // NumeroSerie: from the store. ArquivoPFX: the file with Senha. DadosPFX
  // alone is refused ("Utilize NumeroSerie ou ArquivoPFX").
  void LerCertificado() override;
  std::string SelecionarCertificado() override;

 protected:
  const char* NomeClasse() const override { return "TDFeCapicom"; }

 private:
  std::string pfxDoArquivo_;
};
