#pragma once
// TZetaIntegrador talks to the external Integrador program through files: it
// writes a command file into the Integrador's input folder and waits for the
// answer file with the same exchange number in its output folder
// (TComandoIntegrador does the file work). One command in flight per component;
// EnviarComando blocks for up to the time-out.
//
// The log keeps what the exchange needs to be followed (session, method,
// parameter names, sizes, answer code), never the data carried: the envelopes
// may hold certificate data.

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "Exception.h"
#include "ZetaBase.h"

class EIntegradorException : public Exception {
 public:
  using Exception::Exception;
};

class EComandoIntegradorException : public Exception {
 public:
  using Exception::Exception;
};

struct TIntegradorResposta {
  int Identificador = 0;
  std::string Codigo;
  std::string Valor;
};

// Receives a log line; setting tratado keeps it out of the log file.
using TZetaGravarLog = std::function<void(const std::string& linha, bool& tratado)>;
using TZetaIntegradorGetNumeroSessao = std::function<void(int& numeroSessao)>;

// The pauses of the exchange; tests shorten them.
struct TTemposIntegrador {
  std::chrono::milliseconds AntesDeConferir{300};  // after writing the ".tmp" file
  std::chrono::milliseconds AntesDeRenomear{500};
  std::chrono::milliseconds EntreBuscas{100};
  std::chrono::milliseconds AntesDeLer{50};
  std::chrono::milliseconds EntreLeituras{500};
  std::chrono::milliseconds Recriar{5000};  // a command not taken is written again
  int TimeoutMinimo = 25;                   // seconds
};

class TComandoIntegrador {
 public:
  // log receives each line of the exchange.
  explicit TComandoIntegrador(std::function<void(const std::string&)> log) : log_(std::move(log)) {}

  std::string PastaInput, PastaOutput, PastaBackup;
  int Timeout = 30;
  TTemposIntegrador Tempos;

  // Writes the command, waits for its answer and returns its payload (the
  // whole answer when its code is "EE" or it has none). Raises
  // EComandoIntegradorException: "Erro ao criar o arquivo: ", "Erro ao
  // renomear o arquivo: ", "Sem Resposta do Integrador" (ErroTimeout set).
  // timeout 0: the Timeout setting; never below Tempos.TimeoutMinimo.
  std::string ExecutarComando(const std::string& stem, int numeroSessao, const std::string& xml, int timeout = 0);

  // Clears the last answer, its error text and the time-out flag.
  void Limpar();
  const std::string& UltimoErro() const { return ultimoErro_; }
  bool ErroTimeout() const { return erroTimeout_; }
  const std::string& UltimaResposta() const { return ultimaResposta_; }
  const TIntegradorResposta& Resposta() const { return resposta_; }

 private:
  // The command file's name (".xml"); raises as ExecutarComando says.
  std::string CriarArquivo(const std::string& nome, const std::string& xml);
  // The trimmed text of the answer file with this exchange number, or empty.
  std::string AguardarResposta(int numeroSessao);
  void Backup(const std::string& nome, const std::string& texto) const;
  [[noreturn]] void Falhar(const std::string& mensagem);
  void Ler(const std::string& resposta);

  std::function<void(const std::string&)> log_;
  std::string ultimoErro_;
  bool erroTimeout_ = false;
  std::string ultimaResposta_;
  TIntegradorResposta resposta_;
};

class TZetaIntegrador : public TZetaComponent {
 public:
  TZetaIntegrador();

  // A written folder ends with "/". Defaults: Integrador/Input/ and
  // Integrador/Output/ under the program's data folder.
  const std::string& PastaInput() const { return comando_.PastaInput; }
  void SetPastaInput(const std::string& value);
  const std::string& PastaOutput() const { return comando_.PastaOutput; }
  void SetPastaOutput(const std::string& value);
  const std::string& PastaBackup() const { return comando_.PastaBackup; }
  void SetPastaBackup(const std::string& value);
  int Timeout() const { return comando_.Timeout; }
  void SetTimeout(int value) { comando_.Timeout = value; }
  std::string ArqLOG;
  TZetaGravarLog OnGravarLog;
  TZetaIntegradorGetNumeroSessao OnGetNumeroSessao;
  bool ErroTimeout() const { return comando_.ErroTimeout(); }
  TComandoIntegrador& ComandoIntegrador() { return comando_; }

  std::vector<std::string> Parametros;  // name=value lines
  std::vector<std::string> Respostas;   // the answer split at "|"
  std::string NomeComponente;
  std::string NomeMetodo;
  int NumeroSessao = 0;

  void Limpar();
  // The parameter line "nome=valor", in place of one of the same name (any
  // letter case) or appended.
  void AtribuirParametro(const std::string& nome, const std::string& valor);
  // "H" + name in the test environment.
  void DefinirMetodo(const std::string& nome, bool ambienteTeste);
  // Runs one exchange and fills Respostas; returns the answer. Raises
  // EIntegradorException ("NomeMetodo não definido", "Sem resposta do
  // Integrador" or the answer's error) and the worker's exceptions.
  std::string EnviarComando(bool comNumeroSessao = true);
  void GravarLog(const std::string& linha);

 private:
  std::string GerarXml() const;
  [[noreturn]] void Falhar(const std::string& mensagem);

  TComandoIntegrador comando_;
};
