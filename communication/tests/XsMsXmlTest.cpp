// The signers that drove MSXML's signature object, over our stand-in: a note
// signed by each verifies with xmlsec1 and with every other signer, and comes
// out as the libxml2 signer writes it.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "ArquivosTeste.h"
#include "CertificadosTeste.h"
#include "ComandoTeste.h"
#include "DiferencaTexto.h"
#include "ExcecaoTeste.h"
#include "NotaTeste.h"
#include "RepositorioTeste.h"
#include "ZetaDFeException.h"
#include "ZetaDFeSSL.h"
#include "ZetaDFeSchemas.h"
#include "ZetaDFeXsMsXml.h"

namespace {

// The ds prefix declaration that AplicarPadroes puts in the namespace list when it is missing.
constexpr const char* kDs = "xmlns:ds=\"http://www.w3.org/2000/09/xmldsig#\"";

// Counts overlapping matches because the search resumes at p + 1; for example, "aa" occurs 3 times
// in "aaaa".
int Ocorrencias(const std::string& texto, const std::string& parte) {
  int n = 0;
  for (std::size_t p = texto.find(parte); p != std::string::npos; p = texto.find(parte, p + 1)) ++n;
  return n;
}

class MsXml : public ::testing::Test {
 protected:
  // Runs once, before the suite's first test and ahead of any signer that looks up certificates by
  // serial number.
  static void SetUpTestSuite() { RepositorioDoProcesso(); }

  // A facade signing with the signer given; the certificate from the PKCS#12
  // file, or for the CAPICOM signer from the store by serial number.
  static void Configurar(TDFeSSL& ssl, TSSLXmlSignLib assinador) {
    // The CAPICOM signer needs the CAPICOM crypto library, as FalhasDoAssinador shows, and finds
    // its certificate by the serial number read from empresa.pem. The tests expect the same signed
    // text from all three signers, so this must be the key in empresa.pfx.
    if (assinador == xsMsXmlCapicom) {
      ssl.SetSSLCryptLib(cryCapicom);
      ssl.SetNumeroSerie(SerieOpenssl("empresa.pem"));
    } else {
      ssl.SetSSLCryptLib(cryOpenSSL);
      ssl.SetArquivoPFX(CertificadoTeste("empresa.pfx"));
      ssl.SetSenha(kSenhaCertificadosTeste);
    }
    ssl.SetSSLXmlSignLib(assinador);
    // Every signer gets the same namespace.
    ssl.SetNameSpaceURI("http://www.portalfiscal.inf.br/nfe");
  }

  // Always passes --id-attr:Id with the element given, so an empty element is not supported here.
  // Each call overwrites the same file, and 2>&1 puts xmlsec1's errors into saida.
  ResultadoComando Xmlsec(const std::string& xml, const std::string& elemento) {
    const std::string arquivo = pasta_.File("assinado.xml");
    std::ofstream(arquivo, std::ios::binary) << xml;
    return Executar("xmlsec1 --verify --id-attr:Id " + elemento + " --trusted-pem '" + CertificadoTeste("ca.pem") +
                    "' '" + arquivo + "' 2>&1");
  }

  TempDir pasta_{"msxml"};
};

TEST_F(MsXml, CadaAssinadorConfereComXmlsecEComOsOutros) {
  // The order matters: index 0, the libxml2 signer, is the reference text that the others are
  // compared against.
  const TSSLXmlSignLib assinadores[] = {xsLibXml2, xsMsXml, xsMsXmlCapicom};
  const std::string nota = NotaTeste(3);
  std::vector<std::string> assinados;
  for (const TSSLXmlSignLib a : assinadores) {
    TDFeSSL ssl;
    Configurar(ssl, a);
    assinados.push_back(ssl.Assinar(nota, "NFe", "infNFe"));
    const ResultadoComando xmlsec = Xmlsec(assinados.back(), "infNFe");
    EXPECT_EQ(xmlsec.status, 0) << a << xmlsec.saida;
    // Each signed note must carry exactly one certificate.
    EXPECT_EQ(Ocorrencias(assinados.back(), "<X509Certificate>"), 1) << a;
  }
  // Every signer verifies all three outputs, nine checks in all, and each output must also pass
  // the schema.
  for (const TSSLXmlSignLib verificador : assinadores) {
    TDFeSSL ssl;
    Configurar(ssl, verificador);
    for (std::size_t i = 0; i < assinados.size(); ++i) {
      std::string msg;
      EXPECT_TRUE(ssl.ValidarAssinatura(assinados[i], msg, "infNFe")) << verificador << " <- " << i << ": " << msg;
      EXPECT_TRUE(ssl.Validar(assinados[i], PastaSchemasPadrao() + "nfe_v4.00.xsd", msg)) << msg;
    }
  }
  // RSA PKCS#1 v1.5 is deterministic and AjustarXMLAssinado takes out the
  // object's line breaks: the same key writes the same text.
  EXPECT_EQ(assinados[1], assinados[0]);
  EXPECT_EQ(assinados[2], assinados[0]);
}

// Whatever text stands around it, each signer signs the infNFe of the note's
// namespace by its own Id, and all three write the same text; what cannot be
// signed so is refused with its cause. Each result is checked by xmlsec1.
TEST_F(MsXml, CadaAssinadorAssinaOInfNFePeloProprioId) {
  const std::string ns = kNamespaceNFe;
  const std::string chave = std::string("NFe") + kChaveTeste;
  const std::string id = "Id=\"" + chave + "\"";
  const std::string utf8 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  const std::string nota = NotaTeste(2, "Ação");
  // Replaces every occurrence of de. The search resumes after the text just inserted, so a
  // replacement that contains de, such as "x<infNFe " for "<infNFe ", is not replaced again.
  const auto trocar = [](std::string texto, const std::string& de, const std::string& para) {
    for (std::size_t p = texto.find(de); p != std::string::npos; p = texto.find(de, p + para.size()))
      texto.replace(p, de.size(), para);
    return texto;
  };
  // Inserts text just before each "<infNFe " opening tag of the note.
  const auto antesDoInfNFe = [&](const std::string& texto) { return trocar(nota, "<infNFe ", texto + "<infNFe "); };
  // Moves infNFe under prefix n bound to the note's own namespace, so by namespace and local name
  // it is still the same element.
  const std::string prefixado =
      trocar(trocar(nota, "<infNFe ", "<n:infNFe xmlns:n=\"" + ns + "\" "), "</infNFe>", "</n:infNFe>");
  // An empty signature template written with self-closing tags and referring to #NFeFALSO. The
  // cases below use it to show that an existing signature over another Id does not take over the
  // signing.
  const std::string modeloAntigo =
      "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo><CanonicalizationMethod "
      "Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\" /><SignatureMethod "
      "Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\" /><Reference URI=\"#NFeFALSO\"><Transforms><Transform "
      "Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\" /><Transform "
      "Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\" /></Transforms><DigestMethod "
      "Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\" /><DigestValue></DigestValue></Reference></SignedInfo>"
      "<SignatureValue></SignatureValue><KeyInfo></KeyInfo></Signature>";
  struct Caso {
    std::string nome, xml;
    std::string erro;      // empty: it signs
    std::string conteudo;  // what the signed text carries, in UTF-8
  };
  // Cases with an empty erro must sign the genuine infNFe despite decoys: an infNFeX, an Id inside
  // attribute values, comments, another namespace, a prefixed infNFe and a signed protocol.
  // ISO-8859-1 and windows-1252 come back in UTF-8, while ISO-8859-15 is refused. The Id must be
  // an XML name, not start with a digit, and be unique.
  const Caso casos[] = {
      {"simples", utf8 + nota, "", "<infCpl>Ação</infCpl>"},
      {"sem declaração", nota, "", "<infCpl>Ação</infCpl>"},
      {"infNFeX antes", antesDoInfNFe("<infNFeX Id=\"NFeFALSO\"></infNFeX>"), "", ""},
      {"Id no valor de outro atributo", trocar(nota, "<infNFe ", "<infNFe dica='Id=\"NFeFALSO\"' "), "", ""},
      {"Id no valor de um atributo de NFe", trocar(nota, "<NFe ", "<NFe dica='x Id=\"NFeFALSO\"' "), "", ""},
      {"Id entre aspas simples", trocar(nota, id, "Id='" + chave + "'"), "", ""},
      {"comentário com infNFe antes", antesDoInfNFe("<!-- <infNFe Id=\"NFeFALSO\"> -->"), "", ""},
      {"infNFe de outro namespace antes", antesDoInfNFe("<x xmlns=\"urn:x\"><infNFe Id=\"NFeFALSO\"/></x>"), "", ""},
      {"brancos em volta do =", trocar(nota, id, "Id = \"" + chave + "\""), "", ""},
      {"Id com prefixo antes do próprio", trocar(nota, id, "xmlns:p=\"urn:p\" p:Id=\"NFeFALSO\" " + id),
       "O elemento infNFe tem outro atributo Id, de prefixo p", ""},
      {"infNFe com prefixo", prefixado, "", ""},
      {"assinatura antiga com outra referência", trocar(nota, "</NFe>", modeloAntigo + "</NFe>"), "", ""},
      {"protocolo assinado ao lado",
       "<nfeProc xmlns=\"" + ns + "\" versao=\"4.00\">" + nota +
           "<protNFe versao=\"4.00\"><infProt Id=\"ID135\"><nProt>135</nProt></infProt>" +
           trocar(modeloAntigo, "#NFeFALSO", "#ID135") + "</protNFe></nfeProc>",
       "", "<Reference URI=\"#ID135\">"},
      {"quebras de linha", trocar(NotaTeste(2, "linha 1\nlinha 2\r\nfim"), "<ide>", "<ide>\n  "), "",
       "<infCpl>linha 1linha 2fim</infCpl>"},
      {"ISO-8859-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + NotaTeste(2, "A\xE7\xE3o \xE9 \xFAtil"), "",
       "<infCpl>Ação é útil</infCpl>"},
      {"windows-1252",
       "<?xml version='1.0' encoding='windows-1252'?>" + NotaTeste(2,
                                                                   "\x80 \x93"
                                                                   "A\xE7\xE3o\x94"),
       "", "<infCpl>€ “Ação”</infCpl>"},
      {"outra codificação", "<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?>" + NotaTeste(2, "A\xE7\xE3o"),
       "Codificação do XML não suportada: iso-8859-15 (use UTF-8, ISO-8859-1 ou Windows-1252)", ""},
      {"só um infNFe de outro namespace", trocar(nota, "<infNFe ", "<infNFe xmlns=\"urn:x\" "),
       "Erro: Falha ao localizar o nó de Assinatura", ""},
      {"infNFe num namespace que NFe não tem",
       trocar(trocar(nota, "<NFe xmlns=\"" + ns + "\">", "<NFe>"), "<infNFe ", "<infNFe xmlns=\"" + ns + "\" "),
       "Erro: Falha ao localizar o nó de Assinatura", ""},
      {"Id que não é um nome", trocar(nota, id, "Id=\"NFe 1\""),
       "O Id \"NFe 1\" de infNFe não pode ser a referência da assinatura", ""},
      {"Id que começa por algarismo", trocar(nota, id, "Id=\"1NFe\""),
       "O Id \"1NFe\" de infNFe não pode ser a referência da assinatura", ""},
      {"Id repetido", antesDoInfNFe("<infNFeX " + id + "></infNFeX>"),
       "O Id \"" + chave + "\" de infNFe não é único no documento", ""},
  };
  const TSSLXmlSignLib assinadores[] = {xsLibXml2, xsMsXml, xsMsXmlCapicom};
  for (const Caso& c : casos) {
    std::vector<std::string> assinados;
    for (const TSSLXmlSignLib a : assinadores) {
      TDFeSSL ssl;
      Configurar(ssl, a);
      SCOPED_TRACE(c.nome + ", assinador " + std::to_string(a));
      // Each signer must raise exactly the same text.
      if (!c.erro.empty()) {
        EXPECT_EQ(MensagemDe<EZetaDFeException>([&] { ssl.Assinar(c.xml, "NFe", "infNFe"); }), c.erro);
        continue;
      }
      std::string assinado;
      // An unexpected exception is recorded as a failure and skipped, so the remaining signers
      // still run.
      try {
        assinado = ssl.Assinar(c.xml, "NFe", "infNFe");
      } catch (const EZetaDFeException& e) {
        ADD_FAILURE() << e.what();
        continue;
      }
      // Exactly one Reference to the note's own Id. In the signed-protocol case the #ID135
      // reference also stays, and conteudo checks for it.
      EXPECT_EQ(Ocorrencias(assinado, "<Reference URI=\"#" + chave + "\">"), 1);
      // An empty conteudo always passes, because find("") returns 0.
      EXPECT_NE(assinado.find(c.conteudo), std::string::npos);
      const ResultadoComando xmlsec = Xmlsec(assinado, "infNFe");
      EXPECT_EQ(xmlsec.status, 0) << xmlsec.saida;
      assinados.push_back(assinado);
    }
    // An empty Diferenca means the text is identical to the first signer's output.
    for (std::size_t i = 1; i < assinados.size(); ++i)
      EXPECT_EQ(Diferenca(assinados[i], assinados[0]), "") << c.nome << ", assinador " << i;
  }
}

// The other documents the program signs: each signer names the event and the
// voiding request by their own Id, in the same text.
TEST_F(MsXml, EventoEInutilizacaoPorCadaAssinador) {
  // The expected Ids are the ones EventoTeste and InutilizacaoTeste carry on infEvento and
  // infInut.
  const struct {
    std::string xml, documento, assinado, id;
  } casos[] = {
      {EventoTeste(), "evento", "infEvento", std::string("ID110111") + kChaveTeste + "01"},
      {InutilizacaoTeste(), "inutNFe", "infInut", "ID35241122233300018155001000000010000000020"},
  };
  for (const auto& c : casos) {
    std::vector<std::string> assinados;
    for (const TSSLXmlSignLib a : {xsLibXml2, xsMsXml, xsMsXmlCapicom}) {
      TDFeSSL ssl;
      Configurar(ssl, a);
      assinados.push_back(ssl.Assinar(c.xml, c.documento, c.assinado));
      EXPECT_NE(assinados.back().find("<Reference URI=\"#" + c.id + "\">"), std::string::npos) << c.documento << a;
      const ResultadoComando xmlsec = Xmlsec(assinados.back(), c.assinado);
      EXPECT_EQ(xmlsec.status, 0) << c.documento << a << xmlsec.saida;
    }
    EXPECT_EQ(Diferenca(assinados[1], assinados[0]), "") << c.documento;
    EXPECT_EQ(Diferenca(assinados[2], assinados[0]), "") << c.documento;
  }
}

// Both certificates are found by serial number through the WinCrypt crypto library, with kPinTeste
// as the password for each.
TEST_F(MsXml, PeloRepositorioComChaveNoBancoOuNoToken) {
  for (const char* pem : {"empresa.pem", "outra.pem"}) {
    TDFeSSL ssl;
    ssl.SetSSLCryptLib(cryWinCrypt);
    ssl.SetSSLXmlSignLib(xsMsXml);
    ssl.SetNumeroSerie(SerieOpenssl(pem));
    ssl.SetSenha(kPinTeste);
    const std::string assinado = ssl.Assinar(NotaTeste(1), "NFe", "infNFe");
    const ResultadoComando xmlsec = Xmlsec(assinado, "infNFe");
    EXPECT_EQ(xmlsec.status, 0) << pem << xmlsec.saida;
  }
}

TEST_F(MsXml, DocumentoComAssinaturaEhAssinadoNoLugar) {
  TDFeSSL ssl;
  Configurar(ssl, xsMsXml);
  // The note already holds a Signature template, so Assinar fills it in place and still writes
  // only one.
  const std::string modelo = ssl.SSLXmlSignClass().IncluirModeloAssinatura(NotaTeste(2), false, "NFe", "", "");
  const std::string assinado = ssl.Assinar(modelo, "NFe", "infNFe");
  EXPECT_EQ(Ocorrencias(assinado, "<Signature "), 1);
  EXPECT_EQ(Xmlsec(assinado, "infNFe").status, 0);
  // Another node than the default always gets a template of its own.
  const std::string outro = ssl.Assinar(modelo, "NFe", "infNFe", "//ds:Signature");
  EXPECT_EQ(Ocorrencias(outro, "<Signature "), 2);
}

// AplicarPadroes changes both arguments by reference. An empty node becomes ".//ds:Signature", and
// a namespace list without the ds declaration gets kDs and a space put in front.
TEST_F(MsXml, PadroesDoNoEDosEspacosDeNomes) {
  struct Caso {
    std::string no, espacos, noEsperado, espacosEsperados;
  };
  const std::string ds = kDs;
  const Caso casos[] = {
      {"", "", ".//ds:Signature", ds},
      {"//ds:Signature", ds, "//ds:Signature", ds},
      {"", "xmlns:n=\"x\"", ".//ds:Signature", ds + " xmlns:n=\"x\""},
      {"", ds + " xmlns:n=\"x\"", ".//ds:Signature", ds + " xmlns:n=\"x\""},
  };
  // Taken by value because AplicarPadroes writes to the fields.
  for (Caso c : casos) {
    TDFeSSLXmlSignMsXml::AplicarPadroes(c.no, c.espacos);
    EXPECT_EQ(c.no, c.noEsperado);
    EXPECT_EQ(c.espacos, c.espacosEsperados);
  }
}

TEST_F(MsXml, FalhasDoAssinador) {
  TDFeSSL ssl;
  // The CAPICOM signer with the OpenSSL crypto class is refused before any signing happens.
  Configurar(ssl, xsMsXmlCapicom);
  ssl.SetSSLCryptLib(cryOpenSSL);
  EXPECT_EQ(MensagemDe<EZetaDFeException>([&] { ssl.Assinar(NotaTeste(1), "NFe", "infNFe"); }),
            "Erro de configuração. SSLCryptClass não é TDFeCapicom");

  Configurar(ssl, xsMsXml);
  // The message echoes the XML with a UTF-8 declaration in front, so the signer adds one before
  // loading.
  const std::string quebrado = "<NFe><infNFe Id=\"NFe1\"><a></infNFe></NFe>";
  EXPECT_EQ(MensagemDe<EZetaDFeException>([&] { ssl.Assinar(quebrado, "NFe", "infNFe"); }),
            "Não foi possível carregar XML\r\n<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + quebrado);
  // The default node names a ds prefix the namespaces given do not carry.
  EXPECT_EQ(MensagemDe<EZetaDFeException>([&] { ssl.Assinar(NotaTeste(1), "NFe", "infNFe", "//nada"); }),
            "Erro ao encontrar nó para Assinatura");
}

TEST_F(MsXml, ConferenciaDaAssinatura) {
  TDFeSSL ssl;
  Configurar(ssl, xsMsXml);
  const std::string assinado = ssl.Assinar(NotaTeste(2), "NFe", "infNFe");
  // Replaces only the first occurrence, in a copy of assinado. If the text is missing, an
  // expectation fails and the copy comes back unchanged.
  const auto trocar = [&](const std::string& de, const std::string& para) {
    std::string texto = assinado;
    const std::size_t p = texto.find(de);
    EXPECT_NE(p, std::string::npos) << de;
    return p == std::string::npos ? texto : texto.replace(p, de.size(), para);
  };
  // semKeyInfo drops the whole KeyInfo element, tags included.
  const std::size_t inicio = assinado.find("<KeyInfo>");
  const std::string semKeyInfo =
      assinado.substr(0, inicio) + assinado.substr(assinado.find("</KeyInfo>") + std::string("</KeyInfo>").size());
  struct Caso {
    std::string xml, mensagem;
  };
  // Each defect gives its own text: a digest or signature value mismatch, a missing X509Data, a
  // certificate made invalid by '@', an unsigned note reported under the default node path, and an
  // XML that does not load.
  const Caso casos[] = {
      {trocar("PRODUTO DE TESTE 2", "PRODUTO DE TESTE 3"),
       "Erro ao verificar assinatura do arquivo: Reference digest does not match"},
      {trocar("<SignatureValue>", "<SignatureValue>AAAA"),
       "Erro ao verificar assinatura do arquivo: SignatureValue does not match"},
      {semKeyInfo, "Erro ao ler <X509Data> da Assinatura"},
      {trocar("<X509Certificate>", "<X509Certificate>@"), "Erro obter a Chave Publica de <X509Certificate>"},
      {NotaTeste(2), "Não foi possível ler o nó de Assinatura (.//ds:Signature)"},
      {"<NFe>", "Não foi possível carregar o arquivo."},
  };
  for (const Caso& c : casos) {
    std::string msg;
    EXPECT_FALSE(ssl.ValidarAssinatura(c.xml, msg, "infNFe")) << c.mensagem;
    EXPECT_EQ(msg, c.mensagem);
  }
}

// A reader takes the first infNFe: a signature over another one does not pass,
// nor one whose Id two elements carry.
TEST_F(MsXml, ElementoForjadoNaoPassa) {
  TDFeSSL ssl;
  Configurar(ssl, xsMsXml);
  const std::string assinado = ssl.Assinar(NotaTeste(1), "NFe", "infNFe");
  const std::string inicio = "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">";
  const std::string forjado = "<infNFe versao=\"4.00\" Id=\"NFe0\"><ide><nNF>999</nNF></ide></infNFe>";
  std::string antes = assinado;
  // The forged infNFe becomes NFe's first child, ahead of the signed one, whose Id it does not
  // share.
  antes.insert(antes.find(inicio) + inicio.size(), forjado);
  std::string msg;
  EXPECT_FALSE(ssl.ValidarAssinatura(antes, msg, "infNFe"));
  EXPECT_EQ(msg, "Erro ao verificar assinatura do arquivo: a referência não é o elemento infNFe");
  std::string dois = assinado;
  // 9 is the length of "</infNFe>", so a second element with the signed Id sits right after the
  // genuine one.
  dois.insert(dois.find("</infNFe>") + 9, "<infNFe Id=\"NFe" + std::string(kChaveTeste) + "\"/>");
  EXPECT_FALSE(ssl.ValidarAssinatura(dois, msg, "infNFe"));
  EXPECT_EQ(msg.rfind("Erro ao verificar assinatura do arquivo: Reference URI not found or not unique", 0), 0u) << msg;
  // The untouched text still verifies after these failures, so a failed check does not affect a
  // later one.
  EXPECT_TRUE(ssl.ValidarAssinatura(assinado, msg, "infNFe")) << msg;
}

TEST_F(MsXml, ValidacaoPeloSchema) {
  TDFeSSL ssl;
  Configurar(ssl, xsMsXml);
  const std::string schema = PastaSchemasPadrao() + "nfe_v4.00.xsd";
  const std::string assinado = ssl.Assinar(NotaTeste(1), "NFe", "infNFe");
  std::string msg;
  EXPECT_TRUE(ssl.Validar(assinado, schema, msg)) << msg;
  // A successful validation leaves the message empty.
  EXPECT_EQ(msg, "");

  std::string invalido = assinado;
  // 16 is the length of "<tpAmb>2</tpAmb>", and the schema rejects the value 9.
  invalido.replace(invalido.find("<tpAmb>2</tpAmb>"), 16, "<tpAmb>9</tpAmb>");
  EXPECT_FALSE(ssl.Validar(invalido, schema, msg));
  EXPECT_NE(msg.find("tpAmb"), std::string::npos) << msg;

  EXPECT_FALSE(ssl.Validar("<NFe>\n<a>", schema, msg));
  EXPECT_EQ(msg.rfind("Não foi possível carregar o arquivo.\r\nErr: ", 0), 0u) << msg;
  EXPECT_NE(msg.find(", Lin: 2, Pos: "), std::string::npos) << msg;
}

}  // namespace
