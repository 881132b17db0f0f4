#pragma once
// The template bases of the DANFE printer: each holds one report (A4
// portrait) and what its bands read while it is laid out, and their drivers
// create one template per document, preview, print or export it, and free it,
// also when a band handler raises. The concrete layouts derive from them and
// build their bands in their constructors.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Medidas.h"
#include "Relatorio.h"
#include "Saida.h"

class TNFe;
struct TInfEventoCollectionItem;
class TinutNFe;
class TZetaNFeDANFeRL;

// The PDF document information every template starts from.
relatorio::TInfoPDF InfoPDFPadrao();

// Template base of the DANFE layouts (portrait, landscape, simplified).
class TfrlDANFeRL {
 public:
  TfrlDANFeRL();
  virtual ~TfrlDANFeRL() = default;
  TfrlDANFeRL(const TfrlDANFeRL&) = delete;
  TfrlDANFeRL& operator=(const TfrlDANFeRL&) = delete;

  relatorio::TRelatorio RLNFe;
  relatorio::TInfoPDF RLPDFFilter1 = InfoPDFPadrao();
  const TNFe* fpNFe = nullptr;
  const TZetaNFeDANFeRL* fpDANFe = nullptr;
  relatorio::TCor fCorDestaqueProdutos = 0xE5E5E5;  // background of alternate item lines
  int fpAuxDiferencaPDF = 0;                        // width trim of data fields: 10 in a PDF

  // Runs before the report is laid out, with the fields above set.
  virtual void AoPreparar() {}
};
using TFabricaDANFe = std::function<std::unique_ptr<TfrlDANFeRL>()>;

// One job for every note (the reports chained, each numbering its own pages):
// the preview (the save-as-PDF of the last note's document information) or the
// printer. An empty list prints nothing.
void ImprimirRelatorios(const TFabricaDANFe& fabrica, const TZetaNFeDANFeRL& danfe,
                        const std::vector<const TNFe*>& notas);
// The note's DANFE written to the file (AjustarFiltroPDF's rules and errors),
// with its title and keywords.
void ExportarPDF(const TFabricaDANFe& fabrica, const TZetaNFeDANFeRL& danfe, const TNFe& nfe,
                 const std::string& arquivo);

// Template base of the event printout.
class TfrlDANFeEventoRL {
 public:
  TfrlDANFeEventoRL();
  virtual ~TfrlDANFeEventoRL() = default;
  TfrlDANFeEventoRL(const TfrlDANFeEventoRL&) = delete;
  TfrlDANFeEventoRL& operator=(const TfrlDANFeEventoRL&) = delete;

  relatorio::TRelatorio RLEvento;
  relatorio::TInfoPDF RLPDFFilter1 = InfoPDFPadrao();
  const TInfEventoCollectionItem* fpEvento = nullptr;
  const TNFe* fpNFe = nullptr;  // may be none
  const TZetaNFeDANFeRL* fpDANFe = nullptr;

  virtual void AoPreparar() {}
};
using TFabricaEvento = std::function<std::unique_ptr<TfrlDANFeEventoRL>()>;

void ImprimirRelatorio(const TFabricaEvento& fabrica, const TZetaNFeDANFeRL& danfe,
                       const TInfEventoCollectionItem& evento, const TNFe* nfe);
// The document information is set only when a note is given.
void ExportarPDF(const TFabricaEvento& fabrica, const TZetaNFeDANFeRL& danfe, const TInfEventoCollectionItem& evento,
                 const TNFe* nfe, const std::string& arquivo);

// Template base of the voiding printout.
class TfrmNFeDAInutRL {
 public:
  TfrmNFeDAInutRL();
  virtual ~TfrmNFeDAInutRL() = default;
  TfrmNFeDAInutRL(const TfrmNFeDAInutRL&) = delete;
  TfrmNFeDAInutRL& operator=(const TfrmNFeDAInutRL&) = delete;

  relatorio::TRelatorio RLNFeInut;
  relatorio::TInfoPDF RLPDFFilter1 = InfoPDFPadrao();
  const TinutNFe* fpInutNFe = nullptr;
  const TNFe* fpNFe = nullptr;  // may be none
  const TZetaNFeDANFeRL* fpDANFe = nullptr;

  virtual void AoPreparar() {}
};
using TFabricaInutilizacao = std::function<std::unique_ptr<TfrmNFeDAInutRL>()>;

void ImprimirRelatorio(const TFabricaInutilizacao& fabrica, const TZetaNFeDANFeRL& danfe, const TinutNFe& inutilizacao,
                       const TNFe* nfe);
// Every frame drawn with a pen of 1; the document information only with a note.
void ExportarPDF(const TFabricaInutilizacao& fabrica, const TZetaNFeDANFeRL& danfe, const TinutNFe& inutilizacao,
                 const TNFe* nfe, const std::string& arquivo);
