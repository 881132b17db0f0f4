// Against SANE's own `test` backend, which draws known pictures in every frame
// kind the standard has, so no scanner is needed.

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "SaneTeste.h"
#include "Scanner.h"

namespace {

// Locals are destroyed in reverse order, so the manager goes before sane does. Adquirir opens,
// reads and closes the source within this call.
scanner::TImagem Capturar(std::initializer_list<std::string> ajustes, const std::string& origem = "test:0") {
  const SaneTeste sane(ajustes);
  const scanner::TGerenciadorOrigens gerenciador;
  return gerenciador.Adquirir(origem);
}

// This is also true for an empty picture, because all_of holds on an empty range, so callers check
// the size first.
bool Uniforme(const scanner::TImagem& imagem, std::uint8_t valor) {
  return std::all_of(imagem.Rgb.begin(), imagem.Rgb.end(), [valor](std::uint8_t v) { return v == valor; });
}

TEST(OrigensSane, TheTestBackendsSourcesAreListed) {
  // Three sources are expected, named in order from test:0.
  const SaneTeste sane({"number_of_devices 3"});
  const scanner::TGerenciadorOrigens gerenciador;
  std::vector<std::string> nomes;
  for (const scanner::TOrigem& o : gerenciador.Origens()) {
    nomes.push_back(o.Nome);
    EXPECT_FALSE(o.Tipo.empty());
  }
  EXPECT_EQ(nomes, (std::vector<std::string>{"test:0", "test:1", "test:2"}));
}

TEST(OrigensSane, EveryModeAndDepthGivesTheDrawnPicture) {
  PULAR_AQUISICAO_SANE();
  struct Caso {
    std::initializer_list<std::string> ajustes;
    std::uint8_t valor;  // every sample of a solid picture
  };
  const std::string branco = "test-picture \"Solid white\"";
  // Without the white setting every sample is expected to be 0. Each mode and depth, including
  // three passes in BGR order, must give the fixed test size.
  const Caso casos[] = {
      {{}, 0},
      {{branco}, 255},
      {{"depth 1"}, 0},
      {{"depth 1", branco}, 255},
      {{"depth 16", branco}, 255},
      {{"mode Color"}, 0},
      {{"mode Color", branco}, 255},
      {{"mode Color", "depth 1", branco}, 255},
      {{"mode Color", "depth 16", branco}, 255},
      {{"mode Color", "three-pass true", branco}, 255},
      {{"mode Color", "three-pass true", "three-pass-order BGR"}, 0},
  };
  for (const Caso& c : casos) {
    std::string nome;
    // The trace names the case by its settings, joined with semicolons.
    for (const std::string& a : c.ajustes) nome += a + "; ";
    SCOPED_TRACE(nome);
    const scanner::TImagem imagem = Capturar(c.ajustes);
    EXPECT_EQ(imagem.Largura, SaneTeste::kLargura);
    EXPECT_EQ(imagem.Altura, SaneTeste::kAltura);
    EXPECT_TRUE(Uniforme(imagem, c.valor));
  }
}

TEST(OrigensSane, AHandScannerThatDoesNotKnowItsHeightGivesWhatItSent) {
  PULAR_AQUISICAO_SANE();
  const scanner::TImagem imagem = Capturar({"hand-scanner true", "test-picture \"Solid white\""});
  // Its width is fixed at 11 cm: 1100 pixels at 254 dpi.
  EXPECT_EQ(imagem.Largura, 1100);
  // The height is not fixed in advance, so only a positive one is required.
  EXPECT_GT(imagem.Altura, 0);
  EXPECT_TRUE(Uniforme(imagem, 255));
}

TEST(OrigensSane, ThreePassesMakeTheSamePictureAsOne) {
  PULAR_AQUISICAO_SANE();
  const scanner::TImagem uma = Capturar({"mode Color", "test-picture \"Color pattern\""});
  const scanner::TImagem tres = Capturar({"mode Color", "three-pass true", "test-picture \"Color pattern\""});
  EXPECT_EQ(uma.Rgb, tres.Rgb);
  // The pattern has colour in it, so the channels were not mixed up into grey.
  bool cor = false;
  // Red differing from blue somewhere proves colour, since grey pixels have three equal samples.
  for (std::size_t i = 0; i + 2 < uma.Rgb.size(); i += 3) cor = cor || uma.Rgb[i] != uma.Rgb[i + 2];
  EXPECT_TRUE(cor);
}

TEST(OrigensSane, ASourceThatFailsOrDoesNotExistRaisesWithSanesText) {
  PULAR_AQUISICAO_SANE();
  try {
    (void)Capturar({"read-status-code SANE_STATUS_JAMMED"});
    ADD_FAILURE() << "no error";
  } catch (const scanner::EScannerError& e) {
    EXPECT_NE(std::string(e.what()).find("Falha na captura de test:0: Document feeder jammed"), std::string::npos)
        << e.what();
  }
  try {
    (void)Capturar({}, "test:9");
    ADD_FAILURE() << "no error";
  } catch (const scanner::EScannerError& e) {
    EXPECT_NE(std::string(e.what()).find("Não foi possível abrir a origem test:9: "), std::string::npos) << e.what();
  }
}

TEST(OrigensSane, SaneStartsAgainAfterTheLastManagerGoes) {
  PULAR_AQUISICAO_SANE();
  const SaneTeste sane;
  {
    const scanner::TGerenciadorOrigens primeiro;
    const scanner::TGerenciadorOrigens segundo;
    // Two managers live at once; SANE is started once for both.
    EXPECT_EQ(primeiro.Origens().size(), 2u);
  }
  // Both earlier managers are gone, so this one must start SANE again and still acquire.
  const scanner::TGerenciadorOrigens outro;
  EXPECT_EQ(outro.Adquirir("test:1").Largura, SaneTeste::kLargura);
}

}  // namespace
