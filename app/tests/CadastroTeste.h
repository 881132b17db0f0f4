#pragma once
// What the registration window tests share: a fresh database with the data
// module of the program, scripted boxes, a fixed "now", and direct reads of
// the database on a connection of the test's own.

#include <Clock.h>
#include <DateTime.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "Aplicacao.h"
#include "BancoTeste.h"
#include "DialogosRoteiro.h"
#include "QtTestApp.h"
#include "untDados.h"
#include "untPrincipal.h"

// Types `texto` into `controle` key by key, any character (QTest's own typing
// knows ASCII only).
inline void Digitar(QWidget* controle, const QString& texto) {
  for (const QChar c : texto) {
    QKeyEvent aperta(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(controle, &aperta);
  }
}

class Cadastro : public ::testing::Test {
 protected:
  TBancoTeste banco;
  TRoteiroDialogos caixas;

  void SetUp() override {
    Clock::SetNow(EncodeDateTime(2026, 3, 5, 14, 7, 31, 0));
    dmDados = std::make_unique<TdmDados>(ConfigDoPrograma());
  }
  void TearDown() override {
    dmDados.reset();
    Clock::ResetNow();
  }

  // Campinas as the town a new customer gets; full rights.
  void CidadePadraoCampinas() {
    banco.Executar(
        "update TBOPCOESGERAIS set PADRAO_CIDADE = 'CAMPINAS', PADRAO_UF = 'SP', PADRAO_CEP = '13010000', "
        "IBGECIDADE = '3509502', IBGEUF = '35'");
    NivelAcesso = 1;
  }

  // Every column of the first row of `sql`, as text joined by '|'; empty when no row.
  std::string Linha(const std::string& sql) const {
    db::TDatabase base;
    db::TTransaction tr;
    banco.Conectar(base, tr);
    db::TQuery q;
    q.SetDatabase(&base);
    q.SetSQL(sql);
    q.Open();
    std::string linha;
    if (!q.IsEmpty())
      for (int i = 0; i < q.FieldCount(); ++i) linha += (i > 0 ? "|" : "") + q.Fields(i).DisplayText();
    q.Close();
    base.Close();
    return linha;
  }

  // The first line of every box shown so far, of one kind.
  std::vector<std::string> Caixas(TTipoDialogo tipo) {
    std::vector<std::string> linhas;
    for (const TChamadaDialogo& c : caixas->Chamadas)
      if (c.Tipo == tipo) linhas.push_back(c.Mensagem.Linha1);
    return linhas;
  }
  std::string UltimaInformacao() {
    const std::vector<std::string> l = Caixas(TTipoDialogo::Informacao);
    return l.empty() ? std::string() : l.back();
  }
};
