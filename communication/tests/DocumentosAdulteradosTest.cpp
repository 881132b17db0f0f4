// Tampered notes against the checks: for each, the signature verdict (ours and
// xmlsec1's, trusting only the test CA), the schema verdict and what the loader
// takes in. A valid signature must vouch for exactly what is read: spellings
// the canonical form ignores read as the signed values, content outside the
// signed element is refused, a note whose signature or signer fails is not
// loaded, a protocol of another note authorises nothing, and honest notes
// (own, processed with the namespace on nfeProc only, with the authority's
// signed protocol, with a byte-order mark or comments around) load and verify.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "AdulteracaoTeste.h"
#include "ArquivosTeste.h"
#include "CertificadosTeste.h"
#include "Clock.h"
#include "ComandoTeste.h"
#include "ExcecaoTeste.h"
#include "NotasReferenciaTeste.h"
#include "ZetaDFeSSL.h"
#include "ZetaNFe.h"
#include "ZetaNFeException.h"
#include "ZetaNFeLeituraSegura.h"
#include "ZetaNFeNotasFiscais.h"
#include "ZetaNFeProtocoloArmazenado.h"
#include "ZetaUtilXml.h"
#include "pcnNFe.h"

using namespace adulteracao;

namespace {

constexpr const char* kForjado = "FORJADO";

// Everything the hardened read gives, or why it refused.
std::string Leitura(const std::string& xml) {
  try {
    const TNFeLida l = LerNFeSegura(xml, true);
    return "texto=" + l.Texto + "\nnfe=" + ElementoNFeCanonico(xml) + "\ncert=" + l.Certificado + "\nchave=" + l.Chave +
           "\nemit=" + l.Emitente + "\ndigest=" + l.DigestValue + "\nassinada=" + std::to_string(l.Assinada) +
           "\nprocessada=" + std::to_string(l.Processada) + "\nfalha=" + l.FalhaAssinatura +
           "\nprotocolo=" + l.FalhaProtocolo;
  } catch (const EZetaNFeException& e) {
    return std::string("recusado: ") + e.what();
  }
}

class DocumentosAdulterados : public ::testing::Test {
 protected:
  void SetUp() override {
    Clock::SetNow(EncodeDateTime(2026, 12, 12, 10, 31, 0, 0));
    for (TZetaNFe* c : {&origem_, &destino_}) {
      ConfigurarAssinante(*c);
      auto& conf = c->Configuracoes();
      conf.Geral().RetirarAcentos = false;
      conf.RespTec().IdCSRT = notas_referencia::kIdCSRT;
      conf.RespTec().CSRT = notas_referencia::kCSRT;
    }
  }
  void TearDown() override { Clock::ResetNow(); }

  NotaFiscal& Nota() {
    NotaFiscal& nota = origem_.ListaNotas().NovaNota();
    notas_referencia::NotaResponsavelTecnico(nota.NFe());
    return nota;
  }

  // The reference note signed with the PKCS#12 given (the note itself names
  // the test company as its emitter).
  std::string AssinadaCom(const std::string& pfx) {
    TDFeSSL ssl;
    ssl.SetSSLCryptLib(cryOpenSSL);
    ssl.SetSSLXmlSignLib(xsLibXml2);
    ssl.SetArquivoPFX(pfx);
    ssl.SetSenha(kSenhaCertificadosTeste);
    return ssl.Assinar(EnsureUtf8Xml(Nota().MontarXML()), "NFe", "infNFe");
  }

  // A self-signed certificate that names the test company's CNPJ.
  std::string AutoAssinado() {
    const std::string base = pasta_.File("auto");
    const ResultadoComando r = Executar(
        "openssl req -x509 -newkey rsa:2048 -nodes -days 30 -keyout '" + base + ".key' -out '" + base +
        ".pem' -subj '/C=BR/O=ICP-Brasil/CN=EMPRESA TESTE LTDA:11222333000181' -addext "
        "'subjectAltName=otherName:2.16.76.1.3.3;OCTETSTRING:11222333000181' 2>&1 && openssl pkcs12 -export -inkey '" +
        base + ".key' -in '" + base + ".pem' -passout pass:" + kSenhaCertificadosTeste + " -out '" + base +
        ".pfx' 2>&1");
    EXPECT_EQ(r.status, 0) << r.saida;
    return base + ".pfx";
  }

  bool Xmlsec(const std::string& xml) { return VerificarComXmlsec(xml, pasta_); }

  // What the loader took in, or the reason it refused.
  std::string Carregado(const std::string& xml) {
    TNotasFiscais& lista = destino_.ListaNotas();
    lista.Clear();
    try {
      if (!lista.CarregarTexto(xml) || lista.Count() != 1) return "nenhuma nota";
    } catch (const EZetaNFeException& e) {
      return std::string("recusado: ") + e.what();
    }
    const NotaFiscal& nota = lista.Nota(0);
    const TNFe& n = nota.NFe();
    aviso_ = nota.ErroValidacao();
    const std::string& texto = nota.XMLOriginal();
    return "dest=" + n.Dest.xNome + " vNF=" + n.Total.ICMSTot.vNF.ToString() + " itens=" +
           std::to_string(n.Det.Count()) + " xProd=" + n.Det[0].Prod.xProd + " infCpl=" + n.InfAdic.infCpl +
           " dup=" + std::to_string(n.Cobr.dup.Count()) + " nProt=" + n.procNFe.nProt +
           " protNFe no texto=" + (texto.find("<protNFe") != std::string::npos ? "sim" : "não") +
           " BOM=" + (texto.find("\xEF\xBB\xBF") != std::string::npos ? "sim" : "não");
  }

  // A DigestValue recomputed for content changed after signing (which needs no
  // key), by xmllint's canonical form and openssl's SHA-1.
  std::string ResumoRecalculado(const std::string& xml) {
    std::string inf = TextBetween(xml, "<infNFe", "</infNFe>", true);
    inf.insert(std::string("<infNFe").size(), std::string(" xmlns=\"") + kNs + "\"");
    const std::string arquivo = pasta_.File("inf.xml");
    std::ofstream(arquivo, std::ios::binary | std::ios::trunc) << inf;
    const ResultadoComando r =
        Executar("xmllint --c14n '" + arquivo + "' | openssl dgst -sha1 -binary | base64 -w0");
    EXPECT_EQ(r.status, 0) << r.saida;
    return Trocar(xml, "<DigestValue>" + DigestValue(xml), "<DigestValue>" + r.saida);
  }

  // The protocol signed by the fake authority's certificate (or the one
  // named) with xmlsec1; `depois` is applied to the signed text.
  std::string ProtocoloAssinado(const std::string& chave, const std::string& digVal,
                                const std::function<std::string(std::string)>& depois = nullptr,
                                const std::string& certificado = "servidor") {
    const std::string assinado = AssinarProtocolo(chave, digVal, certificado, pasta_);
    return depois ? depois(assinado) : assinado;
  }

  // Our signature verdict on the text as a loaded note's file: empty when valid.
  std::string Assinatura(const std::string& xml) {
    NotaFiscal& nota = destino_.ListaNotas().NovaNota();
    nota.DefinirXMLOriginal(xml);
    return nota.ConferirAssinatura() ? std::string() : nota.ErroValidacao();
  }

  std::string Esquema(const std::string& xml) {
    NotaFiscal& nota = destino_.ListaNotas().NovaNota();
    nota.NFe().infNFe.Versao = 4.0;
    nota.DefinirXMLOriginal(xml);
    try {
      nota.ValidarNota();
      return {};
    } catch (const EZetaNFeException&) {
      return nota.ErroValidacaoCompleto();
    }
  }

  TZetaNFe origem_;
  TZetaNFe destino_;
  TempDir pasta_{"adulterados"};
  std::string aviso_;  // the last loaded note's ErroValidacao
};

}  // namespace

TEST_F(DocumentosAdulterados, EachTamperingGetsItsVerdictsAndNoneLoadsForgedContent) {
  NotaFiscal& propria = Nota();
  propria.AssinarNota();
  const std::string honesta = propria.XMLAssinado();
  const std::string chave = propria.NumeroChave();
  const std::string vNF = TextBetween(honesta, "<vNF>", "</vNF>");
  ASSERT_FALSE(vNF.empty());
  const std::string digest = DigestValue(honesta);
  const std::string lido = Carregado(honesta);
  ASSERT_EQ(lido.find("recusado"), std::string::npos) << lido;
  const std::string lidoProcessada =
      lido.substr(0, lido.rfind("nProt=")) + "nProt=135260000000001 protNFe no texto=sim BOM=não";
  ASSERT_EQ(lido.substr(lido.rfind("nProt=")), "nProt= protNFe no texto=não BOM=não");
  // Another note's digest, which a protocol of that note carries.
  const std::string outroDigest = DigestValue(Trocar(honesta, "<DigestValue>" + digest.substr(0, 4), "<DigestValue>AAAA"));

  // kSemProtocolo: the note loads as signed, its protocol dropped and reported.
  enum Carga { kHonesta, kProcessada, kSemProtocolo, kRecusa, kAssinadoPorOutro };
  struct Caso {
    const char* nome;
    std::function<std::string()> texto;
    bool assinatura, xmlsec, esquema;
    Carga carga;
    const char* motivo;  // part of our signature verdict or of the refusal
  };
  const std::string comentario = std::string("<!--<dest><xNome>") + kForjado + "</xNome></dest><det nItem=\"9\"><prod>" +
                                 "<xProd>" + kForjado + "</xProd></prod></det><total><ICMSTot><vNF>1.00</vNF>" +
                                 "</ICMSTot></total><infAdic><infCpl>" + kForjado + "</infCpl></infAdic>-->";
  const std::string grupoForjado = std::string("<infAdic><infCpl>") + kForjado + "</infCpl></infAdic>";
  const std::string duplicata = "<cobr><dup><nDup>001</nDup><dVenc>2027-01-01</dVenc><vDup>1.00</vDup></dup></cobr>";
  const Caso casos[] = {
      {"own note", [&] { return honesta; }, true, true, true, kHonesta, ""},
      {"processed note, namespace on nfeProc", [&] { return Processada(honesta, Protocolo(chave, digest)); }, true,
       true, true, kProcessada, ""},
      {"processed note, protocol signed by the authority",
       [&] { return Processada(honesta, ProtocoloAssinado(chave, digest)); }, true, true, true, kProcessada, ""},
      {"byte-order mark", [&] { return "\xEF\xBB\xBF" + honesta; }, true, true, true, kHonesta, ""},
      {"byte-order mark, processed note",
       [&] { return "\xEF\xBB\xBF" + Processada(honesta, Protocolo(chave, digest)); }, true, true, true, kProcessada,
       ""},
      {"comment holding </NFe> inside NFe",
       [&] { return DepoisDaAbertura(honesta, "NFe", "<!-- </NFe> -->"); }, true, true, true, kHonesta, ""},
      {"comment after the root", [&] { return honesta + "\n<!-- fim </NFe> -->\n"; }, true, true, true, kHonesta, ""},
      {"comment holding </nfeProc> after a processed note's root",
       [&] { return Processada(honesta, Protocolo(chave, digest)) + "<!-- </NFe></nfeProc> -->"; }, true, true, true,
       kProcessada, ""},
      {"invented protocol without digVal", [&] { return Processada(honesta, Protocolo(chave, "")); }, false, true,
       true, kSemProtocolo, "digVal"},
      {"protocol of another note's digest", [&] { return Processada(honesta, Protocolo(chave, outroDigest)); },
       false, true, true, kSemProtocolo, "digVal"},
      {"protocol of another key",
       [&] {
         const std::string outraChave = chave.substr(0, 43) + (chave[43] == '1' ? "2" : "1");
         return Processada(honesta, Protocolo(outraChave, digest));
       },
       false, true, true, kSemProtocolo, "chave do protocolo"},
      {"authority's protocol altered after signing",
       [&] {
         return Processada(honesta, ProtocoloAssinado(chave, digest, [](std::string p) {
                             return Trocar(p, "<nProt>135260000000001", "<nProt>135260000000009");
                           }));
       },
       false, true, true, kSemProtocolo, "assinatura do protocolo"},
      // Signature chains are anchored in the ICP-Brasil roots and the file named (the test CA here).
      {"protocol signed under a CA outside the trusted roots",
       [&] { return Processada(honesta, ProtocoloAssinado(chave, digest, nullptr, "servidor-estranho")); }, false,
       true, true, kSemProtocolo, "cadeia confiável"},
      {"processing instruction with the signer's CNPJ before infNFe",
       [&] {
         return DepoisDaAbertura(AssinadaCom(CertificadoTeste("outra.pfx")), "NFe",
                                 "<?x <emit><CNPJ>11444777000161</CNPJ></emit>?>");
       },
       false, true, true, kRecusa, "11444777000161"},
      {"digest recomputed after a change",
       [&] {
         return ResumoRecalculado(
             Trocar(honesta, "<vNF>" + vNF, "<vNF>" + std::string(1, vNF[0] == '9' ? '8' : '9') + vNF.substr(1)));
       },
       false, false, true, kRecusa, "SignatureValue não confere"},
      {"comments with fields inside infNFe", [&] { return DepoisDaAbertura(honesta, "infNFe", comentario); }, true,
       true, true, kHonesta, ""},
      {"end tag with a blank", [&] { return Trocar(honesta, "</vNF>", "</vNF >"); }, true, true, true, kHonesta, ""},
      {"character reference",
       [&] { return Trocar(honesta, "<vNF>" + vNF, "<vNF>&#" + std::to_string(int{vNF[0]}) + ";" + vNF.substr(1)); },
       true, true, true, kHonesta, ""},
      {"comment inside a value", [&] { return Trocar(honesta, "<vNF>" + vNF.substr(0, 1), "<vNF>" + vNF.substr(0, 1) + "<!--0-->"); },
       true, true, true, kHonesta, ""},
      {"processing instruction with fields outside infNFe",
       [&] { return DepoisDaAbertura(honesta, "NFe", "<?x " + comentario.substr(4, comentario.size() - 7) + "?>"); },
       true, true, true, kHonesta, ""},
      // Canonical XML keeps instructions, so inside infNFe one breaks the digest.
      {"processing instruction inside a value",
       [&] { return Trocar(honesta, "<vNF>" + vNF.substr(0, 1), "<vNF>" + vNF.substr(0, 1) + "<?x 1?>"); }, false,
       false, true, kRecusa, "DigestValue não confere"},
      {"group after the signature", [&] { return AntesDe(honesta, "</NFe>", grupoForjado); }, false, true, false,
       kRecusa, "<infAdic> em <NFe>, fora do elemento assinado"},
      {"second infNFe without items",
       [&] {
         return AntesDe(honesta, "</NFe>",
                        "<infNFe versao=\"4.00\" Id=\"NFe" + chave + "X\">" + duplicata + grupoForjado + "</infNFe>");
       },
       false, true, false, kRecusa, "mais de um elemento infNFe"},
      {"second infNFe first",
       [&] { return DepoisDaAbertura(honesta, "NFe", "<infNFe versao=\"4.00\">" + duplicata + "</infNFe>"); }, false,
       true, false, kRecusa, "mais de um elemento infNFe"},
      {"group inside the signature",
       [&] { return AntesDe(honesta, "</X509Data>", "<X509SubjectName>x</X509SubjectName>"); }, false, true, false,
       kRecusa, "<X509SubjectName> em <X509Data>"},
      {"group inside the protocol",
       [&] { return Processada(honesta, Protocolo(chave, digest, grupoForjado)); }, false, true, false, kRecusa,
       "<infAdic> em <infProt>"},
      {"text after the document", [&] { return honesta + grupoForjado; }, false, false, false, kRecusa, ""},
      {"internal DTD with an entity",
       [&] {
         return Trocar(honesta, "?>", "?><!DOCTYPE NFe [<!ENTITY e \"" + std::string(kForjado) + "\">]>");
       },
       false, true, false, kRecusa, "DTD"},
      {"undeclared entity", [&] { return Trocar(honesta, "<xNome>", "<xNome>&xxe;"); }, false, false, false, kRecusa,
       "xxe"},
      {"altered byte",
       [&] { return Trocar(honesta, "<vNF>" + vNF, "<vNF>" + std::string(1, vNF[0] == '9' ? '8' : '9') + vNF.substr(1)); },
       false, false, true, kRecusa, "DigestValue não confere"},
      {"certificate of another CNPJ", [&] { return AssinadaCom(CertificadoTeste("outra.pfx")); }, false, true, true,
       kRecusa, "11444777000161"},
      {"self-signed certificate of the emitter's CNPJ", [&] { return AssinadaCom(AutoAssinado()); }, false, false,
       true, kAssinadoPorOutro, "cadeia confiável"},
      {"invalid UTF-8", [&] { return Trocar(honesta, "Comércio", "Com\xE9rcio"); }, false, false, false, kRecusa,
       "byte 0xE9 na posição"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const std::string xml = c.texto();
    // A blank in the root's tag changes nothing read.
    // (A byte that is not UTF-8 is refused before either, at a position the blank shifts.)
    if (const std::string leitura = Leitura(xml); leitura.find("UTF-8 válido") == std::string::npos) {
      EXPECT_EQ(leitura, Leitura(PelaArvore(xml)));
    }
    const std::string assinatura = Assinatura(xml);
    EXPECT_EQ(assinatura.empty(), c.assinatura) << assinatura;
    if (!c.assinatura && c.carga != kRecusa) {
      EXPECT_NE(assinatura.find(c.motivo), std::string::npos) << assinatura;
    }
    EXPECT_EQ(Xmlsec(xml), c.xmlsec);
    const std::string esquema = Esquema(xml);
    EXPECT_EQ(esquema.empty(), c.esquema) << esquema;
    const std::string carregado = Carregado(xml);
    if (c.carga != kRecusa) {
      EXPECT_EQ(carregado.find(kForjado), std::string::npos) << carregado;
    }
    switch (c.carga) {
      case kHonesta:
        EXPECT_EQ(carregado, lido);
        break;
      case kProcessada:
        EXPECT_EQ(carregado, lidoProcessada);
        break;
      case kSemProtocolo:
        EXPECT_EQ(carregado, lido);
        EXPECT_NE(aviso_.find("Protocolo de autorização desconsiderado"), std::string::npos) << aviso_;
        EXPECT_NE(aviso_.find(c.motivo), std::string::npos) << aviso_;
        {
          // Read only to be checked (the window's signature check), the text stays whole and fails.
          NotaFiscal& conferida = destino_.ListaNotas().NovaNota();
          ASSERT_TRUE(conferida.CarregarXML(xml, false));
          EXPECT_FALSE(conferida.ConferirAssinatura());
          EXPECT_NE(conferida.ErroValidacao().find(c.motivo), std::string::npos) << conferida.ErroValidacao();
        }
        break;
      case kRecusa:
        EXPECT_EQ(carregado.rfind("recusado: ", 0), 0u) << carregado;
        EXPECT_NE(carregado.find(c.motivo), std::string::npos) << carregado;
        break;
      case kAssinadoPorOutro:
        // What was signed is read; the verdict says the signer is not the emitter's.
        EXPECT_EQ(carregado.find("recusado"), std::string::npos) << carregado;
        break;
    }
  }
}

namespace {

std::string ParteAssinada(const std::string& xml) { return TextBetween(xml, "<infNFe", "</infNFe>", true); }

}  // namespace

// Notes read from a file and written back, or given a protocol, keep the bytes
// their signature covers: the project's own, one laid out as another issuer's
// program does (indented with LF, accents, the offset of Amazonas) and signed by
// xmlsec1, and both as processed notes.
TEST_F(DocumentosAdulterados, StoredNotesKeepTheirSignedBytes) {
  NotaFiscal& propria = Nota();
  propria.AssinarNota();
  const std::string chave = propria.NumeroChave();

  std::string layout = TrocarTodos(EnsureUtf8Xml(Nota().MontarXML()), "><", ">\n  <");
  // Whatever offset the writer took from this machine, the other program wrote Amazonas's.
  layout = TrocarTodos(TrocarTodos(layout, "-03:00<", "-04:00<"), "+00:00<", "-04:00<");
  layout = Trocar(layout, "</NFe>", TrocarTodos(kModeloAssinatura, "%CHAVE%", chave) + "\n</NFe>\n");
  const std::string modelo = pasta_.File("modelo.xml"), terceiro = pasta_.File("terceiro.xml");
  std::ofstream(modelo, std::ios::binary) << layout;
  const ResultadoComando assinou =
      Executar("xmlsec1 --sign --privkey-pem '" + CertificadoTeste("empresa.key") + "," + CertificadoTeste("empresa.pem") +
               "' --id-attr:Id infNFe --output '" + terceiro + "' '" + modelo + "' 2>&1");
  ASSERT_EQ(assinou.status, 0) << assinou.saida;
  const std::string outro = ReadFile(terceiro);
  ASSERT_NE(outro.find("-04:00"), std::string::npos);
  ASSERT_NE(outro.find("\n  <"), std::string::npos);
  ASSERT_NE(outro.find("Comércio"), std::string::npos);

  const std::string protocolo = "<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>AM4.00</verAplic><chNFe>" +
                                chave + "</chNFe><dhRecbto>2026-12-12T09:35:00-04:00</dhRecbto><nProt>113260000000002" +
                                "</nProt><cStat>101</cStat><xMotivo>Cancelamento de NF-e homologado</xMotivo>" +
                                "</infProt></protNFe>";
  const struct {
    const char* nome;
    std::string xml;
  } amostras[] = {
      {"own", propria.XMLAssinado()},
      {"other layout", outro},
      {"own processed", Processada(propria.XMLAssinado(), Protocolo(chave, DigestValue(propria.XMLAssinado())))},
      {"other layout processed", Processada(outro, Protocolo(chave, DigestValue(outro)))},
  };
  for (const auto& a : amostras) {
    SCOPED_TRACE(a.nome);
    ASSERT_TRUE(Xmlsec(a.xml));
    const std::string assinada = ParteAssinada(a.xml);
    ASSERT_FALSE(assinada.empty());

    const std::string entrada = pasta_.File("entrada.xml");
    std::ofstream(entrada, std::ios::binary | std::ios::trunc) << a.xml;
    TNotasFiscais& lista = destino_.ListaNotas();
    lista.Clear();
    ASSERT_TRUE(lista.CarregarArquivo(entrada));
    NotaFiscal& nota = lista.Nota(0);
    EXPECT_EQ(nota.NFe().Emit.xNome, "Comércio de Peças & Acessórios Ltda");
    ASSERT_TRUE(nota.SalvarXML("saida.xml", pasta_.File("")));
    const std::string salvo = ReadFile(pasta_.File("saida.xml"));
    EXPECT_EQ(ParteAssinada(salvo), assinada);
    EXPECT_TRUE(Xmlsec(salvo));
    EXPECT_TRUE(nota.ConferirAssinatura()) << nota.ErroValidacao();

    // A protocol (here a cancellation) is spliced beside the stored bytes.
    const std::string comProtocolo = InserirProtocoloNaNFe(a.xml, protocolo, "4.00");
    EXPECT_EQ(ParteAssinada(comProtocolo), assinada);
    EXPECT_TRUE(Xmlsec(comProtocolo));
    EXPECT_EQ(Esquema(comProtocolo), "");
    EXPECT_EQ(Carregado(comProtocolo).substr(Carregado(comProtocolo).rfind("nProt=")),
              "nProt=113260000000002 protNFe no texto=sim BOM=não");
    EXPECT_EQ(comProtocolo.find("135260000000001"), std::string::npos);  // the earlier protocol is dropped
  }
}

// A company's certificate under the trusted roots can sign any protocol: one
// signed by the emitter (its CNPJ root) is a forgery and dropped; one signed
// by anyone else counts no more than an unsigned copy, and the signature
// check names its signer and says that only a query confirms it.
TEST_F(DocumentosAdulterados, SignerOfAProtocolNeverAddsTrust) {
  const std::string soConsulta =
      ": a chave e o resumo conferem com a nota, mas só a consulta à SEFAZ (\"Consultar\") confirma a autorização";
  const std::string peloEmitente =
      "protocolo assinado pelo próprio emitente, \"EMPRESA TESTE LTDA\" (CNPJ 11222333000181)";
  struct Caso {
    const char* nome;
    const char* emitente;
    const char* certificado;  // of the protocol's signature; empty: unsigned
    bool conta;
    std::string dito;  // of the signer when it counts, why it was dropped when not
  };
  const Caso casos[] = {
      {"unsigned", kCnpjEmpresaTeste, "", true, "O protocolo de autorização não traz assinatura"},
      {"the fake authority's certificate", kCnpjEmpresaTeste, "servidor", true,
       "O protocolo de autorização traz a assinatura de \"127.0.0.1\" (CNPJ não identificado)"},
      {"another company", kCnpjEmpresaTeste, "outra", true,
       "O protocolo de autorização traz a assinatura de \"OUTRA EMPRESA SA\" (CNPJ 11444777000161)"},
      {"the emitter itself", kCnpjEmpresaTeste, "empresa", false, peloEmitente},
      // A branch's note, the protocol signed with the head office's certificate.
      {"the emitter's CNPJ root", "11222333000262", "empresa", false, peloEmitente},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    NotaFiscal& propria = Nota();
    propria.NFe().Emit.CNPJCPF = c.emitente;
    propria.AssinarNota();
    const std::string chave = propria.NumeroChave();
    const std::string digest = DigestValue(propria.XMLAssinado());
    const std::string xml =
        Processada(propria.XMLAssinado(), *c.certificado ? ProtocoloAssinado(chave, digest, nullptr, c.certificado)
                                                         : Protocolo(chave, digest));
    ASSERT_TRUE(Xmlsec(xml));

    const std::string carregado = Carregado(xml);
    EXPECT_NE(carregado.find(c.conta ? "nProt=135260000000001 protNFe no texto=sim" : "nProt= protNFe no texto=não"),
              std::string::npos)
        << carregado;
    EXPECT_EQ(aviso_, c.conta ? std::string()
                              : "Protocolo de autorização desconsiderado na NF-e " + chave + ": " + c.dito +
                                    ": só a SEFAZ emite o protocolo");

    // The window's signature check reads the file whole, only to judge it.
    TNotasFiscais& lista = destino_.ListaNotas();
    lista.Clear();
    NotaFiscal& conferida = lista.NovaNota();
    ASSERT_TRUE(conferida.CarregarXML(xml, false));
    std::string erros;
    EXPECT_EQ(lista.ConferirAssinaturas(erros), c.conta) << erros;
    EXPECT_EQ(conferida.AvisoAssinatura(), c.conta ? c.dito + soConsulta : std::string());
    if (!c.conta) {
      EXPECT_NE(erros.find("Protocolo de autorização não confere: " + c.dito), std::string::npos) << erros;
    }
  }
}
