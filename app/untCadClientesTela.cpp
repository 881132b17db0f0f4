// The customer window's three tabs and their controls.

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "BotaoRapido.h"
#include "Protecao.h"
#include "untCadClientes.h"

namespace {

// Creates a titled group box on the page and returns, through `grade`, a new grid owned by that
// box. Callers reuse one pointer variable, so after each call `g` refers to the newest group and
// the edits placed next land there. The title is read as UTF-8 so accented titles show correctly,
// and a vertical spacing of 1 keeps the rows of label and edit close together.
QGroupBox* Grupo(QWidget* pagina, const char* titulo, QGridLayout*& grade) {
  auto* grupo = new QGroupBox(QString::fromUtf8(titulo), pagina);
  grade = new QGridLayout(grupo);
  grade->setVerticalSpacing(1);
  return grupo;
}

// Columns of equal share, so an edit's span says its width.
void Colunas(QGridLayout* grade, int quantidade) {
  // Columns 0 to quantidade-1 each get stretch 1. With 3 columns, an edit spanning 2 takes two
  // thirds of the group's width. Columns from quantidade on keep stretch 0.
  for (int c = 0; c < quantidade; ++c) grade->setColumnStretch(c, 1);
}

}  // namespace

// Each tab gets its own search button, and all of them run btPesquisarClick through Protegido, so
// the three behave the same. The name passed in becomes the button's object name, which is what
// tells them apart.
QPushButton* TfrmCadClientes::BotaoPesquisa(QWidget* pagina, const char* nome) {
  auto* b = new TBotaoRapido(QStringLiteral("Pesquisar F3"), pagina, nome);
  connect(b, &QPushButton::clicked, this, Protegido([this] { btPesquisarClick(); }));
  return b;
}

// The pages are added in this order, so they take indexes 0, 1 and 2. dsPadrao must already exist,
// because every page builder binds its edits to it.
void TfrmCadClientes::MontarAbas() {
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName("PageControl1");
  PageControl1->addTab(MontarPessoais(), QStringLiteral("Inf. Pessoais"));
  PageControl1->addTab(MontarAdicionais(), QStringLiteral("Inf. Adcionais"));
  PageControl1->addTab(MontarCrediario(), QStringLiteral("Observações e Crediário"));
  Corpo()->addWidget(PageControl1);
}

QWidget* TfrmCadClientes::MontarPessoais() {
  auto* pagina = new QWidget(this);
  auto* layout = new QGridLayout(pagina);
  TDataSource* f = dsPadrao.get();
  QGridLayout* g = nullptr;

  QGroupBox* gerais = Grupo(pagina, "Informações Gerais", g);
  edCOD = Editor(g, 0, 0, 1, QStringLiteral("Código"), f, "COD");
  edDATA_CAD = Editor(g, 0, 1, 1, QStringLiteral("Data cadastro"), f, "DATA_CAD");
  edDATA_CAD->SetFormato("dd/mm/yyyy");
  DBComboBox3 = Combo(g, 0, 2, 1, QStringLiteral("Tipo de Pessoa"), f, "PESSOA", {"FISICA", "JURIDICA"}, "DBComboBox3");
  DBEdit2 = Editor(g, 1, 0, 3, QStringLiteral("Nome"), f, "NOME", "DBEdit2");
  // UltimoRotulo gives the label made by the latest Editor call, so it must come right after that
  // call. The labels kept here let their texts be changed later. The header lists the two texts
  // each of lbRG, lbDataRG and lbNascimento takes.
  lbNome = UltimoRotulo();
  edAPELIDO = Editor(g, 2, 0, 3, QStringLiteral("Apelido"), f, "APELIDO");
  lbApelido = UltimoRotulo();
  Editor(g, 3, 0, 2, QStringLiteral("Endereço"), f, "ENDERECO");
  Editor(g, 3, 2, 1, QStringLiteral("Complemento"), f, "COMPLEMENTO");
  Editor(g, 4, 0, 1, QStringLiteral("Bairro"), f, "BAIRRO");
  edCIDADE = Editor(g, 4, 1, 1, QStringLiteral("Cidade"), f, "CIDADE");
  // The UF edit and the municipality button share one cell. Its label sits at grid row 8 and the
  // pair at row 9 of column 2, beside the Cidade edit that Editor placed at row 4. The same
  // doubling of Editor's rows recurs with ckVIP and with the supplier page.
  auto* uf = new QHBoxLayout;
  edUF = new TDBEdit(gerais);
  edUF->setObjectName("edUF");
  edUF->SetCampo(f, "UF");
  edUF->setMaximumWidth(40);
  SpeedButton3 = new TBotaoRapido(QStringLiteral("..."), gerais, "SpeedButton3");
  SpeedButton3->setToolTip(QStringLiteral("Pesquisar Municipios - F11"));
  uf->addWidget(edUF);
  uf->addWidget(SpeedButton3);
  uf->addStretch();
  g->addWidget(new QLabel(QStringLiteral("UF"), gerais), 8, 2);
  g->addLayout(uf, 9, 2);
  Editor(g, 5, 0, 1, QStringLiteral("CEP"), f, "CEP")->SetMascara("99.999-999");
  Colunas(g, 3);
  layout->addWidget(gerais, 0, 0, 2, 1);

  QGroupBox* ident = Grupo(pagina, "Indetificação", g);
  edRG = Editor(g, 0, 0, 1, QStringLiteral("RG"), f, "RG");
  lbRG = UltimoRotulo();
  // Has no label of its own. It sits in grid cell (1,0), the same cell as edRG, under lbRG, the
  // label that reads RG or CNPJ. The mask is set before the field is bound.
  edCNPJ = new TDBEdit(ident);
  edCNPJ->setObjectName("edCNPJ");
  edCNPJ->SetMascara("99.999.999/9999-99");
  edCNPJ->SetCampo(f, "CNPJ");
  g->addWidget(edCNPJ, 1, 0);
  edDATA_RG = Editor(g, 0, 1, 1, QStringLiteral("Data Emissão"), f, "DATA_RG");
  edDATA_RG->SetFormato("dd/mm/yyyy");
  lbDataRG = UltimoRotulo();
  // Shares grid cell (1,1) with edDATA_RG, under lbDataRG, the label that reads "Data Emissão" or
  // "IE".
  edIE = new TDBEdit(ident);
  edIE->setObjectName("edIE");
  edIE->SetInscricaoEstadual();
  edIE->SetCampo(f, "IE");
  g->addWidget(edIE, 1, 1);
  // Editor row 1 lands below the cells that edCNPJ and edIE share with the row-0 edits.
  edORGAO_RG = Editor(g, 1, 0, 1, QStringLiteral("Órgão emissor"), f, "ORGAO_RG");
  DBEdit21 = Editor(g, 1, 1, 1, QStringLiteral("CPF"), f, "CPF", "DBEdit21");
  DBEdit21->SetMascara("999.999.999-99");
  edNASCIMENTO = Editor(g, 2, 0, 1, QStringLiteral("Nascimento"), f, "NASCIMENTO");
  edNASCIMENTO->SetFormato("dd/mm/yyyy");
  lbNascimento = UltimoRotulo();
  edNATURALIDADE = Editor(g, 2, 1, 1, QStringLiteral("Naturalidade"), f, "NATURALIDADE");
  edPAI = Editor(g, 3, 0, 2, QStringLiteral("Nome do Pai"), f, "PAI");
  edMAE = Editor(g, 4, 0, 2, QStringLiteral("Nome da Mãe"), f, "MAE");
  Colunas(g, 2);
  layout->addWidget(ident, 0, 1);

  QGroupBox* contatos = Grupo(pagina, "Informações para contatos", g);
  Editor(g, 0, 0, 1, QStringLiteral("Telefone Fixo"), f, "FONE")->SetMascara("(99) 9.9999-9999");
  Editor(g, 0, 1, 1, QStringLiteral("Celular"), f, "CEL")->SetMascara("(99) 9.9999-9999");
  Combo(g, 1, 0, 1, QStringLiteral("Tipo de Telefone"), f, "FONE2TIPO", {"PROPRIO", "PUBLICO", "RECADOS"});
  Editor(g, 1, 1, 1, QStringLiteral("E-mail"), f, "EMAIL")->SetMinusculas(true);
  layout->addWidget(contatos, 1, 1);

  QGroupBox* foto = Grupo(pagina, "Foto", g);
  Image1 = new QLabel(foto);
  Image1->setObjectName("Image1");
  // The frame is fixed at 140 by 160. Scaled contents are off, so a pixmap set here is shown
  // centered at its own size and is not stretched to the frame.
  Image1->setFixedSize(140, 160);
  Image1->setFrameShape(QFrame::Box);
  Image1->setAlignment(Qt::AlignCenter);
  Image1->setScaledContents(false);
  btFoto = new QPushButton(QStringLiteral("Foto"), foto);
  btFoto->setObjectName("btFoto");
  // With auto-default off and no focus, a click neither takes focus from the edit being typed in
  // nor lets Enter press this button.
  btFoto->setAutoDefault(false);
  btFoto->setFocusPolicy(Qt::NoFocus);
  g->addWidget(Image1, 0, 0);
  g->addWidget(btFoto, 1, 0);
  layout->addWidget(foto, 0, 2, 2, 1);

  auto* botoes = new QHBoxLayout;
  btPesquisar = BotaoPesquisa(pagina, "btPesquisar");
  btAtualizar = new QPushButton(QStringLiteral("Atualizar F5"), pagina);
  btAtualizar->setObjectName("btAtualizar");
  btAtualizar->setAutoDefault(false);
  btAtualizar->setFocusPolicy(Qt::NoFocus);
  botoes->addStretch();
  botoes->addWidget(btPesquisar);
  botoes->addWidget(btAtualizar);
  layout->addLayout(botoes, 2, 0, 1, 3);
  // Row 3 is empty and takes all spare height, so the groups and buttons keep their natural height
  // at the top.
  layout->setRowStretch(3, 1);
  return pagina;
}

// Binds a second code and name edit to COD and NOME of the same data source, so every tab shows
// the current customer. The tab suffix keeps object names unique: "DBEdit1Cod2", "DBEdit1Nome3".
// The grid is handed back so the caller can add rows below, as the third tab does.
QWidget* TfrmCadClientes::Topo(QWidget* pagina, const char* aba, QGridLayout*& grade) {
  auto* topo = new QWidget(pagina);
  grade = new QGridLayout(topo);
  grade->setContentsMargins(0, 0, 0, 0);
  const std::string codigo = std::string("DBEdit1Cod") + aba;
  const std::string nome = std::string("DBEdit1Nome") + aba;
  Editor(grade, 0, 0, 1, QStringLiteral("Código"), dsPadrao.get(), "COD", codigo.c_str())
      ->setToolTip(QStringLiteral("Código do cliente"));
  Editor(grade, 0, 1, 3, QStringLiteral("Nome"), dsPadrao.get(), "NOME", nome.c_str())
      ->setToolTip(QStringLiteral("Nome do cliente"));
  // Four equal columns: the code takes one quarter and the name, spanning 3, takes three quarters.
  Colunas(grade, 4);
  return topo;
}

QWidget* TfrmCadClientes::MontarAdicionais() {
  auto* pagina = new QWidget(this);
  auto* layout = new QGridLayout(pagina);
  TDataSource* f = dsPadrao.get();
  QGridLayout* g = nullptr;

  QGridLayout* gt = nullptr;
  // This tab adds nothing under the top, so the returned grid is not used.
  layout->addWidget(Topo(pagina, "2", gt), 0, 0, 1, 2);

  QGroupBox* trabalho = Grupo(pagina, "Informações trabalhistas", g);
  Editor(g, 0, 0, 2, QStringLiteral("Local de Trabalho"), f, "EMPRESA");
  Editor(g, 0, 2, 1, QStringLiteral("Ocupação"), f, "PROFISSAO");
  Editor(g, 1, 0, 2, QStringLiteral("Endereço"), f, "ENDTRAB", "edENDTRAB");
  Editor(g, 1, 2, 1, QStringLiteral("Bairro"), f, "BAIRROTRAB");
  Editor(g, 2, 0, 1, QStringLiteral("Cidade"), f, "CIDADETRAB");
  Editor(g, 2, 1, 1, QStringLiteral("Fone"), f, "FONETRAB")->SetMascara("(99) 9.9999-9999");
  Editor(g, 2, 2, 1, QStringLiteral("Dada Admissão"), f, "TEMPOSERV")->SetFormato("dd/mm/yyyy");
  // Kept in DBEdit42, with that object name, for the income exit handler the header declares.
  DBEdit42 = Editor(g, 3, 0, 1, QStringLiteral("Renda mensal"), f, "RENDA", "DBEdit42");
  DBEdit42->SetFormato("R$ 0.00");
  Colunas(g, 3);
  layout->addWidget(trabalho, 1, 0);

  QGroupBox* refs = Grupo(pagina, "Referências Pessoais", g);
  edREFCOMERCIAL1 = Editor(g, 0, 0, 2, QStringLiteral("Parente"), f, "REFCOMERCIAL1");
  Editor(g, 0, 2, 1, QStringLiteral("Fone"), f, "REFC1FONE")->SetMascara("(99) 9.9999-9999");
  Editor(g, 0, 3, 1, QStringLiteral("Contato"), f, "REFC1CONTADO");
  Editor(g, 1, 0, 2, QStringLiteral("Conhecido"), f, "REFCOMERCIAL2");
  Editor(g, 2, 0, 2, QStringLiteral("Endereço"), f, "REFCOMERICAL3");
  Editor(g, 2, 2, 1, QStringLiteral("Fone"), f, "REFC3FONE")->SetMascara("(99) 9.9999-9999");
  Editor(g, 2, 3, 1, QStringLiteral("Contato"), f, "REFC3CONTADO");
  Colunas(g, 4);
  layout->addWidget(refs, 2, 0);

  auto* botoes = new QHBoxLayout;
  btPesquisar2 = BotaoPesquisa(pagina, "btPesquisar2");
  botoes->addStretch();
  botoes->addWidget(btPesquisar2);
  layout->addLayout(botoes, 3, 0);
  // Row 4 takes the spare height below the search button.
  layout->setRowStretch(4, 1);
  return pagina;
}

QWidget* TfrmCadClientes::MontarCrediario() {
  auto* pagina = new QWidget(this);
  auto* layout = new QGridLayout(pagina);
  TDataSource* f = dsPadrao.get();
  QGridLayout* g = nullptr;

  QGridLayout* gt = nullptr;
  QWidget* topo = Topo(pagina, "3", gt);
  // The third tab's top gets a second row with the same ENDERECO, BAIRRO and CIDADE columns as the
  // first tab. The "3" suffixes keep these object names apart from the first tab's edits.
  Editor(gt, 1, 0, 2, QStringLiteral("Endereço"), f, "ENDERECO", "edENDERECO3");
  Editor(gt, 1, 2, 1, QStringLiteral("Bairro"), f, "BAIRRO", "edBAIRRO3");
  Editor(gt, 1, 3, 1, QStringLiteral("Cidade"), f, "CIDADE", "edCIDADE3");
  layout->addWidget(topo, 0, 0);

  QGroupBox* credito = Grupo(pagina, "Informações para crediário", g);
  edTIPO = Editor(g, 0, 0, 1, QStringLiteral("Tipo de Conta"), f, "TIPO");
  edLIMITE = Editor(g, 0, 1, 1, QStringLiteral("Limite"), f, "LIMITE");
  edLIMITE->SetFormato("R$ 0.00");
  edPRESTACAOMAX = Editor(g, 0, 2, 1, QStringLiteral("Prest. Máx."), f, "PRESTACAOMAX");
  edPRESTACAOMAX->SetFormato("R$ 0.00");
  Editor(g, 0, 3, 1, QStringLiteral("Desconto"), f, "DESCONTO")->SetFormato("0.00%");
  Combo(g, 1, 0, 1, QStringLiteral("Situação"), f, "SITUACAO",
        {"ATIVO", "INATIVO", "INADIMPLENTE", "NEGATIVADO", "FALECIDO"});
  Editor(g, 1, 1, 1, QStringLiteral("Dia base para pagamentos"), f, "DIABASE");
  // The empty first item lets the property type stay unset.
  Combo(g, 1, 2, 1, QStringLiteral("Tipo de imóvel"), f, "TIPO_IMOVEL",
        {"", "PROPIA QUITADA", "PROPIA FINANCIADA", "ALUGADA"});
  Editor(g, 1, 3, 1, QStringLiteral("Tempo de residência"), f, "TEMPORESIDENCIA")->SetFormato("0.0 ANOS");
  ckVIP = new TDBCheckBox(credito);
  ckVIP->setObjectName("ckVIP");
  ckVIP->setText(QStringLiteral("Vip"));
  ckVIP->SetCampo(f, "VIP");
  auto* atacado = new TDBCheckBox(credito);
  atacado->setObjectName("ckATACADO");
  atacado->setText(QStringLiteral("Cliente de Atacado"));
  atacado->SetCampo(f, "ATACADO");
  // Grid row 4 lies below Editor row 1, whose label and edit take grid rows 2 and 3.
  g->addWidget(ckVIP, 4, 0);
  g->addWidget(atacado, 4, 1, 1, 2);
  Colunas(g, 4);
  layout->addWidget(credito, 1, 0);

  QGroupBox* obs = Grupo(pagina, "Observações", g);
  edOBS = new TDBMemo(obs);
  edOBS->setObjectName("edOBS");
  edOBS->SetCampo(f, "OBS");
  g->addWidget(edOBS, 0, 0);
  layout->addWidget(obs, 2, 0);

  auto* botoes = new QHBoxLayout;
  btPesquisar3 = BotaoPesquisa(pagina, "btPesquisar3");
  botoes->addStretch();
  botoes->addWidget(btPesquisar3);
  layout->addLayout(botoes, 3, 0);
  return pagina;
}
