#pragma once
// The DANFE printer as the NF-e component and its list of notes see it. The
// printing layer sits above this one and implements it; its report component
// is a TZetaComponent too, so each side can be told when the other goes away
// (FreeNotification) and drop its link.

#include "pcnConversaoNota.h"

class TNFe;
class TZetaComponent;

class IZetaNFeDANFe {
 public:
  virtual ~IZetaNFeDANFe() = default;

  // The component behind this interface, for the free notifications.
  virtual TZetaComponent& ComponenteDANFe() = 0;

  // The back link to the NF-e component; nullptr clears it. A component that
  // is not an NF-e component is refused.
  virtual TZetaComponent* ZetaNFe() const = 0;
  virtual void SetZetaNFe(TZetaComponent* nfe) = 0;

  // The layout it prints; a new note takes it as its tpImp.
  virtual TpcnTipoImpressao TipoDANFE() const = 0;

  // nfe nullptr: for the DANFE operations every note of the linked component;
  // for the event and voiding printouts, no note supplies the parties.
  virtual void ImprimirDANFE(const TNFe* nfe) = 0;
  virtual void ImprimirDANFEMarcaCancelada(const TNFe* nfe) = 0;
  virtual void ImprimirDANFEResumido(const TNFe* nfe) = 0;
  virtual void ImprimirDANFEPDF(const TNFe* nfe) = 0;
  virtual void ImprimirDANFEResumidoPDF(const TNFe* nfe) = 0;
  virtual void ImprimirEVENTO(const TNFe* nfe) = 0;
  virtual void ImprimirEVENTOPDF(const TNFe* nfe) = 0;
  virtual void ImprimirINUTILIZACAO(const TNFe* nfe) = 0;
  virtual void ImprimirINUTILIZACAOPDF(const TNFe* nfe) = 0;
};
