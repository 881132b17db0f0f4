// Printing, PDF and the XML and signature checks of the management window,
// with a recording DANFE double or the real portrait template written to PDF
// and read back by pdftotext.

#include <QFileDialog>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <filesystem>
#include <regex>

#include "AdulteracaoTeste.h"
#include "ArquivosAssinadosTeste.h"
#include "DanfeFalso.h"
#include "ImpressaoTeste.h"
#include "NotaAvulsaTeste.h"
#include "NotaTeste.h"
#include "NotasReferenciaTeste.h"
#include "PastaDados.h"
#include "PdfTeste.h"
#include "QtTestApp.h"
#include "ZetaNFeDANFeRL.h"
#include "ZetaNFeNotasFiscais.h"
#include "pcnNFe.h"

namespace {

namespace fs = std::filesystem;
using Textos = std::vector<std::string>;

// The cause a signature that fails gives before the rest of its box.
constexpr const char* kAssinaturaNaoConfere = "A assinatura digital deste arquivo não confere";

// The portrait DANFE written to a PDF file where the printer would print it.
class ImpressoraEmPdf : public TZetaNFeDANFeRL {
 public:
  std::string Arquivo;
  void ImprimirDANFE(const TNFe* nfe) override {
    for (const TNFe* nota : nfe != nullptr ? std::vector<const TNFe*>{nfe} : NotasVinculadas())
      ExportarPDF(FabricaRetrato, *this, *nota, Arquivo);
  }
};

std::string Trocar(std::string texto, const std::string& de, const std::string& para) {
  const std::size_t p = texto.find(de);
  EXPECT_NE(p, std::string::npos) << de;
  if (p != std::string::npos) texto.replace(p, de.size(), para);
  return texto;
}

Textos Arquivos(const fs::path& pasta) {
  Textos nomes;
  for (const auto& e : fs::directory_iterator(pasta)) nomes.push_back(e.path().filename().string());
  return nomes;
}

// Picks the file in the chooser once it is up; an empty name cancels it.
void Escolher(const std::string& arquivo) {
  AoAbrirCaixa([arquivo](QWidget* caixa) {
    auto* dialogo = qobject_cast<QFileDialog*>(caixa);
    ASSERT_NE(dialogo, nullptr);
    if (arquivo.empty()) return dialogo->reject();
    // Typed as a person would: selectFile keeps an earlier choice while the folder loads.
    auto* nome = dialogo->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(nome, nullptr);
    nome->setText(QString::fromStdString(arquivo));
    QMetaObject::invokeMethod(dialogo, "accept", Qt::DirectConnection);  // a protected slot
  });
}

class ImpressaoNFe : public JanelaGerenciar {};

TEST_F(ImpressaoNFe, ImprimirPerguntaAntesDeUmaNaoTransmitidaEMarcaACancelada) {
  struct Caso {
    const char* nome;
    const char* transmitida;
    const char* cancelada;
    int resposta;  // to the question, 0 when none is expected
    const char* impressao;
  };
  const Caso casos[] = {
      {"autorizada", "'SIM'", "'NAO'", 0, "ImprimirDANFE"},
      {"cancelada", "'SIM'", "'SIM'", 0, "ImprimirDANFEMarcaCancelada"},
      {"cancelada nula", "'SIM'", "null", 0, "ImprimirDANFEMarcaCancelada"},
      {"não transmitida, Não", "null", "'NAO'", 7, nullptr},
      {"não transmitida, Sim", "'NAO'", "'NAO'", 6, "ImprimirDANFE"},
  };
  const std::string xml = CaminhoAutorizada();
  for (int i = 0; i < static_cast<int>(std::size(casos)); ++i)
    Nota(i + 1, {{"TRANSMITIDA", casos[i].transmitida}, {"CANCELADA", casos[i].cancelada}, {"XMLPATH", xml}});
  DanfeFalso danfe;
  auto j = Abrir();
  j->ZetaNFe1.SetDANFE(&danfe);
  for (int i = 0; i < static_cast<int>(std::size(casos)); ++i) {
    const Caso& c = casos[i];
    SCOPED_TRACE(c.nome);
    j->qrNFe.SetRecNo(i + 1);
    caixas->Chamadas.clear();
    danfe.chamadas.clear();
    if (c.resposta != 0) caixas->Responder(c.resposta);
    (i % 2 == 0 ? j->Button2 : j->btnImprimir)->click();  // both buttons print

    const Textos perguntas = Caixas(TTipoDialogo::Pergunta);
    EXPECT_EQ(perguntas, c.resposta != 0 ? Textos{"Esta NFe não foi transmitida ao fisco!"} : Textos{});
    if (!perguntas.empty()) {
      EXPECT_EQ(caixas->Chamadas[0].Mensagem.Linha3, "Deseja imprimir uma prévia do DANFE?");
    }
    if (c.impressao == nullptr) {
      EXPECT_TRUE(danfe.chamadas.empty());
      continue;
    }
    ASSERT_EQ(danfe.chamadas.size(), 1u);
    EXPECT_EQ(danfe.chamadas[0].first, c.impressao);
    EXPECT_EQ(danfe.chamadas[0].second, nullptr);  // every note of the list: the one loaded
    ASSERT_EQ(j->ZetaNFe1.ListaNotas().Count(), 1);
    EXPECT_EQ(j->ZetaNFe1.ListaNotas().Nota(0).NFe().procNFe.nProt, kProtocoloTeste);
  }
  EXPECT_TRUE(Caixas(TTipoDialogo::Excecao).empty());
}

TEST_F(ImpressaoNFe, ACanceladaSaiComAMarcaNoDANFEEANormalSemEla) {
  const std::string xml = CaminhoAutorizada();
  Nota(1, {{"TRANSMITIDA", "'SIM'"}, {"CANCELADA", "'SIM'"}, {"XMLPATH", xml}});
  Nota(2, {{"TRANSMITIDA", "'SIM'"}, {"CANCELADA", "'NAO'"}, {"XMLPATH", xml}});
  ImpressoraEmPdf impressora;
  impressora.Arquivo = banco.dir.File("impresso.pdf");
  auto j = Abrir();
  j->ZetaNFe1.SetDANFE(&impressora);
  j->Button2->click();
  EXPECT_NE(TextoPdf(impressora.Arquivo).find("NF-e CANCELADA"), std::string::npos);
  j->qrNFe.Next();
  j->Button2->click();
  const std::string normal = TextoPdf(impressora.Arquivo);
  EXPECT_EQ(normal.find("CANCELADA"), std::string::npos) << normal;
  EXPECT_NE(normal.find(kProtocoloTeste), std::string::npos) << normal;
}

TEST_F(ImpressaoNFe, SemOArquivoDaNotaCadaComandoDizPorQueENadaFaz) {
  Nota(1, {{"TRANSMITIDA", "'SIM'"}, {"XMLPATH", "null"}, {"EMAIL_CLIENTE", "'cliente@x.test'"}});
  Nota(2, {{"TRANSMITIDA", "'SIM'"},
           {"XMLPATH", "'" + banco.dir.File("nao-existe-nfe.xml") + "'"},
           {"EMAIL_CLIENTE", "'cliente@x.test'"}});
  const std::string naoEncontrado = "O XML desta NFe não foi encontrado";
  const std::string verifique = "Verifique o repositório dos XML";
  const std::string certifique = "Certifique-se que o mesmo já foi gerado!";
  struct Caso {
    int linha;
    QPushButton* TfrmGerenciarNFE::*botao;
    std::string linha1, linha2;
  };
  const Caso casos[] = {
      // A null path prints as an empty one; the other commands stop at it.
      {1, &TfrmGerenciarNFE::Button2, naoEncontrado, verifique},
      {1, &TfrmGerenciarNFE::btnGerarPDF, "XML desta NFe não foi informado", certifique},
      {1, &TfrmGerenciarNFE::btnValidarXML, "XML desta NFe não foi encontrado", certifique},
      {1, &TfrmGerenciarNFE::btnEnviarEmail, "XML desta NFe não foi encontrado", certifique},
      {2, &TfrmGerenciarNFE::Button2, naoEncontrado, verifique},
      {2, &TfrmGerenciarNFE::btnGerarPDF, naoEncontrado, verifique},
      {2, &TfrmGerenciarNFE::btnValidarXML, naoEncontrado, verifique},
      {2, &TfrmGerenciarNFE::btnEnviarEmail, naoEncontrado, verifique},
  };
  DanfeFalso danfe;
  auto j = Abrir();
  j->ZetaNFe1.SetDANFE(&danfe);
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.linha) + " " + (*j.*c.botao)->text().toStdString());
    j->qrNFe.SetRecNo(c.linha);
    caixas->Chamadas.clear();
    (*j.*c.botao)->click();
    ASSERT_EQ(caixas->Chamadas.size(), 1u);
    EXPECT_EQ(caixas->Chamadas[0].Tipo, TTipoDialogo::Informacao);
    EXPECT_EQ(caixas->Chamadas[0].Mensagem.Linha1, c.linha1);
    EXPECT_EQ(caixas->Chamadas[0].Mensagem.Linha2, c.linha2);
  }
  EXPECT_TRUE(danfe.chamadas.empty());
  EXPECT_EQ(Coluna(1, "MANDOU_EMAIL"), "null");
  EXPECT_EQ(Coluna(2, "MANDOU_EMAIL"), "null");
}

TEST_F(ImpressaoNFe, GerarPDFEscreveODaChaveSoDelaESubstituiNaSegundaVez) {
  Nota(1, {{"XMLPATH", CaminhoAutorizada()}});  // never sent: exported all the same
  auto j = Abrir();
  // A list left loaded by an earlier command holds another note.
  const std::string outraChave = "35240511222333000181550010000009991123456787";
  const std::string outra =
      Trocar(Trocar(Trocar(NotaTeste(1), kChaveTeste, outraChave), "<nNF>123<", "<nNF>999<"), "<cDV>5<", "<cDV>7<");
  ASSERT_TRUE(j->ZetaNFe1.ListaNotas().CarregarArquivo(Gravar("outra-nfe.xml", outra)));

  const fs::path pasta = banco.dir.Path() / "pdf";
  const std::string pdf = (pasta / (std::string(kChaveTeste) + "-nfe.pdf")).string();
  j->btnGerarPDF->click();
  EXPECT_EQ(Arquivos(pasta), Textos{std::string(kChaveTeste) + "-nfe.pdf"});
  EXPECT_EQ(Caixas(TTipoDialogo::Informacao), Textos{"PDF Gerado com sussesso"});
  EXPECT_EQ(PaginasPdf(pdf), 1);

  // The second export writes the same file again.
  std::ofstream(pdf, std::ios::trunc).close();
  j->btnGerarPDF->click();
  EXPECT_EQ(Arquivos(pasta), Textos{std::string(kChaveTeste) + "-nfe.pdf"});
  EXPECT_EQ(PaginasPdf(pdf), 1);
  EXPECT_NE(TextoPdf(pdf).find(kProtocoloTeste), std::string::npos);
}

TEST_F(ImpressaoNFe, ValidarXMLDizSeANotaPassaNoSchemaEPorQueNao) {
  Nota(1, {{"XMLPATH", CaminhoAutorizada()}});
  // Signed as it stands: a note altered after signing would not even load.
  TDFeSSL ssl;
  ssl.SetSSLCryptLib(cryOpenSSL);
  ssl.SetSSLXmlSignLib(xsLibXml2);
  ssl.SetArquivoPFX(CertificadoTeste("empresa.pfx"));
  ssl.SetSenha(kSenhaCertificadosTeste);
  const std::string invalida =
      NotaProcessada(ssl.Assinar(Trocar(NotaTeste(1), "PRODUTO DE TESTE 1", std::string(121, 'X')), "NFe", "infNFe"));
  Nota(2, {{"XMLPATH", "'" + Gravar("invalida-nfe.xml", invalida) + "'"}});
  Nota(3, {{"XMLPATH", "'" + Gravar("vazio-nfe.xml", "<?xml version=\"1.0\"?><outro/>") + "'"}});
  auto j = Abrir();
  j->btnValidarXML->click();
  EXPECT_EQ(Caixas(TTipoDialogo::Atencao), Textos{"Nota Fiscal Eletrônica Valida"});

  caixas->Chamadas.clear();
  j->qrNFe.Next();
  j->btnValidarXML->click();
  const Textos invalidas = Caixas(TTipoDialogo::Atencao);
  EXPECT_EQ(Caixas(TTipoDialogo::Excecao), Textos{});
  ASSERT_EQ(invalidas.size(), 1u);
  EXPECT_EQ(invalidas[0].rfind("Nota Fiscal Eletrônica Inválida", 0), 0u) << invalidas[0];
  EXPECT_NE(invalidas[0].find("xProd"), std::string::npos) << invalidas[0];

  // A file without a note is no valid note either.
  caixas->Chamadas.clear();
  j->qrNFe.Next();
  j->btnValidarXML->click();
  EXPECT_TRUE(Caixas(TTipoDialogo::Atencao).empty());
  EXPECT_EQ(Caixas(TTipoDialogo::Excecao).size(), 1u);
}

// The signature and the schema are both judged; the signer must be the
// emitter, under the trusted roots (the test CA here).
TEST_F(ImpressaoNFe, ValidarAssinaturaMostraUmaAssinaturaAlterada) {
  std::filesystem::copy_file(CertificadoTeste("ca.pem"), PastaDados() / "ICP-Brasil.pem",
                             std::filesystem::copy_options::overwrite_existing);
  const std::string valida = Gravar("assinada-nfe.xml", NotaProcessada());
  const std::string alterada =
      Gravar("alterada-nfe.xml", NotaProcessada(Trocar(NotaAssinada(), "PRODUTO DE TESTE 1", "PRODUTO DE TESTE 9")));
  const std::string acrescida =
      Gravar("acrescida-nfe.xml", Trocar(NotaProcessada(), "</NFe>", "<infAdic><infCpl>x</infCpl></infAdic></NFe>"));
  auto j = Abrir();
  Escolher(valida);
  j->btnValidarAssinatura->click();
  // Its protocol, as the authorities' usually are, carries no signature: only a query confirms it.
  EXPECT_EQ(Caixas(TTipoDialogo::Atencao),
            Textos{"Assinatura Válida\nO protocolo de autorização não traz assinatura: a chave e o resumo "
                   "conferem com a nota, mas só a consulta à SEFAZ (\"Consultar\") confirma a autorização\n"
                   "Nota Fiscal Eletrônica Valida"});
  EXPECT_TRUE(j->MemoDados->toPlainText().isEmpty());

  // A bare signed note has no protocol to warn about.
  caixas->Chamadas.clear();
  Escolher(Gravar("so-assinada-nfe.xml", NotaAssinada()));
  j->btnValidarAssinatura->click();
  EXPECT_EQ(Caixas(TTipoDialogo::Atencao), Textos{"Assinatura Válida\nNota Fiscal Eletrônica Valida"});

  caixas->Chamadas.clear();
  Escolher(alterada);
  j->btnValidarAssinatura->click();
  const Textos erro = Caixas(TTipoDialogo::Atencao);
  ASSERT_EQ(erro.size(), 1u);
  EXPECT_TRUE(erro[0].starts_with(kAssinaturaNaoConfere)) << erro[0];
  // One verdict: the schema's acceptance does not make the note valid.
  EXPECT_EQ(erro[0].find("Valida"), std::string::npos) << erro[0];
  EXPECT_NE(erro[0].find("\nO schema aceita o conteúdo da nota, mas ela não é válida sem uma assinatura que a garanta"
                         "\nDetalhe: Falha na validação da assinatura da nota: 123"),
            std::string::npos)
      << erro[0];
  EXPECT_GT(erro[0].find("DigestValue não confere"), erro[0].find("\nDetalhe: ")) << erro[0];
  EXPECT_TRUE(j->MemoDados->toPlainText().startsWith("Erro: Falha na validação da assinatura da nota: 123"));

  // Something a reader shows outside what the signature covers: the file is
  // refused for it, and the box says what lies outside, not that the file is
  // unaltered, though the signature matches what it signs.
  TempDir pasta("validar-fora");
  const std::string assinada = NotaAssinada();
  const struct {
    const char* nome;
    std::string arquivo;
    const char* dito;
  } fora[] = {
      {"a group added", acrescida, "<infAdic> em <NFe>, fora do elemento assinado"},
      {"a forged infNFe first",
       Gravar("forjada-nfe.xml",
              adulteracao::AntesDe(assinada, arquivos_assinados::InfNFe(assinada),
                                   arquivos_assinados::Forjado(assinada, "NFe" + arquivos_assinados::kOutraChave))),
       "Conteúdo não aceito na NF-e: mais de um elemento infNFe\nA assinatura digital deste arquivo não garante o "
       "que ele mostra: fora do que ela assina, ele traz: 2 elementos infNFe (em <NFe>, em <NFe>), e uma assinatura "
       "cobre um só."},
      {"a default attribute a DTD adds",
       Gravar("padrao-nfe.xml",
              adulteracao::AssinarComXmlsec("<!DOCTYPE NFe [<!ATTLIST infNFe origem CDATA \"fora\">]>" + NotaTeste(1),
                                            kChaveTeste, pasta)),
       "XML inválido: DTD (DOCTYPE) não é aceita\nA assinatura digital deste arquivo não garante o que ele mostra: "
       "fora do que ela assina, ele traz: o atributo origem=\"fora\" em <infNFe>, que a DTD (DOCTYPE) acrescenta."},
  };
  for (const auto& c : fora) {
    SCOPED_TRACE(c.nome);
    caixas->Chamadas.clear();
    j->MemoDados->clear();
    Escolher(c.arquivo);
    j->btnValidarAssinatura->click();
    const Textos caixa = Caixas(TTipoDialogo::Atencao);
    ASSERT_EQ(caixa.size(), 1u);
    EXPECT_NE(caixa[0].find(c.dito), std::string::npos) << caixa[0];
    EXPECT_NE(caixa[0].find("Outros programas podem mostrar esse conteúdo como se fosse o da nota."), std::string::npos)
        << caixa[0];
    for (const char* abona : {"não foi alterado", "confere com o que ela assina", "Válida", "Valida"})
      EXPECT_EQ(caixa[0].find(abona), std::string::npos) << caixa[0];
    EXPECT_TRUE(j->MemoDados->toPlainText().startsWith("Erro: Falha na validação da assinatura da nota: "));
  }

  caixas->Chamadas.clear();
  Escolher("");
  j->btnValidarAssinatura->click();
  EXPECT_TRUE(caixas->Chamadas.empty());
}

// The program's own 2.00 note, whose layout's schema is not shipped: the box
// judges the signature and says the schema could not judge the note, instead
// of letting the missing schema escape. An amount that is no number is named.
TEST_F(ImpressaoNFe, ValidarAssinaturaDaSeuVeredictoSobreANotaDoLeiaute200) {
  std::filesystem::copy_file(CertificadoTeste("ca.pem"), PastaDados() / "ICP-Brasil.pem",
                             std::filesystem::copy_options::overwrite_existing);
  TZetaNFe emissor;
  adulteracao::ConfigurarAssinante(emissor);
  emissor.Configuracoes().Geral().VersaoDF = ve200;
  NotaFiscal& propria = emissor.ListaNotas().NovaNota();
  notas_referencia::VendaSimples(propria.NFe(), 2);
  propria.NFe().infNFe.Versao = 2.0;  // the reference note is dated 4.00
  propria.AssinarNota();
  const std::string assinada = propria.XMLAssinado();
  auto j = Abrir();
  Escolher(Gravar("leiaute-200-nfe.xml", assinada));
  j->btnValidarAssinatura->click();
  EXPECT_EQ(Caixas(TTipoDialogo::Atencao),
            Textos{"Assinatura Válida\nNota Fiscal Eletrônica não validada pelo schema\nFalha na validação dos dados "
                   "da nota: 1001\r\nO programa não traz o schema do leiaute 2.00: a nota não pode ser validada pelo "
                   "schema"});
  EXPECT_TRUE(Caixas(TTipoDialogo::Excecao).empty());

  caixas->Chamadas.clear();
  Escolher(Gravar("leiaute-200-valor-nfe.xml", Trocar(assinada, "<vNF>", "<vNF>R$ ")));
  j->btnValidarAssinatura->click();
  const Textos erro = Caixas(TTipoDialogo::Atencao);
  ASSERT_EQ(erro.size(), 1u);
  EXPECT_TRUE(erro[0].starts_with(kAssinaturaNaoConfere)) << erro[0];
  EXPECT_NE(erro[0].find("\nDetalhe: Falha na validação da assinatura da nota: "), std::string::npos) << erro[0];
  EXPECT_NE(erro[0].find("Conteúdo não aceito na NF-e: elemento <vNF> com \"R$ "), std::string::npos) << erro[0];
  EXPECT_TRUE(Caixas(TTipoDialogo::Excecao).empty());
}

// A note signed right over content no way in loads is no valid note: the box
// names the refused element and its value first, says the signature is valid,
// and keeps "não confere" for a signature that does not verify.
TEST_F(ImpressaoNFe, ValidarAssinaturaNomeiaOConteudoRecusadoDeUmaNotaBemAssinada) {
  std::filesystem::copy_file(CertificadoTeste("ca.pem"), PastaDados() / "ICP-Brasil.pem",
                             std::filesystem::copy_options::overwrite_existing);
  TempDir pasta("validar-conteudo");
  const struct {
    const char* de;
    const char* para;
    const char* recusa;
  } casos[] = {
      {"<vNF>10.00</vNF>", "<vNF>+5.00</vNF>", "Conteúdo não aceito na NF-e: elemento <vNF> com \"+5.00\": "},
      {"<dhEmi>2024-05-10T10:00:00-03:00</dhEmi>", "<dhEmi>2024-05-10</dhEmi>",
       "Conteúdo não aceito na NF-e: elemento <dhEmi> com \"2024-05-10\": o leiaute pede uma data e hora"},
      {"<CEP>01001000</CEP>", "<CEP>abc</CEP>",
       "Conteúdo não aceito na NF-e: elemento <CEP> com \"abc\": o leiaute pede um número de 8 algarismos"},
  };
  auto j = Abrir();
  for (const auto& c : casos) {
    SCOPED_TRACE(c.para);
    const std::string assinada = adulteracao::AssinarComXmlsec(Trocar(NotaTeste(1), c.de, c.para), kChaveTeste, pasta);
    caixas->Chamadas.clear();
    Escolher(Gravar("conteudo-nfe.xml", assinada));
    j->btnValidarAssinatura->click();
    const Textos certa = Caixas(TTipoDialogo::Atencao);
    ASSERT_EQ(certa.size(), 1u);
    EXPECT_TRUE(certa[0].starts_with(c.recusa)) << certa[0];
    EXPECT_NE(certa[0].find("\nA assinatura digital deste arquivo é válida, mas a nota não é aceita"),
              std::string::npos)
        << certa[0];
    EXPECT_EQ(certa[0].find("não confere"), std::string::npos) << certa[0];
    EXPECT_EQ(certa[0].find("Assinatura Válida"), std::string::npos) << certa[0];

    // The same content altered after signing: the signature does not verify.
    caixas->Chamadas.clear();
    Escolher(Gravar("conteudo-alterado-nfe.xml", Trocar(assinada, "EMPRESA TESTE LTDA", "EMPRESA TESTE S/A")));
    j->btnValidarAssinatura->click();
    const Textos alterada = Caixas(TTipoDialogo::Atencao);
    ASSERT_EQ(alterada.size(), 1u);
    EXPECT_TRUE(alterada[0].starts_with(kAssinaturaNaoConfere)) << alterada[0];
    EXPECT_NE(alterada[0].find("DigestValue não confere"), std::string::npos) << alterada[0];
    EXPECT_NE(alterada[0].find(c.recusa), std::string::npos) << alterada[0];
    EXPECT_TRUE(Caixas(TTipoDialogo::Excecao).empty());
  }
}

// A file written in a way the program does not read, but whose signature
// matches what it signs (xmlsec1 accepts it): the box names how it is written
// and says the signature matches, never "não confere"; the same file altered
// after signing still "não confere".
TEST_F(ImpressaoNFe, ValidarAssinaturaNomeiaAEstruturaRecusadaDeUmArquivoBemAssinado) {
  std::filesystem::copy_file(CertificadoTeste("ca.pem"), PastaDados() / "ICP-Brasil.pem",
                             std::filesystem::copy_options::overwrite_existing);
  TempDir pasta("validar-estrutura");
  const std::string nota = NotaTeste(1);
  const std::string ns = std::string("xmlns=\"") + kNamespaceNFe + "\"";
  // Every element of the note under the prefix "n".
  const std::string prefixada =
      std::regex_replace(adulteracao::Trocar(nota, ns, "xmlns:n=\"" + std::string(kNamespaceNFe) + "\""),
                         std::regex("<(/?)([A-Za-z])"), "<$1n:$2");
  const struct {
    const char* nome;
    std::string xml;
    const char* recusa;  // the beginning of the box
  } casos[] = {
      {"a prefix on the note", adulteracao::AssinarComXmlsec(prefixada, kChaveTeste, pasta, "</n:NFe>"),
       "Conteúdo não aceito na NF-e: Uso de prefixo de namespace não permitido: <n:NFe>"},
      {"a prefix on the signature", adulteracao::AssinarComXmlsecComPrefixo(nota, kChaveTeste, pasta),
       "Conteúdo não aceito na NF-e: Uso de prefixo de namespace não permitido: <ds:Signature>"},
      {"a DTD naming the Id",
       adulteracao::AssinarComXmlsec("<!DOCTYPE NFe [<!ATTLIST infNFe Id ID #IMPLIED>]>" + nota, kChaveTeste, pasta),
       "XML inválido: DTD (DOCTYPE) não é aceita"},
      {"xsi:schemaLocation",
       adulteracao::AssinarComXmlsec(
           adulteracao::Trocar(nota, ns,
                               ns + " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                                    "xsi:schemaLocation=\"http://www.portalfiscal.inf.br/nfe nfe_v4.00.xsd\""),
           kChaveTeste, pasta),
       "Conteúdo não aceito na NF-e: Uso de prefixo de namespace não permitido: atributo xsi:schemaLocation em <NFe>"},
      {"an attribute in a namespace",
       adulteracao::AssinarComXmlsec(
           adulteracao::Trocar(nota, "<infNFe versao", "<infNFe xmlns:x=\"urn:x\" x:origem=\"1\" versao"), kChaveTeste,
           pasta),
       "Conteúdo não aceito na NF-e: Uso de prefixo de namespace não permitido: atributo x:origem em <infNFe>"},
  };
  auto j = Abrir();
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    ASSERT_TRUE(adulteracao::VerificarComXmlsec(c.xml, pasta));
    caixas->Chamadas.clear();
    Escolher(Gravar("estrutura-nfe.xml", c.xml));
    j->btnValidarAssinatura->click();
    const Textos caixa = Caixas(TTipoDialogo::Atencao);
    ASSERT_EQ(caixa.size(), 1u);
    EXPECT_TRUE(caixa[0].starts_with(c.recusa)) << caixa[0];
    EXPECT_NE(caixa[0].find("\nA assinatura digital deste arquivo confere com o que ela assina: ele não foi alterado "
                            "depois de assinado, mas não está escrito como o leiaute da NF-e pede"),
              std::string::npos)
        << caixa[0];
    EXPECT_EQ(caixa[0].find("não confere"), std::string::npos) << caixa[0];
    EXPECT_EQ(caixa[0].find("Válida"), std::string::npos) << caixa[0];
    EXPECT_TRUE(Caixas(TTipoDialogo::Excecao).empty());

    // Altered after signing: the signature does not match, whatever the structure.
    const std::string alterada = adulteracao::Trocar(c.xml, "PRODUTO DE TESTE 1", "PRODUTO DE TESTE 9");
    ASSERT_FALSE(adulteracao::VerificarComXmlsec(alterada, pasta));
    caixas->Chamadas.clear();
    Escolher(Gravar("estrutura-alterada-nfe.xml", alterada));
    j->btnValidarAssinatura->click();
    const Textos outra = Caixas(TTipoDialogo::Atencao);
    ASSERT_EQ(outra.size(), 1u);
    EXPECT_TRUE(outra[0].starts_with(kAssinaturaNaoConfere)) << outra[0];
    EXPECT_NE(outra[0].find("DigestValue não confere"), std::string::npos) << outra[0];
    EXPECT_NE(outra[0].find(c.recusa), std::string::npos) << outra[0];
    EXPECT_EQ(outra[0].find("confere com o que ela assina"), std::string::npos) << outra[0];
  }
}

// A signature on a protocol proves who holds the certificate, not that the
// authority issued it: the box names the signer and says no more than for an
// unsigned protocol.
TEST_F(ImpressaoNFe, ValidarAssinaturaNomeiaQuemAssinouOProtocolo) {
  std::filesystem::copy_file(CertificadoTeste("ca.pem"), PastaDados() / "ICP-Brasil.pem",
                             std::filesystem::copy_options::overwrite_existing);
  TempDir pasta("validar-protocolo");
  const std::string protocolo =
      adulteracao::AssinarProtocolo(kChaveTeste, adulteracao::DigestValue(NotaAssinada()), "outra", pasta);
  const std::string arquivo = Gravar("protocolo-assinado-nfe.xml", adulteracao::Processada(NotaAssinada(), protocolo));
  auto j = Abrir();
  j->show();
  QTabBar* abas = j->pgComandos->tabBar();
  for (int i = 0; i < abas->count(); ++i)
    if (abas->tabText(i) == "Manutenção") QTest::mouseClick(abas, Qt::LeftButton, {}, abas->tabRect(i).center());
  ASSERT_TRUE(j->btnValidarAssinatura->isVisible());
  Escolher(arquivo);
  QTest::mouseClick(j->btnValidarAssinatura, Qt::LeftButton);
  EXPECT_EQ(Caixas(TTipoDialogo::Atencao),
            Textos{"Assinatura Válida\nO protocolo de autorização traz a assinatura de \"OUTRA EMPRESA SA\" "
                   "(CNPJ 11444777000161): a chave e o resumo conferem com a nota, mas só a consulta à SEFAZ "
                   "(\"Consultar\") confirma a autorização\nNota Fiscal Eletrônica Valida"});
}

// A signature that matches the note under a chain the program does not trust
// gets one verdict naming its signer, never "não confere" nor an unqualified
// "Valida"; the same note altered after signing still "não confere".
TEST_F(ImpressaoNFe, ValidarAssinaturaNomeiaOAssinanteDeUmaCadeiaNaoConfiavel) {
  TempDir pasta("validar-cadeia");
  const std::string autoAssinada = adulteracao::AssinarComXmlsecPor(
      CertificadoTeste("empresa.key"), adulteracao::CertificadoAutoAssinado(pasta), NotaTeste(1), kChaveTeste, pasta);
  auto j = Abrir();
  j->show();
  QTabBar* abas = j->pgComandos->tabBar();
  for (int i = 0; i < abas->count(); ++i)
    if (abas->tabText(i) == "Manutenção") QTest::mouseClick(abas, Qt::LeftButton, {}, abas->tabRect(i).center());
  ASSERT_TRUE(j->btnValidarAssinatura->isVisible());
  // The test CA is not among the trusted roots here: the company's own
  // certificate is as untrusted as a self-signed one.
  const struct {
    const char* nome;
    std::string xml;
  } casos[] = {{"CA not trusted", NotaAssinada()}, {"self-signed", autoAssinada}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    caixas->Chamadas.clear();
    Escolher(Gravar("cadeia-nfe.xml", c.xml));
    QTest::mouseClick(j->btnValidarAssinatura, Qt::LeftButton);
    const Textos caixa = Caixas(TTipoDialogo::Atencao);
    ASSERT_EQ(caixa.size(), 1u);
    EXPECT_TRUE(caixa[0].starts_with(
        "A assinatura digital deste arquivo confere com a nota, mas foi feita com o certificado de \"EMPRESA TESTE "
        "LTDA\" (CNPJ 11222333000181), de uma cadeia que o programa não tem como confiável"))
        << caixa[0];
    EXPECT_NE(caixa[0].find("\nO schema aceita o conteúdo da nota, mas ela não é válida sem uma assinatura que a "
                            "garanta\nDetalhe: "),
              std::string::npos)
        << caixa[0];
    EXPECT_NE(caixa[0].find("não pertence a uma cadeia confiável"), std::string::npos) << caixa[0];
    EXPECT_EQ(caixa[0].find("não confere"), std::string::npos) << caixa[0];
    EXPECT_EQ(caixa[0].find("Valida"), std::string::npos) << caixa[0];
    EXPECT_EQ(caixa[0].find("Válida"), std::string::npos) << caixa[0];
    EXPECT_TRUE(Caixas(TTipoDialogo::Excecao).empty());

    caixas->Chamadas.clear();
    Escolher(Gravar("cadeia-alterada-nfe.xml", Trocar(c.xml, "PRODUTO DE TESTE 1", "PRODUTO DE TESTE 9")));
    QTest::mouseClick(j->btnValidarAssinatura, Qt::LeftButton);
    const Textos alterada = Caixas(TTipoDialogo::Atencao);
    ASSERT_EQ(alterada.size(), 1u);
    EXPECT_TRUE(alterada[0].starts_with(kAssinaturaNaoConfere)) << alterada[0];
    EXPECT_EQ(alterada[0].find("EMPRESA TESTE LTDA\" (CNPJ"), std::string::npos) << alterada[0];
    EXPECT_EQ(alterada[0].find("Valida"), std::string::npos) << alterada[0];
  }
}

// A protocol that is not the note's fails the check, but the note's own
// signature is not said to fail with it.
TEST_F(ImpressaoNFe, ValidarAssinaturaSeparaOProtocoloQueNaoConfereDaAssinaturaDaNota) {
  std::filesystem::copy_file(CertificadoTeste("ca.pem"), PastaDados() / "ICP-Brasil.pem",
                             std::filesystem::copy_options::overwrite_existing);
  auto j = Abrir();
  Escolher(Gravar("protocolo-alheio-nfe.xml",
                  adulteracao::Processada(NotaAssinada(), adulteracao::Protocolo(kChaveTeste, "AAAA"))));
  j->btnValidarAssinatura->click();
  const Textos caixa = Caixas(TTipoDialogo::Atencao);
  ASSERT_EQ(caixa.size(), 1u);
  EXPECT_TRUE(
      caixa[0].starts_with("A assinatura digital da nota confere, mas o protocolo de autorização deste "
                           "arquivo não: ele não vale como autorização da nota.\nO schema aceita"))
      << caixa[0];
  EXPECT_NE(caixa[0].find("Protocolo de autorização não confere: o digVal do protocolo não é o DigestValue da NF-e"),
            std::string::npos)
      << caixa[0];
  EXPECT_EQ(caixa[0].find("Valida"), std::string::npos) << caixa[0];
}

// A note issued by a tax office, keyed with the office's CNPJ, signed by its
// emitter and processed, is valid.
TEST_F(ImpressaoNFe, ValidarAssinaturaDizValidaANotaDeUmOrgaoEmitente) {
  std::filesystem::copy_file(CertificadoTeste("ca.pem"), PastaDados() / "ICP-Brasil.pem",
                             std::filesystem::copy_options::overwrite_existing);
  const std::string assinada = nota_avulsa::Assinada();
  auto j = Abrir();
  for (const std::string& xml : {assinada, nota_avulsa::Processada(assinada)}) {
    caixas->Chamadas.clear();
    Escolher(Gravar("avulsa-nfe.xml", xml));
    j->btnValidarAssinatura->click();
    const bool processada = xml.find("<protNFe") != std::string::npos;
    EXPECT_EQ(Caixas(TTipoDialogo::Atencao),
              Textos{std::string("Assinatura Válida\n") +
                     (processada ? "O protocolo de autorização não traz assinatura: a chave e o resumo conferem com a "
                                   "nota, mas só a consulta à SEFAZ (\"Consultar\") confirma a autorização\n"
                                 : "") +
                     "Nota Fiscal Eletrônica Valida"});
    EXPECT_TRUE(Caixas(TTipoDialogo::Excecao).empty());
  }
}

}  // namespace
