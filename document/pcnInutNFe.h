#pragma once
// The number-range voiding request, inutNFe, with its identifier and, when the
// signature's URI is set, the Signature skeleton for the signing layer.
//
// One object per voiding: set the fields and Versao, call BuildXml, take
// Gerador().ArquivoFormatoXML() and Id. Bad data never raises: it becomes
// alerts.

#include <cstdint>
#include <string>

#include "pcnConversaoNota.h"
#include "pcnGerador.h"
#include "pcnLeitor.h"
#include "pcnRetInutNFe.h"
#include "pcnSignature.h"

class TinutNFe {
 public:
  TGerador& Gerador() { return gerador_; }
  const TGerador& Gerador() const { return gerador_; }
  TLeitor& Leitor() { return leitor_; }

  TpcnTipoAmbiente tpAmb = taProducao;
  std::int32_t cUF = 0;
  std::int32_t ano = 0;  // four digits or two; a build leaves two
  std::string CNPJ;      // formatted or not
  std::int32_t mod = 0;
  std::int32_t serie = 0;
  std::int32_t nNFIni = 0;
  std::int32_t nNFFin = 0;
  std::string xJust;
  std::string Id;  // computed by BuildXml
  std::string Versao;
  TRetInutNFe RetInutNFe;
  TSignature Signature;

  // True when this build raised no alert.
  [[nodiscard]] bool BuildXml();

 private:
  void WriteCampos();

  TGerador gerador_;
  TLeitor leitor_;
};

// "ID" + state, year, CNPJ digits, model, series and both numbers, each
// zero-filled to its width: 43 characters with a 14-digit CNPJ.
std::string MontarIdInutilizacao(const TinutNFe& inut);
