// The libxml2 signer: what it signs is checked by xmlsec1 trusting only the test
// CA, and what it validates is the published schemas' verdict.

#include <gtest/gtest.h>

#include <fstream>

#include "ArquivosTeste.h"
#include "CertificadosTeste.h"
#include "ComandoTeste.h"
#include "NotaTeste.h"
#include "XmlTeste.h"
#include "ZetaDFeException.h"
#include "ZetaDFeSSL.h"
#include "ZetaDFeSchemas.h"

namespace {

int Ocorrencias(const std::string& texto, const std::string& parte) {
  int n = 0;
  for (std::size_t p = texto.find(parte); p != std::string::npos; p = texto.find(parte, p + 1)) ++n;
  return n;
}

std::string Trocar(std::string texto, const std::string& de, const std::string& para) {
  const std::size_t p = texto.find(de);
  EXPECT_NE(p, std::string::npos) << de;
  if (p != std::string::npos) texto.replace(p, de.size(), para);
  return texto;
}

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
    const std::string id = elemento.empty() ? "" : " --id-attr:Id " + elemento;
    return Executar("xmlsec1 --verify" + id + " --trusted-pem '" + CertificadoTeste("ca.pem") + "' '" + arquivo +
                    "' 2>&1");
  }

  bool Confere(const std::string& xml, const std::string& infElement, std::string* mensagem = nullptr) {
    std::string msg;
    const bool ok = ssl_.ValidarAssinatura(xml, msg, infElement);
    if (mensagem) *mensagem = msg;
    return ok;
  }

  TDFeSSL ssl_;
  TempDir pasta_{"assinatura"};
};

TEST_F(Assinatura, NotaAssinadaConfereComXmlsecEComOSchema) {
  const std::string nota = NotaTeste(3);
  const std::string assinado = ssl_.Assinar(nota, "NFe", "infNFe");

  const ResultadoComando xmlsec = Xmlsec(assinado, "infNFe");
  EXPECT_EQ(xmlsec.status, 0) << xmlsec.saida;
  std::string msg;
  EXPECT_TRUE(Confere(assinado, "infNFe", &msg)) << msg;
  EXPECT_TRUE(ssl_.Validar(assinado, PastaSchemasPadrao() + "nfe_v4.00.xsd", msg)) << msg;

  // The note's own bytes are untouched: the signature is added after infNFe, last in NFe.
  const std::size_t assinatura = assinado.find("<Signature ");
  ASSERT_NE(assinatura, std::string::npos);
  EXPECT_EQ(assinado.substr(0, assinatura), nota.substr(0, nota.size() - std::string("</NFe>").size()));
  EXPECT_EQ(assinado.substr(assinado.size() - 18), "</Signature></NFe>");
  EXPECT_EQ(Ocorrencias(assinado, "<Signature "), 1);
  EXPECT_EQ(TextoXPath(assinado, "//*[local-name()=\"Reference\"]/@URI"), std::string("#NFe") + kChaveTeste);
  EXPECT_EQ(
      TextoXPath(assinado, "count(/*/*[local-name()=\"Signature\"]/preceding-sibling::*[local-name()=\"infNFe\"])"),
      "1");
  // One line, no declaration (the input had none), no empty-element tags.
  EXPECT_EQ(assinado.find_first_of("\r\n"), std::string::npos);
  EXPECT_EQ(assinado.find("<?xml"), std::string::npos);
  EXPECT_EQ(assinado.find("/>"), std::string::npos);
  EXPECT_NE(assinado.find("<Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\">"
                          "</Transform>"),
            std::string::npos);
}

TEST_F(Assinatura, AlterarUmCaractereDerrubaXmlsecEAConferencia) {
  const std::string assinado = ssl_.Assinar(NotaTeste(2), "NFe", "infNFe");
  const struct {
    const char* de;
    const char* para;
    const char* mensagem;
  } casos[] = {
      {"PRODUTO DE TESTE 2", "PRODUTO DE TESTE 3", "DigestValue não confere. Conteúdo de \"infNFe\" foi alterado"},
      {"<vNF>20.00</vNF>", "<vNF>20.01</vNF>", "DigestValue não confere. Conteúdo de \"infNFe\" foi alterado"},
      {"<SignatureValue>", "<SignatureValue>AAAA", "SignatureValue não confere"},
  };
  for (const auto& caso : casos) {
    const std::string alterado = Trocar(assinado, caso.de, caso.para);
    EXPECT_NE(Xmlsec(alterado, "infNFe").status, 0) << caso.de;
    std::string msg;
    EXPECT_FALSE(Confere(alterado, "infNFe", &msg)) << caso.de;
    EXPECT_EQ(msg, caso.mensagem);
  }
}

TEST_F(Assinatura, EventoEInutilizacaoAssinadosDoMesmoModo) {
  const struct {
    std::string xml;
    const char* docElement;
    const char* infElement;
    const char* schema;
  } casos[] = {
      {EventoTeste(), "evento", "infEvento", ""},
      {InutilizacaoTeste(), "inutNFe", "infInut", "inutNFe_v4.00.xsd"},
  };
  for (const auto& caso : casos) {
    const std::string assinado = ssl_.Assinar(caso.xml, caso.docElement, caso.infElement);
    const ResultadoComando xmlsec = Xmlsec(assinado, caso.infElement);
    EXPECT_EQ(xmlsec.status, 0) << caso.docElement << xmlsec.saida;
    std::string msg;
    EXPECT_TRUE(Confere(assinado, caso.infElement, &msg)) << caso.docElement << msg;
    EXPECT_EQ(TextoXPath(assinado, "local-name(/*/*[last()])"), "Signature");
    if (*caso.schema) {
      EXPECT_TRUE(ssl_.Validar(assinado, PastaSchemasPadrao() + caso.schema, msg)) << msg;
    }
    EXPECT_FALSE(Confere(Trocar(assinado, "<tpAmb>2", "<tpAmb>1"), caso.infElement)) << caso.docElement;
  }
}

TEST_F(Assinatura, AssinarDeNovoTrocaAAssinatura) {
  const std::string uma = ssl_.Assinar(NotaTeste(1), "NFe", "infNFe");
  const std::string duas = ssl_.Assinar(uma, "NFe", "infNFe");
  EXPECT_EQ(Ocorrencias(duas, "<Signature "), 1);
  EXPECT_EQ(duas, uma);  // PKCS#1 v1.5 signatures are deterministic
  EXPECT_EQ(Xmlsec(duas, "infNFe").status, 0);
}

TEST_F(Assinatura, DigestPorConfiguracao) {
  const struct {
    TSSLDgst digest;
    const char* metodo;
    const char* resumo;
  } casos[] = {
      {dgstSHA1, "http://www.w3.org/2000/09/xmldsig#rsa-sha1", "http://www.w3.org/2000/09/xmldsig#sha1"},
      {dgstSHA256, "http://www.w3.org/2001/04/xmldsig-more#rsa-sha256", "http://www.w3.org/2001/04/xmlenc#sha256"},
      {dgstSHA512, "http://www.w3.org/2001/04/xmldsig-more#rsa-sha512", "http://www.w3.org/2001/04/xmlenc#sha512"},
      // The template names SHA-1 for every other digest; what is computed follows it.
      {dgstMD5, "http://www.w3.org/2000/09/xmldsig#rsa-sha1", "http://www.w3.org/2000/09/xmldsig#sha1"},
  };
  for (const auto& caso : casos) {
    ssl_.SetSSLDgst(caso.digest);
    const std::string assinado = ssl_.Assinar(NotaTeste(1), "NFe", "infNFe");
    EXPECT_EQ(TextoXPath(assinado, "//*[local-name()=\"SignatureMethod\"]/@Algorithm"), caso.metodo);
    EXPECT_EQ(TextoXPath(assinado, "//*[local-name()=\"DigestMethod\"]/@Algorithm"), caso.resumo);
    const ResultadoComando xmlsec = Xmlsec(assinado, "infNFe");
    EXPECT_EQ(xmlsec.status, 0) << caso.digest << xmlsec.saida;
    std::string msg;
    EXPECT_TRUE(Confere(assinado, "infNFe", &msg)) << caso.digest << msg;
  }
}

TEST_F(Assinatura, DeclaracaoDaEntradaVoltaComoEra) {
  const std::string declaracao = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
  const std::string assinado = ssl_.Assinar(declaracao + NotaTeste(1), "NFe", "infNFe");
  EXPECT_EQ(assinado.substr(0, declaracao.size()), declaracao);
  EXPECT_EQ(Ocorrencias(assinado, "<?xml"), 1);
  EXPECT_EQ(Xmlsec(assinado, "infNFe").status, 0);
  // A text declared ISO-8859-1 is read as such and comes back in UTF-8, with no declaration.
  const std::string latin =
      ssl_.Assinar("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + NotaTeste(1, "A\xE7\xE3o"), "NFe", "infNFe");
  EXPECT_EQ(latin.find("<?xml"), std::string::npos);
  EXPECT_NE(latin.find("<infCpl>Ação</infCpl>"), std::string::npos);
  EXPECT_TRUE(Confere(latin, "infNFe"));
}

TEST_F(Assinatura, DocumentoSemIdAssinaODocumentoTodo) {
  const std::string assinado = ssl_.Assinar("<raiz><a>1</a><b/></raiz>", "", "");
  EXPECT_NE(assinado.find("<Reference URI=\"\">"), std::string::npos);
  EXPECT_NE(assinado.find("<b></b>"), std::string::npos);
  EXPECT_EQ(Xmlsec(assinado, "").status, 0);
  EXPECT_TRUE(Confere(assinado, ""));
  EXPECT_FALSE(Confere(Trocar(assinado, "<a>1</a>", "<a>2</a>"), ""));
}

// Line breaks inside the note's text are dropped before the digest, so the
// text that is signed is the text that is sent, and it has no line break.
TEST_F(Assinatura, QuebrasDeLinhaNoConteudoNaoQuebramAAssinatura) {
  const std::string nota = Trocar(NotaTeste(2, "linha 1\nlinha 2\r\nlinha 3&#13;&#10;fim"), "<ide>", "<ide>\n  ");
  const std::string assinado = ssl_.Assinar(nota, "NFe", "infNFe");
  EXPECT_EQ(assinado.find_first_of("\r\n"), std::string::npos);
  EXPECT_NE(assinado.find("<infCpl>linha 1linha 2linha 3fim</infCpl>"), std::string::npos);
  const ResultadoComando xmlsec = Xmlsec(assinado, "infNFe");
  EXPECT_EQ(xmlsec.status, 0) << xmlsec.saida;
  std::string msg;
  EXPECT_TRUE(Confere(assinado, "infNFe", &msg)) << msg;
}

// The digest is checked on the element the Reference URI names, which must be
// the one infNFe every reader takes.
TEST_F(Assinatura, ElementoForjadoComOMesmoNomeNaoPassa) {
  const std::string assinado = ssl_.Assinar(NotaTeste(1), "NFe", "infNFe");
  const std::string forjado = "<infNFe versao=\"4.00\" Id=\"NFe0\"><ide><nNF>999</nNF></ide></infNFe>";
  const std::string inicio = "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">";
  const std::string antes = Trocar(assinado, inicio, inicio + forjado);
  // xmlsec1 follows the URI to the genuine element; a reader would take the forged one.
  EXPECT_EQ(Xmlsec(antes, "infNFe").status, 0);
  std::string msg;
  EXPECT_FALSE(Confere(antes, "infNFe", &msg));
  EXPECT_EQ(msg, std::string("URI da assinatura \"#NFe") + kChaveTeste + "\" não identifica o elemento \"infNFe\"");

  // Two elements with the signed Id.
  const std::string copia = Trocar(forjado, "NFe0", std::string("NFe") + kChaveTeste);
  EXPECT_FALSE(Confere(Trocar(assinado, "</infNFe>", "</infNFe>" + copia), "infNFe"));
  // The same element, but the forged one reads first.
  EXPECT_FALSE(Confere(Trocar(assinado, inicio, inicio + "<infNFe/>"), "infNFe"));
}

// The check uses the signature's own certificate and leaves the business's
// loaded (no PKCS#12 read for the next signature) until a setting changes.
TEST_F(Assinatura, ConferenciaUsaOCertificadoDaAssinaturaEGuardaODaEmpresa) {
  TDFeSSL outra;
  outra.SetSSLCryptLib(cryOpenSSL);
  outra.SetSSLXmlSignLib(xsLibXml2);
  outra.SetArquivoPFX(CertificadoTeste("outra.pfx"));
  outra.SetSenha(kSenhaCertificadosTeste);
  const std::string daOutra = outra.Assinar(NotaTeste(1), "NFe", "infNFe");
  const std::string xpath = "//*[local-name()=\"X509Certificate\"]";

  ssl_.LerCertificado();
  const std::string daEmpresa = ssl_.DadosCertificado().CertificadoBase64();
  EXPECT_TRUE(Confere(daOutra, "infNFe"));
  EXPECT_TRUE(ssl_.CertificadoLido());
  EXPECT_EQ(ssl_.DadosCertificado().CNPJ(), kCnpjEmpresaTeste);
  // A forged certificate in the note fails the check and leaves ours alone too.
  EXPECT_FALSE(Confere(Trocar(daOutra, TextoXPath(daOutra, xpath), daEmpresa), "infNFe"));
  EXPECT_TRUE(ssl_.CertificadoLido());
  const std::string nossa = ssl_.Assinar(NotaTeste(1), "NFe", "infNFe");
  EXPECT_EQ(TextoXPath(nossa, xpath), daEmpresa);

  // Changing the certificate's file reloads it for the next signature.
  ssl_.SetArquivoPFX(CertificadoTeste("outra.pfx"));
  EXPECT_FALSE(ssl_.CertificadoLido());
  EXPECT_EQ(TextoXPath(ssl_.Assinar(NotaTeste(1), "NFe", "infNFe"), xpath), TextoXPath(daOutra, xpath));
  // And a wrong password is noticed at once, not hidden by the loaded key.
  ssl_.SetSenha("errada");
  EXPECT_THROW(ssl_.Assinar(NotaTeste(1), "NFe", "infNFe"), EZetaDFeException);
}

TEST_F(Assinatura, ConferenciaDeDocumentosQueNaoServem) {
  const std::string assinado = ssl_.Assinar(NotaTeste(1), "NFe", "infNFe");
  const struct {
    std::string xml;
    const char* mensagem;
  } casos[] = {
      {"<NFe><infNFe>", "Erro: Falha ao interpretar o XML \"xmlParseDoc\""},
      {NotaTeste(1), "Erro: Falha ao localizar o nó de Assinatura"},
      {Trocar(Trocar(assinado, "<Reference ", "<Referencia "), "</Reference>", "</Referencia>"),
       "Node Reference não encontrado"},
      {Trocar(assinado, "#NFe3", "NFe3"), ""},
  };
  for (const auto& caso : casos) {
    std::string msg;
    EXPECT_FALSE(Confere(caso.xml, "infNFe", &msg)) << caso.mensagem;
    if (*caso.mensagem) {
      EXPECT_EQ(msg, caso.mensagem);
    }
    EXPECT_FALSE(msg.empty());
  }
  EXPECT_THROW(Confere(Trocar(assinado, "xmldsig#rsa-sha1", "xmldsig#dsa-sha1"), "infNFe"), EZetaDFeException);
}

TEST_F(Assinatura, SemCertificadoOuComSenhaErradaNaoAssina) {
  ssl_.SetSenha("errada");
  try {
    ssl_.Assinar(NotaTeste(1), "NFe", "infNFe");
    FAIL();
  } catch (const EZetaDFeException& e) {
    EXPECT_STREQ(e.what(), "Erro ao ler informações do Certificado.\r\nProvavelmente a senha está errada");
  }
  EXPECT_THROW(ssl_.Assinar("<NFe><infNFe Id=\"a\">", "NFe", "infNFe"), EZetaDFeException);
  EXPECT_THROW(ssl_.Assinar(NotaTeste(1), "Ausente", "infNFe"), EZetaDFeException);
}

// Whatever the document declares, nothing outside it is read and no entity is
// expanded into what is signed.
TEST_F(Assinatura, NadaDeForaDoDocumentoEntraNaAssinatura) {
  const std::string segredo = pasta_.File("segredo.txt");
  std::ofstream(segredo) << "SEGREDO";
  const std::string dtd = pasta_.File("externo.dtd");
  std::ofstream(dtd) << "<!ATTLIST infNFe extra CDATA \"PADRAO\">";
  const std::string risadas =
      "<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
      "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">";
  const struct {
    std::string xml;
    bool assina;
  } casos[] = {
      {"<!DOCTYPE NFe [<!ENTITY x SYSTEM \"file://" + segredo + "\">]>" + Trocar(NotaTeste(1), "VENDA", "&x;"), false},
      {"<!DOCTYPE NFe [<!ENTITY x \"INTERNA\">]>" + Trocar(NotaTeste(1), "VENDA", "&x;"), false},
      {"<!DOCTYPE NFe [" + risadas + "]>" + Trocar(NotaTeste(1), "VENDA", "&d;&d;&d;&d;&d;&d;&d;&d;"), false},
      // Any DTD is refused, even an external one that would not be read.
      {"<!DOCTYPE NFe SYSTEM \"file://" + dtd + "\">" + NotaTeste(1), false},
  };
  for (const auto& caso : casos) {
    std::string assinado, erro;
    try {
      assinado = ssl_.Assinar(caso.xml, "NFe", "infNFe");
    } catch (const EZetaDFeException& e) {
      erro = e.what();
    }
    EXPECT_EQ(erro.empty(), caso.assina) << erro;
    for (const char* fora : {"SEGREDO", "INTERNA", "aaaaaaaaaa", "PADRAO"}) {
      EXPECT_EQ(assinado.find(fora), std::string::npos) << fora;
      EXPECT_EQ(erro.find(fora), std::string::npos) << fora;
    }
    if (caso.assina) {
      EXPECT_TRUE(Confere(assinado, "infNFe"));
    }
  }
}

}  // namespace
