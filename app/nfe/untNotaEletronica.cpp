#include "untNotaEletronica.h"
#include "ComandosGerenciarNFe_p.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <algorithm>

#include "ComandosGerenciarNFe_p.h"
#include "CausasBanco.h"
#include "CausasFiscais.h"
#include "ControleEdicao.h"
#include "FormatosNotaEletronica.h"
#include "NotaEletronicaItens.h"
#include "TabelasNFe.h"
#include "untDados.h"
#include "untFuncoes.h"
#include "untListaRefernciados.h"
#include "untPrincipal.h"
#include "untTipoFrete.h"

namespace {

constexpr const char* kDevolucao = "DEVOLUCAO";

}  // namespace

TfrmNotaEletronica::TfrmNotaEletronica(QWidget* parent) : QDialog(parent) {
  RegistrarCausasFiscais();
  Conectar();
  dsNota = std::make_unique<TDataSource>(qrNota);
  Montar();
  Itens->SpeedButton1->setEnabled(false);
  ControlarCampos();
  TControleEdicao::Instalar(this);
  // Enter on the item total confirms the item: there the item panel sees the
  // keys before the form's Enter-moves-on (a filter installed again goes first).
  Itens->DBEdit10->installEventFilter(Itens.get());
  frmTipoFrete = std::make_unique<TfrmTipoFrete>(this);
  frmListaRefernciados = std::make_unique<TfrmListaRefernciados>(this);
  connect(btNovo, &QPushButton::clicked, this, [this] { comandos_nfe::Executar([this] { btNovoClick(); }); });
  connect(btCancelar, &QPushButton::clicked, this, [this] { comandos_nfe::Executar([this] { btCancelarClick(); }); });
  connect(btGravar, &QPushButton::clicked, this, [this] { comandos_nfe::Executar([this] { btGravarClick(); }); });
  connect(btEditar, &QPushButton::clicked, this, [this] { comandos_nfe::Executar([this] { btEditarClick(); }); });
  connect(btFechar, &QPushButton::clicked, this, [this] { comandos_nfe::Executar([this] { btFecharClick(); }); });
  connect(btPesquisar, &QPushButton::clicked, this, [this] { comandos_nfe::Executar([this] { btPesquisarClick(); }); });
  connect(SpeedButton3, &QPushButton::clicked, this,
          [this] { comandos_nfe::Executar([this] { SpeedButton3Click(); }); });
  connect(SpeedButton2, &QPushButton::clicked, this,
          [this] { comandos_nfe::Executar([this] { SpeedButton2Click(); }); });
  connect(btIncluirRef, &QPushButton::clicked, this,
          [this] { comandos_nfe::Executar([this] { btIncluirRefClick(); }); });
  connect(btListar, &QPushButton::clicked, this, [this] { comandos_nfe::Executar([this] { btListarClick(); }); });
  edNatureza->installEventFilter(this);
  edFrete->installEventFilter(this);
  connect(edVlFrete, &QLineEdit::editingFinished, this,
          [this] { comandos_nfe::Executar([this] { edVlFreteExit(); }); });
}

bool TfrmNotaEletronica::eventFilter(QObject* objeto, QEvent* evento) {
  if (objeto == edNatureza && evento->type() == QEvent::FocusOut) edNaturezaExit();
  if (objeto == edFrete && evento->type() == QEvent::KeyPress && FreteDigitado(static_cast<QKeyEvent*>(evento)->text()))
    return true;
  return QDialog::eventFilter(objeto, evento);
}

// Unsaved work goes with the transaction (its default action is a rollback).
// Hiding the dialog on its way out takes the focus from the field that has it,
// and that field's "left" signal must not reach a window already half gone.
TfrmNotaEletronica::~TfrmNotaEletronica() {
  for (QWidget* filho : findChildren<QWidget*>()) {
    filho->disconnect(this);
    filho->removeEventFilter(this);
  }
}

void TfrmNotaEletronica::Conectar() {
  db::TDatabase* banco = &dmDados->BDValdrin;
  tsPadrao.SetDefaultDatabase(banco);
  tsPadrao.Params = {"read_committed", "rec_version", "nowait"};
  // Whatever is not saved explicitly is discarded: a note and its items and
  // references are kept together or not at all.
  tsPadrao.DefaultAction = db::TTransactionAction::taRollback;
  AtualizacaoNFeEntrada(upNota);
  AtualizacaoItensNFe(upDets);
  AtualizacaoReferenciasNFe(upRef);
  for (db::TQuery* q : {&qrNota, &qrDetalhes, &qrEmpresa, &qrRef}) {
    q->SetDatabase(banco);
    q->SetTransaction(&tsPadrao);
  }
  qrNota.SetSQL({"select * from tbnfe", "WHERE ID = :ID"});
  qrNota.SetUpdateObject(&upNota);
  qrDetalhes.SetSQL({"select * from TBNFEDETS", "where IDNFE=:ID"});
  qrDetalhes.SetUpdateObject(&upDets);
  qrEmpresa.SetSQL("select * from TB_SPEDF_EMPRESA");
  qrRef.SetSQL({"select * from TBNFE_REF", "where NUMNFE = :IDNFE"});
  qrRef.SetUpdateObject(&upRef);
  // What was typed outlives a lost link, and goes back to the database with
  // the next write once the server is back.
  qrNota.KeepEditThroughLinkLoss = true;
  for (db::TQuery* q : {&qrDetalhes, &qrRef}) q->KeepRowsThroughLinkLoss = true;
  qrDetalhes.RestoreUndoneRows = [this](db::TQuery& q) { RegravarLinhas(q, "delete from TBNFEDETS where IDNFE = :ID"); };
  qrRef.RestoreUndoneRows = [this](db::TQuery& q) { RegravarLinhas(q, "delete from TBNFE_REF where NUMNFE = :ID"); };
  // A save whose answer was lost is looked up with its items and references;
  // an item's key comes from a counter. Every save stamps its time and
  // resets the sending marks.
  gravacaoIncerta_.AcompanharLinhas(qrDetalhes, "select * from TBNFEDETS where IDNFE = :ID", "ID");
  gravacaoIncerta_.AcompanharLinhas(qrRef, "select * from TBNFE_REF where NUMNFE = :ID", "");
  gravacaoIncerta_.ColunasDeCadaGravacao({"HORAMOV", "MANDOU_EMAIL", "GEROU_NFE", "TRANSMITIDA", "IMPRIMIU_DANFE"});
  // The totals follow the items, which tell an edit apart themselves.
  gravacaoIncerta_.ColunasSomadas({"BC_ICMS", "VL_ICMS", "BC_ICMS_ST", "VL_ICMS_ST", "VL_IPI", "VL_ISSQN", "BC_ISSQN",
                                   "VL_TOTAL_PRODUTOS", "VL_TOTAL_NOTA", "VL_DESPESAS", "VL_DESCONTO"});
  gravacaoIncerta_.BotaoAlterar("Abrir para edição");
  qrCidades.SetDatabase(&dmDados->BDServer);
  qrCidades.SetTransaction(&dmDados->tsServer);
  qrCidades.SetSQL({"select * from IBGE_MUNICIPIOS", "WHERE UPPER(MUNICIPIO) = UPPER(:CD) and COD_UF_IBGE = :UF"});
}

void TfrmNotaEletronica::showEvent(QShowEvent* evento) {
  QDialog::showEvent(evento);
  if (!mostrada_) {
    mostrada_ = true;
    if (!aberta_) Abrir();
  }
}

bool TfrmNotaEletronica::Abrir() {
  aberta_ = AbrirDados("Não foi possível abrir a emissão de NF-e", [this] { FormShow(); });
  return aberta_;
}

void TfrmNotaEletronica::RegravarLinhas(db::TQuery& linhas, const char* limpar) {
  db::TQuery comando;
  comando.SetDatabase(&dmDados->BDValdrin);
  comando.SetTransaction(&tsPadrao);
  comando.SetSQL(limpar);
  comando.ParamByName("ID").SetAsInteger(IdNotaAtual);
  comando.ExecSQL();
  linhas.InsertRowsAgain();
}

void TfrmNotaEletronica::FormShow() {
  // Opening attaches again after a lost link and starts the transaction.
  // No note chosen yet: both lists come back empty.
  qrNota.ParamByName("ID").SetAsInteger(0);
  qrNota.Open();
  qrDetalhes.ParamByName("ID").SetAsInteger(0);
  qrDetalhes.Open();
  qrEmpresa.Open();
  const db::TField& regime = qrEmpresa.FieldByName("REGIME");
  RegimeEmpresa = !regime.IsNull() && regime.AsString() == "crtSimplesNacional" ? "SIMPLES" : "NORMAL";
}

void TfrmNotaEletronica::keyPressEvent(QKeyEvent* evento) {
  switch (evento->key()) {
    case Qt::Key_F2:
      if (btNovo->isEnabled()) btNovo->click();
      return;
    case Qt::Key_F10:
      if (btGravar->isEnabled()) btGravar->click();
      return;
    case Qt::Key_Escape:
      if (btFechar->isEnabled()) btFechar->click();
      if (btCancelar->isEnabled()) btCancelar->click();
      return;
    default:
      QDialog::keyPressEvent(evento);
  }
}

// Escape reaches the dialog through reject too: it goes where the key goes.
void TfrmNotaEletronica::reject() {
  if (Compondo()) {
    btCancelarClick();
    return;
  }
  QDialog::reject();
}

// The close box asks as "Cancelar" does: "Não" keeps everything typed and the
// window open; "Sim" discards the note and closes.
void TfrmNotaEletronica::closeEvent(QCloseEvent* evento) {
  if (Compondo()) {
    comandos_nfe::Executar([this] { btCancelarClick(); });
    if (Compondo()) {
      evento->ignore();
      return;
    }
    Itens->DesligarLeitor();
  }
  QDialog::closeEvent(evento);
}

void TfrmNotaEletronica::btFecharClick() { close(); }

bool TfrmNotaEletronica::Editando() const {
  return qrNota.State() == db::TDataSetState::dsInsert || qrNota.State() == db::TDataSetState::dsEdit;
}

void TfrmNotaEletronica::TravarBotoes() {
  for (QPushButton* b : {btNovo, btFechar, btCancelar, btGravar, btEditar, Itens->SpeedButton1})
    b->setEnabled(!b->isEnabled());
}

std::vector<TControleDados*> TfrmNotaEletronica::CamposDaNota() const {
  return {rgTipo,         edNota,         edSerie,           edEmissao,    edNatureza,   rgOperacao,
          cbDataSaida,    edEndereco,     edNomeCidade,      edCEP,        edEmail2,     edCidadeEntrega,
          edUFEntrega,    edCEPEntrega,   edEnderecoEntrega, edVolQnt,     edVolEspecie, edVolMarca,
          edVolNumeracao, edVolPesoBruto, edVolPesoLiq,      edNomeTransp, edCNPJTransp, edTraIE,
          edTraEndereco,  edTraUF,        edTraMunicipio,    edVlFrete,    edNFeRef,     rgTipoRef,
          edNECF,         edNCOO,         rgPagamento,       mmInformacoes};
}

// Set from the mode rather than flipped, so no path can leave a field open
// while idle, where what is typed would have no row to go to.
void TfrmNotaEletronica::ControlarCampos() {
  const bool compondo = Compondo();
  for (TControleDados* campo : CamposDaNota()) campo->SetSomenteLeitura(!compondo);
  edComplemento->setReadOnly(!compondo);
  Itens->PermitirEdicao(compondo);
}

void TfrmNotaEletronica::Ocioso() {
  TravarBotoes();
  ControlarCampos();
  btNovo->setFocus();
}

void TfrmNotaEletronica::edNaturezaExit() {
  if (!Editando()) return;
  const bool devolucao = edNatureza->currentText() == kDevolucao;
  Itens->AjustarNatureza(devolucao);
  // The nature chooses the items' ICMS groups, and with them the totals.
  Itens->Recalculartotais();
}

void TfrmNotaEletronica::edVlFreteExit() {
  if (!Editando()) return;
  Itens->Recalculartotais();
  // Kept as typed; the save refuses it under mode 9, so the operator hears of it now.
  const db::TField& frete = qrNota.FieldByName("FRETE");
  const db::TField& valor = qrNota.FieldByName("VL_FRETE");
  if (!frete.IsNull() && frete.AsInteger() == 9 && !valor.IsNull() && valor.AsCurrency() > Currency())
    ExibirMensagem("Frete com valor e modalidade 9 - Sem Ocorrência de Transporte",
                   "Escolha em \"Tipo Frete\" quem contrata o frete (0 a 4)",
                   "Com a modalidade 9 a nota não é gravada com valor de frete", "!", "1");
}

bool TfrmNotaEletronica::FreteDigitado(const QString& texto) {
  if (texto.size() != 1 || !Editando()) return false;
  const int codigo = texto.front().digitValue();
  const auto& codigos = TfrmTipoFrete::kCodigos;
  if (std::find(codigos.begin(), codigos.end(), codigo) == codigos.end()) return false;
  qrNota.FieldByName("FRETE").SetAsInteger(codigo);
  MostrarFrete();
  return true;
}

void TfrmNotaEletronica::MostrarFrete() {
  const db::TField* frete = qrNota.Active() ? qrNota.FindField("FRETE") : nullptr;
  const int codigo = frete == nullptr || frete->IsNull() ? -1 : frete->AsInteger();
  edTextoFrete->setText(QString::fromStdString(TextoModalidadeFrete(codigo)));
}

void RegistrarNotaEletronica() {
  AbrirNotaEletronica = [](QWidget* dono) {
    TfrmNotaEletronica janela(dono);
    if (janela.Abrir()) janela.exec();
  };
}
