#pragma once
// The status query the transport tests post to the fake authority, and the
// settings they post it with.

#include "CertificadosTeste.h"
#include "ZetaDFeSSL.h"

inline constexpr const char* kCaminho = "/ws/nfestatusservico4.asmx";
inline constexpr const char* kStatus =
    "<soap12:Envelope xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"><soap12:Body>"
    "<nfeDadosMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4\">"
    "<consStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb><cUF>35</cUF>"
    "<xServ>STATUS</xServ></consStatServ></nfeDadosMsg></soap12:Body></soap12:Envelope>";

// The test company's certificate, the test CA and TLS 1.2, over the strategy given.
inline void ConfigurarTransporteTeste(TDFeSSL& ssl, TSSLHttpLib estrategia) {
  ssl.SetSSLCryptLib(cryOpenSSL);
  ssl.SetSSLHttpLib(estrategia);
  ssl.SetArquivoPFX(CertificadoTeste("empresa.pfx"));
  ssl.SetSenha(kSenhaCertificadosTeste);
  ssl.SetArquivoCA(CertificadoTeste("ca.pem"));
  ssl.SetSSLType(LT_TLSv1_2);
}
