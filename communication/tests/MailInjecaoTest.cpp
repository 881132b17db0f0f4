// Values that would end an SMTP command or a header line and start one of
// their own are refused before the connection is made, with the cause in
// Portuguese; the test server then sees no connection at all.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "MailTeste.h"
#include "ZetaMailSmtp_p.h"

namespace {

constexpr const char* kInjetado = "cliente@x.test>\r\nRCPT TO:<injetado@outro.test";

struct Caso {
  const char* caso;
  std::function<void(TZetaMail&)> preparar;
  const char* smtp;  // the value's SMTP name, in the step's text
  const char* nome;  // and in the user's words, in the cause
};

const Caso kCasos[] = {
    {"recipient", [](TZetaMail& m) { m.IncluirDestinatario(kInjetado); }, "To", "o destinatário"},
    {"recipient with a name", [](TZetaMail& m) { m.IncluirDestinatario(kInjetado, "Cliente"); }, "To",
     "o destinatário"},
    {"'>' alone in a recipient", [](TZetaMail& m) { m.IncluirDestinatario("a>b@x.test"); }, "To", "o destinatário"},
    {"copy", [](TZetaMail& m) { m.IncluirCopia("copia@x.test\nBcc: outro@x.test"); }, "CC", "o destinatário em cópia"},
    {"blind copy", [](TZetaMail& m) { m.CopiaOculta.push_back("oculta@x.test\r\nDATA"); }, "BCC",
     "o destinatário em cópia oculta"},
    {"reply-to", [](TZetaMail& m) { m.IncluirResponderPara("r@x.test\rX: y"); }, "Reply-To", "o endereço de resposta"},
    {"sender", [](TZetaMail& m) { m.From = "emissor@empresa.test>\r\nRSET"; }, "From", "o endereço do remetente"},
    {"sender with '<'", [](TZetaMail& m) { m.From = "emissor<@empresa.test"; }, "From", "o endereço do remetente"},
    {"sender's name", [](TZetaMail& m) { m.FromName = "Empresa\r\nBcc: outro@x.test"; }, "FromName",
     "o nome do remetente"},
    {"subject", [](TZetaMail& m) { m.Subject = "NF-e\r\nBcc: outro@x.test"; }, "Subject", "o assunto"},
    {"organization", [](TZetaMail& m) { m.Organization = "Org\nX-Injetado: 1"; }, "Organization", "a organização"},
    {"extra header", [](TZetaMail& m) { m.CabecalhosExtras.push_back("X-Nota: 1\r\nBcc: outro@x.test"); }, "a header",
     "um cabeçalho extra"},
    {"attachment name",
     [](TZetaMail& m) {
       static const std::string conteudo = "x";
       m.AnexarStream(&conteudo, "nota.xml\r\nBcc: outro@x.test");
     },
     "an attachment", "o nome de um anexo"},
    {"host", [](TZetaMail& m) { m.Host += "\r\n"; }, "Host", "o servidor SMTP"},
};

TEST(MailInjecao, LineBreaksAndAngleBracketsAreRefusedBeforeConnecting) {
  for (const Caso& c : kCasos) {
    SCOPED_TRACE(c.caso);
    ServidorSmtp servidor;
    TZetaMail mail;
    Configurar(mail, servidor);
    c.preparar(mail);
    std::string causa;
    std::string texto;
    try {
      mail.EnviarMensagem();
      ADD_FAILURE() << "sent";
    } catch (const EZetaMailException& e) {
      texto = e.Texto();
      causa = e.Causa();
    }
    EXPECT_EQ(texto, std::string("SMTP Error: Invalid characters in ") + c.smtp);
    EXPECT_TRUE(causa.starts_with(std::string("O e-mail não foi enviado: ") + c.nome + " (\"")) << causa;
    // The value is shown with its line breaks visible, never as a line break.
    EXPECT_EQ(causa.find_first_of("\r\n"), std::string::npos) << causa;
    EXPECT_EQ(servidor.Log(), "");
    EXPECT_TRUE(mail.Para.empty());  // the message is let go, as after any failure
  }
}

// The same addresses with nothing wrong go out, so the check refuses only
// what it must.
TEST(MailInjecao, OrdinaryValuesStillGoOut) {
  ServidorSmtp servidor;
  TZetaMail mail;
  Configurar(mail, servidor);
  mail.IncluirCopia("copia@x.test", "Cópia <Contábil>");
  mail.IncluirResponderPara("responder@x.test");
  mail.Subject = "NF-e 123 <autorizada>";
  mail.CabecalhosExtras.push_back("X-Nota: 123");
  mail.EnviarMensagem();
  const std::string log = servidor.Log();
  EXPECT_NE(log.find("RCPT TO:<para@x.test>"), std::string::npos) << log;
  EXPECT_NE(log.find("RCPT TO:<copia@x.test>"), std::string::npos) << log;
  EXPECT_NE(servidor.Mensagem(1).find("Subject: NF-e 123 <autorizada>"), std::string::npos);
}

// Below the component, the session itself writes no command whose address
// would end it: the step fails with its own cause and the connection stays
// usable for the next, well-formed one.
TEST(MailInjecao, TheSessionWritesNoCommandWithAnUnsafeAddress) {
  ServidorSmtp servidor;
  TSmtpSessao smtp(TSmtpConfig{"127.0.0.1", servidor.Porta(), "", "", false, false, "", 120000});
  ASSERT_TRUE(smtp.Login()) << smtp.UltimaResposta();
  EXPECT_FALSE(smtp.MailFrom(kInjetado, 0));
  EXPECT_EQ(smtp.Falha(), TFalhaSmtp::Injecao);
  EXPECT_FALSE(smtp.Repetir());
  EXPECT_EQ(smtp.Causa(TEtapaSmtp::Remetente, kInjetado),
            "O endereço de e-mail \"cliente@x.test>\\r\\nRCPT TO:<injetado@outro.test\" contém quebra de linha, '<' ou "
            "'>' e não pode ser usado; nada foi enviado para ele.");
  EXPECT_TRUE(smtp.MailFrom("emissor@empresa.test", 0)) << smtp.UltimaResposta();
  EXPECT_FALSE(smtp.RcptTo("para@x.test>\r\nRSET", false));
  EXPECT_EQ(smtp.Falha(), TFalhaSmtp::Injecao);
  EXPECT_TRUE(smtp.RcptTo("para@x.test", false)) << smtp.UltimaResposta();
  EXPECT_TRUE(smtp.Logout());
  const std::string log = servidor.Log();
  EXPECT_EQ(log.find("injetado"), std::string::npos) << log;
  EXPECT_EQ(log.find("RSET"), std::string::npos) << log;
  EXPECT_NE(log.find("RCPT TO:<para@x.test>"), std::string::npos) << log;
}

}  // namespace
