// Schema validation against the published schemas the project ships.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "ArquivosTeste.h"
#include "AssinaturaTeste.h"
#include "ZetaDFeException.h"
#include "ZetaDFeSSL.h"
#include "ZetaDFeSchemas.h"

namespace {

// The status query every case starts from; Trocar edits it to build the rejected variants, so each
// text passed as "de" must appear in it exactly as written.
const std::string kStatus =
    "<consStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb><cUF>35</cUF>"
    "<xServ>STATUS</xServ></consStatServ>";

// Replaces only the first occurrence of "de". If "de" is missing, find returns npos and replace
// throws std::out_of_range. The text is taken by value, so kStatus itself never changes.
std::string Trocar(std::string texto, const std::string& de, const std::string& para) {
  texto.replace(texto.find(de), de.size(), para);
  return texto;
}

// Each test gets a facade using the libxml2 signing strategy, the one that performs validation
// here. schema_ is the status query's schema in the shipped folder.
class Validacao : public ::testing::Test {
 protected:
  void SetUp() override { ssl_.SetSSLXmlSignLib(xsLibXml2); }
  TDFeSSL ssl_;
  const std::string schema_ = PastaSchemasPadrao() + "consStatServ_v4.00.xsd";
};

TEST_F(Validacao, MensagemValidaERejeitadasComErroLegivel) {
  const struct {
    std::string xml;
    bool valida;
    const char* trecho;  // in the error text
  } casos[] = {
      {kStatus, true, ""},
      {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + kStatus, true, ""},
      {Trocar(kStatus, "<tpAmb>2</tpAmb>", "<tpAmb>3</tpAmb>"), false,
       "1840 - Element '{http://www.portalfiscal.inf.br/nfe}tpAmb': [facet 'enumeration'] The value '3' is not an "
       "element of the set {'1', '2'}.\n"},
      {Trocar(kStatus, "<cUF>35</cUF>", ""), false,
       "1871 - Element '{http://www.portalfiscal.inf.br/nfe}xServ': This element is not expected. Expected is ( "
       "{http://www.portalfiscal.inf.br/nfe}cUF ).\n"},
      {Trocar(kStatus, " versao=\"4.00\"", ""), false, "versao"},
      {Trocar(kStatus, "http://www.portalfiscal.inf.br/nfe", "urn:outro"), false, "consStatServ"},
      {"<consStatServ", false, "Erro: Falha ao interpretar o XML \"xmlParseDoc\""},
      // Read and checked in one pass: a text that breaks off after an invalid
      // value is unreadable, and a DTD is refused before its entities count.
      {Trocar(kStatus, "<tpAmb>2</tpAmb>", "<tpAmb>3</tpAmb>").substr(0, kStatus.size() - 4), false,
       "Erro: Falha ao interpretar o XML \"xmlParseDoc\""},
      {"<!DOCTYPE consStatServ [<!ENTITY a \"2\">]>" + Trocar(kStatus, "<tpAmb>2</tpAmb>", "<tpAmb>&a;</tpAmb>"), false,
       "Erro: Falha ao interpretar o XML \"xmlParseDoc\""},
  };
  // msg starts as "antes" for every case. A pass then proves Validar empties it, and a rejection
  // proves it was overwritten with the schema or parser error.
  for (const auto& caso : casos) {
    std::string msg = "antes";
    EXPECT_EQ(ssl_.Validar(caso.xml, schema_, msg), caso.valida) << caso.xml;
    if (caso.valida) {
      EXPECT_EQ(msg, "");
    } else {
      EXPECT_NE(msg.find(caso.trecho), std::string::npos) << msg;
    }
  }
}

// The three calls show the order of checks: an empty path is refused first, then a missing file,
// and only then the strategy. The first refusal also leaves msg empty even though Validar throws.
TEST_F(Validacao, CaminhoDoSchemaFaltandoLevantaAntesDaEstrategia) {
  TDFeSSL semEstrategia;  // the base strategy would refuse with another text
  std::string msg = "antes";
  try {
    semEstrategia.Validar(kStatus, "", msg);
    FAIL();
  } catch (const EZetaDFeException& e) {
    EXPECT_STREQ(e.what(), "Arquivo de Schema não especificado");
  }
  EXPECT_EQ(msg, "");
  try {
    ssl_.Validar(kStatus, "/nao/existe.xsd", msg);
    FAIL();
  } catch (const EZetaDFeException& e) {
    EXPECT_STREQ(e.what(), "Arquivo \r\n/nao/existe.xsd\r\nNão encontrado");
  }
  try {
    semEstrategia.Validar(kStatus, schema_, msg);
    FAIL();
  } catch (const EZetaDFeException& e) {
    EXPECT_STREQ(e.what(), "\"Validar\" não suportado em: TDFeSSLXmlSignClass");
  }
}

TEST_F(Validacao, SchemaQueNaoServe) {
  TempDir pasta("schema");
  const std::string ruim = pasta.File("ruim.xsd");
  std::ofstream(ruim) << "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:element/></xs:schema>";
  const std::string naoXml = pasta.File("texto.xsd");
  std::ofstream(naoXml) << "isto nao e um schema";
  // A schema whose element has no name and a file that is not XML at all both yield the same text,
  // so msg does not tell the two apart.
  for (const std::string& arquivo : {ruim, naoXml}) {
    std::string msg;
    EXPECT_FALSE(ssl_.Validar(kStatus, arquivo, msg));
    EXPECT_EQ(msg, "Erro: Schema inválido");
  }
}

// A schema is parsed once per file and again when the file changes.
TEST_F(Validacao, SchemaGuardadoEReLidoQuandoOArquivoMuda) {
  // The schema is copied together with the files it includes, so the copy validates on its own and
  // can be edited without touching the shipped folder.
  TempDir pasta("schema");
  for (const char* nome : {"consStatServ_v4.00.xsd", "leiauteConsStatServ_v4.00.xsd", "tiposBasico_v4.00.xsd",
                           "xmldsig-core-schema_v1.01.xsd"}) {
    std::filesystem::copy_file(PastaSchemasPadrao() + nome, pasta.File(nome));
  }
  const std::string copia = pasta.File("consStatServ_v4.00.xsd");
  std::string msg;
  ASSERT_TRUE(ssl_.Validar(kStatus, copia, msg)) << msg;

  // The root element renamed: the new file no longer accepts the message.
  std::string texto = ReadFile(copia);
  // 19 is the length of name="consStatServ": 6 characters for name=", 12 for consStatServ and 1
  // for the closing quote.
  texto.replace(texto.find("name=\"consStatServ\""), 19, "name=\"outraRaiz\"");
  std::ofstream(copia, std::ios::binary | std::ios::trunc) << texto;
  // Pushes the modification time two seconds ahead so the rewritten file counts as changed even
  // where file times are coarse, and the next Validar parses it again.
  std::filesystem::last_write_time(copia, std::filesystem::last_write_time(copia) + std::chrono::seconds(2));
  EXPECT_FALSE(ssl_.Validar(kStatus, copia, msg));
  EXPECT_NE(msg.find("No matching global declaration"), std::string::npos) << msg;
}

// "Validar XML" of a big note, either side of 8 MiB, where libxml2's own
// stream validation once read freed memory: unsigned, it names the schema's
// cause, found at its very end; with a signature in shape, it passes.
TEST_F(Validacao, NotaGrandeDizACausaDoSchema) {
  const std::string esquema = PastaSchemasPadrao() + "nfe_v4.00.xsd";
  // The two sizes land either side of 8 MiB: 300 batches must exceed 7u << 20 = 7,340,032 bytes,
  // and 330 must exceed 8u << 20 = 8,388,608.
  for (const int lotes : {300, 330}) {
    const std::string xml = NotaGrandeSemAssinatura(lotes);
    SCOPED_TRACE(xml.size());
    ASSERT_GT(xml.size(), lotes == 300 ? 7u << 20 : 8u << 20);
    std::string msg;
    EXPECT_FALSE(ssl_.Validar(xml, esquema, msg));
    EXPECT_EQ(msg,
              "1871 - Element '{http://www.portalfiscal.inf.br/nfe}NFe': Missing child element(s). Expected is one "
              "of ( {http://www.portalfiscal.inf.br/nfe}infNFeSupl, {http://www.w3.org/2000/09/xmldsig#}Signature "
              ").\n");

    std::string assinado = xml;
    // The signature goes just before the last </NFe>, where the expected-children error points.
    // msg still holds that error, so its emptiness afterwards shows the passing call cleared it.
    assinado.insert(assinado.rfind("</NFe>"), AssinaturaDeFormato(xml));
    EXPECT_TRUE(ssl_.Validar(assinado, esquema, msg)) << msg;
    EXPECT_EQ(msg, "");
  }
}

TEST(PastaSchemas, TemOsSchemasPublicados) {
  const std::string pasta = PastaSchemasPadrao();
  // File names are appended to the folder by plain concatenation, so the folder must end in a
  // slash.
  EXPECT_EQ(pasta.back(), '/');
  for (const char* nome : {"nfe_v4.00.xsd", "consStatServ_v4.00.xsd", "inutNFe_v4.00.xsd", "envEvento_v1.00.xsd"})
    EXPECT_TRUE(std::filesystem::is_regular_file(pasta + nome)) << nome;
}

}  // namespace
