/*
 * Exercises three general converters of pcnConversao. They are the state abbreviation and code
 * table in both directions, the registry that maps event-code text to TCodigoTpEvento by document
 * kind, and the parsing of schema names into TSchemaDFe. The registry is one shared list returned
 * by ConversoresTpEvento. Converters registered here stay in it for the rest of the process, so
 * later tests see them. Error cases are read through a helper that reports which exception type
 * came out.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "Exception.h"
#include "ZetaDFeException.h"
#include "pcnConversao.h"

namespace {

// Each of the 27 abbreviations is paired with the numeric code that both lookup directions must
// give.
constexpr std::pair<std::string_view, std::int32_t> Estados[] = {
    {"AC", 12}, {"AL", 27}, {"AP", 16}, {"AM", 13}, {"BA", 29}, {"CE", 23}, {"DF", 53}, {"ES", 32}, {"GO", 52},
    {"MA", 21}, {"MT", 51}, {"MS", 50}, {"MG", 31}, {"PA", 15}, {"PB", 25}, {"PR", 41}, {"PE", 26}, {"PI", 22},
    {"RJ", 33}, {"RN", 24}, {"RS", 43}, {"RO", 11}, {"RR", 14}, {"SC", 42}, {"SP", 35}, {"SE", 28}, {"TO", 17},
};

// A converter stub that accepts any text and always answers tpevGTV.
TCodigoTpEvento SempreGtv(bool& ok, std::string_view) {
  ok = true;
  return tpevGTV;
}

// Marks ok only for "110112" but returns tpevEncerramento for every text. A test can thus tell its
// answer from the NFE converter's tpevCancelamentoPorSubstituicao for the same code.
TCodigoTpEvento SempreEncerramento(bool& ok, std::string_view code) {
  ok = code == "110112";
  return tpevEncerramento;
}

// Turns the outcome of parsing into a string: a marker when EZetaDFeException is thrown, the
// message of any other Exception, or "no exception". The narrower handler is listed first so that
// it is the one that matches an EZetaDFeException.
std::string MensagemDoErro(std::string_view text) {
  try {
    TextoParaSchemaDFe(text);
  } catch (const EZetaDFeException&) {
    return "EZetaDFeException";
  } catch (const Exception& e) {
    return e.what();
  }
  return "no exception";
}

}  // namespace

TEST(StateTable, EveryStateBothWays) {
  for (const auto& [sigla, codigo] : Estados) {
    SCOPED_TRACE(sigla);
    EXPECT_EQ(StateCodeFromAbbrev(sigla), codigo);
    EXPECT_EQ(StateAbbrevFromCode(codigo), sigla);
  }
}

// Lookups neither fold case nor trim, so "sp" and " SP" both give -1. Codes outside the table,
// zero and negatives included, give an empty abbreviation.
TEST(StateTable, UnknownAbbreviationsAndCodes) {
  for (std::string_view sigla : {"sp", "Sp", "EX", "", " SP", "SP "}) {
    SCOPED_TRACE(sigla);
    EXPECT_EQ(StateCodeFromAbbrev(sigla), -1);
  }
  for (std::int32_t codigo : {90, 91, 0, -1, 10, 54}) EXPECT_EQ(StateAbbrevFromCode(codigo), "") << codigo;
}

// The NFE entry is first in the list before anything is registered. The kind is matched without
// regard to case ("NFe", "nfe", "NFE"). A code the converter does not know gives tpevNaoMapeado
// with ok set false.
TEST(EventCodeRegistry, NFeConverterIsThereWithoutAnyStartUpCall) {
  const auto& registro = ConversoresTpEvento();
  ASSERT_FALSE(registro.empty());
  EXPECT_EQ(registro.front().TipoDFe, "NFE");

  bool ok = false;
  EXPECT_EQ(TextoParaTpEventoDFe(ok, "110112", "NFe"), tpevCancelamentoPorSubstituicao);
  EXPECT_TRUE(ok);
  EXPECT_EQ(TextoParaTpEventoDFe(ok, "110110", "nfe"), tpevCCe);
  EXPECT_TRUE(ok);
  EXPECT_EQ(TextoParaTpEventoDFe(ok, "110113", "NFE"), tpevNaoMapeado);
  EXPECT_FALSE(ok);
}

// A second registration for a kind already held, even in other letter case, leaves both the list
// size and the first converter in place.
TEST(EventCodeRegistry, FirstConverterOfAKindStays) {
  const std::size_t antes = ConversoresTpEvento().size();
  RegistrarConversorTpEvento(SempreEncerramento, "nfe");
  EXPECT_EQ(ConversoresTpEvento().size(), antes);
  bool ok = false;
  EXPECT_EQ(TextoParaTpEventoDFe(ok, "110112", "nfe"), tpevCancelamentoPorSubstituicao);
  EXPECT_TRUE(ok);
}

// Both calls name the same kind in different case. Only the first, SempreGtv, is kept; it is
// stored as "ZZTESTE" and appended last.
TEST(EventCodeRegistry, NewKindIsHeldUpperCasedAtTheEnd) {
  RegistrarConversorTpEvento(SempreGtv, "ZzTeste");
  RegistrarConversorTpEvento(SempreEncerramento, "ZZTESTE");
  const auto& registro = ConversoresTpEvento();
  EXPECT_EQ(std::count_if(registro.begin(), registro.end(),
                          [](const TStrToTpEventoDFe& e) { return e.TipoDFe == "ZZTESTE"; }),
            1);
  EXPECT_EQ(registro.back().TipoDFe, "ZZTESTE");
  bool ok = false;
  EXPECT_EQ(TextoParaTpEventoDFe(ok, "qualquer", "zztESTE"), tpevGTV);
  EXPECT_TRUE(ok);
}

// With no converter for CTe, ok comes back exactly as passed in, whether it started true or false.
TEST(EventCodeRegistry, KindWithoutConverterLeavesOkAlone) {
  for (bool inicial : {true, false}) {
    bool ok = inicial;
    EXPECT_EQ(TextoParaTpEventoDFe(ok, "110111", "CTe"), tpevNaoMapeado);
    EXPECT_EQ(ok, inicial);
  }
}

TEST(SchemaDFe, EveryNameWithAndWithoutPrefixAndVersion) {
  const std::pair<TSchemaDFe, std::string_view> nomes[] = {
      {schresNFe, "resNFe"},
      {schresEvento, "resEvento"},
      {schprocNFe, "procNFe"},
      {schprocEventoNFe, "procEventoNFe"},
      {schresCTe, "resCTe"},
      {schprocCTe, "procCTe"},
      {schprocCTeOS, "procCTeOS"},
      {schprocEventoCTe, "procEventoCTe"},
      {schresMDFe, "resMDFe"},
      {schprocMDFe, "procMDFe"},
      {schprocEventoMDFe, "procEventoMDFe"},
      {schresBPe, "resBPe"},
      {schprocBPe, "procBPe"},
      {schprocEventoBPe, "procEventoBPe"},
  };
  for (std::size_t i = 0; i < std::size(nomes); ++i) {
    const auto& [valor, nome] = nomes[i];
    SCOPED_TRACE(nome);
    // The enum values must run 0 to 13 in the order listed.
    EXPECT_EQ(static_cast<std::size_t>(valor), i);
    const std::string texto(nome);
    EXPECT_EQ(TextoParaSchemaDFe(texto + "_v1.01.xsd"), valor);
    EXPECT_EQ(TextoParaSchemaDFe(texto), valor);
    EXPECT_EQ(TextoParaSchemaDFe("sch" + texto), valor);
    EXPECT_EQ(TextoParaSchemaDFe("sch" + texto + "_v1.00"), valor);
  }
}

TEST(SchemaDFe, LetterCaseOfTheNameIsIgnored) {
  EXPECT_EQ(TextoParaSchemaDFe("resnfe_v1.01"), schresNFe);
  EXPECT_EQ(TextoParaSchemaDFe("RESNFE"), schresNFe);
  EXPECT_EQ(TextoParaSchemaDFe("schPROCEVENTONFE_v1.00"), schprocEventoNFe);
}

// The name in the message is built in two steps. Everything from the first underscore is dropped,
// and "sch" is prefixed unless present in exactly that case. So "SCHresNFe_v1.01" becomes
// "schSCHresNFe", "_resNFe" and the empty text become just "sch", and a leading space is kept. The
// error arrives as a general Exception, not EZetaDFeException.
TEST(SchemaDFe, UnknownNameRaisesAGeneralErrorNamingIt) {
  EXPECT_EQ(MensagemDoErro("SCHresNFe_v1.01"), "\"schSCHresNFe\" não é um valor TSchemaDFe válido.");
  EXPECT_EQ(MensagemDoErro("_resNFe"), "\"sch\" não é um valor TSchemaDFe válido.");
  EXPECT_EQ(MensagemDoErro(""), "\"sch\" não é um valor TSchemaDFe válido.");
  EXPECT_EQ(MensagemDoErro("procNFCe_v4.00"), "\"schprocNFCe\" não é um valor TSchemaDFe válido.");
  EXPECT_EQ(MensagemDoErro(" resNFe"), "\"sch resNFe\" não é um valor TSchemaDFe válido.");
}
