#pragma once
// What the e-mail tests share: a server certificate for the test SMTP server,
// a mail component pointed at it, and a look at its session log.

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "ArquivosTeste.h"
#include "CertificadosTeste.h"
#include "ComandoTeste.h"
#include "ServidorSmtp.h"
#include "ZetaMail.h"

// A server certificate for 127.0.0.1: signed by the test CA, or self-signed.
struct CertificadoServidor {
  TempDir pasta{"smtp-cert"};
  std::string cert = pasta.File("servidor.pem");
  std::string chave = pasta.File("servidor.key");
  explicit CertificadoServidor(bool daCA = true) {
    const std::string ext = pasta.File("ext");
    std::ofstream(ext) << "subjectAltName=IP:127.0.0.1,DNS:localhost\n";
    const std::string csr = pasta.File("servidor.csr");
    std::string cmd;
    if (daCA) {
      cmd = "openssl req -newkey rsa:2048 -nodes -keyout '" + chave + "' -out '" + csr +
            "' -subj /CN=127.0.0.1 2>&1 && openssl x509 -req -in '" + csr + "' -CA '" + CertificadoTeste("ca.pem") +
            "' -CAkey '" + CertificadoTeste("ca.key") + "' -set_serial 0x5A -days 2 -extfile '" + ext + "' -out '" +
            cert + "' 2>&1";
    } else {
      cmd = "openssl req -x509 -newkey rsa:2048 -nodes -keyout '" + chave + "' -out '" + cert +
            "' -days 2 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 2>&1";
    }
    const ResultadoComando r = Executar(cmd);
    if (r.status != 0) throw std::runtime_error(r.saida);
  }
  // The server's options that present this certificate.
  std::vector<std::string> Opcoes(std::vector<std::string> outras) const {
    outras.insert(outras.end(), {"--cert", cert, "--chave", chave});
    return outras;
  }
};

// The server's address, a sender, the test CA and a one-line message to one
// recipient.
inline void Configurar(TZetaMail& mail, const ServidorSmtp& servidor) {
  mail.IncluirDestinatario("para@x.test");
  mail.CorpoTexto = {"x"};
  mail.Host = "127.0.0.1";
  mail.Port = servidor.Porta();
  mail.From = "emissor@empresa.test";
  mail.FromName = "Empresa Teste";
  mail.ArquivoCA = CertificadoTeste("ca.pem");
  mail.TimeOut = 120000;  // a loaded machine's answers; the time-out tests set their own
}

// STARTTLS and the login the test server takes.
inline void ComLogin(TZetaMail& mail) {
  mail.SetTLS = true;
  mail.Username = "emissor";
  mail.Password = "s3nha";
}

// The server options of that login.
inline std::vector<std::string> OpcoesLogin() { return {"--auth", "--usuario", "emissor", "--senha", "s3nha"}; }

inline std::vector<std::string> LinhasQueComecam(const std::string& texto, const std::string& prefixo) {
  std::vector<std::string> r;
  std::istringstream in(texto);
  for (std::string l; std::getline(in, l);)
    if (l.rfind(prefixo, 0) == 0) r.push_back(l);
  return r;
}
