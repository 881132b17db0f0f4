#pragma once
// The landscape DANFE: one note on A4 landscape sheets with the same content
// as the portrait (the shared rules of ZetaNFeDANFeRLConteudo.h). The receipt
// stub and a dividing strip run down the first page's edge (left, or right
// with PosCanhoto prRodape); block titles are rotated labels at each block's
// left edge. From the second page the stub is gone and every band spreads over
// its width; the ISSQN and additional-information blocks print on the first
// page only, and the item titles read as a continuation.
//
// The bands are built at design size by the constructor; AoPreparar places
// the option-dependent geometry (row heights, item columns, stub side) and
// fills the texts.

#include <deque>
#include <set>
#include <string>
#include <vector>

#include "ControlesModelo.h"
#include "TemplatesDANFe.h"

namespace danfe {
struct TLinhaItem;
}

class TfrlDANFeRLPaisagem : public TfrlDANFeRL {
 public:
  TfrlDANFeRLPaisagem();

  void AoPreparar() override;

  relatorio::TBanda *rlbEmitente, *rlbDestinatario, *rlbQuandoRetirada, *rlbQuandoEntrega, *RLBFaturaReal, *rlbFatura,
      *rlbPagamentoReal, *rlbImposto, *rlbTransp, *rlbCanceladaDenegada, *rlbAvisoContingencia, *rlbCabecalhoItens,
      *rlbItens, *rlbContinuacaoInformacoesComplementares, *rlbISSQN, *rlbDadosAdicionais;

  // Design widths (report units): the whole printed width, the stub and the strip.
  static constexpr double kLarguraTotal = 1080;
  static constexpr double kLarguraCanhoto = 44;
  static constexpr double kLarguraDivisao = 10;

 private:
  // A boxed block: its rotated title and rows of fields, each row AltLinhaComun high.
  struct TBloco {
    relatorio::TBanda* Banda = nullptr;
    std::vector<relatorio::TRotuloGirado*> Titulos;  // one per line of the title
    double Topo = 0;                                 // design units
    std::deque<std::deque<modelo::TCampo>> Linhas;
  };
  // Slots of duplicates or payments: captions over values, five a row.
  struct TVagas {
    relatorio::TRotuloGirado* Titulo = nullptr;
    relatorio::TQuadro* Quadro = nullptr;
    std::vector<relatorio::TLinha*> Divisores;
    std::vector<std::vector<relatorio::TRotulo*>> Valores;  // per slot, one per column
  };
  enum TIndiceColuna {
    colCodigo,
    colEAN,
    colDescricao,
    colNCM,
    colCST,
    colCFOP,
    colUnidade,
    colQuantidade,
    colUnitario,
    colTotal,
    colDesconto,
    colBaseICMS,
    colICMS,
    colBaseST,
    colST,
    colIPI,
    colAliqICMS,
    colAliqIPI,
    kColunas
  };
  struct TColuna {
    relatorio::TMemo* Titulo = nullptr;
    relatorio::TMemo* Valor = nullptr;  // none in the description's place (descricao_)
  };

  // Construction (ZetaNFeDANFeRLPaisagem.cpp).
  void CriarCanhoto(relatorio::TBanda& b);
  void CriarEmitente();
  void CriarIdentificacao(relatorio::TBanda& b);
  void CriarChave(relatorio::TBanda& b);
  // The title's lines side by side, reading upwards.
  TBloco& NovoBloco(relatorio::TBanda& banda, const std::vector<std::string>& titulo, double topo);
  modelo::TCampo& NovoCampo(TBloco& bloco, int linha, double x, double largura, const std::string& legenda);
  void CriarDestinatario();
  relatorio::TBanda* CriarLocal(const std::string& titulo, std::vector<modelo::TCampo*>& campos);
  // Fields of one row side by side from the block's left edge, the last to the right edge.
  void NovaLinha(TBloco& bloco, int linha, const std::vector<std::pair<std::string, double>>& campos,
                 std::vector<modelo::TCampo*>& destino);
  void CriarFatura();
  TVagas CriarVagas(relatorio::TBanda& banda, const std::vector<std::string>& legendas,
                    const std::vector<double>& proporcoes);
  void CriarImposto();
  void CriarTransporte();
  void CriarFaixas();
  void CriarCabecalhoItens();
  void CriarItens();
  void CriarRodapes();

  // Geometry and fonts (ZetaNFeDANFeRLPaisagemLeiaute.cpp).
  double U(double design) const { return design * escala_; }
  void PosicionarBlocos();
  void PosicionarColunas();
  void PosicionarCanhoto();
  void AplicarFontes();
  // Every rotated block title's type made small enough for its block.
  void AjustarTitulos();
  void OcultarFormulario();
  // Every control but the stub's: x -= origem, then positions and widths × fator.
  void Transformar(double origem, double fator);
  void PaginaSeguinte();

  // Content (ZetaNFeDANFeRLPaisagemConteudo.cpp).
  void PreencherCabecalho();
  void PreencherCanhoto();
  void PreencherBlocos();
  void PreencherTransporte();
  void PreencherVagas();
  void PreencherDadosAdicionais();
  bool PreencherItem(int registro);
  void PreencherLinhaItem(const danfe::TLinhaItem& linha, int i);

  double escala_ = 1;                    // the template's scale (AlterarEscalaPadrao)
  relatorio::TRotulo* regua_ = nullptr;  // 100 units wide at design size: measures escala_
  int fNumItem = 0;
  int fTotalItens = 0;
  bool paginaSeguinte_ = false;
  double origem_ = 0;  // the content's left edge on the first page
  std::vector<relatorio::TBanda*> bandas_;
  std::deque<TBloco> blocos_;
  std::set<relatorio::TControle*> canhoto_;         // stub and strip: never spread
  std::vector<relatorio::TControle*> preImpresso_;  // hidden on a continuous form

  // Stub.
  relatorio::TQuadro* quadroCanhoto_ = nullptr;
  relatorio::TLinha *divisaoCanhoto_ = nullptr, *linhaNumero_ = nullptr, *linhaData_ = nullptr, *tracejado_ = nullptr;
  relatorio::TRotuloGirado *frase_ = nullptr, *resumo_ = nullptr, *dataRecebimento_ = nullptr, *assinatura_ = nullptr,
                           *nfeCanhoto_ = nullptr, *numeroCanhoto_ = nullptr, *serieCanhoto_ = nullptr;
  // Emitter, identification, key.
  relatorio::TImagem *logo_ = nullptr, *marcaDagua_ = nullptr;
  relatorio::TMemo *nome_ = nullptr, *endereco_ = nullptr;
  relatorio::TRotulo *tipoNF_ = nullptr, *numero_ = nullptr, *serie_ = nullptr;
  relatorio::TCampoSistema* folha_ = nullptr;
  relatorio::TCodigoBarras *codigoBarras_ = nullptr, *codigoContingencia_ = nullptr;
  relatorio::TRotulo *situacao_ = nullptr, *chave_ = nullptr, *portal1_ = nullptr, *portal2_ = nullptr;
  modelo::TCampo *natureza_ = nullptr, *protocolo_ = nullptr, *ie_ = nullptr, *iest_ = nullptr, *cnpj_ = nullptr;
  // Title blocks.
  std::vector<modelo::TCampo*> destinatario_, retirada_, entrega_, fatura_, imposto_, transporte_;
  TVagas duplicatas_, pagamentos_;
  std::vector<relatorio::TRotulo*> volumesExtras_;
  // Banners and items.
  relatorio::TRotulo *faixaSituacao_ = nullptr, *avisoContingencia_ = nullptr;
  relatorio::TMemo* avisoDetalhe_ = nullptr;
  relatorio::TRotulo* tituloItens_ = nullptr;
  relatorio::TQuadro* tarjaItens_ = nullptr;
  std::vector<TColuna> colunas_;
  relatorio::TMemo* descricao_ = nullptr;
  relatorio::TQuadro* fundoItem_ = nullptr;
  relatorio::TMemo* infAdItem_ = nullptr;
  // Additional information and ISSQN.
  relatorio::TMemo *continuacao_ = nullptr, *infCpl_ = nullptr, *fisco_ = nullptr;
  relatorio::TQuadro *quadroContinuacao_ = nullptr, *quadroInfCpl_ = nullptr, *quadroFisco_ = nullptr;
  relatorio::TRotulo *homologacao_ = nullptr, *impressao_ = nullptr, *sistema_ = nullptr;
  std::vector<modelo::TCampo*> issqn_;
};
