// The product window's lookups (code, barcode, reference, scale code, the
// search windows, next and previous), the rules applied when a control is
// left, and the serial barcode reader.

#include <Utf8.h>

#include <QScopedValueRollback>
#include <QSocketNotifier>
#include <QTimer>
#include <functional>

#include "CausasBanco.h"
#include "DbError.h"
#include "Dialogos.h"
#include "Protecao.h"
#include "RegrasProdutos.h"
#include "StrCon.h"
#include "untCadProdutos.h"
#include "untDados.h"
#include "untFuncoes.h"
#include "untPesCST.h"
#include "untPesNCM.h"
#include "untPesProd.h"
#include "untTributos.h"

namespace {

// The warning box used for every refusal and "not found" in this window.
void Informar(const std::string& texto) { ExibirMensagem(texto, "", "", "!", "1"); }

// Keeps only the ASCII digits; for example "789-12 3" gives "789123".
std::string Digitos(std::string_view texto) {
  return StringCollection.ManterCaracteres(texto, ConjuntoDe("0123456789"));
}

}  // namespace

// ---- finding

bool TfrmCadProdutos::Carregar(const std::string& sql, const std::string& valor) {
  // Runs the query with its single parameter V in tsProdutos and opens the product whose COD the
  // first row holds. No row, and any Exception, including one from AbrirProduto, both give false,
  // so callers report failures as "not found" too.
  db::TQuery q;
  q.SetDatabase(&dmDados->BDValdrin);
  q.SetTransaction(&dmDados->tsProdutos);
  q.SetSQL(sql);
  try {
    q.ParamByName("V").SetAsString(valor);
    q.Open();
    if (q.IsEmpty()) return false;
    AbrirProduto(q.FieldByName("COD").AsString());
    return true;
  } catch (const Exception&) {
    return false;
  }
}

bool TfrmCadProdutos::ProdutoComBarras(const std::string& barras) {
  db::TQuery q;
  q.SetDatabase(&dmDados->BDValdrin);
  q.SetTransaction(&dmDados->tsProdutos);
  q.SetSQL("select first 1 COD from TBPRODUTOS where BARRAS = :V and COD <> :COD");
  q.ParamByName("V").SetAsString(barras);
  // Only a product being changed has a stored row of its own; a new one's
  // code may still be a taken one, found free only at the save.
  const db::TField* cod = qrProdutos.Active() && !Inserindo() ? qrProdutos.FindField("COD") : nullptr;
  q.ParamByName("COD").SetAsString(cod != nullptr ? cod->DisplayText() : std::string());
  // Database errors are not caught here; RegraBarras, CampoDuplicado's callers and LeitorLeCodigo
  // handle them.
  q.Open();
  return !q.IsEmpty();
}

void TfrmCadProdutos::PesquisarDescricao() {
  ExibirPesquisa(frmPesProd, this, [this](db::TQuery& lista) {
    // An empty result list closes the search without changing the product shown.
    if (!lista.IsEmpty()) AbrirProduto(lista.FieldByName("COD").AsString());
  });
}

void TfrmCadProdutos::PesquisarCodigo() {
  const std::string resposta = EntreTexto("Código do Produto", "Código do Produto", "", "Valdrin - Pesquisa");
  if (resposta.empty()) return;
  try {
    // Preencher fills the typed code with '0' to width 8, passed as -8, before it is opened.
    AbrirProduto(StringCollection.Preencher(resposta, -8, U'0'));
  } catch (const Exception& e) {
    Dialogos().Excecao(TextoFalha(e));
  }
}

void TfrmCadProdutos::PesquisarBarras() {
  const std::string resposta = EntreTexto("Código de Barras do Produto", "Código de Barras", "", "Valdrin - Pesquisa");
  if (!Carregar("select COD from TBPRODUTOS where BARRAS = :V", resposta)) Informar("Produto não encontrado");
}

void TfrmCadProdutos::PesquisarReferencia() {
  const std::string resposta = EntreTexto("Referência do Produto", "Referência do produto", "", "Valdrin - Pesquisa");
  // The same text matches either the reference or the factory number.
  if (!Carregar("select COD from TBPRODUTOS where REFERENCIA = :V or NUMFAB = :V", resposta))
    Informar("Erro: Produto não encontrado");
}

void TfrmCadProdutos::PesquisarBalanca() {
  const std::string resposta = EntreTexto("Código da balança", "Código da balança", "", "Valdrin - Pesquisa");
  if (!Carregar("select COD from TBPRODUTOS where CODBALANCA = :V", resposta)) Informar("Produto não encontrado");
}

void TfrmCadProdutos::Proximo() {
  // Moving forward re-enables the other direction first. Only a failed step disables this one, so
  // reaching either end greys out its button. Codes are compared as text.
  btAnterior->setEnabled(true);
  if (!Carregar("select first 1 COD from TBPRODUTOS where COD > :V order by COD", edCodigo->text().toStdString()))
    btProximo->setEnabled(false);
}

void TfrmCadProdutos::Anterior() {
  btProximo->setEnabled(true);
  if (!Carregar("select first 1 COD from TBPRODUTOS where COD < :V order by COD desc", edCodigo->text().toStdString()))
    btAnterior->setEnabled(false);
}

// ---- rules on leaving a control

void TfrmCadProdutos::Voltar(QWidget* controle) {
  // While voltarPara_ is set, FocoSaiu treats the focus changes as the program's own. The timer's
  // context is the control, so the call is dropped if the control is destroyed first.
  voltarPara_ = controle;
  // The focus is on its way elsewhere; it comes back once that is done.
  QTimer::singleShot(0, controle, [controle] { controle->setFocus(Qt::OtherFocusReason); });
}

void TfrmCadProdutos::Focar(QWidget* controle) {
  MostrarPagina(controle);
  // voltarPara_ holds the control only during setFocus and is then restored. The focus-out this
  // move causes runs only AplicarPendentes, not the leave rules.
  const QScopedValueRollback<QWidget*> semRegras(voltarPara_, controle);
  controle->setFocus(Qt::OtherFocusReason);
}

void TfrmCadProdutos::SairBarras() {
  if (RegraBarras() == TChecagem::Recusada) Voltar(edBarras);
}

void TfrmCadProdutos::SairReferencia() {
  if (RegraReferencia() == TChecagem::Recusada) Voltar(edReferencia);
}

void TfrmCadProdutos::SairBalanca() { RegraBalanca(); }

void TfrmCadProdutos::SairDescricao() { RegraDescricao(); }

bool TfrmCadProdutos::BarrasAChecar(const std::string& barras) const {
  // Empty codes are never checked and a new product's code always is. An edited product's code is
  // checked only when it differs from the one read, so keeping its own code is no duplicate.
  return !barras.empty() && (Inserindo() || (Editando() && barras != barrasLidas_));
}

TfrmCadProdutos::TChecagem TfrmCadProdutos::RegraBarras() {
  const std::string barras = Aparar(edBarras->text());
  bool repetido = false;
  try {
    repetido = BarrasAChecar(barras) && ProdutoComBarras(barras);
  } catch (const db::EDatabaseError& e) {
    Dialogos().Excecao(TextoFalha(e));
    // Falhou leaves the field as typed and does not send the cursor back.
    return TChecagem::Falhou;
  }
  if (!repetido) {
    // The value now accepted becomes the one a later refusal restores.
    if (Editando()) barrasAceitas_ = qrProdutos.FieldByName("BARRAS").Value();
    return TChecagem::Aceita;
  }
  Informar("Produto ja cadastrado");
  BarrasRecusadas();
  return TChecagem::Recusada;
}

void TfrmCadProdutos::BarrasRecusadas() {
  // Puts back the last accepted code, not the stored one.
  qrProdutos.FieldByName("BARRAS").SetValue(barrasAceitas_);
  // Back in the field, the next code typed replaces the one given back.
  edBarras->selectAll();
}

TfrmCadProdutos::TChecagem TfrmCadProdutos::RegraReferencia() {
  // Checked only for new products. Emptiness is judged on the trimmed text, while the query gets
  // the text as typed.
  if (!Inserindo()) return TChecagem::Aceita;
  const std::string referencia = Aparar(edReferencia->text());
  if (referencia.empty()) return TChecagem::Aceita;
  try {
    if (!ReferenciaCadastrada(edReferencia->text().toStdString())) return TChecagem::Aceita;
  } catch (const db::EDatabaseError& e) {
    Dialogos().Excecao(TextoFalha(e));
    return TChecagem::Falhou;
  }
  Informar("Produto ja cadastrado");
  return TChecagem::Recusada;
}

bool TfrmCadProdutos::ReferenciaCadastrada(const std::string& referencia) {
  db::TQuery q;
  q.SetDatabase(&dmDados->BDValdrin);
  q.SetTransaction(&dmDados->tsProdutos);
  q.SetSQL("select REFERENCIA from TBPRODUTOS where REFERENCIA = :V or NUMFAB = :V");
  q.ParamByName("V").SetAsString(referencia);
  q.Open();
  // The query matches REFERENCIA or NUMFAB, but Locate needs a row whose REFERENCIA equals the
  // text. A match on NUMFAB alone therefore counts as not registered.
  return q.Locate("REFERENCIA", referencia);
}

void TfrmCadProdutos::RegraBalanca() {
  if (!Editando() || Aparar(edBalanca->text()).empty()) return;
  try {
    // CodigoBalanca converts what was typed; the rule runs only while editing and with a non-blank
    // field.
    qrProdutos.FieldByName("CODBALANCA").SetAsString(CodigoBalanca(edBalanca->text().toStdString()));
  } catch (const Exception&) {
    // The code stays as typed.
  }
}

void TfrmCadProdutos::RegraDescricao() {
  if (!Inserindo()) return;
  // After abbreviating, the description is recorded as seen and the typed flag cleared, so
  // AplicarPendentes runs this again only after a new change.
  AbreviarDescricao();
  vistos_.Descricao = qrProdutos.FieldByName("DESCRICAO").Value();
  vistos_.DescricaoDigitada = false;
}

// ---- the rules a save or the program's own cursor moves apply

void TfrmCadProdutos::LigarRegras() {
  // Typed, even the value the field held: leaving would run the rule.
  connect(DBEdit26, &QLineEdit::textEdited, this, [this] {
    // Typing the price cancels a typed margin and vice versa, so only the last one typed decides
    // which rule AplicarPendentes runs.
    vistos_.PrecoDigitado = true;
    vistos_.MargemDigitada = false;
  });
  connect(DBEdit25, &QLineEdit::textEdited, this, [this] {
    vistos_.MargemDigitada = true;
    vistos_.PrecoDigitado = false;
  });
  connect(edDescricao, &QLineEdit::textEdited, this, [this] { vistos_.DescricaoDigitada = true; });
}

void TfrmCadProdutos::LembrarVistos() {
  VistosPrecoEMargem();
  vistos_.Descricao = qrProdutos.FieldByName("DESCRICAO").Value();
  vistos_.DescricaoDigitada = false;
}

bool TfrmCadProdutos::MudouDesde(const char* campo, const db::TValue& visto) const {
  // Compared through db::TValue equality, so a NULL against a value counts as changed.
  return !(qrProdutos.FieldByName(campo).Value() == visto);
}

void TfrmCadProdutos::AplicarPendentes() {
  if (!Editando()) return;
  // The price rule wins when the price was typed, or when the margin was not typed and the price
  // changed since seen. Otherwise the margin rule runs if the margin was typed or changed. For
  // example, a typed margin with an untyped price goes to RegraMargem. The description rule is
  // decided on its own.
  if (vistos_.PrecoDigitado || (!vistos_.MargemDigitada && MudouDesde("PRECO", vistos_.Preco)))
    RegraPreco();
  else if (vistos_.MargemDigitada || MudouDesde("MARGEM", vistos_.Margem))
    RegraMargem();
  if (vistos_.DescricaoDigitada || MudouDesde("DESCRICAO", vistos_.Descricao)) RegraDescricao();
}

bool TfrmCadProdutos::RegrasAntesDeGravar() {
  // Pending rules run first, so the stored values they compute are in place before the duplicate
  // checks.
  AplicarPendentes();
  RegraBalanca();
  // The checks ask the database each time: another station may have taken
  // the code since the field was left.
  return SemDuplicadosAoGravar();
}

bool TfrmCadProdutos::SemDuplicadosAoGravar() {
  QWidget* campo = CampoDuplicado();
  if (campo == nullptr) return true;
  RecusarDuplicado(campo);
  return false;
}

QWidget* TfrmCadProdutos::CampoDuplicado() {
  // Read committed: a product another workstation saved is seen here.
  const std::string barras = Aparar(edBarras->text());
  // The barcode is checked before the reference, so only the first duplicate field is refused. A
  // database error here reaches the caller of RegrasAntesDeGravar.
  if (BarrasAChecar(barras) && ProdutoComBarras(barras)) return edBarras;
  if (Inserindo() && !Aparar(edReferencia->text()).empty() && ReferenciaCadastrada(edReferencia->text().toStdString()))
    return edReferencia;
  return nullptr;
}

void TfrmCadProdutos::RecusarDuplicado(QWidget* campo) {
  Informar("Produto ja cadastrado");
  // Only the barcode is given back; a refused reference stays as typed.
  if (campo == edBarras) BarrasRecusadas();
  // Focar turns to the field's page and moves there without running its leave rule again.
  Focar(campo);
}

void TfrmCadProdutos::FocoSaiu(QObject* alvo) {
  if (voltarPara_ != nullptr) {
    // The program moves the cursor (a refusal, a box answered, a new
    // product): no page turns and no cursor moves, but what was typed gets
    // what its rule stores.
    AplicarPendentes();
    return;
  }
  if (alvo == edBarras) SairBarras();
  // Leaving the reference or the factory number runs the same reference check.
  if (alvo == edReferencia || alvo == edNumFab) SairReferencia();
  if (alvo == edBalanca) SairBalanca();
  if (alvo == edDescricao) SairDescricao();
  if (alvo == DBEdit25) DBEdit25Exit();
  if (alvo == DBEdit26) DBEdit26Exit();
  // Moves the cursor to the cost description only when that field can be written.
  if (alvo == edCustoValor && !edCustoDescricao->isReadOnly()) edCustoDescricao->setFocus();
  // Changing group or subgroup clears Painel0 and returns to the first page.
  if (alvo == cbGrupo || alvo == cbSubGrupo) {
    Painel0->clear();
    PageControl1->setCurrentIndex(0);
  }
}

void TfrmCadProdutos::AbreviarDescricao() {
  try {
    db::TField& abreviada = qrProdutos.FieldByName("DESCABREV");
    const std::string descricao = qrProdutos.FieldByName("DESCRICAO").DisplayText();
    const auto largura = static_cast<std::size_t>(abreviada.Size());
    // The abbreviation is cut to the field's size in characters. An error shows a box and leaves
    // the field unchanged.
    abreviada.SetAsString(std::string(utf8::Left(AbreviaNome(descricao), largura)));
  } catch (const Exception& e) {
    Dialogos().Excecao(TextoFalha(e));
  }
}

void TfrmCadProdutos::UnidadeCompraEscolhida(const QString& texto) {
  if (!Editando()) return;
  qrProdutos.FieldByName("UNIDADE_C").SetAsString(texto.toStdString());
  // Sets the purchase unit and its abbreviation from BuscarAbreviacao on the trimmed text.
  qrProdutos.FieldByName("UNDC").SetAsString(BuscarAbreviacao(Aparar(texto)));
}

void TfrmCadProdutos::UnidadeTribEscolhida(const QString& texto) {
  if (!Editando()) return;
  qrProdutos.FieldByName("UNCOMPRA").SetAsString(texto.toStdString());
  // On a new product the tax unit also becomes the sale unit and its abbreviation; an existing
  // product keeps its sale unit.
  if (Inserindo()) {
    qrProdutos.FieldByName("UNIDADE").SetAsString(texto.toStdString());
    qrProdutos.FieldByName("UND").SetAsString(BuscarAbreviacao(Aparar(texto)));
  }
}

void TfrmCadProdutos::UnidadeVendaEscolhida(const QString& texto) {
  if (!Editando()) return;
  qrProdutos.FieldByName("UNIDADE").SetAsString(texto.toStdString());
  qrProdutos.FieldByName("UND").SetAsString(BuscarAbreviacao(Aparar(texto)));
  // The stock format is updated after the sale unit changes.
  FormatoEstoque();
}

void TfrmCadProdutos::SituacaoMudou() {
  // Showing the stored code is no change; writing it back would show it again.
  if (!Editando() || Regime != kSimplesNacional || cbSitTributaria->Mostrando()) return;
  db::TField& cson = qrProdutos.FieldByName("CSON");
  const std::string texto = cbSitTributaria->currentText().toStdString();
  // A NULL CSON is written only when the text shown is not empty; otherwise the value is written
  // only when it differs.
  if (cson.IsNull() ? !texto.empty() : cson.AsString() != texto) cson.SetAsString(texto);
}

// ---- tax lookups

void TfrmCadProdutos::PesquisarNCM() {
  ExibirPesquisa(frmPesNCM, this, [this](db::TQuery& lista) {
    // The chosen NCMCOD is copied only while editing; otherwise the choice is ignored.
    if (Editando() && !lista.IsEmpty()) qrProdutos.FieldByName("NCM").SetValue(lista.FieldByName("NCMCOD").Value());
  });
}

void TfrmCadProdutos::PesquisarCST(TDBEdit* destino) {
  ExibirPesquisa(frmPesCST, this, [this, destino](db::TQuery& lista) {
    // The destination field is the one the given edit is bound to, and it receives the chosen ID.
    if (Editando() && !lista.IsEmpty())
      qrProdutos.FieldByName(destino->Campo()).SetValue(lista.FieldByName("ID").Value());
  });
}

void TfrmCadProdutos::MostrarTributos() {
  std::unique_ptr<QDialog> ajuda;
  // The regime decides which help window is shown. It is placed 100 by 55 from this window's
  // position, runs modally and is freed on return.
  if (Regime == kSimplesNacional)
    ajuda = std::make_unique<TfrmTributosSN>(this);
  else
    ajuda = std::make_unique<TfrmTributos>(this);
  ajuda->move(pos() + QPoint(100, 55));
  ajuda->exec();
}

// ---- barcode reader

void TfrmCadProdutos::AtivarLeitor(const std::string& porta) {
  // The old notifier is dropped first so the previous descriptor is no longer watched. When
  // activation fails none is made, and no code is ever read.
  notificador_.reset();
  Leitor.OnLeCodigo = [this](const std::string& codigo) { LeitorLeCodigo(codigo); };
  Leitor.Porta = porta;
  try {
    Leitor.Ativar();
  } catch (const serial::ESerialError&) {
    return;  // the window works without the reader
  }
  notificador_ = std::make_unique<QSocketNotifier>(Leitor.Descritor(), QSocketNotifier::Read);
  // Each readiness signal reads what is waiting; every code completed reaches LeitorLeCodigo
  // through OnLeCodigo.
  connect(notificador_.get(), &QSocketNotifier::activated, this, Protegido([this] { Leitor.LerDisponivel(); }));
}

void TfrmCadProdutos::LeitorLeCodigo(const std::string& codigo) {
  const std::string digitos = Digitos(codigo);
  // Outside editing, a code read is a barcode lookup of the product.
  if (!Editando()) {
    if (!Carregar("select COD from TBPRODUTOS where BARRAS = :V", digitos)) Informar("Produto não encontrado");
    return;
  }
  try {
    // The digits are written before the check, so a duplicate is put back to the last accepted
    // code and the cursor sent to the barcode field.
    qrProdutos.FieldByName("BARRAS").SetAsString(digitos);
    if (BarrasAChecar(digitos) && ProdutoComBarras(digitos)) {
      Informar("Produto ja cadastrado!");
      BarrasRecusadas();
      Focar(edBarras);
    } else {
      barrasAceitas_ = qrProdutos.FieldByName("BARRAS").Value();
    }
  } catch (const Exception& e) {
    Dialogos().Excecao(TextoFalha(e));
  }
}
