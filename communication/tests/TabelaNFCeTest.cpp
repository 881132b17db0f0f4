// Signing consumer notes with the address table the program ships: the QR-code
// and consultation addresses of each state and environment must be found for
// the QR-code versions the component asks for; a table without a state's
// consultation address is refused by name, with no address made up.
// Expected addresses are copied from the published reference data.

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>

#include "ArquivosTeste.h"
#include "CertificadosTeste.h"
#include "Clock.h"
#include "ExcecaoTeste.h"
#include "NotasReferenciaTeste.h"
#include "ZetaNFe.h"
#include "ZetaNFeException.h"
#include "ZetaNFeNotasFiscais.h"
#include "pcnNFe.h"

namespace {

class TabelaEmbutidaNFCe : public ::testing::Test {
 protected:
  void SetUp() override {
    // An empty data folder: no replacement table, so the embedded one is read.
    setenv("FISCORA_DADOS", dados_.Path().c_str(), 1);
    Clock::SetNow(EncodeDateTime(2026, 12, 12, 10, 31, 0, 0));
    nfe_ = std::make_unique<TZetaNFe>();
    auto& c = nfe_->Configuracoes();
    c.Geral().SetSSLCryptLib(cryOpenSSL);
    c.Geral().SetSSLXmlSignLib(xsLibXml2);
    c.Geral().SetModeloDF(moNFCe);
    c.Geral().SetIdCSC("1");
    c.Geral().SetCSC("0123456789ABCDEF0123456789ABCDEF0123");
    c.Certificados().SetArquivoPFX(CertificadoTeste("empresa.pfx"));
    c.Certificados().SetSenha(kSenhaCertificadosTeste);
    c.Arquivos().Salvar = false;
  }
  void TearDown() override {
    nfe_.reset();
    Clock::ResetNow();
    unsetenv("FISCORA_DADOS");
  }

  TempDir dados_{"fiscora-dados"};
  std::unique_ptr<TZetaNFe> nfe_;
};

struct Caso {
  int cUF;
  const char* uf;
  TpcnTipoAmbiente ambiente;
  const char* textoAmbiente;
  const char* qrCode;
};

// Own authorisers (SP, MG) and states served by the virtual authoriser (BA, AC).
const Caso kCasos[] = {
    {35, "SP", taHomologacao, "homologação", "https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode"},
    {35, "SP", taProducao, "produção", "https://www.nfce.fazenda.sp.gov.br/qrcode"},
    {31, "MG", taHomologacao, "homologação", "https://portalsped.fazenda.mg.gov.br/portalnfce/sistema/qrcode.xhtml"},
    {31, "MG", taProducao, "produção", "https://portalsped.fazenda.mg.gov.br/portalnfce/sistema/qrcode.xhtml"},
    {29, "BA", taHomologacao, "homologação", "http://hnfe.sefaz.ba.gov.br/servicos/nfce/qrcode.aspx"},
    {29, "BA", taProducao, "produção", "http://nfe.sefaz.ba.gov.br/servicos/nfce/qrcode.aspx"},
    {12, "AC", taHomologacao, "homologação", "http://www.hml.sefaznet.ac.gov.br/nfce/qrcode"},
    {12, "AC", taProducao, "produção", "http://www.sefaznet.ac.gov.br/nfce/qrcode"},
};

}  // namespace

TEST_F(TabelaEmbutidaNFCe, QrCodeAddressOfEveryStateAndQrVersion) {
  for (const TpcnVersaoQrCode versao : {veqr000, veqr100, veqr200}) {
    nfe_->Configuracoes().Geral().VersaoQRCode = versao;
    for (const Caso& c : kCasos) {
      TNFe nota;
      notas_referencia::NotaConsumidor(nota);
      nota.Ide.cUF = c.cUF;
      nota.Ide.tpAmb = c.ambiente;
      const std::string qr = nfe_->URLQRCodeNFCe(nota);
      EXPECT_EQ(qr.rfind(c.qrCode, 0), 0u) << c.uf << " " << c.textoAmbiente << " v" << versao << ": " << qr;
    }
  }
}

// Each state's consultation page as the reference data publishes it goes to
// urlChave, beside the QR code.
TEST_F(TabelaEmbutidaNFCe, SigningTakesEachStatesConsultationAddress) {
  const std::map<std::string, std::string> consulta = {
      {"SP H", "https://www.homologacao.nfce.fazenda.sp.gov.br/NFCeConsultaPublica"},
      {"SP P", "https://www.nfce.fazenda.sp.gov.br/NFCeConsultaPublica"},
      {"MG H", "http://hnfce.fazenda.mg.gov.br/portalnfce"},
      {"MG P", "http://nfce.fazenda.mg.gov.br/portalnfce"},
      {"BA H", "http://hinternet.sefaz.ba.gov.br/nfce/consulta"},
      {"BA P", "http://www.sefaz.ba.gov.br/nfce/consulta"},
      {"AC H", "www.sefaznet.ac.gov.br/nfce/consulta"},
      {"AC P", "www.sefaznet.ac.gov.br/nfce/consulta"},
  };
  for (const Caso& c : kCasos) {
    NotaFiscal& nota = nfe_->ListaNotas().NovaNota();
    notas_referencia::NotaConsumidor(nota.NFe());
    nota.NFe().Ide.cUF = c.cUF;
    nota.NFe().Ide.tpAmb = c.ambiente;
    nota.NFe().infNFeSupl = TinfNFeSupl();
    nota.AssinarNota();
    const std::string chave = std::string(c.uf) + (c.ambiente == taProducao ? " P" : " H");
    EXPECT_EQ(nota.NFe().infNFeSupl.urlChave, consulta.at(chave)) << chave;
    EXPECT_EQ(nota.NFe().infNFeSupl.qrCode.rfind(c.qrCode, 0), 0u) << c.uf << ": " << nota.NFe().infNFeSupl.qrCode;
    EXPECT_NE(nota.XMLAssinado().find("<urlChave>" + consulta.at(chave) + "</urlChave>"), std::string::npos) << chave;
  }
}

// A replacement table without the state's consultation address stops the
// signing at the supplement with a message that names what is missing.
TEST_F(TabelaEmbutidaNFCe, TableWithoutTheConsultationAddressNamesStateAndEnvironment) {
  nfe_->Configuracoes().WebServices().SetParamsTexto("[NFCe_SP_H]\r\nURL-QRCode=https://sp.example/qrcode\r\n");
  NotaFiscal& nota = nfe_->ListaNotas().NovaNota();
  notas_referencia::NotaConsumidor(nota.NFe());
  nota.NFe().Ide.cUF = 35;
  nota.NFe().Ide.tpAmb = taHomologacao;
  nota.NFe().infNFeSupl = TinfNFeSupl();
  const std::string erro = MensagemDe<EZetaNFeException>([&] { nota.AssinarNota(); });
  EXPECT_NE(erro.find("URL-ConsultaNFCe"), std::string::npos) << erro;
  EXPECT_NE(erro.find("UF SP em homologação"), std::string::npos) << erro;
  EXPECT_TRUE(nota.NFe().infNFeSupl.urlChave.empty()) << nota.NFe().infNFeSupl.urlChave;
}
