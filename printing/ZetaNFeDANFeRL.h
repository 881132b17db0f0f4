#pragma once
// TZetaNFeDANFeRL: the DANFE printer the application uses. It implements the
// print operations over the report layer: it chooses the DANFE layout by
// TipoDANFE, prints several notes as one job (preview or printer), writes each
// note, event or voiding to its own PDF file, and pairs events with the notes
// of the linked NF-e component.
//
// The layouts themselves are templates (TemplatesDANFe.h) made through the
// factories below; a layout with no factory cannot print.

#include <string>
#include <vector>

#include "TemplatesDANFe.h"
#include "ZetaNFeDANFEClass.h"
#include "ZetaNFeDANFeRLRetrato.h"

enum TNomeFonte { nfTimesNewRoman, nfCourierNew, nfArial };

// Fonts of the templates.
struct TFonte {
  TNomeFonte Nome = nfTimesNewRoman;
  bool Negrito = false;  // data fields in bold
  int TamanhoFonteRazaoSocial = 8;
  int TamanhoFonteEndereco = 0;  // 0: the template's own size
  int TamanhoFonteDemaisCampos = 8;
};

// The three DANFE layouts; TipoDANFE maps every other value to the portrait.
enum class TModeloDANFe { Retrato, Paisagem, Simplificado };

class TZetaNFeDANFeRL : public TZetaNFeDANFEClass {
 public:
  // With this program's templates in the factories.
  TZetaNFeDANFeRL();
  std::string ClassName() const override { return "TZetaNFeDANFeRL"; }

  std::string MarcadAgua;  // watermark image file, used when it exists
  int LarguraCodProd = 54;
  TFonte Fonte;
  int AltLinhaComun = 30;
  int EspacoEntreProdutos = 7;
  bool AlternaCoresProdutos = false;
  relatorio::TCor CorDestaqueProdutos = 0xFFFFFF;
  int TamanhoLogoHeight = 0, TamanhoLogoWidth = 0, RecuoEndereco = 0, RecuoEmpresa = 0, RecuoLogo = 0;
  bool LogoemCima = false;
  bool ImprimeContinuacaoDadosAdicionaisPrimeiraPagina = false;

  bool ExibeEAN() const { return exibeEAN_; }
  // Always False while the layout is portrait.
  virtual void SetExibeEAN(bool value);
  // Also forces ExibeEAN off for the portrait layout.
  void SetTipoDANFE(TpcnTipoImpressao value) override;

  static TModeloDANFe ModeloPorTipo(TpcnTipoImpressao tipo);

  // The layouts' templates; an empty factory raises EZetaNFeException when
  // its layout is asked for.
  TFabricaDANFe FabricaRetrato{TfrlDANFeRLRetrato::Criar};
  TFabricaDANFe FabricaPaisagem;
  TFabricaDANFe FabricaSimplificado;
  TFabricaEvento FabricaEvento;
  TFabricaInutilizacao FabricaInutilizacao;

  void ImprimirDANFE(const TNFe* nfe) override;
  void ImprimirDANFEPDF(const TNFe* nfe) override;
  void ImprimirEVENTO(const TNFe* nfe) override;
  void ImprimirEVENTOPDF(const TNFe* nfe) override;
  void ImprimirINUTILIZACAO(const TNFe* nfe) override;
  void ImprimirINUTILIZACAOPDF(const TNFe* nfe) override;

  // The note an event prints with: the given one; with none given, the first
  // of the notes whose Id digits equal the event's chNFe digits (none when no
  // note matches).
  static const TNFe* NotaDoEvento(const TInfEventoCollectionItem& evento, const TNFe* dada,
                                  const std::vector<const TNFe*>& notas);

 private:
  const TFabricaDANFe& FabricaDANFe() const;
  const TFabricaEvento& FabricaDoEvento() const;
  const TFabricaInutilizacao& FabricaDaInutilizacao() const;
  bool exibeEAN_ = false;
};
