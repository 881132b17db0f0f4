// "Enviar NFe por Email" against the test SMTP server on 127.0.0.1: what
// arrives, who receives a copy, and what the note's row records.

#include "ImpressaoTeste.h"
#include "PdfTeste.h"
#include "ServidorSmtp.h"

namespace {

using Textos = std::vector<std::string>;

class EmailNFe : public JanelaGerenciar {
 protected:
  // The window sending through the test server from the installation's account.
  std::unique_ptr<TfrmGerenciarNFE> AbrirCom(const ServidorSmtp& servidor, const std::string& copia = "") {
    auto j = Abrir({"127.0.0.1", "", "emissor@empresa.test", copia});
    j->ZetaMail1.Port = servidor.Porta();
    j->ZetaMail1.TimeOut = 5000;
    j->mmEmailMsg->setPlainText("Prezado cliente,\nsegue a sua nota.");
    return j;
  }
  void NotaAutorizada(int id, const std::string& email) {
    Nota(id, {{"TRANSMITIDA", "'SIM'"}, {"XMLPATH", CaminhoAutorizada()}, {"EMAIL_CLIENTE", email}});
  }
  static bool Recebida(const ServidorSmtp& servidor, int n) {
    return std::filesystem::exists(servidor.ArquivoMensagem(n));
  }
};

TEST_F(EmailNFe, ANotaChegaComOProtocoloOsAnexosEACopiaConfigurada) {
  ServidorSmtp servidor;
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

  EXPECT_EQ(Coluna(1, "MANDOU_EMAIL"), "SIM");
  ASSERT_EQ(caixas->Chamadas.size(), 1u);
  EXPECT_EQ(caixas->Chamadas[0].Mensagem.Linha1, "");
  EXPECT_EQ(caixas->Chamadas[0].Mensagem.Linha2, "E-mail enviado");
}

// The DANFE sent of a cancelled note says so, though its file holds the
// authorisation only: the mark follows the row.
TEST_F(EmailNFe, ODANFEDeUmaNotaCanceladaVaiComAMarca) {
  ServidorSmtp servidor;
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
  ServidorSmtp servidor;
  NotaAutorizada(1, "'cliente@x.test'");
  auto j = AbrirCom(servidor);
  j->btnEnviarEmail->click();
  ASSERT_TRUE(Recebida(servidor, 1)) << servidor.Log();
  const std::string log = servidor.Log();
  std::size_t destinatarios = 0;
  for (std::size_t p = 0; (p = log.find("RCPT TO:", p)) != std::string::npos; ++p) ++destinatarios;
  EXPECT_EQ(destinatarios, 1u) << log;
  EXPECT_EQ(servidor.Mensagem(1).find("\r\nCc:"), std::string::npos);
  // With no subject configured the subject names the note.
  EXPECT_NE(servidor.Mensagem(1).find(std::string("Subject: NF-e ") + kChaveTeste), std::string::npos);
}

TEST_F(EmailNFe, SemEmailCadastradoPerguntaEDigitaOuNadaEnvia) {
  ServidorSmtp servidor;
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
  ServidorSmtp recusa({"--recusar"});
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
  EXPECT_EQ(caixas->Chamadas[0].Mensagem.Linha1, "Erro ao enviar e-mail...");
  EXPECT_FALSE(caixas->Chamadas[0].Mensagem.Linha2.empty());  // the reason
  EXPECT_EQ(Coluna(2, "MANDOU_EMAIL"), "null");
}

}  // namespace
