#pragma once
// Helpers of the entry window's tests: a recipient copied from the recipient
// list, items appended to the note the window composes, the freight dialog
// answered, and the boxes the window showed.

#include <gtest/gtest.h>

#include <QTest>

#include <functional>
#include <string>
#include <vector>

#include "DialogosRoteiro.h"
#include "QtTestApp.h"
#include "TabelasNFe.h"
#include "untDados.h"
#include "untNotaEletronica.h"
#include "untPesDestinatario.h"
#include "untTipoFrete.h"

namespace notateste {

// Recipient 1, a company in Fortaleza, and its municipality.
inline constexpr const char* kPadaria =
    "insert into TBCLIENTES (COD, NOME, ENDERECO, BAIRRO, UF, CIDADE, CEP, FONE, EMAIL, PESSOA, CPF, CNPJ, IE) "
    "values ('00000001', 'PADARIA BOA ESPERANCA LTDA', 'RUA DAS FLORES 10', 'ALDEOTA', 'CE', 'Fortaleza', "
    "'60125000', '8532210000', 'padaria@exemplo.com', 'JURIDICA', '', '11444777000161', '')";
inline constexpr const char* kFortaleza =
    "insert into IBGE_MUNICIPIOS (COD_MUN_IBGE, COD_UF_IBGE, MUNICIPIO) values (2304400, 23, 'FORTALEZA')";

// Runs out box actions an earlier test left queued, so none of them answers
// one of this test's dialogs.
inline void EsvaziarEventos() {
  for (int i = 0; i < 300; ++i) QApplication::processEvents();
}

// The recipient `cod` of the recipient list copied into the window's note.
inline void Destinatario(TfrmNotaEletronica& j, const std::string& cod) {
  db::TQuery q;
  q.SetDatabase(&dmDados->BDValdrin);
  q.SetSQL({"select * from pc_destinatarios", "where cod = :C"});
  q.ParamByName("C").SetAsString(cod);
  q.Open();
  ASSERT_FALSE(q.IsEmpty()) << cod;
  j.CopiarDestinatario(q);
}

// The recipient found by name in the recipient search opened by `abrir` and
// confirmed with "OK", as the operator does; `cod` is the row it must find.
inline void EscolherDestinatario(TDialogosRoteiro& caixas, const std::function<void()>& abrir, const char* nome,
                                 const char* cod) {
  caixas.Chamadas.clear();
  caixas.Responder(1, nome);  // the search's own "Localizar" box
  AoAbrirCaixa([&caixas, cod](QWidget* caixa) {
    auto* pesquisa = qobject_cast<TfrmPesDestinatarios*>(caixa);
    ASSERT_NE(pesquisa, nullptr);
    ASSERT_TRUE(Esperar([&caixas] { return !caixas.Chamadas.empty(); }));
    EXPECT_EQ(pesquisa->qrPadrao.FieldByName("COD").AsString(), cod);
    QTest::mouseClick(pesquisa->BitBtn1, Qt::LeftButton);
  });
  abrir();
}

// One item row of `qnt` × `unitario` (CST 000 or CSOSN 102 by the company's
// regime, no ICMS), the note's totals raised by it, as the item area leaves them.
inline void Item(TfrmNotaEletronica& j, const std::string& produto, int qnt, int unitario) {
  db::TQuery& d = j.qrDetalhes;
  d.Append();
  d.FieldByName("ID").SetAsInteger(NovaChaveItemNFe(*dmDados));
  d.FieldByName("IDNFE").SetAsInteger(j.IdNotaAtual);
  for (const auto& [campo, valor] : {std::pair{"PRODUTO", produto},
                                     {"COD_PROD_NFE", produto},
                                     {"DESCRICAO", "AGUA MINERAL 20L"},
                                     {"UND", "UN"},
                                     {"ST", j.RegimeEmpresa == "SIMPLES" ? "102" : "000"},
                                     {"CFOP", "5102"},
                                     {"CST_PIS", "49"},
                                     {"CST_COFINS", "49"}})
    d.FieldByName(campo).SetAsString(valor);
  const int total = qnt * unitario;
  for (const auto& [campo, valor] : {std::pair{"QNT", qnt},
                                     {"VL_UNT", unitario},
                                     {"VL_TOTAL", total},
                                     {"VL_TOTAL_BRUTO", total},
                                     {"BC_ICMS", 100},
                                     {"AL_ICMS", 0},
                                     {"VL_ICMS", 0},
                                     {"VL_IPI", 0},
                                     {"VL_DESCONTO", 0}})
    d.FieldByName(campo).SetAsInteger(valor);
  d.Post();
  for (const char* campo : {"VL_TOTAL_PRODUTOS", "VL_TOTAL_NOTA"}) {
    db::TField& f = j.qrNota.FieldByName(campo);
    f.SetAsInteger(f.AsInteger() + total);
  }
}

// Chooses the freight mode of the button at `indice` in the dialog and confirms.
inline void Frete(TfrmNotaEletronica& j, int indice) {
  AoAbrirCaixa([indice](QWidget* caixa) {
    auto* dialogo = qobject_cast<TfrmTipoFrete*>(caixa);
    ASSERT_NE(dialogo, nullptr);
    dialogo->Opcoes[static_cast<std::size_t>(indice)]->setChecked(true);
    dialogo->btGravar->click();
  });
  j.SpeedButton3->click();
}

// A text column of the current row, NULL read as empty.
inline std::string Texto(db::TQuery& q, const char* campo) {
  const db::TField& f = q.FieldByName(campo);
  return f.IsNull() ? std::string() : f.AsString();
}

// The first lines of the boxes shown so far, forgetting them.
inline std::vector<std::string> Mensagens(TDialogosRoteiro& caixas) {
  std::vector<std::string> linhas;
  for (const TChamadaDialogo& c : caixas.Chamadas) linhas.push_back(c.Mensagem.Linha1);
  caixas.Chamadas.clear();
  return linhas;
}

}  // namespace notateste
