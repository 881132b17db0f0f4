// The NF-e component's own rules: status changes, the DANFE link, the status
// code sets, schema names and service addresses.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "DanfeFalso.h"
#include "ExcecaoTeste.h"
#include "ZetaDFeException.h"
#include "ZetaDFeSSL.h"
#include "ZetaNFe.h"

TEST(ZetaNFe, StatusChangeFiresOncePerChange) {
  TZetaNFe nfe;
  std::vector<int> vistos;
  // The callback receives the component itself.
  nfe.OnStatusChange = [&](TZetaNFe& quem) {
    EXPECT_EQ(&quem, &nfe);
    vistos.push_back(quem.Status());
  };
  EXPECT_EQ(nfe.Status(), stIdle);
  // Repeated values are skipped, so six calls give four callbacks: 1, 2, 0 and 11.
  for (TStatusNFe s : {stNFeStatusServico, stNFeStatusServico, stNFeRecepcao, stIdle, stIdle, stNFeEvento})
    nfe.AlterarStatus(s);
  EXPECT_EQ(vistos, (std::vector<int>{1, 2, 0, 11}));
}

TEST(ZetaNFe, EmailRunsUnderItsStatusAndReturnsToIdle) {
  TZetaNFe nfe;
  std::vector<int> vistos;
  nfe.OnStatusChange = [&](TZetaNFe& quem) { vistos.push_back(quem.Status()); };
  // No e-mail component is linked: the base refuses, and the status still returns.
  EXPECT_EQ(MensagemDe<EZetaDFeException>([&] { nfe.EnviarPorEmail("a@b.example", "x", {"y"}); }),
            "Componente ZetaMail não associado");
  EXPECT_EQ(vistos, (std::vector<int>{9, 0}));
  EXPECT_EQ(nfe.Status(), stIdle);
}

// A handler that fails while the status goes back used to end the program.
TEST(ZetaNFe, HandlerFailingOnTheWayBackLeavesTheSendingError) {
  TZetaNFe nfe;
  nfe.OnStatusChange = [](TZetaNFe& quem) {
    // This handler throws only on the return to idle.
    if (quem.Status() == stIdle) throw std::runtime_error("tela fechada");
  };
  // The handler's exception neither replaces the e-mail error nor stops the status from reaching
  // idle.
  EXPECT_EQ(MensagemDe<EZetaDFeException>([&] { nfe.EnviarPorEmail("a@b.example", "x", {"y"}); }),
            "Componente ZetaMail não associado");
  EXPECT_EQ(nfe.Status(), stIdle);
}

TEST(ZetaNFe, DanfeLinkHoldsBothWays) {
  TZetaNFe nfe;
  DanfeFalso a, b;
  // One call sets both directions of the link.
  nfe.SetDANFE(&a);
  EXPECT_EQ(nfe.DANFE(), &a);
  EXPECT_EQ(a.ZetaNFe(), &nfe);

  nfe.SetDANFE(&b);  // the old printer loses its back link
  EXPECT_EQ(nfe.DANFE(), &b);
  EXPECT_EQ(a.ZetaNFe(), nullptr);
  EXPECT_EQ(b.ZetaNFe(), &nfe);

  a.SetZetaNFe(&nfe);  // linking from the printer's side moves the link too
  EXPECT_EQ(nfe.DANFE(), &a);
  // b loses its back link, just as SetDANFE would clear it.
  EXPECT_EQ(b.ZetaNFe(), nullptr);

  // Passing null clears both sides.
  nfe.SetDANFE(nullptr);
  EXPECT_EQ(a.ZetaNFe(), nullptr);
  EXPECT_EQ(nfe.DANFE(), nullptr);
}

TEST(ZetaNFe, DestroyingEitherSideDropsTheLink) {
  TZetaNFe nfe;
  {
    DanfeFalso danfe;
    nfe.SetDANFE(&danfe);
  }
  // Destroying the printer cleared the component's pointer.
  EXPECT_EQ(nfe.DANFE(), nullptr);

  DanfeFalso danfe;
  {
    TZetaNFe outro;
    outro.SetDANFE(&danfe);
    ASSERT_EQ(danfe.ZetaNFe(), &outro);
  }
  // Destroying the component cleared the printer's back link.
  EXPECT_EQ(danfe.ZetaNFe(), nullptr);
  // The printer can be linked again afterwards, and an old unlinked printer
  // going away does not touch the new link.
  auto velho = std::make_unique<DanfeFalso>();
  nfe.SetDANFE(velho.get());
  nfe.SetDANFE(&danfe);
  // Only the linked printer's destruction affects the link; destroying the already-replaced one
  // changes nothing.
  velho.reset();
  EXPECT_EQ(nfe.DANFE(), &danfe);
}

TEST(ZetaNFe, StatusCodeSets) {
  // Every code from 0 to 999 is checked, so adding a code to a set or dropping one fails here.
  // Processed and authorised share one set.
  for (int c = 0; c < 1000; ++c) {
    const bool autorizado = c == 100 || c == 110 || c == 150 || c == 301 || c == 302 || c == 303;
    const bool cancelado = c == 101 || c == 135 || c == 151 || c == 155;
    EXPECT_EQ(TZetaNFe::StatusProcessado(c), autorizado) << c;
    EXPECT_EQ(TZetaNFe::StatusAutorizado(c), autorizado) << c;
    EXPECT_EQ(TZetaNFe::StatusCancelado(c), cancelado) << c;
  }
}

TEST(ZetaNFe, AuthorisationServicesByVersionModelAndState) {
  struct Caso {
    TpcnVersaoDF versao;
    TpcnModeloDF modelo;
    int cUF;
    bool esperado;
  };
  // Versions before 3.10 never use the authorisation service. At 3.10 only NFC-e in state 13 does
  // not, and at 4.00 both models do.
  const Caso casos[] = {
      {ve200, moNFe, 35, false},  {ve300, moNFe, 35, false}, {ve310, moNFe, 35, true},  {ve400, moNFe, 35, true},
      {ve310, moNFCe, 13, false}, {ve310, moNFe, 13, true},  {ve400, moNFCe, 13, true}, {ve310, moNFCe, 12, true},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(TZetaNFe::UsaServicoAutorizacao(c.versao, c.modelo, c.cUF), c.esperado)
        << c.versao << " " << c.modelo << " " << c.cUF;
}

TEST(ZetaNFe, ModelNamespaceAndServiceSchemas) {
  TZetaNFe nfe;
  EXPECT_EQ(nfe.NomeModelo(), "NFe");
  EXPECT_EQ(nfe.EspacoDeNomes(), "http://www.portalfiscal.inf.br/nfe");
  EXPECT_EQ(nfe.SSL()->NameSpaceURI(), "http://www.portalfiscal.inf.br/nfe");
  EXPECT_EQ(nfe.NomeSchemaDoServico("NfeStatusServico"), "consStatServ");
  // An unknown service gives an empty name.
  EXPECT_EQ(nfe.NomeSchemaDoServico("NaoExiste"), "");
  nfe.Configuracoes().Geral().SetModeloDF(moNFCe);
  // The model name follows the configured model.
  EXPECT_EQ(nfe.NomeModelo(), "NFCe");

  const std::string pasta = nfe.Configuracoes().Arquivos().PathSchemas();
  EXPECT_EQ(nfe.SchemaDoLayout(svNfeAutorizacao, 4.00), pasta + "nfe_v4.00.xsd");
  // A 4.50 layout still resolves to the v4.00 file.
  EXPECT_EQ(nfe.SchemaDoLayout(svNfeStatusServico, 4.50), pasta + "consStatServ_v4.00.xsd");

  EXPECT_EQ(nfe.NomeArquivoSchema(schEnvCCe, 1.0), pasta + "e110110_v1.00.xsd");
  EXPECT_EQ(nfe.NomeArquivoSchema(schcancNFe, 1.0), pasta + "e110111_v1.00.xsd");
  // Of the three events, only EPEC gets the NFCe suffix, with the model still set to NFC-e.
  EXPECT_EQ(nfe.NomeArquivoSchema(schEnvEPEC, 1.0), pasta + "e110140NFCe_v1.00.xsd");
  // Version 0 gives an empty name.
  EXPECT_EQ(nfe.NomeArquivoSchema(schEnvCCe, 0), "");
}

TEST(ZetaNFe, ServiceAddressFollowsModeStateAndEnvironment) {
  TZetaNFe nfe;
  auto& c = nfe.Configuracoes();
  c.WebServices().SetParamsTexto(
      "[NFe_SP_H]\nNfeAutorizacao_4.00=https://sp.example/aut\n"
      "[NFe_SVC-AN_H]\nNfeAutorizacao_4.00=https://svcan.example/aut\n"
      "[NFe_SP_P]\nNfeStatusServico_4.00=https://sp.example/prod-status\n");
  double versao = 0;
  // The junk values show that each output is written; wsdl is cleared to empty.
  std::string url = "lixo", wsdl = "lixo", soap = "lixo";
  // The defaults select the SP homologation section.
  nfe.SecaoEVersaoServico(svNfeAutorizacao, versao, url, wsdl, soap);
  EXPECT_EQ(url, "https://sp.example/aut");
  EXPECT_DOUBLE_EQ(versao, 4.00);
  EXPECT_EQ(wsdl, "");
  c.Geral().SetFormaEmissao(teSVCAN);
  // SVC-AN mode switches to its own section, whose name carries no state.
  nfe.SecaoEVersaoServico(svNfeAutorizacao, versao, url, wsdl, soap);
  EXPECT_EQ(url, "https://svcan.example/aut");
  c.WebServices().Ambiente = taProducao;
  // Production switches to the _P section, which lists only the status service.
  EXPECT_EQ(nfe.VersaoServicoTexto(svNfeStatusServico), "4.00");
}

TEST(ZetaNFe, EffectiveQrCodeVersion) {
  // At 3.10 there is no QR code. At 4.00, 000 becomes 100 and the other values are kept.
  EXPECT_EQ(TZetaNFe::VersaoQRCodeEfetiva(veqr200, ve310), veqr000);
  EXPECT_EQ(TZetaNFe::VersaoQRCodeEfetiva(veqr000, ve400), veqr100);
  EXPECT_EQ(TZetaNFe::VersaoQRCodeEfetiva(veqr100, ve400), veqr100);
  EXPECT_EQ(TZetaNFe::VersaoQRCodeEfetiva(veqr200, ve400), veqr200);
}
