#pragma once
// The simplified DANFE: one note on a 90 mm roll whose length follows the
// content. Key and protocol, emitter, the note's identification, recipient
// with one message line, the items (two lines each), totals, invoice and
// duplicates, approximate taxes. No receipt stub, no tax or transport blocks,
// no additional information; the component's fonts are not applied.

#include "ControlesModelo.h"
#include "TemplatesDANFe.h"

class TfrlDANFeRLSimplificado : public TfrlDANFeRL {
 public:
  TfrlDANFeRLSimplificado();

  void AoPreparar() override;

  // "xProd", then, when infAdProd is set, a blank line and "InfAd: " with it.
  static std::string DescricaoComInfAd(const std::string& xProd, const std::string& infAdProd);
  // The message under "DESTINATÁRIO"; empty when the line stays hidden.
  std::string MensagemDestinatario() const;

  relatorio::TBanda *rlb01_Chave, *rlb02_Emitente, *rlb03_DadosGerais, *rlb04_Destinatario, *rlb05a_Cab_Itens,
      *rlb05b_Desc_Itens, *rlb06a_Totais, *rlbFaturaReal, *rlbFatura, *rlb06b_Tributos, *rlb05c_Lin_Itens;

 private:
  void CriarChave();
  void CriarEmitente();
  void CriarDadosGerais();
  void CriarDestinatario();
  void CriarItens();
  void CriarTotais();
  void CriarFatura();

  void PreencherChave();
  void PreencherEmitente();
  void PreencherDadosGerais();
  void PreencherDestinatario();
  bool PreencherItem(int registro);
  void PreencherTotais();
  void PreencherFatura();
  void PreencherDuplicatas();

  int fNumItem = 0;

  relatorio::TCodigoBarras* codigoBarras_ = nullptr;
  relatorio::TRotulo *chave_ = nullptr, *legendaProtocolo_ = nullptr, *protocolo_ = nullptr;
  relatorio::TImagem* logo_ = nullptr;
  relatorio::TMemo* emitente_ = nullptr;
  relatorio::TRotulo *tipoEmissao_ = nullptr, *entradaSaida_ = nullptr, *numero_ = nullptr, *emissao_ = nullptr;
  relatorio::TMemo* mensagem_ = nullptr;
  relatorio::TMemo* destinatario_ = nullptr;
  relatorio::TRotulo* tituloCST_ = nullptr;
  relatorio::TRotulo *item_ = nullptr, *codigo_ = nullptr;
  relatorio::TMemo* descricao_ = nullptr;
  relatorio::TRotulo *cfop_ = nullptr, *cst_ = nullptr, *quantidade_ = nullptr, *unidade_ = nullptr,
                     *unitario_ = nullptr, *total_ = nullptr;
  relatorio::TRotulo *quantidadeItens_ = nullptr, *valorTotal_ = nullptr;
  relatorio::TRotulo* faturaValores_[5] = {};
  relatorio::TRotulo* faturaTitulos_[5] = {};
  relatorio::TRotulo* duplicatas_[15][3] = {};
  relatorio::TRotulo* tributos_ = nullptr;
};
