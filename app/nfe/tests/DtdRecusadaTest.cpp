// A DTD is never read by the parser on any way a file comes in: found in the
// prolog's bytes, it is refused by loading and cut out, or the signature left
// unchecked, by "Validar Assinatura". Each crafted file (parameter entities
// multiplying comments or declarations, one naming itself, a DTD in an
// encoding not read byte for byte) before an honest signed note is answered by
// a child process held to a few seconds of processor and a bounded address
// space, and never told it matches.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "AdulteracaoTeste.h"
#include "ArquivosAssinadosTeste.h"
#include "ArquivosTeste.h"
#include "Clock.h"
#include "DateTime.h"
#include "GerenciarNFeImpressao_p.h"
#include "NotaTeste.h"
#include "PastaDadosTeste.h"
#include "ProcessosTeste.h"
#include "ZetaNFe.h"
#include "ZetaNFeException.h"
#include "ZetaNFeLeituraSegura.h"
#include "ZetaNFeNotasFiscais.h"
#include "ZetaUtilXml.h"

namespace {

using arquivos_assinados::ComDtd;

// Parameter entities p0 (`texto`) to p`niveis`, each ten references to the
// one before, and a reference to the last: `texto` 10^niveis times.
std::string Multiplicado(int niveis, const std::string& texto) {
  std::string d = "<!ENTITY % p0 \"" + texto + "\">";
  for (int i = 1; i <= niveis; ++i) {
    std::string dez;
    for (int n = 0; n < 10; ++n) dez += "&#37;p" + std::to_string(i - 1) + ";";
    d += "<!ENTITY % p" + std::to_string(i) + " \"" + dez + "\">";
  }
  return d + "%p" + std::to_string(niveis) + ";";
}

// A file whose DTD, cut by the count of bytes a parser reports for an
// ISO-2022-JP text, takes with it the start of the document: a forged infNFe
// that every reader shows, while what is left is the honest signed note. Each
// redundant escape to ASCII is three bytes the parser reads and a count made
// by writing the text again leaves out.
std::string ForjadaEmIso2022Jp(const std::string& assinada) {
  const std::string nota = StripXmlDeclaration(assinada);
  std::string forjado = "<NFe xmlns=\"" + std::string(kNamespaceNFe) + "\">" +
                        arquivos_assinados::Forjado(nota, std::string("NFe") + kChaveTeste) + "<![CDATA[<!--";
  while ((forjado.size() + 3) % 3 != 0) forjado += ' ';
  forjado += "-->";
  std::string escapes;
  for (std::size_t i = 0; i < forjado.size() / 3; ++i) escapes += "\x1B(B";
  return "<?xml version=\"1.0\" encoding=\"ISO-2022-JP\"?><!DOCTYPE NFe [<!ELEMENT NFe ANY>]>" + forjado + nota +
         "<?z ]]></NFe><?z " + escapes + "?>";
}

struct Caso {
  std::string nome;
  std::string xml;
  std::string recusa;  // part of every loading way's refusal
};

// The ways a file's text comes in; each true when it answered as the case
// asks: refused, and the signature not told to match.
struct Caminho {
  const char* nome;
  std::function<bool(const Caso&, TZetaNFe&, const std::string& arquivo)> responde;
};

bool RecusaCom(const std::function<void()>& carregar, const std::string& recusa) {
  try {
    carregar();
  } catch (const EZetaNFeException& e) {
    return std::string(e.what()).find(recusa) != std::string::npos;
  }
  return false;
}

const Caminho kCaminhos[] = {
    {"text", [](const Caso& c, TZetaNFe& nfe,
                const std::string&) { return RecusaCom([&] { nfe.ListaNotas().CarregarTexto(c.xml); }, c.recusa); }},
    {"file", [](const Caso& c, TZetaNFe& nfe,
                const std::string& a) { return RecusaCom([&] { nfe.ListaNotas().CarregarArquivo(a); }, c.recusa); }},
    {"the management window's load",
     [](const Caso& c, TZetaNFe& nfe, const std::string& a) {
       return RecusaCom([&] { comandos_nfe::CarregarSomente(nfe, a); }, c.recusa);
     }},
    {"the hardened reader",
     [](const Caso& c, TZetaNFe&, const std::string&) {
       return RecusaCom([&] { LerNFeSegura(c.xml, true); }, c.recusa) &&
              RecusaCom([&] { ElementoNFeCanonico(c.xml); }, c.recusa);
     }},
    {"the signature read as written",
     [](const Caso& c, TZetaNFe&, const std::string&) {
       return RecusaCom([&] { LerAssinaturaComoEscrita(c.xml, std::string()); }, "XML inválido: a DTD (DOCTYPE) ");
     }},
    {"the verdict",
     [](const Caso& c, TZetaNFe& nfe, const std::string&) {
       NotaFiscal& nota = nfe.ListaNotas().NovaNota();
       nota.DefinirXMLOriginal(c.xml);
       return !nota.ConferirAssinatura(false) && nota.VeredictoAssinatura() == TVeredictoAssinatura::NaoConferida &&
              nota.AvisoAssinatura().starts_with("XML inválido: a DTD (DOCTYPE) ");
     }},
    {"Validar Assinatura",
     [](const Caso& c, TZetaNFe& nfe, const std::string&) {
       const impressao_nfe::TJulgamentoArquivo j = impressao_nfe::JulgarArquivoAssinado(nfe, c.xml);
       for (const char* abona : {"não foi alterado", "Válida", "é válida", "confere com o que ela assina"})
         if (j.Caixa.find(abona) != std::string::npos) return false;
       return j.Caixa.find(c.recusa) != std::string::npos &&
              j.Caixa.find("A assinatura digital deste arquivo não foi conferida: XML inválido: a DTD (DOCTYPE) ") !=
                  std::string::npos;
     }},
};

class DtdRecusada : public ::testing::Test {
 protected:
  void SetUp() override { Clock::SetNow(EncodeDateTime(2026, 3, 5, 14, 7, 31, 0)); }
  void TearDown() override { Clock::ResetNow(); }
  TempDir pasta_{"dtd-recusada"};
  PastaDadosTeste dados_;
};

}  // namespace

TEST_F(DtdRecusada, EveryWayInAnswersAnyDtdWithinAFewSecondsAndNeverSaysItMatches) {
  const std::string assinada = adulteracao::AssinarComXmlsec(NotaTeste(1), kChaveTeste, pasta_);
  const std::string dtd = "DTD (DOCTYPE) não é aceita";
  const Caso casos[] = {
      {"a comment 10^4 times", ComDtd(assinada, Multiplicado(4, "<!-- x -->")), dtd},
      {"a comment 10^5 times", ComDtd(assinada, Multiplicado(5, "<!-- x -->")), dtd},
      {"a comment 10^9 times", ComDtd(assinada, Multiplicado(9, "<!-- x -->")), dtd},
      {"a default attribute declared 10^4 times",
       ComDtd(assinada, Multiplicado(4, "<!ATTLIST infNFe origem CDATA 'fora'>")), dtd},
      {"a default attribute declared 10^5 times",
       ComDtd(assinada, Multiplicado(5, "<!ATTLIST infNFe origem CDATA 'fora'>")), dtd},
      {"a default attribute declared 10^9 times",
       ComDtd(assinada, Multiplicado(9, "<!ATTLIST infNFe origem CDATA 'fora'>")), dtd},
      {"a parameter entity naming itself", ComDtd(assinada, "<!ENTITY % r \"&#37;r;\">%r;"), dtd},
      {"a forged infNFe cut with an ISO-2022-JP DTD", ForjadaEmIso2022Jp(assinada),
       "Codificação do XML não suportada: iso-2022-jp"},
  };
  std::vector<std::pair<const Caso*, const Caminho*>> provas;
  for (const Caso& c : casos)
    for (const Caminho& caminho : kCaminhos) provas.emplace_back(&c, &caminho);
  const std::vector<bool> respondidas = EmProcessos(static_cast<int>(provas.size()), [&](int i) {
    if (!LimitarProcessador(5) || !LimitarMemoria(rlim_t{256} << 20)) return false;
    const auto [c, caminho] = provas[static_cast<std::size_t>(i)];
    const std::string arquivo = pasta_.File("nota" + std::to_string(i) + ".xml");
    std::ofstream(arquivo, std::ios::binary) << c->xml;
    TZetaNFe nfe;
    adulteracao::ConfigurarCarga(nfe);
    return caminho->responde(*c, nfe, arquivo);
  });
  ASSERT_EQ(respondidas.size(), provas.size());
  for (std::size_t i = 0; i < provas.size(); ++i)
    EXPECT_TRUE(respondidas[i]) << provas[i].first->nome << ", " << provas[i].second->nome;
}
