// Notes whose issuer put layout groups where the layout has none, signed with
// the issuer's own certificate (xmlsec1 accepts each signature). A valid
// signature vouches for the text, not for where the reader looks: each such
// note is refused with its cause on every way in (a text, a batch, a file,
// libxml2's tree and the one-pass reader, bare and processed), and "Validar
// Assinatura" says why; what is out of place only in a way the reader ignores
// is read at its layout place.

#include <gtest/gtest.h>

#include <functional>

#include "AdulteracaoTeste.h"
#include "ArquivosTeste.h"
#include "CertificadosTeste.h"
#include "Clock.h"
#include "NotaTeste.h"
#include "ZetaNFe.h"
#include "ZetaNFeException.h"
#include "ZetaNFeNotasFiscais.h"
#include "pcnNFe.h"

using namespace adulteracao;

namespace {

constexpr const char* kVitima =
    "<emit><CNPJ>99888777000100</CNPJ><xNome>VITIMA COMERCIO SA</xNome><enderEmit><xLgr>RUA B</xLgr><nro>2</nro>"
    "<xBairro>CENTRO</xBairro><cMun>3550308</cMun><xMun>SAO PAULO</xMun><UF>SP</UF><CEP>01001000</CEP></enderEmit>"
    "<IE>222222222222</IE>"
    "<CRT>3</CRT></emit>";
// A 44-digit key other than kChaveTeste. The last case hides it inside another attribute's value,
// and the key read must still be kChaveTeste.
constexpr const char* kOutraChave = "35240599888777000100550010000009991000009990";

// Each test gets a fresh component and a temporary folder. Nothing loaded or written in one test
// reaches another.
class NotasForaDoLeiaute : public ::testing::Test {
 protected:
  void SetUp() override {
    // The clock is fixed for code that asks Clock for the time, so signing and loading see the
    // same moment on every run.
    Clock::SetNow(EncodeDateTime(2024, 5, 10, 10, 30, 0, 0));
    ConfigurarCarga(nfe_);
  }
  // Restores the real clock so the fixed time does not leak into later tests.
  void TearDown() override { Clock::ResetNow(); }

  // Signs with the test key through AssinarComXmlsec, using this fixture's folder. Whatever the
  // text holds at that point is covered by a valid signature.
  std::string Assinada(const std::string& nfe) { return AssinarComXmlsec(nfe, kChaveTeste, pasta_); }

  // What one way in took: the emitter and key read, or why it refused.
  std::string Carregar(const std::function<bool(TNotasFiscais&)>& carregar) {
    TNotasFiscais& lista = nfe_.ListaNotas();
    if (std::string recusa = Recusa(lista, carregar); !recusa.empty()) return recusa;
    // The last note is taken because a load appends. In the batch path the honest note comes
    // first, so this describes the adulterated one.
    const NotaFiscal& nota = lista.Nota(lista.Count() - 1);
    // Example for the honest note: "emit=11222333000181 EMPRESA TESTE LTDA chave=" then
    // kChaveTeste, then " nNF=123 cStat=0".
    return "emit=" + nota.NFe().Emit.CNPJCPF + " " + nota.NFe().Emit.xNome + " chave=" + nota.NumeroChave() +
           " nNF=" + std::to_string(nota.NFe().Ide.nNF) + " cStat=" + std::to_string(nota.CodigoStatus());
  }

  // "Validar Assinatura" on the text: empty when valid.
  std::string Validar(const std::string& xml) {
    // A new note receives the raw text, so the check runs on exactly the signed bytes.
    NotaFiscal& nota = nfe_.ListaNotas().NovaNota();
    nota.DefinirXMLOriginal(xml);
    // Success gives an empty string, so callers can test for a cause with find or compare to "".
    return nota.ConferirAssinatura() ? std::string() : nota.ErroValidacao();
  }

  TZetaNFe nfe_;
  // Holds the signing work files and the nota.xml that the file path reads. It is shared by every
  // case of the test.
  TempDir pasta_{"fora-do-leiaute"};
};

}  // namespace

TEST_F(NotasForaDoLeiaute, EachMisplacedGroupIsRefusedOnEveryWayIn) {
  // Every case adulterates this unsigned text and signs the result, so each signature covers the
  // adulteration.
  const std::string base = NotaTeste(2, "OBSERVACAO");
  const std::string honesta = Assinada(base);
  const std::string digest = DigestValue(honesta);
  // This is the baseline. Cases with an empty cause must read exactly like it.
  const std::string lidoHonesta = Carregar([&](TNotasFiscais& l) { return l.CarregarTexto(honesta); });
  // An unprocessed note reports cStat=0, and the reference note's number is 123.
  ASSERT_EQ(lidoHonesta, std::string("emit=11222333000181 EMPRESA TESTE LTDA chave=") + kChaveTeste +
                             " nNF=123 cStat=0");

  // The forged protocol authorises kChaveTeste with cStat 100. It is planted inside the signed
  // part by two of the cases, and both are expected to be refused.
  const std::string protocoloForjado =
      "<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>X</verAplic><chNFe>" + std::string(kChaveTeste) +
      "</chNFe><dhRecbto>2024-05-10T10:05:00-03:00</dhRecbto><nProt>135240000099999</nProt><cStat>100</cStat>"
      "<xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe>";
  struct Caso {
    const char* nome;
    std::function<std::string(const std::string&)> adulterar;  // the unsigned note
    const char* causa;  // part of the refusal; empty: it loads, read at its layout place
  };
  // Cases 1 to 18 name the refusal cause. The last three must load as the honest note does.
  const Caso casos[] = {
      {"second emit inside ide", [](const std::string& n) { return DepoisDaAbertura(n, "ide", kVitima); },
       "elemento <emit> fora do lugar, dentro de <ide>"},
      {"second emit inside ide in another namespace",
       [](const std::string& n) {
         // The tags are unchanged, but the default namespace is urn:outro. The refusal names the
         // namespace, not the place.
         return DepoisDaAbertura(n, "ide", Trocar(kVitima, "<emit>", "<emit xmlns=\"urn:outro\">"));
       },
       "elemento <emit> fora do espaço de nomes da NF-e em <ide>"},
      {"second emit inside ide with a prefix",
       [](const std::string& n) {
         // The prefix n is bound to kNs. The refusal is for using a prefix at all, even though the
         // element is also out of place.
         return DepoisDaAbertura(n, "ide",
                                 std::string("<n:emit xmlns:n=\"") + kNs +
                                     "\"><n:CNPJ>99888777000100</n:CNPJ></n:emit>");
       },
       "Uso de prefixo de namespace não permitido: <n:emit>"},
      {"emit in capitals inside ide",
       [](const std::string& n) {
         // The layout's spelling is matched by case, so <EMIT> is reported as a misspelt <emit>.
         return DepoisDaAbertura(n, "ide", "<EMIT><CNPJ>99888777000100</CNPJ></EMIT>");
       },
       "elemento <EMIT> em <ide>: o leiaute o escreve <emit>"},
      {"field in small letters before the emitter's CNPJ",
       [](const std::string& n) { return DepoisDaAbertura(n, "emit", "<cnpj>99888777000100</cnpj>"); },
       "elemento <cnpj> em <emit>: o leiaute o escreve <CNPJ>"},
      {"second emit right after the first", [](const std::string& n) { return AntesDe(n, "<dest>", kVitima); },
       "elemento <emit> repetido em <infNFe>"},
      {"second emit before the first", [](const std::string& n) { return AntesDe(n, "<emit>", kVitima); },
       "elemento <emit> repetido em <infNFe>"},
      {"emit after dest", [](const std::string& n) { return AntesDe(n, "<det ", kVitima); },
       "elemento <emit> fora de ordem em <infNFe> (depois de <dest>)"},
      {"CNPJ inside the emitter's address",
       [](const std::string& n) { return DepoisDaAbertura(n, "enderEmit", "<CNPJ>99888777000100</CNPJ>"); },
       "elemento <CNPJ> fora do lugar, dentro de <enderEmit>"},
      {"dest inside emit",
       [](const std::string& n) { return AntesDe(n, "</emit>", "<dest><CNPJ>99888777000100</CNPJ></dest>"); },
       "elemento <dest> fora do lugar, dentro de <emit>"},
      {"det inside total",
       [](const std::string& n) {
         return DepoisDaAbertura(n, "total", "<det nItem=\"9\"><prod><xProd>FORJADO</xProd></prod></det>");
       },
       "elemento <det> fora do lugar, dentro de <total>"},
      {"total inside det",
       [](const std::string& n) {
         return DepoisDaAbertura(n, "det", "<total><ICMSTot><vNF>1.00</vNF></ICMSTot></total>");
       },
       "elemento <total> fora do lugar, dentro de <det>"},
      {"det after total",
       [](const std::string& n) { return AntesDe(n, "<transp>", ItemNotaTeste(3)); },
       "elemento <det> fora de ordem em <infNFe> (depois de <total>)"},
      {"referenced note's fields before the note's own",
       [](const std::string& n) {
         // NFref is put at the start of ide, so refNF's cUF comes before ide's own cUF.
         return DepoisDaAbertura(n, "ide",
                                 "<NFref><refNF><cUF>35</cUF><AAMM>2405</AAMM><CNPJ>99888777000100</CNPJ>"
                                 "<mod>01</mod><serie>9</serie><nNF>999</nNF></refNF></NFref>");
       },
       "elemento <cUF> dentro de <refNF> antes do <cUF> de <ide>"},
      {"referenced note's number where the note's own is missing",
       [](const std::string& n) {
         // The note's own <nNF>123</nNF> is removed, and NFref goes at the end of ide. This leaves
         // refNF's 999 as the only nNF inside ide.
         return AntesDe(Trocar(n, "<nNF>123</nNF>", ""), "</ide>",
                        "<NFref><refNF><cUF>35</cUF><AAMM>2405</AAMM><CNPJ>99888777000100</CNPJ>"
                        "<mod>01</mod><serie>9</serie><nNF>999</nNF></refNF></NFref>");
       },
       "elemento <nNF> dentro de <refNF> antes do <nNF> de <ide>"},
      {"authority's protocol inside infNFe",
       [&](const std::string& n) { return AntesDe(n, "</infNFe>", protocoloForjado); },
       "elemento <protNFe> fora do lugar, dentro de <infNFe>"},
      {"cancellation inside the additional information",
       [&](const std::string& n) {
         // The fourth argument true keeps the infProt tags. cStat 100 becomes 101 to stand for the
         // cancellation named in the case.
         return AntesDe(n, "</infAdic>", Trocar(TextBetween(protocoloForjado, "<infProt>", "</infProt>", true),
                                                "<cStat>100", "<cStat>101"));
       },
       "elemento <infProt> fora do lugar, dentro de <infAdic>"},
      {"signature's digest inside infNFe",
       [](const std::string& n) { return AntesDe(n, "</infNFe>", "<DigestValue>AAAA</DigestValue>"); },
       "elemento <DigestValue> fora do lugar, dentro de <infNFe>"},
      // Read at its place: the reader does not look there.
      {"a later layout's group", [](const std::string& n) {
         // gFuturo is unknown to the layout and sits at the end of infNFe. The note loads as if it
         // were absent.
         return AntesDe(n, "</infNFe>", "<gFuturo><vFuturo>1.00</vFuturo></gFuturo>");
       },
       ""},
      {"layout field inside a group the layout does not know",
       [](const std::string& n) {
         // The CNPJ inside the unknown group is not taken for the emitter's. The reading still
         // shows 11222333000181.
         return DepoisDaAbertura(n, "emit", "<gFuturo><CNPJ>99888777000100</CNPJ></gFuturo>");
       },
       ""},
      {"another key inside another attribute's value",
       [](const std::string& n) {
         // Attribute A's value holds the text " Id='NFe" plus kOutraChave. Only the real Id
         // attribute gives the key.
         return Trocar(n, "<infNFe ", std::string("<infNFe A=\" Id='NFe") + kOutraChave + "'\" ");
       },
       ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Adulteration comes before signing, so the signature is made over the planted content.
    const std::string xml = Assinada(c.adulterar(base));
    // The signature must verify, so any refusal below comes from the content and not from a broken
    // signature.
    ASSERT_TRUE(VerificarComXmlsec(xml, pasta_));
    const std::string arquivo = pasta_.File("nota.xml");
    // Truncation makes each case overwrite the previous case's file.
    std::ofstream(arquivo, std::ios::binary | std::ios::trunc) << xml;
    // The protocol carries this text's own digest, so the processed paths differ from the bare
    // ones only by that envelope.
    const std::string processada = Processada(xml, Protocolo(kChaveTeste, DigestValue(xml)));
    const struct {
      const char* caminho;
      std::function<bool(TNotasFiscais&)> carregar;
      bool processada;
    } caminhos[] = {
        {"text", [&](TNotasFiscais& l) { return l.CarregarTexto(xml); }, false},
        {"batch", [&](TNotasFiscais& l) { return l.CarregarTexto(honesta + "\n" + xml); }, false},
        {"file", [&](TNotasFiscais& l) { return l.CarregarArquivo(arquivo); }, false},
        {"note", [&](TNotasFiscais& l) { return l.NovaNota().CarregarXML(xml); }, false},
        {"tree", [&](TNotasFiscais& l) { return l.CarregarTexto(PelaArvore(xml)); }, false},
        {"processed", [&](TNotasFiscais& l) { return l.CarregarTexto(processada); }, true},
        {"processed, tree", [&](TNotasFiscais& l) { return l.CarregarTexto(PelaArvore(processada)); }, true},
    };
    for (const auto& caminho : caminhos) {
      SCOPED_TRACE(caminho.caminho);
      const std::string lido = Carregar(caminho.carregar);
      // A non-empty cause means a refusal is expected. An empty one means the note must load.
      if (*c.causa != '\0') {
        EXPECT_EQ(lido, std::string("recusado: Conteúdo não aceito na NF-e: ") + c.causa);
        // A text loads whole or not at all (a note made to read it into stays, empty).
        EXPECT_EQ(nfe_.ListaNotas().Count(), std::string_view(caminho.caminho) == "note" ? 1 : 0);
      } else {
        // The processed paths report cStat=100 from the protocol. Everything else matches the
        // honest reading.
        EXPECT_EQ(lido, caminho.processada ? Trocar(lidoHonesta, "cStat=0", "cStat=100") : lidoHonesta);
      }
    }
    // The validation runs after all the load paths, on the same signed text.
    const std::string validacao = Validar(xml);
    if (*c.causa != '\0') {
      // The cause only has to appear within the message, which may carry more text around it.
      EXPECT_NE(validacao.find(c.causa), std::string::npos) << validacao;
    } else {
      EXPECT_EQ(validacao, "");
    }
  }
}
