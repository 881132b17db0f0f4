/*
 * Judges who signed an authorisation protocol read from a file, and words the warning for one that
 * counts. ConferirConfiancaProtocolo can only add a failure to the reading, and AvisoProtocolo
 * only phrases the outcome for a signed or unsigned protocol.
 */
#include "ZetaNFeProtocoloConfianca.h"

#include "ZetaDFeAssinante.h"
#include "ZetaNFeLeituraSegura.h"

namespace {

// The same words whoever signed: a signature must not read as the authority's.
constexpr const char* kSoConsultaConfirma =
    ": a chave e o resumo conferem com a nota, mas só a consulta à SEFAZ (\"Consultar\") confirma a autorização";

}  // namespace

void ConferirConfiancaProtocolo(TNFeLida& lida, const std::string& raizes) {
  // An earlier failure is kept as it stands, and an unsigned protocol has no signer to judge.
  if (!lida.FalhaProtocolo.empty() || lida.CertificadoProtocolo.empty()) return;
  // A company can sign anything it likes with its own certificate.
  if (ConferirTitular(lida.CertificadoProtocolo, lida.Emitente).empty()) {
    lida.FalhaProtocolo = "protocolo assinado pelo próprio emitente, " + DescreverAssinante(lida.CertificadoProtocolo) +
                          ": só a SEFAZ emite o protocolo";
    return;
  }
  // The chain is checked only after the emitter test, so a protocol the emitter signed is refused
  // as such even under a trusted chain.
  if (const std::string cadeia = ConferirCadeiaAssinatura(lida.CertificadoProtocolo, raizes); !cadeia.empty())
    lida.FalhaProtocolo = "assinatura do protocolo: " + cadeia;
}

std::string AvisoProtocolo(const std::string& certificadoBase64) {
  if (certificadoBase64.empty())
    return std::string("O protocolo de autorização não traz assinatura") + kSoConsultaConfirma;
  std::string assinante = DescreverAssinante(certificadoBase64);
  // An unreadable certificate still yields a full sentence naming it as such.
  if (assinante.empty()) assinante = "certificado ilegível";
  return "O protocolo de autorização traz a assinatura de " + assinante + kSoConsultaConfirma;
}
