// Reading and writing the settings of the first run in the database.

#include <optional>
#include <stdexcept>

#include "ConfiguracaoInicial.h"
#include "CriacaoBanco.h"
#include "Database.h"
#include "Query.h"
#include "SqlText.h"
#include "Utf8.h"

namespace {

using TColunas = std::vector<std::pair<std::string, std::string>>;

// The row's text in a column; the value given when the row or the value is missing.
std::string Texto(const db::TQuery& q, const char* coluna, const std::string& padrao) {
  // With no row there is no field to look up, so the default comes back; a column the table lacks
  // or a null value keeps it too. The text is trimmed, so padding stored with the value never
  // reaches the settings.
  if (q.IsEmpty()) return padrao;
  const db::TField* campo = q.FindField(coluna);
  if (campo == nullptr || campo->IsNull()) return padrao;
  return std::string(utf8::Trim(campo->AsString()));
}

int Inteiro(const db::TQuery& q, const char* coluna, int padrao) {
  // Missing and null values come back empty here and fall to the default. std::stoi throws
  // invalid_argument or out_of_range, both logic_error, on text that is not a number or too large,
  // which also gives the default. Text that only starts with digits keeps them: "12x" reads as 12.
  const std::string texto = Texto(q, coluna, "");
  try {
    return texto.empty() ? padrao : std::stoi(texto);
  } catch (const std::logic_error&) {
    return padrao;
  }
}

void AbrirLinha(db::TQuery& q, db::TDatabase& banco, const std::string& sql) {
  q.SetDatabase(&banco);
  q.SetSQL(sql);
  q.Open();
}

// The counter's last value given (the next one is this plus one), or none.
std::optional<long long> Contador(db::TDatabase& banco, const char* nome) {
  db::TQuery q;
  q.SetDatabase(&banco);
  q.SetSQL("select COD from TBCODIGOS2 where TABELA = :T");
  q.ParamByName("T").SetAsString(nome);
  q.Open();
  // No row, or a null COD, gives no value, so the reader keeps the setting it was given.
  if (q.IsEmpty() || q.FieldByName("COD").IsNull()) return std::nullopt;
  return q.FieldByName("COD").AsInt64();
}

void GravarContador(db::TDatabase& banco, const char* nome, long long valor) {
  db::TQuery existe;
  existe.SetDatabase(&banco);
  existe.SetSQL("select ID from TBCODIGOS2 where TABELA = :T");
  existe.ParamByName("T").SetAsString(nome);
  existe.Open();
  db::TQuery q;
  q.SetDatabase(&banco);
  // The counter's row is matched by TABELA: a new one takes its ID from the generator, and an
  // existing one has only COD replaced.
  q.SetSQL(existe.IsEmpty()
               ? "insert into TBCODIGOS2 (ID, TABELA, COD) values (next value for GEN_TBCODIGOS2_ID, :T, :COD)"
               : "update TBCODIGOS2 set COD = :COD where TABELA = :T");
  q.ParamByName("T").SetAsString(nome);
  q.ParamByName("COD").SetAsString(std::to_string(valor));
  q.ExecSQL();
}

// Builds one parameter per column, numbered by position, with the names quoted, so any column name
// fits. `onde` is put into the SQL as it stands; both callers build it from an ID read as a
// number.
void Atualizar(db::TDatabase& banco, const std::string& tabela, const TColunas& colunas, const std::string& onde) {
  std::string sets;
  for (std::size_t i = 0; i < colunas.size(); ++i)
    sets += (i ? ", " : "") + db::QuoteIdentifier(colunas[i].first) + " = :P" + std::to_string(i);
  db::TQuery q;
  q.SetDatabase(&banco);
  q.SetSQL("update " + tabela + " set " + sets + " where " + onde);
  for (std::size_t i = 0; i < colunas.size(); ++i)
    q.ParamByName("P" + std::to_string(i)).SetAsString(colunas[i].second);
  q.ExecSQL();
}

// The highest note number of the series, 0 when there is none.
long long MaiorNota(db::TDatabase& banco, int serie) {
  db::TQuery q;
  q.SetDatabase(&banco);
  q.SetSQL("select max(NUMERO) from TBNFE where SERIE = :S");
  q.ParamByName("S").SetAsString(std::to_string(serie));
  q.Open();
  // max() over no rows still yields one row holding null, which reads as 0, so any next number of
  // 1 or more passes the check.
  return q.Fields(0).IsNull() ? 0 : q.Fields(0).AsInt64();
}

}  // namespace

void LerConfiguracaoInicial(db::TDatabase& banco, TConfiguracaoInicial& c) {
  db::TQuery e;
  // The first row by ID is read, the same row GravarConfiguracaoInicial later updates.
  AbrirLinha(e, banco, "select * from TB_SPEDF_EMPRESA order by ID rows 1");
  for (auto [campo, coluna] : {std::pair{&c.Nome, "NOME_EMPRESA"},
                               {&c.Fantasia, "FANTASIA"},
                               {&c.CNPJ, "CNPJ"},
                               {&c.IE, "IE"},
                               {&c.UF, "UF"},
                               {&c.NomeCidade, "NOME_CIDADE"},
                               {&c.Endereco, "ENDERECO"},
                               {&c.Numero, "NUMERO"},
                               {&c.Complemento, "COMPLEMENTO"},
                               {&c.Bairro, "BAIRRO"},
                               {&c.CEP, "CEP"},
                               {&c.Fone, "FONE"},
                               {&c.Email, "EMAIL"},
                               {&c.Regime, "REGIME"}})
    *campo = Texto(e, coluna, *campo);
  c.CodMunicipio = Inteiro(e, "COD_MUNICIPIO", c.CodMunicipio);
  // Any non-zero NFE is read as production: 2 becomes 1.
  c.Ambiente = Inteiro(e, "NFE", c.Ambiente) != 0 ? 1 : 0;

  db::TQuery o;
  AbrirLinha(o, banco, "select * from TBOPCOESGERAIS order by ID rows 1");
  for (auto [campo, coluna] : {std::pair{&c.PadraoCidade, "PADRAO_CIDADE"},
                               {&c.PadraoUF, "PADRAO_UF"},
                               {&c.PadraoCEP, "PADRAO_CEP"},
                               {&c.CfopVenda, "CFOP_VENDA"},
                               {&c.CsosnVenda, "CSOSN_VENDA"},
                               {&c.CstPisVenda, "CST_PIS_VENDA"},
                               {&c.CstCofinsVenda, "CST_COFINS_VENDA"}})
    *campo = Texto(o, coluna, *campo);
  c.IbgeCidade = Inteiro(o, "IBGECIDADE", c.IbgeCidade);
  c.PesquisaPadrao = Inteiro(o, "PESQUISA_PADRAO", c.PesquisaPadrao);

  // The counters hold the last value used: SERIENFE at 0 gives series 1, and NUMNFE at 41 gives
  // next number 42.
  if (const auto serie = Contador(banco, "SERIENFE")) c.Serie = static_cast<int>(*serie + 1);
  if (const auto numero = Contador(banco, "NUMNFE")) c.ProximoNumero = *numero + 1;
}

void GravarConfiguracaoInicial(db::TDatabase& banco, const TConfiguracaoInicial& c) {
  // Checked before anything is written, so a refused number changes nothing. With 120 already in
  // the series, a next number of 120 throws and 121 passes.
  const long long maior = MaiorNota(banco, c.Serie);
  if (c.ProximoNumero <= maior)
    throw std::invalid_argument("Já existe a nota " + std::to_string(maior) + " na série " + std::to_string(c.Serie) +
                                ": a próxima deve ser maior.");
  db::TQuery e;
  AbrirLinha(e, banco, "select ID from TB_SPEDF_EMPRESA order by ID rows 1");
  // With no company row one is inserted with ID 1; otherwise the row found is updated by its ID.
  if (e.IsEmpty()) {
    TColunas colunas = ValoresEmpresa(c);
    colunas.emplace_back("ID", "1");
    InserirLinha(banco, "TB_SPEDF_EMPRESA", colunas);
  } else {
    Atualizar(banco, "TB_SPEDF_EMPRESA", ValoresEmpresa(c), "ID = " + std::to_string(e.Fields(0).AsInt64()));
  }
  db::TQuery o;
  AbrirLinha(o, banco, "select ID from TBOPCOESGERAIS order by ID rows 1");
  if (o.IsEmpty()) {
    TColunas colunas = ValoresOpcoes(c);
    // A new options row gets N in the three switches that no question fills.
    for (const char* coluna : {"PAF", "FORCAR_CFOP", "USA_DV"}) colunas.emplace_back(coluna, "N");
    colunas.emplace_back("ID", "1");
    InserirLinha(banco, "TBOPCOESGERAIS", colunas);
  } else {
    Atualizar(banco, "TBOPCOESGERAIS", ValoresOpcoes(c), "ID = " + std::to_string(o.Fields(0).AsInt64()));
    // The switches nobody is asked about start off.
    db::TQuery q;
    q.SetDatabase(&banco);
    // This statement has no where clause: it runs on every options row, and coalesce replaces only
    // the null switches.
    q.SetSQL(
        "update TBOPCOESGERAIS set PAF = coalesce(PAF, 'N'), FORCAR_CFOP = coalesce(FORCAR_CFOP, 'N'), "
        "USA_DV = coalesce(USA_DV, 'N')");
    q.ExecSQL();
  }
  // Written back as the last value used, the reverse of the reading: series 1 is stored as 0, and
  // next number 121 as 120.
  GravarContador(banco, "SERIENFE", c.Serie - 1);
  GravarContador(banco, "NUMNFE", c.ProximoNumero - 1);
}
