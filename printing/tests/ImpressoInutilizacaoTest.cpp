/*
 * Checks the number-voiding printout in both environments: range, status, protocol, justification,
 * a fixed print time and the system line. It also checks how LinhaSistema joins the system and
 * user names.
 */
#include <gtest/gtest.h>

#include "Clock.h"
#include "PastaDadosTeste.h"
#include "PdfTeste.h"
#include "ZetaNFeDAInutRLRetrato.h"
#include "ZetaNFeDANFeRL.h"
#include "pcnInutNFe.h"

TEST(ImpressoInutilizacao, FaixaAmbienteEProtocolo) {
  struct Caso {
    TpcnTipoAmbiente ambiente;
    const char* texto;
  };
  for (const Caso c : {Caso{taHomologacao, "HOMOLOGAÇÃO - SEM VALOR FISCAL"}, Caso{taProducao, "PRODUÇÃO"}}) {
    TinutNFe inut;
    TRetInutNFe& r = inut.RetInutNFe;
    r.tpAmb = c.ambiente;
    r.cUF = 35;
    r.ano = 26;
    r.mod = 55;
    r.serie = 1;
    r.nNFIni = 10;
    r.nNFFin = 15;
    r.cStat = 102;
    r.xMotivo = "Inutilizacao de numero homologado";
    r.xJust = "Falha no sistema ao gerar a numeracao das notas";
    r.nProt = "135260000099999";
    r.dhRecbto = EncodeDateTime(2026, 12, 12, 14, 5, 6, 0);
    PastaDadosTeste dados;
    TZetaNFeDANFeRL danfe;
    // The clock is fixed before the export and reset before the checks, so the print time reads
    // 13/12/2026 08:00:00 whatever fails afterwards.
    Clock::SetNow(EncodeDateTime(2026, 12, 13, 8, 0, 0, 0));
    const std::string pdf = (dados.Path() / "inut.pdf").string();
    ExportarPDF(danfe.FabricaInutilizacao, danfe, inut, nullptr, pdf);
    Clock::ResetNow();
    const std::string texto = TextoPdf(pdf);
    EXPECT_EQ(PaginasPdf(pdf), 1);
    // danfe.Sistema, whatever its default value, must appear too.
    for (const std::string& trecho :
         {std::string(c.texto), std::string("10 a 15"), std::string("INUTILIZAÇÃO DE NUMERAÇÃO DA NF-E"),
          std::string("102 - Inutilizacao de numero homologado"), std::string("135260000099999 12/12/2026 14:05:06"),
          std::string("Falha no sistema ao gerar a numeracao das notas"),
          std::string("DATA E HORA DA IMPRESSÃO: 13/12/2026 08:00:00"), danfe.Sistema})
      EXPECT_NE(texto.find(trecho), std::string::npos) << trecho << "\n" << texto;
    // The homologation word appears exactly when the environment is not production.
    EXPECT_EQ(c.ambiente == taProducao, texto.find("HOMOLOGAÇÃO") == std::string::npos);
  }
}

TEST(ImpressoInutilizacao, LinhaDoSistema) {
  struct Caso {
    const char *sistema, *usuario, *linha;
  };
  // The system name is trimmed, an empty system leaves the user alone, and both are joined with "
  // - ".
  for (const Caso c : {Caso{" Loja ", "", "Loja"}, Caso{"", "ANA", "ANA"}, Caso{"Loja", "ANA", "Loja - ANA"}}) {
    EXPECT_EQ(TfrmNFeDAInutRLRetrato::LinhaSistema(c.sistema, c.usuario), c.linha);
  }
  EXPECT_FALSE(TfrmNFeDAInutRLRetrato::LinhaSistema("", "").empty());
}
