#pragma once
// The item area of the NF-e entry window: the product edit and its lookups
// (code, reference, barcode, product search, serial reader), the item editors
// bound to the window's item dataset, "Destacar ST", the items grid and the
// totals panel "Cálculo do Imposto" with "+" for a note discount. It turns a
// product into a TBNFEDETS row, keeps the item's amounts while the operator
// edits them and recomputes the note totals in TBNFE from the items. The
// amounts themselves are computed by CalculosNotaEletronica.h.
//
// The panel works on the window's note and item datasets (qrNota, qrDetalhes,
// both in tsPadrao on the data module's first connection); they and the
// window's buttons must outlive the panel. Every box goes through Dialogos().

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "CalculosNotaEletronica.h"
#include "DBControles.h"
#include "DBFonte.h"
#include "DBGrade.h"
#include "LeitorSerial.h"
#include "Query.h"
#include "Transaction.h"

class QGridLayout;
class QGroupBox;
class QSocketNotifier;
class QVBoxLayout;

// An item's ST is a code of the company's regime: a CSOSN under the Simples
// Nacional ("102"), an origin digit and a CST under the normal one ("000").
bool SituacaoValida(std::string_view st, bool simples);

// What the panel needs from the window that embeds it.
struct TLigacaoItens {
  db::TQuery* Nota = nullptr;                          // qrNota: the note row (state tells inserting/editing)
  db::TQuery* Detalhes = nullptr;                      // qrDetalhes: the note's items
  db::TTransaction* Transacao = nullptr;               // tsPadrao: products and NCM are read in it too
  std::function<std::string()> Regime;                 // "SIMPLES" or "NORMAL" (RegimeEmpresa)
  std::function<std::string()> Natureza;               // the nature of the operation as shown
  std::function<void(const std::string&)> StatusItem;  // status panel 0
  std::function<bool()> UsaLeitor;                     // main window's reader flag is 'S'
  // Focus targets; a null or disabled button is skipped as the handlers say.
  QPushButton* Gravar = nullptr;
  QPushButton* Novo = nullptr;
  QPushButton* Fechar = nullptr;
};

class TNotaEletronicaItens : public QWidget {
  Q_OBJECT

 public:
  // Builds the controls and binds them to the datasets in `ligacao`; opens
  // nothing.
  explicit TNotaEletronicaItens(TLigacaoItens ligacao, QWidget* parent = nullptr);
  ~TNotaEletronicaItens() override;

  // ---- sources: dsDets (editors) follows qrDetalhes only while an item is
  // composed; dsDetalhes feeds the grid; dsTotais shows the note totals.
  std::unique_ptr<TDataSource> dsDets, dsDetalhes, dsTotais;
  serial::TZetaLCB Leitor;  // "COM1", prefix "F" stripped, suffix CR

  // ---- product and item editors (tab order)
  QLineEdit* edProduto = nullptr;
  TDBEdit *DBEdit81Descricao = nullptr, *edCodProdNFe = nullptr;  // DESCRICAO, COD_PROD_NFE
  QPushButton* btCadProdutos = nullptr;                           // opens the product registration window
  TDBEdit *edQuantidade = nullptr, *edUnidade = nullptr, *edValorUnitario = nullptr, *DBEdit48 = nullptr;
  TDBEdit *edCFOP = nullptr, *DBEdit15 = nullptr;
  TDBEdit *DBEdit6 = nullptr, *DBEdit12 = nullptr, *edValorICMS = nullptr, *edOutros = nullptr;
  TDBEdit *edISSQN = nullptr, *edIPI = nullptr, *DBEdit10 = nullptr;
  QCheckBox* cbST = nullptr;            // "Destacar ST", not stored
  QPushButton* SpeedButton1 = nullptr;  // "Excluir Item"
  TDBGrid* DBGrid1 = nullptr;
  // ---- totals panel "Cálculo do Imposto"
  TDBEdit *edTotBCICMS = nullptr, *edTotICMS = nullptr, *edTotBCST = nullptr, *edTotST = nullptr;
  TDBEdit *edTotIPI = nullptr, *edTotBCISSQN = nullptr, *edTotISSQN = nullptr, *edTotFrete = nullptr;
  TDBEdit *edTotDesconto = nullptr, *edTotDespesas = nullptr, *edTotProdutos = nullptr, *edTotNota = nullptr;
  QLineEdit* edQtdItens = nullptr;      // "Qtd. Itens:", the items stored (no column)
  QPushButton* SpeedButton4 = nullptr;  // "+"

  // ---- what the window calls
  // The product, quantity and CFOP edits take typing only while a note is
  // being composed (ControlarCampos); they start read-only, as the window
  // starts idle. Idle empties the product edit.
  void PermitirEdicao(bool compondo);
  // An item is in the editors, not yet confirmed.
  bool ItemEditando() const;
  // Before anything that leaves the item in the editors: confirms it as Enter
  // on its total does. False when its checks refused it (the box shown, the
  // focus on what to correct); true when no item was there.
  bool ConfirmarAntes();
  // Nature left: "DEVOLUCAO" makes ST, base, rate and ICMS editable and takes
  // them, description, note code and the totals into the tab order; anything
  // else makes them read-only and leaves them out.
  void AjustarNatureza(bool devolucao);
  // Enables or disables the item editors (dsDets).
  void HabilitarEditores(bool habilitar);
  // Attaches the grid to the items (true) or detaches it (false).
  void LigarGrade(bool ligar);
  // Reader on or off; a port that cannot be opened leaves it off, silently.
  void LigarLeitor();
  void DesligarLeitor();

  // ---- handlers
  // Leaving the product edit by `motivo`: an empty edit sends the focus on to
  // "Gravar" only when left by Tab or Enter; a click goes where it was aimed.
  // Another product's code while an item is in the editors confirms that item
  // first (ConfirmarAntes); the item's own code leaves it as it is.
  void DBEdit81Exit(Qt::FocusReason motivo = Qt::TabFocusReason);
  void LeitorLeCodigo(const std::string& codigo);
  // Appends the item row from the product open in qrProdutos.
  void PegarDadosDoProduto();
  void edQuantidadeExit();
  void DBEdit48Exit();
  void edCFOPEnter();
  void DBEdit15Exit();
  void DBEdit6Exit();
  void DBEdit12Exit();
  // Enter on the item total (DBEdit10): checks, ST highlight, NCM check,
  // post, totals. While DBEdit10 has the focus the window leaves Enter to it.
  // A code typed in the product edit for the next item stays there.
  void ConfirmarItem();
  void SpeedButton1Click();
  void SpeedButton4Click();
  // Spreads `desconto` over the items to the cent; raises, before any item
  // changes, on a note whose products total is 0 and on a discount below 0
  // or above that total; a later failure leaves the items posted so far.
  void RatearDesconto(double desconto);
  void DBGrid1DblClick();
  // Writes the note totals from the stored items, while the note is being
  // inserted or edited; does nothing while an item is still being composed
  // (walking the rows would post it without the confirmation's checks).
  void Recalculartotais();
  // NCM of the product checked against table ncm; false after the warning.
  bool ConferirNCM(const std::string& produto);
  // Opens the product registration window modally.
  void AbrirCadastroProdutos();

  // ---- lookups used by DBEdit81Exit (each the product's COD or "SEMPROD")
  db::TQuery qrProdutos, qrPesCod, qrPesRef, qrPesBarra, qrNCM;
  std::string PesquisarCodigo(const std::string& texto);
  std::string PesquisarReferencia(const std::string& texto);
  std::string PesquisarBarras(const std::string& texto);

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  // The note discount as typed in the "+" box: spread, or refused and told.
  void RatearDescontoDigitado(const std::string& texto);
  TLigacaoItens ligacao_;
  std::unique_ptr<QSocketNotifier> notificador_;
  QGroupBox* pnEditores_ = nullptr;
  int linkStatus_ = -1;
  bool seguindo_ = false;       // SeguirValoresItem is writing
  bool totaisAdiante_ = false;  // GravarItem sums the totals right after the focus moves

  TDBEdit* Editor(const char* nome, const QString& legenda, QGridLayout* grade, int coluna);
  void Montar();
  void MontarEditores(QGridLayout* grade);
  void MontarGrade(QVBoxLayout* raiz);
  void MontarTotais(QVBoxLayout* raiz);
  std::vector<std::pair<TDBEdit*, const char*>> CamposItem() const;
  bool NotaEditando() const;
  bool Simples() const;
  bool BaseAlcancavel() const;
  std::string Natureza() const;
  // The code of the product of the item in the editors, trimmed.
  std::string ProdutoDoItem() const;
  // The confirmation without its focus: false when a check refused the item.
  bool GravarItem();
  // A mouse button or a key with which the item list could move its row.
  bool MudaLinhaDaLista(const QObject* objeto, const QEvent* evento) const;
  void MostrarPosicao();
  // The item count follows the item list as it opens, closes and gains or loses rows.
  void MostrarQuantidade();
  static void Focar(QPushButton* botao);
  // ---- product to item
  std::string Procurar(db::TQuery& q, const char* parametro, const std::string& valor);
  void AbrirProduto(const std::string& cod);
  void CriarItem(const std::string& cod);
  void BuscarNaPesquisa();
  void CopiarDescricao();
  // Copies the product's CST or CSOSN; a missing or invalid one is told and
  // leaves ST empty.
  void CopiarSituacao();
  // The item's ST is valid for the regime, the product's corrected code taken
  // when the operator cannot type it; false after the box, the focus on what
  // corrects it.
  bool ConferirSituacao();
  void CopiarNCM();
  // ---- arithmetic
  // The discount lies between 0 and the item's value (quantity × unit value);
  // false after the box, the focus on the discount. Raises when the value
  // does not fit.
  bool ConferirDesconto();
  // Stores VL_UNT × QNT − VL_DESCONTO (a missing discount is none) in `coluna`.
  void GravarLiquido(const char* coluna);
  // The item's value (VL_TOTAL_BRUTO), its total (VL_TOTAL, less the
  // discount) and, outside return notes, where the operator types it, its
  // ICMS, from the quantity, unit value and discount stored; a missing
  // quantity or unit value gives 0. Raises when an amount does not fit.
  void CalcularValoresItem();
  // The share of the item's value its ICMS is charged on, in percent, as the
  // note charges it (PercentualBaseIcms).
  double PercentualBase() const;
  // CalcularValoresItem after every change of the item in the editors, so
  // that what is stored never lags behind what is typed.
  void SeguirValoresItem();
  void DestacarST();
  // Regime and nature as the note's ICMS groups are chosen by.
  TRegraNota Regra() const;
  std::vector<TItemTotais> LerItensTotais();
};
