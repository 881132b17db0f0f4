#pragma once
// The voiding printout: the A4 sheet of a voided range of note numbers as the
// tax authority answered it. Every field comes from the voiding request's
// response; the note, when given, only names the PDF (the driver's part).

#include <vector>

#include "ControlesModelo.h"
#include "TemplatesDANFe.h"

class TfrmNFeDAInutRLRetrato : public TfrmNFeDAInutRL {
 public:
  TfrmNFeDAInutRLRetrato();

  void AoPreparar() override;

  // The line at the foot's right: Sistema and Usuario as set, a credit line
  // when both are empty.
  static std::string LinhaSistema(const std::string& sistema, const std::string& usuario);

  relatorio::TBanda *rlb_01_Titulo, *rlb_03_Inutilizacao, *rlb_07_Rodape;

 private:
  std::vector<relatorio::TBanda*> bandas_;
  modelo::TCampo orgao_, ambiente_, ano_, modelo_, serie_, numeracao_, status_, protocolo_;
  relatorio::TQuadro* quadroJustificativa_ = nullptr;
  relatorio::TMemo* justificativa_ = nullptr;
  relatorio::TRotulo* impressao_ = nullptr;
  relatorio::TRotulo* sistema_ = nullptr;
};
