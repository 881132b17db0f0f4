#include "ZetaNFeChaveDaNota_p.h"

#include <algorithm>
#include <optional>
#include <string>

#include "Utf8.h"
#include "ZetaNFeException.h"
#include "ZetaUtilTexto.h"
#include "pcnAuxiliar.h"
#include "pcnLeiauteNFe.h"

namespace {

constexpr std::string_view kPrefixo = "NFe";
constexpr std::size_t kDigitosChave = 44;

// A field the key repeats: where it stands in the key, and how the message
// names it.
struct Parte {
  std::size_t inicio, largura;
  std::string_view tag, nome, difere;
};

// In the key's order; the emitter and the emission date are read apart.
constexpr Parte kCUF{0, 2, "cUF", "o código da UF", "difere do"};
constexpr Parte kPartes[] = {
    {20, 2, "mod", "o modelo", "difere do"},          {22, 3, "serie", "a série", "difere da"},
    {25, 9, "nNF", "o número", "difere do"},          {34, 1, "tpEmis", "o tipo de emissão", "difere do"},
    {35, 8, "cNF", "o código numérico", "difere do"}, {43, 1, "cDV", "o dígito verificador", "difere do"},
};
constexpr std::size_t kInicioAAMM = 2, kInicioEmitente = 6, kLarguraEmitente = 14;

std::string Texto(xmlNode* pai, std::string_view nome, std::string_view ns) {
  return std::string(utf8::Trim(xs::Conteudo(xs::FilhoElemento(pai, nome, ns))));
}

[[noreturn]] void Diferente(std::string_view nome, std::string_view tag, const std::string& valor,
                            std::string_view difere, std::string_view daChave) {
  throw EZetaNFeException("Chave de acesso não confere com a nota: " + std::string(nome) + " (" + std::string(tag) +
                          " " + (valor.empty() ? std::string("ausente") : valor) + ") " + std::string(difere) +
                          " da chave (" + std::string(daChave) + ")");
}

// A number of the note as the key writes it: its digits, left-filled with
// zeros to the width; anything else names no key.
bool Confere(const std::string& valor, std::string_view daChave) {
  return IsAllDigits(valor) && valor.size() <= daChave.size() &&
         FillLeftToWidth(valor, static_cast<int>(daChave.size()), U'0') == daChave;
}

void ConferirParte(xmlNode* grupo, std::string_view ns, std::string_view chave, const Parte& p) {
  const std::string valor = Texto(grupo, p.tag, ns);
  const std::string_view daChave = chave.substr(p.inicio, p.largura);
  if (!Confere(valor, daChave)) Diferente(p.nome, p.tag, valor, p.difere, daChave);
}

// Year and month (YYMM) of the emission date under the name of the note's own
// layout: dEmi in 2.00, dhEmi after it. The other name is not the layout's
// and the reader passes over it, so it must not stand for the date.
void ConferirEmissao(xmlNode* infNFe, xmlNode* ide, std::string_view ns, std::string_view chave) {
  const std::optional<TVersaoLeiauteNFe> leiaute =
      VersaoLeiauteNFe(utf8::Trim(xs::Atributo(infNFe, "versao")));
  const std::string_view tag = leiaute == TVersaoLeiauteNFe::v200 ? "dEmi" : "dhEmi";
  const std::string valor = Texto(ide, tag, ns);
  const std::string_view daChave = chave.substr(kInicioAAMM, 4);
  const bool confere = valor.size() >= 7 && valor[4] == '-' && IsAllDigits(valor.substr(0, 4)) &&
                       valor.substr(2, 2) + valor.substr(5, 2) == daChave;
  if (!confere) Diferente("o ano e o mês da emissão", tag, valor, "diferem dos", daChave);
}

// The document the writer puts in the key: the CNPJ of the tax office that
// issued the note when it names one (avulsa), else the emitter's CNPJ, or its
// CPF left-filled with zeros.
void ConferirEmitente(xmlNode* infNFe, std::string_view ns, std::string_view chave) {
  const std::string_view daChave = chave.substr(kInicioEmitente, kLarguraEmitente);
  if (const std::string orgao = Texto(xs::FilhoElemento(infNFe, "avulsa", ns), "CNPJ", ns); !orgao.empty()) {
    if (!Confere(orgao, daChave)) Diferente("o CNPJ do órgão emitente (avulsa)", "CNPJ", orgao, "difere do", daChave);
    return;
  }
  xmlNode* emit = xs::FilhoElemento(infNFe, "emit", ns);
  std::string_view tag = "CNPJ";
  std::string valor = Texto(emit, tag, ns);
  if (valor.empty()) {
    const std::string cpf = Texto(emit, "CPF", ns);
    if (!cpf.empty()) tag = "CPF", valor = cpf;
  }
  if (!Confere(valor, daChave))
    Diferente(tag == "CPF" ? "o CPF do emitente" : "o CNPJ do emitente", tag, valor, "difere do", daChave);
}

}  // namespace

void ConferirChaveDaNota(xmlNode* infNFe, std::string_view ns) {
  const std::string id = xs::Atributo(infNFe, "Id");
  const std::string_view chave = std::string_view(id).substr(std::min(id.size(), kPrefixo.size()));
  if (!id.starts_with(kPrefixo) || chave.size() != kDigitosChave || !IsAllDigits(chave))
    throw EZetaNFeException("Chave de acesso inválida: o Id \"" + id + "\" não é \"NFe\" seguido dos " +
                            std::to_string(kDigitosChave) + " dígitos da chave");
  int digito = 0;
  AccessKeyCheckDigit(digito, chave.substr(0, kDigitosChave - 1));
  if (chave.back() - '0' != digito)
    throw EZetaNFeException("Chave de acesso inválida: o dígito verificador da chave (" + std::string(1, chave.back()) +
                            ") não é o calculado (" + std::to_string(digito) + ")");
  xmlNode* ide = xs::FilhoElemento(infNFe, "ide", ns);
  ConferirParte(ide, ns, chave, kCUF);
  ConferirEmissao(infNFe, ide, ns, chave);
  ConferirEmitente(infNFe, ns, chave);
  for (const Parte& p : kPartes) ConferirParte(ide, ns, chave, p);
}
