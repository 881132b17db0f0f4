/*
 * A dialog that lists the rows stored in TBNFE_REF for one note, showing type, key, ECF number and
 * COO in a grid, with a button that deletes the current row. The constructor wires the query, its
 * update object and the data source, but the query gets a database, a transaction and its :IDNFE
 * value only in Listar. Listar opens the query, runs the dialog modally and closes the query when
 * the dialog ends. Deletion goes through qrRef, so it happens in whatever transaction Listar was
 * given.
 */
#include "untListaRefernciados.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "DbError.h"
#include "CausasBanco.h"
#include "Dialogos.h"
#include "Protecao.h"
#include "TabelasNFe.h"
#include "untFuncoes.h"

TfrmListaRefernciados::TfrmListaRefernciados(QWidget* parent) : QDialog(parent) {
  setObjectName("frmListaRefernciados");
  setWindowTitle(QStringLiteral("Fiscora - Documentos referenciados"));
  resize(640, 320);
  AtualizacaoReferenciasNFe(upRef);
  // The query has no database until Listar runs, so it stays closed until then.
  qrRef.SetSQL({"select *  from TBNFE_REF", "where NUMNFE = :IDNFE"});
  qrRef.SetUpdateObject(&upRef);
  dsRef = std::make_unique<TDataSource>(qrRef);

  auto* l = new QVBoxLayout(this);
  DBGrid1 = new TDBGrid(this);
  DBGrid1->setObjectName("DBGrid1");
  DBGrid1->SetFonte(dsRef.get(), {{"TIPO", {}, "", 60},
                                  {"CHAVE", QStringLiteral("CHAVE "), "", 320},
                                  {"NECF", QStringLiteral("NUM. DO ECF"), "", 100},
                                  {"NCOO", QStringLiteral("COO"), "", 100}});
  l->addWidget(DBGrid1);
  auto* botoes = new QHBoxLayout;
  BitBtn1 = new QPushButton(QStringLiteral("&Fechar"), this);
  BitBtn1->setObjectName("BitBtn1");
  BitBtn1->setDefault(true);
  BitBtn2 = new QPushButton(QStringLiteral("&Excluir item"), this);
  BitBtn2->setObjectName("BitBtn2");
  botoes->addWidget(BitBtn2);
  botoes->addStretch();
  botoes->addWidget(BitBtn1);
  l->addLayout(botoes);
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
  connect(BitBtn2, &QPushButton::clicked, this, Protegido([this] { BitBtn2Click(); }));
}

TfrmListaRefernciados::~TfrmListaRefernciados() = default;

void TfrmListaRefernciados::Listar(db::TDatabase& banco, db::TTransaction& transacao, int idNota,
                                   const std::function<bool()>& restaurar) {
  // Closing first lets the database, transaction and parameter change even if an earlier call left
  // the query open.
  qrRef.Close();
  qrRef.SetDatabase(&banco);
  qrRef.SetTransaction(&transacao);
  qrRef.ParamByName("IDNFE").SetAsInteger(idNota);
  qrRef.Open();
  if (restaurar && restaurar()) {
    qrRef.Close();
    qrRef.Open();
  }
  // Blocks until "Fechar" accepts or the window is closed; the query is closed after either.
  exec();
  qrRef.Close();
}

void TfrmListaRefernciados::BitBtn2Click() {
  // A closed or empty list has no current row, so nothing is asked.
  if (!qrRef.Active() || qrRef.IsEmpty()) return;
  // Only the answer code 6 goes on to delete; any other answer leaves the row.
  if (ExibirMensagem("Excluir o documento referenciado", "", "", "?", "2") != 6) return;
  try {
    // Only db::EDatabaseError is caught and shown; any other exception leaves this handler.
    qrRef.Delete();
  } catch (const db::EDatabaseError& e) {
    Dialogos().Excecao(TextoFalha(e));
  }
}
