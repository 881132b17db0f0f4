// The IE a note carries is the IE the state check judged: every state's
// shortest and longest registrations, and the short forms the check fills
// with zeros (Bahia below 9 digits, Mato Grosso's 9), built into notes for
// the recipient, the carrier and the company itself.

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "ConferenciaNFe.h"
#include "InscricoesTeste.h"
#include "MontagemTeste.h"
#include "ZetaNFeNotasFiscais.h"
#include "ZetaValidador.h"
#include "pcnNFe.h"
#include "pcnNFeW.h"

namespace {

using namespace inscricoes_teste;

class InscricaoNaNota : public MontagemNFe {
 protected:
  int id_ = 0;

  // A sale to a company of `uf` whose stored IE is `ie`, built; null when it could not be.
  const TNFe* Montada(const std::string& uf, const std::string& ie, const TColunas& outras = {}) {
    TColunas colunas = {{"CPFCNPJ", "'11444777000161'"}, {"IERG", "'" + ie + "'"}, {"UF_SIGLA", "'" + uf + "'"}};
    for (const auto& [nome, valor] : outras) colunas[nome] = valor;
    Nota(++id_, colunas);
    Item(id_, id_);
    nfe.ListaNotas().Clear();
    const TResultadoMontagemNFe r = Montar(id_);
    EXPECT_TRUE(r.Montada) << r.Motivo;
    if (!r.Montada) return nullptr;
    return &nfe.ListaNotas().Nota(0).NFe();
  }
};

struct Caso {
  std::string uf;
  std::string digitado;
  std::string naNota;  // what the check judged
};

// The form the state check judges: Bahia below 9 digits and Mato Grosso's 9
// filled with zeros in front, every other registration as it is.
std::string Julgada(const std::string& uf, const std::string& numero) {
  if (uf == "BA" && numero.size() < 9) return std::string(9 - numero.size(), '0') + numero;
  if (uf == "MT" && numero.size() == 9) return "00" + numero;
  return numero;
}

// The shortest and longest of every state's formats as their own arithmetic
// makes them; the short forms the check fills.
std::vector<Caso> Casos() {
  std::vector<Caso> casos;
  std::mt19937 rng(95);
  for (const Variante& v : Variantes()) {
    const Amostra a = v.gerar(rng);
    // A rural producer's letter is no digit: the layout has no place for it.
    if (a.numero.front() == 'P') continue;
    casos.push_back({v.uf, a.numero, Julgada(v.uf, a.numero)});
  }
  // Bahia's 9 digits with zeros in front, typed without them: 3 to 8 digits
  // ("00" names a company that is no contributor).
  for (const std::size_t curto : {3u, 5u, 7u, 8u}) {
    const std::size_t zeros = 9 - curto;
    const std::string nove =
        BA(std::string(zeros, '0') + UmDe(rng, "123456789") + DigitosAleatorios(rng, 6 - zeros)).numero;
    casos.push_back({"BA", nove.substr(zeros), nove});
  }
  // Mato Grosso's 9 digits are its 11 without the two zeros in front.
  const std::string onze = MT("00" + DigitosAleatorios(rng, 8)).numero;
  casos.push_back({"MT", onze.substr(2), onze});
  return casos;
}

TEST_F(InscricaoNaNota, TheRecipientsIeIsCarriedAsTheCheckJudgedIt) {
  for (const Caso& c : Casos()) {
    SCOPED_TRACE(c.uf + " " + c.digitado);
    // The register's check passes what was typed...
    ASSERT_EQ(ConferirInscricaoEstadual(c.digitado, c.uf), "");
    EXPECT_EQ(InscricaoEstadualConferida(c.digitado, c.uf), c.naNota);
    const TNFe* n = Montada(c.uf, c.digitado);
    ASSERT_NE(n, nullptr);
    // ...the note carries the form it judged, which the same check passes as it stands...
    EXPECT_EQ(n->Dest.IE, c.naNota);
    EXPECT_EQ(IEDestinatarioEscrita(*n), c.naNota);
    EXPECT_EQ(InscricaoEstadualConferida(c.naNota, c.uf), c.naNota);
    // ...and the check before signing finds nothing in it.
    const std::optional<TRecusaConferencia> recusa = ConferirAntesDeAssinar(*n);
    if (recusa) {
      EXPECT_NE(recusa->Codigo, 210) << recusa->Linha1;
      EXPECT_NE(recusa->Codigo, 232) << recusa->Linha1;
    }
  }
}

// A short Bahia IE the check refuses is carried as stored, and the check
// before signing refuses it with the authority's code.
TEST_F(InscricaoNaNota, AShortBahiaIeTheCheckRefusesIsStoppedBeforeSigning) {
  std::mt19937 rng(7);
  const std::string nove = BA("00" + DigitosAleatorios(rng, 5)).numero;
  std::string errado = nove.substr(2);
  errado.back() = static_cast<char>('0' + (errado.back() - '0' + 1) % 10);
  ASSERT_NE(ConferirInscricaoEstadual(errado, "BA"), "");
  const TNFe* n = Montada("BA", errado);
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->Dest.IE, errado);
  const std::optional<TRecusaConferencia> recusa = ConferirAntesDeAssinar(*n);
  ASSERT_TRUE(recusa.has_value());
  EXPECT_EQ(recusa->Codigo, 210);
  EXPECT_NE(recusa->Linha1.find(errado), std::string::npos) << recusa->Linha1;
}

// The carrier's IE and the company's own take the same road.
TEST_F(InscricaoNaNota, TheCarriersAndTheCompanysIeAreCarriedAsJudged) {
  std::mt19937 rng(12);
  const std::string baCarrier = BA("000" + DigitosAleatorios(rng, 4)).numero;
  const std::string mtEmpresa = MT("00" + DigitosAleatorios(rng, 8)).numero;
  Executar("update TB_SPEDF_EMPRESA set IE = '" + mtEmpresa.substr(2) + "', UF = 'MT'");
  const TNFe* n = Montada("CE", "060000023",
                          {{"FRETE", "0"},
                           {"NOME_TRANSP", "'TRANSPORTES RAPIDOS LTDA'"},
                           {"CNPJ_TRANSP", "'30241987000105'"},
                           {"TRA_IE", "'" + baCarrier.substr(3) + "'"},
                           {"TRA_UF", "'BA'"}});
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->Transp.Transporta.IE, baCarrier);
  EXPECT_EQ(ConferirInscricaoEstadual(n->Transp.Transporta.IE, "BA"), "");
  EXPECT_EQ(n->Emit.IE, mtEmpresa);
  EXPECT_EQ(ConferirInscricaoEstadual(n->Emit.IE, "MT"), "");
}

}  // namespace
