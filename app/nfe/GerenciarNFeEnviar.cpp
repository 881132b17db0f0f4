// Generating and sending a note: "Gerar NFe" builds, signs and saves the note
// of the current row; "Enviar" sends the saved file and settles the row.

#include <QApplication>
#include <optional>
#include <ranges>
#include <string>
#include <string_view>
#include <vector>

#include "ComandosGerenciarNFe_p.h"
#include "ConferenciaNFe.h"
#include "ConjuntoCaracteres.h"
#include "Dialogos.h"
#include "Exception.h"
#include "ForaDaJanela.h"
#include "GerenciarNFeEnviar_p.h"
#include "PastaDados.h"
#include "RelatorioEnvioNFe.h"
#include "StrCon.h"
#include "Transaction.h"
#include "ZetaNFeNotasFiscais.h"
#include "ZetaNFeWebServices.h"
#include "pcnNFe.h"
#include "untAguarde.h"
#include "untFuncoes.h"
#include "untGerenciarNFE.h"
#include "untGerenciarNFeMontar.h"
#include "untPrincipal.h"

namespace envio {

TAguarde::TAguarde() {
  if (frmAguarde) anterior_ = frmAguarde->GradientGauge2->Texto();
}

TAguarde::~TAguarde() {
  Fechar();
  if (frmAguarde) frmAguarde->GradientGauge2->SetTexto(anterior_);
}

void TAguarde::Mostrar(const std::string& texto) {
  if (frmAguarde) frmAguarde->GradientGauge2->SetTexto(QString::fromStdString(texto));
  Mostrar();
}

void TAguarde::Mostrar() {
  if (!frmAguarde) return;
  frmAguarde->show();
  frmAguarde->repaint();
}

void TAguarde::Fechar() {
  if (frmAguarde) frmAguarde->close();
}

}  // namespace envio

namespace {

using comandos_nfe::Sim;

const char* const kFalhaValidacao = "Falha na validação dos dados da NFe";

void Informar(const std::string& linha1, const std::string& linha2 = "", const std::string& linha3 = "") {
  (void)ExibirMensagem(linha1, linha2, linha3, "!", "");
}

void AvisarFalhaEnvio() {
  Informar("Verifique se essa NFe já foi transmitida ao fisco!",
           "Realize uma consulta \"Carregando o XML\" antes de gerar novamente");
}

// The company's regime from REGIME: true for the normal regime, false for
// Simples Nacional, none (after its box) when it is missing or unknown.
std::optional<bool> RegimeDaEmpresa(db::TQuery& qrEmpresa) {
  qrEmpresa.Close();
  qrEmpresa.Open();
  const db::TField* campo = qrEmpresa.FindField("REGIME");
  const bool nulo = campo == nullptr || qrEmpresa.IsEmpty() || campo->IsNull();
  const std::string regime = nulo ? std::string() : StringCollection.Maiusculas(campo->AsString());
  qrEmpresa.Close();
  if (nulo) {
    Informar("Regime da empresa não definido", "Defina: Simples Nacional ou Regime Normal.");
    return std::nullopt;
  }
  if (regime == StringCollection.Maiusculas("crtRegimeNormal")) return true;
  if (regime == StringCollection.Maiusculas("crtSimplesNacional")) return false;
  Informar("Regime da empresa não definido", "Defina: Simples Nacional ou Regime Normal");
  return std::nullopt;
}

// The version every note carries: the main window's, or the program's own
// when there is no main window.
std::string VersaoDoPrograma() {
  if (frmPrincipal && !frmPrincipal->Versao.empty()) return frmPrincipal->Versao;
  return VersaoArquivo();
}

// The sequence of the row's last registered correction letter (0 without
// one): the letter counter follows the letters, whatever the note's key.
int UltimaCarta(db::TQuery& qrNFe) {
  db::TQuery cartas;
  cartas.SetDatabase(qrNFe.Database());
  cartas.SetTransaction(qrNFe.Transaction());
  cartas.SetSQL("select coalesce(max(SEQ), 0) from TBNFE_CCE where NFE = :NFE");
  cartas.ParamByName("NFE").SetAsInteger(qrNFe.FieldByName("ID").AsInteger());
  cartas.Open();
  const int sequencia = cartas.Fields(0).AsInteger();
  cartas.Close();
  return sequencia;
}

// The checks of "Enviar", in their order; false after the box of the first that fails.
bool PodeEnviar(const db::TQuery& qrNFe) {
  if (!Sim(qrNFe, "GEROU_NFE")) {
    Informar("Esta NFe ainda não foi Gerada!", "", "Gere a NFe antes de transmitir");
    return false;
  }
  if (Sim(qrNFe, "TRANSMITIDA")) {
    Informar("Esta NFe já foi transmitida ao fisco!");
    return false;
  }
  if (comandos_nfe::ArquivoXMLDaNota(qrNFe, comandos_nfe::kXMLNaoInformado, false).empty()) return false;
  if (Sim(qrNFe, "IMPRIMIU_DANFE")) {
    AvisarFalhaEnvio();
    return false;
  }
  return true;
}

}  // namespace

void TfrmGerenciarNFE::ConectarEnvio() {
  comandos_nfe::ConectarComandos(*this,
                                 {{Button1, &TfrmGerenciarNFE::btnGerarNFEClick},
                                  {btnCarregarXMLEnviar, &TfrmGerenciarNFE::btnCarregarXMLEnviarClick}},
                                 &TfrmGerenciarNFE::PedirSenhaCertificado);
}

void TfrmGerenciarNFE::btnGerarNFEClick() {
  const std::optional<bool> regimeNormal = RegimeDaEmpresa(qrEmpresa);
  if (!regimeNormal) return;
  Button1->setEnabled(false);
  const envio::TAoSair reabilitar([this] { Button1->setEnabled(true); });
  TOpcoesMontagemNFe opcoes;
  opcoes.RegimeNormal = *regimeNormal;
  opcoes.VolumeIncluido = false;
  opcoes.PastaPrograma = PastaDados();
  opcoes.Versao = VersaoDoPrograma();

  if (Sim(qrNFe, "IMPRIMIU_DANFE")) {
    AvisarFalhaEnvio();
    return;
  }
  const std::optional<TContingenciaNFe> contingencia = ContingenciaDaEmissao();
  if (!contingencia) return;
  opcoes.DhCont = contingencia->Inicio;
  opcoes.XJust = contingencia->Motivo;
  TNotasFiscais& notas = ZetaNFe1.ListaNotas();
  notas.Clear();
  // A note that could not be built is neither signed, saved nor marked.
  if (!MontarNFe(ZetaNFe1, qrNFe, opcoes).Montada) return;
  NotaFiscal& nota = notas.Nota(0);
  // The writer's alerts name fields the authority refuses: such a note is
  // neither signed, saved nor marked, and the operator sees what to correct.
  (void)nota.MontarXML();
  if (!nota.Alertas().empty()) {
    std::vector<std::string> log{"", kFalhaValidacao};
    for (const auto alerta : std::views::split(std::string_view(nota.Alertas()), std::string_view("\r\n")))
      log.emplace_back(alerta.begin(), alerta.end());
    MostrarErroNFe(this, kFalhaValidacao, "", log, kTituloNaoEnviada);
    return;
  }
  // What the authority would refuse, by its schema or by its rules, is not
  // signed: the operator is told what to correct before anything is saved or marked.
  // A zone the layout refuses is named before the schema would only call dhEmi malformed.
  std::optional<TRecusaConferencia> recusa =
      ConferirFusoHorario(nota.NFe(), ZetaNFe1.Configuracoes().WebServices().TimeZoneConf());
  if (!recusa) {
    if (const std::string erroSchema = nota.ErroSchemaAntesDeAssinar(); !erroSchema.empty())
      recusa = RecusaDoSchema(erroSchema);
    else
      recusa = ConferirAntesDeAssinar(nota.NFe());
  }
  if (recusa) {
    notas.Clear();
    Informar(recusa->Linha1, recusa->Linha2, recusa->Detalhe);
    return;
  }
  notas.AssinarNotas();
  (void)nota.SalvarXML("", "");

  const int ultimaCarta = UltimaCarta(qrNFe);
  qrNFe.Edit();
  qrNFe.FieldByName("XMLPATH").SetAsString(nota.NomeArq());
  qrNFe.FieldByName("CHAVE").SetAsString(
      StringCollection.ManterCaracteres(nota.NFe().infNFe.Id, ConjuntoDe("0123456789")));
  qrNFe.FieldByName("GEROU_NFE").SetAsString("SIM");
  qrNFe.FieldByName("CCE").SetAsInteger(ultimaCarta);
  qrNFe.Post();
  qrNFe.Transaction()->CommitRetaining();

  const std::string texto = "Arquivo gerado em: " + nota.NomeArq();
  (void)Dialogos().Atencao(texto, "!");
  MemoDados->appendPlainText(QString::fromStdString(texto));
  MemoResp->setPlainText(QString::fromStdString(nota.XMLOriginal()));
  pgRespostas->setCurrentWidget(memoLog);
}

void TfrmGerenciarNFE::btnCarregarXMLEnviarClick() {
  btnCarregarXMLEnviar->setEnabled(false);
  bool cursorTrocado = false;
  envio::TAguarde aguarde;
  const envio::TAoSair restaurar([this, &cursorTrocado] {
    btnCarregarXMLEnviar->setEnabled(true);
    if (cursorTrocado) QApplication::restoreOverrideCursor();
  });
  if (!PodeEnviar(qrNFe)) return;

  QApplication::setOverrideCursor(Qt::WaitCursor);
  cursorTrocado = true;
  memoLog->appendPlainText(QStringLiteral("Enviando NF-e. Aguarde..."));
  // Without a note the send and its queries could only fail, and the row would be locked for nothing.
  comandos_nfe::CarregarSomente(ZetaNFe1, qrNFe.FieldByName("XMLPATH").AsString());
  ZetaNFe1.ListaNotas().MontarXMLNotas();
  aguarde.Mostrar("Enviando a NFE! Aguarde...");

  // The send runs off this thread, which keeps painting; the DANFE of an
  // authorised note is printed afterwards, here.
  std::string erro;
  try {
    ExecutarSemStatus(ZetaNFe1, [this] { (void)ZetaNFe1.TransmitirLoteNumero(1, false, false, false); });
  } catch (const std::exception& e) {
    erro = e.what();
  }
  int status = ZetaNFe1.Servicos().ServicoRetRecepcao().cStat;
  if (StringCollection.PosicaoDe("dos dados da nota", erro, 0, false) > 0) {
    MostrarErroNFe(this, kFalhaValidacao, "", {"", kFalhaValidacao, erro}, kTituloNaoEnviada);
    // Nothing was sent: no situation query.
    status = kNadaEnviado;
  }
  envio::ConcluirEnvio(*this, status, aguarde, erro);
}
