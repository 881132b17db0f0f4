// Issuer, tax office, recipient, pick-up and delivery places, authorised
// readers and the foreign-address rule.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "ArquivosTeste.h"
#include "NFeWTeste.h"

using namespace nfewteste;

namespace {

// Each test changes nota_ and calls Gerar, which returns the XML; ok_ and the alerts of escritor_
// are read after it.
class PartesNFeW : public EscritorNFe {};

// The issuer's address exactly as the shared note writes it.
constexpr std::string_view kEnderEmit =
    "<enderEmit><xLgr>RUA A</xLgr><nro>10</nro><xBairro>CENTRO</xBairro><cMun>3550308</cMun>"
    "<xMun>SAO PAULO</xMun><UF>SP</UF><CEP>01001000</CEP><cPais>1058</cPais><xPais>BRASIL</xPais>"
    "<fone>1133334444</fone></enderEmit>";

TEST_F(PartesNFeW, Emitente) {
  nota_.Emit.xFant = "TESTE";
  nota_.Emit.IM = "12345";
  nota_.Emit.CNAE = "4751201";
  // The dots and the dash are dropped, so IE is written as digits only, before IM and CNAE.
  nota_.Emit.IE = "110.042.490-114";
  const std::string emit = Trecho(Gerar(), "emit");
  EXPECT_EQ(emit, "<emit><CNPJ>11222333000181</CNPJ><xNome>EMPRESA TESTE LTDA</xNome><xFant>TESTE</xFant>" +
                      std::string(kEnderEmit) +
                      "<IE>110042490114</IE><IM>12345</IM><CNAE>4751201</CNAE><CRT>3</CRT></emit>");
  EXPECT_TRUE(ok_) << Alertas();
}

TEST_F(PartesNFeW, EmitenteIsentoECnaeSoComIM) {
  nota_.Emit.IE = "ISENTO";
  nota_.Emit.CNAE = "4751201";
  const std::string emit = Trecho(Gerar(), "emit");
  // IM and CNAE are left out here, since the check needs nothing between IE and CRT.
  EXPECT_NE(emit.find("<IE>ISENTO</IE><CRT>3</CRT>"), std::string::npos) << emit;
}

// The layout requires the issuer's registration: leaving it empty must not
// pass for a good note, whatever the options say.
TEST_F(PartesNFeW, EmitenteSemIEAlertaSempre) {
  // Empty, blank and punctuation-only registrations all become an empty IE element with exactly
  // one C17 alert.
  for (const char* ie : {"", "  ", "-."}) {
    nota_.Emit.IE = ie;
    const std::string emit = Trecho(Gerar(), "emit");
    EXPECT_NE(emit.find("<IE/>"), std::string::npos) << emit;
    EXPECT_FALSE(ok_);
    EXPECT_EQ(AlertasCom(escritor_, "ID:C17/IE(Inscrição Estadual) - Nenhum valor informado"), 1)
        << "[" << ie << "] " << Alertas();
  }
}

TEST_F(PartesNFeW, ValidarInscricoesConfereIEDoEmitentePelaUFDaNota) {
  escritor_.Opcoes().SetValidarInscricoes(true);
  Gerar();
  EXPECT_TRUE(ok_) << Alertas();
  // The shared IE passes the check; changing its last digit makes it fail.
  nota_.Emit.IE = "110042490115";
  Gerar();
  EXPECT_EQ(AlertasCom(escritor_, "ID:C17/IE(Inscrição Estadual) - Conteúdo inválido"), 1) << Alertas();
  nota_.Ide.procEmi = procemiAvulsaFisco;  // the tax office's own note is not checked
  Gerar();
  EXPECT_EQ(AlertasCom(escritor_, "ID:C17/IE"), 0) << Alertas();
  // With the check off, the wrong IE no longer stops the write.
  escritor_.Opcoes().SetValidarInscricoes(false);
  nota_.Ide.procEmi = procemiAplicativoContribuinte;
  Gerar();
  EXPECT_TRUE(ok_) << Alertas();
}

TEST_F(PartesNFeW, DestinatarioNoBrasil) {
  nota_.Dest.email = "cliente@example.com";
  EXPECT_EQ(Trecho(Gerar(), "dest"),
            "<dest><CNPJ>11444777000161</CNPJ><xNome>CLIENTE TESTE</xNome><enderDest><xLgr>AV B</xLgr>"
            "<nro>200</nro><xBairro>JARDIM</xBairro><cMun>3550308</cMun><xMun>SAO PAULO</xMun><UF>SP</UF>"
            "<CEP>02002000</CEP><cPais>1058</cPais><xPais>BRASIL</xPais></enderDest><indIEDest>1</indIEDest>"
            "<IE>110042490114</IE><email>cliente@example.com</email></dest>");
  EXPECT_TRUE(ok_) << Alertas();
}

TEST_F(PartesNFeW, DestinatarioNoExteriorSemDocumento) {
  TDest& d = nota_.Dest;
  d.CNPJCPF.clear();
  // A country other than 1058 makes the address foreign: municipality 9999999, EXTERIOR and EX.
  // CEP 0 is not written, and with no document an empty idEstrangeiro takes the document's place.
  d.EnderDest.cPais = 249;
  d.EnderDest.xPais = "ESTADOS UNIDOS";
  d.EnderDest.CEP = 0;
  d.indIEDest = indiedestNaoContribuinte;
  d.IE.clear();
  EXPECT_EQ(Trecho(Gerar(), "dest"),
            "<dest><idEstrangeiro/><xNome>CLIENTE TESTE</xNome><enderDest><xLgr>AV B</xLgr><nro>200</nro>"
            "<xBairro>JARDIM</xBairro><cMun>9999999</cMun><xMun>EXTERIOR</xMun><UF>EX</UF><cPais>249</cPais>"
            "<xPais>ESTADOS UNIDOS</xPais></enderDest><indIEDest>9</indIEDest></dest>");
}

// Country 0 is an address nobody filled in; it stays a Brazilian address.
TEST_F(PartesNFeW, PaisZeroNaoViraExterior) {
  nota_.Dest.EnderDest.cPais = 0;
  const std::string dest = Trecho(Gerar(), "dest");
  EXPECT_NE(dest.find("<CNPJ>11444777000161</CNPJ>"), std::string::npos) << dest;
  EXPECT_NE(dest.find("<cMun>3550308</cMun><xMun>SAO PAULO</xMun><UF>SP</UF>"), std::string::npos) << dest;
  EXPECT_EQ(dest.find("EXTERIOR"), std::string::npos);
  // Country 0 keeps the Brazilian municipality and UF, and no cPais element is written.
  EXPECT_EQ(dest.find("<cPais>"), std::string::npos);
}

TEST_F(PartesNFeW, AjusteDeEnderecoEstrangeiro) {
  const TNFeW::TGeradorOpcoes opcoes;
  struct Caso {
    std::int32_t cPais;
    std::int32_t cMun;
    const char* xMun;
    const char* UF;
  };
  // Codes 1058 and 0 leave the address as given; 249 and 1600 turn it into the foreign one, here
  // with the default options.
  const Caso casos[] = {{1058, kMunSaoPaulo, "SAO PAULO", "SP"},
                        {0, kMunSaoPaulo, "SAO PAULO", "SP"},
                        {249, 9999999, "EXTERIOR", "EX"},
                        {1600, 9999999, "EXTERIOR", "EX"}};
  for (const Caso& c : casos) {
    const TEnderecoAjustado a = AdjustForeignAddress(opcoes, kMunSaoPaulo, "SAO PAULO", "SP", c.cPais);
    EXPECT_EQ(a.cMun, c.cMun) << c.cPais;
    EXPECT_EQ(a.xMun, c.xMun) << c.cPais;
    EXPECT_EQ(a.UF, c.UF) << c.cPais;
  }
}

TEST_F(PartesNFeW, PaisForaDaListaAlerta) {
  // 9998 is not in the country list the writer checks against.
  nota_.Dest.EnderDest.cPais = 9998;
  Gerar();
  EXPECT_EQ(AlertasCom(escritor_, "ID:E14/cPais(Código do País) - Conteúdo inválido"), 1) << Alertas();
}

TEST_F(PartesNFeW, AmbienteDeHomologacaoTrocaONomeDoDestinatario) {
  nota_.Ide.tpAmb = taHomologacao;
  const std::string dest = Trecho(Gerar(), "dest");
  EXPECT_NE(dest.find("<xNome>" + std::string(kNomeHomologacao) + "</xNome>"), std::string::npos) << dest;
}

TEST_F(PartesNFeW, Layout200ReiniciaIndIEDestEEscreveIEVazia) {
  // Version 0 is read as layout 2.00. The writer sets the note's own indIEDest back to
  // contribuinte, writes no indIEDest and ends dest with an empty IE.
  nota_.infNFe.Versao = 0;
  nota_.Dest.indIEDest = indiedestIsento;
  nota_.Dest.IE.clear();
  const std::string dest = Trecho(Gerar(), "dest");
  EXPECT_EQ(nota_.Dest.indIEDest, indiedestContribuinte);
  EXPECT_EQ(dest.find("indIEDest"), std::string::npos);
  EXPECT_TRUE(dest.ends_with("</enderDest><IE/></dest>")) << dest;
}

TEST_F(PartesNFeW, QuandoAIEDoDestinatarioEEscrita) {
  struct Caso {
    TCodigoIndIEDest ind;
    int modelo;
    const char* ie;
    const char* esperado;  // nullptr: no IE element
  };
  // An exempt recipient gets no IE even when one is given. An empty IE from a contributor is left
  // out. "ISENTO" is kept and a dotted number is reduced to digits. A blank IE from a
  // non-contributor is written empty on model 55 and left out on model 65.
  const Caso casos[] = {
      {indiedestIsento, 55, "110042490114", nullptr},
      {indiedestContribuinte, 55, "", nullptr},
      {indiedestContribuinte, 55, "ISENTO", "<IE>ISENTO</IE>"},
      {indiedestContribuinte, 55, "110.042.490.114", "<IE>110042490114</IE>"},
      {indiedestNaoContribuinte, 55, "   ", "<IE/>"},
      {indiedestNaoContribuinte, 65, "   ", nullptr},
  };
  for (const Caso& c : casos) {
    nota_.Dest.indIEDest = c.ind;
    nota_.Ide.mod = c.modelo;
    nota_.Dest.IE = c.ie;
    const std::string dest = Trecho(Gerar(), "dest");
    // Trecho gives "" when dest has no IE, which is what a null esperado stands for.
    const std::string ie = Trecho(dest, "IE");
    EXPECT_EQ(ie, c.esperado ? c.esperado : "") << static_cast<int>(c.ind) << " " << c.modelo << " [" << c.ie << "]";
  }
}

TEST_F(PartesNFeW, ValidarInscricoesDoDestinatario) {
  escritor_.Opcoes().SetValidarInscricoes(true);
  struct Caso {
    const char* ie;
    const char* isuf;
    int alertasIE;
    int alertasISUF;
  };
  const Caso casos[] = {
      {"110042490114", "", 0, 0},          {"110042490115", "", 1, 0}, {"ISENTO", "", 0, 0},
      {"110042490114", "12A456789", 0, 1},  // read as digits, it would raise
      {"110042490114", "1234567", 0, 1},
  };
  for (const Caso& c : casos) {
    nota_.Dest.IE = c.ie;
    nota_.Dest.ISUF = c.isuf;
    EXPECT_NO_THROW(Gerar());
    EXPECT_EQ(AlertasCom(escritor_, "ID:E17/IE(Inscrição Estadual) - Conteúdo inválido"), c.alertasIE) << Alertas();
    EXPECT_EQ(AlertasCom(escritor_, "ID:E18/ISUF(Inscrição na SUFRAMA) - Conteúdo inválido"), c.alertasISUF)
        << Alertas();
  }
}

TEST_F(PartesNFeW, SuframaValidaSemAlerta) {
  // 8 digits weighted 9..2, then 11 minus the remainder (10 and 11 give 0).
  const std::string base = "10101010";
  int soma = 0;
  for (std::size_t i = 0; i < 8; ++i) soma += (base[i] - '0') * static_cast<int>(9 - i);
  // 11 minus a remainder of 0 or 1 is above 9, so the digit is 0. For "10101010" the sum is
  // 9+7+5+3 = 24, remainder 2, digit 9, giving ISUF "101010109".
  const int dv = 11 - soma % 11 > 9 ? 0 : 11 - soma % 11;
  escritor_.Opcoes().SetValidarInscricoes(true);
  nota_.Dest.ISUF = base + std::to_string(dv);
  const std::string dest = Trecho(Gerar(), "dest");
  EXPECT_NE(dest.find("<ISUF>" + nota_.Dest.ISUF + "</ISUF>"), std::string::npos);
  EXPECT_TRUE(ok_) << Alertas();
}

TEST_F(PartesNFeW, ModeloDeConsumidorSemEnderecoNemObrigatorios) {
  // On model 65 a dest with only a CPF and indIEDest is complete: no name and no address are
  // needed.
  nota_.Ide.mod = 65;
  nota_.Dest = TDest{};
  nota_.Dest.CNPJCPF = "12345678909";
  nota_.Dest.indIEDest = indiedestNaoContribuinte;
  EXPECT_EQ(Trecho(Gerar(), "dest"), "<dest><CPF>12345678909</CPF><indIEDest>9</indIEDest></dest>");
  EXPECT_TRUE(ok_) << Alertas();
}

TEST_F(PartesNFeW, Avulsa) {
  TAvulsa& a = nota_.Avulsa;
  a.CNPJ = "00394460005887";
  a.xOrgao = "SEFAZ";
  a.matr = "123";
  a.xAgente = "FULANO";
  // The phone keeps digits only, and dEmi is written as year-month-day.
  a.fone = "(11) 3333-0000";
  a.UF = "SP";
  a.nDAR = "99";
  a.dEmi = EncodeDate(2026, 12, 1);
  a.vDAR = Currency::FromRaw(125000);  // 12.50
  a.repEmi = "DRT-1";
  EXPECT_EQ(Trecho(Gerar(), "avulsa"),
            "<avulsa><CNPJ>00394460005887</CNPJ><xOrgao>SEFAZ</xOrgao><matr>123</matr><xAgente>FULANO</xAgente>"
            "<fone>1133330000</fone><UF>SP</UF><nDAR>99</nDAR><dEmi>2026-12-01</dEmi><vDAR>12.50</vDAR>"
            "<repEmi>DRT-1</repEmi></avulsa>");
  // An unknown UF raises D07 but is still written.
  a.UF = "XX";
  Gerar();
  EXPECT_EQ(AlertasCom(escritor_, "ID:D07/UF(Sigla da UF) - Conteúdo inválido"), 1) << Alertas();
}

TEST_F(PartesNFeW, RetiradaEEntrega) {
  PreencherRetirada(nota_.Retirada);
  TEntrega& e = nota_.Entrega;
  e.CNPJCPF = "1234";  // not zero-filled
  e.xLgr = "RUA E";
  e.nro = "2";
  e.xBairro = "C";
  e.cMun = 3304557;
  e.xMun = "RIO DE JANEIRO";
  e.UF = "RJ";
  e.cPais = 1058;
  e.fone = "21 99999-0000";
  // The phone and the IE keep digits only. Entrega writes no name because none is set here.
  e.IE = "8.123.456";
  const std::string xml = Gerar();
  EXPECT_EQ(Trecho(xml, "retirada"),
            "<retirada><CPF>12345678909</CPF><xNome>DEPOSITO</xNome><xLgr>RUA R</xLgr><nro>1</nro>"
            "<xBairro>BAIRRO</xBairro><cMun>3550308</cMun><xMun>SAO PAULO</xMun><UF>SP</UF><IE>ISENTO</IE></retirada>");
  EXPECT_EQ(Trecho(xml, "entrega"),
            "<entrega><CPF>1234</CPF><xLgr>RUA E</xLgr><nro>2</nro><xBairro>C</xBairro><cMun>3304557</cMun>"
            "<xMun>RIO DE JANEIRO</xMun><UF>RJ</UF><cPais>1058</cPais><fone>21999990000</fone><IE>8123456</IE>"
            "</entrega>");
}

TEST_F(PartesNFeW, LocalEmBrancoNaoEEscrito) {
  // A street of blanks counts as no place, so neither group is written.
  nota_.Retirada.xLgr = "   ";
  nota_.Entrega.xLgr = " ";
  const std::string xml = Gerar();
  EXPECT_EQ(xml.find("<retirada>"), std::string::npos);
  EXPECT_EQ(xml.find("<entrega>"), std::string::npos);
}

TEST_F(PartesNFeW, EntregaComMunicipioInvalidoAlertaComG07) {
  nota_.Entrega.xLgr = "RUA E";
  // 3304558 is not a valid code for RJ. The alert carries the delivery group's id, G07, and
  // nothing is raised under F07.
  nota_.Entrega.cMun = 3304558;
  nota_.Entrega.UF = "RJ";
  Gerar();
  EXPECT_EQ(AlertasCom(escritor_, "ID:G07/cMun(Código do Município) - Conteúdo inválido"), 1) << Alertas();
  EXPECT_EQ(AlertasCom(escritor_, "ID:F07/"), 0);
}

TEST_F(PartesNFeW, LeitoresAutorizados) {
  // Eleven readers alternate between the recipient's CNPJ and a CPF, so both tags are checked in
  // order.
  for (int i = 0; i < 11; ++i) nota_.autXML.NovoItem().CNPJCPF = i % 2 ? "12345678909" : std::string(kCNPJDest);
  const std::string xml = Gerar();
  EXPECT_EQ(Ocorrencias(xml, "<autXML>"), 11);
  EXPECT_NE(xml.find("<autXML><CNPJ>11444777000161</CNPJ></autXML><autXML><CPF>12345678909</CPF></autXML>"),
            std::string::npos);
  // Past the maximum of 10 all eleven are still written, and the limit alert is the only alert of
  // the note.
  EXPECT_EQ(escritor_.Gerador().ListaDeAlertas().size(), 1u) << Alertas();
  EXPECT_EQ(AlertasCom(escritor_, "ID:G50/autXML() - Número de ocorrências maior que o máximo permitido - Máximo 10."),
            1);
}

TEST_F(PartesNFeW, NormatizarMunicipiosBuscaCodigoPeloNome) {
  TempDir pasta("municipios");
  // Each line of the municipality file holds a code, a space and a name, ending in CRLF.
  std::ofstream(pasta.File("MunIBGE-UF35.txt"), std::ios::binary) << "3550308 SÃO PAULO\r\n3509502 CAMPINAS\r\n";
  escritor_.Opcoes().NormatizarMunicipios = true;
  escritor_.Opcoes().PathArquivoMunicipios = pasta.Path().string();
  // With normalising on, municipality 0 is looked up by name in the file, and an empty name is
  // filled from the code with its accent removed.
  nota_.Dest.EnderDest.cMun = 0;
  nota_.Dest.EnderDest.xMun = "CAMPINAS";
  nota_.Emit.EnderEmit.xMun.clear();
  const std::string xml = Gerar();
  EXPECT_NE(Trecho(xml, "enderDest").find("<cMun>3509502</cMun><xMun>CAMPINAS</xMun>"), std::string::npos);
  EXPECT_NE(Trecho(xml, "enderEmit").find("<cMun>3550308</cMun><xMun>SAO PAULO</xMun>"), std::string::npos)
      << Trecho(xml, "enderEmit");
}

}  // namespace
