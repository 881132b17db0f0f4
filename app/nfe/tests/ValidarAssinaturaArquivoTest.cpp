// What "Validar Assinatura" says of a signed file covers what a reader of the
// file sees: a file holding, outside what its signature covers, something a
// reader may show (a forged infNFe, a group added, the signed infNFe moved
// into the signature) is never told unaltered or valid, whatever xmlsec1
// answers; a text read only with what its DTD declares is said not checked;
// every Reference is checked; and an honest signed note, however written, is
// still told unaltered. xmlsec1's verdict is taken beside each.

#include <gtest/gtest.h>

#include "AdulteracaoTeste.h"
#include "ArquivosAssinadosTeste.h"
#include "Clock.h"
#include "DateTime.h"
#include "GerenciarNFeImpressao_p.h"
#include "PastaDadosTeste.h"
#include "ZetaNFe.h"

using namespace arquivos_assinados;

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
