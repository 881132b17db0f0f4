#pragma once
// A fresh embedded database in a scratch data folder, named by Config.dat and
// server.dat there, with FISCORA_DADOS pointing at the folder for the test's
// lifetime: what the program finds on a machine after its first start. The
// database is a copy of the template the build makes once with Novo() (a plain
// copy of a closed embedded database is a whole database).

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "ArquivosTeste.h"
#include "CriacaoBanco.h"

class TBancoTeste {
 public:
  static constexpr const char* kOperador = "GERENTE";
  static constexpr const char* kSenha = "ABC123";
  static constexpr const char* kCaixa = "002";
  static constexpr const char* kEmpresa = "Mercearia Ação Ltda";
  static constexpr const char* kCnpj = "11222333000181";

  // What the template is made from.
  static TNovoBanco Novo(const std::string& caminho) {
    TNovoBanco novo;
    novo.Caminho = caminho;
    novo.Operador = kOperador;
    novo.SenhaOperador = kSenha;
    novo.Caixa = kCaixa;
    novo.Empresa = {{"NOME_EMPRESA", kEmpresa}, {"CNPJ", kCnpj}, {"UF", "SP"}};
    novo.Referencias = false;  // the tests insert the few rows they read
    return novo;
  }

  TBancoTeste() {
    setenv("FISCORA_DADOS", dir.Path().c_str(), 1);
    std::filesystem::copy_file(FISCORA_MODELO_BANCO_APP, Base());
    GravarArquivosCaminho(dir.Path().string(), Base(), kCaixa);
  }
  ~TBancoTeste() { unsetenv("FISCORA_DADOS"); }
  TBancoTeste(const TBancoTeste&) = delete;
  TBancoTeste& operator=(const TBancoTeste&) = delete;

  std::string Base() const { return dir.File("BDVALDRIN.FDB"); }
  std::string Arquivo(const std::string& nome) const { return dir.File(nome); }

  // Points a connection of the test's own at the database, with `tr` as its
  // default transaction; nothing is opened. `tr` must go before `banco` does.
  void Conectar(db::TDatabase& banco, db::TTransaction& tr) const {
    const TConfigDados c = LerConfigDados();
    banco.DatabaseName = Base();
    banco.Params = {"user_name=" + c.Usuario, "password=" + c.Senha};
    tr.SetDefaultDatabase(&banco);
    banco.SetDefaultTransaction(&tr);
  }

  // Runs statements on the database, each committed.
  template <class... Sql>
  void Executar(const Sql&... sql) const {
    db::TDatabase banco;
    db::TTransaction tr;
    Conectar(banco, tr);
    db::TQuery q;
    q.SetDatabase(&banco);
    for (const std::string& s : {std::string(sql)...}) {
      q.SetSQL(s);
      q.ExecSQL();
      tr.Commit();
    }
    banco.Close();
  }

  // Inserts one row: column name → SQL literal ("'TEXT'", "12.50", "null").
  void Inserir(const std::string& tabela, const std::map<std::string, std::string>& colunas) const {
    std::string nomes, valores;
    for (const auto& [nome, valor] : colunas) {
      nomes += (nomes.empty() ? "" : ", ") + nome;
      valores += (valores.empty() ? "" : ", ") + valor;
    }
    Executar("insert into " + tabela + " (" + nomes + ") values (" + valores + ")");
  }

  // The first column of the first row the query gives, as text; `arquivo`
  // names another database of the folder (the picture database, say).
  std::string Ler(const std::string& sql, const std::string& arquivo = {}) const {
    db::TDatabase banco;
    db::TTransaction tr;
    Conectar(banco, tr);
    if (!arquivo.empty()) banco.DatabaseName = Arquivo(arquivo);
    db::TQuery q;
    q.SetDatabase(&banco);
    q.SetSQL(sql);
    q.Open();
    std::string valor = q.Fields(0).AsString();
    q.Close();
    banco.Close();
    return valor;
  }

  TempDir dir{"fiscora-app"};
};
