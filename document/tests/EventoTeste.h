#pragma once
// Sample access keys and events for the tests of the event messages; the
// keys' check digits are worked out here, not by the code under test.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "ArquivosTeste.h"
#include "XmlTeste.h"

// The 43 digits followed by their modulo-11 check digit (weights 2 to 9 from
// the right, 0 for a remainder below 2).
inline std::string ChaveComDigito(std::string_view base) {
  int soma = 0;
  int peso = 2;
  for (std::size_t i = base.size(); i-- > 0;) {
    soma += (base[i] - '0') * peso;
    peso = peso == 9 ? 2 : peso + 1;
  }
  const int resto = soma % 11;
  return std::string(base) + static_cast<char>('0' + (resto < 2 ? 0 : 11 - resto));
}

// A key: state, 2105, the issuer field (14), model, series, number 123,
// emission 1, numeric code 12.
inline std::string Chave(std::string_view uf, std::string_view emitente, std::string_view modelo = "55",
                         std::string_view serie = "001") {
  return ChaveComDigito(std::string(uf) + "2105" + std::string(emitente) + std::string(modelo) + std::string(serie) +
                        "000000123" + "1" + "00000012");
}

inline constexpr const char* kCNPJ = "11222333000181";  // valid check digits
inline constexpr const char* kCPF = "11144477735";      // valid check digits

// The published schemas the project ships.
inline std::string Esquema(const std::string& nome) {
  return std::string(FISCORA_SOURCE_DIR) + "/resources/schemas/" + nome;
}

// Empty when the text validates against the schema, else xmllint's complaint.
inline std::string ProblemaDeEsquema(const std::string& esquema, const std::string& xml) {
  const ResultadoXmllint r = Xmllint("--noout --schema '" + Esquema(esquema) + "'", xml);
  return r.status == 0 ? std::string() : r.saida;
}

// The detEvento element alone, in the layout's namespace, as its detail schema expects.
inline std::string DetalheDoEvento(const std::string& xml) {
  const std::size_t inicio = xml.find("<detEvento");
  const std::string fecha = "</detEvento>";
  const std::size_t fim = xml.find(fecha);
  if (inicio == std::string::npos || fim == std::string::npos) return {};
  std::string det = xml.substr(inicio, fim + fecha.size() - inicio);
  det.insert(std::string_view("<detEvento").size(), " xmlns=\"http://www.portalfiscal.inf.br/nfe\"");
  return det;
}

// The alerts one per line, for a failure message.
inline std::string TodosOsAlertas(const std::vector<std::string>& alertas) {
  std::string s;
  for (const std::string& a : alertas) s += a + "\n";
  return s;
}
