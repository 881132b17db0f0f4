// The writer's reference notes signed as the program signs them (OpenSSL with
// the test business certificate, the libxml2 signer): each signed text is valid
// against the published schema by xmllint, and xmlsec1 verifies its signature
// trusting only the test CA. Loaded and saved again, its signed part is unchanged.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "ArquivosTeste.h"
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
    ssl_.SetSSLCryptLib(cryOpenSSL);
    ssl_.SetSSLXmlSignLib(xsLibXml2);
    ssl_.SetArquivoPFX(CertificadoTeste("empresa.pfx"));
    ssl_.SetSenha(kSenhaCertificadosTeste);
  }
  void TearDown() override { Clock::ResetNow(); }

  TDFeSSL ssl_;
  TempDir pasta_{"referencia"};
};

}  // namespace

TEST_F(NotasReferenciaAssinadas, SignedNotesAreValidAndVerify) {
  for (const notas_referencia::TNotaReferencia& nota : notas_referencia::kNotasReferencia) {
    SCOPED_TRACE(nota.nome);
    TNFe nfe;
    nota.preencher(nfe);
    TNFeW w(nfe);
    w.IdCSRT = notas_referencia::kIdCSRT;
    w.CSRT = notas_referencia::kCSRT;
    ASSERT_TRUE(w.BuildXml()) << w.Gerador().ListaDeAlertas().front();
    ASSERT_EQ(w.Gerador().ArquivoFormatoXML().find("<Signature"), std::string::npos);

    const std::string assinado = ssl_.Assinar(w.Gerador().ArquivoFormatoXML(), "NFe", "infNFe");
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
