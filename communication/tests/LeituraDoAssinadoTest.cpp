// What a loaded note shows comes from the infNFe its signature covers, read by
// namespace, and from nothing else. Notes built to show something else, each
// signed by the test company and accepted by xmlsec1, are refused with their
// cause on every way in, or give exactly the model of the honest note; honest
// notes of every layout the writer makes load again.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <regex>

#include "AdulteracaoTeste.h"
#include "ArquivosTeste.h"
#include "CertificadosTeste.h"
#include "Clock.h"
#include "DiferencaTexto.h"
#include "NotaTeste.h"
#include "NotasReferenciaTeste.h"
#include "ZetaNFe.h"
#include "ZetaNFeException.h"
#include "ZetaNFeNotasFiscais.h"
#include "pcnNFe.h"

using namespace adulteracao;

namespace {

constexpr const char* kOutraChave = "35240599888777000100550010000009991000009990";
constexpr const char* kBom = "\xEF\xBB\xBF";
constexpr const char* kDeclaracao = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// Every tag inside the first `elemento` (itself included) written with the prefix n.
std::string Prefixado(const std::string& xml, const std::string& elemento) {
  const std::size_t inicio = xml.find("<" + elemento);
  const std::string fecho = "</" + elemento + ">";
  const std::size_t fim = xml.find(fecho, inicio) + fecho.size();
  std::string dentro = std::regex_replace(xml.substr(inicio, fim - inicio), std::regex("<(/?)([A-Za-z])"), "<$1n:$2");
  dentro.insert(dentro.find_first_of(" >"), std::string(" xmlns:n=\"") + kNs + "\"");
  return xml.substr(0, inicio) + dentro + xml.substr(fim);
}

class LeituraDoAssinado : public ::testing::Test {
 protected:
  void SetUp() override {
    Clock::SetNow(EncodeDateTime(2024, 5, 10, 10, 30, 0, 0));
    for (TZetaNFe* c : {&origem_, &destino_}) ConfigurarAssinante(*c);
  }
  void TearDown() override { Clock::ResetNow(); }

  std::string Assinada(const std::string& nfe) { return AssinarComXmlsec(nfe, kChaveTeste, pasta_); }

  // The model of the last note a way in loaded, written again, or why it refused.
  std::string Carregar(const std::function<bool(TNotasFiscais&)>& carregar) {
    TNotasFiscais& lista = destino_.ListaNotas();
    lista.Clear();
    try {
      if (!carregar(lista)) return "nenhuma nota";
    } catch (const std::exception& e) {
      return std::string("recusado: ") + e.what();
    }
    return Modelo(lista.Nota(lista.Count() - 1));
  }

  // The note's model as the writer writes it: its status and its NFe element
  // (the line breaks other issuers put in Base64 left out).
  static std::string Modelo(NotaFiscal& nota) {
    // Taken first: writing again with a new key would drop the protocol.
    const std::string cStat = "cStat=" + std::to_string(nota.CodigoStatus()) + "\n";
    const std::string escrito = nota.MontarXML();
    const std::size_t inicio = escrito.find("<NFe");
    const std::size_t fim = escrito.find("</NFe>");
    if (inicio == std::string::npos || fim == std::string::npos) return "sem NFe: " + escrito;
    return cStat + TrocarTodos(escrito.substr(inicio, fim - inicio), "\r\n", "");
  }

  // Each way in: a text, a batch after an honest note, a file, a single note.
  std::vector<std::pair<std::string, std::string>> PorCadaCaminho(const std::string& xml, const std::string& honesta) {
    const std::string arquivo = pasta_.File("nota.xml");
    std::ofstream(arquivo, std::ios::binary | std::ios::trunc) << xml;
    return {
        {"text", Carregar([&](TNotasFiscais& l) { return l.CarregarTexto(xml); })},
        {"batch", Carregar([&](TNotasFiscais& l) { return l.CarregarTexto(honesta + "\n" + xml); })},
        {"file", Carregar([&](TNotasFiscais& l) { return l.CarregarArquivo(arquivo); })},
        {"note", Carregar([&](TNotasFiscais& l) { return l.NovaNota().CarregarXML(xml); })},
    };
  }

  // "Validar Assinatura" on the text: empty when valid.
  std::string Validar(const std::string& xml) {
    NotaFiscal& nota = destino_.ListaNotas().NovaNota();
    nota.DefinirXMLOriginal(xml);
    return nota.ConferirAssinatura() ? std::string() : nota.ErroValidacao();
  }

  TZetaNFe origem_;
  TZetaNFe destino_;
  TempDir pasta_{"leitura-do-assinado"};
};

}  // namespace

TEST_F(LeituraDoAssinado, EachCraftedNoteIsRefusedOrReadAsTheHonestOne) {
  const std::string base = NotaTeste(1, "OBSERVACAO");
  const std::string honesta = Assinada(base);
  const std::string lidoHonesta = Carregar([&](TNotasFiscais& l) { return l.CarregarTexto(honesta); });
  ASSERT_EQ(lidoHonesta.rfind("cStat=0\n", 0), 0u) << lidoHonesta;

  const std::string outraNota = "<infNFe versao=\"4.00\" Id=\"NFe" + std::string(kOutraChave) +
                                "\"><emit><CNPJ>99888777000100</CNPJ><xNome>OUTRA SA</xNome></emit>"
                                "<total><ICMSTot><vNF>500.00</vNF></ICMSTot></total></infNFe>";
  const std::string cancelamento = Trocar(Protocolo(kOutraChave, ""), "<cStat>100</cStat>", "<cStat>101</cStat>");
  struct Caso {
    const char* nome;
    std::function<std::string()> texto;
    const char* causa;  // part of the refusal; empty: the honest note's model
    // After another note in a batch, where that differs: a comment in front
    // then ends the note before it, and the declaration starts this one.
    const char* noLote = nullptr;
  };
  const Caso casos[] = {
      {"signed prefixed infNFe holding another note and a protocol",
       [&] {
         const std::string n = Prefixado(base, "infNFe");
         return Assinada(Trocar(n, "<n:ide>", outraNota + cancelamento + "<n:ide>"));
       },
       "Conteúdo não aceito na NF-e: Uso de prefixo de namespace não permitido: <n:infNFe>"},
      {"honest note with a prefixed infNFe", [&] { return Assinada(Prefixado(base, "infNFe")); },
       "Conteúdo não aceito na NF-e: Uso de prefixo de namespace não permitido: <n:infNFe>"},
      {"honest note prefixed whole",
       [&] {
         std::string n = Prefixado(base, "infNFe");
         n = Trocar(Trocar(n, "<NFe xmlns=", "<n:NFe xmlns:n="), "</NFe>", "</n:NFe>");
         return AssinarComXmlsec(n, kChaveTeste, pasta_, "</n:NFe>");
       },
       "Conteúdo não aceito na NF-e: Uso de prefixo de namespace não permitido: <n:NFe>"},
      {"total holding an element between two values",
       [&] { return Assinada(Trocar(base, "<vNF>10.00</vNF>", "<vNF a=\"1\">500.00<z></z>1.00</vNF>")); },
       "Conteúdo não aceito na NF-e: elemento <z> dentro do campo <vNF>"},
      {"name holding an element",
       [&] { return Assinada(Trocar(base, "<xNome>EMPRESA TESTE LTDA</xNome>", "<xNome>OUTRA<b/> SA</xNome>")); },
       "Conteúdo não aceito na NF-e: elemento <b> dentro do campo <xNome>"},
      {"group with a stray value", [&] { return Assinada(Trocar(base, "<transp>", "<transp>500.00")); },
       "Conteúdo não aceito na NF-e: texto solto em <transp>"},
      {"byte-order mark after the declaration",
       [&] { return kBom + std::string(kDeclaracao) + kBom + honesta.substr(honesta.find("<NFe")); }, "XML inválido"},
      {"declaration libxml2 refuses",
       [&] {
         return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"talvez\"?>" +
                honesta.substr(honesta.find("<NFe"));
       },
       "XML inválido"},
      {"two byte-order marks before the declaration",
       [&] { return kBom + std::string(kBom) + kDeclaracao + honesta.substr(honesta.find("<NFe")); }, "XML inválido"},
      {"declaration after a comment",
       [&] { return "<!-- x -->" + std::string(kDeclaracao) + honesta.substr(honesta.find("<NFe")); }, "XML inválido",
       ""},
      {"two byte-order marks", [&] { return kBom + std::string(kBom) + honesta.substr(honesta.find("<NFe")); },
       "XML inválido"},
      // Names of layout 3.10 that 4.00 lacks, in any letter case: never read.
      {"3.10 export place in a 4.00 note",
       [&] { return Assinada(DepoisDaAbertura(base, "transp", "<UFEmbarq>RJ</UFEmbarq>")); }, ""},
      // Its own export group, without the 4.00 place, lacks what 4.00 requires.
      {"export group of 3.10 in a 4.00 note",
       [&] { return Assinada(AntesDe(base, "</infNFe>", "<exporta><UFEmbarq>RJ</UFEmbarq></exporta>")); },
       "Conteúdo não aceito na NF-e: elemento <UFSaidaPais> ausente em <exporta>"},
      {"3.10 IPI class in a 4.00 item",
       [&] { return Assinada(DepoisDaAbertura(base, "imposto", "<clEnq>99999</clEnq>")); }, ""},
      {"3.10 name in capitals", [&] { return Assinada(DepoisDaAbertura(base, "imposto", "<CSITTRIB>N</CSITTRIB>")); },
       ""},
      // The tax reform's groups load; a 4.00 name inside them is not a field.
      {"IBS and CBS groups",
       [&] {
         const std::string item = AntesDe(base, "</imposto>",
                                          "<IBSCBS><CST>900</CST><cClassTrib>000001</cClassTrib><gIBSCBS><vBC>999.00"
                                          "</vBC><CST>90</CST></gIBSCBS></IBSCBS>");
         return Assinada(AntesDe(item, "</total>",
                                 "<IBSCBSTot><vBCIBSCBS>999.00</vBCIBSCBS><vNF>999.00</vNF>"
                                 "</IBSCBSTot>"));
       },
       ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const std::string xml = c.texto();
    if (std::string_view(c.causa) != "XML inválido") {
      ASSERT_TRUE(VerificarComXmlsec(xml, pasta_));
    }
    for (const auto& [caminho, lido] : PorCadaCaminho(xml, honesta)) {
      SCOPED_TRACE(caminho);
      const char* causa = caminho == "batch" && c.noLote ? c.noLote : c.causa;
      if (*causa == '\0') {
        // The signature itself differs: it signs another text.
        const auto semAssinatura = [](const std::string& t) { return t.substr(0, t.find("<Signature")); };
        EXPECT_EQ(Diferenca(semAssinatura(lido), semAssinatura(lidoHonesta)), "");
      } else {
        EXPECT_EQ(lido.rfind(std::string("recusado: ") + causa, 0), 0u) << lido;
      }
    }
    if (*c.causa != '\0') {
      EXPECT_NE(Validar(xml), "");
    } else {
      // Processed, it reads the same with its protocol.
      const std::string processada = Processada(xml, Protocolo(kChaveTeste, DigestValue(xml)));
      const std::string lido = Carregar([&](TNotasFiscais& l) { return l.CarregarTexto(processada); });
      EXPECT_EQ(Diferenca(lido.substr(0, lido.find("<Signature")),
                          "cStat=100" + lidoHonesta.substr(7, lidoHonesta.find("<Signature") - 7)),
                "");
    }
  }
}

// The writer's own note at each layout it writes, signed, loads into the same
// model: written again it is the same text. Processed and with its Base64
// broken into lines as other issuers write it, too.
TEST_F(LeituraDoAssinado, WritersNoteOfEachLayoutComesBackTheSame) {
  for (const TpcnVersaoDF versao : {ve200, ve310, ve400}) {
    SCOPED_TRACE(VersaoDFParaNumero(versao));
    origem_.Configuracoes().Geral().VersaoDF = versao;
    origem_.ListaNotas().Clear();
    NotaFiscal& nota = origem_.ListaNotas().NovaNota();
    notas_referencia::VendaSimples(nota.NFe(), 2);
    nota.NFe().infNFe.Versao = VersaoDFParaNumero(versao);  // the reference note is dated 4.00
    nota.AssinarNota();
    const std::string assinada = nota.XMLAssinado();
    const std::string escrita = Modelo(nota).substr(std::string_view("cStat=0\n").size());
    const std::string sv = "<SignatureValue>";
    const std::size_t p = assinada.find(sv) + sv.size();
    std::string quebrada = assinada;
    for (std::size_t i = p + 76; i < quebrada.find("</SignatureValue>"); i += 76 + 6) quebrada.insert(i, "&#13;\n");
    const std::string processada =
        Processada(assinada, Protocolo(nota.NumeroChave(), nota.NFe().signature.DigestValue()));
    for (const auto& [nome, texto, cStat] :
         {std::tuple{"signed", assinada, 0}, std::tuple{"broken Base64", quebrada, 0},
          std::tuple{"processed", processada, 100}}) {
      SCOPED_TRACE(nome);
      for (const auto& [caminho, lido] : PorCadaCaminho(texto, assinada)) {
        SCOPED_TRACE(caminho);
        EXPECT_EQ(Diferenca(lido, "cStat=" + std::to_string(cStat) + "\n" + escrita), "");
      }
    }
  }
}

TEST_F(LeituraDoAssinado, AnotherLayoutVersionIsRefusedByName) {
  const std::string xml = Assinada(Trocar(NotaTeste(1), "versao=\"4.00\"", "versao=\"5.00\""));
  for (const auto& [caminho, lido] : PorCadaCaminho(xml, Assinada(NotaTeste(1)))) {
    SCOPED_TRACE(caminho);
    EXPECT_NE(lido.find("recusado: Conteúdo não aceito na NF-e: "), std::string::npos) << lido;
    EXPECT_NE(lido.find("\"5.00\""), std::string::npos) << lido;
  }
}
