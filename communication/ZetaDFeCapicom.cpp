#include "ZetaDFeCapicom.h"

#include "ZetaDFeException.h"
#include "ZetaDFeSSL.h"

void TDFeCapicom::LerCertificado() {
  const bool doArquivo = !ssl_.ArquivoPFX().empty() || (!pfxDoArquivo_.empty() && ssl_.DadosPFX() == pfxDoArquivo_);
  if (ssl_.NumeroSerie().empty() && !doArquivo) {
    if (ssl_.DadosPFX().empty()) throw EZetaDFeException("Número de Série do Certificado Digital não especificado !");
    throw EZetaDFeException(
        "TDFeCapicom não suporta carga de Certificado por DadosPFX.\r\nUtilize \"NumeroSerie\" ou \"ArquivoPFX\"");
  }
  // Reading the file moves its bytes to DadosPFX; they are remembered as the
  // file's, so a later load of the same certificate is not refused.
  TDFeWinCrypt::LerCertificado();
  if (doArquivo) pfxDoArquivo_ = ssl_.DadosPFX();
}

std::string TDFeCapicom::SelecionarCertificado() {
  const std::string serie = TDFeWinCrypt::SelecionarCertificado();
  return serie.empty() ? serie : DadosCertificado().NumeroSerie();
}
