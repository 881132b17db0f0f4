#pragma once
// Text surgery for tampered-note tests: replacing and inserting markup, an
// authorisation protocol, the processed form, the signature template xmlsec1
// fills, a spelling that only libxml2's tree reads, and the component set up to
// load such notes.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <regex>
#include <string>

#include "ArquivosTeste.h"
#include "CertificadosTeste.h"
#include "ComandoTeste.h"
#include "ZetaNFe.h"
#include "ZetaNFeException.h"
#include "ZetaNFeNotasFiscais.h"
#include "ZetaUtilXml.h"

namespace adulteracao {

// One way in on the emptied list: empty when it loaded a note, else
// "nenhuma nota" or "recusado: " and why.
inline std::string Recusa(TNotasFiscais& lista, const std::function<bool(TNotasFiscais&)>& carregar) {
  lista.Clear();
  try {
    if (!carregar(lista)) return "nenhuma nota";
  } catch (const EZetaNFeException& e) {
    return std::string("recusado: ") + e.what();
  }
  return {};
}

// A component that signs with the test company's PFX (OpenSSL, libxml2),
// trusts the test CA alone and saves nothing.
inline void ConfigurarAssinante(TZetaNFe& nfe) {
  auto& conf = nfe.Configuracoes();
  conf.Geral().SetSSLCryptLib(cryOpenSSL);
  conf.Geral().SetSSLXmlSignLib(xsLibXml2);
  conf.Certificados().SetArquivoPFX(CertificadoTeste("empresa.pfx"));
  conf.Certificados().SetSenha(kSenhaCertificadosTeste);
  conf.Certificados().RaizesConfiaveis = CertificadoTeste("ca.pem");
  conf.Arquivos().Salvar = false;
}

inline constexpr const char* kNs = "http://www.portalfiscal.inf.br/nfe";

// The component as these tests load notes: OpenSSL and the libxml2 signer,
// the test CA trusted beside the shipped roots, nothing saved.
inline void ConfigurarCarga(TZetaNFe& nfe) {
  auto& conf = nfe.Configuracoes();
  conf.Geral().SetSSLCryptLib(cryOpenSSL);
  conf.Geral().SetSSLXmlSignLib(xsLibXml2);
  conf.Certificados().RaizesConfiaveis = CertificadoTeste("ca.pem");
  conf.Arquivos().Salvar = false;
}

inline std::string Trocar(std::string texto, const std::string& de, const std::string& para) {
  const std::size_t p = texto.find(de);
  EXPECT_NE(p, std::string::npos) << de;
  if (p != std::string::npos) texto.replace(p, de.size(), para);
  return texto;
}

inline std::string TrocarTodos(std::string texto, const std::string& de, const std::string& para) {
  for (std::size_t p = texto.find(de); p != std::string::npos; p = texto.find(de, p + para.size()))
    texto.replace(p, de.size(), para);
  return texto;
}

// Right after the end of the first start tag of the element.
inline std::string DepoisDaAbertura(std::string texto, const std::string& elemento, const std::string& inserir) {
  const std::size_t p = texto.find('>', texto.find("<" + elemento));
  texto.insert(p + 1, inserir);
  return texto;
}

inline std::string AntesDe(const std::string& texto, const std::string& marca, const std::string& inserir) {
  return Trocar(texto, marca, inserir + marca);
}

// An authorisation protocol for the key and digest given; `extra` goes after
// the digest, `id` (when given) is infProt's.
inline std::string Protocolo(const std::string& chave, const std::string& digVal, const std::string& extra = "",
                             const std::string& id = "") {
  return "<protNFe versao=\"4.00\"><infProt" + (id.empty() ? std::string() : " Id=\"" + id + "\"") +
         "><tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic><chNFe>" + chave +
         "</chNFe><dhRecbto>2026-12-12T10:35:00-03:00</dhRecbto><nProt>135260000000001</nProt>" +
         (digVal.empty() ? std::string() : "<digVal>" + digVal + "</digVal>") + extra +
         "<cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe>";
}

// The text of a processed note: the namespace on nfeProc only, as the tax
// authority's own files have it.
inline std::string Processada(const std::string& assinada, const std::string& protocolo) {
  const std::string nfe = Trocar(TextBetween(assinada, "<NFe", "</NFe>", true),
                                 std::string("<NFe xmlns=\"") + kNs + "\"", "<NFe");
  return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc versao=\"4.00\" xmlns=\"") + kNs + "\">" +
         nfe + protocolo + "</nfeProc>";
}

inline constexpr const char* kModeloAssinatura =
    "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo>"
    "<CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/>"
    "<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\"/><Reference URI=\"#NFe%CHAVE%\">"
    "<Transforms><Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"/>"
    "<Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/></Transforms>"
    "<DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\"/><DigestValue/></Reference></SignedInfo>"
    "<SignatureValue/><KeyInfo><X509Data/></KeyInfo></Signature>";

inline std::string DigestValue(const std::string& assinada) {
  return TextBetween(assinada, "<DigestValue>", "</DigestValue>");
}

// The same document with a blank before its root's ">": read only through
// libxml2's tree, never from the plain text.
inline std::string PelaArvore(std::string xml) {
  std::size_t p = 0;
  while ((p = xml.find('<', p)) != std::string::npos && (xml.compare(p, 2, "<?") == 0 || xml.compare(p, 2, "<!") == 0))
    ++p;
  if (p != std::string::npos) xml.insert(xml.find('>', p), " ");
  return xml;
}

// The note (an NFe element with infNFe's Id `NFe` + `chave`) signed by
// xmlsec1 with the private key and certificate (PEM files) given; the
// signature goes before `fimNFe`, the NFe's end tag.
// `assinatura`: the template filled.
inline std::string AssinarComXmlsecPor(const std::string& chavePrivada, const std::string& certificado,
                                       const std::string& nfe, const std::string& chave, TempDir& pasta,
                                       const std::string& fimNFe = "</NFe>",
                                       const std::string& assinatura = kModeloAssinatura) {
  const std::string modelo = pasta.File("modelo.xml"), assinado = pasta.File("assinado.xml");
  std::ofstream(modelo, std::ios::binary | std::ios::trunc)
      << Trocar(nfe, fimNFe, TrocarTodos(assinatura, "%CHAVE%", chave) + fimNFe);
  const ResultadoComando r = Executar("xmlsec1 --sign --privkey-pem '" + chavePrivada + "," + certificado +
                                      "' --id-attr:Id infNFe --output '" + assinado + "' '" + modelo + "' 2>&1");
  EXPECT_EQ(r.status, 0) << r.saida;
  return ReadFile(assinado);
}

// The same with the test company's key, as another issuer's program signs.
inline std::string AssinarComXmlsec(const std::string& nfe, const std::string& chave, TempDir& pasta,
                                    const std::string& fimNFe = "</NFe>") {
  return AssinarComXmlsecPor(CertificadoTeste("empresa.key"), CertificadoTeste("empresa.pem"), nfe, chave, pasta,
                             fimNFe);
}

// The same with the signature's elements under the prefix "ds".
inline std::string AssinarComXmlsecComPrefixo(const std::string& nfe, const std::string& chave, TempDir& pasta) {
  static const std::regex elemento(
      "<(/?)(Signature|SignedInfo|CanonicalizationMethod|SignatureMethod|Reference|Transforms|Transform|DigestMethod|"
      "DigestValue|SignatureValue|KeyInfo|X509Data)([ />])");
  const std::string modelo = Trocar(std::regex_replace(std::string(kModeloAssinatura), elemento, "<$1ds:$2$3"),
                                    "<ds:Signature xmlns=", "<ds:Signature xmlns:ds=");
  return AssinarComXmlsecPor(CertificadoTeste("empresa.key"), CertificadoTeste("empresa.pem"), nfe, chave, pasta,
                             "</NFe>", modelo);
}

// A certificate of the test company's name and key signed by that key alone,
// made in `pasta`: it chains to no root anyone trusts.
inline std::string CertificadoAutoAssinado(TempDir& pasta) {
  const std::string pem = pasta.File("autoassinado.pem");
  const ResultadoComando r =
      Executar("openssl req -x509 -new -key '" + CertificadoTeste("empresa.key") + "' -out '" + pem +
               "' -days 30 -subj '/C=BR/O=Teste/CN=EMPRESA TESTE LTDA:" + kCnpjEmpresaTeste + "' 2>&1");
  EXPECT_EQ(r.status, 0) << r.saida;
  return pem;
}

// The protocol of Protocolo (infProt Id "ID135260000000001") signed by xmlsec1
// with the test certificate named ("servidor" is the fake authority's), its
// namespace left to nfeProc.
inline std::string AssinarProtocolo(const std::string& chave, const std::string& digVal,
                                    const std::string& certificado, TempDir& pasta) {
  const std::string id = "ID135260000000001";
  std::string modelo = Protocolo(chave, digVal, "", id);
  modelo = Trocar(modelo, "<protNFe versao=\"4.00\"", std::string("<protNFe versao=\"4.00\" xmlns=\"") + kNs + "\"");
  modelo = Trocar(modelo, "</protNFe>", TrocarTodos(kModeloAssinatura, "#NFe%CHAVE%", "#" + id) + "</protNFe>");
  const std::string entrada = pasta.File("prot.xml"), saida = pasta.File("prot-assinado.xml");
  std::ofstream(entrada, std::ios::binary | std::ios::trunc) << modelo;
  const ResultadoComando r =
      Executar("xmlsec1 --sign --privkey-pem '" + CertificadoTeste(certificado + ".key") + "," +
               CertificadoTeste(certificado + ".pem") + "' --id-attr:Id infProt --output '" + saida + "' '" + entrada +
               "' 2>&1");
  EXPECT_EQ(r.status, 0) << r.saida;
  const std::string assinado = TextBetween(ReadFile(saida), "<protNFe", "</protNFe>", true);
  return Trocar(assinado, std::string(" xmlns=\"") + kNs + "\"", "");
}

// Whether xmlsec1 accepts the note's signature, trusting only the test CA.
inline bool VerificarComXmlsec(const std::string& xml, TempDir& pasta) {
  const std::string arquivo = pasta.File("xmlsec.xml");
  std::ofstream(arquivo, std::ios::binary | std::ios::trunc) << xml;
  return Executar("xmlsec1 --verify --id-attr:Id infNFe --trusted-pem '" + CertificadoTeste("ca.pem") + "' '" +
                  arquivo + "' 2>&1")
             .status == 0;
}

}  // namespace adulteracao
