#pragma once
// The test SMTP server (servidor_smtp.py) on 127.0.0.1, with its session log
// and the messages it received, in a scratch folder of its own.

#include <string>
#include <vector>

#include "ArquivosTeste.h"
#include "ComandoTeste.h"
#include "ServidorTeste.h"

inline const std::string kServidorSmtpScript = FISCORA_SERVIDOR_SMTP;

class ServidorSmtp {
 public:
  explicit ServidorSmtp(std::vector<std::string> opcoes = {}) {
    std::vector<std::string> args{kPython3, kServidorSmtpScript, "--pasta", pasta_.Path().string()};
    args.insert(args.end(), opcoes.begin(), opcoes.end());
    porta_ = std::to_string(processo_.Iniciar(args));
  }
  const std::string& Porta() const { return porta_; }
  std::string Log() const { return ReadFile(pasta_.File("sessoes.log")); }
  // Every byte clients sent before their session was encrypted, as received.
  std::string Claro() const { return ReadFile(pasta_.File("claro.bin")); }
  // The n-th message received (1-based), as received.
  std::string Mensagem(int n) const { return ReadFile(ArquivoMensagem(n)); }
  std::string ArquivoMensagem(int n) const { return pasta_.File("mensagem-" + std::to_string(n) + ".eml"); }
  // The n-th message as Python's e-mail parser reads it: a "PARTE <type>
  // <file name>" line per part, each text part's decoded text after its line.
  std::string Partes(int n) const {
    return Executar(kPython3 + " '" + kServidorSmtpScript + "' --partes '" + ArquivoMensagem(n) + "'").saida;
  }

 private:
  TempDir pasta_{"smtp"};
  ServidorTeste processo_;
  std::string porta_;
};
