// The management window's controls: the note list with its command tabs and
// log, and the configuration tab.

#include <QButtonGroup>
#include <QFileDialog>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "BotaoRapido.h"
#include "CamposEmitente_p.h"
#include "ComandosGerenciarNFe_p.h"
#include "ControleEdicao.h"
#include "LarguraCampo.h"
#include "Protecao.h"
#include "SelecaoEntrada.h"
#include "untGerenciarNFE.h"

namespace {

// Pale yellow painted as the Base colour of the note list and of the log memo through Fundo, so
// both share one background.
const QColor kInfoBk(255, 255, 225);  // clInfoBk

// The 27 unit codes, added to cbUF in this order; MontarWebService then selects "SP" by its text,
// so that code must stay in the list.
constexpr const char* kUFs[] = {"AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO", "MA", "MT", "MS", "MG", "PA",
                                "PB", "PR", "PE", "PI", "RJ", "RN", "RS", "RO", "RR", "SC", "SP", "SE", "TO"};

// Names the control and hands back the same pointer with its own type T, so a control can be
// created, named and stored in a typed member in one expression.
template <class T>
T* Nomeado(T* controle, const char* nome) {
  controle->setObjectName(nome);
  return controle;
}

// Creates a push button owned by pai, names it and appends it to layout; the pointer is returned
// so the caller can keep it in a member.
QPushButton* Botao(QWidget* pai, QLayout* layout, const char* nome, const QString& texto) {
  auto* b = Nomeado(new QPushButton(texto, pai), nome);
  layout->addWidget(b);
  return b;
}

// The widths the list was drawn with fit another system's fonts: a column that
// identifies a note is at least as wide as its widest text and its title in
// this grid's fonts, so neither is ever cut.
int LarguraConteudo(const QTableView& grade, const QString& amostra, const QString& titulo, int desenhada) {
  // Horizontal room a cell adds around its text: twice the style's focus-frame margin plus one,
  // plus 2; with a margin of 2 that is 2*(2+1)+2 = 8 pixels.
  const int margemCelula = 2 * (grade.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grade) + 1) + 2;
  const QHeaderView& cabecalho = *grade.horizontalHeader();
  // Room the header adds around a title: twice the header margin plus 4; a margin of 4 gives 12
  // pixels.
  const int margemTitulo = 2 * cabecalho.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &cabecalho) + 4;
  // The list's colours may paint a row in bold.
  QFont negrito = grade.font();
  negrito.setBold(true);
  // The largest of the three wins, so a column never becomes narrower than the width it was drawn
  // with. Example: drawn 69, bold sample 80+8 = 88, title 60+12 = 72, giving 88.
  return std::max({desenhada, QFontMetrics(negrito).horizontalAdvance(amostra) + margemCelula,
                   cabecalho.fontMetrics().horizontalAdvance(titulo) + margemTitulo});
}

// Stores the new page in the caller's member through the reference before returning it, so the
// member is set once this returns. The page has no parent until it is added as a tab, and its
// buttons stack from the top.
QWidget* PaginaDeBotoes(QWidget*& pagina, const char* nome) {
  pagina = Nomeado(new QWidget, nome);
  auto* l = new QVBoxLayout(pagina);
  l->setAlignment(Qt::AlignTop);
  return pagina;
}

// Only the Base role changes, which item views and text editors use for their content area; other
// colours keep the style's palette.
void Fundo(QWidget* w, const QColor& cor) {
  QPalette p = w->palette();
  p.setColor(QPalette::Base, cor);
  w->setPalette(p);
}

// Read-only check box bound to a field of fonte, with "SIM" and "NAO" passed to SetValores; the
// style sheet gives each status its own colour.
TDBCheckBox* Situacao(QWidget* pai, TDataSource* fonte, const char* nome, const QString& texto, const char* campo,
                      const QString& estilo) {
  auto* c = Nomeado(new TDBCheckBox(pai), nome);
  c->setText(texto);
  c->SetValores("SIM", "NAO");
  c->SetCampo(fonte, campo);
  c->SetSomenteLeitura(true);
  c->setStyleSheet(estilo);
  return c;
}

// Read-only edit bound to a field of fonte, styled grey so it reads as information rather than
// input.
TDBEdit* CampoLeitura(QWidget* pai, TDataSource* fonte, const char* nome, const char* campo) {
  auto* e = Nomeado(new TDBEdit(pai), nome);
  e->SetCampo(fonte, campo);
  e->SetSomenteLeitura(true);
  e->setStyleSheet("color: grey; text-transform: uppercase;");
  return e;
}

// Every button joins one button group (exclusive by default), gets an id from 0 in list order and
// the object name nome_i; e.g. "Homologação" in rgTipoAmb is id 1, named rgTipoAmb_1. Those ids
// are what idClicked reports.
QButtonGroup* Radio(QWidget* pai, QLayout* layout, const char* nome, std::initializer_list<const char*> itens) {
  auto* grupo = new QButtonGroup(pai);
  grupo->setObjectName(nome);
  int i = 0;
  for (const char* item : itens) {
    auto* r = new QRadioButton(QString::fromUtf8(item), pai);
    r->setObjectName(QString("%1_%2").arg(nome).arg(i));
    grupo->addButton(r, i++);
    layout->addWidget(r);
  }
  return grupo;
}

// Plain line edit, editable unless somenteLeitura is true; the emitter fields pass true.
QLineEdit* Linha(QWidget* pai, const char* nome, bool somenteLeitura = false) {
  auto* e = Nomeado(new QLineEdit(pai), nome);
  e->setReadOnly(somenteLeitura);
  return e;
}

}  // namespace

// Builds both main tabs before adding them, then the file dialog, and installs TSelecaoEntrada
// last, once every control of the window exists.
void TfrmGerenciarNFE::MontarTela() {
  resize(900, 640);
  PageControl1 = Nomeado(new QTabWidget(this), "PageControl1");
  tsGerenciar = MontarGerenciar();
  tsConfiguracoes = MontarConfiguracoes();
  PageControl1->addTab(tsGerenciar, QStringLiteral("Gerenciar NF-e"));
  PageControl1->addTab(tsConfiguracoes, QStringLiteral("Configurações"));
  auto* l = new QVBoxLayout(this);
  l->addWidget(PageControl1);

  // The suffix is added when a typed name has none; the first filter listed is the one selected
  // when the dialog opens.
  OpenDialog1 = Nomeado(new QFileDialog(this, QStringLiteral("Selecione a NFe")), "OpenDialog1");
  OpenDialog1->setDefaultSuffix("-nfe.XML");
  OpenDialog1->setNameFilters({QStringLiteral("Arquivos NFE (*-nfe.XML)"), QStringLiteral("Arquivos XML (*.XML)"),
                               QStringLiteral("Todos os Arquivos (*)")});
  TSelecaoEntrada::Instalar(this);
}

QWidget* TfrmGerenciarNFE::MontarGerenciar() {
  auto* pagina = Nomeado(new QWidget, "tsGerenciar");
  auto* l = new QVBoxLayout(pagina);

  auto* filtro = new QHBoxLayout;
  filtro->addWidget(new QLabel(QStringLiteral("Exibir notas emitidas a partidr de: "), pagina));
  // The date editor is capped to the width of its sample text plus 16 pixels, so the filter row
  // keeps its room for the button.
  di = Nomeado(new TDataEdit("Exibir notas emitidas a partidr de", pagina), "di");
  di->setMaximumWidth(di->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 16);
  filtro->addWidget(di);
  SpeedButton1 = new TBotaoRapido(QStringLiteral("Mostrar"), pagina, "SpeedButton1");
  filtro->addWidget(SpeedButton1);
  // The click goes through comandos_nfe::Executar, as Enter in di does in eventFilter, so both
  // ways of showing the notes run SpeedButton1Click alike.
  connect(SpeedButton1, &QPushButton::clicked, this,
          [this] { comandos_nfe::Executar([this] { SpeedButton1Click(); }); });
  filtro->addStretch();
  l->addLayout(filtro);

  RxDBGrid1 = Nomeado(new TDBGrid(pagina), "RxDBGrid1");
  // The lambda reads RxDBGrid1 when it is called, so it may only be used after the grid above has
  // been assigned; the fixed numbers are the drawn widths.
  const auto largura = [this](const char* amostra, const char* titulo, int desenhada) {
    return LarguraConteudo(*RxDBGrid1, QString::fromUtf8(amostra), QString::fromUtf8(titulo), desenhada);
  };
  // The list's five columns, with the grid's own fonts deciding every width except the recipient's
  // fixed 313. The resize mode below picks the fourth entry (NOME_CLIENTE) by index 3, so
  // reordering these entries must move that index too.
  RxDBGrid1->SetFonte(dsNFe.get(), {{"NUMERO", {}, "000,000,000", largura("000.000.000", "NUMERO", 69)},
                                    {"SERIE", {}, "000", largura("000", "SERIE", 36)},
                                    {"DATAEMISSAO", QStringLiteral("EMISSÃO"), {}, largura("00/00/0000", "EMISSÃO", 67)},
                                    {"NOME_CLIENTE", QStringLiteral("DESTINATARIO"), {}, 313},
                                    {"CPFCNPJ", QStringLiteral("CPF/CNPJ"), {}, largura("00.000.000/0000-00", "CPF/CNPJ", 95)}});
  RxDBGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
  // The recipient's name takes whatever the list has left.
  RxDBGrid1->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
  Fundo(RxDBGrid1, kInfoBk);
  // Stretch 3 against the lower row's 2 gives the list three fifths of any extra height.
  l->addWidget(RxDBGrid1, 3);

  auto* baixo = new QHBoxLayout;
  // Commands and answers split the lower row's width evenly.
  baixo->addWidget(MontarComandos(), 1);
  baixo->addWidget(MontarRespostas(), 1);
  l->addLayout(baixo, 2);
  return pagina;
}

// Consumes only key presses on di that TeclaEnter accepts, running the same command as the Mostrar
// button; returning true keeps di from handling that key itself. Every other event goes to
// QDialog's filter.
bool TfrmGerenciarNFE::eventFilter(QObject* objeto, QEvent* evento) {
  if (objeto == di && evento->type() == QEvent::KeyPress && TeclaEnter(*static_cast<QKeyEvent*>(evento))) {
    comandos_nfe::Executar([this] { SpeedButton1Click(); });
    return true;
  }
  return QDialog::eventFilter(objeto, evento);
}

// Buttons in a left column spanning two grid rows, the note's identifiers top right and its status
// boxes bottom right. Every field is bound to dsNFe, so they follow the row selected in the list.
QWidget* TfrmGerenciarNFE::MontarAbaNFe() {
  tsNFe = Nomeado(new QWidget, "tsNFe");
  auto* l = new QGridLayout(tsNFe);
  auto* botoes = new QVBoxLayout;
  Button1 = Botao(tsNFe, botoes, "Button1", QStringLiteral("Gerar NFe"));
  btnCarregarXMLEnviar = Botao(tsNFe, botoes, "btnCarregarXMLEnviar", QStringLiteral("Enviar"));
  Button2 = Botao(tsNFe, botoes, "Button2", QStringLiteral("Imprimir DANFE"));
  botoes->addStretch();
  l->addLayout(botoes, 0, 0, 2, 1);

  TDataSource* fonte = dsNFe.get();
  auto* campos = new QFormLayout;
  edPROTOCOLO = CampoLeitura(tsNFe, fonte, "edPROTOCOLO", "PROTOCOLO");
  edRECIBO = CampoLeitura(tsNFe, fonte, "edRECIBO", "RECIBO");
  edCHAVE = CampoLeitura(tsNFe, fonte, "edCHAVE", "CHAVE");
  // A protocol or receipt number has 15 digits, a key 44.
  LarguraParaTexto(*edPROTOCOLO, QString(15, QLatin1Char('0')));
  // Sized for the sample digits, so a full number shows without scrolling.
  LarguraParaTexto(*edRECIBO, QString(15, QLatin1Char('0')));
  LarguraParaTexto(*edCHAVE, QString(44, QLatin1Char('0')));
  campos->addRow(QStringLiteral("Protocolo:"), edPROTOCOLO);
  campos->addRow(QStringLiteral("Recibo:"), edRECIBO);
  campos->addRow(QStringLiteral("Chave:"), edCHAVE);
  l->addLayout(campos, 0, 1);

  auto* situacao = new QGridLayout;
  // Four read-only status boxes in a two-by-two grid, each bound to its own field of the current
  // note.
  ckGerada =
      Situacao(tsNFe, fonte, "ckGerada", QStringLiteral("NFe Gerada"), "GEROU_NFE", "font-weight: bold; color: blue;");
  ckAutorizada = Situacao(tsNFe, fonte, "ckAutorizada", QStringLiteral("NFe Autorizada"), "TRANSMITIDA",
                          "font-weight: bold; color: green;");
  ckCancelada =
      Situacao(tsNFe, fonte, "ckCancelada", QStringLiteral("Cancelada"), "CANCELADA", "font-weight: bold; color: red;");
  ckFalhaEnvio = Situacao(tsNFe, fonte, "ckFalhaEnvio", QStringLiteral("Falha no envio"), "IMPRIMIU_DANFE",
                          "font-weight: bold; color: black; background: yellow;");
  situacao->addWidget(ckGerada, 0, 0);
  situacao->addWidget(ckAutorizada, 0, 1);
  situacao->addWidget(ckCancelada, 1, 0);
  situacao->addWidget(ckFalhaEnvio, 1, 1);
  l->addLayout(situacao, 1, 1);
  return tsNFe;
}

// The NF-e tab comes first, then three button pages built from tables, then an empty
// Desenvolvimento page. TBotaoComando holds a pointer to member, so the loop can store each new
// button in its member of this window.
QWidget* TfrmGerenciarNFE::MontarComandos() {
  pgComandos = Nomeado(new QTabWidget, "pgComandos");
  pgComandos->addTab(MontarAbaNFe(), QStringLiteral("NF-e"));

  struct TBotaoComando {
    QPushButton* TfrmGerenciarNFE::*Membro;
    const char* Nome;
    const char* Texto;
  };
  using F = TfrmGerenciarNFE;
  auto pagina = [this](QWidget* F::*membro, const char* nome, const char* titulo,
                       std::initializer_list<TBotaoComando> botoes) {
    // Passing this->*membro by reference lets PaginaDeBotoes set the page member itself;
    // p->layout() is the top-aligned vertical layout it created.
    QWidget* p = PaginaDeBotoes(this->*membro, nome);
    for (const TBotaoComando& b : botoes) this->*b.Membro = Botao(p, p->layout(), b.Nome, QString::fromUtf8(b.Texto));
    pgComandos->addTab(p, QString::fromUtf8(titulo));
  };
  pagina(&F::tsConsultas, "tsConsultas", "Consultas",
         {{&F::btnStatusServ, "btnStatusServ", "Status do serviço"},
          {&F::btnConsultar, "btnConsultar", "Consultar carregando XML"},
          {&F::btnConsultarChave, "btnConsultarChave", "Consultar pela Chave"},
          {&F::btnConsCad, "btnConsCad", "Consulta Cadastro"},
          {&F::btnConsultarRecibo, "btnConsultarRecibo", "Consultar Recibo Lote"},
          {&F::btnConsultarDPEC, "btnConsultarDPEC", "Consultar DPEC"}});
  // These buttons exist, so their members are never null, but are hidden; this must follow the
  // pagina call above, which assigns them. DPEC is also disabled.
  for (QPushButton* oculto : {btnConsCad, btnConsultarRecibo, btnConsultarDPEC}) oculto->setVisible(false);
  btnConsultarDPEC->setEnabled(false);
  pagina(&F::tsManutencao, "tsManutencao", "Manutenção",
         {{&F::btnGerarPDF, "btnGerarPDF", "Gerar PDF"},
          {&F::btnImprimir, "btnImprimir", "Imprimir DANFE"},
          {&F::btnInutilizar, "btnInutilizar", "Inutilizar Numeração"},
          {&F::btnValidarAssinatura, "btnValidarAssinatura", "Validar Assinatura"},
          {&F::btnCancNF, "btnCancNF", "Cancelamento NFe com XML"},
          {&F::btnCancelarChave, "btnCancelarChave", "Cancelamento NFe pela Chave"}});
  pagina(&F::tsFerramentas, "tsFerramentas", "Ferramentas",
         {{&F::btnEnviarDPEC, "btnEnviarDPEC", "Enviar DPEC"},
          {&F::btnCartadeCorrecao, "btnCartadeCorrecao", "Enviar Carta de Correção"},
          {&F::btnValidarXML, "btnValidarXML", "Validar XML"},
          {&F::btnEnviarEmail, "btnEnviarEmail", "Enviar NFe  por Email  "},
          {&F::Button3, "Button3", "Imprimir Carta de Correção"}});

  // Added with no contents.
  tsDesenvolvimento = Nomeado(new QWidget, "tsDesenvolvimento");
  pgComandos->addTab(tsDesenvolvimento, QStringLiteral("Desenvolvimento"));
  return pgComandos;
}

// Tabs appear in call order: Log, Respostas, XML Resposta, NFe, Retorno Completo WS, Dados. The
// lambda makes each memo read-only and adds it as a tab.
QWidget* TfrmGerenciarNFE::MontarRespostas() {
  pgRespostas = Nomeado(new QTabWidget, "pgRespostas");
  auto memo = [this](const char* nome, const QString& titulo) {
    auto* m = Nomeado(new QPlainTextEdit, nome);
    m->setReadOnly(true);
    pgRespostas->addTab(m, titulo);
    return m;
  };
  memoLog = memo("memoLog", QStringLiteral("Log"));
  // Asked for by family name; Qt falls back to a close match when that font is absent.
  memoLog->setFont(QFont(QStringLiteral("Lucida Console")));
  Fundo(memoLog, kInfoBk);
  MemoResp = memo("MemoResp", QStringLiteral("Respostas"));
  // The answer viewer and the note tree of the original window are shown by nothing.
  pgRespostas->addTab(Nomeado(new QWidget, "tsXMLResposta"), QStringLiteral("XML Resposta"));
  pgRespostas->addTab(Nomeado(new QWidget, "tsNFeArvore"), QStringLiteral("NFe"));
  memoRespWS = memo("memoRespWS", QStringLiteral("Retorno Completo WS"));
  MemoDados = memo("MemoDados", QStringLiteral("Dados"));
  return pgRespostas;
}

// Five settings pages in tab order, with one save button below them, left-aligned, connected
// through Protegido like the other settings handlers.
QWidget* TfrmGerenciarNFE::MontarConfiguracoes() {
  auto* pagina = Nomeado(new QWidget, "tsConfiguracoes");
  auto* l = new QVBoxLayout(pagina);
  pgConfiguracoes = Nomeado(new QTabWidget(pagina), "pgConfiguracoes");
  pgConfiguracoes->addTab(MontarCertificado(), QStringLiteral("Certificado"));
  pgConfiguracoes->addTab(MontarGeral(), QStringLiteral("Geral"));
  pgConfiguracoes->addTab(MontarWebService(), QStringLiteral("WebService"));
  pgConfiguracoes->addTab(MontarEmitente(), QStringLiteral("Emitente"));
  pgConfiguracoes->addTab(MontarEmail(), QStringLiteral("Email"));
  l->addWidget(pgConfiguracoes);
  btnSalvarConfig = Nomeado(new QPushButton(QStringLiteral("Salvar Configurações"), pagina), "btnSalvarConfig");
  connect(btnSalvarConfig, &QPushButton::clicked, this, Protegido([this] { btnSalvarConfigClick(); }));
  l->addWidget(btnSalvarConfig, 0, Qt::AlignLeft);
  return pagina;
}

// Labels and fields alternate in rows 0 to 6 with the "..." buttons in column 1; the stretch on
// row 7 keeps them at the top.
QWidget* TfrmGerenciarNFE::MontarCertificado() {
  auto* p = Nomeado(new QWidget, "tsCertificado");
  auto* l = new QGridLayout(p);
  lblCaminho = Nomeado(new QLabel(QStringLiteral("Caminho"), p), "lblCaminho");
  edtCaminho = Linha(p, "edtCaminho");
  sbtnCaminhoCert = new TBotaoRapido("...", p, "sbtnCaminhoCert");
  connect(sbtnCaminhoCert, &QPushButton::clicked, this, Protegido([this] { sbtnCaminhoCertClick(); }));
  lblSenha = Nomeado(new QLabel(QStringLiteral("Senha"), p), "lblSenha");
  edtSenha = Linha(p, "edtSenha");
  edtSenha->setEchoMode(QLineEdit::Password);
  edtSenha->setStyleSheet("lineedit-password-character: 42;");
  edtNumSerie = Linha(p, "edtNumSerie");
  sbtnGetCert = new TBotaoRapido("...", p, "sbtnGetCert");
  btnImportarCert =
      Nomeado(new QPushButton(QStringLiteral("Importar o arquivo para o repositório"), p), "btnImportarCert");
  connect(btnImportarCert, &QPushButton::clicked, this, Protegido([this] { btnImportarCertClick(); }));
  l->addWidget(lblCaminho, 0, 0, 1, 2);
  l->addWidget(edtCaminho, 1, 0);
  l->addWidget(sbtnCaminhoCert, 1, 1);
  l->addWidget(lblSenha, 2, 0, 1, 2);
  l->addWidget(edtSenha, 3, 0);
  l->addWidget(btnImportarCert, 4, 0, Qt::AlignLeft);
  l->addWidget(new QLabel(QStringLiteral("Número de Série"), p), 5, 0, 1, 2);
  l->addWidget(edtNumSerie, 6, 0);
  l->addWidget(sbtnGetCert, 6, 1);
  l->setRowStretch(7, 1);
  return p;
}

// The DANFE group sits top left and the emission-form group spans rows 0 and 1 on the right, so it
// can be taller than the two radio buttons beside it.
QWidget* TfrmGerenciarNFE::MontarGeral() {
  auto* p = Nomeado(new QWidget, "tsGeral");
  auto* l = new QGridLayout(p);
  auto* danfe = new QGroupBox(QStringLiteral("DANFE"), p);
  rgTipoDanfe = Radio(danfe, new QVBoxLayout(danfe), "rgTipoDanfe", {"Retrato", "Paisagem"});
  auto* forma = new QGroupBox(QStringLiteral("Forma de Emissão"), p);
  rgFormaEmissao = Radio(forma, new QVBoxLayout(forma), "rgFormaEmissao",
                         {"Normal", "Contingência", "SCAN", "DPEC", "FSDA", "SVCAN", "SVCRS"});
  // The index is the button's id in list order, e.g. "SCAN" arrives as 2 and "SVCRS" as 6.
  connect(rgFormaEmissao, &QButtonGroup::idClicked, this,
          Protegido([this](int indice) { rgFormaEmissaoClick(indice); }));
  l->addWidget(danfe, 0, 0);
  l->addWidget(forma, 0, 1, 2, 1);
  l->addWidget(new QLabel(QStringLiteral("Logo Marca"), p), 2, 0);
  auto* logo = new QHBoxLayout;
  edtLogoMarca = Linha(p, "edtLogoMarca");
  sbtnLogoMarca = new TBotaoRapido("...", p, "sbtnLogoMarca");
  connect(sbtnLogoMarca, &QPushButton::clicked, this, Protegido([this] { sbtnLogoMarcaClick(); }));
  logo->addWidget(edtLogoMarca);
  logo->addWidget(sbtnLogoMarca);
  l->addLayout(logo, 3, 0, 1, 2);
  ckSalvar = Nomeado(new QCheckBox(QStringLiteral("Salvar Arquivos de Envio e Resposta"), p), "ckSalvar");
  l->addWidget(ckSalvar, 4, 0, 1, 2);
  auto* pasta = new QHBoxLayout;
  edtPathLogs = Linha(p, "edtPathLogs");
  sbtnPathSalvar = new TBotaoRapido("...", p, "sbtnPathSalvar");
  connect(sbtnPathSalvar, &QPushButton::clicked, this, Protegido([this] { sbtnPathSalvarClick(); }));
  pasta->addWidget(edtPathLogs);
  pasta->addWidget(sbtnPathSalvar);
  l->addLayout(pasta, 5, 0, 1, 2);
  // Row 6 takes spare height so the rows above stay packed at the top.
  l->setRowStretch(6, 1);
  return p;
}

QWidget* TfrmGerenciarNFE::MontarWebService() {
  auto* p = Nomeado(new QWidget, "tsWebService");
  auto* l = new QGridLayout(p);
  l->addWidget(new QLabel(QStringLiteral("Selecione UF de Destino:"), p), 0, 0);
  cbUF = Nomeado(new QComboBox(p), "cbUF");
  for (const char* uf : kUFs) cbUF->addItem(uf);
  // Selects SP by matching text; a code missing from kUFs would leave the first item selected.
  cbUF->setCurrentText("SP");
  l->addWidget(cbUF, 1, 0);
  auto* ambiente = new QGroupBox(QStringLiteral("Selecione o Ambiente de Destino"), p);
  rgTipoAmb = Radio(ambiente, new QHBoxLayout(ambiente), "rgTipoAmb", {"Produção", "Homologação"});
  l->addWidget(ambiente, 2, 0);
  ckVisualizar = Nomeado(new QCheckBox(QStringLiteral("Visualizar Mensagem"), p), "ckVisualizar");
  l->addWidget(ckVisualizar, 3, 0);
  auto* proxy = new QGroupBox(QStringLiteral("Proxy"), p);
  auto* f = new QFormLayout(proxy);
  edtProxyHost = Linha(proxy, "edtProxyHost");
  edtProxyPorta = Linha(proxy, "edtProxyPorta");
  edtProxyUser = Linha(proxy, "edtProxyUser");
  edtProxySenha = Linha(proxy, "edtProxySenha");
  edtProxySenha->setEchoMode(QLineEdit::Password);
  edtProxySenha->setStyleSheet("lineedit-password-character: 42;");
  f->addRow(QStringLiteral("Host"), edtProxyHost);
  f->addRow(QStringLiteral("Porta"), edtProxyPorta);
  f->addRow(QStringLiteral("Usuário"), edtProxyUser);
  f->addRow(QStringLiteral("Senha"), edtProxySenha);
  l->addWidget(proxy, 4, 0);
  auto* arquivos = new QGroupBox(QStringLiteral("Arquivos"), p);
  auto* a = new QGridLayout(arquivos);
  // Each row binds references to its own members, so assigning item.campo and item.botao below
  // stores the new controls in edtArquivoCA, sbtnArquivoCA and so on; the array being const does
  // not stop writes through the references.
  struct {
    const char* rotulo;
    const char* nome;
    QLineEdit*& campo;
    QPushButton*& botao;
    const char* filtro;
  } const linhas[] = {
      {"Certificados das autoridades (CA, PEM)", "edtArquivoCA", edtArquivoCA, sbtnArquivoCA,
       "Certificados PEM (*.pem *.crt *.cer);;Todos os Arquivos (*)"},
      {"Tabela de endereços dos serviços (vazio: a embutida)", "edtTabelaServicos", edtTabelaServicos,
       sbtnTabelaServicos, "Arquivos INI (*.ini);;Todos os Arquivos (*)"},
  };
  int linha = 0;
  for (const auto& item : linhas) {
    a->addWidget(new QLabel(QString::fromUtf8(item.rotulo), arquivos), linha++, 0, 1, 2);
    item.campo = Linha(arquivos, item.nome);
    // Name is "sbtn" plus the field name without its first three characters: "edtArquivoCA" gives
    // "sbtnArquivoCA". The temporary string lives until the end of this statement, so c_str stays
    // valid during the call.
    item.botao = new TBotaoRapido("...", arquivos, (std::string("sbtn") + (item.nome + 3)).c_str());
    // The field pointer and filter are copied into the handler, since item refers into a local
    // array gone before any click.
    QLineEdit* campo = item.campo;
    const QString filtro = QString::fromUtf8(item.filtro);
    connect(item.botao, &QPushButton::clicked, this, Protegido([this, campo, filtro] {
              const QString nome =
                  QFileDialog::getOpenFileName(this, QStringLiteral("Selecione o arquivo"), campo->text(), filtro);
              // A cancelled dialog returns an empty name and leaves the field as it was; the
              // dialog opens at the field's current text.
              if (!nome.isEmpty()) campo->setText(nome);
            }));
    // linha advances twice per entry, a label row and a field row: rows 0 and 1 for the first
    // file, 2 and 3 for the second.
    a->addWidget(item.campo, linha, 0);
    a->addWidget(item.botao, linha++, 1);
  }
  l->addWidget(arquivos, 5, 0);
  l->setRowStretch(6, 1);
  return p;
}

// One read-only row per entry of kCamposEmitente, in its order; each entry's member pointer
// receives the edit created for it.
QWidget* TfrmGerenciarNFE::MontarEmitente() {
  auto* p = Nomeado(new QWidget, "tsEmitente");
  auto* f = new QFormLayout(p);
  for (const TCampoEmitente& c : kCamposEmitente) {
    this->*c.Campo = Linha(p, c.Nome, true);
    f->addRow(QString::fromUtf8(c.Rotulo), this->*c.Campo);
  }
  return p;
}

QWidget* TfrmGerenciarNFE::MontarEmail() {
  auto* p = Nomeado(new QWidget, "tsEmail");
  auto* f = new QFormLayout(p);
  edtSmtpHost = Linha(p, "edtSmtpHost");
  edtSmtpPort = Linha(p, "edtSmtpPort");
  edtSmtpUser = Linha(p, "edtSmtpUser");
  edtSmtpPass = Linha(p, "edtSmtpPass");
  edtSmtpPass->setEchoMode(QLineEdit::Password);
  edtSmtpPass->setStyleSheet("lineedit-password-character: 35;");
  edtEmailAssunto = Linha(p, "edtEmailAssunto");
  cbEmailSSL = Nomeado(new QCheckBox(QStringLiteral("SMTP exige conexão segura"), p), "cbEmailSSL");
  mmEmailMsg = Nomeado(new QPlainTextEdit(p), "mmEmailMsg");
  // Tab moves focus to the next control instead of typing a tab into the message.
  mmEmailMsg->setTabChangesFocus(true);
  f->addRow(QStringLiteral("Servidor SMTP"), edtSmtpHost);
  f->addRow(QStringLiteral("Porta"), edtSmtpPort);
  f->addRow(QStringLiteral("Usuário"), edtSmtpUser);
  f->addRow(QStringLiteral("Senha"), edtSmtpPass);
  f->addRow(QStringLiteral("Assunto do email enviado"), edtEmailAssunto);
  // A lone widget row, so the check box spans both columns of the form.
  f->addRow(cbEmailSSL);
  f->addRow(QStringLiteral("Mensagem do Email"), mmEmailMsg);
  return p;
}
