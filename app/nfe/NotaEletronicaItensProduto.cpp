// Finding the product the operator typed or read and turning it into an item
// row; the NCM check at confirmation; the product registration window.
#include <QApplication>
#include <optional>
#include <string_view>

#include "NotaEletronicaItens.h"

#include "CausasBanco.h"
#include "ConferenciaNFe.h"
#include "Dialogos.h"
#include "RtlErrors.h"
#include "TabelasNFe.h"
#include "Utf8.h"
#include "untCadProdutos.h"
#include "untDados.h"
#include "untFuncoes.h"
#include "untPesProd.h"
#include "untPrincipal.h"

namespace {

constexpr const char* kSemProduto = "SEMPROD";
// Sizes of TBPRODUTOS.REFERENCIA and BARRAS: a longer text cannot match and
// would only make the engine refuse the parameter.
constexpr std::size_t kTamanhoReferencia = 15;
constexpr std::size_t kTamanhoBarras = 14;

bool Vazio(const db::TField& campo) { return campo.IsNull() || utf8::Trim(campo.AsString()).empty(); }

// The product window keeps the CSOSN with its origin digit in front ("0102");
// a code stored without it ("102") is the CSOSN the window shows, taken whole
// rather than cut to "02".
std::string CsosnDoProduto(std::string_view cson) {
  if (cson.size() == 4 && cson.front() >= '0' && cson.front() <= '8') cson.remove_prefix(1);
  return std::string(cson);
}

}  // namespace

// The same reading "Gerar NFe" makes, so an item confirmed here is not refused there.
bool SituacaoValida(std::string_view st, bool simples) { return LerCodigoIcmsItem(st, !simples).has_value(); }

bool TNotaEletronicaItens::Simples() const { return ligacao_.Regime && ligacao_.Regime() == "SIMPLES"; }

bool TNotaEletronicaItens::NotaEditando() const {
  const auto s = ligacao_.Nota->State();
  return s == db::TDataSetState::dsInsert || s == db::TDataSetState::dsEdit;
}

bool TNotaEletronicaItens::ItemEditando() const {
  const auto s = ligacao_.Detalhes->State();
  return s == db::TDataSetState::dsInsert || s == db::TDataSetState::dsEdit;
}

std::string TNotaEletronicaItens::ProdutoDoItem() const {
  const db::TField& produto = ligacao_.Detalhes->FieldByName("PRODUTO");
  return produto.IsNull() ? std::string() : std::string(utf8::Trim(produto.AsString()));
}

std::string TNotaEletronicaItens::Procurar(db::TQuery& q, const char* parametro, const std::string& valor) {
  q.Close();
  q.ParamByName(parametro).SetAsString(valor);
  q.Open();
  std::string cod = q.IsEmpty() ? kSemProduto : q.FieldByName("COD").AsString();
  q.Close();
  return cod;
}

std::string TNotaEletronicaItens::PesquisarCodigo(const std::string& texto) {
  const auto codigo = CodigoProdutoPesquisa(texto);
  return codigo ? Procurar(qrPesCod, "COD", *codigo) : kSemProduto;
}

std::string TNotaEletronicaItens::PesquisarReferencia(const std::string& texto) {
  return utf8::Length(texto) > kTamanhoReferencia ? kSemProduto : Procurar(qrPesRef, "REF", texto);
}

std::string TNotaEletronicaItens::PesquisarBarras(const std::string& texto) {
  return utf8::Length(texto) > kTamanhoBarras ? kSemProduto : Procurar(qrPesBarra, "BARRAS", texto);
}

void TNotaEletronicaItens::AbrirProduto(const std::string& cod) {
  qrProdutos.Close();
  qrProdutos.ParamByName("COD").SetAsString(cod);
  qrProdutos.Open();
}

void TNotaEletronicaItens::DBEdit81Exit(Qt::FocusReason motivo) {
  const std::string texto(utf8::Trim(edProduto->text().toStdString()));
  if (texto.empty()) {
    // Enter moves on as Tab does (TControleEdicao).
    if (motivo == Qt::TabFocusReason)
      Focar(ligacao_.Gravar != nullptr && ligacao_.Gravar->isEnabled() ? ligacao_.Gravar : ligacao_.Novo);
    return;
  }
  if (!NotaEditando()) return;
  try {
    // A new item would post the one in the editors as it stands.
    if (ItemEditando() && (texto == ProdutoDoItem() || !ConfirmarAntes())) return;
    std::string cod = PesquisarCodigo(texto);
    if (cod == kSemProduto) cod = PesquisarReferencia(texto);
    if (cod == kSemProduto) cod = PesquisarBarras(texto);
    edProduto->setText(QString::fromStdString(cod));
    if (cod != kSemProduto) {
      CriarItem(cod);
    } else {
      BuscarNaPesquisa();
    }
  } catch (const Exception& e) {
    Dialogos().Excecao(TextoFalha(e));
  }
}

void TNotaEletronicaItens::CriarItem(const std::string& cod) {
  AbrirProduto(cod);
  PegarDadosDoProduto();
  if (Natureza() != "DEVOLUCAO") ligacao_.Detalhes->FieldByName("COD_PROD_NFE").SetAsString(cod);
}

void TNotaEletronicaItens::BuscarNaPesquisa() {
  DesligarLeitor();
  std::string escolhido;
  bool confirmado = false;
  ExibirPesquisa(frmPesProd, this, [&](db::TQuery& lista) {
    confirmado = !lista.IsEmpty();
    if (confirmado) escolhido = lista.FieldByName("COD").AsString();
  });
  if (confirmado) {
    edProduto->setText(QString::fromStdString(escolhido));
    CriarItem(escolhido);
  } else {
    edProduto->clear();
    edProduto->setFocus();
  }
  if (ligacao_.UsaLeitor && ligacao_.UsaLeitor()) LigarLeitor();
}

std::string TNotaEletronicaItens::Natureza() const { return ligacao_.Natureza ? ligacao_.Natureza() : std::string(); }

void TNotaEletronicaItens::PegarDadosDoProduto() {
  db::TQuery& d = *ligacao_.Detalhes;
  d.Append();
  // The item selected is now the one in the editors, not a row of the list.
  DBGrid1->clearSelection();
  HabilitarEditores(true);
  d.FieldByName("ID").SetAsInteger(NovaChaveItemNFe(*dmDados));
  d.FieldByName("IDNFE").SetValue(ligacao_.Nota->FieldByName("ID").Value());
  d.FieldByName("PRODUTO").SetValue(qrProdutos.FieldByName("COD").Value());
  d.FieldByName("UND").SetValue(qrProdutos.FieldByName("UND").Value());
  CopiarSituacao();
  for (const auto& [item, produto] : {std::pair{"CFOP", "CFOP"},
                                      {"VL_UNT", "PRECO"},
                                      {"BC_ICMS", "ICMS_RED"},
                                      {"AL_ICMS", "ICMS"},
                                      {"AL_IPI", "IPI"},
                                      {"AL_ISSQN", "ISSQN"}}) {
    d.FieldByName(item).SetValue(qrProdutos.FieldByName(produto).Value());
  }
  CopiarDescricao();
  for (const auto& [item, produto] : {std::pair{"CST_PIS", "CSTPIS"}, {"CST_COFINS", "CSTCOFINS"}}) {
    int cst = 49;  // no valid product value: "other operations"
    try {
      cst = qrProdutos.FieldByName(produto).AsInteger();
    } catch (const EConvertError&) {}
    d.FieldByName(item).SetAsInteger(cst);
  }
  d.FieldByName("VL_DESCONTO").SetAsInteger(0);
  CopiarNCM();
}

void TNotaEletronicaItens::CopiarDescricao() {
  db::TField& descricao = ligacao_.Detalhes->FieldByName("DESCRICAO");
  const db::TField& origem = qrProdutos.FieldByName("DESCRICAO");
  if (origem.IsNull()) return;
  // The product's description may be longer than the item's column.
  descricao.SetAsString(std::string(utf8::Copy(origem.AsString(), 1, descricao.Size())));
}

void TNotaEletronicaItens::CopiarSituacao() {
  db::TField& st = ligacao_.Detalhes->FieldByName("ST");
  const bool simples = Simples();
  const db::TField& origem = qrProdutos.FieldByName(simples ? "CSON" : "SIT_TRIBUTARIA");
  const std::string codigo = Vazio(origem) ? std::string() : std::string(utf8::Trim(origem.AsString()));
  const std::string situacao = simples ? CsosnDoProduto(codigo) : codigo;
  if (!codigo.empty() && SituacaoValida(situacao, simples)) {
    st.SetAsString(situacao);
    return;
  }
  // Left empty: the item cannot be confirmed until the product is corrected,
  // and every confirmation (a next product's code too) comes back here, so
  // the box names the other way out as well.
  const std::string nome = simples ? "a CSOSN" : "a situação tributária";
  const std::string causa =
      codigo.empty() ? (simples ? "Produto sem a CSON cadastrada" : "Produto sem a SITUAÇÃO TRITUTÁRIA cadastrada")
                     : (simples ? "Produto com a CSON inválida: " : "Produto com a CST inválida: ") + codigo;
  ExibirMensagem(causa,
                 (codigo.empty() ? "Informe " : "Corrija ") + nome +
                     " no cadastro do produto (botão \"Produtos\") e confirme o item de novo",
                 "Ou use \"Excluir Item\" para tirar este item dos editores e seguir com outro produto", "!", "1");
}

bool TNotaEletronicaItens::ConferirSituacao() {
  db::TField& st = ligacao_.Detalhes->FieldByName("ST");
  const auto valida = [&] { return !st.IsNull() && SituacaoValida(utf8::Trim(st.AsString()), Simples()); };
  if (valida()) return true;
  if (!DBEdit15->isReadOnly()) {
    const std::string digitada = st.IsNull() ? std::string() : std::string(utf8::Trim(st.AsString()));
    ExibirMensagem(digitada.empty() ? "Informe a ST/CSON do item" : "ST/CSON inválida: " + digitada, "", "", "!", "1");
    DBEdit15->setFocus();
    return false;
  }
  // The product may have been corrected in its window since the item was
  // created; otherwise its box tells what is wrong again.
  AbrirProduto(ProdutoDoItem());
  if (!qrProdutos.IsEmpty()) CopiarSituacao();
  if (valida()) return true;
  btCadProdutos->setFocus();
  return false;
}

void TNotaEletronicaItens::CopiarNCM() {
  db::TField& ncm = ligacao_.Detalhes->FieldByName("NCM");
  const db::TField& origem = qrProdutos.FieldByName("NCM");
  if (!Vazio(origem)) {
    ncm.SetAsString(std::string(utf8::Trim(origem.AsString())));
    return;
  }
  ncm.SetAsString("99");
  ExibirMensagem("Verifique o NCM deste produto", "", "", "!", "1");
}

bool TNotaEletronicaItens::ConferirNCM(const std::string& produto) {
  bool achou = false;
  try {
    AbrirProduto(produto);
    const db::TField& ncm = qrProdutos.FieldByName("NCM");
    if (!qrProdutos.IsEmpty() && !ncm.IsNull()) {
      qrNCM.Close();
      qrNCM.ParamByName("NCMCD").SetAsString(ncm.AsString());
      qrNCM.Open();
      achou = !qrNCM.IsEmpty();
      qrNCM.Close();
    }
  } catch (const Exception& e) {
    Dialogos().Excecao(TextoFalha(e));
  }
  if (!achou) ExibirMensagem("ATENÇÃO", "Verifique o NCM deste produto antes de Gerar a nota", "", "!", "1");
  return achou;
}

void TNotaEletronicaItens::AbrirCadastroProdutos() {
  TfrmCadProdutos janela(this);
  // Costs, average cost and margin stay hidden from an operator whose level hides them.
  janela.MascararCustos(NivelAcesso > 1);
  janela.exec();
}
