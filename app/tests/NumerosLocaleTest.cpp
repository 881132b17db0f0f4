// Under a Brazilian desktop's locale (comma as decimal mark) no number going
// through the database takes the comma: every floating column stores and
// gives back its fractional values, bound as numbers or as text, and the
// engine's own text of them reads as numbers.

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "BancoTeste.h"
#include "FormatoNumero.h"
#include "Query.h"

namespace {

// The process as a desktop session starts it: LANG (and nothing else) set
// to pt_BR and the locale taken from the environment, as Qt does; put back
// as it was afterwards.
class LocaleBrasileiro {
 public:
  LocaleBrasileiro() : anterior_(std::setlocale(LC_ALL, nullptr)) {
    for (const char* nome : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
      const char* valor = std::getenv(nome);
      ambiente_.emplace_back(nome, valor ? std::optional<std::string>(valor) : std::nullopt);
    }
    unsetenv("LC_ALL");
    unsetenv("LC_NUMERIC");
    setenv("LANG", "pt_BR.UTF-8", 1);
    ativo_ = std::setlocale(LC_ALL, "") != nullptr && std::string(std::localeconv()->decimal_point) == ",";
  }
  ~LocaleBrasileiro() {
    for (const auto& [nome, valor] : ambiente_) {
      if (valor)
        setenv(nome.c_str(), valor->c_str(), 1);
      else
        unsetenv(nome.c_str());
    }
    std::setlocale(LC_ALL, anterior_.c_str());
  }
  bool Ativo() const { return ativo_; }

 private:
  std::string anterior_;
  std::vector<std::pair<std::string, std::optional<std::string>>> ambiente_;
  bool ativo_ = false;
};

std::vector<std::string> Separar(const std::string& lista) {
  std::vector<std::string> partes;
  std::istringstream texto(lista);
  for (std::string parte; std::getline(texto, parte, ';');) partes.push_back(parte);
  return partes;
}

}  // namespace

TEST(NumerosNoBanco, ColunasDePontoFlutuanteSobOLocaleBrasileiro) {
  TBancoTeste banco;
  const LocaleBrasileiro locale;
  if (!locale.Ativo()) GTEST_SKIP() << "pt_BR locale missing";

  // Every floating column of the schema (FLOAT, DOUBLE PRECISION).
  const std::vector<std::string> colunas = Separar(banco.Ler(
      "select list(trim(rf.RDB$RELATION_NAME) || '.' || trim(rf.RDB$FIELD_NAME), ';') from RDB$RELATION_FIELDS rf "
      "join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE join RDB$RELATIONS r on r.RDB$RELATION_NAME = "
      "rf.RDB$RELATION_NAME where f.RDB$FIELD_TYPE in (10, 27) and coalesce(r.RDB$SYSTEM_FLAG, 0) = 0"));
  ASSERT_FALSE(colunas.empty());

  db::TDatabase base;
  db::TTransaction tr;
  banco.Conectar(base, tr);
  db::TQuery q;
  q.SetDatabase(&base);
  int id = 0;
  for (const std::string& coluna : colunas) {
    SCOPED_TRACE(coluna);
    const std::string tabela = coluna.substr(0, coluna.find('.'));
    const std::string campo = coluna.substr(coluna.find('.') + 1);
    // Each table's rows need only their key besides the column.
    ASSERT_EQ(tabela, "TBNFEDETS") << "a floating column this test does not cover yet";
    for (const bool comoTexto : {false, true}) {
      ++id;
      q.SetSQL("insert into TBNFEDETS (ID, " + campo + ") values (:ID, :V)");
      q.ParamByName("ID").SetAsInteger(id);
      if (comoTexto)
        q.ParamByName("V").SetAsString("1234.5625");
      else
        q.ParamByName("V").SetAsFloat(1234.5625);
      q.ExecSQL();
      q.SetSQL("select " + campo + ", cast(" + campo + " as varchar(40)), " + campo +
               " * 2 from TBNFEDETS where ID = :ID");
      q.ParamByName("ID").SetAsInteger(id);
      q.Open();
      EXPECT_DOUBLE_EQ(q.Fields(0).AsFloat(), 1234.5625);
      // The engine's own text of the number, as any SQL that casts or joins it to text sees it.
      const std::string texto = q.Fields(1).AsString();
      EXPECT_EQ(texto.rfind("1234.5625", 0), 0u) << texto;
      EXPECT_EQ(texto.find(','), std::string::npos) << texto;
      EXPECT_DOUBLE_EQ(q.Fields(1).AsFloat(), 1234.5625);
      EXPECT_DOUBLE_EQ(q.Fields(2).AsFloat(), 2469.125);
      q.Close();
    }
  }
  tr.Rollback();
  base.Close();
}

// Attaching and querying leave the process's locale as the desktop set it:
// what the program formats afterwards still runs under pt_BR, where the C
// library's own formatting differs, and its own formatting ignores that.
TEST(NumerosNoBanco, OLocaleDoProcessoSobreviveAConexao) {
  const LocaleBrasileiro locale;
  if (!locale.Ativo()) GTEST_SKIP() << "pt_BR locale missing";
  TBancoTeste banco;
  db::TDatabase base;
  db::TTransaction tr;
  banco.Conectar(base, tr);
  db::TQuery q;
  q.SetDatabase(&base);
  q.SetSQL("select cast(cast(1234.5625 as double precision) as varchar(40)) from RDB$DATABASE");
  q.Open();
  const std::string doMotor = q.Fields(0).AsString();
  q.Close();
  tr.Rollback();

  EXPECT_STREQ(std::localeconv()->decimal_point, ",");
  char pelaBiblioteca[32];
  std::snprintf(pelaBiblioteca, sizeof pelaBiblioteca, "%.2f", 1234.5625);
  EXPECT_STREQ(pelaBiblioteca, "1234,56");
  EXPECT_EQ(FormatWithMask(1234.5625, "#,##0.00", '.', ','), "1,234.56");
  EXPECT_EQ(FormatWithMask(1234.5625, "#,##0.00", ',', '.'), "1.234,56");
  EXPECT_EQ(doMotor.rfind("1234.5625", 0), 0u) << doMotor;

  base.Close();
  EXPECT_STREQ(std::localeconv()->decimal_point, ",");
}
