// The SMTP exchange against the test server on 127.0.0.1: which connections
// are encrypted, what crosses the network in clear, which failures are tried
// again and what each failure says.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "Base64.h"
#include "ExcecaoTeste.h"
#include "MailTeste.h"
#include "PortaFechada.h"

namespace {

// Bytes that only the attachment holds, short enough for one Base64 line.
const std::string kAnexo = "<NFe>conteudo-sigiloso-do-anexo</NFe>";

void AnexarNota(TZetaMail& mail) { mail.AnexarStream(&kAnexo, "nota-nfe.xml", daAnexo); }

// Whatever the send raised, kept whole.
struct Falha {
  std::string texto;
  std::string causa;
  bool loginRecusado = false;
  bool levantada = false;
};

Falha Enviar(TZetaMail& mail) {
  try {
    mail.EnviarMensagem();
  } catch (const EZetaMailException& e) {
    return {e.what(), e.Causa(), e.LoginRecusado(), true};
  }
  return {};
}

std::size_t Contar(const std::string& log, const std::string& prefixo) { return LinhasQueComecam(log, prefixo).size(); }

}  // namespace

TEST(MailSmtp, StartTlsEncryptsBeforeTheLogin) {
  CertificadoServidor cert;
  ServidorSmtp servidor(cert.Opcoes({"--starttls", "--auth", "--usuario", "emissor", "--senha", "s3nha"}));
  TZetaMail mail;
  Configurar(mail, servidor);
  ComLogin(mail);
  mail.EnviarMensagem();
  const std::string log = servidor.Log();
  const auto tls = log.find("TLS TLSv1.");
  const auto login = log.find("LOGIN emissor");
  ASSERT_NE(tls, std::string::npos) << log;
  ASSERT_NE(login, std::string::npos) << log;
  EXPECT_LT(tls, login);
  EXPECT_NE(log.find("STARTTLS"), std::string::npos);
  EXPECT_FALSE(servidor.Mensagem(1).empty());
}

TEST(MailSmtp, ImplicitTlsWithTheTestCa) {
  CertificadoServidor cert;
  ServidorSmtp servidor(cert.Opcoes({"--implicito"}));
  TZetaMail mail;
  Configurar(mail, servidor);
  mail.SetSSL = true;
  mail.EnviarMensagem();
  EXPECT_EQ(servidor.Log().rfind("CONEXAO\nTLS TLSv1.", 0), 0u);
  EXPECT_FALSE(servidor.Mensagem(1).empty());
}

// The capture: every byte the server read before its session was encrypted.
// With TLS asked for, or STARTTLS offered, neither the password (plain or in
// any of its Base64 forms) nor the attachment is among them; a plain server
// that offers nothing shows what the capture would have caught.
TEST(MailSmtp, NothingInClearWhenTlsIsAskedOrStartTlsOffered) {
  struct Caso {
    const char* nome;
    std::vector<std::string> opcoes;
    bool ssl, tls, login;
    const char* claro;  // the whole capture; null: the message went in clear
  };
  const std::string starttls = "EHLO localhost\r\nSTARTTLS\r\n";
  const Caso casos[] = {
      {"implicit TLS with login", {"--implicito", "--auth"}, true, false, true, ""},
      {"STARTTLS asked, with login", {"--starttls", "--auth"}, false, true, true, starttls.c_str()},
      {"STARTTLS offered, login only", {"--starttls", "--auth"}, false, false, true, starttls.c_str()},
      {"STARTTLS offered, nothing asked", {"--starttls"}, false, false, false, starttls.c_str()},
      {"plain server, nothing asked", {}, false, false, false, nullptr},
  };
  const std::string senhas[] = {"s3nha", crypto::EncodeBase64("s3nha"),
                                crypto::EncodeBase64(std::string("\0emissor\0s3nha", 14))};
  const std::string anexo64 = crypto::EncodeBase64(kAnexo);
  CertificadoServidor cert;
  for (const Caso& c : casos) {
    std::vector<std::string> opcoes = cert.Opcoes(c.opcoes);
    if (c.login) opcoes.insert(opcoes.end(), {"--usuario", "emissor", "--senha", "s3nha"});
    ServidorSmtp servidor(opcoes);
    TZetaMail mail;
    Configurar(mail, servidor);
    if (c.login) ComLogin(mail);
    mail.SetSSL = c.ssl;
    mail.SetTLS = c.tls;
    AnexarNota(mail);
    mail.EnviarMensagem();
    // The attachment went, one way or the other.
    ASSERT_NE(servidor.Mensagem(1).find(anexo64), std::string::npos) << c.nome;
    const std::string claro = servidor.Claro();
    if (c.claro == nullptr) {
      EXPECT_NE(claro.find(anexo64), std::string::npos) << c.nome << ": the capture must see clear text";
      continue;
    }
    EXPECT_EQ(claro, c.claro) << c.nome;
    for (const std::string& s : senhas) EXPECT_EQ(claro.find(s), std::string::npos) << c.nome << ": " << s;
    EXPECT_EQ(claro.find(anexo64), std::string::npos) << c.nome;
    EXPECT_EQ(claro.find(kAnexo), std::string::npos) << c.nome;
  }
}

// Each refusal: the step's text with the server's reply, the cause on a line
// of its own, and how often the step was tried (the server's log lines that
// start with `contar`). Only a connection not made and a temporary refusal
// are tried again.
TEST(MailSmtp, RefusalsSayTheirCauseAndOnlyTemporaryOnesAreRetried) {
  struct Caso {
    const char* nome;
    std::vector<std::string> opcoes;
    bool login, tls;
    std::string senha;
    std::string texto;  // the message without the cause
    std::string causa;  // the cause; "%s" stands for the server's address
    const char* contar;
    std::size_t vezes;
    bool loginRecusado;
  };
  const Caso casos[] = {
      {"wrong password",
       {"--starttls", "--auth", "--usuario", "emissor", "--senha", "s3nha"},
       true,
       true,
       "errada",
       "SMTP Error: Unable to Login.\r\n535 credenciais recusadas",
       "O servidor SMTP recusou o usuário ou a senha do e-mail.",
       "AUTH",
       1,
       true},
      {"recipient refused for good",
       {"--recusar-rcpt", "550 5.1.1 caixa inexistente"},
       false,
       false,
       "",
       "SMTP Error: Unable to send MailTo.\r\n550 5.1.1 caixa inexistente",
       "O servidor SMTP recusou o destinatário para@x.test.",
       "RCPT",
       1,
       false},
      {"recipient refused for now",
       {"--recusar-rcpt", "450 4.2.1 caixa ocupada"},
       false,
       false,
       "",
       "SMTP Error: Unable to send MailTo.\r\n450 4.2.1 caixa ocupada",
       "O servidor SMTP recusou o destinatário para@x.test por ora: tente mais tarde.",
       "RCPT",
       3,
       false},
      {"greeting refused for good",
       {"--recusar"},
       false,
       false,
       "",
       "SMTP Error: Unable to Login.\r\n554 servico indisponivel",
       "O servidor SMTP %s recusou a conexão.",
       "SESSAO",
       1,
       false},
      {"greeting refused for now",
       {"--recusar", "421 volte mais tarde"},
       false,
       false,
       "",
       "SMTP Error: Unable to Login.\r\n421 volte mais tarde",
       "O servidor SMTP %s recusou a conexão por ora: tente mais tarde.",
       "SESSAO",
       3,
       false},
      {"login without STARTTLS on offer",
       {"--auth", "--usuario", "emissor", "--senha", "s3nha"},
       true,
       false,
       "s3nha",
       "SMTP Error: Unable to Login.\r\nSTARTTLS not supported.",
       "O servidor SMTP %s não estabeleceu a conexão segura (STARTTLS); a senha e a mensagem não são enviadas sem "
       "criptografia. Se o servidor usa SSL (em geral na porta 465), marque \"SMTP exige conexão segura\".",
       "SESSAO",
       1,
       false},
  };
  CertificadoServidor cert;
  for (const Caso& c : casos) {
    ServidorSmtp servidor(cert.Opcoes(c.opcoes));
    TZetaMail mail;
    Configurar(mail, servidor);
    if (c.login) {
      ComLogin(mail);
      mail.Password = c.senha;
      mail.SetTLS = c.tls;
    }
    const Falha f = Enviar(mail);
    ASSERT_TRUE(f.levantada) << c.nome;
    std::string causa = c.causa;
    if (const auto p = causa.find("%s"); p != std::string::npos) causa.replace(p, 2, "127.0.0.1:" + servidor.Porta());
    EXPECT_EQ(f.texto, c.texto + "\r\n" + causa) << c.nome;
    EXPECT_EQ(f.causa, causa) << c.nome;
    EXPECT_EQ(f.loginRecusado, c.loginRecusado) << c.nome;
    EXPECT_EQ(mail.UltimoErro(), f.texto) << c.nome;
    const std::string log = servidor.Log();
    EXPECT_EQ(Contar(log, c.contar), c.vezes) << c.nome << "\n" << log;
    EXPECT_EQ(Contar(log, "DATA"), 0u) << c.nome;
    EXPECT_TRUE(mail.Para.empty()) << c.nome;  // cleared after the failure
  }
}

// A server that offers STARTTLS and then refuses it gets nothing in clear,
// even when no TLS was asked for and there is no login.
TEST(MailSmtp, StartTlsOfferedButRefusedSendsNothing) {
  CertificadoServidor cert;
  ServidorSmtp servidor(cert.Opcoes({"--starttls", "--negar-starttls"}));
  TZetaMail mail;
  Configurar(mail, servidor);
  AnexarNota(mail);
  const Falha f = Enviar(mail);
  ASSERT_TRUE(f.levantada);
  EXPECT_EQ(f.texto.rfind("SMTP Error: Unable to Login.\r\n", 0), 0u) << f.texto;
  EXPECT_NE(f.causa.find("não estabeleceu a conexão segura (STARTTLS)"), std::string::npos) << f.causa;
  EXPECT_EQ(servidor.Claro(), "EHLO localhost\r\nSTARTTLS\r\n");
  EXPECT_EQ(Contar(servidor.Log(), "SESSAO"), 1u);
}

// A silent server, or the wrong choice between SSL and STARTTLS for a port,
// ends after one time-out (not one per attempt), saying which setting to check.
TEST(MailSmtp, SilentServerEndsAfterOneTimeOut) {
  struct Caso {
    const char* nome;
    std::vector<std::string> opcoes;
    bool ssl;
    const char* causa;
  };
  const Caso casos[] = {
      {"server that never greets", {"--mudo"}, false, "não respondeu em 1 s."},
      {"implicit TLS port, SSL not ticked", {"--implicito"}, false, "não respondeu em 1 s."},
      {"plain port, SSL ticked", {}, true, "Não foi possível estabelecer a conexão segura"},
  };
  CertificadoServidor cert;
  for (const Caso& c : casos) {
    ServidorSmtp servidor(cert.Opcoes(c.opcoes));
    TZetaMail mail;
    Configurar(mail, servidor);
    mail.SetSSL = c.ssl;
    mail.TimeOut = 800;
    const Falha f = Enviar(mail);
    ASSERT_TRUE(f.levantada) << c.nome;
    EXPECT_EQ(f.texto.rfind("SMTP Error: Unable to Login.\r\n", 0), 0u) << c.nome << ": " << f.texto;
    EXPECT_NE(f.causa.find(c.causa), std::string::npos) << c.nome << ": " << f.causa;
    EXPECT_NE(f.causa.find("\"SMTP exige conexão segura\""), std::string::npos) << c.nome << ": " << f.causa;
    // One connection: the time-out ended the send instead of starting another attempt.
    EXPECT_EQ(Contar(servidor.Log(), "CONEXAO"), 1u) << c.nome << ": " << servidor.Log();
  }
}

TEST(MailSmtp, UntrustedServerCertificatesAreRefusedAtOnce) {
  struct Caso {
    bool daCA;
    bool comArquivoCA;
  };
  for (const Caso c : {Caso{false, true}, Caso{true, false}}) {
    CertificadoServidor cert(c.daCA);
    ServidorSmtp servidor(cert.Opcoes({"--implicito"}));
    TZetaMail mail;
    Configurar(mail, servidor);
    if (!c.comArquivoCA) mail.ArquivoCA.clear();
    mail.SetSSL = true;
    const Falha f = Enviar(mail);
    EXPECT_EQ(f.texto.rfind("SMTP Error: Unable to Login.\r\n", 0), 0u) << f.texto;
    EXPECT_EQ(f.causa, "O certificado do servidor SMTP 127.0.0.1:" + servidor.Porta() +
                           " não é confiável ou não é deste servidor.");
    EXPECT_EQ(Contar(servidor.Log(), "CONEXAO"), 1u) << servidor.Log();
    EXPECT_EQ(servidor.Log().find("MAIL"), std::string::npos);
  }
}

TEST(MailSmtp, DeadPortIsTriedAttemptsTimesAndEachReplyKeptOnce) {
  const PortaFechada morta;
  TZetaMail mail;
  mail.Host = "127.0.0.1";
  mail.Port = std::to_string(morta.Porta());
  mail.From = "a@x.test";
  mail.IncluirDestinatario("para@x.test");
  mail.CorpoTexto = {"x"};
  const Falha f = Enviar(mail);
  const std::string inicio = "SMTP Error: Unable to Login.\r\n";
  ASSERT_EQ(f.texto.rfind(inicio, 0), 0u);
  EXPECT_EQ(f.causa, "Não foi possível conectar ao servidor SMTP 127.0.0.1:" + mail.Port +
                         ": confira o servidor e a porta.");
  // One line per distinct reply of the tries: the connection's own text may
  // differ from try to try (it can carry the time it took), so only its
  // presence, the count and that no line repeats are promised.
  const std::string replies = f.texto.substr(inicio.size(), f.texto.size() - inicio.size() - f.causa.size() - 2);
  std::vector<std::string> respostas;
  for (std::size_t i = 0, fim; i <= replies.size(); i = fim + 2) {
    fim = std::min(replies.find("\r\n", i), replies.size());
    respostas.push_back(replies.substr(i, fim - i));
  }
  ASSERT_FALSE(respostas.empty());
  EXPECT_LE(respostas.size(), std::size_t{mail.Attempts()}) << f.texto;
  EXPECT_EQ(std::set<std::string>(respostas.begin(), respostas.end()).size(), respostas.size()) << f.texto;
  for (const std::string& r : respostas) EXPECT_FALSE(r.empty()) << f.texto;
  EXPECT_EQ(mail.UltimoErro(), f.texto);
  EXPECT_TRUE(mail.Para.empty());
  EXPECT_TRUE(mail.MensagemGerada().empty());
}

TEST(MailSmtp, EmptyHostIsRefused) {
  TZetaMail mail;
  mail.CorpoTexto = {"x"};
  EXPECT_EQ(MensagemDe<EZetaMailException>([&] { mail.EnviarMensagem(); }),
            "SMTP Error: Server not informed\r\nO servidor SMTP do e-mail não foi informado.");
}

TEST(MailSmtp, DeliveryNotification) {
  {
    ServidorSmtp servidor;
    TZetaMail mail;
    Configurar(mail, servidor);
    mail.DeliveryConfirmation = true;
    EXPECT_EQ(MensagemDe<EZetaMailException>([&] { mail.EnviarMensagem(); }),
              "SMTP Error: The SMTP Server does not support Delivery Status Notification\r\n"
              "O servidor SMTP não oferece o aviso de entrega (DSN).");
  }
  ServidorSmtp servidor({"--dsn"});
  TZetaMail mail;
  Configurar(mail, servidor);
  mail.DeliveryConfirmation = true;
  mail.EnviarMensagem();
  EXPECT_EQ(LinhasQueComecam(servidor.Log(), "RCPT"),
            (std::vector<std::string>{"RCPT TO:<para@x.test> NOTIFY=SUCCESS,FAILURE"}));
}
