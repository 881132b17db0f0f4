#pragma once
// Who signed a document: a valid signature proves only that the holder of the
// certificate inside it signed, so the certificate must belong to the
// document's emitter (same CNPJ root) and chain to a trusted root (see
// Confianca_p.h: the ICP-Brasil roots and the user's file, not the system's
// bundle of web CAs).

#include <string>

namespace crypto {
class Certificate;
}

// The reason the signer is not accepted, empty when accepted. `certificadoBase64`
// is the signature's X509Certificate (DER in Base64); `cnpjEmitente` the
// emitter's CNPJ or CPF as the document holds it; `raizes` a PEM file or a
// folder of PEM files with roots and authorities trusted besides the
// ICP-Brasil roots (none when empty). Validity
// dates are not judged here: a note signed with a certificate since expired
// keeps its signer. Never raises.
std::string ConferirAssinante(const std::string& certificadoBase64, const std::string& cnpjEmitente,
                              const std::string& raizes);

// The second half of ConferirAssinante: the reason the certificate does not
// chain to those roots, empty when it does. Never raises.
std::string ConferirCadeiaAssinatura(const std::string& certificadoBase64, const std::string& raizes);

// The first half of ConferirAssinante: the reason the certificate's holder is
// not the emitter (same CNPJ root, or the same CPF), empty when it is. Never raises.
std::string ConferirTitular(const std::string& certificadoBase64, const std::string& cnpjEmitente);
// The same for a certificate already read.
std::string ConferirTitular(const crypto::Certificate& certificado, const std::string& cnpjEmitente);

// "NAME" (CNPJ n) of the certificate's holder, the CNPJ "não identificado"
// when its name carries none; empty when the certificate cannot be read.
// Never raises.
std::string DescreverAssinante(const std::string& certificadoBase64);
