// The item arithmetic while the operator edits, confirming and deleting an
// item, the note totals and the note discount. The amounts come from
// CalculosNotaEletronica.h; here they are read from and written to the rows.
#include <functional>
#include <utility>
#include <vector>

#include "NotaEletronicaItens.h"

#include "CausasBanco.h"
#include "ComposicaoNota.h"
#include "Dialogos.h"
#include "FormatoNumero.h"
#include "NumeroDigitado.h"
#include "RtlErrors.h"
#include "Utf8.h"
#include "untFuncoes.h"

namespace {

const char* const kDescontoInvalido = "O valor do desconto informado não é válido";
const char* const kRotuloDesconto = "Desconto da NFe";

Currency Dinheiro(const db::TField& campo) { return campo.AsCurrency(); }
// NULL is no amount in the sums.
Currency DinheiroOuZero(const db::TField& campo) { return campo.IsNull() ? Currency() : campo.AsCurrency(); }
double RealOuZero(const db::TField& campo) { return campo.IsNull() ? 0 : campo.AsFloat(); }

bool Zerado(const db::TField& campo) { return campo.IsNull() || campo.AsCurrency() == Currency(); }

// One step of the item arithmetic: a step that fails stores 0 and is
// remembered, so the operator is told instead of finding a silent zero.
class TPassos {
 public:
  explicit TPassos(db::TQuery& item) : item_(item) {}
  void operator()(const char* coluna, const std::function<Currency()>& calculo) {
    db::TField& campo = item_.FieldByName(coluna);
    try {
      campo.SetAsCurrency(calculo());
    } catch (const Exception& e) {
      campo.SetAsCurrency(Currency());
      if (falhas_.empty()) primeira_ = PartesFalha(e);
      falhas_ += falhas_.empty() ? coluna : std::string(", ") + coluna;
    }
  }
  // The information box naming the columns that were set to 0.
  void Mostrar() const {
    if (!falhas_.empty())
      ExibirMensagem("Valores do item não calculados: " + falhas_, primeira_.Causa, primeira_.Detalhe, "!", "1");
  }

 private:
  db::TQuery& item_;
  std::string falhas_;
  TPartesFalha primeira_;
};

}  // namespace

void TNotaEletronicaItens::edQuantidadeExit() {
  if (!ItemEditando()) return;
  db::TQuery& d = *ligacao_.Detalhes;
  try {
    if (Zerado(d.FieldByName("QNT"))) {
      ExibirMensagem("Informe a quantidade", "", "", "!", "1");
      edQuantidade->setFocus();
      return;
    }
  } catch (const EConvertError&) {
    ExibirMensagem("Informe a quantidade", "", "", "!", "1");
    edQuantidade->setFocus();
    return;
  }
  if (d.FieldByName("VL_UNT").IsNull()) {
    ExibirMensagem("Informe o valor do produto", "", "", "!", "1");
    edValorUnitario->setFocus();
    return;
  }
  const auto qnt = [&d] { return Dinheiro(d.FieldByName("QNT")); };
  const auto unt = [&d] { return d.FieldByName("VL_UNT").AsFloat(); };
  TPassos passo(d);
  passo("VL_IPI", [] { return Currency(); });
  passo("VL_ICMS", [&] { return IcmsItem(PercentualBase(), Dinheiro(d.FieldByName("AL_ICMS")), unt(), qnt()); });
  // The discount typed before the quantity stays out of the total.
  passo("VL_TOTAL", [&] { return TotalItem(unt(), qnt(), DinheiroOuZero(d.FieldByName("VL_DESCONTO"))); });
  passo("VL_TOTAL_BRUTO", [&] { return ValorProdutoItem(unt(), qnt()); });
  passo("VL_ISSQN", [&] { return IssqnItem(Dinheiro(d.FieldByName("AL_ISSQN")), unt(), qnt()); });
  passo("VL_OUTRO", [] { return Currency(); });
  passo.Mostrar();
}

namespace {

// Writes `valor` only when the column holds another value, so that following
// the item's changes comes to rest.
void GravarSeDiferente(db::TField& campo, Currency valor) {
  const db::TValue novo = db::TValue::FromCurrency(valor).ConvertTo(campo.DataKind(), campo.Scale(), campo.Name());
  if (!(campo.Value() == novo)) campo.SetValue(novo);
}

}  // namespace

void TNotaEletronicaItens::CalcularValoresItem() {
  db::TQuery& d = *ligacao_.Detalhes;
  const db::TField& qnt = d.FieldByName("QNT");
  const db::TField& unt = d.FieldByName("VL_UNT");
  Currency bruto, total;
  if (!qnt.IsNull() && !unt.IsNull()) {
    bruto = ValorProdutoItem(unt.AsFloat(), qnt.AsCurrency());
    total = TotalItem(unt.AsFloat(), qnt.AsCurrency(), DinheiroOuZero(d.FieldByName("VL_DESCONTO")));
  }
  GravarSeDiferente(d.FieldByName("VL_TOTAL_BRUTO"), bruto);
  GravarSeDiferente(d.FieldByName("VL_TOTAL"), total);
  const db::TField& aliquota = d.FieldByName("AL_ICMS");
  if (!BaseAlcancavel() && !aliquota.IsNull()) {
    const Currency icms = qnt.IsNull() || unt.IsNull()
                              ? Currency()
                              : IcmsItem(PercentualBase(), aliquota.AsCurrency(), unt.AsFloat(), qnt.AsCurrency());
    GravarSeDiferente(d.FieldByName("VL_ICMS"), icms);
  }
}

double TNotaEletronicaItens::PercentualBase() const {
  const TRegraNota regra = Regra();
  const TItemComposicao item = LerItemComposicao(*ligacao_.Detalhes);
  return PercentualBaseIcms(CodigoIcmsItem(item, regra), regra, item.BcIcms).ToDouble();
}

void TNotaEletronicaItens::SeguirValoresItem() {
  if (seguindo_ || !ItemEditando()) return;
  seguindo_ = true;
  try {
    CalcularValoresItem();
  } catch (const Exception&) {
    // An amount past its column while typing: confirming the item says so.
  }
  seguindo_ = false;
}

void TNotaEletronicaItens::GravarLiquido(const char* coluna) {
  db::TQuery& d = *ligacao_.Detalhes;
  TPassos passo(d);
  passo(coluna, [&d] {
    return TotalItem(d.FieldByName("VL_UNT").AsFloat(), Dinheiro(d.FieldByName("QNT")),
                     DinheiroOuZero(d.FieldByName("VL_DESCONTO")));
  });
  passo.Mostrar();
}

void TNotaEletronicaItens::DBEdit48Exit() {
  if (!ItemEditando()) return;
  try {
    if (!ConferirDesconto()) return;
  } catch (const Exception&) {
    // An amount past its column: the step below says so.
  }
  GravarLiquido("VL_TOTAL");
}

bool TNotaEletronicaItens::ConferirDesconto() {
  db::TQuery& d = *ligacao_.Detalhes;
  const db::TField& qnt = d.FieldByName("QNT");
  const db::TField& unt = d.FieldByName("VL_UNT");
  // Without them the item's value is asked for first.
  if (qnt.IsNull() || unt.IsNull()) return true;
  const Currency valor = ValorProdutoItem(unt.AsFloat(), qnt.AsCurrency());
  const Currency desconto = Centavos(DinheiroOuZero(d.FieldByName("VL_DESCONTO")));
  if (desconto >= Currency() && desconto <= valor) return true;
  const auto reais = [](Currency c) { return FormatWithMask(c.ToDouble(), "#,##0.00", ',', '.'); };
  ExibirMensagem(desconto < Currency() ? "O desconto do item não pode ser negativo"
                                       : "O desconto do item não pode ser maior que o valor do item",
                 "Valor do item (Qtd. × Valor prod.): " + reais(valor) + "; desconto: " + reais(desconto),
                 "Informe um desconto de 0,00 até " + reais(valor), "!", "1");
  DBEdit48->setFocus();
  return false;
}

void TNotaEletronicaItens::edCFOPEnter() {
  if (!ItemEditando()) return;
  // The value as stored: the edit may show it with thousands marks.
  const db::TField& unt = ligacao_.Detalhes->FieldByName("VL_UNT");
  const char* erro = nullptr;
  if (unt.IsNull())
    erro = "Informe o valor do produto";
  else if (unt.AsFloat() <= 0)
    erro = "O valor do produto dever ser maior que zero";
  if (erro == nullptr) return;
  ExibirMensagem(erro, "", "", "!", "1");
  edValorUnitario->setFocus();
}

void TNotaEletronicaItens::DBEdit15Exit() {
  if (ItemEditando() && BaseAlcancavel()) GravarLiquido("BC_ICMS");
}

void TNotaEletronicaItens::DBEdit6Exit() { DBEdit12->setFocus(); }

void TNotaEletronicaItens::DBEdit12Exit() {
  if (!ItemEditando()) return;
  db::TQuery& d = *ligacao_.Detalhes;
  try {
    d.FieldByName("VL_ICMS").SetAsCurrency(
        IcmsDaBase(d.FieldByName("BC_ICMS").AsFloat(), Dinheiro(d.FieldByName("AL_ICMS"))));
  } catch (const Exception&) {
    // The operator may be typing the ICMS by hand: what is there stays.
  }
}

void TNotaEletronicaItens::ConfirmarItem() {
  if (!ItemEditando()) {
    Focar(ligacao_.Fechar);
    return;
  }
  if (GravarItem()) edProduto->setFocus();
}

bool TNotaEletronicaItens::ConfirmarAntes() { return !ItemEditando() || GravarItem(); }

bool TNotaEletronicaItens::GravarItem() {
  db::TQuery& d = *ligacao_.Detalhes;
  std::string produto;
  try {
    produto = ProdutoDoItem();
    if (produto.empty()) {
      Focar(ligacao_.Gravar != nullptr && ligacao_.Gravar->isEnabled() ? ligacao_.Gravar : ligacao_.Fechar);
      return false;
    }
    // A number still being typed has no value yet: the item would go without it.
    if (!NumerosCompletos(this, &d)) return false;
    if (Zerado(d.FieldByName("QNT"))) {
      ExibirMensagem("Informe a quantidade", "", "", "!", "1");
      edQuantidade->setFocus();
      return false;
    }
    if (d.FieldByName("VL_UNT").IsNull()) {
      ExibirMensagem("Informe o valor do produto", "", "", "!", "1");
      edValorUnitario->setFocus();
      return false;
    }
    if (!ConferirDesconto() || !ConferirSituacao()) return false;
    // Whatever road the quantity, price and discount took into the row, the
    // item goes out with the amounts they give.
    try {
      CalcularValoresItem();
    } catch (const Exception& e) {
      const TPartesFalha falha = PartesFalha(e);
      ExibirMensagem("Valores do item não calculados: VL_TOTAL", falha.Causa, falha.Detalhe, "!", "1");
      edQuantidade->setFocus();
      return false;
    }
    if (cbST->isChecked()) DestacarST();
    ConferirNCM(produto);
    d.Post();
  } catch (const Exception& e) {
    Dialogos().Excecao(TextoFalha(e));
    return false;
  }
  // Disabled, the item total lets the focus go, and leaving it sums the
  // totals: they are summed once, just below.
  totaisAdiante_ = true;
  HabilitarEditores(false);
  totaisAdiante_ = false;
  // The edit showed the item's code; one typed since for the next item stays.
  if (utf8::Trim(edProduto->text().toStdString()) == produto) edProduto->clear();
  Recalculartotais();
  return true;
}

TRegraNota TNotaEletronicaItens::Regra() const {
  TRegraNota regra;
  regra.RegimeNormal = !ligacao_.Regime || ligacao_.Regime() != "SIMPLES";
  regra.Natureza = Natureza();
  return regra;
}

void TNotaEletronicaItens::DestacarST() {
  db::TQuery& d = *ligacao_.Detalhes;
  const TRegraNota regra = Regra();
  TItemComposicao item;
  item.St = d.FieldByName("ST").DisplayText();
  // Only a group that carries ST gets it; the note would leave it out of the item.
  if (!TemST(CodigoIcmsItem(item, regra), regra)) return;
  const Currency valor = TotalItem(d.FieldByName("VL_UNT").AsFloat(), Dinheiro(d.FieldByName("QNT")),
                                   DinheiroOuZero(d.FieldByName("VL_DESCONTO"))) +
                         DinheiroOuZero(d.FieldByName("VL_OUTRO")) + DinheiroOuZero(d.FieldByName("VL_IPI"));
  const TValoresST st = CalcularST(valor, DinheiroOuZero(d.FieldByName("VL_ICMS")));
  d.FieldByName("BC_ICMS_ST").SetAsCurrency(st.Base);
  d.FieldByName("VL_ICMS_ST").SetAsCurrency(st.Valor);
  d.FieldByName("AL_ICMS_ST").SetAsCurrency(st.Aliquota);
}

// The current item is the one in the editors while there is one (the list
// shows no other row selected then), else the row selected in the list.
void TNotaEletronicaItens::SpeedButton1Click() {
  db::TQuery& d = *ligacao_.Detalhes;
  if (!d.Active() || ExibirMensagem("Excluir o item selecionado?", "", "", "?", "1") != 6) return;
  const std::string doEditor = ItemEditando() ? ProdutoDoItem() : std::string();
  try {
    d.Delete();
  } catch (const Exception& e) {
    Dialogos().Excecao(TextoFalha(e));
  }
  if (!ItemEditando()) HabilitarEditores(false);
  // Its code left in the product edit would bring it back at the next exit.
  if (!doEditor.empty() && utf8::Trim(edProduto->text().toStdString()) == doEditor) edProduto->clear();
  Recalculartotais();
}

void TNotaEletronicaItens::DBGrid1DblClick() {
  db::TQuery& d = *ligacao_.Detalhes;
  if (!NotaEditando() || !d.Active() || d.IsEmpty() || !ConfirmarAntes()) return;
  try {
    const std::string texto = EntreTexto("Informações complementares do item", "Fiscora - Informação do produto",
                                         d.FieldByName("INFADPROD").DisplayText(), "Valdrin - Pesquisa");
    if (texto.empty()) return;
    d.Edit();
    d.FieldByName("INFADPROD").SetAsString(texto);
    // Edited, the item is stored with the amounts its quantity and price give.
    CalcularValoresItem();
    d.Post();
  } catch (const Exception& e) {
    d.Cancel();
    Dialogos().Excecao(TextoFalha(e));
    return;
  }
  Recalculartotais();
}

// The rows are read where they are: moving the current row through every
// item would have each control showing it follow, at every confirmation.
std::vector<TItemTotais> TNotaEletronicaItens::LerItensTotais() {
  db::TQuery& d = *ligacao_.Detalhes;
  if (d.CanFetchMore()) d.FetchAll();
  const TColunasItem colunas(d);
  const db::TField& issqn = d.FieldByName("VL_ISSQN");
  const db::TField& total = d.FieldByName("VL_TOTAL");
  std::vector<TItemTotais> itens;
  itens.reserve(static_cast<std::size_t>(d.RecordCount()));
  for (int linha = 1; linha <= d.RecordCount(); ++linha) {
    TItemTotais i;
    i.Fiscal = colunas.Linha(linha);
    i.VlIssqn = DinheiroOuZero(d.RowValue(linha, issqn), issqn.Name());
    // Only the ISSQN base takes the item's total.
    if (i.VlIssqn > Currency()) i.VlTotal = Centavos(RealOuZero(d.RowValue(linha, total), total.Name()));
    itens.push_back(std::move(i));
  }
  return itens;
}

void TNotaEletronicaItens::Recalculartotais() {
  db::TQuery& d = *ligacao_.Detalhes;
  // Walking the items would post one still being composed, unchecked; it is
  // counted once confirmed.
  if (!NotaEditando() || !d.Active() || ItemEditando()) return;
  try {
    db::TQuery& n = *ligacao_.Nota;
    const TTotaisNota t = SomarTotais(LerItensTotais(), DinheiroOuZero(n.FieldByName("VL_FRETE")),
                                      DinheiroOuZero(n.FieldByName("VL_SEGURO")), Regra());
    const std::pair<const char*, Currency> totais[] = {{"BC_ICMS", t.BcIcms},
                                                       {"VL_ICMS", t.VlIcms},
                                                       {"BC_ICMS_ST", t.BcIcmsSt},
                                                       {"VL_ICMS_ST", t.VlIcmsSt},
                                                       {"VL_IPI", t.VlIpi},
                                                       {"VL_ISSQN", t.VlIssqn},
                                                       {"BC_ISSQN", t.BcIssqn},
                                                       {"VL_TOTAL_PRODUTOS", t.VlTotalProdutos},
                                                       {"VL_TOTAL_NOTA", t.VlTotalNota},
                                                       {"VL_DESPESAS", t.VlDespesas},
                                                       {"VL_DESCONTO", t.VlDesconto}};
    for (const auto& [coluna, valor] : totais) n.FieldByName(coluna).SetAsCurrency(valor);
    d.Last();
  } catch (const Exception& e) {
    Dialogos().Excecao(TextoFalha(e));
  }
}

void TNotaEletronicaItens::SpeedButton4Click() {
  // An item still in the editors is confirmed first, so the spread sees it.
  if (!NotaEditando() || !ConfirmarAntes()) return;
  const std::optional<std::string> texto =
      EntreTextoConfirmado("Informe o valor do desconto", kRotuloDesconto, "", "Valdrin - Pesquisa");
  // A cancelled box changes nothing and has nothing to complain about.
  if (texto) RatearDescontoDigitado(*texto);
  if (ligacao_.Detalhes->Active()) ligacao_.Detalhes->First();
}

// The answer reads as the note's amount fields read what is typed.
void TNotaEletronicaItens::RatearDescontoDigitado(const std::string& texto) {
  if (MilharIncompleto(texto)) {
    AvisarMilharIncompleto(kRotuloDesconto, texto);
    return;
  }
  const std::optional<std::string> lido = LerNumeroDigitado(texto, 2);
  if (!lido || lido->empty()) {
    ExibirMensagem(kDescontoInvalido, RegraDoNumero(2), "", "!", "1");
    return;
  }
  try {
    RatearDesconto(Currency::FromText(*lido).ToDouble());
  } catch (const Exception&) {
    // The row that failed is let go; those already posted keep their discount.
    ligacao_.Detalhes->Cancel();
    ExibirMensagem(kDescontoInvalido, "", "", "!", "1");
  }
}

void TNotaEletronicaItens::RatearDesconto(double desconto) {
  db::TQuery& d = *ligacao_.Detalhes;
  const TGradeSuspensa suspensa(DBGrid1);
  const Currency produtos = DinheiroOuZero(ligacao_.Nota->FieldByName("VL_TOTAL_PRODUTOS"));
  std::vector<TItemRateio> itens;
  for (d.First(); !d.Eof(); d.Next()) {
    itens.push_back({Centavos(RealOuZero(d.FieldByName("VL_TOTAL"))), d.FieldByName("VL_UNT").AsFloat(),
                     Dinheiro(d.FieldByName("QNT")), DinheiroOuZero(d.FieldByName("VL_DESCONTO"))});
  }
  RatearDescontoItens(itens, desconto, produtos);
  d.First();
  for (const TItemRateio& i : itens) {
    d.Edit();
    d.FieldByName("VL_DESCONTO").SetAsCurrency(i.VlDesconto);
    d.FieldByName("VL_TOTAL").SetAsCurrency(i.VlTotal);
    d.Post();
    d.Next();
  }
  Recalculartotais();
}
