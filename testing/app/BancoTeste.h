#pragma once
// A fresh embedded database in a scratch data folder, named by Config.dat and
// server.dat there, with FISCORA_DADOS pointing at the folder for the test's
// lifetime: what the program finds on a machine after its first start.

#include <cstdlib>
#include <filesystem>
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

  TBancoTeste() {
    setenv("FISCORA_DADOS", dir.Path().c_str(), 1);
    TNovoBanco novo;
    novo.Caminho = Base();
    novo.Operador = kOperador;
    novo.SenhaOperador = kSenha;
    novo.Caixa = kCaixa;
    novo.Empresa = {{"NOME_EMPRESA", kEmpresa}, {"CNPJ", kCnpj}, {"UF", "SP"}};
    CriarBancoDados(novo);
    GravarArquivosCaminho(dir.Path().string(), Base(), kCaixa);
  }
  ~TBancoTeste() { unsetenv("FISCORA_DADOS"); }
  TBancoTeste(const TBancoTeste&) = delete;
  TBancoTeste& operator=(const TBancoTeste&) = delete;

  std::string Base() const { return dir.File("BDVALDRIN.FDB"); }
  std::string Arquivo(const std::string& nome) const { return dir.File(nome); }

  // Runs statements on the database in a transaction of their own, committed.
  template <class... Sql>
  void Executar(const Sql&... sql) const {
    db::TDatabase banco;
    banco.DatabaseName = Base();
    const TConfigDados c = LerConfigDados();
    banco.Params = {"user_name=" + c.Usuario, "password=" + c.Senha};
    db::TTransaction tr;
    tr.SetDefaultDatabase(&banco);
    banco.SetDefaultTransaction(&tr);
    db::TQuery q;
    q.SetDatabase(&banco);
    for (const std::string& s : {std::string(sql)...}) {
      q.SetSQL(s);
      q.ExecSQL();
      tr.Commit();
    }
    banco.Close();
  }

  TempDir dir{"fiscora-app"};
};
