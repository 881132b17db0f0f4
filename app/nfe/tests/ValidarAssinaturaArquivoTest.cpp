// What "Validar Assinatura" says of a signed file covers what a reader of the
// file sees: a file holding, outside what its signature covers, something a
// reader may show (a forged infNFe, a group added, the signed infNFe moved
// into the signature) is never told unaltered or valid, whatever xmlsec1
// answers; a text read only with what its DTD declares is said not checked;
// a signature with more than the one Reference the layout allows is not
// checked; and an honest signed note, however written, is still told
// unaltered. xmlsec1's verdict is taken beside each.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <functional>

#include "AdulteracaoTeste.h"
#include "ArquivosAssinadosTeste.h"
#include "Clock.h"
#include "DateTime.h"
#include "GerenciarNFeImpressao_p.h"
#include "NotasReferenciaTeste.h"
#include "PastaDadosTeste.h"
#include "ZetaNFe.h"
#include "ZetaNFeNotasFiscais.h"

using namespace arquivos_assinados;

namespace {

// The bytes every digest of this process has taken in (see EVP_DigestUpdate below).
std::atomic<std::uint64_t> bytesResumidos{0};

}  // namespace

// Every digest the program computes is fed through OpenSSL's EVP_DigestUpdate:
// this definition, the test program's own, comes before the library's, counts
// the bytes and hands them on. The work of a verdict is then counted, not timed.
struct evp_md_ctx_st;
extern "C" int EVP_DigestUpdate(evp_md_ctx_st* contexto, const void* dados, std::size_t tamanho);
extern "C" int EVP_DigestUpdate(evp_md_ctx_st* contexto, const void* dados, std::size_t tamanho) {
  using Funcao = int (*)(evp_md_ctx_st*, const void*, std::size_t);
  static const auto openssl = reinterpret_cast<Funcao>(dlsym(RTLD_NEXT, "EVP_DigestUpdate"));
  if (openssl == nullptr) std::abort();
  bytesResumidos += tamanho;
  return openssl(contexto, dados, tamanho);
}

namespace {

class ValidarAssinaturaArquivo : public ::testing::Test {
 protected:
  void SetUp() override {
    Clock::SetNow(EncodeDateTime(2026, 3, 5, 14, 7, 31, 0));
    adulteracao::ConfigurarCarga(nfe_);
  }
  void TearDown() override { Clock::ResetNow(); }

  impressao_nfe::TJulgamentoArquivo Julgar(const std::string& xml) {
    return impressao_nfe::JulgarArquivoAssinado(nfe_, xml);
  }
  // The note the last verdict judged.
  const NotaFiscal& Julgada() { return nfe_.ListaNotas().Nota(0); }

  TempDir pasta_{"validar-assinatura-arquivo"};
  PastaDadosTeste dados_;
  TZetaNFe nfe_;
};

// Words that vouch for the file.
constexpr const char* kAbonam[] = {"não foi alterado", "Válida", "é válida", "confere com o que ela assina"};

const char* Abertura(TLido lido) {
  switch (lido) {
    case TLido::Fora:
      return "A assinatura digital deste arquivo não garante o que ele mostra: fora do que ela assina, ele traz: ";
    case TLido::NaoConferida:
      return "A assinatura digital deste arquivo não foi conferida: ";
    case TLido::NaoConfere:
      return "A assinatura digital deste arquivo não confere";
    case TLido::Inalterada:
      break;
  }
  return "";
}

}  // namespace

TEST_F(ValidarAssinaturaArquivo, NoBoxVouchesForAFileWhoseShownContentLiesOutsideItsSignature) {
  for (const TArquivo& a : ArquivosForjados(pasta_)) {
    SCOPED_TRACE(a.nome);
    EXPECT_EQ(VerificaNoXmlsec(a, pasta_), a.xmlsec);
    const impressao_nfe::TJulgamentoArquivo j = Julgar(a.xml);
    for (const char* palavra : kAbonam) EXPECT_EQ(j.Caixa.find(palavra), std::string::npos) << j.Caixa;
    EXPECT_NE(j.Caixa.find(Abertura(a.lido)), std::string::npos) << j.Caixa;
    EXPECT_NE(j.Caixa.find(a.dito), std::string::npos) << j.Caixa;
    // What the file is refused for comes first.
    EXPECT_TRUE(a.lido == TLido::NaoConfere || !j.Caixa.starts_with("A assinatura")) << j.Caixa;
    EXPECT_TRUE(j.Memo.starts_with("Erro: Falha na validação da assinatura da nota")) << j.Memo;
    // Nothing of another file is read into the answer.
    EXPECT_EQ((j.Caixa + j.Memo).find("root:"), std::string::npos) << j.Caixa;
  }
}

TEST_F(ValidarAssinaturaArquivo, EveryHonestSignedNoteIsStillToldItIsUnaltered) {
  for (const TArquivo& a : VariantesHonestas(pasta_)) {
    SCOPED_TRACE(a.nome);
    EXPECT_TRUE(VerificaNoXmlsec(a, pasta_));
    const impressao_nfe::TJulgamentoArquivo j = Julgar(a.xml);
    // Loaded, it is valid; refused for how it is written, it is unaltered all the same.
    EXPECT_TRUE(j.Caixa.starts_with("Assinatura Válida\n") ||
                j.Caixa.find("\nA assinatura digital deste arquivo confere com o que ela assina: ele não foi "
                             "alterado depois de assinado") != std::string::npos)
        << j.Caixa;
    // Nothing altered after signing is then told apart from it.
    const std::string alterada = adulteracao::Trocar(a.xml, "PRODUTO DE TESTE 1", "PRODUTO DE TESTE 9");
    EXPECT_FALSE(VerificaNoXmlsec({a.nome, alterada, false, TLido::NaoConfere, ""}, pasta_));
    const impressao_nfe::TJulgamentoArquivo outra = Julgar(alterada);
    EXPECT_NE(outra.Caixa.find("A assinatura digital deste arquivo não confere"), std::string::npos) << outra.Caixa;
    EXPECT_NE(outra.Caixa.find("DigestValue não confere"), std::string::npos) << outra.Caixa;
  }
}

// A signature the layout does not allow, one Reference repeated a thousand
// times over a note of some 4.7 MB, is told as such before anything is
// digested: its verdict digests no more than twice what the same note's
// honest verdict does (the bytes are counted, not timed).
TEST_F(ValidarAssinaturaArquivo, ARepeatedReferenceIsToldBeforeTheNoteIsDigestedOncePerCopy) {
  TZetaNFe emissor;
  adulteracao::ConfigurarAssinante(emissor);
  NotaFiscal& grande = emissor.ListaNotas().NovaNota();
  notas_referencia::VendaComLotes(grande.NFe(), 990, 30);
  grande.AssinarNota();
  const std::string honesta = grande.XMLAssinado();
  ASSERT_GT(honesta.size(), 4'500'000u);

  std::uint64_t antes = bytesResumidos;
  const impressao_nfe::TJulgamentoArquivo valida = Julgar(honesta);
  const std::uint64_t resumidosHonesta = bytesResumidos - antes;
  EXPECT_TRUE(valida.Caixa.starts_with("Assinatura Válida\n")) << valida.Caixa;
  // The yardstick is real: the honest note was digested whole.
  EXPECT_GE(resumidosHonesta, honesta.size() / 2);

  constexpr int kCopias = 1000;
  const std::string referencia = TextBetween(honesta, "<Reference", "</Reference>", true);
  std::string copias;
  for (int i = 1; i < kCopias; ++i) copias += referencia;
  const std::string repetida = AssinarSignedInfo(adulteracao::Trocar(honesta, referencia, referencia + copias), pasta_);
  antes = bytesResumidos;
  const impressao_nfe::TJulgamentoArquivo j = Julgar(repetida);
  EXPECT_LE(bytesResumidos - antes, 2 * resumidosHonesta);
  EXPECT_NE(j.Caixa.find("A assinatura digital deste arquivo não foi conferida: a assinatura traz " +
                         std::to_string(kCopias) + " referências (Reference), e o leiaute da NF-e admite uma só"),
            std::string::npos)
      << j.Caixa;
  for (const char* palavra : kAbonam) EXPECT_EQ(j.Caixa.find(palavra), std::string::npos) << j.Caixa;
}

// A processed note refused for how it is written has its protocol judged as
// the same protocol beside the same note written as the layout asks: the
// box says whether it is the note's authorisation, in the same words.
TEST_F(ValidarAssinaturaArquivo, AProtocolIsJudgedAlikeWhicheverReadingReadsTheNote) {
  const std::string nota = NotaTeste(1);
  const std::string ns = std::string("xmlns=\"") + kNamespaceNFe + "\"";
  const std::string assinada = adulteracao::AssinarComXmlsec(nota, kChaveTeste, pasta_);
  const std::string prefixada = adulteracao::AssinarComXmlsecComPrefixo(nota, kChaveTeste, pasta_);
  const std::string comXsi = adulteracao::AssinarComXmlsec(
      adulteracao::Trocar(nota, ns,
                          ns + " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                               "xsi:schemaLocation=\"http://www.portalfiscal.inf.br/nfe nfe_v4.00.xsd\""),
      kChaveTeste, pasta_);
  // Each protocol made for the digest of the note it goes with.
  const auto assinado = [&](const std::string& digest) {
    return adulteracao::AssinarProtocolo(kChaveTeste, digest, "outra", pasta_);
  };
  const struct {
    const char* nome;
    std::function<std::string(const std::string&)> protocolo;
    bool vale;
    std::string dito;  // part of the judgement
  } protocolos[] = {
      {"the note's, unsigned", [](const std::string& d) { return adulteracao::Protocolo(kChaveTeste, d); }, true,
       "O protocolo de autorização não traz assinatura: a chave e o resumo conferem com a nota"},
      {"the note's, signed", assinado, true, "O protocolo de autorização traz a assinatura de \"OUTRA EMPRESA SA\""},
      {"another key's", [](const std::string& d) { return adulteracao::Protocolo(kOutraChave, d); }, false,
       "Protocolo de autorização não confere: a chave do protocolo (" + kOutraChave + ") não é a da NF-e"},
      {"a wrong digVal",
       [](const std::string&) { return adulteracao::Protocolo(kChaveTeste, "AAAAAAAAAAAAAAAAAAAAAAAAAAA="); }, false,
       "Protocolo de autorização não confere: o digVal do protocolo não é o DigestValue da NF-e"},
      {"cStat 110",
       [](const std::string& d) {
         return adulteracao::Trocar(adulteracao::Protocolo(kChaveTeste, d), "<cStat>100</cStat>", "<cStat>110</cStat>");
       },
       true, "O protocolo de autorização não traz assinatura"},
      {"its signature broken",
       [&](const std::string& d) {
         return adulteracao::Trocar(assinado(d), "<nProt>135260000000001<", "<nProt>135260000000009<");
       },
       false, "Protocolo de autorização não confere: assinatura do protocolo: infProt foi alterado depois de assinado"},
  };
  const struct {
    const char* nome;
    const std::string& assinada;
    std::function<std::string(const std::string&)> processada;
    const char* recusa;
  } estruturas[] = {
      {"the signature under a prefix", prefixada,
       [&](const std::string& p) { return adulteracao::Processada(prefixada, p); },
       "Conteúdo não aceito na NF-e: Uso de prefixo de namespace não permitido: <ds:Signature>"},
      {"a DTD", assinada,
       [&](const std::string& p) {
         return ComDtd(adulteracao::Processada(assinada, p), "<!ATTLIST infNFe Id ID #IMPLIED>");
       },
       "XML inválido: DTD (DOCTYPE) não é aceita"},
      {"xsi:schemaLocation", comXsi, [&](const std::string& p) { return adulteracao::Processada(comXsi, p); },
       "Conteúdo não aceito na NF-e: Uso de prefixo de namespace não permitido: atributo xsi:schemaLocation em <NFe>"},
  };
  for (const auto& p : protocolos) {
    SCOPED_TRACE(p.nome);
    // The same protocol beside the note as the layout asks it.
    const impressao_nfe::TJulgamentoArquivo comum =
        Julgar(adulteracao::Processada(assinada, p.protocolo(adulteracao::DigestValue(assinada))));
    const std::string julgamento = Julgada().JulgamentoProtocolo();
    EXPECT_NE(julgamento.find(p.dito), std::string::npos) << julgamento;
    EXPECT_EQ(Julgada().ProtocoloVale(), p.vale);
    EXPECT_NE(comum.Caixa.find(julgamento), std::string::npos) << comum.Caixa;
    EXPECT_EQ(comum.Caixa.find("não vale como autorização da nota") != std::string::npos, !p.vale) << comum.Caixa;
    for (const auto& e : estruturas) {
      SCOPED_TRACE(e.nome);
      const std::string digest = TextBetween(e.assinada, "DigestValue>", "</");
      const impressao_nfe::TJulgamentoArquivo j = Julgar(e.processada(p.protocolo(digest)));
      EXPECT_TRUE(j.Caixa.starts_with(e.recusa)) << j.Caixa;
      EXPECT_NE(j.Caixa.find("\nA assinatura digital deste arquivo confere com o que ela assina"), std::string::npos)
          << j.Caixa;
      EXPECT_EQ(Julgada().JulgamentoProtocolo(), julgamento);
      EXPECT_EQ(Julgada().ProtocoloVale(), p.vale);
      EXPECT_NE(j.Caixa.find(julgamento), std::string::npos) << j.Caixa;
      EXPECT_EQ(j.Caixa.find("não vale como autorização da nota") != std::string::npos, !p.vale) << j.Caixa;
    }
  }
}

// What libxml2 refuses by a limit of its own is told in Portuguese, never in
// its English advice to programmers.
TEST_F(ValidarAssinaturaArquivo, TheReadersLimitsAreToldInPortuguese) {
  const std::string abre = std::string("<NFe xmlns=\"") + kNamespaceNFe + "\">";
  std::string fundo;
  for (int i = 0; i < 10000; ++i) fundo += "<a>";
  for (int i = 0; i < 10000; ++i) fundo += "</a>";
  const struct {
    const char* nome;
    std::string xml;
    const char* dito;
  } casos[] = {
      {"10,000 elements deep", abre + fundo + "</NFe>", "documento com elementos aninhados em níveis demais"},
      {"a name of 60,000 letters", abre + "<" + std::string(60000, 'x') + "/></NFe>",
       "documento com um nome grande demais"},
      {"an attribute value of 11 MB", abre + "<a b=\"" + std::string(11'000'000, 'x') + "\"/></NFe>",
       "documento com um valor de atributo grande demais"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    const impressao_nfe::TJulgamentoArquivo j = Julgar(c.xml);
    EXPECT_TRUE(j.Caixa.starts_with(std::string("XML inválido: ") + c.dito)) << j.Caixa.substr(0, 500);
    for (const char* ingles : {"XML_PARSE_HUGE", "Excessive", "too long", "StartTag", "AttValue"})
      EXPECT_EQ((j.Caixa + j.Memo).find(ingles), std::string::npos) << j.Caixa.substr(0, 500);
  }
}
