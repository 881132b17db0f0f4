/*
 * Fills a certificate record from a crypto certificate and keeps its derived fields in step with
 * the holder's and issuer's names. PreencherDadosCertificado first sets the serial number and
 * thumbprint. It then sets the holder's name, whose setter derives RazaoSocial and CNPJ. Only when
 * that name yields no CNPJ does it read the ICP-Brasil other-name fields. Last come the expiry,
 * the issuer (which derives Certificadora) and the Base64 DER.
 */
#include "ZetaDFeSSLCertificado.h"

#include <algorithm>
#include <ctime>
#include <string_view>

#include "Base64.h"
#include "Certificate.h"
#include "Digest.h"

#include "Utf8.h"
#include "ZetaUtilTexto.h"
#include "ZetaValidador.h"

namespace {

// From the first "CN=" on, up to the first of the ends present (after the
// "CN="), or to the end of the name; npos when there is no "CN=".
std::string_view DepoisDoCN(std::string_view nome, std::string_view primeiroFim, std::string_view segundoFim) {
  const std::size_t cn = nome.find("CN=");
  // Without "CN=" the result is an empty view.
  if (cn == std::string_view::npos) return {};
  const std::string_view resto = nome.substr(cn + 3);
  std::size_t fim = resto.find(primeiroFim);
  // When the first end is absent, the second is tried. With neither, fim stays npos and substr
  // runs to the end; for example "CN=EMPRESA X:123..." with ":" gives "EMPRESA X".
  if (fim == std::string_view::npos) fim = resto.find(segundoFim);
  return resto.substr(0, fim);
}

// UTC seconds as the workstation's local date and time.
TDateTime HoraLocal(std::int64_t segundosUtc) {
  const auto t = static_cast<std::time_t>(segundosUtc);
  std::tm local{};
  localtime_r(&t, &local);
  TDateTime valor = 0;
  // A broken-down time can carry a leap second of 60, so seconds are clamped to 59 to keep the
  // encoding valid. A failed encoding gives 0.
  const bool ok = TryEncodeDateTime({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                                     std::min(local.tm_sec, 59), 0},
                                    valor);
  return ok ? valor : 0;
}

}  // namespace

void TDadosCertificado::SetNomeTitular(std::string value) {
  // An unchanged name returns early, so a CNPJ set afterwards (such as the ICP-Brasil fallback) is
  // kept.
  if (value == nomeTitular_) return;
  nomeTitular_ = std::move(value);
  razaoSocial_ = std::string(DepoisDoCN(nomeTitular_, ":", ","));
  // The old CNPJ is cleared before deriving, so it never survives a new name that has no document
  // in it.
  cnpj_.clear();
  const std::size_t cn = nomeTitular_.find("CN=");
  if (cn == std::string::npos) return;
  const std::size_t doisPontos = nomeTitular_.find(':', cn + 3);
  if (doisPontos == std::string::npos) return;
  std::string documento =
      KeepDigits(utf8::Copy(nomeTitular_, static_cast<long long>(utf8::CharIndex(nomeTitular_, doisPontos)) + 2, 14));
  // An empty result from either check means the digits passed, so a valid CNPJ or CPF is kept.
  if (ConferirCNPJ(documento).empty() || ConferirCPF(documento).empty()) cnpj_ = std::move(documento);
}

void TDadosCertificado::SetNomeEmissor(std::string value) {
  if (value == nomeEmissor_) return;
  nomeEmissor_ = std::move(value);
  certificadora_ = std::string(utf8::Trim(DepoisDoCN(nomeEmissor_, "RFB", ",")));
}

void TDadosCertificado::Limpar() {
  certificadora_.clear();
  cnpj_.clear();
  validade_ = 0;
  nomeEmissor_.clear();
  numeroSerie_.clear();
  razaoSocial_.clear();
  nomeTitular_.clear();
  tipoChave_ = tkcDesconhecido;
  certificadoBase64_.clear();
}

void PreencherDadosCertificado(TDadosCertificado& dados, const crypto::Certificate& certificado) {
  dados.SetNumeroSerie(BytesToHexText(certificado.SerialNumber()));
  // The DER is fetched once and used for both the thumbprint and the Base64 copy.
  const std::string der = certificado.Der();
  dados.SetImpressaoDigital(BytesToHexText(crypto::Digest(crypto::TDigest::Sha1, der)));
  // The holder must be set before the CNPJ check, because this setter derives the CNPJ.
  dados.SetNomeTitular(certificado.Subject());
  if (dados.CNPJ().empty()) {
    // ICP-Brasil: the company's CNPJ, else the CPF within the holder's data.
    std::string documento(utf8::Trim(certificado.OtherName("2.16.76.1.3.3")));
    if (!documento.empty()) {
      documento = documento.substr(0, 14);
    } else {
      const std::string titular(utf8::Trim(certificado.OtherName("2.16.76.1.3.1")));
      // The first 8 characters of the holder data precede the CPF. A value of 8 characters or
      // fewer gives an empty document.
      documento = titular.size() > 8 ? titular.substr(8, 11) : std::string();
    }
    dados.SetCNPJ(documento);
  }
  // NotAfter is taken as UTC seconds; an unencodable time leaves Validade at 0.
  dados.SetValidade(HoraLocal(certificado.NotAfter()));
  dados.SetNomeEmissor(certificado.Issuer());
  dados.SetCertificadoBase64(crypto::EncodeBase64(der));
}
