// "Gerar NFe" and "Enviar" of the management window against the fake tax
// authority, offscreen; error windows are recorded and closed as they open.

#include <Clock.h>
#include <DateTime.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QTest>
#include <QTimer>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ComandoTeste.h"
#include "ConferenciaNFe.h"
#include "EnvioTeste.h"
#include "NotaEletronicaTeste.h"
#include "PastaDados.h"
#include "PdfTeste.h"
#include "QtTestApp.h"
#include "ZetaNFeNotasFiscais.h"
#include "untGerenciarNFeMontar.h"
#include "untNFeErro.h"
#include "untNotaEletronica.h"

namespace {

namespace fs = std::filesystem;
using namespace envio_teste;

class EnviarNFe : public ::testing::Test {
 protected:
  TBancoTeste banco;
  TRoteiroDialogos caixas;
  TempDir pasta{"enviar"};
  SefazFalsa sefaz;
  DanfePdf danfe;
  JanelasErro erros;
  std::vector<std::uint32_t> esperas;
  TFuncaoEspera esperaAnterior;
  std::unique_ptr<TfrmGerenciarNFE> j;

  void SetUp() override {
    Clock::SetNow(EncodeDateTime(2026, 12, 12, 10, 31, 0, 0));
    Clock::SetUtcOffsetMinutes(-180);
    esperaAnterior = DefinirFuncaoEspera([this](std::uint32_t ms) { esperas.push_back(ms); });
    PrepararEmpresa(banco);
    dmDados = std::make_unique<TdmDados>(ConfigDoPrograma());
  }
  void TearDown() override {
    j.reset();
    dmDados.reset();
    DefinirFuncaoEspera(esperaAnterior);
    Clock::ResetNow();
    Clock::ResetUtcOffset();
  }

  // Opens the window on the notes and makes the one of that ID current.
  void Abrir(int id, TpcnTipoAmbiente ambiente = taProducao) {
    j = std::make_unique<TfrmGerenciarNFE>(TModoGerenciarNFE::Gerenciar, nullptr, TContaEmailNFe{});
    ApontarParaSefazFalsa(*j, sefaz, pasta, danfe, ambiente);
    ASSERT_TRUE(j->qrNFe.Locate("ID", std::to_string(id)));
    caixas->Chamadas.clear();
  }
  // The column of the note's row as text; "nulo" for a null.
  std::string Coluna(const std::string& coluna) const {
    const std::string sql = " from TBNFE where ID = 1";
    if (banco.Ler("select trim(iif(" + coluna + " is null, 'nulo', ''))" + sql) == "nulo") return "nulo";
    return banco.Ler("select " + coluna + sql);
  }
  std::vector<std::string> Caixas() {
    std::vector<std::string> linhas;
    for (const TChamadaDialogo& c : caixas->Chamadas) linhas.push_back(c.Mensagem.Linha1 + "|" + c.Mensagem.Linha2);
    return linhas;
  }
  // Generates the current note; its file.
  std::string Gerar() {
    j->Button1->click();
    const std::string arquivo = Coluna("XMLPATH");
    return arquivo == "nulo" ? std::string() : arquivo;
  }
  std::vector<std::string> Caminhos() const {
    std::vector<std::string> c;
    for (const RequisicaoFalsa& r : sefaz.Requisicoes()) c.push_back(r.caminho);
    return c;
  }
  // Empty when xmllint finds the document valid against the published schema.
  static std::string ProblemaDeEsquema(const std::string& esquema, const std::string& xml) {
    const ResultadoXmllint r = Xmllint(
        "--noout --nonet --schema '" + std::string(FISCORA_SOURCE_DIR) + "/resources/schemas/" + esquema + "'", xml);
    return r.status == 0 ? std::string() : r.saida;
  }
  static ResultadoComando Assinatura(const std::string& arquivo) {
    return Executar("xmlsec1 --verify --id-attr:Id infNFe --trusted-pem '" + CertificadoTeste("ca.pem") + "' '" +
                    arquivo + "' 2>&1");
  }
};

TEST_F(EnviarNFe, GenerationSignsSavesAndMarksTheRowKeepingTheSendColumns) {
  InserirNota(banco, 1);
  banco.Executar("update TBNFE set TRANSMITIDA = 'SIM', PROTOCOLO = '135000000000009', CCE = 2 where ID = 1");
  for (const char* seq : {"1", "2"})
    banco.Executar(std::string("insert into TBNFE_CCE (NFE, SEQ, DATA_REG, PROTOCOLO, TEXTO) values (1, ") + seq +
                   ", '2026-12-01', '135000000000010', 'CORRECAO DA NOTA NUMERO')");
  Abrir(1);
  const std::string arquivo = Gerar();

  const std::string chave = Coluna("CHAVE");
  ASSERT_EQ(chave.size(), 44u) << chave;
  EXPECT_EQ(chave.find_first_not_of("0123456789"), std::string::npos);
  EXPECT_EQ(fs::path(arquivo).filename(), chave + "-nfe.xml");
  EXPECT_EQ(arquivo.rfind(pasta.File("notas"), 0), 0u) << arquivo;
  EXPECT_EQ(Coluna("GEROU_NFE"), "SIM");
  // The letter counter still follows the letters the note has.
  EXPECT_EQ(Coluna("CCE"), "2");
  EXPECT_EQ(Coluna("TRANSMITIDA"), "SIM");
  EXPECT_EQ(Coluna("PROTOCOLO"), "135000000000009");
  const ResultadoComando assinatura = Assinatura(arquivo);
  EXPECT_EQ(assinatura.status, 0) << assinatura.saida;
  EXPECT_EQ(ProblemaDeEsquema("nfe_v4.00.xsd", ReadFile(arquivo)), "");

  ASSERT_EQ(caixas->Chamadas.size(), 1u);
  EXPECT_EQ(caixas->Chamadas[0].Tipo, TTipoDialogo::Atencao);
  EXPECT_EQ(caixas->Chamadas[0].Mensagem.Linha1, "Arquivo gerado em: " + arquivo);
  EXPECT_TRUE(j->MemoDados->toPlainText().endsWith(QString::fromStdString("Arquivo gerado em: " + arquivo)));
  EXPECT_EQ(j->MemoResp->toPlainText().toStdString(), ReadFile(arquivo));
  EXPECT_EQ(j->pgRespostas->currentWidget(), j->memoLog);
  EXPECT_TRUE(j->Button1->isEnabled());
  EXPECT_TRUE(sefaz.Requisicoes().empty());
}

TEST_F(EnviarNFe, TheCompanysRegimeDecidesTheNotesRegimeOrRefusesIt) {
  struct Caso {
    const char* regime;
    const char* crt;  // empty: refused with the second line given
    const char* linha2;
  };
  const Caso casos[] = {
      {"null", "", "Defina: Simples Nacional ou Regime Normal."},
      {"'Simples'", "", "Defina: Simples Nacional ou Regime Normal"},
      {"'CRTSIMPLESNACIONAL'", "1", ""},
      {"'crtsimplesNacional'", "1", ""},
      {"'crtRegimeNormal'", "3", ""},
  };
  InserirNota(banco, 1);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.regime);
    banco.Executar(std::string("update TB_SPEDF_EMPRESA set REGIME = ") + c.regime);
    banco.Executar("update TBNFE set GEROU_NFE = null, XMLPATH = null where ID = 1");
    banco.Executar("update TBNFEDETS set ST = '" + CodigoSemIcms(banco) + "' where IDNFE = 1");
    Abrir(1);
    const std::string arquivo = Gerar();
    if (*c.crt == '\0') {
      EXPECT_EQ(Caixas(), (std::vector<std::string>{std::string("Regime da empresa não definido|") + c.linha2}));
      EXPECT_EQ(Coluna("GEROU_NFE"), "nulo");
    } else {
      EXPECT_EQ(TextoXPath(ReadFile(arquivo), "//*[local-name()=\"CRT\"]"), c.crt);
      EXPECT_EQ(Coluna("GEROU_NFE"), "SIM");
    }
  }
}

// A note the builder refused, or one in a contingency mode whose reason the
// operator does not give, is not signed, saved or marked.
TEST_F(EnviarNFe, ANoteThatCannotBeBuiltIsNotSignedSavedOrMarked) {
  InserirNota(banco, 1);
  banco.Executar("update TB_SPEDF_EMPRESA set NFE = null");
  Abrir(1);
  Gerar();
  EXPECT_EQ(Caixas(), (std::vector<std::string>{"Falta informar o ambiente da NFE|"}));

  banco.Executar("update TB_SPEDF_EMPRESA set NFE = 1");
  Abrir(1);
  j->ZetaNFe1.Configuracoes().Geral().SetFormaEmissao(teContingencia);
  caixas->Responder(1, "");
  Gerar();
  ASSERT_EQ(caixas->Chamadas.size(), 1u);
  EXPECT_EQ(caixas->Chamadas[0].Tipo, TTipoDialogo::EntradaTexto);
  EXPECT_EQ(Coluna("GEROU_NFE"), "nulo");
  EXPECT_EQ(Coluna("XMLPATH"), "nulo");
  EXPECT_FALSE(fs::exists(pasta.File("notas")) && !fs::is_empty(pasta.File("notas")));
  EXPECT_TRUE(j->Button1->isEnabled());
}

// A note the writer already finds invalid (a recipient whose CNPJ has wrong
// check digits) is not signed, saved, marked or sent: the window lists the
// writer's alerts.
TEST_F(EnviarNFe, ANoteWithTheWritersAlertsIsNotSignedSavedOrMarked) {
  InserirNota(banco, 1);
  banco.Executar("update TBNFE set CPFCNPJ = '11444777000100' where ID = 1");
  Abrir(1);
  EXPECT_EQ(Gerar(), "");
  ASSERT_EQ(erros.vistas.size(), 1u);
  EXPECT_EQ(erros.vistas[0].erro, "Falha na validação dos dados da NFe");
  // Nothing was sent: the authority refused nothing.
  EXPECT_EQ(erros.vistas[0].titulo, "NFe - Não enviada: nada foi enviado à Sefaz");
  const std::string& log = erros.vistas[0].log;
  EXPECT_EQ(log.rfind("\nFalha na validação dos dados da NFe\n", 0), 0u) << log;
  EXPECT_NE(log.find("CNPJ"), std::string::npos) << log;
  EXPECT_NE(log.find("Conteúdo inválido"), std::string::npos) << log;
  EXPECT_TRUE(caixas->Chamadas.empty());
  EXPECT_EQ(Coluna("GEROU_NFE"), "nulo");
  EXPECT_FALSE(fs::exists(pasta.File("notas")) && !fs::is_empty(pasta.File("notas")));
  EXPECT_TRUE(j->Button1->isEnabled());

  // Corrected, the same note is generated.
  banco.Executar("update TBNFE set CPFCNPJ = '123.456.789-09' where ID = 1");
  Abrir(1);
  EXPECT_NE(Gerar(), "");
  EXPECT_EQ(erros.vistas.size(), 1u);
}

// What the authority would refuse stops "Gerar NFe" before the signature,
// naming the item, the field and both values: nothing is signed, saved or
// marked, and the note corrected is generated.
TEST_F(EnviarNFe, WhatTheAuthorityWouldRefuseIsStoppedBeforeSigning) {
  struct Caso {
    const char* nome;
    const char* regime;
    std::vector<std::string> sql;  // over a note of two items 1001 and 1002
    std::string caixa;             // first line | second line
  };
  const std::string corrigirItem = "Abra a nota, corrija o item e grave de novo.";
  const std::string digitarIE =
      "Digite no cadastro do destinatário os dígitos da sua IE de SP, com ou sem pontos, traços e barras (ISENTO se "
      "for isento, 00 se não for contribuinte), escolha-o de novo na nota e grave.";
  const Caso casos[] = {
      {"stored item value off quantity × unit value",
       "'crtSimplesNacional'",
       {"update TBNFEDETS set QNT = 10, VL_UNT = 3.4567, VL_TOTAL = 34.60, VL_TOTAL_BRUTO = 34.60 where ID = 1002",
        "update TBNFE set VL_TOTAL_PRODUTOS = 44.60, VL_TOTAL_NOTA = 44.60 where ID = 1"},
       "Item 2: valor do produto (vProd) 34,60 difere de quantidade × valor unitário 34,57|" + corrigirItem},
      {"unknown CSOSN",
       "'crtSimplesNacional'",
       {"update TBNFEDETS set ST = 'X1' where ID = 1002"},
       "CSOSN do ICMS inválida|Item 2 (produto 00000001): \"X1\" não é uma CSOSN do Simples Nacional"},
      {"empty CSOSN",
       "'crtSimplesNacional'",
       {"update TBNFEDETS set ST = '' where ID = 1002"},
       "CSOSN do ICMS inválida|Item 2 (produto 00000001): sem CSOSN"},
      {"unknown CST",
       "'crtRegimeNormal'",
       {"update TBNFEDETS set ST = '999' where ID = 1002"},
       "CST do ICMS inválida|Item 2 (produto 00000001): situação tributária \"999\" não é um CST do regime normal"},
      {"no CST",
       "'crtRegimeNormal'",
       {"update TBNFEDETS set ST = null where ID = 1002"},
       "CST do ICMS inválida|Item 2 (produto 00000001): sem situação tributária (CST)"},
      // The company's and the carrier's IE are judged as the recipient's.
      {"a company IE the state check refuses",
       "'crtSimplesNacional'",
       {"update TB_SPEDF_EMPRESA set IE = '12'"},
       "Empresa emitente Mercearia Ação Ltda: inscrição estadual (IE) 12 não é válida para a UF SP|Corrija a IE da "
       "empresa em \"fiscora --configurar\" (os dígitos da sua IE de SP, com ou sem pontos, traços e barras, ou "
       "ISENTO) e gere a nota de novo."},
      {"a carrier IE of Bahia of 7 digits, which no registration has",
       "'crtSimplesNacional'",
       {"update TBNFE set FRETE = 0, NOME_TRANSP = 'TRANSPORTES RAPIDOS LTDA', CNPJ_TRANSP = '30241987000105', "
        "TRA_IE = '1000054', TRA_UF = 'BA' where ID = 1"},
       "Transportadora TRANSPORTES RAPIDOS LTDA: inscrição estadual (IE) 1000054 não é válida para a UF BA: a IE da "
       "Bahia tem 8 ou 9 dígitos, esta tem 7|Abra a nota e digite no Frete os dígitos da IE da transportadora de BA, "
       "com ou sem pontos, traços e barras (ISENTO se for isento), e grave."},
      {"a carrier IE without the carrier's state",
       "'crtSimplesNacional'",
       {"update TBNFE set FRETE = 0, NOME_TRANSP = 'TRANSPORTES RAPIDOS LTDA', CNPJ_TRANSP = '30241987000105', "
        "TRA_IE = '110042490114', TRA_UF = null where ID = 1"},
       "Transportadora TRANSPORTES RAPIDOS LTDA: UF do transportador não informada, com a inscrição estadual (IE) "
       "110042490114|Abra a nota e digite no Frete a UF da transportadora (ou apague a IE), e grave."},
      {"a company without its IE",
       "'crtSimplesNacional'",
       {"update TBNFE set CPFCNPJ = '11444777000161', IERG = null where ID = 1"},
       "Destinatário JOSE DA SILVA, contribuinte do ICMS (indIEDest 1), sem a inscrição estadual (IE)|Informe a IE "
       "no cadastro do destinatário (ISENTO se for isento, 00 se não for contribuinte), escolha-o de novo na nota e "
       "grave."},
      {"an exempt company in a state that takes none",
       "'crtSimplesNacional'",
       {"update TBNFE set CPFCNPJ = '11444777000161', IERG = 'isento' where ID = 1"},
       "Destinatário isento de inscrição estadual (ISENTO): a Sefaz de SP não aceita contribuinte isento nesta "
       "nota|Informe no cadastro do destinatário a sua inscrição estadual (IE), ou 00 se a empresa não for "
       "contribuinte do ICMS, escolha-o de novo na nota e grave."},
      {"an IE that is not the state's",
       "'crtSimplesNacional'",
       {"update TBNFE set CPFCNPJ = '11444777000161', IERG = '110042490115' where ID = 1"},
       "Destinatário JOSE DA SILVA: inscrição estadual (IE) 110042490115 não é válida para a UF SP|" + digitarIE},
      {"an IE stored with a letter, whose digits the note carries",
       "'crtSimplesNacional'",
       {"update TBNFE set CPFCNPJ = '11444777000161', IERG = 'P398259793930' where ID = 1"},
       "Destinatário JOSE DA SILVA: inscrição estadual (IE) \"P398259793930\" (na nota: 398259793930) não é válida "
       "para a UF SP|" +
           digitarIE},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    banco.Executar("delete from TBNFEDETS", "delete from TBNFE",
                   "update TB_SPEDF_EMPRESA set IE = '110042490114', REGIME = " + std::string(c.regime));
    InserirNota(banco, 1, 2);
    for (const std::string& sql : c.sql) banco.Executar(sql);
    Abrir(1);
    EXPECT_EQ(Gerar(), "");
    const std::vector<std::string> vistas = Caixas();
    ASSERT_EQ(vistas.size(), 1u);
    EXPECT_EQ(vistas[0], c.caixa);
    if (c.caixa.starts_with("CSOSN do") || c.caixa.starts_with("CST do")) {
      EXPECT_EQ(caixas->Chamadas[0].Mensagem.Linha3, kCorrigirCodigoItem);
    }
    EXPECT_EQ(Coluna("GEROU_NFE"), "nulo");
    EXPECT_EQ(Coluna("CHAVE"), "nulo");
    EXPECT_FALSE(fs::exists(pasta.File("notas")) && !fs::is_empty(pasta.File("notas")));
    EXPECT_EQ(j->ZetaNFe1.ListaNotas().Count(), 0);
    EXPECT_TRUE(j->Button1->isEnabled());
    EXPECT_TRUE(erros.vistas.empty());
  }

  // Corrected (an exempt company buying what is not taxed), the note is generated.
  banco.Executar("update TBNFE set IERG = 'ISENTO' where ID = 1", "update TBNFEDETS set ST = '400' where IDNFE = 1");
  Abrir(1);
  const std::string xml = ReadFile(Gerar());
  EXPECT_EQ(TextoXPath(xml, "//*[local-name()=\"indIEDest\"]"), "2");
  EXPECT_EQ(TextoXPath(xml, "count(//*[local-name()=\"dest\"]/*[local-name()=\"IE\"])"), "0");
  EXPECT_EQ(ProblemaDeEsquema("nfe_v4.00.xsd", xml), "");
  EXPECT_EQ(Coluna("GEROU_NFE"), "SIM");
}

// A return that copies a purchase's CST 90 ICMS (base 100,00 at 18 %, ICMS
// 12,00) is generated by the window's own builder and authorised by the
// authority: only CST 00, 10, 20 and 70 of a normal note owe base × rate.
TEST_F(EnviarNFe, AReturnCopyingAPurchasesCst90IcmsIsGeneratedAndAuthorised) {
  banco.Executar("update TB_SPEDF_EMPRESA set REGIME = 'crtRegimeNormal'");
  InserirNota(banco, 1);
  banco.Executar(
      "update TBNFE set NATUREZA = 'DEVOLUCAO', TIPOMOV = 0, VL_TOTAL_PRODUTOS = 100, VL_TOTAL_NOTA = 100 "
      "where ID = 1",
      "update TBNFEDETS set ST = '090', CFOP = '5202', VL_UNT = 100, VL_TOTAL = 100, VL_TOTAL_BRUTO = 100, "
      "BC_ICMS = 100, AL_ICMS = 18, VL_ICMS = 12 where IDNFE = 1",
      "insert into TBNFE_REF (NUMNFE, TIPO, CHAVE) values (1, 1, '23261111444777000161550010000000421000000423')");
  Abrir(1);
  const std::string arquivo = Gerar();
  ASSERT_NE(arquivo, "") << (Caixas().empty() ? std::string() : Caixas()[0])
                         << (erros.vistas.empty() ? std::string() : erros.vistas[0].log);
  const std::string xml = ReadFile(arquivo);
  EXPECT_EQ(TextoXPath(xml, "//*[local-name()=\"finNFe\"]"), "4");
  EXPECT_EQ(TextoXPath(xml, "//*[local-name()=\"ICMS90\"]/*[local-name()=\"vBC\"]"), "100.00");
  EXPECT_EQ(TextoXPath(xml, "//*[local-name()=\"ICMS90\"]/*[local-name()=\"vICMS\"]"), "12.00");
  AutorizarNaSefaz(sefaz, arquivo);
  j->btnCarregarXMLEnviar->click();
  EXPECT_TRUE(erros.vistas.empty()) << (erros.vistas.empty() ? std::string() : erros.vistas[0].log);
  EXPECT_EQ(Coluna("TRANSMITIDA"), "SIM");
}

// A stored note whose discount passes its value would be signed with a
// negative total: the layout's schema stops it before the signature, the box
// naming the field and what to do, the validator's text only after "Detalhe:".
TEST_F(EnviarNFe, ANegativeTotalIsStoppedBeforeSigningNamingTheField) {
  InserirNota(banco, 1);
  banco.Executar(
      "update TBNFEDETS set QNT = 1.5, VL_UNT = 10, VL_TOTAL_BRUTO = 15, VL_DESCONTO = 20, VL_TOTAL = -5 "
      "where IDNFE = 1",
      "update TBNFE set VL_TOTAL_PRODUTOS = 15, VL_DESCONTO = 20, VL_TOTAL_NOTA = -5 where ID = 1");
  Abrir(1);
  EXPECT_EQ(Gerar(), "");
  ASSERT_EQ(caixas->Chamadas.size(), 1u);
  const TPedidoMensagem& caixa = caixas->Chamadas[0].Mensagem;
  EXPECT_TRUE(caixa.Linha1 == "Valor do pagamento (vPag) com valor negativo: -5.00" ||
              caixa.Linha1 == "Valor total da nota (vNF) com valor negativo: -5.00")
      << caixa.Linha1;
  EXPECT_EQ(caixa.Linha2,
            "Confira os descontos dos itens: nenhum pode passar do valor do item. Abra a nota, corrija o item e grave "
            "de novo.");
  EXPECT_TRUE(caixa.Linha3.starts_with("Detalhe: ")) << caixa.Linha3;
  EXPECT_NE(caixa.Linha3.find("-5.00"), std::string::npos) << caixa.Linha3;
  EXPECT_EQ(caixa.Linha3.find("Element '"), std::string::npos) << caixa.Linha3;
  EXPECT_EQ(Coluna("GEROU_NFE"), "nulo");
  EXPECT_EQ(Coluna("XMLPATH"), "nulo");
  EXPECT_EQ(Coluna("CHAVE"), "nulo");
  EXPECT_FALSE(fs::exists(pasta.File("notas")) && !fs::is_empty(pasta.File("notas")));
  EXPECT_EQ(j->ZetaNFe1.ListaNotas().Count(), 0);
  EXPECT_TRUE(erros.vistas.empty());
  EXPECT_TRUE(j->Button1->isEnabled());
  EXPECT_TRUE(sefaz.Requisicoes().empty());
}

// A workstation at a zone the layout has no place for is refused before the
// signature, the box naming the zone: nothing is signed, saved or marked.
// At a zone the layout takes the note is generated with it.
TEST_F(EnviarNFe, AWorkstationZoneOutsideTheLayoutIsRefusedBeforeSigningNamingIt) {
  InserirNota(banco, 1);
  const auto recusada = [this](const std::string& fuso) {
    SCOPED_TRACE(fuso);
    Abrir(1);
    EXPECT_EQ(Gerar(), "");
    EXPECT_EQ(Caixas(), std::vector<std::string>{"Fuso horário " + fuso +
                                                 " deste computador fora do leiaute da NF-e, que aceita só horas "
                                                 "inteiras de -11:00 a +11:00 e +12:00|Acerte o fuso horário deste "
                                                 "computador pelo do estado da empresa e gere a nota de novo."});
    EXPECT_EQ(Coluna("GEROU_NFE"), "nulo");
    EXPECT_FALSE(fs::exists(pasta.File("notas")) && !fs::is_empty(pasta.File("notas")));
    EXPECT_EQ(j->ZetaNFe1.ListaNotas().Count(), 0);
    EXPECT_TRUE(erros.vistas.empty());
  };
  struct Fuso {
    int minutos;
    const char* texto;
  };
  for (const Fuso f :
       {Fuso{330, "+05:30"}, Fuso{345, "+05:45"}, Fuso{-570, "-09:30"}, Fuso{780, "+13:00"}, Fuso{-720, "-12:00"}}) {
    Clock::SetUtcOffsetMinutes(f.minutos);
    recusada(f.texto);
  }
  // The machine's own zone, as the system reports it.
  Clock::ResetUtcOffset();
  const char* tz = std::getenv("TZ");
  const std::optional<std::string> tzAntes = tz ? std::optional<std::string>(tz) : std::nullopt;
  setenv("TZ", "Asia/Kolkata", 1);
  recusada("+05:30");
  if (tzAntes)
    setenv("TZ", tzAntes->c_str(), 1);
  else
    unsetenv("TZ");

  Clock::SetUtcOffsetMinutes(720);
  Abrir(1);
  const std::string xml = ReadFile(Gerar());
  EXPECT_TRUE(TextoXPath(xml, "//*[local-name()=\"dhEmi\"]").ends_with("+12:00"));
  EXPECT_EQ(ProblemaDeEsquema("nfe_v4.00.xsd", xml), "");
  EXPECT_EQ(Coluna("GEROU_NFE"), "SIM");
}

// Switching to a contingency mode asks the reason (15 to 256 characters) and
// records the moment; the notes generated then carry both with the mode.
TEST_F(EnviarNFe, AContingencyNoteCarriesTheReasonAndTheMomentAskedWhenSwitchedOn) {
  InserirNota(banco, 1);
  Abrir(1);
  // No reason: back to the normal emission.
  caixas->Responder(1, "");
  j->rgFormaEmissao->button(1)->click();
  EXPECT_TRUE(j->rgFormaEmissao->button(0)->isChecked());
  EXPECT_FALSE(LerContingencia(ArquivoConfiguracaoNFe()).Valida());

  const std::string motivo = "Sem conexao com a SEFAZ autorizadora";
  caixas->Responder(1, "curto demais");
  caixas->Responder(1);  // the box saying why
  caixas->Responder(1, motivo);
  caixas->Chamadas.clear();
  j->rgFormaEmissao->button(1)->click();
  EXPECT_EQ(Caixas(),
            (std::vector<std::string>{"|", "A justificativa da contingência deve ter de 15 a 256 caracteres|", "|"}));
  const TContingenciaNFe gravada = LerContingencia(ArquivoConfiguracaoNFe());
  // The input box upper-cases what is typed.
  const std::string gravado = "SEM CONEXAO COM A SEFAZ AUTORIZADORA";
  EXPECT_EQ(gravada.Motivo, gravado);
  EXPECT_NEAR(static_cast<double>(gravada.Inicio), static_cast<double>(Clock::Now()), 1e-9);

  j->ZetaNFe1.Configuracoes().Geral().SetFormaEmissao(teContingencia);
  caixas->Chamadas.clear();
  const std::string xml = ReadFile(Gerar());
  ASSERT_EQ(caixas->Chamadas.size(), 1u);  // "Arquivo gerado em": the reason is not asked again
  EXPECT_EQ(TextoXPath(xml, "//*[local-name()=\"tpEmis\"]"), "2");
  EXPECT_EQ(TextoXPath(xml, "//*[local-name()=\"dhCont\"]"), "2026-12-12T10:31:00-03:00");
  EXPECT_EQ(TextoXPath(xml, "//*[local-name()=\"xJust\"]"), gravado);
  EXPECT_EQ(ProblemaDeEsquema("nfe_v4.00.xsd", xml), "");
  EXPECT_EQ(Coluna("GEROU_NFE"), "SIM");

  // Back to normal: the recorded contingency is gone.
  j->rgFormaEmissao->button(0)->click();
  EXPECT_FALSE(LerContingencia(ArquivoConfiguracaoNFe()).Valida());
}

TEST_F(EnviarNFe, SendChecksTheRowInOrderAndSendsNothingWhenOneFails) {
  InserirNota(banco, 1);
  const std::string existente = pasta.File("existe.xml");
  std::ofstream(existente) << "<NFe/>";
  struct Caso {
    std::string colunas;
    std::string caixa;
  };
  const Caso casos[] = {
      {"GEROU_NFE = null", "Esta NFe ainda não foi Gerada!|"},
      {"GEROU_NFE = 'NAO'", "Esta NFe ainda não foi Gerada!|"},
      {"GEROU_NFE = 'SIM', TRANSMITIDA = 'SIM'", "Esta NFe já foi transmitida ao fisco!|"},
      {"GEROU_NFE = 'SIM', XMLPATH = null", "XML desta NFe não foi informado|Certifique-se que o mesmo já foi gerado!"},
      {"GEROU_NFE = 'SIM', XMLPATH = ''", "O XML desta NFe não foi encontrado|Verifique o repositório dos XML"},
      {"GEROU_NFE = 'SIM', XMLPATH = '" + pasta.File("apagado.xml") + "'",
       "O XML desta NFe não foi encontrado|Verifique o repositório dos XML"},
      {"GEROU_NFE = 'SIM', XMLPATH = '" + existente + "', IMPRIMIU_DANFE = 'SIM'",
       "Verifique se essa NFe já foi transmitida ao fisco!|Realize uma consulta \"Carregando o XML\" antes de gerar "
       "novamente"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.colunas);
    banco.Executar("update TBNFE set GEROU_NFE = null, TRANSMITIDA = null, IMPRIMIU_DANFE = null, XMLPATH = '" +
                   existente + "' where ID = 1");
    banco.Executar("update TBNFE set " + c.colunas + " where ID = 1");
    Abrir(1);
    j->btnCarregarXMLEnviar->click();
    EXPECT_EQ(Caixas(), (std::vector<std::string>{c.caixa}));
    EXPECT_TRUE(j->btnCarregarXMLEnviar->isEnabled());
    EXPECT_FALSE(QApplication::overrideCursor());
  }
  // A file without a note is an error, not a send.
  std::ofstream(existente) << "<outro/>";
  banco.Executar("update TBNFE set IMPRIMIU_DANFE = null where ID = 1");
  Abrir(1);
  j->btnCarregarXMLEnviar->click();
  ASSERT_EQ(caixas->Chamadas.size(), 1u);
  EXPECT_EQ(caixas->Chamadas[0].Tipo, TTipoDialogo::Excecao);
  EXPECT_EQ(caixas->Chamadas[0].Mensagem.Linha1, "O arquivo não contém uma NFe: " + existente);
  EXPECT_EQ(Coluna("IMPRIMIU_DANFE"), "nulo");
  banco.Executar("update TBNFE set IMPRIMIU_DANFE = 'SIM' where ID = 1");
  Abrir(1);
  // The lock of a send without answer also stops generation.
  j->Button1->click();
  EXPECT_EQ(Caixas().back(), casos[6].caixa);
  EXPECT_TRUE(sefaz.Requisicoes().empty());
}

TEST_F(EnviarNFe, AnAuthorisedNoteIsStoredAsProcessedPrintedAndThePaintingGoesOn) {
  InserirNota(banco, 1);
  Abrir(1);
  const std::string arquivo = Gerar();
  const std::string chave = Coluna("CHAVE");
  sefaz.Cenario(kAutorizacao, {"atraso=0.4"});
  AutorizarNaSefaz(sefaz, arquivo);
  // A timer of the window's thread keeps running while the send waits.
  int batidas = 0;
  QTimer relogio;
  QObject::connect(&relogio, &QTimer::timeout, [&] { ++batidas; });
  relogio.start(20);
  j->btnCarregarXMLEnviar->click();
  relogio.stop();
  EXPECT_GE(batidas, 5);

  EXPECT_EQ(Caminhos(), (std::vector<std::string>{kAutorizacao, kRecibo}));
  EXPECT_EQ(esperas, (std::vector<std::uint32_t>{15000}));
  EXPECT_TRUE(erros.vistas.empty());
  EXPECT_EQ(Coluna("TRANSMITIDA"), "SIM");
  EXPECT_EQ(Coluna("PROTOCOLO"), "135000000000001");
  EXPECT_EQ(Coluna("RECIBO"), "351000000000001");
  EXPECT_EQ(Coluna("IMPRIMIU_DANFE"), "nulo");
  // Both the file and the XML column hold the note with its protocol.
  const std::string processada = ReadFile(arquivo);
  EXPECT_EQ(Coluna("XML"), processada);
  EXPECT_EQ(TextoXPath(processada, "name(/*)"), "nfeProc");
  EXPECT_EQ(TextoXPath(processada, "//*[local-name()=\"nProt\"]"), "135000000000001");
  EXPECT_EQ(ProblemaDeEsquema("procNFe_v4.00.xsd", processada), "");
  const ResultadoComando assinatura = Assinatura(arquivo);
  EXPECT_EQ(assinatura.status, 0) << assinatura.saida;

  const std::string pdf = pasta.File("pdf/" + chave + "-nfe.pdf");
  ASSERT_TRUE(fs::exists(pdf));
  EXPECT_NE(TextoPdf(pdf).find("135000000000001"), std::string::npos);
  EXPECT_TRUE(j->MemoDados->toPlainText().contains("Envio NFe\nAmbiente : 1\n"));
  EXPECT_TRUE(j->memoLog->toPlainText().startsWith("Enviando NF-e. Aguarde..."));
  EXPECT_TRUE(j->btnCarregarXMLEnviar->isEnabled());
  EXPECT_FALSE(QApplication::overrideCursor());

  // Sent once: the second time is refused.
  j->btnCarregarXMLEnviar->click();
  EXPECT_EQ(Caixas().back(), "Esta NFe já foi transmitida ao fisco!|");
}

// Postings as the stock and sales tables show them (a sale moves the stock
// too), and only for a note issued in production by a production company.
TEST_F(EnviarNFe, AnAuthorisationPostsOnlyForAProductionNote) {
  struct Caso {
    const char* nome;
    const char* nfe;  // the company's environment flag
    bool homologa;    // the marker file in the data folder
    const char* natureza;
    const char *vendas, *movimentos;
  };
  const Caso casos[] = {
      {"sale in production", "1", false, "VENDA", "1", "1"},
      {"another nature in production", "1", false, "BONIFICACAO", "0", "1"},
      {"marker file", "1", true, "VENDA", "0", "0"},
      {"test company", "0", false, "BONIFICACAO", "0", "0"},
  };
  InserirNota(banco, 1);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Each case a new note: a new code, so a new key and file (an authorised
    // note's file is never generated over).
    banco.Executar("delete from TBVENDASDET", "delete from TBVENDAS", "delete from TBESTOQUESDET",
                   std::string("update TB_SPEDF_EMPRESA set NFE = ") + c.nfe,
                   std::string("update TBNFE set TRANSMITIDA = null, CNUMERO = null, NATUREZA = '") + c.natureza +
                       "' where ID = 1");
    if (c.homologa)
      std::ofstream(banco.Arquivo("homologa.def")) << "";
    else
      fs::remove(banco.Arquivo("homologa.def"));
    Abrir(1, *c.nfe == '1' && !c.homologa ? taProducao : taHomologacao);
    AutorizarNaSefaz(sefaz, Gerar());
    j->btnCarregarXMLEnviar->click();
    EXPECT_EQ(Coluna("TRANSMITIDA"), "SIM");
    EXPECT_EQ(banco.Ler("select count(*) from TBVENDAS"), c.vendas);
    EXPECT_EQ(banco.Ler("select count(*) from TBESTOQUESDET"), c.movimentos);
  }
}

// A posting that fails leaves the note unauthorised in its row and locked
// until a situation query settles it; the operator is told why.
TEST_F(EnviarNFe, AFailingPostingLocksTheNoteAndSaysWhy) {
  InserirNota(banco, 1);
  banco.Executar("update TBNFE set NATUREZA = 'BONIFICACAO' where ID = 1",
                 "create trigger TBESTOQUESDET_RECUSA for TBESTOQUESDET before insert as begin "
                 "exception E_NF_LANCAMENTO 'estoque fechado'; end");
  Abrir(1);
  AutorizarNaSefaz(sefaz, Gerar());
  caixas->Chamadas.clear();
  j->btnCarregarXMLEnviar->click();
  EXPECT_EQ(Coluna("TRANSMITIDA") + Coluna("IMPRIMIU_DANFE"), "nuloSIM");
  ASSERT_EQ(caixas->Chamadas.size(), 1u);
  EXPECT_EQ(caixas->Chamadas[0].Tipo, TTipoDialogo::Excecao);
  EXPECT_NE(caixas->Chamadas[0].Mensagem.Linha1.find("estoque fechado"), std::string::npos);
  EXPECT_EQ(danfe.impressoes, 0);
  EXPECT_TRUE(j->btnCarregarXMLEnviar->isEnabled());
  EXPECT_FALSE(QApplication::overrideCursor());
}

TEST_F(EnviarNFe, AFailingPrintLeavesTheNoteAuthorised) {
  InserirNota(banco, 1);
  Abrir(1);
  AutorizarNaSefaz(sefaz, Gerar());
  danfe.falhar = true;
  j->btnCarregarXMLEnviar->click();
  EXPECT_EQ(danfe.impressoes, 1);
  EXPECT_EQ(Coluna("TRANSMITIDA"), "SIM");
  EXPECT_TRUE(j->memoLog->toPlainText().contains("Falha na impressão do DANFE: impressora desligada"));
  EXPECT_TRUE(erros.vistas.empty());
}

// The carrier's CNPJ typed on "Frete" as printed on a document: the note
// is saved with its 14 digits and "Gerar NFe" signs them.
TEST_F(EnviarNFe, TheCarriersCnpjTypedWithItsPunctuationIsSavedAndSignedWhole) {
  banco.Executar(
      "insert into TBCLIENTES (COD, NOME, ENDERECO, BAIRRO, UF, CIDADE, CEP, FONE, PESSOA, CPF) values ('00000001', "
      "'JOSE DA SILVA', 'RUA DAS FLORES 10', 'CENTRO', 'SP', 'SAO PAULO', '01001000', '1133334444', 'FISICA', "
      "'12345678909')",
      "update or insert into IBGE_MUNICIPIOS (COD_MUN_IBGE, COD_UF_IBGE, MUNICIPIO) values (3550308, 35, "
      "'SAO PAULO') matching (COD_MUN_IBGE)");
  {
    TfrmNotaEletronica nota;
    nota.show();
    nota.btNovo->click();
    notateste::Destinatario(nota, "00000001");
    notateste::Item(nota, "00000001", 1, 10);
    notateste::Frete(nota, 0);
    nota.PageControl1->setCurrentWidget(nota.edCNPJTransp->parentWidget());
    QTest::mouseClick(nota.edNomeTransp, Qt::LeftButton);
    QTest::keyClicks(nota.edNomeTransp, "TRANSPORTES RAPIDOS LTDA");
    QTest::mouseClick(nota.edCNPJTransp, Qt::LeftButton);
    QTest::keyClicks(nota.edCNPJTransp, "30.241.987/0001-05");
    QTest::keyClick(nota.edCNPJTransp, Qt::Key_Tab);
    EXPECT_EQ(nota.edCNPJTransp->text().toStdString(), "30.241.987/0001-05");
    caixas->Chamadas.clear();
    caixas->Responder(6);
    nota.btGravar->click();
    ASSERT_FALSE(nota.Compondo()) << testing::PrintToString(Caixas());
  }
  EXPECT_EQ(banco.Ler("select CNPJ_TRANSP from TBNFE where ID = 1"), "30241987000105");

  Abrir(1);
  const std::string arquivo = Gerar();
  ASSERT_NE(arquivo, "") << testing::PrintToString(Caixas());
  const std::string xml = ReadFile(arquivo);
  EXPECT_EQ(TextoXPath(xml, "//*[local-name()=\"transporta\"]/*[local-name()=\"CNPJ\"]"), "30241987000105");
  const ResultadoComando assinatura = Assinatura(arquivo);
  EXPECT_EQ(assinatura.status, 0) << assinatura.saida;
  EXPECT_EQ(ProblemaDeEsquema("nfe_v4.00.xsd", xml), "");
  EXPECT_TRUE(erros.vistas.empty());
}

// A batch still in processing when the polling gives up was refused by no
// one: its window is titled as in processing and says what tells the rest.
TEST_F(EnviarNFe, ARefusalOrAnUnfinishedBatchShowsItsCodeAndChangesNothing) {
  struct Caso {
    int cStatProt;
    std::vector<std::string> recibo;  // empty: the note's protocol with cStatProt
    std::string titulo, erro, mensagem;
  };
  const Caso casos[] = {
      {539, {}, "NFe - Não autorizada", "Erro no.: 539", "Rejeicao: codigo 539 do teste"},
      {100,
       {"cStat=105"},
       "NFe - Em processamento: a Sefaz ainda não concluiu o lote",
       "Erro no.: 105",
       "Lote em processamento\nNada foi recusado: a nota ainda pode ser autorizada. Consulte a situação dela mais "
       "tarde com \"Consultar carregando XML\"."},
  };
  InserirNota(banco, 1);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.erro);
    erros.vistas.clear();
    Abrir(1);
    const std::string arquivo = Gerar();
    if (c.recibo.empty())
      AutorizarNaSefaz(sefaz, arquivo, c.cStatProt);
    else
      sefaz.Cenario(kRecibo, c.recibo);
    const std::size_t antes = sefaz.Requisicoes().size();
    j->btnCarregarXMLEnviar->click();

    ASSERT_EQ(erros.vistas.size(), 1u);
    EXPECT_EQ(erros.vistas[0].titulo, c.titulo);
    EXPECT_EQ(erros.vistas[0].erro, c.erro);
    EXPECT_EQ(erros.vistas[0].mensagem, c.mensagem);
    EXPECT_NE(erros.vistas[0].log.find("Falha no envio NFe\nAmbiente : 1\n"), std::string::npos);
    EXPECT_NE(j->memoLog->toPlainText().toStdString().find(erros.vistas[0].log), std::string::npos);
    EXPECT_EQ(Coluna("TRANSMITIDA") + Coluna("IMPRIMIU_DANFE") + Coluna("PROTOCOLO"), "nulonulonulo");
    EXPECT_EQ(TextoXPath(ReadFile(arquivo), "name(/*)"), "NFe");
    EXPECT_EQ(danfe.impressoes, 0);
    for (std::size_t n = antes; n < sefaz.Requisicoes().size(); ++n)
      EXPECT_NE(sefaz.Requisicoes()[n].caminho, kConsulta);
  }
}

TEST_F(EnviarNFe, TheSendReportListsThePollingsResultsUnderPaddedLabels) {
  InserirNota(banco, 1);
  std::ofstream(banco.Arquivo("homologa.def")) << "";
  Abrir(1, taHomologacao);
  AutorizarNaSefaz(sefaz, Gerar(), 539);
  j->btnCarregarXMLEnviar->click();
  ASSERT_EQ(erros.vistas.size(), 1u);
  EXPECT_EQ(erros.vistas[0].log,
            "\nFalha no envio NFe\nAmbiente : 2\nVersao   : SEFAZ-TESTE_1.0\nStatus   : 539\nUF       : 35\n"
            "Mensagens: Rejeicao: codigo 539 do teste\n         : 0\n         : \nRecibo   : 351000000000001\n"
            "Protocolo: 135000000000001");
}

TEST_F(EnviarNFe, ANoteOutOfTheLayoutIsStoppedOnGeneratingAndOnSendingAndIsNeitherSentNorQueried) {
  InserirNota(banco, 1, 1, "123");
  Abrir(1);
  // "Gerar NFe" stops it before the signature, naming the field.
  EXPECT_EQ(Gerar(), "");
  EXPECT_EQ(Caixas(), (std::vector<std::string>{"Campo NCM fora do formato do leiaute da NF-e|Abra a nota, corrija "
                                                "esse campo (ou o cadastro de onde ele vem) e grave de novo."}));
  EXPECT_EQ(Coluna("GEROU_NFE"), "nulo");

  // A file signed without that check (by an earlier version) is stopped by "Enviar".
  TOpcoesMontagemNFe opcoes;
  opcoes.PastaPrograma = PastaDados();
  opcoes.Versao = "Fiscora 0.1.0";
  ASSERT_TRUE(MontarNFe(j->ZetaNFe1, j->qrNFe, opcoes).Montada);
  j->ZetaNFe1.ListaNotas().AssinarNotas();
  NotaFiscal& assinada = j->ZetaNFe1.ListaNotas().Nota(0);
  ASSERT_TRUE(assinada.SalvarXML("", ""));
  banco.Executar("update TBNFE set GEROU_NFE = 'SIM', XMLPATH = '" + assinada.NomeArq() + "' where ID = 1");
  Abrir(1);
  j->btnCarregarXMLEnviar->click();
  // Its file is refused on loading, naming the field, before anything is sent.
  const std::vector<std::string> vistas = Caixas();
  ASSERT_EQ(vistas.size(), 1u);
  EXPECT_EQ(vistas[0].rfind("Conteúdo não aceito na NF-e: elemento <NCM> com \"123\"", 0), 0u) << vistas[0];
  EXPECT_TRUE(erros.vistas.empty());
  EXPECT_TRUE(sefaz.Requisicoes().empty());
  EXPECT_TRUE(esperas.empty());
  EXPECT_EQ(Coluna("TRANSMITIDA") + Coluna("IMPRIMIU_DANFE"), "nulonulo");
}

// The fake's certificate chains to a CA the system does not know: the window
// names the TLS failure instead of a bare status 0.
TEST_F(EnviarNFe, AnUntrustedServerCertificateIsTheCauseShown) {
  InserirNota(banco, 1);
  Abrir(1);
  (void)Gerar();
  j->ZetaNFe1.Configuracoes().WebServices().SetArquivoCA("");
  j->btnCarregarXMLEnviar->click();
  EXPECT_TRUE(sefaz.Requisicoes().empty());
  ASSERT_EQ(erros.vistas.size(), 1u);
  EXPECT_EQ(erros.vistas[0].titulo, "NFe - Sem resposta: a Sefaz não respondeu ao envio");
  EXPECT_EQ(erros.vistas[0].erro, "Não foi possível comunicação com a sefaz");
  const QString mensagem = QString::fromStdString(erros.vistas[0].mensagem);
  EXPECT_TRUE(mensagem.contains("certific", Qt::CaseInsensitive)) << erros.vistas[0].mensagem;
  EXPECT_TRUE(j->memoLog->toPlainText().contains("Detalhe: "));
}

TEST_F(EnviarNFe, WithoutAnyAnswerThreeQueriesFiveSecondsApartThenTheNoteIsLocked) {
  InserirNota(banco, 1);
  Abrir(1);
  const std::string arquivo = Gerar();
  sefaz.Cenario(kAutorizacao, {"tipo=derrubar"});
  sefaz.Cenario(kConsulta, {"tipo=derrubar"});
  j->btnCarregarXMLEnviar->click();

  EXPECT_EQ(Caminhos(), (std::vector<std::string>{kAutorizacao, kConsulta, kConsulta, kConsulta}));
  EXPECT_EQ(esperas, (std::vector<std::uint32_t>{5000, 5000, 5000}));
  EXPECT_EQ(Coluna("IMPRIMIU_DANFE"), "SIM");
  EXPECT_EQ(Coluna("TRANSMITIDA"), "nulo");
  // Nothing was refused: the window says the send went unanswered.
  ASSERT_EQ(erros.vistas.size(), 1u);
  EXPECT_EQ(erros.vistas[0].titulo, "NFe - Sem resposta: a Sefaz não respondeu ao envio");
  EXPECT_EQ(erros.vistas[0].erro, "Não foi possível comunicação com a sefaz");
  // What to do first; the transport's own text, the send's and naming the
  // address the send used (not the queries'), only as the detail.
  const std::string& mensagem = erros.vistas[0].mensagem;
  const std::string detalhe = "\nDetalhe: Erro Interno: 52";
  EXPECT_EQ(mensagem.rfind("Realize uma consulta CARREGANDO XML antes de enviar novamente" + detalhe, 0), 0u)
      << mensagem;
  EXPECT_GT(mensagem.find("Empty reply from server"), mensagem.find(detalhe)) << mensagem;
  EXPECT_NE(mensagem.find("URL: " + sefaz.URL(kAutorizacao)), std::string::npos) << mensagem;
  EXPECT_EQ(mensagem.find(kConsulta), std::string::npos) << mensagem;
  EXPECT_EQ(erros.vistas[0].log.rfind(detalhe.substr(1), 0), 0u) << erros.vistas[0].log;
  EXPECT_NE(erros.vistas[0].log.find("Falha no envio NFe\nAmbiente : 1\n"), std::string::npos);
  EXPECT_TRUE(j->memoLog->toPlainText().endsWith("Protocolo: "));
  EXPECT_TRUE(j->ckFalhaEnvio->isChecked());
  EXPECT_EQ(TextoXPath(ReadFile(arquivo), "name(/*)"), "NFe");

  // Locked for both commands until a situation query settles it.
  caixas->Chamadas.clear();
  j->btnCarregarXMLEnviar->click();
  j->Button1->click();
  const std::string trava =
      "Verifique se essa NFe já foi transmitida ao fisco!|Realize uma consulta \"Carregando o XML\" antes de gerar "
      "novamente";
  EXPECT_EQ(Caixas(), (std::vector<std::string>{trava, trava}));
  EXPECT_EQ(sefaz.Requisicoes().size(), 4u);
}

TEST_F(EnviarNFe, AQueryAfterALostAnswerSettlesTheRowByItsStatus) {
  struct Caso {
    const char* nome;
    std::vector<std::string> consulta;  // "digVal" is completed with the note's digest
    bool autorizada;
    const char* falha;  // IMPRIMIU_DANFE afterwards
    std::vector<std::string> janelas;
    std::size_t consultas;
  };
  const Caso casos[] = {
      {"absent from the records", {"cStat=217"}, false, "NAO", {"Erro no.: 0"}, 1},
      {"another status", {"tipo=derrubar", "tipo=derrubar", "cStat=108"}, false, "nulo", {"Erro no.: 0"}, 3},
      // Authorised, but not this version of the note: locked until a query settles it.
      {"authorised with another digest",
       {"cStat=100,digVal=AAAAAAAAAAAAAAAAAAAAAAAAAAA="},
       false,
       "SIM",
       {"Erro no.: 0"},
       1},
      {"authorised at the second query", {"tipo=derrubar", "cStat=100,digVal"}, true, "NAO", {}, 2},
  };
  InserirNota(banco, 1);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    banco.Executar("update TBNFE set IMPRIMIU_DANFE = null where ID = 1");
    erros.vistas.clear();
    esperas.clear();
    Abrir(1);
    const std::string arquivo = Gerar();
    const std::string digest = TextoXPath(ReadFile(arquivo), "//*[local-name()=\"DigestValue\"]");
    std::vector<std::string> consulta = c.consulta;
    for (std::string& passo : consulta)
      if (passo.ends_with("digVal")) passo += "=" + digest;
    sefaz.Cenario(kAutorizacao, {"tipo=derrubar"});
    sefaz.Cenario(kConsulta, consulta);
    j->btnCarregarXMLEnviar->click();

    EXPECT_EQ(esperas, std::vector<std::uint32_t>(c.consultas, 5000));
    EXPECT_EQ(Coluna("IMPRIMIU_DANFE"), c.falha);
    std::vector<std::string> janelas;
    for (const JanelaErro& e : erros.vistas) {
      janelas.push_back(e.erro);
      // Each reports the send, which went unanswered, not a refusal of it.
      EXPECT_EQ(e.titulo, "NFe - Sem resposta: a Sefaz não respondeu ao envio");
    }
    EXPECT_EQ(janelas, c.janelas);
    EXPECT_EQ(danfe.impressoes, 0);
    if (!c.autorizada) {
      EXPECT_EQ(Coluna("TRANSMITIDA") + Coluna("PROTOCOLO"), "nulonulo");
      continue;
    }
    // The query's protocol, the processed note in the file and the column.
    EXPECT_EQ(Coluna("TRANSMITIDA"), "SIM");
    EXPECT_EQ(Coluna("PROTOCOLO"), "135000000000001");
    EXPECT_EQ(Coluna("RECIBO"), "");
    const std::string processada = ReadFile(arquivo);
    EXPECT_EQ(TextoXPath(processada, "name(/*)"), "nfeProc");
    EXPECT_EQ(Coluna("XML"), processada);
    EXPECT_FALSE(j->MemoDados->toPlainText().contains("Envio NFe"));
  }
}

}  // namespace
