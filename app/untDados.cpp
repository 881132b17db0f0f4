/*
 * Sets up the program's data layer and connects it at construction. The user and password come
 * from the environment or the defaults, and each database path comes from the first line of a
 * small file. Three connections are tied to their transactions, and the counter, company and
 * options queries get their update statements. Counters of TBCODIGOS2 go through LerProximoCodigo.
 * ProximoCodigo then writes and commits the value, while ConsultarProximoCodigo always undoes. Any
 * failure in either runs DesfazerCodigos before it reaches the caller. Connection failures are
 * only reported through Informar, so construction and reconnection never throw for them.
 */
#include "untDados.h"

#include "AtualizacaoSQL.h"
#include "CausasBanco.h"
#include "Exception.h"
#include "untFuncoes.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "DbError.h"
#include "Generator.h"
#include "Utf8.h"

std::unique_ptr<TdmDados> dmDados;

namespace {

// The password the databases were delivered with.
constexpr const char* kSenhaPadrao = "quillbarn";
constexpr const char* kUsuarioPadrao = "SYSDBA";

// Read committed, newest committed version, fail at once on a lock.
const std::vector<std::string> kParamsTransacao = {"read_committed", "rec_version", "nowait"};

// The TBOPCOESGERAIS columns that upOpcoes is built for, with ID as the key (see MontarAtualizacao
// below).
const char* const kColunasOpcoes[] = {
    "ID",          "PESQUISA_PADRAO", "PATBIN",           "PADRAO_CIDADE", "PADRAO_UF",
    "PADRAO_CEP",  "IBGECIDADE",      "IBGEUF",           "PAF",           "CFOP_VENDA",
    "CSOSN_VENDA", "CST_PIS_VENDA",   "CST_COFINS_VENDA", "FORCAR_CFOP",   "USA_DV",
    "TIPO_ETQ",    "DIASCOBRANCA",    "SOLICITA",
};

// An unset variable and an empty one both give the default, so FISCORA_DB_USUARIO="" keeps the
// default user.
std::string Ambiente(const char* nome, std::string padrao) {
  const char* v = std::getenv(nome);
  return v && *v ? std::string(v) : padrao;
}

// Only pads, never cuts: "42" at width 5 gives "00042", "123456" at width 5 stays "123456", and a
// width of 0 or less leaves the text as it is.
std::string Preencher(std::string texto, std::int16_t largura) {
  if (largura > 0 && texto.size() < static_cast<std::size_t>(largura)) {
    texto.insert(0, static_cast<std::size_t>(largura) - texto.size(), '0');
  }
  return texto;
}

// Close errors are swallowed so the destructor and the reconnect paths, which close before
// reopening, cannot throw from here.
void Fechar(db::TDatabase& banco) noexcept {
  try {
    banco.Close();
  } catch (...) {}
}

}  // namespace

TConfigDados LerConfigDados() {
  TConfigDados c;
  c.Usuario = Ambiente("FISCORA_DB_USUARIO", kUsuarioPadrao);
  c.Senha = Ambiente("FISCORA_DB_SENHA", kSenhaPadrao);
  c.CaminhoImagens = Ambiente("FISCORA_DB_IMAGENS", c.CaminhoImagens);
  return c;
}

// ---- TArquivoCaminho

void TArquivoCaminho::Open() {
  // Clearing first means a missing file or an empty first line leaves no fields from an earlier
  // read.
  Close();
  std::ifstream in(FileName, std::ios::binary);
  std::string linha;
  if (in && std::getline(in, linha)) {
    // Drops the carriage return that a CRLF line ending leaves after getline.
    if (!linha.empty() && linha.back() == '\r') linha.pop_back();
    // Windows editors may save the file with a UTF-8 byte-order mark.
    if (linha.starts_with("\xEF\xBB\xBF")) linha.erase(0, 3);
    // Files written on Windows hold Windows-1252 text.
    if (!utf8::IsValid(linha)) linha = utf8::FromCp1252(linha);
    // The text before the first ';' is CAMINHO and the text up to the second is CAIXA: "dados.fdb
    // ; 03 ; x" gives "dados.fdb" and "03". A line without ';' is all CAMINHO (substr to npos),
    // and CAIXA stays empty.
    const std::size_t sep = linha.find(';');
    caminho_ = utf8::Trim(std::string_view(linha).substr(0, sep));
    if (sep != std::string::npos) {
      const std::string_view resto = std::string_view(linha).substr(sep + 1);
      caixa_ = utf8::Trim(resto.substr(0, resto.find(';')));
    }
    temRegistro_ = true;
  }
  // A missing or unreadable file is an empty one: reading its fields fails.
  active_ = true;
}

void TArquivoCaminho::Close() {
  active_ = false;
  temRegistro_ = false;
  caminho_.clear();
  caixa_.clear();
}

// Names match without regard to case, and any other name raises. An empty value raises just like a
// missing line, so an empty CAMINHO counts as no path.
std::string TArquivoCaminho::Campo(std::string_view nome) const {
  if (!active_) throw Exception("Arquivo de configuração fechado");
  const bool caminho = utf8::SameText(nome, "CAMINHO");
  if (!caminho && !utf8::SameText(nome, "CAIXA")) throw Exception("Campo '" + std::string(nome) + "' não encontrado");
  const std::string& valor = caminho ? caminho_ : caixa_;
  if (!temRegistro_ || valor.empty())
    throw Exception("Campo '" + std::string(caminho ? "CAMINHO" : "CAIXA") + "' sem valor");
  return valor;
}

// ---- TdmDados

TdmDados::TdmDados(TConfigDados config, TInformacao informacao)
    : config_(std::move(config)), informacao_(std::move(informacao)) {
  // All three connections log in with the same user and password.
  const std::vector<std::string> params = {"user_name=" + config_.Usuario, "password=" + config_.Senha};
  for (db::TDatabase* banco : {&BDValdrin, &BDServer, &BDax}) banco->Params = params;
  BDax.DatabaseName = config_.CaminhoImagens;

  // Pairs each transaction with its database and gives every one the same isolation parameters.
  for (auto [tr, banco] :
       {std::pair{&BDTrans, &BDValdrin}, std::pair{&tsCodigos, &BDValdrin}, std::pair{&tsProdutos, &BDValdrin},
        std::pair{&tsOpcoes, &BDValdrin}, std::pair{&tsServer, &BDServer}, std::pair{&tsImg, &BDax}}) {
    tr->SetDefaultDatabase(banco);
    tr->Params = kParamsTransacao;
  }
  BDValdrin.SetDefaultTransaction(&BDTrans);
  BDax.SetDefaultTransaction(&tsImg);
  tsCodigos.DefaultAction = db::TTransactionAction::taCommitRetaining;

  qrCodigos.SetDatabase(&BDValdrin);
  qrCodigos.SetTransaction(&tsCodigos);
  // The :CAMPO parameter picks the single counter row whose TABELA is the counter's name.
  qrCodigos.SetSQL({"select * from  TBCODIGOS2", "WHERE TABELA = :CAMPO"});
  // The row is written only while COD still holds the value read, so two
  // workstations can never hand out the same number.
  upCodigos.ModifySQL =
      "update TBCODIGOS2 set ID = :ID, TABELA = :TABELA, COD = :COD "
      "where ID = :OLD_ID and COD is not distinct from :OLD_COD";
  upCodigos.InsertSQL = "insert into TBCODIGOS2 (ID, TABELA, COD) values (:ID, :TABELA, :COD)";
  upCodigos.DeleteSQL = "delete from TBCODIGOS2 where ID = :OLD_ID";
  upCodigos.RefreshSQL = "select * from TBCODIGOS2 where ID = :ID";
  qrCodigos.SetUpdateObject(&upCodigos);

  qrEmpresa.SetDatabase(&BDValdrin);
  qrEmpresa.SetTransaction(&BDTrans);
  qrEmpresa.SetSQL("select * from TB_SPEDF_EMPRESA");
  upEmpresa.ModifySQL = "update TB_SPEDF_EMPRESA set SINC = :SINC where ID = :OLD_ID";
  qrEmpresa.SetUpdateObject(&upEmpresa);

  qrOpcoes.SetDatabase(&BDServer);
  qrOpcoes.SetTransaction(&tsServer);
  qrOpcoes.SetSQL("select * from TBOPCOESGERAIS");
  MontarAtualizacao(upOpcoes, "TBOPCOESGERAIS", kColunasOpcoes, "ID");
  qrOpcoes.SetUpdateObject(&upOpcoes);

  tbCaminho.FileName = config_.ArquivoConfig;
  tbserver.FileName = config_.ArquivoServidor;

  // Loading connects the picture database to its path, quietly. The other two
  // are connected by DataModuleCreate to the paths of the configuration files.
  try {
    BDax.Open();
  } catch (const std::exception&) {}
  // Runs last because it opens the connections that the queries above were bound to.
  DataModuleCreate();
}

TdmDados::~TdmDados() {
  Fechar(BDValdrin);
  Fechar(BDServer);
  Fechar(BDax);
}

// With a callback the cause is joined to the text after a line break; otherwise ExibirMensagem
// gets the cause as its own argument.
void TdmDados::Informar(const std::string& texto, const std::string& causa) {
  if (informacao_)
    informacao_(causa.empty() ? texto : texto + "\n" + causa);
  else
    ExibirMensagem(texto, causa, "", "!", "1");
}

// Closes BDValdrin first so this can run again to reconnect. If the file cannot be read, the open
// is still tried with an empty path.
void TdmDados::DataModuleCreate() {
  Fechar(BDValdrin);
  std::string caminho;
  try {
    tbCaminho.Open();
    caminho = tbCaminho.Campo("CAMINHO");
  } catch (const std::exception&) {
    Informar("Erro ao ler o arquivo de configuração");
    caminho.clear();
  }
  BDValdrin.DatabaseName = caminho;
  try {
    BDValdrin.Open();
  } catch (const std::exception& e) {
    Informar("Não foi concetar-se a base de dados", CausaFalhaBanco(e));
  }
  tbCaminho.Close();
  // Tried whatever happened to the main connection. On failure, ConectarServidor has already shown
  // its own message, so this general one follows it.
  if (!ConectarServidor()) Informar("Não foi concetar-se ao servidor de dados");
}

bool TdmDados::ConectarServidor() {
  Fechar(BDServer);
  std::string caminho;
  try {
    tbserver.Open();
    caminho = tbserver.Campo("CAMINHO");
    tbserver.Close();
  } catch (const std::exception&) {
    tbserver.Close();
    Informar("Não foi possível encontrar o servidor");
    return false;
  }
  BDServer.DatabaseName = caminho;
  try {
    BDServer.Open();
  } catch (const std::exception& e) {
    Informar("Não foi possível concetar-se ao servidor", CausaFalhaBanco(e));
    return false;
  }
  return true;
}

// The name is upper-cased here and also on insert, so "produtos" and "PRODUTOS" reach the same
// row. COD holds the last value handed out, read as a number: "000041" at width 6 gives "000042".
std::string TdmDados::LerProximoCodigo(std::string_view Nome, std::int16_t Largura) {
  qrCodigos.Close();
  qrCodigos.ParamByName("CAMPO").SetAsString(utf8::Upper(Nome));
  qrCodigos.Open();
  // No row yet, or never used (COD null): the first value is 1. A counter that
  // cannot be read is an error, never a fresh start.
  if (qrCodigos.IsEmpty()) return Preencher("001", Largura);
  const db::TField& cod = qrCodigos.FieldByName("COD");
  if (cod.IsNull()) return Preencher("001", Largura);
  const std::int64_t atual = cod.AsInteger();
  return Preencher(std::to_string(atual + 1), Largura);
}

// Cancels any pending edit, closes, and rolls back tsCodigos. Rollback errors are swallowed
// because this runs inside catch handlers and must not replace the error being rethrown.
void TdmDados::DesfazerCodigos() noexcept {
  qrCodigos.Cancel();
  qrCodigos.Close();
  if (tsCodigos.InTransaction()) {
    try {
      tsCodigos.Rollback();
    } catch (...) {}
  }
}

std::string TdmDados::ProximoCodigo(std::string_view Nome, std::int16_t Largura) {
  try {
    const std::string texto = LerProximoCodigo(Nome, Largura);
    qrCodigos.Edit();
    // Edit left the query inserting, meaning there was no counter row, so the new row gets a
    // generated ID and the counter's name.
    if (qrCodigos.State() == db::TDataSetState::dsInsert) {
      // A counter without its row gets a complete one, found again next time.
      qrCodigos.FieldByName("ID").SetAsInteger(db::GenId(BDValdrin, tsCodigos, "GEN_TBCODIGOS2_ID"));
      qrCodigos.FieldByName("TABELA").SetAsString(utf8::Upper(Nome));
    }
    qrCodigos.FieldByName("COD").SetAsString(texto);
    qrCodigos.Post();
    // The commit makes the value taken. Any error up to here goes through DesfazerCodigos and is
    // rethrown, so nothing is stored.
    tsCodigos.Commit();
    qrCodigos.Close();
    return texto;
  } catch (...) {
    DesfazerCodigos();
    throw;
  }
}

std::string TdmDados::ConsultarProximoCodigo(std::string_view Nome, std::int16_t Largura) {
  std::string texto;
  try {
    texto = LerProximoCodigo(Nome, Largura);
  } catch (...) {
    DesfazerCodigos();
    throw;
  }
  // Always undone, so neither the read nor a row lock stays behind; another workstation may still
  // take this value first.
  DesfazerCodigos();
  return texto;
}

// The ping's result is unused; the call only has to use the link.
void TdmDados::ConferirLigacao() { (void)BDValdrin.Ping(); }

void TdmDados::solicitarcarga(int n) {
  try {
    qrOpcoes.Close();
    qrOpcoes.Open();
    // The query is reopened first so the addition starts from the stored value: SOLICITA 3 with n
    // = 2 stores 5.
    qrOpcoes.Edit();
    db::TField& solicita = qrOpcoes.FieldByName("SOLICITA");
    solicita.SetAsInteger(solicita.AsInteger() + n);
    qrOpcoes.Post();
    tsServer.Commit();
  } catch (const std::exception&) {
    qrOpcoes.Cancel();
  }
}
