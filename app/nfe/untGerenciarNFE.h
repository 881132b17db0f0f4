#pragma once
// The management window: the list of model-55 notes with their state, the
// command tabs that take a note through its life cycle, and the NF-e settings
// editor. It owns the program's three fiscal components (NF-e, DANFE printer,
// e-mail), so they live exactly as long as the window. Each opening reads
// nfecfg.ini, homologa.def (both in the data folder) and the company row again.
//
// The commands' own handlers (generate, send, queries, cancellation, voiding,
// correction letter, printing, PDF, checks, e-mail, certificate choice) belong
// to their own units, which also connect their buttons.
// The data module must exist while the window does.

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <memory>
#include <optional>
#include <string>

#include "DBControles.h"
#include "DBGrade.h"
#include "DataDigitada.h"
#include "DateTime.h"
#include "Query.h"
#include "StoredProc.h"
#include "ZetaMail.h"
#include "ZetaNFe.h"
#include "ZetaNFeDANFeRL.h"

class QButtonGroup;
class QFileDialog;
class TMemIniFile;
class QGroupBox;
class TfrmRelCCe;
struct TRetInfEvento;

enum class TModoGerenciarNFE { Gerenciar, Configurar };

// The installation's e-mail defaults, from FISCORA_EMAIL_HOST,
// FISCORA_EMAIL_USUARIO, FISCORA_EMAIL_REMETENTE and FISCORA_EMAIL_COPIA: the
// server, user and sender used where the e-mail tab and the company row give
// none, and the address every note e-mail is copied to. Empty means none.
struct TContaEmailNFe {
  std::string Host;
  std::string Usuario;
  std::string Remetente;
  std::string Copia;
};
TContaEmailNFe LerContaEmailNFe();

// Passwords typed on the configuration tab are never written to nfecfg.ini;
// they are kept here for the rest of the session and shown again at the next opening.
struct TSenhasSessaoNFe {
  std::string Certificado;
  std::string Proxy;
  std::string Email;
};
TSenhasSessaoNFe& SenhasSessaoNFe();

// The moment and the reason of an emission in contingency.
struct TContingenciaNFe {
  TDateTime Inicio = 0;
  std::string Motivo;
  // Recorded, with a reason of 15 to 256 characters.
  bool Valida() const;
};

class TfrmGerenciarNFE : public QDialog {
  Q_OBJECT

 public:
  // Lays the window out and runs FormCreate (connection, list, configuration).
  explicit TfrmGerenciarNFE(TModoGerenciarNFE modo, QWidget* parent = nullptr,
                            TContaEmailNFe conta = LerContaEmailNFe());
  ~TfrmGerenciarNFE() override;

  // Makes the window in the mode, shows it modally and frees it. When the
  // server connection fails only the connection boxes are shown.
  static void Abrir(TModoGerenciarNFE modo, QWidget* dono);

  // True once FormCreate reached the server connection.
  bool Conectada() const { return conectada_; }
  const TContaEmailNFe& ContaEmail() const { return conta_; }

  // --- components (declared first: the datasets and controls go before them)
  TZetaNFe ZetaNFe1;
  TZetaNFeDANFeRL ZetaNFeDANFeRL1;
  TZetaMail ZetaMail1;

  // --- datasets on the server connection
  db::TUpdateSQL qrUpdate;
  db::TUpdateSQL upCCE;
  db::TQuery qrNFe;
  db::TQuery qrDetalhes;
  db::TQuery qrProdutos;
  db::TQuery qrClientes;
  db::TQuery qrRef;
  db::TQuery qrEmpresa;
  db::TQuery qrCCE;
  db::TStoredProc PC_ESTOQUE;
  db::TStoredProc PC_LANCA_VENDA;
  db::TStoredProc PC_LANCA_ITENS;
  std::unique_ptr<TDataSource> dsNFe;

  // --- tab "Gerenciar NF-e"
  QTabWidget* PageControl1;  // "Gerenciar NF-e" and "Configurações"
  QWidget* tsGerenciar;
  QWidget* tsConfiguracoes;
  TDBGrid* RxDBGrid1;
  TDataEdit* di;
  QPushButton* SpeedButton1;  // "Mostrar"
  QTabWidget* pgComandos;     // command tabs
  QWidget* tsNFe;
  QWidget* tsConsultas;
  QWidget* tsManutencao;
  QWidget* tsFerramentas;
  QWidget* tsDesenvolvimento;
  // tab "NF-e"
  QPushButton* Button1;  // "Gerar NFe"
  QPushButton* btnCarregarXMLEnviar;
  QPushButton* Button2;  // "Imprimir DANFE"
  TDBEdit* edPROTOCOLO;
  TDBEdit* edRECIBO;
  TDBEdit* edCHAVE;
  TDBCheckBox* ckGerada;
  TDBCheckBox* ckAutorizada;
  TDBCheckBox* ckCancelada;
  TDBCheckBox* ckFalhaEnvio;
  // tab "Consultas"
  QPushButton* btnStatusServ;
  QPushButton* btnConsultar;
  QPushButton* btnConsultarChave;
  QPushButton* btnConsCad;          // laid out hidden, no command
  QPushButton* btnConsultarRecibo;  // laid out hidden, no command
  QPushButton* btnConsultarDPEC;    // laid out hidden and disabled, no command
  // tab "Manutenção"
  QPushButton* btnGerarPDF;
  QPushButton* btnImprimir;
  QPushButton* btnInutilizar;
  QPushButton* btnValidarAssinatura;
  QPushButton* btnCancNF;
  QPushButton* btnCancelarChave;
  // tab "Ferramentas"
  QPushButton* btnEnviarDPEC;  // no command
  QPushButton* btnCartadeCorrecao;
  QPushButton* btnValidarXML;
  QPushButton* btnEnviarEmail;
  QPushButton* Button3;  // "Imprimir Carta de Correção"
  // lower tabs
  QTabWidget* pgRespostas;
  QPlainTextEdit* memoLog;
  QPlainTextEdit* MemoResp;
  QPlainTextEdit* memoRespWS;
  QPlainTextEdit* MemoDados;

  // --- tab "Configurações"
  QTabWidget* pgConfiguracoes;
  QLabel* lblCaminho;
  QLineEdit* edtCaminho;
  QPushButton* sbtnCaminhoCert;
  QLabel* lblSenha;
  QLineEdit* edtSenha;
  QLineEdit* edtNumSerie;
  QPushButton* sbtnGetCert;
  QPushButton* btnImportarCert;  // puts the file above into the user's store
  QButtonGroup* rgTipoDanfe;
  QButtonGroup* rgFormaEmissao;
  QLineEdit* edtLogoMarca;
  QPushButton* sbtnLogoMarca;
  QCheckBox* ckSalvar;
  QLineEdit* edtPathLogs;
  QPushButton* sbtnPathSalvar;
  QComboBox* cbUF;
  QButtonGroup* rgTipoAmb;
  QCheckBox* ckVisualizar;
  QLineEdit* edtProxyHost;
  QLineEdit* edtProxyPorta;
  QLineEdit* edtProxyUser;
  QLineEdit* edtProxySenha;
  // The authorities' CA certificates (a PEM file added to the system's) and
  // the address table of the services (an INI file replacing the built-in one).
  QLineEdit* edtArquivoCA;
  QPushButton* sbtnArquivoCA;
  QLineEdit* edtTabelaServicos;
  QPushButton* sbtnTabelaServicos;
  QLineEdit* edtEmitCNPJ;
  QLineEdit* edtEmitIE;
  QLineEdit* edtEmitRazao;
  QLineEdit* edtEmitFantasia;
  QLineEdit* edtEmitFone;
  QLineEdit* edtEmitCEP;
  QLineEdit* edtEmitLogradouro;
  QLineEdit* edtEmitNumero;
  QLineEdit* edtEmitComp;
  QLineEdit* edtEmitBairro;
  QLineEdit* edtEmitCodCidade;
  QLineEdit* edtEmitCidade;
  QLineEdit* edtEmitUF;
  QLineEdit* edtSmtpHost;
  QLineEdit* edtSmtpPort;
  QLineEdit* edtSmtpUser;
  QLineEdit* edtSmtpPass;
  QLineEdit* edtEmailAssunto;
  QCheckBox* cbEmailSSL;
  QPlainTextEdit* mmEmailMsg;
  QPushButton* btnSalvarConfig;
  // The note-file chooser the commands open ("Selecione a NFe").
  QFileDialog* OpenDialog1;

  // --- opening
  // Connects the server, lists the notes of the last 30 days and reads the
  // configuration. False (after the connection boxes) when the server cannot
  // be reached: the list stays closed and nothing is read.
  bool FormCreate();
  void FormShow();

  // Reads nfecfg.ini, homologa.def and the company row into the
  // configuration tab and the components. The environment is settled before
  // the emitter fields are read; a company row that cannot be read is shown
  // as an error and leaves the emitter fields as they were.
  void LerConfiguracao();
  // Writes the configuration tab into nfecfg.ini (passwords excepted); keys
  // it does not know stay. Raises the INI file's errors.
  void GravarConfiguracao();

  void btnSalvarConfigClick();
  void sbtnCaminhoCertClick();
  // Imports the file named above, with its password, into the user's
  // certificate store and takes its serial number; the file and password
  // fields are emptied, as the store now holds the certificate. A failure
  // shows its cause and changes nothing.
  void btnImportarCertClick();
  // A PKCS#12 file without a password in this session: asks for it once
  // (masked) and keeps it for the session. False, after saying so, when none
  // was given; the command that needs the certificate then stops.
  bool PedirSenhaCertificado();
  void sbtnLogoMarcaClick();
  void sbtnPathSalvarClick();
  void SpeedButton1Click();
  void ZetaNFe1StatusChange();
  void qrNFeAfterScroll();

  // --- the commands, each group in its own unit
  // generating and sending (GerenciarNFeEnviar.cpp)
  void btnGerarNFEClick();
  // The emission mode chosen: away from "Normal" the reason of the
  // contingency is asked and its moment recorded; no reason, no contingency.
  void rgFormaEmissaoClick(int indice);
  void btnCarregarXMLEnviarClick();
  // status, queries, cancellation and voiding (GerenciarNFeConsultas.cpp)
  void btnStatusServClick();
  void btnConsultarClick();
  void btnConsultarChaveClick();
  void btnCancNFClick();
  void btnCancelarChaveClick();
  void btnInutilizarClick();
  // correction letter (GerenciarNFeCCe.cpp)
  void btnCartadeCorrecaoClick();
  void Button3Click();
  // printing, PDF, checks, e-mail, certificate choice (GerenciarNFeImpressao.cpp)
  void btnImprimirClick();
  void btnGerarPDFClick();
  void btnValidarXMLClick();
  void btnValidarAssinaturaClick();
  void btnEnviarEmailClick();
  void sbtnGetCertClick();
  // The list's cell colours by the row's note state (CoresListaNFe.h).
  void RxDBGrid1GetCellParams(const TDBGridModel& modelo, int linha, bool selecionada, TParametrosCelula& celula);

  // --- correction letter (GerenciarNFeCCe.cpp)
  // The letters' report, made at the first print and kept with the window.
  std::shared_ptr<TfrmRelCCe> frmRelCCe;

 protected:
  void showEvent(QShowEvent* event) override;
  // Enter in the date field shows the list from that date, as "Mostrar" does.
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  TModoGerenciarNFE modo_;
  TContaEmailNFe conta_;
  bool conectada_ = false;
  bool mostrada_ = false;

  void AjustarComponentes();
  // Each command unit connects its own buttons.
  void ConectarEnvio();
  void ConectarConsultas();
  void ConectarCCe();
  void ConectarImpressao();
  // correction letter (GerenciarNFeCCe.cpp): the command's steps; raises
  // what the sending and the database raise.
  void EnviarCartaCorrecao();
  void GravarCarta(int sequencia, const std::string& correcao, const std::string& arquivo,
                   const TRetInfEvento& resultado);
  void MontarDados();
  void MontarTela();
  QWidget* MontarGerenciar();
  QWidget* MontarComandos();
  QWidget* MontarAbaNFe();
  QWidget* MontarRespostas();
  QWidget* MontarConfiguracoes();
  QWidget* MontarCertificado();
  QWidget* MontarGeral();
  QWidget* MontarWebService();
  QWidget* MontarEmitente();
  QWidget* MontarEmail();
  void LerCertificado(const TMemIniFile& ini);
  void LerGeral(const TMemIniFile& ini);
  void LerAmbiente();
  void LerWebService(const TMemIniFile& ini);
  void LerEmail(const TMemIniFile& ini);
  void LerEmpresa();

  // --- printing, PDF, checks, e-mail, certificate choice (GerenciarNFeEmail.cpp)
  // The note's e-mail address, or the one the operator types; empty: send nothing.
  std::string DestinoEmail();
  // The e-mail tab's account into the e-mail component, the company as sender.
  void AplicarEmail();
  // The account's password into the e-mail component: the session's, or asked
  // for now and kept for the session. False when the operator gives none.
  bool SenhaEmail();

  // --- contingency (GerenciarNFeContingencia.cpp)
  // The recorded contingency of the configured mode (empty for "Normal"),
  // asked for now when none is recorded; none when the operator gives no reason.
  std::optional<TContingenciaNFe> ContingenciaDaEmissao();
  // Sends the loaded note; raises what the PDF or the send raises.
  void EnviarEmailNota(const std::string& destino, const std::string& arquivo);
};

// [Contingencia] of `arquivo` (nfecfg.ini).
TContingenciaNFe LerContingencia(const std::string& arquivo);
void GravarContingencia(const std::string& arquivo, const TContingenciaNFe& contingencia);
// Asks the reason until it has 15 to 256 characters; none when left empty.
std::optional<TContingenciaNFe> PerguntarContingencia();

// nfecfg.ini and homologa.def in the data folder.
std::string ArquivoConfiguracaoNFe();
std::string ArquivoHomologacao();

// Hands the main window's menu the way to open this window (at program start).
void RegistrarGerenciarNFE();
