#include <gtest/gtest.h>

#include <fstream>

#include "ArquivosTeste.h"
#include "CertificadosTeste.h"
#include "ComandoTeste.h"
#include "NotaTeste.h"
#include "ZetaDFeSSL.h"
#include "ZetaDFeSchemas.h"

namespace {

class Assinatura : public ::testing::Test {
 protected:
  void SetUp() override {
    ssl_.SetSSLCryptLib(cryOpenSSL);
    ssl_.SetSSLXmlSignLib(xsLibXml2);
    ssl_.SetArquivoPFX(CertificadoTeste("empresa.pfx"));
    ssl_.SetSenha(kSenhaCertificadosTeste);
  }

  // xmlsec1's verdict on the signed text, trusting only the test CA.
  ResultadoComando Xmlsec(const std::string& xml, const std::string& elemento) {
    const std::string arquivo = pasta_.File("assinado.xml");
    std::ofstream(arquivo, std::ios::binary) << xml;
    return Executar("xmlsec1 --verify --id-attr:Id " + elemento + " --trusted-pem '" + CertificadoTeste("ca.pem") +
                    "' '" + arquivo + "' 2>&1");
  }

  TDFeSSL ssl_;
  TempDir pasta_{"assinatura"};
};

TEST_F(Assinatura, Experimento) {
  const std::string assinado = ssl_.Assinar(NotaTeste(3, "linha 1\nlinha 2"), "NFe", "infNFe");
  std::cout << assinado << std::endl;
  const ResultadoComando r = Xmlsec(assinado, "infNFe");
  EXPECT_EQ(r.status, 0) << r.saida;
  std::string msg;
  EXPECT_TRUE(ssl_.ValidarAssinatura(assinado, msg, "infNFe")) << msg;
  EXPECT_TRUE(ssl_.Validar(assinado, PastaSchemasPadrao() + "nfe_v4.00.xsd", msg)) << msg;
}

}  // namespace
