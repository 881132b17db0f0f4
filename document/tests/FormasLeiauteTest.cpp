// The forms of the fields and attributes a layout types with digits or as a
// date, checked without a pattern engine: each takes what its schema pattern
// takes, but for a comma the pattern's class lets through among digits.

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "ConferenciaLeiauteTeste.h"
#include "pcnLeiauteNFe.h"
#include "pcnLeiauteNFeTabela.h"

namespace {

using namespace leiaute_nfe;

constexpr auto v200 = TVersaoLeiauteNFe::v200;
constexpr auto v310 = TVersaoLeiauteNFe::v310;
constexpr auto v400 = TVersaoLeiauteNFe::v400;

// Where a form stands: the names opened from infNFe to its field, or to the
// element that carries it as `atributo`. A name after '-' is opened and
// closed on the way: the group's own field of a name it also holds deeper.
struct Onde {
  TVersaoLeiauteNFe versao;
  std::vector<std::string_view> caminho;
  std::string_view atributo;
};

// Whether the names of `caminho` open in turn.
bool Abrir(TConferenciaLeiauteNFe& c, const std::vector<std::string_view>& caminho) {
  bool aberto = c.Abrir("infNFe").empty();
  for (const std::string_view nome : caminho) {
    aberto = aberto && c.Abrir(nome.starts_with('-') ? nome.substr(1) : nome).empty();
    if (aberto && nome.starts_with('-')) aberto = c.Fechar().empty();
  }
  return aberto;
}

// What the conference says of `texto` there: empty when taken.
std::string Conferir(const Onde& o, std::string_view texto) {
  TConferenciaLeiauteNFe c(o.versao);
  EXPECT_TRUE(Abrir(c, o.caminho));
  return o.atributo.empty() ? c.Valor(texto) : c.Atributo(o.atributo, texto);
}

// One place of each form, from every layout's table.
std::map<int, Onde> LugaresDasFormas() {
  static std::deque<std::string> menos;  // the names after '-', kept for the paths
  std::map<int, Onde> r;
  for (const TVersaoLeiauteNFe versao : {v400, v310, v200}) {
    const TabelaLeiaute t = Tabela(versao);
    PercorrerModelos(t, [&](const ModeloLeiaute& m, const std::vector<std::string_view>& doModelo) {
      for (int i = 0; i < m.quantosAtributos; ++i) {
        const AtributoLeiaute& a = t.atributos[static_cast<std::size_t>(m.primeiroAtributo + i)];
        r.emplace(a.forma, Onde{versao, doModelo, a.nome});
      }
      for (int i = 0; i < m.quantosLugares; ++i) {
        const LugarLeiaute& l = t.lugares[static_cast<std::size_t>(m.primeiroLugar + i)];
        if (l.forma < 0 || r.contains(l.forma)) continue;
        std::vector<std::string_view> caminho = doModelo;
        caminho.push_back(l.filho);
        // A name the outer group holds too comes there first (a referenced
        // note's mod after ide's).
        TConferenciaLeiauteNFe c(versao), depois(versao);
        if (Abrir(c, caminho)) {
          r.emplace(l.forma, Onde{versao, caminho, {}});
          continue;
        }
        std::vector<std::string_view> aposOProprio = caminho;
        aposOProprio.insert(aposOProprio.begin() + 1, menos.emplace_back("-" + std::string(l.filho)));
        if (Abrir(depois, aposOProprio)) r.emplace(l.forma, Onde{versao, aposOProprio, {}});
      }
    });
  }
  return r;
}

std::string Dois(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// Texts around a form: what it takes at its edges, what lies just past them,
// and each of those with a character changed, dropped or added.
std::vector<std::string> Amostras(const FormaLeiaute& f) {
  std::vector<std::string> sementes;
  std::vector<std::string> datas;
  for (const int ano : {1999, 2000, 2001, 2023, 2024, 2096, 2099, 2100})
    for (int mes = 0; mes <= 13; ++mes)
      for (int dia = 0; dia <= 32; ++dia) datas.push_back(std::to_string(ano) + "-" + Dois(mes) + "-" + Dois(dia));
  std::vector<std::string> horas;
  for (int h = 0; h <= 24; ++h)
    for (const int m : {0, 30, 59, 60})
      for (const int s : {0, 59, 60}) horas.push_back(Dois(h) + ":" + Dois(m) + ":" + Dois(s));
  std::vector<std::string> fusos;
  for (const char sinal : {'-', '+', ',', ' ', 'Z'})
    for (int h = 0; h <= 13; ++h)
      for (const char* m : {":00", ":30"}) fusos.push_back(sinal + Dois(h) + m);
  switch (f.tipo) {
    case FormaLeiaute::Algarismos:
    case FormaLeiaute::Lista: {
      for (int n = 0; n < 1000; ++n) sementes.push_back(std::to_string(n));
      for (int n = 0; n < 100; ++n) sementes.push_back(Dois(n));
      for (int n = 0; n < 10; ++n) sementes.push_back("00" + std::to_string(n));
      std::minstd_rand aleatorio(static_cast<unsigned>(f.maximo));
      for (int n = 1; n <= f.maximo + 1; ++n) {
        sementes.push_back(std::string(static_cast<std::size_t>(n), '0'));
        sementes.push_back(std::string(static_cast<std::size_t>(n), '9'));
        sementes.push_back("1" + std::string(static_cast<std::size_t>(n - 1), '0'));
        for (int vez = 0; vez < 3; ++vez) {
          std::string s;
          for (int i = 0; i < n; ++i) s += static_cast<char>('0' + aleatorio() % 10);
          sementes.push_back(s);
        }
      }
      if (f.tipo == FormaLeiaute::Lista)
        for (int i = 0; i < f.quantas; ++i)
          sementes.emplace_back(kValoresFormas[static_cast<std::size_t>(f.primeira + i)]);
      break;
    }
    case FormaLeiaute::Data:
      sementes = datas;
      break;
    case FormaLeiaute::Hora:
      sementes = horas;
      break;
    case FormaLeiaute::DataHora:
    case FormaLeiaute::DataHoraFuso: {
      const std::string fuso = f.tipo == FormaLeiaute::DataHora ? "" : "-03:00";
      for (const std::string& d : datas)
        if (d.starts_with("2024") || d.starts_with("2023")) sementes.push_back(d + "T10:30:00" + fuso);
      for (const std::string& h : horas) sementes.push_back("2024-05-10T" + h + fuso);
      if (f.tipo == FormaLeiaute::DataHoraFuso)
        for (const std::string& z : fusos) sementes.push_back("2024-05-10T10:30:00" + z);
      break;
    }
  }
  // Every change of a few texts the form takes, at every position.
  std::vector<std::string> r = sementes;
  r.emplace_back();
  const std::regex padrao("(?:" + std::string(f.padrao) + ")");
  int mudadas = 0;
  for (const std::string& s : sementes) {
    if (!std::regex_match(s, padrao) || ++mudadas > 4) continue;
    for (std::size_t i = 0; i <= s.size(); ++i) {
      for (const char c : std::string_view("09,.-+:T Za")) {
        if (i < s.size()) r.push_back(s.substr(0, i) + c + s.substr(i + 1));
        r.push_back(s.substr(0, i) + c + s.substr(i));
      }
      if (i < s.size()) r.push_back(s.substr(0, i) + s.substr(i + 1));
    }
  }
  return r;
}

// Every form, on texts made around it, against its schema's pattern run by
// std::regex: taken alike, except that the program refuses a comma where the
// pattern's class lets one through among digits ("0[1,3-9]" as a month,
// "[\-,\+]" as the zone's sign, "[1,2,3,5,6,7]" as a CFOP's first digit).
TEST(FormasLeiaute, EachFormTakesWhatItsSchemaPatternTakesButACommaInAClass) {
  const std::map<int, Onde> lugares = LugaresDasFormas();
  for (std::size_t i = 0; i < std::size(kFormasLeiaute); ++i)
    EXPECT_TRUE(lugares.contains(static_cast<int>(i))) << kFormasLeiaute[i].padrao;
  ASSERT_EQ(lugares.size(), std::size(kFormasLeiaute));
  int maisEstrita = 0;
  for (const auto& [forma, onde] : lugares) {
    const FormaLeiaute& f = kFormasLeiaute[static_cast<std::size_t>(forma)];
    SCOPED_TRACE(std::string(onde.caminho.empty() ? "infNFe" : onde.caminho.back()) + " " + std::string(onde.atributo) +
                 ": " + std::string(f.padrao).substr(0, 60));
    const std::regex padrao("(?:" + std::string(f.padrao) + ")");
    std::set<std::string> vistos;
    for (const std::string& s : Amostras(f)) {
      if (!vistos.insert(s).second) continue;
      const bool esquema = std::regex_match(s, padrao);
      const bool programa = Conferir(onde, s).empty();
      EXPECT_EQ(programa, esquema && s.find(',') == std::string::npos) << '"' << s << '"';
      if (esquema && !programa) ++maisEstrita;
    }
  }
  // The month "0,", a zone signed with a comma, a CFOP starting with one.
  EXPECT_GT(maisEstrita, 3);
}

TEST(FormasLeiaute, ADatePartIsARealOne) {
  const Onde dEmi{v200, {"ide", "dEmi"}, {}}, dhEmi{v400, {"ide", "dhEmi"}, {}}, hSaiEnt{v200, {"ide", "hSaiEnt"}, {}},
      dhCont{v200, {"ide", "dhCont"}, {}}, dVenc{v310, {"cobr", "dup", "dVenc"}, {}};
  const std::string pedeData = ": o leiaute pede uma data que exista, no formato AAAA-MM-DD";
  const struct {
    Onde onde;
    std::string texto;
    bool aceito;
  } casos[] = {
      // The schema's pattern takes these two.
      {dEmi, "2019-0,-30", false},
      {dhEmi, "2019-0,-29T10:00:00-03:00", false},
      {dhEmi, "2019-05-29T10:00:00,03:00", false},
      {dEmi, "2019-00-10", false},
      {dEmi, "2019-13-10", false},
      {dEmi, "2019-04-31", false},
      {dEmi, "2019-04-30", true},
      {dEmi, "2019-02-29", false},
      {dEmi, "2020-02-29", true},
      {dEmi, "2000-02-29", true},
      {dEmi, "2019-05-32", false},
      {dEmi, "2019-5-10", false},
      {dEmi, "1999-12-31", false},
      {dVenc, "2019-12-31", true},
      {dVenc, "2019-1a-31", false},
      {dhEmi, "2019-05-10T10:00:00-11:00", true},
      {dhEmi, "2019-05-10T10:00:00+12:00", true},
      {dhEmi, "2019-05-10T10:00:00-12:00", false},
      {dhEmi, "2019-05-10T10:00:00-03:30", false},
      {dhEmi, "2019-05-10T10:60:00-03:00", false},
      {dhEmi, "2019-05-10T10:00:60-03:00", false},
      {dhEmi, "2019-05-10T24:00:00-03:00", false},
      {dhEmi, "2019-05-10 10:00:00-03:00", false},
      {hSaiEnt, "23:59:59", true},
      {hSaiEnt, "2:59:59", false},
      {hSaiEnt, "0,:00:00", false},
      {dhCont, "2019-05-10T10:00:00", true},
      {dhCont, "2019-0,-10T10:00:00", false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto);
    const std::string falha = Conferir(c.onde, c.texto);
    EXPECT_EQ(falha.empty(), c.aceito) << falha;
    if (!c.aceito) {
      EXPECT_EQ(falha.rfind("elemento <" + std::string(c.onde.caminho.back()) + "> com \"" + c.texto +
                                "\": o leiaute pede uma ",
                            0),
                0u)
          << falha;
    }
  }
  EXPECT_EQ(Conferir(dEmi, "2019-0,-30"), "elemento <dEmi> com \"2019-0,-30\"" + pedeData);
}

// The item's number and the day of a delivery of cane, as the schema types
// them: 1 to 990 and 1 to 31, with no leading zero.
TEST(FormasLeiaute, AnAttributeTypedWithDigitsHoldsItsForm) {
  const std::string pedeItem = ": o leiaute pede um número de 1 a 990, sem zeros à esquerda";
  const std::string pedeDia = ": o leiaute pede um número de 1 a 31, sem zeros à esquerda";
  const struct {
    TVersaoLeiauteNFe versao;
    std::vector<std::string_view> caminho;
    std::string_view atributo;
    std::string valor, esperado;
  } casos[] = {
      {v400, {"det"}, "nItem", "1", ""},
      {v400, {"det"}, "nItem", "990", ""},
      {v310, {"det"}, "nItem", "57", ""},
      {v200, {"det"}, "nItem", "abc", "atributo nItem de <det> com \"abc\"" + pedeItem},
      {v400, {"det"}, "nItem", "0", "atributo nItem de <det> com \"0\"" + pedeItem},
      {v400, {"det"}, "nItem", "01", "atributo nItem de <det> com \"01\"" + pedeItem},
      {v400, {"det"}, "nItem", "991", "atributo nItem de <det> com \"991\"" + pedeItem},
      {v400, {"det"}, "nItem", "1000", "atributo nItem de <det> com \"1000\"" + pedeItem},
      {v400, {"det"}, "nItem", "", "atributo nItem de <det> vazio" + pedeItem},
      {v400, {"det"}, "nItem", " 1", "atributo nItem de <det> com \" 1\"" + pedeItem},
      {v400, {"det"}, "nItem", "+1", "atributo nItem de <det> com \"+1\"" + pedeItem},
      {v400, {"cana", "forDia"}, "dia", "1", ""},
      {v310, {"cana", "forDia"}, "dia", "31", ""},
      {v200, {"cana", "forDia"}, "dia", "abc", "atributo dia de <forDia> com \"abc\"" + pedeDia},
      {v400, {"cana", "forDia"}, "dia", "32", "atributo dia de <forDia> com \"32\"" + pedeDia},
      {v400, {"cana", "forDia"}, "dia", "0", "atributo dia de <forDia> com \"0\"" + pedeDia},
      {v400, {"cana", "forDia"}, "dia", "01", "atributo dia de <forDia> com \"01\"" + pedeDia},
      // Text attributes and those of elements without a form are the caller's.
      {v400, {"infAdic", "obsCont"}, "xCampo", "abc", ""},
      {v400, {"det"}, "outro", "abc", ""},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.atributo) + "=\"" + c.valor + "\"");
    EXPECT_EQ(Conferir({c.versao, c.caminho, c.atributo}, c.valor), c.esperado);
  }
}

TEST(FormasLeiaute, AnElementWithoutTheAttributeItsLayoutRequiresIsRefusedWhenItCloses) {
  for (const TVersaoLeiauteNFe versao : {v200, v310, v400}) {
    TConferenciaLeiauteNFe c(versao);
    ASSERT_EQ(c.Abrir("infNFe"), "");
    ASSERT_EQ(c.Abrir("cana"), "");
    ASSERT_EQ(c.Abrir("forDia"), "");
    ASSERT_EQ(c.Atributo("dia", "1"), "");
    ASSERT_EQ(c.Abrir("qtde"), "");
    EXPECT_EQ(c.Fechar(), "");
    EXPECT_EQ(c.Fechar(), "") << "forDia with its dia";
    ASSERT_EQ(c.Abrir("forDia"), "");
    ASSERT_EQ(c.Abrir("qtde"), "");
    EXPECT_EQ(c.Fechar(), "");
    EXPECT_EQ(c.Fechar(), "atributo dia ausente em <forDia>");
  }
  TConferenciaLeiauteNFe c(v400);
  ASSERT_EQ(c.Abrir("infNFe"), "");
  ASSERT_EQ(c.Abrir("det"), "");
  EXPECT_EQ(c.Fechar(), "atributo nItem ausente em <det>");
}

// A protocol's receipt date: from 3.10 on with one of the layout's zones and
// nothing around it; a 2.00 note's also without the zone.
TEST(FormasLeiaute, TheProtocolsReceiptDateIsADateAndTimeThatExist) {
  const char* const comFuso[] = {"2024-05-10T10:30:00-03:00", "2024-02-29T23:59:59+12:00", "2024-05-10T10:30:00-00:00",
                                 "2024-05-10T10:30:00+00:00", "2024-05-10T10:30:00-11:00", "2024-05-10T10:30:00+11:00"};
  const char* const erradas[] = {"abc",
                                 "",
                                 "2024-0,-30T10:30:00-03:00",
                                 "2024-05-10T10:30:00,03:00",
                                 "2023-02-29T10:30:00",
                                 "2024-05-10",
                                 "2024-05-10T10:30:00-03",
                                 "2024-05-10T10:30:00Z",
                                 "2024-05-10T10:30:00-12:00",
                                 "2024-05-10T10:30:00+05:30",
                                 "2024-05-10T10:30:00+13:00"};
  for (const TVersaoLeiauteNFe versao : {TVersaoLeiauteNFe::v200, TVersaoLeiauteNFe::v310, TVersaoLeiauteNFe::v400}) {
    SCOPED_TRACE(static_cast<int>(versao));
    for (const char* certa : comFuso) EXPECT_EQ(ConferirDataRecebimento(certa, versao), "") << certa;
    for (const char* errada : erradas)
      EXPECT_EQ(ConferirDataRecebimento(errada, versao).rfind("elemento <dhRecbto>", 0), 0u) << errada;
    // What the schema of 3.10 and 4.00 refuses, and 2.00's took.
    const bool antigo = versao == TVersaoLeiauteNFe::v200;
    for (const char* antiga :
         {"2024-05-10T10:30:00", " 2024-05-10T10:30:00-03:00", "2024-05-10T10:30:00-03:00 ", "\n2024-05-10T10:30:00"})
      EXPECT_EQ(ConferirDataRecebimento(antiga, versao).empty(), antigo) << antiga;
  }
  EXPECT_EQ(ConferirDataRecebimento("2024-13-10T10:30:00-03:00", TVersaoLeiauteNFe::v400),
            "elemento <dhRecbto> com \"2024-13-10T10:30:00-03:00\": o leiaute pede uma data e hora que existam, no "
            "formato AAAA-MM-DDThh:mm:ss seguido do fuso horário (como -03:00)");
  EXPECT_EQ(ConferirDataRecebimento(" 2024-05-10T10:30:00-03:00", TVersaoLeiauteNFe::v310),
            "elemento <dhRecbto> com \" 2024-05-10T10:30:00-03:00\": o leiaute pede uma data e hora que existam, no "
            "formato AAAA-MM-DDThh:mm:ss seguido do fuso horário (como -03:00)");
}

}  // namespace
