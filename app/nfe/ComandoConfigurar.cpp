/*
 * Runs the settings command in two forms. PrimeiroUso builds a new database in the data folder
 * from the shared configuration questions and a first operator, then writes the path files that
 * name it. Reconfigurar opens the existing database and loads the stored configuration as the
 * defaults. It asks the same questions again and writes the answers back in one transaction. That
 * transaction is committed only after the reference tables are filled and the configuration is
 * stored. Both forms read every answer through the same TPerguntas, so the two runs prompt alike.
 */
#include "ComandoConfigurar.h"

#include <stdexcept>

#include "ConfiguracaoInicial.h"
#include "CriacaoBanco.h"
#include "Database.h"
#include "PerguntasConfiguracao.h"
#include "PerguntasTerminal.h"
#include "ReferenciasBanco.h"
#include "Transaction.h"
#include "Utf8.h"

namespace {

// Asks until the same password is typed twice. Its length, 1 to 10, is counted in UTF-8 characters
// rather than bytes, so ten letters like 'ç' still pass. An empty password, a longer one or a
// mismatch starts both prompts over.
std::string PerguntarSenha(TPerguntas& p, const std::string& operador) {
  for (;;) {
    const std::string senha = p.Segredo("Senha de " + operador + " (1 a 10 caracteres): ");
    if (senha.empty() || utf8::Length(senha) > 10) {
      p.Saida() << "  A senha deve ter de 1 a 10 caracteres.\n";
      continue;
    }
    if (p.Segredo("Repita a senha: ") == senha) return senha;
    p.Saida() << "  As senhas não conferem.\n";
  }
}

}  // namespace

void PrimeiroUso(TPerguntas& p, const std::filesystem::path& pasta) {
  TNovoBanco novo;
  novo.Caminho = (pasta / "FISCORA.FDB").string();
  p.Saida() << "Primeiro uso: criando o banco de dados em " << novo.Caminho << "\n"
            << "Tecle Enter para aceitar o valor entre colchetes.\n";
  TConfiguracaoInicial config;
  PerguntarConfiguracao(p, config);
  p.Saida() << "\n== Primeiro operador ==\n";
  // The validator uppercases the name before it is kept, so 'admin' is stored as 'ADMIN'. A name
  // of more than 15 characters raises invalid_argument inside the validator.
  novo.Operador = p.Texto("Nome do operador", "ADMIN", true, [](const std::string& r) {
    if (utf8::Length(r) > 15) throw std::invalid_argument("No máximo 15 caracteres.");
    return utf8::Upper(r);
  });
  novo.SenhaOperador = PerguntarSenha(p, novo.Operador);
  novo.Configuracao = config;
  // Creation comes before the path files are written, so when creation raises, no Config.dat or
  // server.dat is left naming the new file.
  CriarBancoDados(novo);
  GravarArquivosCaminho(pasta.string(), novo.Caminho, novo.Caixa);
  p.Saida() << "Banco criado: " << novo.Caminho << '\n';
}

void Reconfigurar(TPerguntas& p, const std::string& caminho) {
  const TConfigDados dados = LerConfigDados();
  db::TDatabase banco;
  db::TTransaction tr;
  PrepararConexao(banco, tr, caminho, dados);
  // Workstations may be using the database: a row one of them holds fails at once, never waits.
  tr.Params = {"read_committed", "rec_version", "nowait"};
  banco.Open();
  TConfiguracaoInicial config;
  LerConfiguracaoInicial(banco, config);
  p.Saida() << "Configuração de " << caminho << "\nTecle Enter para manter o valor entre colchetes.\n";
  PerguntarConfiguracao(p, config);
  // Only the saving is retried. When filling the references or writing the configuration raises
  // invalid_argument, the message is shown and only the next note number is asked again, from 1 to
  // 999999999. Then both steps run again in the same uncommitted transaction. Any other error
  // leaves the loop with nothing committed.
  for (;;) {
    try {
      PreencherReferencias(banco);
      GravarConfiguracaoInicial(banco, config);
      break;
    } catch (const std::invalid_argument& e) {
      p.Saida() << "  " << e.what() << '\n';
      config.ProximoNumero = p.Numero("Número da próxima nota", config.ProximoNumero, 1, 999999999);
    }
  }
  // Committing after both steps means the answers and the reference rows are stored together or
  // not at all.
  tr.Commit();
  banco.Close();
  p.Saida() << "Configuração gravada.\n";
}
