#include "ZetaNFeProtocoloConfianca.h"

#include "Base64.h"
#include "Certificate.h"
#include "CryptoError.h"
#include "ZetaDFeAssinante.h"
#include "ZetaDFeSSLCertificado.h"
#include "ZetaNFeLeituraSegura.h"

namespace {

// The same words whoever signed: a signature must not read as the authority's.
constexpr const char* kSoConsultaConfirma =
    ": a chave e o resumo conferem com a nota, mas só a consulta à SEFAZ (\"Consultar\") confirma a autorização";

// "NAME" (CNPJ n) of the certificate's holder; empty when it cannot be read.
std::string Assinante(const std::string& certificadoBase64) {
  TDadosCertificado dados;
  try {
    PreencherDadosCertificado(dados, crypto::Certificate::FromDer(crypto::DecodeBase64(certificadoBase64)));
  } catch (const crypto::ECryptoError&) {
    return {};
  }
  const std::string cnpj = dados.CNPJ().empty() ? std::string("não identificado") : dados.CNPJ();
  return "\"" + dados.RazaoSocial() + "\" (CNPJ " + cnpj + ")";
}

}  // namespace

void ConferirConfiancaProtocolo(TNFeLida& lida, const std::string& raizes) {
  if (!lida.FalhaProtocolo.empty() || lida.CertificadoProtocolo.empty()) return;
  // A company can sign anything it likes with its own certificate.
  if (ConferirTitular(lida.CertificadoProtocolo, lida.Emitente).empty()) {
    lida.FalhaProtocolo = "protocolo assinado pelo próprio emitente, " + Assinante(lida.CertificadoProtocolo) +
                          ": só a SEFAZ emite o protocolo";
    return;
  }
  if (const std::string cadeia = ConferirCadeiaAssinatura(lida.CertificadoProtocolo, raizes); !cadeia.empty())
    lida.FalhaProtocolo = "assinatura do protocolo: " + cadeia;
}

std::string AvisoProtocolo(const std::string& certificadoBase64) {
  if (certificadoBase64.empty())
    return std::string("O protocolo de autorização não traz assinatura") + kSoConsultaConfirma;
  std::string assinante = Assinante(certificadoBase64);
  if (assinante.empty()) assinante = "certificado ilegível";
  return "O protocolo de autorização traz a assinatura de " + assinante + kSoConsultaConfirma;
}
