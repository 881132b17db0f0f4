// The writer's reference notes signed as the program signs them (OpenSSL with
// the test business certificate, the libxml2 signer): each signed text is valid
// against the published schema by xmllint, and xmlsec1 verifies its signature
// trusting only the test CA. Loaded and saved again, its signed part is unchanged.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "ArquivosTeste.h"
#include "AssinaturaTeste.h"
#include "CertificadosTeste.h"
#include "Clock.h"
#include "ComandoTeste.h"
#include "NotasReferenciaTeste.h"
#include "ZetaDFeSSL.h"
#include "ZetaNFe.h"
#include "ZetaNFeNotasFiscais.h"
#include "ZetaUtilXml.h"
#include "pcnNFeW.h"

namespace {

const std::string kEsquema = std::string(FISCORA_SOURCE_DIR) + "/resources/schemas/nfe_v4.00.xsd";

class NotasReferenciaAssinadas : public ::testing::Test {
 protected:
  void SetUp() override {
    Clock::SetNow(EncodeDateTime(2026, 12, 12, 10, 31, 0, 0));
    ConfigurarAssinaturaTeste(ssl_);
  }
  void TearDown() override { Clock::ResetNow(); }

  TDFeSSL ssl_;
  TempDir pasta_{"referencia"};
};

}  // namespace

TEST_F(NotasReferenciaAssinadas, SignedNotesAreValidAndVerify) {
  for (const notas_referencia::TNotaReferencia& nota : notas_referencia::kNotasReferencia) {
    SCOPED_TRACE(nota.nome);
    std::string alerta;
    const std::string xml = XmlNotaReferencia(nota, alerta);
    ASSERT_FALSE(xml.empty()) << alerta;
    ASSERT_EQ(xml.find("<Signature"), std::string::npos);

    const std::string assinado = ssl_.Assinar(xml, "NFe", "infNFe");
    const std::string arquivo = pasta_.File(std::string(nota.nome) + ".xml");
    std::ofstream(arquivo, std::ios::binary) << assinado;
    const ResultadoComando esquema = Executar("xmllint --noout --schema '" + kEsquema + "' '" + arquivo + "' 2>&1");
    EXPECT_EQ(esquema.status, 0) << esquema.saida;
    const ResultadoComando xmlsec = Executar("xmlsec1 --verify --id-attr:Id infNFe --trusted-pem '" +
                                             CertificadoTeste("ca.pem") + "' '" + arquivo + "' 2>&1");
    EXPECT_EQ(xmlsec.status, 0) << xmlsec.saida;

    // Read back and written again, the signed part keeps its bytes.
    TZetaNFe componente;
    ASSERT_TRUE(componente.ListaNotas().CarregarArquivo(arquivo));
    ASSERT_TRUE(componente.ListaNotas().Nota(0).SalvarXML("volta.xml", pasta_.File("")));
    EXPECT_EQ(TextBetween(ReadFile(pasta_.File("volta.xml")), "<infNFe", "</infNFe>", true),
              TextBetween(assinado, "<infNFe", "</infNFe>", true));
  }
}
