/*
 * Creates the main and picture databases. CriarComEsquema makes the file, runs the schema script
 * and then a callback that inserts rows, all in one transaction committed at the end; on failure
 * it removes a local file it made. CriarBancoDados checks the operator, the password and the
 * terminal before any file exists, then inserts the company row, the reference tables, the
 * optional settings, the first user and the terminal's options. PrepararConexao gives the
 * connection its path, credentials and a transaction that rolls back unless committed.
 * InserirLinha is the parameterized insert shared by these rows and the settings writer.
 */
#include "CriacaoBanco.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>

#include "DbError.h"
#include "EsquemaBanco.h"
#include "Exception.h"
#include "PasswordHash.h"
#include "ReferenciasBanco.h"
#include "Script.h"
#include "SqlText.h"
#include "Utf8.h"

namespace {

// Lengths are counted in characters with utf8::Length, not in bytes.
constexpr std::size_t kMaxNome = 15;   // TBUSER.NOME
constexpr std::size_t kMaxSenha = 10;  // what the login box takes
constexpr std::size_t kMaxLoja = 30;   // TBOPCOES.LOJA

std::vector<std::string> ColunasEmpresa(db::TDatabase& banco) {
  db::TQuery q;
  q.SetDatabase(&banco);
  // The system table stores column names padded, hence the trim.
  q.SetSQL("select trim(RDB$FIELD_NAME) from RDB$RELATION_FIELDS where RDB$RELATION_NAME = 'TB_SPEDF_EMPRESA'");
  q.Open();
  std::vector<std::string> out;
  for (; !q.Eof(); q.Next()) out.push_back(q.Fields(0).AsString());
  return out;
}

void InserirEmpresa(db::TDatabase& banco, const TNovoBanco& novo) {
  // Defaults that a column given in Empresa replaces, matched ignoring case. Any other column is
  // appended under the name the table uses.
  std::vector<std::pair<std::string, std::string>> valores = {
      {"ID", "1"}, {"NFE", "0"}, {"NOME_EMPRESA", ""}, {"CNPJ", ""}};
  const std::vector<std::string> existentes = ColunasEmpresa(banco);
  for (const auto& [coluna, valor] : novo.Empresa) {
    const std::string_view pedida = utf8::Trim(coluna);
    const auto existente = std::find_if(existentes.begin(), existentes.end(),
                                        [&](const std::string& e) { return utf8::SameText(e, pedida); });
    // An unknown column throws before the row is inserted, and the whole file is then removed.
    if (existente == existentes.end()) {
      throw std::invalid_argument("Coluna desconhecida no cadastro da empresa: " + std::string(coluna));
    }
    const std::string& nome = *existente;
    auto it =
        std::find_if(valores.begin(), valores.end(), [&](const auto& v) { return utf8::SameText(v.first, nome); });
    if (it != valores.end()) {
      it->second = valor;
    } else {
      valores.emplace_back(nome, valor);
    }
  }
  InserirLinha(banco, "TB_SPEDF_EMPRESA", valores);
}

std::string NomeEmpresa(const TNovoBanco& novo) {
  for (const auto& [coluna, valor] : novo.Empresa) {
    if (utf8::SameText(utf8::Trim(coluna), "NOME_EMPRESA")) return valor;
  }
  return {};
}

// Creates the file, runs the schema script and lets `linhas` add the first rows,
// all committed together; on any failure the file made here is removed.
void CriarComEsquema(const std::string& caminho, const TConfigDados& config, std::string_view esquema,
                     const std::function<void(db::TDatabase&)>& linhas) {
  db::TDatabase banco;
  db::TTransaction tr;
  PrepararConexao(banco, tr, caminho, config);
  // A failure while creating throws before the try, so no file is removed for it.
  banco.CreateDatabase("WIN1252");
  try {
    db::ExecuteScript(banco, esquema);
    if (linhas) linhas(banco);
    // A script that ends in COMMIT leaves nothing open when no rows follow.
    if (tr.InTransaction()) tr.Commit();
    banco.Close();
  } catch (...) {
    try {
      banco.Close();
    } catch (...) {}
    // Only the file made here is removed, never one that was there before.
    if (db::TDatabase::IsLocalPath(caminho)) {
      std::error_code ec;
      std::filesystem::remove(caminho, ec);
    }
    throw;
  }
}

}  // namespace

void CriarBancoDados(const TNovoBanco& novo, const TConfigDados& config) {
  // The operator is trimmed and upper-cased, while the password is only upper-cased, so its spaces
  // count toward the 10 characters.
  const std::string operador = utf8::Upper(utf8::Trim(novo.Operador));
  const std::string senha = utf8::Upper(novo.SenhaOperador);
  if (operador.empty() || utf8::Length(operador) > kMaxNome) {
    throw std::invalid_argument("O nome do operador deve ter de 1 a 15 caracteres");
  }
  if (senha.empty() || utf8::Length(senha) > kMaxSenha) {
    throw std::invalid_argument("A senha do operador deve ter de 1 a 10 caracteres");
  }
  if (utf8::Trim(novo.Caixa).empty()) throw std::invalid_argument("Informe o código do caixa");

  CriarComEsquema(novo.Caminho, config, EsquemaBanco(), [&](db::TDatabase& banco) {
    InserirEmpresa(banco, novo);
    if (novo.Referencias) PreencherReferencias(banco);
    // Runs after the company row with ID 1 exists, so the settings update that row and their
    // values override those given in Empresa.
    if (novo.Configuracao) GravarConfiguracaoInicial(banco, *novo.Configuracao);

    db::TQuery q;
    q.SetDatabase(&banco);
    q.SetSQL("insert into TBUSER (COD, NOME, ACESSO, SENHA) values ('000001', :NOME, 1, :SENHA)");
    q.ParamByName("NOME").SetAsString(operador);
    // The first user always gets code 000001 and access 1, and only the hash of the password is
    // stored.
    q.ParamByName("SENHA").SetAsString(crypto::HashPassword(senha));
    q.ExecSQL();

    q.SetSQL("insert into TBOPCOES (CAIXA, LOJA, CAB1, CAB2, CAB3, ATACADO) values (:CAIXA, :LOJA, '', '', '', 'N')");
    q.ParamByName("CAIXA").SetAsString(std::string(utf8::Trim(novo.Caixa)));
    // LOJA takes the company name cut to 30 characters, or is empty when no NOME_EMPRESA was
    // given.
    q.ParamByName("LOJA").SetAsString(std::string(utf8::Left(NomeEmpresa(novo), kMaxLoja)));
    q.ExecSQL();
  });
}

void CriarBancoImagens(const std::string& caminho, const TConfigDados& config) {
  CriarComEsquema(caminho, config, EsquemaImagens(), {});
}

void GravarArquivosCaminho(const std::string& pasta, const std::string& caminho, const std::string& caixa) {
  // The files are one ';'-separated line, with no quoting.
  for (const std::string* valor : {&caminho, &caixa}) {
    // Both values are checked before either file is written, so a refusal leaves both files as
    // they were.
    if (valor->find_first_of(";\r\n") != std::string::npos) {
      throw std::invalid_argument("Caminho ou caixa com ';' ou quebra de linha não cabe em Config.dat: " + *valor);
    }
  }
  for (const char* nome : {"Config.dat", "server.dat"}) {
    const std::filesystem::path arquivo = std::filesystem::path(pasta) / nome;
    // Binary mode writes the line with a bare '\n', and trunc replaces an older file.
    std::ofstream out(arquivo, std::ios::binary | std::ios::trunc);
    out << caminho << ';' << caixa << '\n';
    if (!out.flush()) throw Exception("Não foi possível gravar " + arquivo.string());
  }
}

void PrepararConexao(db::TDatabase& banco, db::TTransaction& tr, const std::string& caminho,
                     const TConfigDados& config) {
  banco.DatabaseName = caminho;
  banco.Params = {"user_name=" + config.Usuario, "password=" + config.Senha};
  tr.SetDefaultDatabase(&banco);
  // Work left uncommitted when the transaction ends is rolled back.
  tr.DefaultAction = db::TTransactionAction::taRollback;
  banco.SetDefaultTransaction(&tr);
}

void InserirLinha(db::TDatabase& banco, const std::string& tabela,
                  const std::vector<std::pair<std::string, std::string>>& colunas) {
  // For the pairs ("ID","1") and ("NFE","0") this builds an insert naming the two quoted columns
  // with values (:P0, :P1), and each parameter receives its text.
  std::string nomes, marcadores;
  for (std::size_t i = 0; i < colunas.size(); ++i) {
    nomes += (i ? ", " : "") + db::QuoteIdentifier(colunas[i].first);
    marcadores += (i ? ", :P" : ":P") + std::to_string(i);
  }
  db::TQuery q;
  q.SetDatabase(&banco);
  q.SetSQL("insert into " + tabela + " (" + nomes + ") values (" + marcadores + ")");
  for (std::size_t i = 0; i < colunas.size(); ++i)
    q.ParamByName("P" + std::to_string(i)).SetAsString(colunas[i].second);
  q.ExecSQL();
}
