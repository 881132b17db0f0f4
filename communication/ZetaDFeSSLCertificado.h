#pragma once
// What the signing layer knows of one certificate, and the list of the
// certificates of a store. Setting the holder's or the issuer's name derives
// the company name, the CNPJ and the certifying authority from it.

#include <string>

#include "DateTime.h"
#include "ZetaBase.h"

namespace crypto {
class Certificate;
}

enum TTipoChaveCertificado { tkcDesconhecido, tkcSoftware, tkcHardware };

class TDadosCertificado {
 public:
  // SHA-1 thumbprint, upper-case hexadecimal.
  const std::string& ImpressaoDigital() const { return impressaoDigital_; }
  void SetImpressaoDigital(std::string value) { impressaoDigital_ = std::move(value); }
  // Derived from NomeEmissor: after "CN=" up to "RFB", else to ",", else to the end, trimmed.
  const std::string& Certificadora() const { return certificadora_; }
  void SetCertificadora(std::string value) { certificadora_ = std::move(value); }
  // Derived from NomeTitular (the 14 characters after the CN's ":" kept when
  // they form a valid CNPJ or CPF); a strategy may fill it from elsewhere.
  const std::string& CNPJ() const { return cnpj_; }
  void SetCNPJ(std::string value) { cnpj_ = std::move(value); }
  // End of validity, local time.
  TDateTime Validade() const { return validade_; }
  void SetValidade(TDateTime value) { validade_ = value; }
  // Issuer's distinguished name; a new value derives Certificadora.
  const std::string& NomeEmissor() const { return nomeEmissor_; }
  void SetNomeEmissor(std::string value);
  // Serial number, upper-case hexadecimal, most significant byte first.
  const std::string& NumeroSerie() const { return numeroSerie_; }
  void SetNumeroSerie(std::string value) { numeroSerie_ = std::move(value); }
  // Derived from NomeTitular: after "CN=" up to ":", else to ",", else to the end.
  const std::string& RazaoSocial() const { return razaoSocial_; }
  void SetRazaoSocial(std::string value) { razaoSocial_ = std::move(value); }
  // Subject's distinguished name; a new value derives RazaoSocial and CNPJ.
  const std::string& NomeTitular() const { return nomeTitular_; }
  void SetNomeTitular(std::string value);
  TTipoChaveCertificado TipoChave() const { return tipoChave_; }
  void SetTipoChave(TTipoChaveCertificado value) { tipoChave_ = value; }
  // The DER certificate in Base64.
  const std::string& CertificadoBase64() const { return certificadoBase64_; }
  void SetCertificadoBase64(std::string value) { certificadoBase64_ = std::move(value); }

  // Empties every field but ImpressaoDigital.
  void Limpar();

 private:
  std::string impressaoDigital_;
  std::string certificadora_;
  std::string cnpj_;
  TDateTime validade_ = 0;
  std::string nomeEmissor_;
  std::string numeroSerie_;
  std::string razaoSocial_;
  std::string nomeTitular_;
  TTipoChaveCertificado tipoChave_ = tkcDesconhecido;
  std::string certificadoBase64_;
};

// The certificates of a store, owned by the list.
class TListaCertificados : public TZetaObjectList<TDadosCertificado> {
 public:
  // Raises EListError outside 0..Count-1.
  TDadosCertificado& Certificado(int index) { return ObterItem(index); }
  const TDadosCertificado& Certificado(int index) const { return ObterItem(index); }
};

// Fills the record from a certificate, TipoChave aside: serial number, SHA-1
// thumbprint, holder (deriving RazaoSocial and CNPJ), the CNPJ (else the CPF)
// of the ICP-Brasil subject-alternative-name fields when the holder's name has
// none, expiry in local time, issuer and the DER in Base64.
void PreencherDadosCertificado(TDadosCertificado& dados, const crypto::Certificate& certificado);
