#pragma once
// An NF-e component set up to talk to the fake tax authority: the test
// certificate over OpenSSL, the test CA, state SP in homologation, the notes
// and saved files in the test's folder, the reference notes' technical
// manager, and the address table pointed at the fake.

#include <string>

#include "ArquivosTeste.h"
#include "CertificadosTeste.h"
#include "NotasReferenciaTeste.h"
#include "SefazFalsa.h"
#include "ZetaNFe.h"

inline void ConfigurarParaSefazFalsa(TZetaNFe& nfe, const SefazFalsa& sefaz, const TempDir& pasta) {
  auto& c = nfe.Configuracoes();
  c.Geral().SetSSLCryptLib(cryOpenSSL);
  c.Geral().SetSSLHttpLib(httpWinHttp);
  c.Geral().SetSSLXmlSignLib(xsLibXml2);
  c.Certificados().SetArquivoPFX(CertificadoTeste("empresa.pfx"));
  c.Certificados().SetSenha(kSenhaCertificadosTeste);
  c.WebServices().SetArquivoCA(CertificadoTeste("ca.pem"));
  c.WebServices().SetSSLType(LT_TLSv1_2);
  c.WebServices().SetTimeOut(10000);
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
