/*
 * Holds the state table lookups, the registry of event-code converters keyed by document kind with
 * letter case ignored, and the reading of distributed documents' schema names. The registry is
 * created with the NF-e converter on first use; registration adds later kinds and keeps the first
 * converter for each kind.
 */
#include "pcnConversao.h"

#include <utility>

#include "Exception.h"
#include "Utf8.h"
#include "pcnConversaoNFe.h"

namespace {

// Scanned in order by the two functions below; abbreviations are compared exactly, so "sp" gives
// -1.
constexpr std::pair<std::string_view, std::int32_t> SiglasUF[] = {
    {"AC", 12}, {"AL", 27}, {"AP", 16}, {"AM", 13}, {"BA", 29}, {"CE", 23}, {"DF", 53}, {"ES", 32}, {"GO", 52},
    {"MA", 21}, {"MT", 51}, {"MS", 50}, {"MG", 31}, {"PA", 15}, {"PB", 25}, {"PR", 41}, {"PE", 26}, {"PI", 22},
    {"RJ", 33}, {"RN", 24}, {"RS", 43}, {"RO", 11}, {"RR", 14}, {"SC", 42}, {"SP", 35}, {"SE", 28}, {"TO", 17},
};

// The value names are the codes: the attribute names the schema.
constexpr TCodeEntry<TSchemaDFe> NomesSchemaDFe[] = {
    {"schresNFe", schresNFe},
    {"schresEvento", schresEvento},
    {"schprocNFe", schprocNFe},
    {"schprocEventoNFe", schprocEventoNFe},
    {"schresCTe", schresCTe},
    {"schprocCTe", schprocCTe},
    {"schprocCTeOS", schprocCTeOS},
    {"schprocEventoCTe", schprocEventoCTe},
    {"schresMDFe", schresMDFe},
    {"schprocMDFe", schprocMDFe},
    {"schprocEventoMDFe", schprocEventoMDFe},
    {"schresBPe", schresBPe},
    {"schprocBPe", schprocBPe},
    {"schprocEventoBPe", schprocEventoBPe},
};

// Seeded with the NF-e converter so that no reader depends on a static object
// of another file having registered it first.
std::vector<TStrToTpEventoDFe>& Registro() {
  // Created on the first call, so any registration made before that still finds the NF-e entry in
  // place.
  static std::vector<TStrToTpEventoDFe> registro{{TextoParaTpEvento, "NFE"}};
  return registro;
}

}  // namespace

std::int32_t StateCodeFromAbbrev(std::string_view abbreviation) {
  for (const auto& [sigla, codigo] : SiglasUF)
    if (sigla == abbreviation) return codigo;
  return -1;
}

std::string StateAbbrevFromCode(std::int32_t code) {
  for (const auto& [sigla, codigo] : SiglasUF)
    if (codigo == code) return std::string(sigla);
  return {};
}

const std::vector<TStrToTpEventoDFe>& ConversoresTpEvento() { return Registro(); }

// A kind already present in any letter case is ignored; a new kind is stored upper-cased.
void RegistrarConversorTpEvento(TConversorTpEvento conversor, std::string_view tipoDFe) {
  auto& registro = Registro();
  for (const auto& entrada : registro)
    if (utf8::SameText(entrada.TipoDFe, tipoDFe)) return;
  registro.push_back({conversor, utf8::AsciiUpper(tipoDFe)});
}

// Registration keeps one entry per kind, so at most one converter runs here.
TCodigoTpEvento TextoParaTpEventoDFe(bool& ok, std::string_view code, std::string_view tipoDFe) {
  TCodigoTpEvento result = tpevNaoMapeado;
  for (const auto& entrada : Registro())
    if (utf8::SameText(entrada.TipoDFe, tipoDFe)) result = entrada.Conversor(ok, code);
  return result;
}

// The part before the first '_' is read, with "sch" added when absent: "resNFe_v1.01" becomes
// "resNFe" and then "schresNFe". The lookup ignores letter case.
TSchemaDFe TextoParaSchemaDFe(std::string_view text) {
  std::string nome(text.substr(0, text.find('_')));
  if (!nome.starts_with("sch")) nome.insert(0, "sch");
  bool ok = false;
  const TSchemaDFe result = CodeTableLookupFromText<TSchemaDFe>(ok, nome, NomesSchemaDFe);
  if (!ok) throw Exception("\"" + nome + "\" não é um valor TSchemaDFe válido.");
  return result;
}
