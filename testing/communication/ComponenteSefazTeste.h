#pragma once
// An NF-e component set up to talk to the fake tax authority: the OpenSSL
// strategies with the test company's PFX, the test CA trusted, state SP in
// homologation, notes and saved files under the test's scratch folder, the
// reference note's technical-responsible data and the address table moved to
// the fake.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ArquivosTeste.h"
#include "CertificadosTeste.h"
#include "Clock.h"
#include "NotasReferenciaTeste.h"
#include "SefazFalsa.h"
#include "XmlTeste.h"
#include "ZetaNFe.h"
#include "ZetaNFeNotasFiscais.h"
#include "ZetaNFeWebServices.h"

inline void ConfigurarParaSefazFalsa(TZetaNFe& nfe, const SefazFalsa& sefaz, const TempDir& pasta) {
  auto& c = nfe.Configuracoes();
  c.Geral().SetSSLCryptLib(cryOpenSSL);
  c.Geral().SetSSLHttpLib(httpWinHttp);
  c.Geral().SetSSLXmlSignLib(xsLibXml2);
  c.Certificados().SetArquivoPFX(CertificadoTeste("empresa.pfx"));
  c.Certificados().SetSenha(kSenhaCertificadosTeste);
  c.WebServices().SetArquivoCA(CertificadoTeste("ca.pem"));
  c.WebServices().SetSSLType(LT_TLSv1_2);
  // Far above any answer's time, however loaded the machine: no test here waits
  // for the time-out.
  c.WebServices().SetTimeOut(60000);
  c.WebServices().SetUF("SP");
  c.WebServices().Ambiente = taHomologacao;
  c.Arquivos().PathNFe = pasta.File("notas");
  c.Arquivos().SetPathSalvar(pasta.File("salvar"));
  c.RespTec().IdCSRT = notas_referencia::kIdCSRT;
  c.RespTec().CSRT = notas_referencia::kCSRT;
  const std::string tabela = pasta.File("ZetaNFeServicos.ini");
  sefaz.GravarTabelaServicos(tabela);
  c.Arquivos().SetIniServicos(tabela);
}

// A test with the fake tax authority and a component set up for it; the
// clock stands at 2026-12-12 10:31:00 and the services' waits are recorded
// in esperas_, never slept.
class TesteSefazFalsa : public ::testing::Test {
 protected:
  explicit TesteSefazFalsa(const std::string& pasta) : pasta_(pasta) {}
  void SetUp() override {
    Clock::SetNow(EncodeDateTime(2026, 12, 12, 10, 31, 0, 0));
    esperaAnterior_ = DefinirFuncaoEspera([this](std::uint32_t ms) { esperas_.push_back(ms); });
    ConfigurarParaSefazFalsa(nfe_, sefaz_, pasta_);
  }
  void TearDown() override {
    DefinirFuncaoEspera(esperaAnterior_);
    Clock::ResetNow();
  }
  // The signed note's digest, as the fake's protocols are told to carry it.
  static std::string Digest(const NotaFiscal& nota) {
    return TextoXPath(nota.XMLAssinado(), "//*[local-name()=\"DigestValue\"]");
  }

  TempDir pasta_;
  SefazFalsa sefaz_;
  TZetaNFe nfe_;
  std::vector<std::uint32_t> esperas_;
  TFuncaoEspera esperaAnterior_;
};
