#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPrintPreviewDialog>
#include <QTimer>
#include <string>
#include <vector>

#include "DFeReportFortes.h"
#include "NotasReferenciaTeste.h"
#include "PastaDadosTeste.h"
#include "TemplatesDANFe.h"
#include "ZetaNFeDANFeRL.h"
#include "pcnNFe.h"

namespace {

// The step the progress window shows now, or "-" when none is on screen.
std::string EtapaNaTela() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "Progresso" && w->isVisible()) return w->findChild<QLabel*>("lbEtapa")->text().toStdString();
  return "-";
}

// One band that notes what the screen showed while it was laid out.
class TModeloProgresso : public TfrlDANFeRL {
 public:
  explicit TModeloProgresso(std::vector<std::string>& vistas) {
    RLNFe.NovaBanda(relatorio::TTipoBanda::Detalhe, 20).AntesImprimir = [&vistas](relatorio::TBanda&, bool&) {
      vistas.push_back(EtapaNaTela());
    };
  }
};

}  // namespace

// MostraStatus: the progress window while the DANFE is laid out for a PDF or
// the preview; it is gone before the preview opens, and never shown when off.
TEST(ProgressoDANFe, JanelaSegueMostraStatus) {
  PastaDadosTeste dados;
  TNFe nfe;
  notas_referencia::VendaSimples(nfe, 1);
  nfe.infNFe.Id = "NFe35261211222333000181550010000001231000000017";
  for (const bool status : {true, false}) {
    SCOPED_TRACE(status);
    std::vector<std::string> vistas;
    TZetaNFeDANFeRL danfe;
    danfe.FabricaRetrato = [&vistas] { return std::make_unique<TModeloProgresso>(vistas); };
    danfe.MostraStatus = status;
    EXPECT_EQ(TDFeReportFortes::AjustarImpressora(danfe).MostrarProgresso, status);
    danfe.SetPathPDF((dados.Path() / "pdf").string());
    danfe.ImprimirDANFEPDF(&nfe);

    std::string naPrevia = "(sem prévia)";
    QTimer::singleShot(0, [&] {
      QWidget* caixa = QApplication::activeModalWidget();
      if (qobject_cast<QPrintPreviewDialog*>(caixa) != nullptr) naPrevia = EtapaNaTela();
      if (auto* dialogo = qobject_cast<QDialog*>(caixa)) dialogo->reject();
    });
    danfe.ImprimirDANFE(&nfe);

    const std::string esperado = status ? "Preparando página 1" : "-";
    EXPECT_EQ(vistas, (std::vector<std::string>{esperado, esperado}));
    EXPECT_EQ(naPrevia, "-");
    EXPECT_EQ(EtapaNaTela(), "-");
  }
}
