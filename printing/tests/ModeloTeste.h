#pragma once
// Small templates standing in for the DANFE, event and voiding layouts: enough
// bands to show the note, its key as a barcode, its items and "FL. n/total",
// and a record of what the bands saw while the report was laid out.

#include <string>
#include <utility>
#include <vector>

#include "TemplatesDANFe.h"
#include "ZetaNFeDANFeRL.h"
#include "ZetaUtilTexto.h"
#include "pcnEnvEventoNFe.h"
#include "pcnInutNFe.h"
#include "pcnNFe.h"

// What the test templates saw: (note number, page) of every page header, and
// whether the note was being printed as cancelled.
struct TRegistroModelo {
  std::vector<std::pair<int, int>> Cabecalhos;
  std::vector<bool> Cancelada;
  std::vector<double> TamanhoTitulo;  // points, as the template was laid out
};

class TModeloTeste : public TfrlDANFeRL {
 public:
  explicit TModeloTeste(TRegistroModelo& registro) : registro_(registro) {
    using namespace relatorio;
    TBanda& cabecalho = RLNFe.NovaBanda(TTipoBanda::CabecalhoPagina, 110);
    cabecalho.Adicionar<TQuadro>(0, 0, 750, 105);
    titulo_ = &cabecalho.Adicionar<TRotulo>(10, 10, 300, 20);
    titulo_->Fonte.Negrito = true;
    codigo_ = &cabecalho.Adicionar<TCodigoBarras>(400, 10, 320, 45);
    chave_ = &cabecalho.Adicionar<TRotulo>(400, 60, 340, 16);
    auto& folha = cabecalho.Adicionar<TCampoSistema>(10, 60, 200, 16);
    folha.Info = TInfoSistema::PaginaDeTotal;
    folha.Texto = "FL. ";
    cabecalho.AntesImprimir = [this](TBanda&, bool&) {
      registro_.Cabecalhos.emplace_back(fpNFe->Ide.nNF, RLNFe.PaginaAtual());
      registro_.Cancelada.push_back(fpDANFe->ImprimindoCancelada());
    };
    TBanda& item = RLNFe.NovaBanda(TTipoBanda::Detalhe, 16);
    item.AutoAltura = true;
    codigoItem_ = &item.Adicionar<TRotulo>(0, 0, 60, 16);
    descricao_ = &item.Adicionar<TMemo>(65, 0, 500, 16);
    descricao_->Crescer = true;
    valor_ = &item.Adicionar<TRotulo>(600, 0, 140, 16);
    valor_->Alinhamento = TAlinhamento::Direita;
    RLNFe.Registros = [this](int i) {
      if (i >= fpNFe->Det.Count()) return false;
      const TProd& p = fpNFe->Det[i].Prod;
      codigoItem_->Texto = fpDANFe->TextoCodigoProduto(p.cEAN, p.cProd);
      descricao_->Texto = fpDANFe->DescricaoItem(*fpNFe, i);
      valor_->Texto = fpDANFe->ValorTotalItem(p.vProd.ToDouble(), p.vDesc.ToDouble());
      return true;
    };
  }

  void AoPreparar() override {
    registro_.TamanhoTitulo.push_back(titulo_->Fonte.Tamanho);
    titulo_->Texto =
        "DANFE Nº " + std::to_string(fpNFe->Ide.nNF) + (fpDANFe->ImprimindoCancelada() ? " CANCELADA" : "");
    codigo_->Texto = KeepDigits(fpNFe->infNFe.Id);
    chave_->Texto = codigo_->Texto;
  }

 private:
  TRegistroModelo& registro_;
  relatorio::TRotulo* titulo_ = nullptr;
  relatorio::TCodigoBarras* codigo_ = nullptr;
  relatorio::TRotulo* chave_ = nullptr;
  relatorio::TRotulo* codigoItem_ = nullptr;
  relatorio::TMemo* descricao_ = nullptr;
  relatorio::TRotulo* valor_ = nullptr;
};

class TEventoTeste : public TfrlDANFeEventoRL {
 public:
  TEventoTeste() {
    texto_ = &RLEvento.NovaBanda(relatorio::TTipoBanda::Detalhe, 30).Adicionar<relatorio::TRotulo>(0, 0, 600, 20);
  }
  void AoPreparar() override {
    texto_->Texto = "EVENTO " + fpEvento->InfEvento.chNFe + (fpNFe ? " NOTA " + std::to_string(fpNFe->Ide.nNF) : "");
  }

 private:
  relatorio::TRotulo* texto_ = nullptr;
};

class TInutilizacaoTeste : public TfrmNFeDAInutRL {
 public:
  TInutilizacaoTeste() {
    auto& b = RLNFeInut.NovaBanda(relatorio::TTipoBanda::Detalhe, 30);
    b.Adicionar<relatorio::TQuadro>(0, 0, 600, 30).Espessura = 3;
    texto_ = &b.Adicionar<relatorio::TRotulo>(5, 5, 590, 20);
  }
  void AoPreparar() override { texto_->Texto = "INUTILIZAÇÃO " + fpInutNFe->Id; }

 private:
  relatorio::TRotulo* texto_ = nullptr;
};
