#pragma once
// The fake tax authority (sefaz_falsa.py) run by a test: started on a free
// port of 127.0.0.1 with the test CA's server certificate (or the one of a CA
// nobody trusts) and client certificates required; stopped when the object
// goes (its standard input is closed, which ends it, and the process is
// reaped). The test chooses scenarios per path and reads the requests it logged.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "ArquivosTeste.h"
#include "CertificadosTeste.h"

struct RequisicaoFalsa {
  std::string caminho;
  std::string sujeito;                            // the client certificate's subject
  std::map<std::string, std::string> cabecalhos;  // names in lower case
  std::string corpo;

  std::string Cabecalho(const std::string& nome) const {
    const auto it = cabecalhos.find(nome);
    return it == cabecalhos.end() ? std::string() : it->second;
  }
  bool Tem(const std::string& nome) const { return cabecalhos.count(nome) != 0; }
};

class SefazFalsa {
 public:
  struct Opcoes {
    std::string tls = "todos";      // "1.2" (at most), "1.3" (only) or "todos"
    bool servidorEstranho = false;  // a server certificate from an untrusted CA
  };

  SefazFalsa() : SefazFalsa(Opcoes{}) {}
  explicit SefazFalsa(const Opcoes& opcoes) : pasta_("sefaz-falsa") {
    const std::string servidor = opcoes.servidorEstranho ? "servidor-estranho" : "servidor";
    const std::vector<std::string> argumentos = {"python3",       std::string(FISCORA_SEFAZ_FALSA),
                                                 "--certificado", CertificadoTeste(servidor + ".pem"),
                                                 "--chave",       CertificadoTeste(servidor + ".key"),
                                                 "--ca",          CertificadoTeste("ca.pem"),
                                                 "--log",         pasta_.File("log"),
                                                 "--cenarios",    pasta_.File("cenarios.txt"),
                                                 "--tls",         opcoes.tls};
    Iniciar(argumentos);
  }
  ~SefazFalsa() { Parar(); }
  SefazFalsa(const SefazFalsa&) = delete;
  SefazFalsa& operator=(const SefazFalsa&) = delete;

  int Porta() const { return porta_; }
  std::string URL(const std::string& caminho) const { return "https://127.0.0.1:" + std::to_string(porta_) + caminho; }

  // The steps of one path (see sefaz_falsa.py), e.g. {"cStat=105", "tipo=500"};
  // replaces every scenario set before.
  void Cenario(const std::string& caminho, const std::vector<std::string>& passos) {
    cenarios_[caminho] = passos;
    std::string texto;
    for (const auto& [c, lista] : cenarios_) {
      texto += c + " ";
      for (const std::string& p : lista) texto += p + ";";
      texto += "\n";
    }
    const std::string temporario = pasta_.File("cenarios.tmp");
    std::ofstream(temporario) << texto;
    std::filesystem::rename(temporario, pasta_.File("cenarios.txt"));
  }

  // The embedded address table with every HTTPS address moved to this
  // server (same paths), written to the file: the replacement address file.
  void GravarTabelaServicos(const std::string& arquivo) const {
    const std::string tabela = ReadFile(FISCORA_TABELA_SERVICOS);
    const std::string base = "https://127.0.0.1:" + std::to_string(porta_);
    std::string saida;
    std::size_t inicio = 0;
    for (std::size_t p; (p = tabela.find("https://", inicio)) != std::string::npos;) {
      const std::size_t caminho = tabela.find_first_of("/\r\n", p + 8);
      saida += tabela.substr(inicio, p - inicio) + base;
      inicio = caminho == std::string::npos ? tabela.size() : caminho;
    }
    std::ofstream(arquivo, std::ios::binary) << saida + tabela.substr(inicio);
  }

  // The requests logged so far, in the order they came.
  std::vector<RequisicaoFalsa> Requisicoes() const {
    std::vector<RequisicaoFalsa> lista;
    for (int n = 1;; ++n) {
      char base[16];
      std::snprintf(base, sizeof base, "%04d", n);
      const std::string cabecalho = ReadFile(pasta_.File(std::string("log/") + base + "-cabecalho.txt"));
      if (cabecalho.empty()) break;
      RequisicaoFalsa r;
      r.corpo = ReadFile(pasta_.File(std::string("log/") + base + "-corpo.xml"));
      LerCabecalhos(cabecalho, r);
      lista.push_back(std::move(r));
    }
    return lista;
  }

 private:
  void Iniciar(const std::vector<std::string>& argumentos) {
    int entrada[2], saida[2];
    if (::pipe(entrada) != 0 || ::pipe(saida) != 0) throw std::runtime_error("pipe");
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork");
    if (pid_ == 0) {
      ::dup2(entrada[0], 0);
      ::dup2(saida[1], 1);
      ::close(entrada[1]);
      ::close(saida[0]);
      std::vector<char*> argv;
      for (const std::string& a : argumentos) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execvp(argv[0], argv.data());
      ::_exit(127);
    }
    ::close(entrada[0]);
    ::close(saida[1]);
    escrita_ = entrada[1];
    std::string linha;
    char c = 0;
    while (::read(saida[0], &c, 1) == 1 && c != '\n') linha += c;
    ::close(saida[0]);
    if (linha.empty() || !std::all_of(linha.begin(), linha.end(), [](char d) { return std::isdigit(d) != 0; })) {
      Parar();
      throw std::runtime_error("sefaz_falsa.py não iniciou");
    }
    porta_ = std::stoi(linha);
  }

  void Parar() {
    if (escrita_ >= 0) ::close(escrita_);
    escrita_ = -1;
    if (pid_ <= 0) return;
    int status = 0;
    for (int i = 0; i < 100 && ::waitpid(pid_, &status, WNOHANG) == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (::waitpid(pid_, &status, WNOHANG) == 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status, 0);
    }
    pid_ = -1;
  }

  static void LerCabecalhos(const std::string& texto, RequisicaoFalsa& r) {
    std::size_t inicio = 0;
    while (inicio < texto.size()) {
      std::size_t fim = texto.find('\n', inicio);
      if (fim == std::string::npos) fim = texto.size();
      std::string linha = texto.substr(inicio, fim - inicio);
      inicio = fim + 1;
      if (!linha.empty() && linha.back() == '\r') linha.pop_back();
      const std::size_t doisPontos = linha.find(": ");
      if (doisPontos == std::string::npos) continue;
      std::string nome = linha.substr(0, doisPontos);
      const std::string valor = linha.substr(doisPontos + 2);
      if (nome == "Caminho" && r.caminho.empty()) {
        r.caminho = valor;
      } else if (nome == "Sujeito" && r.sujeito.empty()) {
        r.sujeito = valor;
      } else {
        std::transform(nome.begin(), nome.end(), nome.begin(), [](unsigned char d) { return std::tolower(d); });
        r.cabecalhos[nome] = valor;
      }
    }
  }

  TempDir pasta_;
  pid_t pid_ = -1;
  int escrita_ = -1;
  int porta_ = 0;
  std::map<std::string, std::vector<std::string>> cenarios_;
};
