// "Enviar NFe por Email" against the test SMTP server on 127.0.0.1: the
// account of the e-mail tab, the company as sender, the password asked once
// per session, what arrives and who receives a copy, what the note's row
// records, what a failure says, and the window alive while the send waits.

#include <QCoreApplication>
#include <QTimer>

#include "ImpressaoTeste.h"
#include "MailTeste.h"
#include "PdfTeste.h"
#include "untAguarde.h"

namespace {

using Textos = std::vector<std::string>;

// The e-mail tab as saved in nfecfg.ini.
struct TAbaEmail {
  std::string Porta;
  bool SSL = false;
  std::string Usuario;
};

class EmailNFe : public JanelaGerenciar {
 protected:
  CertificadoServidor cert;

  void SetUp() override {
    JanelaGerenciar::SetUp();
    banco.Executar("update TB_SPEDF_EMPRESA set EMAIL = 'vendas@mercearia.test', FANTASIA = 'Mercearia Ação'");
  }

  // The test server behind STARTTLS with the test CA's certificate.
  ServidorSmtp Servidor(const std::vector<std::string>& opcoes = {"--starttls"}) {
    return ServidorSmtp(cert.Opcoes(opcoes));
  }
  // The tab's account saved before the window opens; the authorities' CA
  // file (the test CA) vouches for the mail server too.
  void SalvarAba(const TAbaEmail& aba) const {
    std::ofstream(ArquivoConfiguracaoNFe())
        << "[WebService]\nArquivoCA=" << CertificadoTeste("ca.pem") << "\n[Email]\nHost=127.0.0.1\nPort=" << aba.Porta
        << "\nUser=" << aba.Usuario << "\nSSL=" << (aba.SSL ? 1 : 0) << "\n";
  }
  std::unique_ptr<TfrmGerenciarNFE> AbrirCom(const ServidorSmtp& servidor, const std::string& copia = "",
                                             TAbaEmail aba = {}) {
    aba.Porta = servidor.Porta();
    SalvarAba(aba);
    auto j = Abrir({"", "", "", copia});
    // Long enough for a loaded machine; the time-out test sets its own.
    j->ZetaMail1.TimeOut = 120000;
    j->mmEmailMsg->setPlainText("Prezado cliente,\nsegue a sua nota.");
    return j;
  }
  void NotaAutorizada(int id, const std::string& email) {
    Nota(id, {{"TRANSMITIDA", "'SIM'"}, {"XMLPATH", CaminhoAutorizada()}, {"EMAIL_CLIENTE", email}});
  }
  static bool Recebida(const ServidorSmtp& servidor, int n) {
    return std::filesystem::exists(servidor.ArquivoMensagem(n));
  }
  // The password boxes asked so far.
  std::size_t PedidosDeSenha() {
    std::size_t n = 0;
    for (const TChamadaDialogo& c : caixas->Chamadas) n += c.Tipo == TTipoDialogo::ConsultaTexto && c.Texto.Senha;
    return n;
  }
};

TEST_F(EmailNFe, AContaDaAbaChegaAoComponenteEAEmpresaEORemetente) {
  struct Caso {
    TAbaEmail aba;
    const char* porta;
    bool ssl, tls;
  };
  const Caso casos[] = {
      {{"2525", false, "conta@provedor.test"}, "2525", false, true},
      {{"", false, ""}, "587", false, true},
      {{"", true, ""}, "465", true, false},
  };
  for (const Caso& c : casos) {
    SalvarAba(c.aba);
    auto j = Abrir();
    EXPECT_EQ(j->ZetaMail1.Host, "127.0.0.1");
    EXPECT_EQ(j->ZetaMail1.Port, c.porta);
    EXPECT_EQ(j->ZetaMail1.Username, c.aba.Usuario);
    EXPECT_EQ(j->ZetaMail1.SetSSL, c.ssl);
    EXPECT_EQ(j->ZetaMail1.SetTLS, c.tls);
    EXPECT_EQ(j->ZetaMail1.From, "vendas@mercearia.test");
    EXPECT_EQ(j->ZetaMail1.FromName, "Mercearia Ação");
    EXPECT_TRUE(j->ZetaMail1.Password.empty());
  }
}

TEST_F(EmailNFe, ANotaChegaComOProtocoloOsAnexosEACopiaConfigurada) {
  ServidorSmtp servidor = Servidor();
  NotaAutorizada(1, "'cliente@x.test'");
  auto j = AbrirCom(servidor, "copia@empresa.test");
  j->edtEmailAssunto->setText("Sua NF-e");
  j->btnEnviarEmail->click();

  ASSERT_TRUE(Recebida(servidor, 1)) << servidor.Log();
  EXPECT_NE(servidor.Mensagem(1).find("Subject: Sua NF-e"), std::string::npos);
  const std::string partes = servidor.Partes(1);
  EXPECT_NE(partes.find("PARTE text/plain \nPrezado cliente,\r\nsegue a sua nota.\r\n" + std::string(kProtocoloTeste)),
            std::string::npos)
      << partes;
  EXPECT_NE(partes.find(std::string("PARTE application/xml ") + kChaveTeste + "-nfe.xml"), std::string::npos) << partes;
  EXPECT_NE(partes.find(std::string("PARTE application/pdf ") + kChaveTeste + "-nfe.pdf"), std::string::npos) << partes;
  const std::string log = servidor.Log();
  EXPECT_NE(log.find("RCPT TO:<cliente@x.test>"), std::string::npos) << log;
  EXPECT_NE(log.find("RCPT TO:<copia@empresa.test>"), std::string::npos) << log;
  // The company sends, over the connection STARTTLS made secure.
  EXPECT_EQ(LinhasQueComecam(log, "MAIL FROM"), Textos{"MAIL FROM:<vendas@mercearia.test>"});
  EXPECT_LT(log.find("TLS TLSv1."), log.find("MAIL FROM")) << log;
  EXPECT_EQ(servidor.Claro(), "EHLO localhost\r\nSTARTTLS\r\n");

  EXPECT_EQ(Coluna(1, "MANDOU_EMAIL"), "SIM");
  ASSERT_EQ(caixas->Chamadas.size(), 1u);
  EXPECT_EQ(caixas->Chamadas[0].Mensagem.Linha1, "");
  EXPECT_EQ(caixas->Chamadas[0].Mensagem.Linha2, "E-mail enviado");
}

// The password is asked for at the first send only, never shown, never
// written, and never crosses the network in clear.
TEST_F(EmailNFe, ComLoginASenhaEPedidaUmaVezPorSessao) {
  ServidorSmtp servidor = Servidor({"--starttls", "--auth", "--usuario", "emissor", "--senha", "s3nha"});
  NotaAutorizada(1, "'cliente@x.test'");
  NotaAutorizada(2, "'outro@x.test'");
  auto j = AbrirCom(servidor, "", {"", false, "emissor"});

  // Cancelled: nothing is sent, nothing is said.
  caixas->Responder(2);
  j->btnEnviarEmail->click();
  ASSERT_EQ(caixas->Chamadas.size(), 1u);
  const TPedidoTexto& pedido = caixas->Chamadas[0].Texto;
  EXPECT_TRUE(pedido.Senha);
  EXPECT_EQ(pedido.Legenda, "Enviar Email");
  EXPECT_EQ(pedido.Rotulo, "Senha do e-mail emissor em 127.0.0.1");
  EXPECT_FALSE(Recebida(servidor, 1));

  caixas->Chamadas.clear();
  caixas->Responder(1, "s3nha");
  j->btnEnviarEmail->click();
  ASSERT_TRUE(Recebida(servidor, 1)) << servidor.Log();
  EXPECT_EQ(PedidosDeSenha(), 1u);
  j->qrNFe.Next();
  j->btnEnviarEmail->click();
  ASSERT_TRUE(Recebida(servidor, 2)) << servidor.Log();
  EXPECT_EQ(PedidosDeSenha(), 1u);  // not asked again
  EXPECT_EQ(Coluna(2, "MANDOU_EMAIL"), "SIM");

  EXPECT_EQ(LinhasQueComecam(servidor.Log(), "LOGIN"), (Textos{"LOGIN emissor", "LOGIN emissor"}));
  EXPECT_EQ(servidor.Claro(), "EHLO localhost\r\nSTARTTLS\r\nEHLO localhost\r\nSTARTTLS\r\n");
  EXPECT_TRUE(j->ZetaMail1.Password.empty());
  EXPECT_EQ(ReadFile(ArquivoConfiguracaoNFe()).find("s3nha"), std::string::npos);
}

TEST_F(EmailNFe, SenhaRecusadaDizACausaEPedeDeNovo) {
  ServidorSmtp servidor = Servidor({"--starttls", "--auth", "--usuario", "emissor", "--senha", "s3nha"});
  NotaAutorizada(1, "'cliente@x.test'");
  auto j = AbrirCom(servidor, "", {"", false, "emissor"});
  caixas->Responder(1, "errada");
  j->btnEnviarEmail->click();
  ASSERT_EQ(caixas->Chamadas.size(), 2u);
  const TPedidoMensagem& caixa = caixas->Chamadas[1].Mensagem;
  EXPECT_EQ(caixa.Linha1, "Erro ao enviar e-mail...");
  EXPECT_EQ(caixa.Linha2, "O servidor SMTP recusou o usuário ou a senha do e-mail.");
  EXPECT_EQ(caixa.Linha3, "Detalhe: SMTP Error: Unable to Login.\r\n535 credenciais recusadas");
  EXPECT_EQ(Coluna(1, "MANDOU_EMAIL"), "null");
  EXPECT_EQ(LinhasQueComecam(servidor.Log(), "AUTH").size(), 1u);  // a refused login is not tried again

  caixas->Chamadas.clear();
  caixas->Responder(1, "s3nha");
  j->btnEnviarEmail->click();
  EXPECT_EQ(PedidosDeSenha(), 1u);
  ASSERT_TRUE(Recebida(servidor, 1)) << servidor.Log();
  EXPECT_EQ(Coluna(1, "MANDOU_EMAIL"), "SIM");
}

TEST_F(EmailNFe, ConexaoSeguraMarcadaUsaSSLDesdeOInicio) {
  ServidorSmtp servidor = Servidor({"--implicito"});
  NotaAutorizada(1, "'cliente@x.test'");
  auto j = AbrirCom(servidor, "", {"", true, ""});
  j->btnEnviarEmail->click();
  ASSERT_TRUE(Recebida(servidor, 1)) << servidor.Log();
  EXPECT_EQ(servidor.Log().rfind("CONEXAO\nTLS TLSv1.", 0), 0u) << servidor.Log();
  EXPECT_EQ(servidor.Claro(), "");
}

// A server that never answers: the send waits off the window's thread behind
// the wait window, ends after one short time-out and says which setting to check.
TEST_F(EmailNFe, ServidorMudoNaoTravaAJanela) {
  ServidorSmtp servidor = Servidor({"--mudo"});
  NotaAutorizada(1, "'cliente@x.test'");
  auto j = AbrirCom(servidor);
  j->ZetaMail1.TimeOut = 800;
  frmAguarde = std::make_unique<TfrmAguarde>();
  bool viva = false;
  QString aguarde;
  QTimer::singleShot(200, [&] {
    viva = true;
    if (frmAguarde->isVisible()) aguarde = frmAguarde->GradientGauge2->Texto();
  });
  j->btnEnviarEmail->click();
  EXPECT_TRUE(viva);
  EXPECT_EQ(aguarde.toStdString(), "Enviando o e-mail! Aguarde...");
  EXPECT_FALSE(frmAguarde->isVisible());
  frmAguarde.reset();
  // One connection given up after the short time-out set above (the cause names
  // it), not three attempts of the default minute.
  ASSERT_EQ(caixas->Chamadas.size(), 1u);
  EXPECT_EQ(caixas->Chamadas[0].Mensagem.Linha1, "Erro ao enviar e-mail...");
  EXPECT_NE(caixas->Chamadas[0].Mensagem.Linha2.find("não respondeu em 1 s"), std::string::npos)
      << caixas->Chamadas[0].Mensagem.Linha2;
  EXPECT_TRUE(caixas->Chamadas[0].Mensagem.Linha3.starts_with("Detalhe: ")) << caixas->Chamadas[0].Mensagem.Linha3;
  EXPECT_EQ(LinhasQueComecam(servidor.Log(), "CONEXAO").size(), 1u);
  EXPECT_EQ(Coluna(1, "MANDOU_EMAIL"), "null");
}

// The DANFE sent of a cancelled note says so, though its file holds the
// authorisation only: the mark follows the row.
TEST_F(EmailNFe, ODANFEDeUmaNotaCanceladaVaiComAMarca) {
  ServidorSmtp servidor = Servidor();
  Nota(1, {{"TRANSMITIDA", "'SIM'"},
           {"CANCELADA", "'SIM'"},
           {"XMLPATH", CaminhoAutorizada()},
           {"EMAIL_CLIENTE", "'cliente@x.test'"}});
  auto j = AbrirCom(servidor);
  j->btnEnviarEmail->click();
  ASSERT_TRUE(Recebida(servidor, 1)) << servidor.Log();
  const std::string pdf = (banco.dir.Path() / "pdf" / (std::string(kChaveTeste) + "-nfe.pdf")).string();
  EXPECT_NE(TextoPdf(pdf).find("NF-e CANCELADA"), std::string::npos);

  // The same file from "Gerar PDF".
  std::filesystem::remove(pdf);
  j->btnGerarPDF->click();
  EXPECT_NE(TextoPdf(pdf).find("NF-e CANCELADA"), std::string::npos);
}

TEST_F(EmailNFe, SemCopiaConfiguradaSoOClienteRecebe) {
  ServidorSmtp servidor = Servidor();
  NotaAutorizada(1, "'cliente@x.test'");
  auto j = AbrirCom(servidor);
  j->btnEnviarEmail->click();
  ASSERT_TRUE(Recebida(servidor, 1)) << servidor.Log();
  EXPECT_EQ(LinhasQueComecam(servidor.Log(), "RCPT TO:").size(), 1u) << servidor.Log();
  EXPECT_EQ(servidor.Mensagem(1).find("\r\nCc:"), std::string::npos);
  // With no subject configured the subject names the note.
  EXPECT_NE(servidor.Mensagem(1).find(std::string("Subject: NF-e ") + kChaveTeste), std::string::npos);
}

TEST_F(EmailNFe, SemEmailCadastradoPerguntaEDigitaOuNadaEnvia) {
  ServidorSmtp servidor = Servidor();
  NotaAutorizada(1, "null");
  NotaAutorizada(2, "'  '");
  auto j = AbrirCom(servidor);

  caixas->Responder(7);
  j->btnEnviarEmail->click();
  EXPECT_EQ(Caixas(TTipoDialogo::Pergunta), Textos{"O cliente não possui e-mail cadastrado!"});
  EXPECT_EQ(caixas->Chamadas[0].Mensagem.Linha3, "Deseja informar o e-mail manualmente?");
  EXPECT_FALSE(Recebida(servidor, 1));
  EXPECT_EQ(Coluna(1, "MANDOU_EMAIL"), "null");

  // "Sim", then the input query cancelled.
  caixas->Chamadas.clear();
  caixas->Responder(6);
  caixas->Responder(2);
  j->btnEnviarEmail->click();
  ASSERT_EQ(caixas->Chamadas.size(), 2u);
  EXPECT_EQ(caixas->Chamadas[1].Tipo, TTipoDialogo::ConsultaTexto);
  EXPECT_EQ(caixas->Chamadas[1].Texto.Legenda, "Enviar Email");
  EXPECT_EQ(caixas->Chamadas[1].Texto.Rotulo, "Email de destino");
  EXPECT_EQ(caixas->Chamadas[1].Texto.Padrao, "");
  EXPECT_FALSE(caixas->Chamadas[1].Texto.Senha);
  EXPECT_FALSE(Recebida(servidor, 1));

  // A blank address asks too; the typed one receives the note.
  caixas->Chamadas.clear();
  j->qrNFe.Next();
  caixas->Responder(6);
  caixas->Responder(1, "Digitado@Cliente.test");
  j->btnEnviarEmail->click();
  ASSERT_TRUE(Recebida(servidor, 1)) << servidor.Log();
  EXPECT_NE(servidor.Log().find("RCPT TO:<Digitado@Cliente.test>"), std::string::npos);
  EXPECT_EQ(Coluna(2, "MANDOU_EMAIL"), "SIM");
  EXPECT_EQ(Coluna(1, "MANDOU_EMAIL"), "null");
}

TEST_F(EmailNFe, NadaSaiDeUmaNotaNaoTransmitidaENadaSeGravaQuandoOEnvioFalha) {
  ServidorSmtp recusa = Servidor({"--recusar"});
  Nota(1, {{"TRANSMITIDA", "null"}, {"XMLPATH", CaminhoAutorizada()}, {"EMAIL_CLIENTE", "'cliente@x.test'"}});
  NotaAutorizada(2, "'cliente@x.test'");
  auto j = AbrirCom(recusa);
  j->btnEnviarEmail->click();
  ASSERT_EQ(caixas->Chamadas.size(), 1u);
  EXPECT_EQ(caixas->Chamadas[0].Mensagem.Linha1, "Esta NFe ainda não foi transmitida ao fisco");
  EXPECT_EQ(caixas->Chamadas[0].Mensagem.Linha2, "Transmita antes de enviar por e-mail");

  caixas->Chamadas.clear();
  j->qrNFe.Next();
  j->btnEnviarEmail->click();
  ASSERT_EQ(caixas->Chamadas.size(), 1u);
  const TPedidoMensagem& caixa = caixas->Chamadas[0].Mensagem;
  EXPECT_EQ(caixa.Linha1, "Erro ao enviar e-mail...");
  EXPECT_EQ(caixa.Linha2, "O servidor SMTP 127.0.0.1:" + recusa.Porta() + " recusou a conexão.");
  EXPECT_EQ(caixa.Linha3, "Detalhe: SMTP Error: Unable to Login.\r\n554 servico indisponivel");
  EXPECT_EQ(LinhasQueComecam(recusa.Log(), "CONEXAO").size(), 1u);  // a permanent refusal is not tried again
  EXPECT_EQ(Coluna(2, "MANDOU_EMAIL"), "null");
}

}  // namespace
