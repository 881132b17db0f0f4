// The product window's controls, their layout and their bindings.

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "BotaoRapido.h"
#include "ControleEdicao.h"
#include "Protecao.h"
#include "RegrasProdutos.h"
#include "untCadProdutos.h"

namespace {

QLabel* Rotulo(const QString& texto, QWidget* pai) { return new QLabel(texto, pai); }

// Without auto-default, Enter in an edit does not click the button.
QPushButton* Botao(const char* nome, const QString& texto, QWidget* pai) {
  auto* b = new QPushButton(texto, pai);
  b->setObjectName(nome);
  b->setAutoDefault(false);
  return b;
}

// The search buttons get a fixed 24-pixel width, so only the edits stretch on their row.
QPushButton* Interrogacao(const char* nome, QWidget* pai) {
  auto* b = new TBotaoRapido(QStringLiteral("?"), pai, nome);
  b->setFixedWidth(24);
  return b;
}

// Binds the edit to a field of the given source. maiusculas switches on upper-case entry, as used
// for the text fields.
TDBEdit* Edit(const char* nome, TDataSource* fonte, const char* campo, QWidget* pai, bool maiusculas = false) {
  auto* e = new TDBEdit(pai);
  e->setObjectName(nome);
  e->SetCampo(fonte, campo);
  if (maiusculas) e->SetMaiusculas(true);
  return e;
}

// The field holds marcado when checked and desmarcado when not, "S"/"N" by default.
TDBCheckBox* Caixa(const char* nome, const QString& texto, TDataSource* fonte, const char* campo, QWidget* pai,
                   const char* marcado = "S", const char* desmarcado = "N") {
  auto* c = new TDBCheckBox(pai);
  c->setObjectName(nome);
  c->setText(texto);
  c->SetValores(marcado, desmarcado);
  c->SetCampo(fonte, campo);
  return c;
}

QStringList NomesUnidades() {
  QStringList nomes;
  // Each unit is converted from UTF-8 with its explicit length, since a string_view need not end
  // in a null.
  for (std::string_view n : UnidadesProduto()) nomes << QString::fromUtf8(n.data(), static_cast<qsizetype>(n.size()));
  return nomes;
}

TDBLista* ListaUnidade(const char* nome, TDataSource* fonte, const char* campo, QWidget* pai) {
  auto* l = new TDBLista(pai);
  l->setObjectName(nome);
  // Every unit list offers the same names, from UnidadesProduto.
  l->SetItens(NomesUnidades(), false);
  l->SetCampo(fonte, campo);
  return l;
}

// A row of label and control(s) in a grid.
void Linha(QGridLayout* g, int linha, const QString& rotulo, std::initializer_list<QWidget*> controles) {
  // The label always goes in column 0 and the controls share column 1 in a horizontal layout.
  g->addWidget(new QLabel(rotulo), linha, 0);
  auto* h = new QHBoxLayout;
  for (QWidget* w : controles) h->addWidget(w);
  g->addLayout(h, linha, 1);
}

}  // namespace

// The top row puts the main data beside the configuration column, with the tab pages and the
// command buttons below. The status bar's single label, Painel0, stretches across it and shows the
// group and subgroup tooltips on focus.
void TfrmCadProdutos::MontarTela() {
  auto* raiz = new QVBoxLayout(this);
  auto* topo = new QHBoxLayout;
  // The main panel gets 3 parts of the width to the configuration column's 2.
  topo->addWidget(MontarPrincipal(), 3);
  topo->addWidget(MontarConfiguracao(), 2);
  raiz->addLayout(topo);
  raiz->addWidget(MontarPaginas());
  raiz->addWidget(MontarComandos());
  StatusBar1 = new QStatusBar(this);
  StatusBar1->setObjectName("StatusBar1");
  Painel0 = new QLabel(StatusBar1);
  StatusBar1->addWidget(Painel0, 1);
  raiz->addWidget(StatusBar1);
}

QWidget* TfrmCadProdutos::MontarPrincipal() {
  auto* painel = new QWidget(this);
  painel->setObjectName("pnPrincipal");
  auto* g = new QGridLayout(painel);
  TDataSource* p = dsProdutos.get();
  edCodigo = Edit("edCodigo", p, "COD", painel);
  // The code is only shown; it is looked up with the button beside it.
  edCodigo->setReadOnly(true);
  btPesCodigo = Interrogacao("btPesCodigo", painel);
  edBarras = Edit("edBarras", p, "BARRAS", painel);
  btPesBarras = Interrogacao("btPesBarras", painel);
  edReferencia = Edit("edReferencia", p, "REFERENCIA", painel, true);
  btPesReferencia = Interrogacao("btPesReferencia", painel);
  edNumFab = Edit("edNumFab", p, "NUMFAB", painel, true);
  edBalanca = Edit("edBalanca", p, "CODBALANCA", painel);
  btPesBalanca = Interrogacao("btPesBalanca", painel);
  edDescricao = Edit("edDescricao", p, "DESCRICAO", painel, true);
  btPesDescricao = new TBotaoRapido(QStringLiteral("Pesquisar"), painel, "btPesDescricao");
  edDescAbrev = Edit("edDescAbrev", p, "DESCABREV", painel, true);
  edNCM = Edit("edNCM", p, "NCM", painel);
  btPesNCM = Interrogacao("btPesNCM", painel);
  edAplicacao = Edit("edAplicacao", p, "APLICACAO", painel, true);
  edMarca = Edit("edMarca", p, "MARCA", painel, true);
  edLocal = Edit("edLocal", p, "LOCAL", painel, true);
  cbUnidadeCompra = ListaUnidade("cbUnidadeCompra", p, "UNIDADE_C", painel);
  edUndC = Edit("edUndC", p, "UNDC", painel, true);
  edRelacao = Edit("edRelacao", p, "RELACAO", painel);
  cbUnidadeTrib = ListaUnidade("cbUnidadeTrib", p, "UNCOMPRA", painel);
  edQEmbalagem = Edit("edQEmbalagem", p, "QEMBALAGEM", painel);
  cbUnidadeVenda = ListaUnidade("cbUnidadeVenda", p, "UNIDADE", painel);
  edUnd = Edit("edUnd", p, "UND", painel, true);
  // The stock comes from dsEstoque rather than the product source, and is read-only.
  edEstoque = Edit("edEstoque", dsEstoque.get(), "VAREJO", painel);
  edEstoque->setReadOnly(true);
  for (TDBEdit* e : {edUndC, edUnd}) e->setMaximumWidth(40);
  for (TDBEdit* e : {edRelacao, edQEmbalagem}) e->setMaximumWidth(70);

  // Rows 0 to 7 stack the identification, the description, the fiscal data and the three units.
  Linha(g, 0, QStringLiteral("Código"),
        {edCodigo, btPesCodigo, Rotulo(QStringLiteral("Cód. Barras"), painel), edBarras, btPesBarras});
  Linha(g, 1, QStringLiteral("Referências"),
        {edReferencia, btPesReferencia, edNumFab, Rotulo(QStringLiteral("Balança"), painel), edBalanca, btPesBalanca});
  Linha(g, 2, QStringLiteral("Descrição"), {edDescricao, btPesDescricao});
  Linha(g, 3, QStringLiteral("Descrição Fiscal"),
        {edDescAbrev, Rotulo(QStringLiteral("NCM"), painel), edNCM, btPesNCM});
  Linha(g, 4, QStringLiteral("Aplicação"),
        {edAplicacao, Rotulo(QStringLiteral("Marca"), painel), edMarca, Rotulo(QStringLiteral("Local"), painel),
         edLocal});
  Linha(g, 5, QStringLiteral("Unid. de Compra"),
        {cbUnidadeCompra, edUndC, Rotulo(QStringLiteral("X"), painel), edRelacao});
  Linha(g, 6, QStringLiteral("Unid. tributada"), {cbUnidadeTrib, Rotulo(QStringLiteral("X"), painel), edQEmbalagem});
  Linha(g, 7, QStringLiteral("Und. Venda"),
        {cbUnidadeVenda, edUnd, Rotulo(QStringLiteral("Estoque"), painel), edEstoque});
  return painel;
}

QWidget* TfrmCadProdutos::MontarConfiguracao() {
  auto* coluna = new QWidget(this);
  auto* v = new QVBoxLayout(coluna);
  auto* config = new QGroupBox(QStringLiteral("Configuração do produto"), coluna);
  // Two columns: the window must fit a 1366×768 screen.
  auto* c = new QGridLayout(config);
  TDataSource* p = dsProdutos.get();
  ckAtivo = Caixa("ckAtivo", QStringLiteral("Item para comercialização"), p, "ATIVO", config);
  ckPesavel = Caixa("ckPesavel", QStringLiteral("Pesável no caixa"), p, "PESAVEL", config);
  // This box stores "A" when checked and "T" when not.
  ckTrunca = Caixa("ckTrunca", QStringLiteral("Truncar preços"), p, "TRUNCA_ARREDONDA", config, "A", "T");
  ckServico = Caixa("ckServico", QStringLiteral("Serviço"), p, "SERVICO", config);
  // This box stores "P" when checked and "T" when not.
  ckProducao = Caixa("ckProducao", QStringLiteral("Item composto"), p, "PRODUCAO", config, "P", "T");
  ckMatPrima = Caixa("ckMatPrima", QStringLiteral("Matéria prima"), p, "MATPRIMA", config);
  ckItemConsumo = Caixa("ckItemConsumo", QStringLiteral("Item de consumo próprio"), p, "ITEMCONSUMO", config);
  ckImobilizado = Caixa("ckImobilizado", QStringLiteral("Imobilizado"), p, "IMOBILIZADO", config);
  int indice = 0;
  for (QWidget* w : std::initializer_list<QWidget*>{ckAtivo, ckPesavel, ckTrunca, ckServico, ckProducao, ckMatPrima,
                                                    ckItemConsumo, ckImobilizado}) {
    // Two boxes per row fill the rows left to right. For example, ckTrunca at index 2 lands in row
    // 1, column 0, and ckImobilizado at 7 in row 3, column 1.
    c->addWidget(w, indice / 2, indice % 2);
    ++indice;
  }
  auto* org = new QGroupBox(QStringLiteral("Organização do Estoque"), coluna);
  auto* o = new QFormLayout(org);
  cbGrupo = new TDBComboBox(org);
  cbGrupo->setObjectName("cbGrupo");
  // The tooltip also serves as the status text shown when the combo takes focus.
  cbGrupo->setToolTip(QStringLiteral("Grupo do produto"));
  cbSubGrupo = new TDBComboBox(org);
  cbSubGrupo->setObjectName("cbSubGrupo");
  cbSubGrupo->setToolTip(QStringLiteral("Subgrupo do produto"));
  o->addRow(QStringLiteral("Grupo"), cbGrupo);
  o->addRow(QStringLiteral("Subgrupo"), cbSubGrupo);
  rgClassificacao = new QGroupBox(QStringLiteral("Classificação"), coluna);
  rgClassificacao->setObjectName("rgClassificacao");
  auto* r = new QVBoxLayout(rgClassificacao);
  const QString nomes[3] = {QStringLiteral("Mercadoria para revenda"), QStringLiteral("Uso e consumo"),
                            QStringLiteral("Ativo Imobilizado")};
  for (int i = 0; i < 3; ++i) {
    rbClassificacao[i] = new QRadioButton(nomes[i], rgClassificacao);
    // The names run rbClassificacao1 to 3, matching the CLASSIFICACAO value that the matching
    // button writes in Ligar.
    rbClassificacao[i]->setObjectName(QStringLiteral("rbClassificacao%1").arg(i + 1));
    r->addWidget(rbClassificacao[i]);
  }
  v->addWidget(config);
  auto* lado = new QHBoxLayout;
  lado->addWidget(org);
  lado->addWidget(rgClassificacao);
  v->addLayout(lado);
  return coluna;
}

QWidget* TfrmCadProdutos::MontarPaginas() {
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName("PageControl1");
  PageControl1->addTab(MontarEstoque(), QStringLiteral("Estoque"));
  PageControl1->addTab(MontarTributacao(), QStringLiteral("Tributação"));
  auto* config = new QWidget(PageControl1);
  auto* f = new QFormLayout(config);
  TDataSource* p = dsProdutos.get();
  edComissao = Edit("edComissao", p, "COMISSAO", config);
  edDesconto = Edit("edDesconto", p, "DESCONTO", config);
  f->addRow(QStringLiteral("Comissão do vendedor (%)"), edComissao);
  f->addRow(QStringLiteral("Desconto automático (%)"), edDesconto);
  pnPromocao = new QWidget(config);
  pnPromocao->setObjectName("pnPromocao");
  auto* promo = new QFormLayout(pnPromocao);
  edPrecoPom = Edit("edPrecoPom", p, "PRECOPOM", pnPromocao);
  edValiProm = Edit("edValiProm", p, "VALIPROM", pnPromocao);
  edQuantPromo = Edit("edQuantPromo", p, "QUANTPROMO", pnPromocao);
  promo->addRow(QStringLiteral("Preço promocional"), edPrecoPom);
  promo->addRow(QStringLiteral("Validade"), edValiProm);
  promo->addRow(QStringLiteral("Estoque da promoção"), edQuantPromo);
  // The promotion panel starts hidden inside the Configuração tab.
  pnPromocao->hide();
  f->addRow(pnPromocao);
  // The tabs are added in the order Estoque, Tributação, Configuração, Composição do custo,
  // Entradas. DBEdit26Exit relies on index 1 being Tributação.
  PageControl1->addTab(config, QStringLiteral("Configuração"));
  PageControl1->addTab(MontarComposicao(), QStringLiteral("Composição do custo"));
  PageControl1->addTab(MontarEntradas(), QStringLiteral("Entradas"));
  return PageControl1;
}

QWidget* TfrmCadProdutos::MontarEstoque() {
  auto* pagina = new QWidget(this);
  auto* g = new QGridLayout(pagina);
  TDataSource* p = dsProdutos.get();
  edEstoqueMin = Edit("edEstoqueMin", p, "ESTOQUEMIN", pagina);
  edEstoqueIdeal = Edit("edEstoqueIdeal", p, "ESTOQUEIDEAL", pagina);
  edCusto = Edit("edCusto", p, "CUSTO", pagina);
  edCustoMedio = Edit("edCustoMedio", p, "CUSTOMEDIO", pagina);
  // DBEdit25 edits the margin and DBEdit26 the price. Their exit handlers run the margin and price
  // rules.
  DBEdit25 = Edit("DBEdit25", p, "MARGEM", pagina);
  DBEdit26 = Edit("DBEdit26", p, "PRECO", pagina);
  for (TDBEdit* e : {edEstoqueMin, edEstoqueIdeal}) e->SetFormato("0.00");
  for (TDBEdit* e : {edCusto, edCustoMedio, DBEdit26}) e->SetFormato("R$ 0.00");
  // The quotes make the '%' literal text in the format.
  DBEdit25->SetFormato("0.00'%'");
  lbUnidadeMin = Rotulo(QString(), pagina);
  lbUnidadeIdeal = Rotulo(QString(), pagina);
  g->addWidget(Rotulo(QStringLiteral("Estoque crítico"), pagina), 0, 0);
  g->addWidget(edEstoqueMin, 0, 1);
  g->addWidget(lbUnidadeMin, 0, 2);
  g->addWidget(Rotulo(QStringLiteral("Estoque ideal"), pagina), 1, 0);
  g->addWidget(edEstoqueIdeal, 1, 1);
  g->addWidget(lbUnidadeIdeal, 1, 2);
  g->addWidget(Rotulo(QStringLiteral("Preço de custo unitário"), pagina), 0, 3);
  g->addWidget(edCusto, 0, 4);
  g->addWidget(Rotulo(QStringLiteral("Custo médio"), pagina), 1, 3);
  g->addWidget(edCustoMedio, 1, 4);
  g->addWidget(Rotulo(QStringLiteral("Margem"), pagina), 0, 5);
  g->addWidget(DBEdit25, 0, 6);
  g->addWidget(Rotulo(QStringLiteral("Preço de venda"), pagina), 1, 5);
  g->addWidget(DBEdit26, 1, 6);
  pnFoto = new TFotoProduto(pagina);
  // The photo spans rows 0 to 2 of column 7. Row 2 takes the spare height, so the fields stay at
  // the top.
  g->addWidget(pnFoto, 0, 7, 3, 1);
  g->setRowStretch(2, 1);
  return pagina;
}

QWidget* TfrmCadProdutos::MontarTributacao() {
  pcTributacao = new QTabWidget(this);
  pcTributacao->setObjectName("pcTributacao");
  TDataSource* p = dsProdutos.get();
  // Each call adds a tab, so a page's index is its call order: ICMS 0, PIS 1, COFINS 2, IPI 3,
  // ISQN 4, Total 5. The widget(n) lookups below depend on that order.
  auto pagina = [this](const QString& titulo) {
    auto* w = new QWidget(pcTributacao);
    pcTributacao->addTab(w, titulo);
    return new QGridLayout(w);
  };
  QGridLayout* icms = pagina(QStringLiteral("ICMS"));
  // widget(0) is the ICMS page just added.
  QWidget* pi = pcTributacao->widget(0);
  lbSitTributaria = Rotulo(QStringLiteral("Sit. Tributaria:"), pi);
  // The situation list gets no field binding here.
  cbSitTributaria = new TDBLista(pi);
  cbSitTributaria->setObjectName("cbSitTributaria");
  btSitTributaria = Interrogacao("btSitTributaria", pi);
  edCFOP = Edit("edCFOP", p, "CFOP", pi);
  edICMS = Edit("edICMS", p, "ICMS", pi);
  edICMSRed = Edit("edICMSRed", p, "ICMS_RED", pi);
  edICMSSubs = Edit("edICMSSubs", p, "ICMS_SUBS", pi);
  icms->addWidget(lbSitTributaria, 0, 0);
  auto* situacao = new QHBoxLayout;
  situacao->addWidget(cbSitTributaria, 1);
  situacao->addWidget(btSitTributaria);
  icms->addLayout(situacao, 0, 1);
  Linha(icms, 1, QStringLiteral("CFOP na saída"), {edCFOP});
  Linha(icms, 2, QStringLiteral("Alíquota ICMS (%)"), {edICMS});
  Linha(icms, 3, QStringLiteral("Base de cálculo do ICMS (%)"), {edICMSRed});
  Linha(icms, 4, QStringLiteral("Alíquota ICMS ST (%)"), {edICMSSubs});

  // PIS and COFINS: the rate and the CST with its search.
  auto contribuicao = [&](const QString& titulo, const char* campos[3], TDBEdit*& aliquota, TDBEdit*& cst,
                          QPushButton*& busca) {
    QGridLayout* g = pagina(titulo);
    // The page just added by pagina is always the last tab.
    QWidget* w = pcTributacao->widget(pcTributacao->count() - 1);
    aliquota = Edit(campos[0], p, campos[1], w);
    // The edit, field and button names are built from the third entry. For PIS this gives
    // "edCSTPIS", field "CSTPIS" and "btCSTPIS".
    cst = Edit((std::string("edCST") + campos[2]).c_str(), p, (std::string("CST") + campos[2]).c_str(), w);
    busca = Interrogacao((std::string("btCST") + campos[2]).c_str(), w);
    Linha(g, 0, QStringLiteral("Alíquota (%)"), {aliquota});
    Linha(g, 1, QStringLiteral("CST"), {cst, busca});
  };
  const char* pisCampos[3] = {"edPIS", "PIS", "PIS"};
  // The COFINS rate is bound to the field named "CONFINS", while the CST names use "COFINS".
  const char* cofinsCampos[3] = {"edCOFINS", "CONFINS", "COFINS"};
  contribuicao(QStringLiteral("PIS"), pisCampos, edPIS, edCSTPIS, btCSTPIS);
  contribuicao(QStringLiteral("COFINS"), cofinsCampos, edCOFINS, edCSTCOFINS, btCSTCOFINS);
  QGridLayout* ipi = pagina(QStringLiteral("IPI"));
  // widget(3) is the IPI page, added after ICMS, PIS and COFINS.
  edIPI = Edit("edIPI", p, "IPI", pcTributacao->widget(3));
  edIPICod = Edit("edIPICod", p, "IPI_COD", pcTributacao->widget(3));
  Linha(ipi, 0, QStringLiteral("Alíquota (%)"), {edIPI});
  Linha(ipi, 1, QStringLiteral("Código"), {edIPICod});
  QGridLayout* iss = pagina(QStringLiteral("ISQN"));
  edISSQN = Edit("edISSQN", p, "ISSQN", pcTributacao->widget(4));
  Linha(iss, 0, QStringLiteral("Alíquota ISS (%)"), {edISSQN});
  QGridLayout* total = pagina(QStringLiteral("Total"));
  edTributos = Edit("edTributos", p, "TRIBUTOS", pcTributacao->widget(5));
  edTributos->SetFormato("R$ 0.00");
  // Atualizar fills TRIBUTOS from the NCM's rate and the price, through btNCMClick.
  btNCM = Botao("btNCM", QStringLiteral("Atualizar"), pcTributacao->widget(5));
  Linha(total, 0, QStringLiteral("Valor apróximado dos tributos:"), {edTributos, btNCM});
  return pcTributacao;
}

QWidget* TfrmCadProdutos::MontarComposicao() {
  auto* pagina = new QWidget(this);
  auto* v = new QVBoxLayout(pagina);
  gradeCusto = new TDBGrid(pagina);
  gradeCusto->setObjectName("gradeCusto");
  // Each column gives the field, its title, its display format and its width.
  gradeCusto->SetFonte(dsCusto.get(), {{"DESCRICAO", QStringLiteral("Descrição do custo"), "", 300},
                                       {"VALOR", QStringLiteral("Valor unitário"), "0.00", 100}});
  gradeCusto->setAlternatingRowColors(true);
  QPalette paleta = gradeCusto->palette();
  paleta.setColor(QPalette::AlternateBase, QColor(193, 231, 191));
  gradeCusto->setPalette(paleta);
  // The two edits below the grid edit the current cost line. They stay read-only until Incluir or
  // Alterar starts one.
  edCustoDescricao = Edit("edCustoDescricao", dsCusto.get(), "DESCRICAO", pagina, true);
  edCustoValor = Edit("edCustoValor", dsCusto.get(), "VALOR", pagina);
  btIncluirCusto = Botao("btIncluirCusto", QStringLiteral("Incluir"), pagina);
  btAlterarCusto = Botao("btAlterarCusto", QStringLiteral("Alterar"), pagina);
  btExcluirCusto = Botao("btExcluirCusto", QStringLiteral("Excluir"), pagina);
  btGravarCusto = Botao("btGravarCusto", QStringLiteral("Gravar"), pagina);
  auto* linha = new QHBoxLayout;
  for (QWidget* w : std::initializer_list<QWidget*>{edCustoDescricao, edCustoValor, btIncluirCusto, btAlterarCusto,
                                                    btExcluirCusto, btGravarCusto})
    linha->addWidget(w);
  // Nothing to do with the lines until they are first opened.
  for (QPushButton* b : {btIncluirCusto, btAlterarCusto, btExcluirCusto, btGravarCusto}) b->setEnabled(false);
  v->addWidget(gradeCusto);
  v->addLayout(linha);
  return pagina;
}

QWidget* TfrmCadProdutos::MontarEntradas() {
  auto* pagina = new QWidget(this);
  auto* v = new QVBoxLayout(pagina);
  btListarEntradas = Botao("btListarEntradas", QStringLiteral("Listar entradas"), pagina);
  gradeEntradas = new TDBGrid(pagina);
  gradeEntradas->setObjectName("gradeEntradas");
  // The FORNECEDOR field appears under the title "COD".
  gradeEntradas->SetFonte(dsEntradas.get(), {{"DATA", QStringLiteral("DATA"), "dd/mm/yyyy", 90},
                                             {"FORNECEDOR", QStringLiteral("COD"), "", 80},
                                             {"NOME", QStringLiteral("NOME DO FORNECEDOR"), "", 350}});
  gradeEntradas->setAlternatingRowColors(true);
  QPalette paleta = gradeEntradas->palette();
  paleta.setColor(QPalette::AlternateBase, QColor(192, 192, 192));
  gradeEntradas->setPalette(paleta);
  v->addWidget(btListarEntradas, 0, Qt::AlignLeft);
  v->addWidget(gradeEntradas);
  return pagina;
}

QWidget* TfrmCadProdutos::MontarComandos() {
  auto* painel = new QWidget(this);
  painel->setObjectName("pnComandos");
  auto* h = new QHBoxLayout(painel);
  btNovo = Botao("btNovo", QStringLiteral("&Novo [F2]"), painel);
  btAlterar = Botao("btAlterar", QStringLiteral("&Alterar [F5]"), painel);
  btApagar = Botao("btApagar", QStringLiteral("Apaga&r"), painel);
  btGravar = Botao("btGravar", QStringLiteral("&Gravar [F10]"), painel);
  btCancelar = Botao("btCancelar", QStringLiteral("&Cancelar [ESC]"), painel);
  btFechar = Botao("btFechar", QStringLiteral("&Fechar [ESC]"), painel);
  btAnterior = Botao("btAnterior", QStringLiteral("<< Anterior"), painel);
  btProximo = Botao("btProximo", QStringLiteral("Próximo >>"), painel);
  btGrade = Botao("btGrade", QStringLiteral("Grade"), painel);
  btComposicao = Botao("btComposicao", QStringLiteral("Composição"), painel);
  for (QPushButton* b :
       {btNovo, btAlterar, btApagar, btGravar, btCancelar, btFechar, btAnterior, btProximo, btGrade, btComposicao}) {
    // Without focus a click leaves the current edit focused, so no focus-out rule fires just from
    // pressing a command.
    b->setFocusPolicy(Qt::NoFocus);
    h->addWidget(b);
  }
  return painel;
}

void TfrmCadProdutos::Ligar() {
  connect(btNovo, &QPushButton::clicked, this, Protegido([this] { Novo(); }));
  connect(btAlterar, &QPushButton::clicked, this, Protegido([this] { Alterar(); }));
  connect(btApagar, &QPushButton::clicked, this, Protegido([this] { Apagar(); }));
  connect(btGravar, &QPushButton::clicked, this, Protegido([this] { Gravar(); }));
  connect(btCancelar, &QPushButton::clicked, this, Protegido([this] { Cancelar(); }));
  // Fechar goes straight to close(). closeEvent ignores the request while a row is being edited.
  connect(btFechar, &QPushButton::clicked, this, &QDialog::close);
  connect(btAnterior, &QPushButton::clicked, this, Protegido([this] { Anterior(); }));
  connect(btProximo, &QPushButton::clicked, this, Protegido([this] { Proximo(); }));
  connect(btGrade, &QPushButton::clicked, this, Protegido([this] { AbrirGrade(); }));
  connect(btComposicao, &QPushButton::clicked, this, Protegido([this] { AbrirComposicao(); }));
  connect(btPesCodigo, &QPushButton::clicked, this, Protegido([this] { PesquisarCodigo(); }));
  connect(btPesBarras, &QPushButton::clicked, this, Protegido([this] { PesquisarBarras(); }));
  connect(btPesReferencia, &QPushButton::clicked, this, Protegido([this] { PesquisarReferencia(); }));
  connect(btPesBalanca, &QPushButton::clicked, this, Protegido([this] { PesquisarBalanca(); }));
  connect(btPesDescricao, &QPushButton::clicked, this, Protegido([this] { PesquisarDescricao(); }));
  connect(btPesNCM, &QPushButton::clicked, this, Protegido([this] { PesquisarNCM(); }));
  connect(btSitTributaria, &QPushButton::clicked, this, Protegido([this] { MostrarTributos(); }));
  connect(btCSTPIS, &QPushButton::clicked, this, Protegido([this] { PesquisarCST(edCSTPIS); }));
  connect(btCSTCOFINS, &QPushButton::clicked, this, Protegido([this] { PesquisarCST(edCSTCOFINS); }));
  connect(btNCM, &QPushButton::clicked, this, Protegido([this] { btNCMClick(); }));
  connect(btIncluirCusto, &QPushButton::clicked, this, Protegido([this] { IncluirCusto(); }));
  connect(btAlterarCusto, &QPushButton::clicked, this, Protegido([this] { AlterarCusto(); }));
  connect(btExcluirCusto, &QPushButton::clicked, this, Protegido([this] { ExcluirCusto(); }));
  connect(btGravarCusto, &QPushButton::clicked, this, Protegido([this] { GravarCusto(); }));
  connect(btListarEntradas, &QPushButton::clicked, this, Protegido([this] { ListarEntradas(); }));
  // textActivated fires only on a user's choice, so setting the text from the row does not run
  // these handlers.
  connect(cbUnidadeCompra, &QComboBox::textActivated, this,
          Protegido([this](const QString& texto) { UnidadeCompraEscolhida(texto); }));
  connect(cbUnidadeTrib, &QComboBox::textActivated, this,
          Protegido([this](const QString& texto) { UnidadeTribEscolhida(texto); }));
  connect(cbUnidadeVenda, &QComboBox::textActivated, this,
          Protegido([this](const QString& texto) { UnidadeVendaEscolhida(texto); }));
  // currentTextChanged also fires when the text is set by code, such as when the row changes.
  connect(cbSitTributaria, &QComboBox::currentTextChanged, this, Protegido([this] { SituacaoMudou(); }));
  for (int i = 0; i < 3; ++i) {
    // Each button's index i is captured by value, so it writes 1, 2 or 3.
    connect(rbClassificacao[i], &QRadioButton::clicked, this, Protegido([this, i] {
              // Only a row being edited takes the choice.
              if (Editando()) qrProdutos.FieldByName("CLASSIFICACAO").SetAsInteger(i + 1);
            }));
  }
  // The rules applied when a control is left, and the focus colours.
  for (QWidget* w : std::initializer_list<QWidget*>{edBarras, edReferencia, edNumFab, edBalanca, edDescricao, DBEdit25,
                                                    DBEdit26, edCustoValor, cbGrupo, cbSubGrupo})
    w->installEventFilter(this);
  TControleEdicao::Instalar(this);
  // Covers every child widget existing at this point, so the function keys reach Tecla and focus
  // changes reach FocoSaiu from any control. Widgets created later are not covered.
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}
