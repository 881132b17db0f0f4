/*
 * Lays out and fills the portrait printout of a voided range of NF-e numbers. The constructor
 * builds three bands once: a framed title, the voiding data with a justification memo that can
 * grow, and a page footer. It keeps pointers to the controls that are written later. AoPreparar
 * runs before printing and copies fpInutNFe's response and fpDANFe's options into those controls,
 * then stretches the justification frame to fit its text. LinhaSistema is static, so the footer's
 * right-hand text can be built without a report.
 */
#include "ZetaNFeDAInutRLRetrato.h"

#include "DFeReportFortes.h"
#include "Utf8.h"
#include "ZetaUtilData.h"
#include "pcnInutNFe.h"

using namespace relatorio;
using modelo::Campo;
using modelo::Rotulo;

namespace {

// Fields whose width is written as kLargura - x end exactly at this right edge, so every row
// closes flush with the frames.
constexpr double kLargura = 740;
constexpr double kLinha = 30;
constexpr const char* kCredito = "Fiscora - emissor de NF-e";

}  // namespace

TfrmNFeDAInutRLRetrato::TfrmNFeDAInutRLRetrato() {
  RLNFeInut.Titulo = "Inutilização";

  // The band is stored in the public member and also bound to a local reference, so the calls
  // below can add controls to it directly.
  TBanda& t = *(rlb_01_Titulo = &RLNFeInut.NovaBanda(TTipoBanda::Titulo, 80));
  modelo::Quadro(t, 0, 0, kLargura, 74);
  Rotulo(t, 0, 8, kLargura, 24, "INUTILIZAÇÃO DE NUMERAÇÃO DA NF-E", 14, true, 0, TAlinhamento::Centro);
  Rotulo(t, 0, 36, kLargura, 16, "Não possui valor fiscal, simples representação do fato indicado abaixo.", 9, false, 0,
         TAlinhamento::Centro);
  Rotulo(t, 0, 54, kLargura, 16, "CONSULTE A AUTENTICIDADE NO SITE DA SEFAZ AUTORIZADORA.", 9, true, 0,
         TAlinhamento::Centro);

  TBanda& i = *(rlb_03_Inutilizacao = &RLNFeInut.NovaBanda(TTipoBanda::Titulo, 150));
  Rotulo(i, 0, 4, kLargura, 14, "INUTILIZAÇÃO DE NUMERAÇÃO", 9, true, modelo::kTagTitulo);
  orgao_ = Campo(i, 0, 20, 80, kLinha, "ORGÃO");
  ambiente_ = Campo(i, 80, 20, 260, kLinha, "AMBIENTE");
  ano_ = Campo(i, 340, 20, 80, kLinha, "ANO");
  modelo_ = Campo(i, 420, 20, 80, kLinha, "MODELO");
  serie_ = Campo(i, 500, 20, 80, kLinha, "SÉRIE");
  // kLargura - 580 = 160, which makes this field close the first row at the frame's right edge.
  numeracao_ = Campo(i, 580, 20, kLargura - 580, kLinha, "NÚMERAÇÃO INUTILIZADA");
  status_ = Campo(i, 0, 50, 480, kLinha, "STATUS");
  protocolo_ = Campo(i, 480, 50, kLargura - 480, kLinha, "Nº PROTOCOLO");
  // The pointer is kept so AoPreparar can resize the frame once the justification text, and so its
  // height, is known.
  quadroJustificativa_ = &modelo::Quadro(i, 0, 80, kLargura, 40);
  Rotulo(i, 2, 81, 200, 10, "JUSTIFICATIVA", 5.5, false, modelo::kTagLegenda);
  justificativa_ = &modelo::MemoCrescente(i, 4, 94, kLargura - 8, 20, 9);

  TBanda& r = *(rlb_07_Rodape = &RLNFeInut.NovaBanda(TTipoBanda::RodapePagina, 24));
  r.Adicionar<TLinha>(0, 0, kLargura, 4);
  impressao_ = &Rotulo(r, 0, 6, 360, 14, "", 7);
  sistema_ = &Rotulo(r, 360, 6, kLargura - 360, 14, "", 7, false, 0, TAlinhamento::Direita);

  // Listing every band here lets AoPreparar apply the chosen font name to all of them in one call.
  bandas_ = {rlb_01_Titulo, rlb_03_Inutilizacao, rlb_07_Rodape};
}

std::string TfrmNFeDAInutRLRetrato::LinhaSistema(const std::string& sistema, const std::string& usuario) {
  std::string linha(utf8::Trim(sistema));
  // Only sistema is trimmed. For example, " ERP " with user "u1" gives "ERP - u1", "" with "u1"
  // gives "u1", and "ERP" with "" gives "ERP". A usuario made only of spaces is not empty, so it
  // is kept.
  if (!usuario.empty()) linha = linha.empty() ? usuario : linha + " - " + usuario;
  // The credit line appears only when the trimmed sistema and the usuario are both empty.
  return linha.empty() ? kCredito : linha;
}

void TfrmNFeDAInutRLRetrato::AoPreparar() {
  // Margins and font name are taken again from the DANFe options each time the report is prepared,
  // not fixed at construction.
  TDFeReportFortes::AjustarMargens(RLNFeInut.Pagina, *fpDANFe);
  modelo::AplicarNomeFonte(bandas_, fpDANFe->Fonte.Nome);

  const TRetInutNFe& ret = fpInutNFe->RetInutNFe;
  orgao_.Valor->Texto = std::to_string(ret.cUF);
  ambiente_.Valor->Texto = ret.tpAmb == taHomologacao ? "HOMOLOGAÇÃO - SEM VALOR FISCAL" : "PRODUÇÃO";
  ano_.Valor->Texto = std::to_string(ret.ano);
  modelo_.Valor->Texto = std::to_string(ret.mod);
  serie_.Valor->Texto = std::to_string(ret.serie);
  // Example: nNFIni 10 and nNFFin 15 print as "10 a 15".
  numeracao_.Valor->Texto = std::to_string(ret.nNFIni) + " a " + std::to_string(ret.nNFFin);
  status_.Valor->Texto = std::to_string(ret.cStat) + " - " + ret.xMotivo;
  protocolo_.Valor->Texto = ret.nProt + " " + FormatDateTimeSlashed(ret.dhRecbto);
  justificativa_->Texto = ret.xJust;
  // The frame runs from its own top to the memo's top, then covers the memo's needed height plus 4
  // points. With the layout's 80 and 94 and a 20-point text, the height is 14 + 20 + 4 = 38.
  quadroJustificativa_->Altura =
      justificativa_->Topo - quadroJustificativa_->Topo + justificativa_->AlturaNecessaria() + 4;

  impressao_->Texto = "DATA E HORA DA IMPRESSÃO: " + modelo::AgoraImpresso();
  sistema_->Texto = LinhaSistema(fpDANFe->Sistema, fpDANFe->Usuario);
}
