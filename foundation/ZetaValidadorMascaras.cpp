/*
 * Produces printed forms of phone, CPF, CNPJ and CEP numbers from the digits found in any text,
 * without validating them. Phone numbers pick a star mask by digit count and fill it from the
 * right through PreencherMascara, which works on UTF-8 code points. The fixed-width documents are
 * left-filled with "0" and cut into groups by Montar.
 */
#include <vector>

#include "Utf8.h"
#include "ZetaUtilTexto.h"
#include "ZetaValidador.h"

namespace {

std::vector<char32_t> CodePoints(std::string_view texto) {
  std::vector<char32_t> r;
  for (std::size_t i = 0; i < texto.size();) r.push_back(utf8::Next(texto, i));
  return r;
}

// Copies the widths in order, each followed by its separator, and drops characters past the sum of
// the widths. For example, CPF "00000000123" becomes "000.000.001-23".
std::string Montar(const std::string& d, std::initializer_list<std::pair<std::size_t, std::string_view>> partes) {
  std::string r;
  std::size_t pos = 0;
  for (const auto& [largura, depois] : partes) {
    r.append(d, pos, largura);
    r += depois;
    pos += largura;
  }
  return r;
}

std::string_view MascaraDoTelefone(const std::string& d, bool comecavaComZero) {
  const std::size_t n = utf8::Length(d);
  if (n < 9) return "****-****";
  if (n == 9) return "*****-****";
  // A service number (0800...) gets back the leading "0" that was dropped.
  if (n == 10) return comecavaComZero && d.compare(1, 2, "00") == 0 ? "****-***-****" : "(**)****-****";
  if (n == 11) return "(**)*****-****";
  if (n == 12) return "+**(**)****-****";
  return "+**(**)*****-****";
}

}  // namespace

std::string PreencherMascara(std::string_view valor, std::string_view mascara) {
  const std::vector<char32_t> v = CodePoints(utf8::Trim(valor));
  const std::vector<char32_t> m = CodePoints(mascara);
  std::vector<char32_t> r(m.size());
  std::size_t restantes = v.size();
  for (std::size_t i = m.size(); i-- > 0;) {
    if (m[i] != U'*')
      r[i] = m[i];
    else
      r[i] = restantes > 0 ? v[--restantes] : U'0';
  }
  std::string texto;
  for (const char32_t c : r) texto += utf8::Encode(c);
  return texto;
}

std::string MascararTelefone(std::string_view telefone, std::string_view dddPadrao) {
  std::string d = KeepDigits(telefone);
  const bool comecavaComZero = !d.empty() && d[0] == '0';
  d = RemoverZerosEsquerda(d);
  if (d.empty() || d == "0") return {};
  if (d.size() <= 9 && !dddPadrao.empty()) d = std::string(utf8::Left(dddPadrao, 2)) + d;
  // Past 12 digits, zeros after the two-digit country code are dropped: "55011987654321" becomes
  // "5511987654321", printed "+55(11)98765-4321".
  if (utf8::Length(d) > 12) d = d.substr(0, 2) + RemoverZerosEsquerda(d.substr(2));
  return PreencherMascara(d, MascaraDoTelefone(d, comecavaComZero));
}

std::string MascararCPF(std::string_view texto) {
  const std::string d = FillLeftToWidth(KeepDigits(texto), 11, U'0');
  return Montar(d, {{3, "."}, {3, "."}, {3, "-"}, {2, ""}});
}

std::string MascararCNPJ(std::string_view texto) {
  const std::string d = FillLeftToWidth(KeepDigits(texto), 14, U'0');
  return Montar(d, {{2, "."}, {3, "."}, {3, "/"}, {4, "-"}, {2, ""}});
}

std::string MascararCNPJouCPF(std::string_view texto) {
  const std::string d = KeepDigits(texto);
  if (d.empty()) return {};
  return d.size() == 14 ? MascararCNPJ(d) : MascararCPF(d);
}

std::string MascararCEP(std::string_view texto) {
  std::string d = KeepDigits(texto);
  if (d.size() < 5) d = FillLeftToWidth(d, 5, U'0');
  // For example, "1310" becomes "01310", then "01310000", printed "01310-000". Montar reads only
  // the first eight characters.
  d = d.size() == 5 ? d + "000" : FillLeftToWidth(d, 8, U'0');
  return Montar(d, {{5, "-"}, {3, ""}});
}

std::string MascararCEPNumero(std::int32_t cep) { return MascararCEP(std::to_string(cep)); }
