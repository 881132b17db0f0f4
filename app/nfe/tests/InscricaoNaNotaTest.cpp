// The IE a note carries is the one its register holds, digits only, for the
// company, the recipient and the carrier; what the check before signing
// refuses, with the authority's code for that party, is what the test
// authority refuses. Bahia at 2 to 9 digits (its registrations have 8 or 9;
// the state check judges a shorter number filled with zeros) and Mato Grosso
// at 9 and 11, valid and wrong, bare and punctuated.

#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "AutoridadeTeste.h"
#include "ConferenciaNFe.h"
#include "InscricoesTeste.h"
#include "MontagemTeste.h"
#include "ZetaNFeNotasFiscais.h"
#include "ZetaValidador.h"
#include "pcnNFe.h"

namespace {

using namespace inscricoes_teste;

enum class Parte { Empresa, Destinatario, Transportadora };

struct Estado {
  const char* uf;
  const char* municipio;
  const char* cidade;
};
constexpr Estado kBA{"BA", "2927408", "SALVADOR"};
constexpr Estado kMT{"MT", "5103403", "CUIABA"};
constexpr Estado kSemUF{"", "", ""};

struct Caso {
  std::string guardada;  // as the register holds it
  const Estado* estado;
  bool aceita;  // a registration its state has
};

std::string Digitos(const std::string& texto) {
  std::string d;
  for (const char c : texto)
    if (c >= '0' && c <= '9') d += c;
  return d;
}

// The last digit changed: the check digit no longer matches.
std::string Errada(std::string numero) {
  numero.back() = static_cast<char>('0' + (numero.back() - '0' + 1) % 10);
  return numero;
}

// "123.45678-9": punctuation as a register may have kept it.
std::string Pontuada(const std::string& numero) {
  if (numero.size() < 5) return numero;
  return numero.substr(0, 3) + "." + numero.substr(3, numero.size() - 4) + "-" + numero.substr(numero.size() - 1);
}

std::vector<Caso> Casos() {
  std::mt19937 rng(99);
  std::vector<Caso> casos;
  const auto ambas = [&casos](const std::string& numero, const Estado& e, bool aceita) {
    casos.push_back({numero, &e, aceita});
    casos.push_back({Pontuada(numero), &e, aceita});
  };
  // Bahia's 9 digits with zeros in front, stored without them (3 to 7 digits):
  // the state check passes them, but no registration is so short.
  for (std::size_t curto = 3; curto <= 7; ++curto) {
    const std::size_t zeros = 9 - curto;
    const std::string nove =
        BA(std::string(zeros, '0') + UmDe(rng, "123456789") + DigitosAleatorios(rng, 6 - zeros)).numero;
    EXPECT_EQ(ConferirInscricaoEstadual(nove.substr(zeros), "BA"), "") << nove;
    ambas(nove.substr(zeros), kBA, false);
    casos.push_back({Errada(nove.substr(zeros)), &kBA, false});
  }
  casos.push_back({"12", &kBA, false});
  casos.push_back({"09990190", &kBA, false});
  for (int n = 0; n < 3; ++n) {
    const std::string oito = BA(UmDe(rng, "123456789") + DigitosAleatorios(rng, 5)).numero;
    const std::string nove = BA(DigitosAleatorios(rng, 7)).numero;
    ambas(oito, kBA, true);
    ambas(nove, kBA, true);
    casos.push_back({Errada(oito), &kBA, false});
    casos.push_back({Errada(nove), &kBA, false});
    // Mato Grosso's 9 digits are its 11 without the two zeros in front.
    const std::string onze = MT("00" + DigitosAleatorios(rng, 8)).numero;
    const std::string outra = MT(UmDe(rng, "123456789") + DigitosAleatorios(rng, 9)).numero;
    ambas(onze, kMT, true);
    ambas(onze.substr(2), kMT, true);
    ambas(outra, kMT, true);
    casos.push_back({Errada(onze.substr(2)), &kMT, false});
    casos.push_back({Errada(outra), &kMT, false});
  }
  casos.push_back({"13726317840", &kMT, false});
  return casos;
}

// The text of the first <IE> inside the group `grupo` of the XML.
std::string IEDoGrupo(const std::string& xml, const std::string& grupo) {
  const std::size_t inicio = xml.find("<" + grupo + ">");
  const std::size_t fim = xml.find("</" + grupo + ">", inicio);
  const std::size_t ie = xml.find("<IE>", inicio);
  if (inicio == std::string::npos || ie == std::string::npos || ie > fim) return "(sem IE)";
  return xml.substr(ie + 4, xml.find("</IE>", ie) - ie - 4);
}

class InscricaoNaNota : public MontagemNFe {
 protected:
  // A production note, so the authority reads the recipient's name as it stands.
  InscricaoNaNota() { Executar("update TB_SPEDF_EMPRESA set NFE = 1"); }

  // The note with the IE `c` for `parte`, the other two parties as the fixture has them.
  NotaFiscal* Montada(Parte parte, const Caso& c) {
    const std::string ie = "'" + c.guardada + "'";
    const std::string uf = std::string("'") + c.estado->uf + "'";
    Executar(
        "update TB_SPEDF_EMPRESA set IE = '060000015', UF = 'CE', COD_MUNICIPIO = 2304400, NOME_CIDADE = 'FORTALEZA'");
    TColunas colunas;
    switch (parte) {
      case Parte::Empresa:
        Executar("update TB_SPEDF_EMPRESA set IE = " + ie + ", UF = " + uf +
                 ", COD_MUNICIPIO = " + c.estado->municipio + ", NOME_CIDADE = '" + c.estado->cidade + "'");
        break;
      case Parte::Destinatario:
        colunas = {{"CPFCNPJ", "'11444777000161'"},
                   {"IERG", ie},
                   {"UF_SIGLA", uf},
                   {"CIDADE_IBGE", c.estado->municipio},
                   {"NOME_CIDADE", std::string("'") + c.estado->cidade + "'"}};
        break;
      case Parte::Transportadora:
        colunas = {{"FRETE", "0"},
                   {"NOME_TRANSP", "'TRANSPORTES RAPIDOS LTDA'"},
                   {"CNPJ_TRANSP", "'30241987000105'"},
                   {"TRA_IE", ie},
                   {"TRA_UF", uf}};
        break;
    }
    Nota(++id_, colunas);
    Item(id_, id_);
    nfe.ListaNotas().Clear();
    const TResultadoMontagemNFe r = Montar(id_);
    EXPECT_TRUE(r.Montada) << r.Motivo;
    return r.Montada ? &nfe.ListaNotas().Nota(0) : nullptr;
  }

  int id_ = 0;
};

struct Papel {
  Parte parte;
  const char* nome;
  const char* grupo;
  int codigo;  // the authority's, for this party's IE
};
constexpr Papel kPapeis[] = {{Parte::Empresa, "company", "emit", 209},
                             {Parte::Destinatario, "recipient", "dest", 210},
                             {Parte::Transportadora, "carrier", "transporta", 544}};

TEST_F(InscricaoNaNota, TheNoteCarriesTheStoredDigitsAndTheCheckRefusesWhatTheAuthorityRefuses) {
  const std::vector<Caso> casos = Casos();
  TempDir notas("inscricao");
  struct Feito {
    std::string nome;
    int conferencia;
    int esperado;
  };
  std::vector<Feito> feitos;
  for (const Papel& papel : kPapeis)
    for (const Caso& c : casos) {
      const std::string nome = std::string(papel.nome) + " IE \"" + c.guardada + "\" in " + c.estado->uf;
      SCOPED_TRACE(nome);
      NotaFiscal* nota = Montada(papel.parte, c);
      ASSERT_NE(nota, nullptr);
      const std::string xml = nota->MontarXML();
      ASSERT_EQ(nota->Alertas(), "");
      // The register's number, never filled with zeros nor cut.
      EXPECT_EQ(IEDoGrupo(xml, papel.grupo), Digitos(c.guardada));
      std::ofstream(notas.File(std::to_string(feitos.size()) + ".xml"), std::ios::binary) << xml;
      const std::optional<TRecusaConferencia> recusa = ConferirAntesDeAssinar(nota->NFe());
      if (recusa) {
        EXPECT_NE(recusa->Linha1.find(Digitos(c.guardada)), std::string::npos) << recusa->Linha1;
      }
      feitos.push_back({nome, recusa ? recusa->Codigo : 0, c.aceita ? 0 : papel.codigo});
    }
  const std::vector<int> autoridade = CodigosDaAutoridade(notas.Path(), feitos.size());
  ASSERT_EQ(autoridade.size(), feitos.size());
  for (std::size_t n = 0; n < feitos.size(); ++n) {
    EXPECT_EQ(feitos[n].conferencia, feitos[n].esperado) << feitos[n].nome;
    EXPECT_EQ(autoridade[n], feitos[n].esperado) << feitos[n].nome;
  }
}

// A carrier's IE, whatever it is, asks for the carrier's state: without it
// the check and the authority both refuse the note as 559, not as an IE
// refused for its state.
TEST_F(InscricaoNaNota, ACarrierIeWithoutTheCarriersStateIsRefusedAs559ByBoth) {
  TempDir notas("transportador");
  const char* guardadas[] = {"110042490114", "110.042.490.115", "1000054", "ISENTO"};
  std::vector<int> conferencia;
  for (const char* guardada : guardadas) {
    SCOPED_TRACE(guardada);
    NotaFiscal* nota = Montada(Parte::Transportadora, Caso{guardada, &kSemUF, false});
    ASSERT_NE(nota, nullptr);
    const std::string xml = nota->MontarXML();
    std::ofstream(notas.File(std::to_string(conferencia.size()) + ".xml"), std::ios::binary) << xml;
    const std::optional<TRecusaConferencia> recusa = ConferirAntesDeAssinar(nota->NFe());
    ASSERT_TRUE(recusa);
    EXPECT_TRUE(recusa->Linha1.starts_with(
        "Transportadora TRANSPORTES RAPIDOS LTDA: UF do transportador não informada, com a inscrição estadual (IE) "))
        << recusa->Linha1;
    EXPECT_NE(recusa->Linha1.find(IEDoGrupo(xml, "transporta")), std::string::npos) << recusa->Linha1;
    conferencia.push_back(recusa->Codigo);
  }
  EXPECT_EQ(conferencia, std::vector<int>(std::size(guardadas), 559));
  EXPECT_EQ(CodigosDaAutoridade(notas.Path(), std::size(guardadas)), std::vector<int>(std::size(guardadas), 559));
}

}  // namespace
