#pragma once
// The product registration window: one row of TBPRODUTOS at a time, found by
// its lookups, created with a code from the counter "produtos", changed,
// checked and saved in the data module's products transaction. Its pages carry
// the prices and costs, the taxes, the cost components, the stock and the last
// entries; a serial barcode reader may feed it codes. Opened modally by the
// main window and freed by its opener.

#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <memory>
#include <string>
#include <string_view>

#include "Codbarra.h"
#include "DBControles.h"
#include "DBFonte.h"
#include "DBGrade.h"
#include "FotoProduto.h"
#include "GravacaoIncerta.h"
#include "LeitorSerial.h"
#include "ListaDados.h"
#include "Query.h"
#include "Transaction.h"
#include "ZetaETQ.h"

class QSocketNotifier;

class TfrmCadProdutos : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmCadProdutos(QWidget* parent = nullptr);
  ~TfrmCadProdutos() override;

  // ---- data (on the data module's main connection)
  db::TQuery qrProdutos;  // the single row whose COD is :PROD
  db::TUpdateSQL upProdutos;
  db::TQuery qrGrupo;
  db::TQuery qrSubGrupo;
  db::TQuery qrOpcoesGerais;
  db::TQuery qrEstoque;  // PC_PEGA_ESTOQUE of the current product
  db::TTransaction tsCusto;
  db::TUpdateSQL upCusto;
  db::TQuery qrCusto;  // the cost components, in tsCusto
  db::TQuery qrEntradas;
  std::unique_ptr<TDataSource> dsProdutos, dsEstoque, dsCusto, dsEntradas;
  serial::TZetaLCB Leitor;

  // ---- main panel
  TDBEdit *edCodigo, *edBarras, *edReferencia, *edNumFab, *edBalanca, *edDescricao, *edDescAbrev, *edNCM;
  TDBEdit *edAplicacao, *edMarca, *edLocal, *edUndC, *edRelacao, *edQEmbalagem, *edUnd, *edEstoque;
  TDBLista *cbUnidadeCompra, *cbUnidadeTrib, *cbUnidadeVenda;
  QPushButton *btPesCodigo, *btPesBarras, *btPesReferencia, *btPesBalanca, *btPesDescricao, *btPesNCM;
  TDBCheckBox *ckAtivo, *ckPesavel, *ckTrunca, *ckServico, *ckProducao, *ckMatPrima, *ckItemConsumo, *ckImobilizado;
  TDBComboBox *cbGrupo, *cbSubGrupo;
  QGroupBox* rgClassificacao;
  QRadioButton* rbClassificacao[3];
  // ---- pages
  QTabWidget* PageControl1;               // Estoque, Tributação, Configuração, Composição do custo, Entradas
  QTabWidget* pcTributacao;               // ICMS, PIS, COFINS, IPI, ISQN, Total
  QLabel *lbUnidadeMin, *lbUnidadeIdeal;  // the sale unit beside the stock limits
  TDBEdit *edEstoqueMin, *edEstoqueIdeal, *edCusto, *edCustoMedio, *DBEdit25, *DBEdit26;  // margin, price
  TFotoProduto* pnFoto;
  QLabel* lbSitTributaria;
  TDBLista* cbSitTributaria;
  QPushButton* btSitTributaria;
  TDBEdit *edCFOP, *edICMS, *edICMSRed, *edICMSSubs, *edIPI, *edIPICod, *edPIS, *edCSTPIS, *edCOFINS, *edCSTCOFINS;
  TDBEdit *edISSQN, *edTributos;
  QPushButton *btCSTPIS, *btCSTCOFINS, *btNCM;  // btNCM: "Atualizar"
  TDBEdit *edComissao, *edDesconto, *edPrecoPom, *edValiProm, *edQuantPromo;
  QWidget* pnPromocao;  // hidden
  TDBGrid* gradeCusto;
  TDBEdit *edCustoDescricao, *edCustoValor;
  QPushButton *btIncluirCusto, *btAlterarCusto, *btExcluirCusto, *btGravarCusto;
  QPushButton* btListarEntradas;
  TDBGrid* gradeEntradas;
  // ---- commands
  QPushButton *btNovo, *btAlterar, *btApagar, *btGravar, *btCancelar, *btFechar, *btAnterior, *btProximo;
  QPushButton *btGrade, *btComposicao;
  QStatusBar* StatusBar1;
  QLabel* Painel0;

  // ---- state read when shown
  std::string Regime;
  std::string CfopVenda, CsosnVenda, CstPisVenda, CstCofinsVenda;
  std::string ForcarCfop = "N";
  bool Paf = false;

  // ---- record life (untCadProdutos.cpp)
  void FormShow();
  void Novo();
  void Alterar();
  void Apagar();
  void Gravar();
  void Cancelar();
  bool CriticarCadastro();
  void Controlarbotoes();
  void ControlarCampos();
  bool Editando() const;
  bool Inserindo() const;
  // Reopens the product query for `cod` (none found: no product shown).
  void AbrirProduto(const std::string& cod);

  // ---- labels and internal barcodes (CadProdutosEtiquetas.cpp)
  TCodbarra* ABarra2;  // one pixel high and hidden: only its EAN-13 check digit is used
  etq::TZetaETQ ZetaETQ;
  // The copies last typed, offered by the next prompt for the whole run.
  static int CopiasEtiqueta;
  // Prints the labels of the layout the terminal's options name; failures go to the error box.
  void ImprimirEtiquetas();
  // Gives a product being edited without BARRAS the code "2220" + COD + check digit.
  void gerarcodbarrasinterno();
  // The last blank among characters 26 down to 2, or 26.
  static long long PosicaoQuebra(std::string_view descricao);

  // ---- prices, costs, taxes, stock (CadProdutosPrecos.cpp)
  // Leaving the margin or the price: the rule, and after the price the page
  // "Tributação" with the cursor in the tax situation.
  void DBEdit25Exit();
  void DBEdit26Exit();
  void btNCMClick();
  void IncluirCusto();
  void AlterarCusto();
  void ExcluirCusto();
  void GravarCusto();
  void ListarEntradas();
  void MascararCustos(bool mascarar);
  bool CustosMascarados() const;
  void FormatoEstoque();

  // ---- lookups and entry rules (CadProdutosPesquisa.cpp)
  void PesquisarDescricao();
  void PesquisarCodigo();
  void PesquisarBarras();
  void PesquisarReferencia();
  void PesquisarBalanca();
  void Proximo();
  void Anterior();
  // The user leaves a control: its rule, then where the rule sends the cursor.
  void SairBarras();
  void SairReferencia();
  void SairBalanca();
  void SairDescricao();
  void UnidadeCompraEscolhida(const QString& texto);
  void UnidadeTribEscolhida(const QString& texto);
  void UnidadeVendaEscolhida(const QString& texto);
  void SituacaoMudou();
  void AbreviarDescricao();
  void PesquisarNCM();
  void PesquisarCST(TDBEdit* destino);
  void MostrarTributos();
  // Sets the reader's port and switches it on; failures are ignored.
  void AtivarLeitor(const std::string& porta);
  void LeitorLeCodigo(const std::string& codigo);

  // ---- grid and composition windows (CadProdutosGrade.cpp)
  void AbrirGrade();
  void AbrirComposicao();

 protected:
  void showEvent(QShowEvent* evento) override;
  void closeEvent(QCloseEvent* evento) override;
  bool eventFilter(QObject* alvo, QEvent* evento) override;
  void keyPressEvent(QKeyEvent* evento) override;

 public:
  void reject() override;

 private:
  bool mostrada_ = false;
  bool carregando_ = false;
  // The last save's answer was lost: the next one reads the product back first.
  TGravacaoIncerta gravacaoIncerta_;
  // The last deletion's answer was lost: the product is looked up.
  TExclusaoIncerta exclusaoIncerta_{"o produto", "Apagar"};
  std::string excluido_;  // the product of that deletion
  // Runs a pending deletion's lookup; false while it cannot be made.
  bool ExclusaoConferida();
  std::unique_ptr<QSocketNotifier> notificador_;
  // A control a refusal sends the focus back to; leaving others on the way
  // there applies no rule.
  QWidget* voltarPara_ = nullptr;

  void Voltar(QWidget* controle);

  // ---- the leaving rules' own part: what each stores or refuses, whoever
  // moves the cursor. Where the cursor goes is left to the callers.
  enum class TChecagem { Aceita, Recusada, Falhou };
  TChecagem RegraBarras();      // a registered barcode is told and given back
  TChecagem RegraReferencia();  // a registered reference is told
  // The barcode as the product was read when "Alterar" began (empty for a
  // new one): only a barcode typed since is checked, so a product that
  // already shares one with another still saves.
  std::string barrasLidas_;
  bool BarrasAChecar(const std::string& barras) const;
  // The barcode the product holds before the entry being checked: as read
  // when "Alterar" began (none for a new product), then each one accepted.
  // A barcode refused gives way to it, so no refusal leaves the product
  // without the barcode it had.
  db::TValue barrasAceitas_;
  void BarrasRecusadas();
  // The control whose value another product holds (the barcode, then the
  // reference), as the leaving rules check them; nullptr when none. Reads
  // what is stored now; a failure of the database is raised.
  QWidget* CampoDuplicado();
  // "Produto ja cadastrado" for the value of `campo`: a barcode gives way to
  // the one accepted before it, and the cursor goes to the control.
  void RecusarDuplicado(QWidget* campo);
  // The duplicate checks when a save starts, the refusal told. False when one refused.
  bool SemDuplicadosAoGravar();
  void RegraBalanca();
  void RegraDescricao();
  void RegraMargem();
  void RegraPreco();
  // What the price, margin and description held when their rules last ran (or
  // editing began), and whether the user typed in them since: a value typed
  // or changed since is one whose rule has not run.
  struct TVistos {
    db::TValue Preco, Margem, Descricao;
    bool PrecoDigitado = false, MargemDigitada = false, DescricaoDigitada = false;
  } vistos_;
  void LigarRegras();
  void LembrarVistos();
  void VistosPrecoEMargem();
  bool MudouDesde(const char* campo, const db::TValue& visto) const;
  // The rules of the values typed or changed since their rules ran: the last
  // of price and margin typed gives the other (a price changed otherwise
  // before a margin).
  void AplicarPendentes();
  // Before a save, whatever started it: the pending rules, the scale code's
  // padding and the duplicate checks; false when one refused (the cursor is
  // then on its control).
  bool RegrasAntesDeGravar();
  // The control `alvo` loses the focus: the user's leaving runs its whole
  // rule, the program's own move only what the rules store.
  void FocoSaiu(QObject* alvo);
  // The program puts the cursor in `controle` (a new product, a refusal): the
  // page that holds it is shown, and the control left on the way applies no rule.
  void Focar(QWidget* controle);

  static std::string Aparar(const QString& texto);

  // CadProdutosTela.cpp
  void MontarTela();
  QWidget* MontarPrincipal();
  QWidget* MontarConfiguracao();
  QWidget* MontarPaginas();
  QWidget* MontarEstoque();
  QWidget* MontarTributacao();
  QWidget* MontarComposicao();
  QWidget* MontarEntradas();
  QWidget* MontarComandos();
  void Ligar();
  // untCadProdutos.cpp
  void PrepararDados();
  bool LerOpcoesVenda();
  void LerRegime();
  void LerLeitor();
  void ProdutoCarregado();
  void CadastrarZeros();
  void DefinirPadroes();
  void ProximoCodigoLivre();
  void ReligarEstoque();
  void ErroAoGravar(const std::exception& erro);
  // Writes a failed save or deletion to the error log, as "CAD. PRODUTOS".
  void RegistrarFalha(const std::exception& erro);
  // Browse mode on the product of `cod`, as after a save.
  void MostrarGravado(const std::string& cod);
  bool Tecla(QKeyEvent* evento);
  // CadProdutosPrecos.cpp
  void AbrirCustos();
  void BotoesCusto(bool incluir, bool alterar, bool excluir, bool gravar);
  void EdicaoCusto(bool editando);
  // A line begins to be typed (the button turns "Cancelar"), or is given up.
  void LinhaCusto(QPushButton* botao, bool incluir, bool alterar);
  void CancelarLinhaCusto(QPushButton* botao, const QString& legenda);
  // CadProdutosPesquisa.cpp
  bool Carregar(const std::string& sql, const std::string& valor);
  // Another product holds `barras` (read committed: what is stored now).
  bool ProdutoComBarras(const std::string& barras);
  // A product holds `referencia` as its reference (read committed).
  bool ReferenciaCadastrada(const std::string& referencia);
  // CadProdutosEtiquetas.cpp
  void PrepararEtiquetas();
};

extern std::unique_ptr<TfrmCadProdutos> frmCadProdutos;
