#pragma once
// TfrlDANFeRLRetrato: the A4 portrait DANFE. Its bands are built for the note
// when the report is prepared (their sizes follow the note: duplicate rows,
// volumes, the additional information), filled with the shared content rules
// (ZetaNFeDANFeRLConteudo.h) and laid out by the report layer: the receipt
// stub and the emitter's header, the title blocks on the first page, the
// banners and item titles on every page, one band per item, the continuation
// of the additional information after the last item, and the ISSQN and
// additional-information footers on the first page.

#include <memory>
#include <vector>

#include "TemplatesDANFe.h"
#include "ZetaNFeDANFeRLConteudo.h"

class TfrlDANFeRLRetrato : public TfrlDANFeRL {
 public:
  TfrlDANFeRLRetrato();

  // Builds and fills the bands for fpNFe with fpDANFe's options (once).
  void AoPreparar() override;

  // The factory the printer component uses for the portrait layout.
  static std::unique_ptr<TfrlDANFeRL> Criar();

 private:
  // Every band made, in order, for the font pass.
  relatorio::TBanda& Banda(relatorio::TTipoBanda tipo, double altura);

  void MontarRecibo();
  void MontarReciboBarra();
  void MontarDivisao();
  void MontarEmitente();
  void MontarChave(relatorio::TBanda& banda, double x, double largura);
  void MontarLinhasEmitente(relatorio::TBanda& banda, double y);
  void MontarDestinatario();
  void MontarLocal(const danfe::TLocal& local, const char* titulo);
  void MontarFatura();
  void MontarDuplicatas();
  void MontarPagamentos();
  void MontarImposto();
  void MontarTransporte();
  void MontarFaixas();
  void MontarTitulosItens();
  void MontarItens();
  void MontarContinuacao();
  void MontarISSQN();
  void MontarDadosAdicionais();
  void AplicarFontes();
  void FluxoDePaginas();

  // The width between the margins, in report units.
  double largura_ = 0;
  bool montado_ = false;
  std::vector<relatorio::TBanda*> bandas_;

  danfe::TIdentificacao id_;
  danfe::TSituacao situacao_;
  danfe::TEmitente emitente_;
  danfe::TTitulosItens titulos_;
  std::string continuacao_;  // the additional information past its box

  relatorio::TBanda* emitenteBanda_ = nullptr;
  relatorio::TBanda* titulosItens_ = nullptr;
  relatorio::TBanda* dadosAdicionais_ = nullptr;
  relatorio::TBanda* issqn_ = nullptr;
  relatorio::TRotulo* tituloItens_ = nullptr;
  relatorio::TImagem* marcaDagua_ = nullptr;
  relatorio::TRotulo* numeroGrande_ = nullptr;
  relatorio::TRotulo* chave_ = nullptr;
  relatorio::TMemo* nome_ = nullptr;
  relatorio::TMemo* endereco_ = nullptr;
};
