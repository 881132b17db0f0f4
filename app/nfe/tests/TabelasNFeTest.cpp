/*
 * Checks that the note tables have the documented columns, types, sizes and order, and that the
 * update statements used by the note windows and the items touch only their own columns and rows.
 * Colunas reads each column from the database's system catalogue (the RDB$ tables) as "NAME TYPE"
 * and compares the result with the constant lists split on ';'. Conjunto opens its own connection
 * with one query whose edits go back through a TUpdateSQL filled by one of the Atualizacao
 * functions, so each test exercises exactly the statements that function sets. The last test draws
 * note and item keys from the counters kept by TdmDados.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Aplicacao.h"
#include "BancoTeste.h"
#include "TabelasNFe.h"
#include "untDados.h"

namespace {

using Linhas = std::vector<std::string>;

// The tables as the note documentation gives them: "NAME TYPE" in table order.
const char* const kTBNFE =
    "ID INTEGER NOT NULL;NUMERO INTEGER;SERIE INTEGER;LOTE INTEGER;DATAEMISSAO DATE;DATAMOV DATE;HORAMOV TIME;"
    "TIPOMOV INTEGER;CLIENTE VARCHAR(8);NOME_CLIENTE VARCHAR(60);CPFCNPJ VARCHAR(15);ENDERECO VARCHAR(100);"
    "CIDADE VARCHAR(50);CEP INTEGER;UF INTEGER;BC_ICMS NUMERIC(18,2);VL_ICMS NUMERIC(18,2);"
    "BC_ICMS_ST NUMERIC(18,2);VL_ICMS_ST NUMERIC(18,2);VL_TOTAL_PRODUTOS NUMERIC(18,2);VL_FRETE NUMERIC(18,2);"
    "VL_SEGURO NUMERIC(18,2);VL_DESCONTO NUMERIC(18,2);VL_DESPESAS NUMERIC(18,2);VL_IPI NUMERIC(18,2);"
    "VL_TOTAL_NOTA NUMERIC(18,2);INSC_MUN VARCHAR(10);VL_SERVICOS NUMERIC(18,2);BC_ISSQN NUMERIC(18,2);"
    "VL_ISSQN NUMERIC(18,2);EMAIL_CLIENTE VARCHAR(50);MANDOU_EMAIL CHAR(3);GEROU_NFE CHAR(3);TRANSMITIDA CHAR(3);"
    "IMPRIMIU_DANFE CHAR(3);NUM_VENDA VARCHAR(8);CHAVE VARCHAR(44);PROTOCOLO VARCHAR(44);MODELO VARCHAR(10);"
    "INFORMACOES BLOB;CNPJ_TRANSP VARCHAR(15);NOME_TRANSP VARCHAR(40);PAGAMENTO VARCHAR(20);"
    "VL_ISENTAS NUMERIC(18,2);XMLPATH VARCHAR(250);RECIBO VARCHAR(44);NATUREZA VARCHAR(60);"
    "DESTINATARIO VARCHAR(1);NOME_CIDADE VARCHAR(50);FRETE INTEGER;CIDADE_IBGE INTEGER;CANCELADA CHAR(3);"
    "JUSTIFICATIVA VARCHAR(100);UF_SIGLA CHAR(2);BAIRRO VARCHAR(30);NFEREF VARCHAR(44);DESTINO INTEGER;"
    "IERG VARCHAR(20);CCE INTEGER;XML_CCE VARCHAR(250);DATA_CCE DATE;PROTOCOLO_CAN VARCHAR(44);TIPOREF INTEGER;"
    "NECF VARCHAR(15);NCOO VARCHAR(15);VOL_QNT NUMERIC(18,2);VOL_ESPECIE VARCHAR(20);VOL_MARCA VARCHAR(20);"
    "VOL_NUMERACAO VARCHAR(20);VOL_PESO_BRUTO NUMERIC(18,2);VOL_PESO_LIQ NUMERIC(18,2);TRA_IE VARCHAR(20);"
    "TRA_MUNICIPIO VARCHAR(30);TRA_UF VARCHAR(2);TRA_ENDERECO VARCHAR(50);DTSAIDA CHAR(1);CNUMERO INTEGER;"
    "XML BLOB;DES_FONE VARCHAR(20)";
// QNT keeps the four decimals of the layout's quantity (qCom).
const char* const kTBNFEDETS =
    "ID INTEGER NOT NULL;IDNFE INTEGER;PRODUTO VARCHAR(14);QNT NUMERIC(18,4);UND VARCHAR(10);ST VARCHAR(3);"
    "CFOP VARCHAR(4);VL_UNT DOUBLE PRECISION;VL_TOTAL DOUBLE PRECISION;BC_ICMS DOUBLE PRECISION;"
    "VL_ICMS NUMERIC(18,2);VL_IPI NUMERIC(18,2);AL_ICMS NUMERIC(18,2);AL_IPI NUMERIC(18,2);"
    "DESCRICAO VARCHAR(120);VL_ISSQN NUMERIC(18,2);BC_ISSQN NUMERIC(18,2);AL_ISSQN NUMERIC(18,2);ITEM INTEGER;"
    "TIPO_DOC CHAR(1);ENTRADA CHAR(1);NCM VARCHAR(10);PICMS NUMERIC(18,2);COD_PROD_NFE VARCHAR(14);"
    "VL_OUTRO NUMERIC(18,2);VL_DESCONTO NUMERIC(18,2);VL_TOTAL_BRUTO NUMERIC(18,2);BC_ICMS_ST NUMERIC(18,2);"
    "VL_ICMS_ST NUMERIC(18,2);AL_ICMS_ST NUMERIC(18,2);INFADPROD VARCHAR(256);CST_PIS INTEGER;CST_COFINS INTEGER";
// ID is filled by the database, hence NOT NULL there.
const char* const kTBNFE_REF =
    "ID INTEGER NOT NULL;NUMNFE INTEGER;TIPO INTEGER;CHAVE VARCHAR(44);ECFMODELO VARCHAR(50);NECF VARCHAR(50);"
    "NCOO VARCHAR(50)";

// Uses getline with ';' as the delimiter, so "A;B" gives {"A", "B"} and empty text gives an empty
// list.
Linhas Separar(const std::string& texto) {
  Linhas itens;
  std::stringstream s(texto);
  for (std::string item; std::getline(s, item, ';');) itens.push_back(item);
  return itens;
}

class TabelasNFe : public ::testing::Test {
 protected:
  TBancoTeste banco;

  // Each column of the table as "NAME TYPE", from the database's own catalogue.
  Linhas Colunas(const std::string& tabela) const {
    // Each call opens and closes a connection of its own, so the catalogue is read apart from the
    // fixture's other connections.
    db::TDatabase base;
    db::TTransaction tr;
    banco.Conectar(base, tr);
    db::TQuery q;
    q.SetDatabase(&base);
    // Joins each column to its field definition and orders by position, so a column out of place
    // fails the comparison. coalesce turns an absent null flag or subtype into 0.
    q.SetSQL(
        "select trim(rf.RDB$FIELD_NAME), f.RDB$FIELD_TYPE, f.RDB$FIELD_SCALE, f.RDB$FIELD_PRECISION, "
        "f.RDB$CHARACTER_LENGTH, coalesce(rf.RDB$NULL_FLAG, 0), coalesce(f.RDB$FIELD_SUB_TYPE, 0) "
        "from RDB$RELATION_FIELDS rf join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
        "where rf.RDB$RELATION_NAME = :T order by rf.RDB$FIELD_POSITION");
    q.ParamByName("T").SetAsString(tabela);
    q.Open();
    Linhas colunas;
    for (; !q.Eof(); q.Next()) {
      const int tipo = q.Fields(1).AsInteger();
      std::string texto;
      // Maps each catalogue type code to the name used in the documented lists. Character types
      // take their length from the fourth selected field.
      switch (tipo) {
        case 8:
          texto = "INTEGER";
          break;
        case 12:
          texto = "DATE";
          break;
        case 13:
          texto = "TIME";
          break;
        case 27:
          texto = "DOUBLE PRECISION";
          break;
        case 261:
          // Subtype 0 is shown as plain BLOB and any other subtype as BLOB TEXT.
          texto = q.Fields(6).AsInteger() == 0 ? "BLOB" : "BLOB TEXT";
          break;
        case 14:
          texto = "CHAR(" + q.Fields(4).AsString() + ")";
          break;
        case 37:
          texto = "VARCHAR(" + q.Fields(4).AsString() + ")";
          break;
        case 16:
          // The catalogue keeps the scale negative, so it is negated. Precision 18 with scale -2
          // gives "NUMERIC(18,2)".
          texto = "NUMERIC(" + q.Fields(3).AsString() + "," + std::to_string(-q.Fields(2).AsInteger()) + ")";
          break;
        default:
          // An unmapped code shows up as "type N", so a mismatch names the raw code.
          texto = "type " + std::to_string(tipo);
      }
      // A set null flag appends " NOT NULL", as in "ID INTEGER NOT NULL".
      if (q.Fields(5).AsInteger() != 0) texto += " NOT NULL";
      colunas.push_back(q.Fields(0).AsString() + " " + texto);
    }
    base.Close();
    return colunas;
  }
};

TEST_F(TabelasNFe, ColumnsTypesSizesAndOrderAreTheDocumentedOnes) {
  EXPECT_EQ(Colunas("TBNFE"), Separar(kTBNFE));
  EXPECT_EQ(Colunas("TBNFEDETS"), Separar(kTBNFEDETS));
  EXPECT_EQ(Colunas("TBNFE_REF"), Separar(kTBNFE_REF));

  // The statements' column lists follow the tables.
  auto nomes = [this](const std::string& tabela) {
    Linhas n;
    for (const std::string& c : Colunas(tabela)) n.push_back(c.substr(0, c.find(' ')));
    return n;
  };
  // The column lists that the statements are built from must name the table's columns in the same
  // order.
  EXPECT_EQ(nomes("TBNFE"), Linhas(kColunasTBNFE.begin(), kColunasTBNFE.end()));
  EXPECT_EQ(nomes("TBNFEDETS"), Linhas(kColunasTBNFEDETS.begin(), kColunasTBNFEDETS.end()));
  EXPECT_EQ(nomes("TBNFE_REF"), Linhas(kColunasTBNFE_REF.begin(), kColunasTBNFE_REF.end()));
}

// A connection of the test's own with one dataset over a table.
class Conjunto {
 public:
  // Connects first and fills the update statements, then attaches the database and the update
  // object to the query before its SQL is set.
  Conjunto(const TBancoTeste& banco, const std::string& sql, void (*montar)(db::TUpdateSQL&)) {
    banco.Conectar(base, tr);
    montar(up);
    q.SetDatabase(&base);
    q.SetUpdateObject(&up);
    q.SetSQL(sql);
  }
  // Commits an open transaction before closing, so rows posted while the object lived are kept and
  // banco.Ler can see them afterwards.
  ~Conjunto() {
    q.Close();
    if (tr.InTransaction()) tr.Commit();
    base.Close();
  }
  db::TDatabase base;
  db::TTransaction tr;
  db::TUpdateSQL up;
  db::TQuery q;
};

// Every private column of one window is left alone by the other's statement.
TEST_F(TabelasNFe, EachWindowLeavesTheOtherWindowsColumnsAlone) {
  // Seeds note 7 with a value in every column that either window writes or must leave alone.
  banco.Executar(
      "insert into TBNFE (ID, NOME_CLIENTE, XMLPATH, RECIBO, XML, VL_ISENTAS, DES_FONE, MODELO) "
      "values (7, 'ANTES', '/x/a-nfe.xml', '351', '<nfeProc/>', 1.5, '(11) 5555-0000', '55')");
  struct Caso {
    const char* janela;
    void (*montar)(db::TUpdateSQL&);
    Linhas suas;    // columns the window writes
    Linhas outras;  // columns it must leave as they were
  };
  const Caso casos[] = {
      {"entry", AtualizacaoNFeEntrada, {"NOME_CLIENTE", "DES_FONE"}, {"XMLPATH", "RECIBO", "XML", "VL_ISENTAS"}},
      {"management",
       AtualizacaoNFeGerenciamento,
       {"NOME_CLIENTE", "XMLPATH", "RECIBO", "XML", "VL_ISENTAS"},
       {"DES_FONE"}},
  };
  // Each case writes "9" (entry) or "8" (management) into its own columns and "7" into the other
  // window's. Afterwards its own columns must hold its digit and the others must not read "7".
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.janela);
    const std::string antes = banco.Ler(
        "select XMLPATH || '|' || RECIBO || '|' || cast(XML as varchar(50)) || '|' || VL_ISENTAS || "
        "'|' || DES_FONE from TBNFE where ID = 7");
    {
      // The scope ends the Conjunto, committing the post before the values are read back.
      Conjunto c(banco, "select * from tbnfe\nWHERE ID = :ID", caso.montar);
      c.q.ParamByName("ID").SetAsInteger(7);
      c.q.Open();
      c.q.Edit();
      for (const auto& col : caso.suas)
        c.q.FieldByName(col).SetAsString(caso.janela == std::string("entry") ? "9" : "8");
      for (const auto& col : caso.outras) c.q.FieldByName(col).SetAsString("7");
      c.q.Post();
    }
    const std::string esperado = caso.janela == std::string("entry") ? "9" : "8";
    for (const auto& col : caso.suas)
      EXPECT_EQ(banco.Ler("select " + col + " from TBNFE where ID = 7").substr(0, 1), esperado) << col;
    for (const auto& col : caso.outras) EXPECT_NE(banco.Ler("select " + col + " from TBNFE where ID = 7"), "7") << col;
  }
  // DES_FONE keeps the entry window's 9 because management left it alone. XMLPATH holds
  // management's 8 because entry never wrote it.
  EXPECT_EQ(banco.Ler("select DES_FONE from TBNFE where ID = 7"), "9");
  EXPECT_EQ(banco.Ler("select XMLPATH from TBNFE where ID = 7"), "8");
}

// The management statements only modify an existing note, chosen by its old ID.
TEST(AtualizacaoNFe, ManagementNeverInsertsOrDeletesANote) {
  db::TUpdateSQL up;
  AtualizacaoNFeGerenciamento(up);
  EXPECT_TRUE(up.InsertSQL.empty());
  EXPECT_TRUE(up.DeleteSQL.empty());
  EXPECT_NE(up.ModifySQL.find("where ID = :OLD_ID"), std::string::npos);
}

TEST_F(TabelasNFe, ItemsAreInsertedChangedAndDeletedByTheirKey) {
  Conjunto c(banco, "SELECT \n *\nfrom TBNFEDETS\nwhere IDNFE=:ID", AtualizacaoItensNFe);
  c.q.ParamByName("ID").SetAsInteger(7);
  c.q.Open();
  // Two items, 11 and 12, are appended to note 7 with their keys set by the test.
  for (int id : {11, 12}) {
    c.q.Append();
    c.q.FieldByName("ID").SetAsInteger(id);
    c.q.FieldByName("IDNFE").SetAsInteger(7);
    c.q.FieldByName("DESCRICAO").SetAsString("ARROZ " + std::to_string(id));
    // Six decimals are stored in the DOUBLE PRECISION column. Multiplied by 1000000 and cast
    // below, they read back as 1234567.
    c.q.FieldByName("VL_UNT").SetAsString("1.234567");
    c.q.Post();
  }
  // Item 11 is changed, item 12 is deleted, and the commit makes both permanent, leaving the
  // single row checked below.
  c.q.First();
  c.q.Edit();
  c.q.FieldByName("CST_PIS").SetAsInteger(49);
  c.q.Post();
  c.q.Last();
  c.q.Delete();
  c.tr.Commit();
  EXPECT_EQ(banco.Ler("select count(*) from TBNFEDETS"), "1");
  EXPECT_EQ(banco.Ler("select ID || ' ' || DESCRICAO || ' ' || CST_PIS || ' ' || cast(VL_UNT * 1000000 as integer) "
                      "from TBNFEDETS"),
            "11 ARROZ 11 49 1234567");
}

TEST_F(TabelasNFe, ReferencesGetTheirKeyFromTheDatabaseAndAreDeletedByIt) {
  {
    Conjunto c(banco, "select *  from TBNFE_REF\nwhere NUMNFE = :IDNFE", AtualizacaoReferenciasNFe);
    c.q.ParamByName("IDNFE").SetAsInteger(7);
    c.q.Open();
    for (const char* chave :
         {"35260311222333000181550010000000011000000010", "35260311222333000181550010000000021000000020"}) {
      // No ID is set, so the database must fill it when the reference is inserted.
      c.q.Append();
      c.q.FieldByName("NUMNFE").SetAsInteger(7);
      c.q.FieldByName("TIPO").SetAsInteger(1);
      c.q.FieldByName("CHAVE").SetAsString(chave);
      c.q.Post();
    }
    c.tr.Commit();
    // Reopened, the rows carry the keys the database gave them.
    c.q.Close();
    c.q.Open();
    ASSERT_EQ(c.q.RecordCount(), 2);
    EXPECT_FALSE(c.q.FieldByName("ID").IsNull());
    // Deleting the first reference leaves only the second key.
    c.q.First();
    c.q.Delete();
    c.tr.Commit();
  }
  EXPECT_EQ(banco.Ler("select count(*) from TBNFE_REF"), "1");
  EXPECT_EQ(banco.Ler("select CHAVE from TBNFE_REF"), "35260311222333000181550010000000021000000020");
}

TEST_F(TabelasNFe, NoteAndItemKeysComeFromTheirOwnCounters) {
  // The counters are read through a TdmDados configured for the program's database.
  dmDados = std::make_unique<TdmDados>(ConfigDoPrograma());
  const int nota = NovaChaveNFe(*dmDados);
  EXPECT_EQ(NovaChaveNFe(*dmDados), nota + 1);  // an abandoned note leaves its key used
  const int item = NovaChaveItemNFe(*dmDados);
  EXPECT_EQ(NovaChaveItemNFe(*dmDados), item + 1);
  // After two keys, the next code is nota + 2, zero-padded to width 6. For example, nota 1 gives
  // "000003".
  EXPECT_EQ(dmDados->ConsultarProximoCodigo("nfe", 6), "00000" + std::to_string(nota + 2));
  EXPECT_EQ(dmDados->ConsultarProximoCodigo("NFEDET", 8), "0000000" + std::to_string(item + 2));
  // Released here, so the global does not outlive the fixture's database.
  dmDados.reset();
}

}  // namespace
