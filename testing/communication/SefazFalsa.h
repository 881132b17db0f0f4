#pragma once
// The fake tax authority (sefaz_falsa.py) run by a test: started on a free
// port of 127.0.0.1 with the test CA's server certificate (or the one of a CA
// nobody trusts) and client certificates required; stopped when the object
// goes (its standard input is closed, which ends it, and the process is
// reaped). The test chooses scenarios per path and reads the requests it logged.

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "ArquivosTeste.h"
#include "CertificadosTeste.h"
#include "ComandoTeste.h"
#include "ServidorTeste.h"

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
    // The server's own certificate and key (PEM files) in place of the test CA's.
    std::string certificado = {};
    std::string chave = {};
  };

  SefazFalsa() : SefazFalsa(Opcoes{}) {}
  explicit SefazFalsa(const Opcoes& opcoes) : pasta_("sefaz-falsa") {
    const std::string servidor = opcoes.servidorEstranho ? "servidor-estranho" : "servidor";
    const std::string certificado =
        opcoes.certificado.empty() ? CertificadoTeste(servidor + ".pem") : opcoes.certificado;
    const std::string chave = opcoes.chave.empty() ? CertificadoTeste(servidor + ".key") : opcoes.chave;
    const std::vector<std::string> argumentos = {kPython3,        std::string(FISCORA_SEFAZ_FALSA),
                                                 "--certificado", certificado,
                                                 "--chave",       chave,
                                                 "--ca",          CertificadoTeste("ca.pem"),
                                                 "--log",         pasta_.File("log"),
                                                 "--cenarios",    pasta_.File("cenarios.txt"),
                                                 "--tls",         opcoes.tls};
    porta_ = processo_.Iniciar(argumentos);
  }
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

  // The server's share of each answer so far (from the connection's accept, or
  // on a kept connection from the request's first line, to the answer ready;
  // noted before the answer goes), in microseconds, in the order they went.
  std::vector<long> TemposServidor() const {
    std::vector<long> tempos;
    std::istringstream linhas(ReadFile(pasta_.File("log/tempos.txt")));
    for (long t; linhas >> t;) tempos.push_back(t);
    return tempos;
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
  ServidorTeste processo_;
  int porta_ = 0;
  std::map<std::string, std::vector<std::string>> cenarios_;
};

// An HTTP proxy (proxy_teste.py) on a free port of 127.0.0.1 that tunnels
// CONNECT requests and notes each one with its Proxy-Authorization header.
class ProxyTeste {
 public:
  ProxyTeste() : pasta_("proxy-teste") {
    porta_ = processo_.Iniciar({kPython3, FISCORA_PROXY_TESTE, pasta_.File("log.txt")});
  }
  int Porta() const { return porta_; }
  // "CONNECT host:port HTTP/1.1|<Proxy-Authorization value>" per tunnel.
  std::string Log() const { return ReadFile(pasta_.File("log.txt")); }

 private:
  TempDir pasta_;
  ServidorTeste processo_;
  int porta_ = 0;
};
