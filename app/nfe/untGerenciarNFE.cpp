/*
 * The management window's construction and its plain handlers. The constructor runs in a fixed
 * order: it sets the component defaults, binds the datasets to the data module, builds the
 * controls, connects the command units, and only then calls FormCreate. FormCreate comes last
 * because it needs the date field and qrNFe to exist before it can fill in the date and open the
 * list. If the server cannot be reached, FormCreate leaves conectada_ false, and Abrir then never
 * shows the window. The lists, the date filter and the file choosers all work through the same
 * connection and transaction of dmDados.
 */
#include "untGerenciarNFE.h"

#include <Clock.h>
#include <DateTime.h>

#include <QApplication>
#include <QButtonGroup>
#include <QFileDialog>
#include <QShowEvent>
#include <QTabBar>

#include "CausasBanco.h"
#include "CausasFiscais.h"
#include "ControleEdicao.h"
#include "DbError.h"
#include "PastaDados.h"
#include "TabelasNFe.h"
#include "untDados.h"
#include "untFuncoes.h"
#include "untPrincipal.h"

namespace {

QString Q(const std::string& texto) { return QString::fromStdString(texto); }

// The conversion goes through year, month and day only, so any time of day in the TDateTime is
// dropped; DeQDate below does the reverse.
QDate ParaQDate(TDateTime data) {
  int ano = 0, mes = 0, dia = 0;
  DecodeDate(data, ano, mes, dia);
  return {ano, mes, dia};
}

TDateTime DeQDate(const QDate& data) { return EncodeDate(data.year(), data.month(), data.day()); }

}  // namespace

TfrmGerenciarNFE::TfrmGerenciarNFE(TModoGerenciarNFE modo, QWidget* parent, TContaEmailNFe conta)
    : QDialog(parent), modo_(modo), conta_(std::move(conta)) {
  setObjectName("frmGerenciarNFE");
  RegistrarCausasFiscais();
  AjustarComponentes();
  MontarDados();
  MontarTela();
  ConectarEnvio();
  ConectarConsultas();
  ConectarCCe();
  ConectarImpressao();
  // Enter runs no command on a note: no button here is a default, and in the
  // settings it moves from field to field, through the pages' tabs too.
  SemBotaoPadrao(this);
  TEnterComoTab::Instalar(tsConfiguracoes);
  TEnterComoTab::Instalar(PageControl1->tabBar());
  di->installEventFilter(this);
  // Each mode shows exactly one of the two pages, and that page is made current, so a window
  // opened to configure never shows the list.
  const bool gerenciar = modo_ == TModoGerenciarNFE::Gerenciar;
  PageControl1->setTabVisible(PageControl1->indexOf(tsGerenciar), gerenciar);
  PageControl1->setTabVisible(PageControl1->indexOf(tsConfiguracoes), !gerenciar);
  PageControl1->setCurrentWidget(gerenciar ? tsGerenciar : tsConfiguracoes);
  setWindowTitle(gerenciar ? QStringLiteral("Valdrin - Gerenciar NFe") : QStringLiteral("Valdrin - Configurar NFe"));
  // Stays false when the server connection fails; the window is still fully built, so the
  // destructor runs as usual.
  conectada_ = FormCreate();
}

TfrmGerenciarNFE::~TfrmGerenciarNFE() {
  // The controls let go of the list before the datasets close.
  RxDBGrid1->SetFonte(nullptr);
  dsNFe.reset();
  // The queries that follow a master are closed before it: qrProdutos before qrDetalhes, and
  // qrDetalhes and qrClientes before qrNFe.
  for (db::TQuery* q : {&qrCCE, &qrEmpresa, &qrRef, &qrClientes, &qrProdutos, &qrDetalhes, &qrNFe}) q->Close();
}

void TfrmGerenciarNFE::Abrir(TModoGerenciarNFE modo, QWidget* dono) {
  TfrmGerenciarNFE janela(modo, dono);
  if (janela.Conectada()) janela.exec();
}

// The settings stored with the three components; LerConfiguracao replaces some.
void TfrmGerenciarNFE::AjustarComponentes() {
  TConfiguracoesNFe& conf = ZetaNFe1.Configuracoes();
  conf.Geral().SetSSLLib(libWinCrypt);
  conf.Geral().SetSSLCryptLib(cryWinCrypt);
  conf.Geral().SetSSLHttpLib(httpWinHttp);
  conf.Geral().SetSSLXmlSignLib(xsLibXml2);
  conf.Geral().SetFormaEmissao(teContingencia);
  conf.Geral().SetFormatoAlerta("TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.");
  conf.Geral().AtualizarXMLCancelado = true;
  conf.Geral().VersaoQRCode = veqr000;
  conf.Arquivos().OrdenacaoPath.clear();
  // FormShow sets PathNFe again at each show that the program itself triggers.
  conf.Arquivos().PathNFe = (PastaDados() / "NFE").string() + "/";
  conf.WebServices().SetUF("CE");
  conf.WebServices().AguardarConsultaRet = 15000;
  conf.WebServices().AjustaAguardaConsultaRet = true;
  conf.WebServices().QuebradeLinha = "|";
  conf.WebServices().SetSSLType(LT_TLSv1_2);
  conf.RespTec().IdCSRT = 0;

  ZetaNFeDANFeRL1.MargemInferior = 0.7;
  ZetaNFeDANFeRL1.MargemSuperior = 0.7;
  ZetaNFeDANFeRL1.MargemEsquerda = 0.7;
  ZetaNFeDANFeRL1.MargemDireita = 0.7;
  ZetaNFeDANFeRL1.CasasDecimais().Formato = tdetInteger;
  ZetaNFeDANFeRL1.CasasDecimais().SetqCom(2);
  ZetaNFeDANFeRL1.CasasDecimais().SetvUnCom(4);
  ZetaNFeDANFeRL1.CasasDecimais().MaskqCom = ",0.00";
  ZetaNFeDANFeRL1.CasasDecimais().MaskvUnCom = ",0.00";
  ZetaNFeDANFeRL1.ExibeCampoFatura = false;

  ZetaMail1.Port = "465";
  ZetaMail1.SetSSL = false;
  ZetaMail1.SetTLS = false;
  ZetaMail1.SetAttempts(3);
  ZetaMail1.FromName = "Valdrin";
  ZetaMail1.Subject = "NFe - Teste";
  ZetaMail1.DefaultCharset = UTF_8;
  ZetaMail1.IDECharset = CP1252;
  ZetaMail1.Host = conta_.Host;
  ZetaMail1.Username = conta_.Usuario;
  ZetaMail1.From = conta_.Remetente;

  ZetaNFe1.SetMAIL(&ZetaMail1);
  ZetaNFe1.SetDANFE(&ZetaNFeDANFeRL1);
  // The lambda captures this, which is valid because the component is a member and dies with the
  // window.
  ZetaNFe1.OnStatusChange = [this](TZetaNFe&) { ZetaNFe1StatusChange(); };
}

void TfrmGerenciarNFE::MontarDados() {
  TdmDados& dm = *dmDados;
  for (db::TQuery* q : {&qrNFe, &qrDetalhes, &qrProdutos, &qrClientes, &qrRef, &qrEmpresa, &qrCCE}) {
    q->SetDatabase(&dm.BDServer);
    q->SetTransaction(&dm.tsServer);
  }
  AtualizacaoNFeGerenciamento(qrUpdate);
  // Nothing binds :DT here; SpeedButton1Click fills it in from the date field each time it reopens
  // the list.
  qrNFe.SetSQL({"select * from TBNFE", "where MODELO = '55' and DATAEMISSAO >= :DT", "order by numero"});
  qrNFe.SetUpdateObject(&qrUpdate);
  // The list reads its rows in chunks as they are needed, not all at open, which keeps opening
  // fast over a slow link.
  qrNFe.SetFetchChunk(kLinhasPorLeitura);
  qrNFe.AfterScroll = [this](db::TQuery&) { qrNFeAfterScroll(); };
  qrDetalhes.SetSQL({"select * from TBNFEDETS", "where IDNFE=:ID"});
  // This chains the queries as master and detail: the items follow the current note, the product
  // follows the current item, and the customer follows the current note.
  qrDetalhes.SetMasterSource(&qrNFe);
  qrProdutos.SetSQL({"select * from TBprodutos", "where COD = :produto"});
  qrProdutos.SetMasterSource(&qrDetalhes);
  qrClientes.SetSQL({"select * from TBCLIENTES", "where COD = :CLIENTE"});
  qrClientes.SetMasterSource(&qrNFe);
  qrRef.SetSQL({"select * from TBNFE_REF", "where numnfe = :IDNFE"});
  qrEmpresa.SetSQL("select * from TB_SPEDF_EMPRESA");
  qrCCE.SetSQL("select * from TBNFE_CCE where id < 1");
  qrCCE.SetUpdateObject(&upCCE);

  const std::pair<db::TStoredProc*, const char*> procedimentos[] = {
      {&PC_ESTOQUE, "PC_NF_ESTOQUE"}, {&PC_LANCA_VENDA, "PC_NF_GERARVENDA"}, {&PC_LANCA_ITENS, "PC_NF_GERARITENS"}};
  for (const auto& [proc, nome] : procedimentos) {
    proc->SetDatabase(&dm.BDServer);
    proc->SetTransaction(&dm.tsServer);
    proc->SetStoredProcName(nome);
  }
  // The source is made only after qrNFe is set up; the destructor frees it before closing the
  // queries.
  dsNFe = std::make_unique<TDataSource>(qrNFe);
}

bool TfrmGerenciarNFE::FormCreate() {
  TdmDados& dm = *dmDados;
  try {
    // The data module's connection is shared, so it is opened only when it is not already open.
    if (!dm.BDServer.Connected()) dm.BDServer.Open();
  } catch (const Exception& e) {
    ExibirMensagem("Não foi possível conectar-se ao servidor", "Esse módudo não trabalha offline", TextoFalha(e), "!",
                   "");
    // A second box names the database that could not be reached.
    ExibirMensagem(dm.BDServer.DatabaseName, "", "", "!", "");
    return false;
  }
  // The list starts 30 days back: with Today on 12 December, it lists notes issued from 12
  // November onward.
  di->setDate(ParaQDate(Clock::Today() - 30));
  // A connection left from before a server restart is found lost here and attached anew.
  if (!AbrirDados("Não foi possível abrir o gerenciamento de NF-e", [this] { SpeedButton1Click(); })) return false;
  LerConfiguracao();
  return true;
}

void TfrmGerenciarNFE::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous show events come from the window system, for example when a minimised window is
  // restored; only shows triggered by the program rerun FormShow.
  if (!event->spontaneous()) FormShow();
}

void TfrmGerenciarNFE::FormShow() {
  pgComandos->setTabVisible(pgComandos->indexOf(tsDesenvolvimento), false);
  // Below the list only the log shows; the commands still write into the other memos.
  for (int i = 0; i < pgRespostas->count(); ++i) pgRespostas->setTabVisible(i, pgRespostas->widget(i) == memoLog);
  pgComandos->setCurrentWidget(tsNFe);
  ZetaNFe1.Configuracoes().Arquivos().PathNFe = (PastaDados() / "NFe").string() + "/";
}

void TfrmGerenciarNFE::SpeedButton1Click() {
  // When the date does not pass Conferir, the list already open is kept as it was.
  if (!di->Conferir()) return;
  // Closing first lets the new date take effect when the query opens again.
  qrNFe.Close();
  qrNFe.ParamByName("DT").SetValue(db::TValue::Date(DeQDate(di->date())));
  qrNFe.Open();
}

// Pumping events while the component works keeps the window repainting and its log current during
// long calls to the authority.
void TfrmGerenciarNFE::ZetaNFe1StatusChange() { QCoreApplication::processEvents(); }

void TfrmGerenciarNFE::qrNFeAfterScroll() {
  bool haCarta = false;
  try {
    // With no notes, or when reading CCE raises, the letter print button is disabled.
    haCarta = !qrNFe.IsEmpty() && qrNFe.FieldByName("CCE").AsInteger() > 0;
  } catch (const Exception&) {
    haCarta = false;
  }
  Button3->setEnabled(haCarta);
}

void TfrmGerenciarNFE::btnSalvarConfigClick() {
  // Reading the file back right after saving makes the tab and the components show what was
  // actually stored.
  GravarConfiguracao();
  LerConfiguracao();
}

void TfrmGerenciarNFE::sbtnCaminhoCertClick() {
  const QString nome =
      QFileDialog::getOpenFileName(this, QStringLiteral("Selecione o Certificado"), Q(PastaDados().string()),
                                   QStringLiteral("Certificados A1 (*.pfx *.p12);;Todos os Arquivos (*)"));
  if (!nome.isEmpty()) edtCaminho->setText(nome);
  // The file's password is what is typed next: left on "...", it would go nowhere.
  edtSenha->setFocus(Qt::OtherFocusReason);
}

void TfrmGerenciarNFE::sbtnLogoMarcaClick() {
  const QString nome = QFileDialog::getOpenFileName(this, QStringLiteral("Selecione o Logo"), Q(PastaDados().string()),
                                                    QStringLiteral("Arquivos BMP (*.bmp);;Todos os Arquivos (*)"));
  if (!nome.isEmpty()) edtLogoMarca->setText(nome);
}

void TfrmGerenciarNFE::sbtnPathSalvarClick() {
  // The chooser opens at the current log folder, or at the data folder when the field is empty.
  const QString inicio = edtPathLogs->text().isEmpty() ? Q(PastaDados().string()) : edtPathLogs->text();
  const QString pasta = QFileDialog::getExistingDirectory(this, QStringLiteral("Selecione a pasta"), inicio);
  if (!pasta.isEmpty()) edtPathLogs->setText(pasta);
}

void RegistrarGerenciarNFE() {
  // The main window's callback passes true to open the settings editor and false to open the list
  // of notes.
  AbrirGerenciarNFE = [](QWidget* dono, bool configurar) {
    TfrmGerenciarNFE::Abrir(configurar ? TModoGerenciarNFE::Configurar : TModoGerenciarNFE::Gerenciar, dono);
  };
}
