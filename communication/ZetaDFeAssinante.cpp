/*
 * Judges the certificate inside a signature. It decodes the Base64 DER and reads the holder's
 * data, compares the holder's CNPJ/CPF digits with the emitter's, and verifies the chain against
 * the store from confianca::Loja with the extra roots added. Each public function returns a
 * reason, empty on acceptance, and catches the certificate's read errors instead of raising.
 * ConferirAssinante checks the holder first and checks the chain only when the holder matches.
 */
#include "ZetaDFeAssinante.h"

#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <filesystem>
#include <memory>

#include "Base64.h"
#include "Certificate.h"
#include "Confianca_p.h"
#include "CryptoError.h"
#include "ZetaDFeSSLCertificado.h"
#include "ZetaUtilTexto.h"

namespace {

// A deleter for unique_ptr, so each OpenSSL object is freed on every return path.
struct Free {
  void operator()(X509* p) const noexcept { X509_free(p); }
  void operator()(X509_STORE_CTX* p) const noexcept { X509_STORE_CTX_free(p); }
};

// The reason the certificate does not chain to the trusted roots (with
// `raizes` added); empty when it does.
std::string ConferirCadeia(const std::string& der, const std::string& raizes) {
  std::error_code ec;
  // An extra roots path that was given but is missing is reported, not silently skipped. An
  // existence check that errors counts as missing.
  if (!raizes.empty() && !std::filesystem::exists(raizes, ec))
    return "Raízes confiáveis não encontradas em \"" + raizes + "\": cadeia do certificado não verificada";
  std::string erro;
  const std::shared_ptr<X509_STORE> loja = confianca::Loja(raizes, erro, confianca::Uso::Assinatura);
  if (!loja) return erro + ": cadeia do certificado não verificada";
  const auto* bytes = reinterpret_cast<const unsigned char*>(der.data());
  // d2i_X509 advances the local pointer, not der. It yields null when the bytes are not a
  // certificate.
  const std::unique_ptr<X509, Free> certificado(d2i_X509(nullptr, &bytes, static_cast<long>(der.size())));
  const std::unique_ptr<X509_STORE_CTX, Free> contexto(X509_STORE_CTX_new());
  if (!certificado || !contexto || X509_STORE_CTX_init(contexto.get(), loja.get(), certificado.get(), nullptr) != 1)
    return "Certificado da assinatura inválido";
  // The time check is off, so an expired certificate still chains.
  X509_STORE_CTX_set_flags(contexto.get(), X509_V_FLAG_NO_CHECK_TIME);
  if (X509_verify_cert(contexto.get()) == 1) return {};
  // The reason carries OpenSSL's text for the verification error code.
  return std::string("Certificado da assinatura não pertence a uma cadeia confiável: ") +
         X509_verify_cert_error_string(X509_STORE_CTX_get_error(contexto.get()));
}

}  // namespace

namespace {

// The certificate's bytes and holder; false for one that cannot be read.
bool LerCertificadoAssinatura(const std::string& certificadoBase64, std::string& der, TDadosCertificado& dados) {
  // A bad Base64 or DER surfaces as ECryptoError, which turns into false.
  try {
    der = crypto::DecodeBase64(certificadoBase64);
    PreencherDadosCertificado(dados, crypto::Certificate::FromDer(der));
    return true;
  } catch (const crypto::ECryptoError&) {
    return false;
  }
}

std::string ConferirTitularLido(const TDadosCertificado& dados, const std::string& cnpjEmitente) {
  const std::string emitente = KeepDigits(cnpjEmitente);
  const std::string titular = KeepDigits(dados.CNPJ());
  // A company's branches share the first 8 digits; a CPF must match whole.
  const std::size_t raiz = emitente.size() == 14 ? 8 : emitente.size();
  // An empty emitter is always refused. So is a holder of another length, such as a CPF holder for
  // a CNPJ emitter.
  if (emitente.empty() || titular.size() != emitente.size() || titular.compare(0, raiz, emitente, 0, raiz) != 0)
    return "Assinatura feita com o certificado de \"" + dados.RazaoSocial() + "\" (CNPJ/CPF " +
           (titular.empty() ? std::string("não identificado") : titular) + "), que não é o emitente " + emitente;
  return {};
}

}  // namespace

std::string ConferirTitular(const std::string& certificadoBase64, const std::string& cnpjEmitente) {
  std::string der;
  TDadosCertificado dados;
  if (!LerCertificadoAssinatura(certificadoBase64, der, dados)) return "Certificado da assinatura inválido";
  return ConferirTitularLido(dados, cnpjEmitente);
}

std::string ConferirTitular(const crypto::Certificate& certificado, const std::string& cnpjEmitente) {
  TDadosCertificado dados;
  try {
    PreencherDadosCertificado(dados, certificado);
  } catch (const crypto::ECryptoError&) {
    return "Certificado da assinatura inválido";
  }
  return ConferirTitularLido(dados, cnpjEmitente);
}

std::string ConferirCadeiaAssinatura(const std::string& certificadoBase64, const std::string& raizes) {
  std::string der;
  TDadosCertificado dados;
  if (!LerCertificadoAssinatura(certificadoBase64, der, dados)) return "Certificado da assinatura inválido";
  return ConferirCadeia(der, raizes);
}

std::string ConferirAssinante(const std::string& certificadoBase64, const std::string& cnpjEmitente,
                              const std::string& raizes) {
  std::string der;
  TDadosCertificado dados;
  if (!LerCertificadoAssinatura(certificadoBase64, der, dados)) return "Certificado da assinatura inválido";
  const std::string titular = ConferirTitularLido(dados, cnpjEmitente);
  // A holder mismatch is reported before the chain is looked at.
  return titular.empty() ? ConferirCadeia(der, raizes) : titular;
}

std::string DescreverAssinante(const std::string& certificadoBase64) {
  std::string der;
  TDadosCertificado dados;
  if (!LerCertificadoAssinatura(certificadoBase64, der, dados)) return {};
  // The CNPJ appears as the certificate data gives it, not reduced to digits.
  const std::string cnpj = dados.CNPJ().empty() ? std::string("não identificado") : dados.CNPJ();
  return "\"" + dados.RazaoSocial() + "\" (CNPJ " + cnpj + ")";
}
