/*
 * Tests the mail component apart from the SMTP dialogue itself: how recipient texts are split, how
 * attachments are added, the MIME tree and headers a build produces, that the sent message equals
 * the built one, the callbacks, threaded sends, Assign, the link held by the DFe component, and
 * charsets. Built messages are judged by Python's email package, which runs as a child process
 * through Executar. It either prints the MIME tree through the test server script's --arvore mode
 * or runs given print statements on the parsed message. Tests that send go through ServidorSmtp
 * and read back its log and stored messages. Each of these checks shows recipients, attachments
 * and the built message cleared after the send.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <regex>
#include <thread>

#include "ArquivosTeste.h"
#include "CertificadosTeste.h"
#include "ComandoTeste.h"
#include "ExcecaoTeste.h"
#include "MailTeste.h"
#include "ServidorSmtp.h"
#include "ZetaDFeComponente.h"
#include "ZetaDFeException.h"
#include "ZetaIntegrador.h"
#include "ZetaMail.h"

namespace {

// The MIME tree as Python's email package reads it.
std::string Arvore(const std::string& arquivo) {
  // The script prints one tree line followed by newlines; stripping every trailing '\n' lets
  // callers compare against a bare literal such as "multipart/mixed(text/plain,image/png)".
  std::string s = Executar(kPython3 + " '" + kServidorSmtpScript + "' --arvore '" + arquivo + "'").saida;
  while (!s.empty() && s.back() == '\n') s.pop_back();
  return s;
}

std::string ArvoreDoTexto(const std::string& texto) {
  TempDir d{"mime"};
  // Binary mode keeps the message's CRLF line ends byte for byte, so Python parses exactly what
  // the component built.
  std::ofstream(d.File("m.eml"), std::ios::binary) << texto;
  return Arvore(d.File("m.eml"));
}

// What the Python statements print, with m the message as Python's email
// package reads it (headers decoded).
std::string LidoPeloPython(const std::string& mensagem, const std::string& prints) {
  TempDir d{"mime"};
  std::ofstream(d.File("m.eml"), std::ios::binary) << mensagem;
  // With policy.default, header values come back decoded to str and get_body is available. The
  // whole program is passed inside double quotes on the command line, so the prints given by
  // callers use single quotes only.
  const std::string py =
      "import email,email.policy,sys;m=email.message_from_binary_file(open(sys.argv[1],'rb'),"
      "policy=email.policy.default);" +
      prints;
  return Executar(kPython3 + " -c \"" + py + "\" '" + d.File("m.eml") + "'").saida;
}

// The header lines of a message (up to the first empty line).
std::string Cabecalho(const std::string& mensagem) { return mensagem.substr(0, mensagem.find("\r\n\r\n") + 2); }

}  // namespace

// A fresh component allows 3 attempts; SetAttempts(0) is raised to 1, while larger values such as
// 7 are kept as given.
TEST(Mail, AttemptsNeverBelowOne) {
  TZetaMail mail;
  EXPECT_EQ(mail.Attempts(), 3);
  mail.SetAttempts(0);
  EXPECT_EQ(mail.Attempts(), 1);
  mail.SetAttempts(7);
  EXPECT_EQ(mail.Attempts(), 7);
}

// Without a name, the text is trimmed and split on ';', ',' or '|' into separate entries. With a
// name, the whole text becomes one "Name" <address> entry, separators included. A name made only
// of spaces counts as no name.
TEST(Mail, RecipientTextsSplitOnlyWithoutAName) {
  struct Caso {
    const char* email;
    const char* nome;
    std::vector<std::string> entradas;
  };
  const Caso casos[] = {
      {"a@x.test;b@y.test", "", {"a@x.test", "b@y.test"}},
      {"a@x.test;b@y.test", "Fulano", {"\"Fulano\" <a@x.test;b@y.test>"}},
      {"a@x.test, b@y.test", "", {"a@x.test", "b@y.test"}},
      {"a@x.test|b@y.test", "", {"a@x.test", "b@y.test"}},
      {"a@x.test;b@y.test,c@z.test", "", {"a@x.test", "b@y.test,c@z.test"}},  // ';' wins over ','
      {"  a@x.test  ", "", {"a@x.test"}},
      {"a@x.test", "  ", {"a@x.test"}},
  };
  for (const Caso& c : casos) {
    TZetaMail mail;
    mail.IncluirDestinatario(c.email, c.nome);
    EXPECT_EQ(mail.Para, c.entradas) << c.email << " / " << c.nome;
  }
  TZetaMail mail;
  mail.IncluirCopia("c@x.test;d@x.test");
  mail.IncluirResponderPara("r@x.test", "Resp");
  EXPECT_EQ(mail.Copia, (std::vector<std::string>{"c@x.test", "d@x.test"}));
  EXPECT_EQ(mail.ResponderPara, (std::vector<std::string>{"\"Resp\" <r@x.test>"}));
}

// A file attachment takes the file name as its description and daAnexo as its disposition unless
// told otherwise. A missing file or a null stream raises its own message and adds nothing: the
// count only reaches 3 with the later stream attachment.
TEST(Mail, AttachmentsFromFilesAndStreams) {
  TempDir d;
  std::ofstream(d.File("nota.xml"), std::ios::binary) << "<NFe/>";
  TZetaMail mail;
  mail.AnexarArquivo(d.File("nota.xml"));
  mail.AnexarArquivo(d.File("nota.xml"), "Nota fiscal", daEmbutido);
  ASSERT_EQ(mail.Anexos.Count(), 2);
  EXPECT_EQ(mail.Anexos[0].NomeArquivo, "nota.xml");
  EXPECT_EQ(mail.Anexos[0].Descricao, "nota.xml");
  EXPECT_EQ(mail.Anexos[0].Disposicao, daAnexo);
  EXPECT_EQ(mail.Anexos[0].Conteudo, "<NFe/>");
  EXPECT_EQ(mail.Anexos[1].Descricao, "Nota fiscal");
  EXPECT_EQ(MensagemDe<EZetaMailException>([&] { mail.AnexarArquivo(d.File("falta.pdf")); }),
            "Add Attachment: File not Exists.");
  EXPECT_EQ(MensagemDe<EZetaMailException>([&] { mail.AnexarStream(nullptr, "x"); }),
            "Add Attachment: Access Violation.");
  // The explicit length of 12 keeps the embedded NUL; the blank name " " makes the component
  // generate a name of "file_" and nine digits.
  const std::string bytes("%PDF\0binario", 12);
  mail.AnexarStream(&bytes, " ");
  EXPECT_TRUE(std::regex_match(mail.Anexos[2].NomeArquivo, std::regex("file_[0-9]{9}")));
  EXPECT_EQ(mail.Anexos[2].Conteudo, bytes);
  EXPECT_EQ(mail.Anexos.Count(), 3);  // a failure added nothing
}

// The tree depends on IsHTML and on which bodies are filled. Alternative plus related appears only
// when IsHTML is set and both bodies exist. IsHTML with only a text body gives a mixed text/plain
// message. Without IsHTML the HTML body is left out.
TEST(Mail, MessageTreeFollowsTheBodies) {
  struct Caso {
    bool isHtml, texto, html;
    const char* arvore;
  };
  const Caso casos[] = {
      {false, true, true, "multipart/mixed(text/plain,image/png)"},
      {true, false, true, "multipart/mixed(text/html,image/png)"},
      {true, true, true, "multipart/alternative(text/plain,multipart/related(text/html,image/png))"},
      {true, true, false, "multipart/mixed(text/plain,image/png)"},
  };
  for (const Caso& c : casos) {
    TZetaMail mail;
    mail.From = "a@x.test";
    mail.IncluirDestinatario("b@x.test");
    mail.IsHTML = c.isHtml;
    if (c.texto) mail.CorpoTexto = {"Olá"};
    if (c.html) mail.CorpoHTML = {"<p>Olá <img src=\"cid:logo\"></p>"};
    const std::string png("\x89PNG", 4);
    mail.AnexarStream(&png, "logo", daEmbutido);
    // The name is changed after attaching, so the build uses "logo.png" rather than the "logo"
    // passed to AnexarStream.
    mail.Anexos[0].NomeArquivo = "logo.png";
    mail.MontarMensagem();
    EXPECT_EQ(ArvoreDoTexto(mail.MensagemGerada()), c.arvore) << c.isHtml << c.texto << c.html;
    // The content id only where the HTML part refers to it.
    const bool comId = mail.MensagemGerada().find("Content-ID: <logo>") != std::string::npos;
    EXPECT_EQ(comId, c.isHtml && c.html) << c.arvore;
  }
}

TEST(Mail, HeadersOfTheMessage) {
  TZetaMail mail;
  mail.From = "emissor@empresa.test";
  mail.FromName = "Empresa Ação";
  mail.Subject = "Nota fiscal nº 12";
  mail.IncluirDestinatario("a@x.test;b@x.test");
  mail.IncluirCopia("c@x.test");
  mail.IncluirResponderPara("r@x.test");
  mail.CopiaOculta = {"oculta@x.test"};
  mail.ReadingConfirmation = true;
  mail.DeliveryConfirmation = true;
  mail.CorpoTexto = {"linha 1", "linha 2"};
  mail.MontarMensagem();
  const std::string m = mail.MensagemGerada();
  // Python decodes the accented From name and joins both To entries. Bcc prints None, because the
  // blind copy is never written as a header; the last check shows its address appears nowhere in
  // the message. The body keeps its CRLF line ends.
  const std::string lido = LidoPeloPython(
      m,
      "print(m['From']);print(m['To']);print(m['CC']);print(m['Subject']);print(m['Reply-To']);print(m['Bcc']);"
      "print(m['X-Mailer']);print(m.get_body().get_content(),end='')");
  EXPECT_EQ(lido,
            "Empresa Ação <emissor@empresa.test>\na@x.test, b@x.test\nc@x.test\nNota fiscal nº 12\nr@x.test\n"
            "None\nSynapse - ZetaMail\nlinha 1\r\nlinha 2\r\n");
  // Receipts: Return-Receipt-To comes before Disposition-Notification-To.
  const std::string cab = Cabecalho(m);
  const auto rr = cab.find("Return-Receipt-To: ");
  const auto dn = cab.find("Disposition-Notification-To: ");
  ASSERT_NE(rr, std::string::npos);
  ASSERT_NE(dn, std::string::npos);
  EXPECT_LT(rr, dn);
  EXPECT_EQ(m.find("oculta@x.test"), std::string::npos);
}

TEST(Mail, SentMessageEqualsTheBuiltOne) {
  // --size makes the server announce SIZE, so MAIL FROM carries SIZE equal to the byte length of
  // the message captured at pmsSendData.
  ServidorSmtp servidor({"--size"});
  TZetaMail mail;
  Configurar(mail, servidor);
  mail.Subject = "DANFE e XML";
  mail.IsHTML = true;
  // The second line starts with '.', and the stored message must still equal the built one byte
  // for byte.
  mail.CorpoTexto = {"Segue a nota.", ".linha que começa com ponto"};
  mail.CorpoHTML = {"<p>Segue a nota.</p><img src=\"cid:logo.png\">"};
  mail.IncluirCopia("copia@x.test");
  mail.CopiaOculta = {"oculta@x.test"};
  const std::string png("\x89PNG\r\n\x1a\n", 8);
  mail.AnexarStream(&png, "logo.png", daEmbutido);
  TempDir d;
  std::ofstream(d.File("nota.pdf"), std::ios::binary) << "%PDF-1.4 teste";
  std::ofstream(d.File("nota.xml"), std::ios::binary) << "<NFe/>";
  mail.AnexarArquivo(d.File("nota.pdf"));
  mail.AnexarArquivo(d.File("nota.xml"));
  std::string enviada;
  std::vector<TMailStatus> etapas;
  mail.OnMailProcess = [&](TZetaMail& m, TMailStatus s) {
    etapas.push_back(s);
    // The built message is read at pmsSendData because the component clears it once the send ends.
    if (s == pmsSendData) enviada = m.MensagemGerada();
  };
  mail.EnviarMensagem();

  EXPECT_EQ(servidor.Mensagem(1), enviada);
  EXPECT_EQ(Arvore(servidor.ArquivoMensagem(1)),
            "multipart/alternative(text/plain,multipart/related(text/html,image/png,application/pdf,"
            "application/xml))");
  const std::string log = servidor.Log();
  // Recipients are announced in order: To, then CC, then BCC.
  EXPECT_EQ(LinhasQueComecam(log, "RCPT"),
            (std::vector<std::string>{"RCPT TO:<para@x.test>", "RCPT TO:<copia@x.test>", "RCPT TO:<oculta@x.test>"}));
  EXPECT_EQ(LinhasQueComecam(log, "MAIL"),
            (std::vector<std::string>{"MAIL FROM:<emissor@empresa.test> SIZE=" + std::to_string(enviada.size())}));
  EXPECT_EQ(enviada.find("oculta@x.test"), std::string::npos);
  // The full sequence of stages reported to OnMailProcess for a successful send, from
  // pmsStartProcess to pmsDone.
  EXPECT_EQ(etapas, (std::vector<TMailStatus>{pmsStartProcess, pmsConfigHeaders, pmsAddingMimeParts, pmsLoginSMTP,
                                              pmsStartSends, pmsSendTo, pmsSendCC, pmsSendBCC, pmsSendData,
                                              pmsLogoutSMTP, pmsDone}));
  // Cleared after the send.
  EXPECT_TRUE(mail.Para.empty());
  EXPECT_EQ(mail.Anexos.Count(), 0);
  EXPECT_TRUE(mail.MensagemGerada().empty());
}

// With no SIZE announced by the server, MAIL FROM goes without the parameter.
TEST(Mail, NoSizeWhenTheServerDoesNotAnnounceIt) {
  ServidorSmtp servidor;
  TZetaMail mail;
  Configurar(mail, servidor);
  mail.EnviarMensagem();
  EXPECT_EQ(LinhasQueComecam(servidor.Log(), "MAIL"), (std::vector<std::string>{"MAIL FROM:<emissor@empresa.test>"}));
}

// An empty Host fails before any connection. Setting throwIt to false replaces the error with
// EZetaMailAbortSilencioso; UltimoErro still keeps the full text, and the body is cleared even
// though the send failed.
TEST(Mail, ExceptionHandlerCanSilenceTheFailure) {
  TZetaMail mail;
  mail.CorpoTexto = {"x"};
  std::string visto;
  mail.OnMailException = [&](TZetaMail&, const std::exception& e, bool& throwIt) {
    visto = e.what();
    throwIt = false;
  };
  EXPECT_THROW(mail.EnviarMensagem(), EZetaMailAbortSilencioso);
  EXPECT_EQ(visto, "SMTP Error: Server not informed\r\nO servidor SMTP do e-mail não foi informado.");
  EXPECT_EQ(mail.UltimoErro(), visto);
  EXPECT_TRUE(mail.CorpoTexto.empty());
}

// With UseThread, EnviarMensagem hands a copy to another thread. The loop waits up to 3000 × 10 ms
// = 30 s for EnviosPorThreadEmCurso to reach zero. The handler runs on that thread, hence the
// atomic.
TEST(Mail, ThreadSendUsesACopyAndKeepsTheMessage) {
  ServidorSmtp servidor;
  TZetaMail mail;
  Configurar(mail, servidor);
  mail.UseThread = true;
  mail.CorpoTexto = {"enviada por thread"};
  std::atomic<TZetaMail*> quem{nullptr};
  mail.OnAfterMailProcess = [&](TZetaMail& m) { quem = &m; };
  mail.EnviarMensagem();
  for (int i = 0; i < 3000 && (TZetaMail::EnviosPorThreadEmCurso() > 0); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(TZetaMail::EnviosPorThreadEmCurso(), 0);
  EXPECT_NE(quem.load(), nullptr);
  EXPECT_NE(quem.load(), &mail);  // the handler saw the copy
  // Only the copy was cleared after sending, so the original keeps its recipient.
  EXPECT_EQ(mail.Para, (std::vector<std::string>{"para@x.test"}));
  EXPECT_NE(servidor.Mensagem(1).find("Content-Description: Message text"), std::string::npos);
}

// Assign copies connection settings, attempts, recipients and bodies, and gives attachments as
// separate objects with the same content. DeliveryConfirmation and TimeOut end as false and 0
// instead of a's true and 99.
TEST(Mail, AssignCopiesAllButDeliveryAndTimeOut) {
  TZetaMail a;
  a.Host = "h";
  a.Port = "25";
  a.Username = "u";
  a.Password = "p";
  a.SetTLS = true;
  a.SetAttempts(5);
  a.DeliveryConfirmation = true;
  a.TimeOut = 99;
  a.IncluirDestinatario("t@x.test");
  a.CorpoHTML = {"<b>x</b>"};
  const std::string bytes = "abc";
  a.AnexarStream(&bytes, "a.bin");
  TZetaMail b;
  b.Assign(a);
  EXPECT_EQ(b.Host, "h");
  EXPECT_EQ(b.Password, "p");
  EXPECT_TRUE(b.SetTLS);
  EXPECT_EQ(b.Attempts(), 5);
  EXPECT_FALSE(b.DeliveryConfirmation);
  EXPECT_EQ(b.TimeOut, 0);
  EXPECT_EQ(b.Para, a.Para);
  ASSERT_EQ(b.Anexos.Count(), 1);
  EXPECT_EQ(b.Anexos[0].Conteudo, "abc");
  EXPECT_NE(&b.Anexos[0], &a.Anexos[0]);
}

// Destroying the linked mail component clears the DFe's pointer, while the integrator link stays
// until its own component goes. EnviarPorEmail without a mail component raises "Componente
// ZetaMail não associado".
TEST(MailComponente, LinkIsDroppedWhenTheMailComponentGoes) {
  TZetaDFe dfe;
  auto mail = std::make_unique<TZetaMail>();
  auto integrador = std::make_unique<TZetaIntegrador>();
  dfe.SetMAIL(mail.get());
  dfe.SetIntegrador(integrador.get());
  EXPECT_EQ(dfe.MAIL(), mail.get());
  mail.reset();
  EXPECT_EQ(dfe.MAIL(), nullptr);
  EXPECT_EQ(dfe.Integrador(), integrador.get());
  EXPECT_EQ(MensagemDe<EZetaDFeException>([&] { dfe.EnviarPorEmail("a@b.test", "s", {"m"}); }),
            "Componente ZetaMail não associado");
  integrador.reset();
  EXPECT_EQ(dfe.Integrador(), nullptr);
  // Relinking to another component lets the first go without touching the link.
  TZetaMail outro;
  {
    TZetaMail primeiro;
    dfe.SetMAIL(&primeiro);
    // Once the link points to outro, destroying primeiro must leave it pointing to outro.
    dfe.SetMAIL(&outro);
  }
  EXPECT_EQ(dfe.MAIL(), &outro);
}

TEST(MailComponente, LinkOutlivesTheComponent) {
  TZetaMail mail;
  {
    // Here the DFe component goes first; the mail component must stay usable afterwards.
    TZetaDFe dfe;
    dfe.SetMAIL(&mail);
  }
  mail.CorpoTexto = {"still usable"};  // nothing dangles on either side
  SUCCEED();
}

TEST(MailComponente, SendsThroughTheLinkedComponent) {
  CertificadoServidor cert(true);
  ServidorSmtp servidor({"--implicito", "--cert", cert.cert, "--chave", cert.chave});
  TZetaDFe dfe;
  TZetaMail mail;
  Configurar(mail, servidor);
  // The CA file comes from the component's configuration.
  mail.ArquivoCA.clear();
  dfe.Configuracoes().WebServices().SetArquivoCA(CertificadoTeste("ca.pem"));
  mail.SetSSL = true;
  mail.IsHTML = true;
  dfe.SetMAIL(&mail);
  TempDir d;
  std::ofstream(d.File("nota-nfe.xml"), std::ios::binary) << "<NFe/>";
  const std::string pdf = "%PDF-1.4";
  // The arguments are the recipient, subject, HTML lines, copies, files, a stream with its name,
  // and reply-to. The expected plain part "Prezado cliente,\r\nsegue.\r\n" is the HTML lines with
  // their tags removed.
  dfe.EnviarPorEmail("cliente@x.test", "Sua nota", {"<p>Prezado <b>cliente</b>,</p>", "<p>segue.</p>"},
                     {"copia@x.test"}, {d.File("nota-nfe.xml")}, &pdf, "danfe.pdf", {"resp@x.test"});
  const std::string recebida = servidor.Mensagem(1);
  EXPECT_EQ(Arvore(servidor.ArquivoMensagem(1)),
            "multipart/alternative(text/plain,multipart/related(text/html,application/pdf,application/xml))");
  EXPECT_EQ(LinhasQueComecam(servidor.Log(), "RCPT"),
            (std::vector<std::string>{"RCPT TO:<cliente@x.test>", "RCPT TO:<copia@x.test>"}));
  EXPECT_EQ(LidoPeloPython(recebida,
                           "print(m['Subject']);print(m['Reply-To']);"
                           "print(m.get_body(('plain',)).get_content(),end='')"),
            "Sua nota\nresp@x.test\nPrezado cliente,\r\nsegue.\r\n");
}

TEST(Mail, SingleByteCharsetsCarryTheSameText) {
  // For each charset, Python must read back the same long accented subject and body, and must
  // report the charset as utf-8, windows-1252 or iso-8859-1.
  for (const TMimeChar charset : {UTF_8, CP1252, ISO_8859_1}) {
    TZetaMail mail;
    mail.From = "a@x.test";
    mail.DefaultCharset = charset;
    mail.Subject = "Emissão de nota fiscal eletrônica com acentuação bem longa";
    mail.CorpoTexto = {"Olá, ação"};
    mail.MontarMensagem();
    EXPECT_EQ(LidoPeloPython(mail.MensagemGerada(),
                             "print(m['Subject']);print(m.get_body().get_content_charset());"
                             "print(m.get_body().get_content(),end='')"),
              "Emissão de nota fiscal eletrônica com acentuação bem longa\n" +
                  std::string(charset == UTF_8    ? "utf-8"
                              : charset == CP1252 ? "windows-1252"
                                                  : "iso-8859-1") +
                  "\nOlá, ação\r\n")
        << charset;
  }
}
