#pragma once
// The NF-e entry window: the operator composes one note at a time and stores
// it in the note tables (header and totals in TBNFE, items in TBNFEDETS,
// referenced documents in TBNFE_REF). Generating, signing and sending belong
// to the management window, which reads what this window stored.
//
// The note row, its items and its references are written in one transaction
// (tsPadrao) and committed together by "Gravar"; cancelling, closing the
// window or starting another note discards all of them, so no item or
// reference is ever kept without its note row. A lost link to the server
// takes that transaction, but not what the window holds: the note row stays
// in its editors, the items and references in their lists, and the next write
// once the server is back puts them all in the database again, so "Gravar"
// saves the note whole.
//
// The window works on the data module's connections; dmDados must exist
// while it does. Every box goes through Dialogos().

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DBControles.h"
#include "DBFonte.h"
#include "DBGrupoRadio.h"
#include "GravacaoIncerta.h"
#include "ListaDados.h"
#include "Query.h"
#include "Transaction.h"

class TNotaEletronicaItens;
class TfrmTipoFrete;
class TfrmListaRefernciados;

class TfrmNotaEletronica : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmNotaEletronica(QWidget* parent = nullptr);
  ~TfrmNotaEletronica() override;

  // ---- data (declared before the controls that show them)
  db::TTransaction tsPadrao;
  db::TUpdateSQL upNota, upDets, upRef;
  db::TQuery qrNota, qrDetalhes, qrEmpresa, qrRef, qrCidades;
  std::unique_ptr<TDataSource> dsNota;

  // ---- window state
  int IdNotaAtual = 0;
  std::string RegimeEmpresa;  // "SIMPLES" or "NORMAL"

  // ---- controls
  QTabWidget* PageControl1;
  TDBRadioGroup* rgTipo;  // TIPOMOV
  TDBEdit *edNota, *edSerie, *edEmissao;
  TDBLista *cbModelo, *edNatureza;
  TDBRadioGroup* rgOperacao;  // DESTINO
  TDBCheckBox* cbDataSaida;   // DTSAIDA
  // "Destinatário" and the two address tabs
  QPushButton* btPesquisar;
  TDBEdit *edCliente, *edNomeCliente, *edCPFCNPJ, *edEmailCliente;
  TDBEdit *edEndereco, *edNomeCidade, *edUFSigla, *edCEP, *edEmail2;
  TDBEdit *edCidadeEntrega, *edUFEntrega, *edCEPEntrega, *edEnderecoEntrega;
  QLineEdit* edComplemento;  // bound to no column
  // "Volumes"
  TDBEdit *edVolQnt, *edVolEspecie, *edVolMarca, *edVolNumeracao, *edVolPesoBruto, *edVolPesoLiq;
  // "Frete"
  TDBEdit *edNomeTransp, *edCNPJTransp, *edTraIE, *edTraEndereco, *edTraUF, *edTraMunicipio, *edVlFrete, *edFrete;
  QLineEdit* edTextoFrete;    // the mode's description, disabled
  QPushButton* SpeedButton3;  // freight dialog
  QPushButton* SpeedButton2;  // carrier from recipient
  // "Referenciar"
  TDBEdit *edNFeRef, *edNECF, *edNCOO;
  TDBRadioGroup* rgTipoRef;  // TIPOREF
  QPushButton *btIncluirRef, *btListar;
  // "Pagamento" and "Outras inf"
  TDBRadioGroup* rgPagamento;
  TDBMemo* mmInformacoes;
  // Buttons and status bar
  QPushButton *btNovo, *btCancelar, *btGravar, *btFechar, *btEditar;
  QStatusBar* StatusBar1;
  // The item area (its own unit); "Excluir Item" is its SpeedButton1. Owned
  // here so it goes before the datasets it works on.
  std::unique_ptr<TNotaEletronicaItens> Itens;

  // The dialogs this window uses, made with it.
  std::unique_ptr<TfrmTipoFrete> frmTipoFrete;
  std::unique_ptr<TfrmListaRefernciados> frmListaRefernciados;

  // True while a note is being composed.
  bool Compondo() const { return btGravar->isEnabled(); }

  // Reads what the window needs before it is shown (FormShow), attaching again
  // when the server restarted meanwhile; false after the box that says why.
  bool Abrir();

  // ---- handlers
  void FormShow();
  void btNovoClick();
  void btCancelarClick();
  void btGravarClick();
  void btEditarClick();
  void btFecharClick();
  void edNaturezaExit();
  // The freight is part of the note total: the totals follow it.
  void edVlFreteExit();
  void TravarBotoes();
  // The fields of the note take typing while a note is composed (Compondo)
  // and none while idle; those the window fills itself stay read-only.
  void ControlarCampos();
  void btPesquisarClick();
  void SpeedButton3Click();
  void SpeedButton2Click();
  void btIncluirRefClick();
  void btListarClick();

  // IBGE code of a municipality by name (any case) and state code, read on
  // the server connection; none found shows a warning and answers nothing.
  std::optional<int> BuscarCidade(const std::string& cidade, int uf);
  // Copies the current row of a recipient list (PC_DESTINATARIOS) into the note.
  void CopiarDestinatario(db::TQuery& destinatario);

 protected:
  void showEvent(QShowEvent* evento) override;
  void keyPressEvent(QKeyEvent* evento) override;
  void closeEvent(QCloseEvent* evento) override;
  bool eventFilter(QObject* objeto, QEvent* evento) override;
  void reject() override;

 private:
  bool mostrada_ = false;
  bool aberta_ = false;        // FormShow read what the window needs
  bool numeroTomado_ = false;  // the new note's number was taken from the counter
  // The last save's answer was lost: the next one reads the note back first.
  TGravacaoIncerta gravacaoIncerta_;

  void Montar();
  QWidget* MontarCabecalho();
  QWidget* MontarDestinatario();
  QWidget* MontarEnderecos(QWidget*& entrega);
  QWidget* MontarVolumes();
  QWidget* MontarFrete();
  QWidget* MontarReferencias();
  QWidget* MontarPagamento(QWidget*& outras);
  void MontarBotoes(class QBoxLayout* layout);
  void Conectar();

  bool Editando() const;
  // The controls the operator fills while composing.
  std::vector<TControleDados*> CamposDaNota() const;
  void IniciarNota();
  // Another note is composed: what the window keeps beside the note row goes
  // with the last one. "Destacar ST" unticked, the item ICMS fields as a
  // sale's (a return opens them again), the reference list closed until a
  // return or a reference opens it, the complement empty.
  void EsquecerEscolhas();
  bool ConferirGravacao();
  bool GravarNota();
  // The note of IdNotaAtual as stored, with its items and references.
  void MostrarNotaGravada();
  void Ocioso();
  void MostrarFrete();
  // A freight code typed in "Tipo Frete" (0 to 4, or 9) chooses that mode as
  // the dialog would; false for any other key, which the edit ignores.
  bool FreteDigitado(const QString& texto);
  // Opens the note's references (qrRef) for the note being composed.
  void AbrirReferencias();
  // Rows of `linhas` that a lost link took from the database are written
  // again, after `limpar` (by :ID, the note) removed what the database holds.
  void RegravarLinhas(db::TQuery& linhas, const char* limpar);
  bool ReferenciaRepetida(int tipo, const std::string& chave, const std::string& ecf, const std::string& coo);
  void IncluirReferencia(int tipo, const std::string& chave, const std::string& ecf, const std::string& coo);
};

// The main window's "Emitir Nfe" opens this window modally from now on.
void RegistrarNotaEletronica();
