// The contingency data printed on a DANFE issued outside the normal mode.

#include <cstdint>

#include "DateTime.h"
#include "ZetaNFe.h"
#include "ZetaNFeException.h"
#include "ZetaUtilTexto.h"
#include "pcnAuxiliar.h"
#include "pcnNFe.h"

namespace {

std::string CodigoUF(const TNFe& nfe) {
  if (nfe.Dest.EnderDest.UF == "EX") return "99";
  const std::int32_t municipio = nfe.Ide.tpNF == tpnfSaida ? nfe.Dest.EnderDest.cMun : nfe.Emit.EnderEmit.cMun;
  return InteiroComZeros(municipio, 7).substr(0, 2);
}

std::string FormaEmissao(TpcnTipoEmissao tpEmis) {
  switch (tpEmis) {
    case teContingencia:
    case teFSDA:
    case teSVCAN:
    case teSVCRS:
      return TpEmisParaTexto(tpEmis);
    default:
      return "0";
  }
}

std::string DocumentoDestinatario(const TNFe& nfe) {
  if (nfe.Dest.EnderDest.UF == "EX") return std::string(14, '0');
  // Padding would cut a longer document to fit and name someone else.
  const std::string digitos = KeepDigits(nfe.Dest.CNPJCPF);
  if (digitos.size() > 14)
    throw EZetaNFeException("Código de contingência inválido: CNPJ/CPF do destinatário com mais de 14 dígitos (" +
                            digitos + ")");
  return PreencherZerosTexto(digitos, 14);
}

// The total in cents, rounded half away from zero.
std::string TotalEmCentavos(Currency vNF) {
  constexpr std::int64_t kPorCentavo = Currency::Scale / 100;
  const std::int64_t bruto = vNF.Raw();
  const std::int64_t centavos = (bruto + (bruto < 0 ? -kPorCentavo / 2 : kPorCentavo / 2)) / kPorCentavo;
  return ZeroPaddedInt(centavos, 14);
}

}  // namespace

std::string MontarCodigoContingencia(const TNFe& nfe) {
  const TICMSTot& t = nfe.Total.ICMSTot;
  int ano = 0, mes = 0, dia = 0;
  DecodeDate(nfe.Ide.dEmi, ano, mes, dia);
  std::string codigo = CodigoUF(nfe) + FormaEmissao(nfe.Ide.tpEmis) + DocumentoDestinatario(nfe) +
                       TotalEmCentavos(t.vNF) + (t.vICMS != Currency() ? "1" : "2") +
                       (t.vST != Currency() ? "1" : "2") + InteiroComZeros(dia, 2);
  // A code of the wrong length or with other characters would still get a
  // digit and print as valid; it names no note.
  int digito = 0;
  if (!TZetaNFe::DigitoContingencia(digito, codigo))
    throw EZetaNFeException("Código de contingência inválido: esperados 35 dígitos, obtido \"" + codigo +
                            "\" (confira o CNPJ/CPF do destinatário e o valor da nota)");
  return codigo + std::to_string(digito);
}

bool TZetaNFe::DigitoContingencia(int& digito, const std::string& texto) {
  static constexpr std::string_view kPesos = "43298765432987654329876543298765432";
  digito = 0;
  if (texto.size() != kPesos.size() || !IsAllDigits(texto)) return false;
  int soma = 0;
  for (std::size_t i = 0; i < texto.size(); ++i) soma += (texto[i] - '0') * (kPesos[i] - '0');
  const int resto = soma % 11;
  digito = resto <= 1 ? 0 : 11 - resto;
  return true;
}
