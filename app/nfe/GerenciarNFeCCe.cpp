// The correction letter: sending and printing.
#include <Clock.h>
#include <DateTimeText.h>

#include "ComandosGerenciarNFe_p.h"
#include "CausasBanco.h"
#include "Dialogos.h"
#include "ForaDaJanela.h"
#include "LancamentoNFe.h"
#include "Protecao.h"
#include "ZetaNFeWebServices.h"
#include "ZetaUtilArquivo.h"
#include "ZetaUtilTexto.h"
#include "pcnConversaoNota.h"
#include "pcnRetEnvEventoNFe.h"
#include "untDados.h"
#include "untFuncoes.h"
#include "untGerenciarNFE.h"
#include "untRelCCe.h"

namespace {

constexpr int kEventoDuplicado = 573;

// The authority registered the letter (and linked it to the note, or not).
bool CartaRegistrada(int cStat) { return cStat == 135 || cStat == 136; }

// The boxes that keep a letter from being sent; true when it may go.
bool PodeCorrigir(db::TQuery& nota) {
  if (comandos_nfe::Sim(nota, "CANCELADA")) {
    MsgAtencao("Esta NFe foi cancelada e não pode ser corrigida por carta!", "!");
    return false;
  }
  if (!comandos_nfe::Sim(nota, "TRANSMITIDA")) {
    ExibirMensagem("Esta NFe ainda não foi transmitida ao fisco!", "", "", "!", "");
    return false;
  }
  // Only tested for existence: the letter does not load the note.
  return !comandos_nfe::ArquivoXMLDaNota(nota, comandos_nfe::kXMLNaoInformado, false).empty();
}

void MontarEvento(TEventoNFe& pedido, const std::string& chave, int sequencia, const std::string& correcao) {
  pedido.Evento.Clear();
  TInfEvento& evento = pedido.Evento.IncluirItem().InfEvento;
  evento.chNFe = chave;
  // The emitter's CNPJ sits in the access key.
  evento.CNPJ = chave.size() >= 20 ? chave.substr(6, 14) : std::string();
  evento.dhEvento = Clock::Now();
  evento.tpEvento = tpevCCe;
  evento.nSeqEvento = sequencia;
  evento.detEvento.xCorrecao = correcao;
}

void Registrar(QPlainTextEdit& memo, const TRetEventoNFe& retorno, const TRetInfEvento& resultado) {
  memo.appendPlainText(QString());
  const std::string linhas[] = {
      "Status   : " + std::to_string(retorno.cStat) + " - " + retorno.xMotivo,
      "Ambiente : " + TpAmbParaTexto(retorno.tpAmb),
      "Versão   : " + retorno.verAplic,
      "Protocolo: " + resultado.nProt,
      "Data/hora: " + FormatarDataHora(Clock::Now(), "c"),
      "Obs      : ",
  };
  for (const std::string& linha : linhas) memo.appendPlainText(QString::fromStdString(linha));
}

// The processed event's file where the component saved it; with saving off,
// where the component keeps event files.
std::string ArquivoDaCarta(TNFeEnvEvento& servico, const TInfEventoCollectionItem& item) {
  if (!item.RetInfEvento.NomeArquivo.empty()) return item.RetInfEvento.NomeArquivo;
  const TInfEvento& evento = item.InfEvento;
  return WithTrailingBackslash(servico.PastaArquivosEvento(evento.CNPJ, evento.detEvento.IE)) + KeepDigits(evento.Id) +
         "-procEventoNFe.xml";
}

}  // namespace

void TfrmGerenciarNFE::ConectarCCe() {
  // The database assigns the row's ID.
  upCCE.InsertSQL = db::SqlLines({"INSERT INTO TBNFE_CCE", "  (NFE, SEQ, DATA_REG, PROTOCOLO, TEXTO)", "VALUES",
                                  "  (:NFE, :SEQ, :DATA_REG, :PROTOCOLO, :TEXTO)"});
  comandos_nfe::ConectarComandos(*this, {{btnCartadeCorrecao, &TfrmGerenciarNFE::btnCartadeCorrecaoClick}},
                                 &TfrmGerenciarNFE::PedirSenhaCertificado);
  comandos_nfe::ConectarComandos(*this, {{Button3, &TfrmGerenciarNFE::Button3Click}});
}

void TfrmGerenciarNFE::btnCartadeCorrecaoClick() {
  try {
    EnviarCartaCorrecao();
  } catch (const Exception& e) {
    Dialogos().Excecao(TextoFalha(e));
  }
}

void TfrmGerenciarNFE::EnviarCartaCorrecao() {
  if (!PodeCorrigir(qrNFe)) return;
  const std::string chave = KeepDigits(qrNFe.FieldByName("CHAVE").AsString());
  // Told before the correction is typed: it could not be sent with that zone.
  if (!comandos_nfe::FusoDoEventoAceito(ZetaNFe1, chave, "envie a carta de correção")) return;
  const std::int64_t lote = std::stoll(FormatarDataHora(Clock::Now(), "yymmddhhnn"));
  const int sequencia = qrNFe.FieldByName("CCE").AsInteger() + 1;
  const std::string digitada = EntreTexto("Carta de correção", "Informe a correção desejada", "", "Valdrin - Pesquisa");
  if (digitada.empty()) return;
  // The text as it goes out (the component's writer drops the accents when
  // set to): the row and the report say what the authority registered.
  const std::string correcao = ZetaNFe1.Configuracoes().Geral().RetirarAcentos ? StripAccents(digitada) : digitada;

  MontarEvento(ZetaNFe1.ListaEventos(), chave, sequencia, correcao);
  bool enviada = false;
  ExecutarSemStatus(ZetaNFe1, [this, lote, &enviada] { enviada = ZetaNFe1.TransmitirEventos(lote); });
  if (!enviada) return;
  TNFeEnvEvento& servico = ZetaNFe1.Servicos().ServicoEvento();
  const TInfEventoCollectionItem& item = ZetaNFe1.ListaEventos().Evento[0];
  const TRetInfEvento& resultado = item.RetInfEvento;
  Registrar(*memoLog, servico.RetornoEvento(), resultado);
  // Only a letter the authority registered is counted and kept.
  if (!CartaRegistrada(resultado.cStat)) {
    // The authority already holds a letter with this sequence (one whose row
    // was never stored): count it, so the next letter takes the next number.
    if (resultado.cStat == kEventoDuplicado) {
      qrNFe.Edit();
      qrNFe.FieldByName("CCE").SetAsInteger(sequencia);
      qrNFe.Post();
      dmDados->tsServer.CommitRetaining();
    }
    ExibirMensagem("A carta de correção não foi registrada",
                   std::to_string(resultado.cStat) + " - " + resultado.xMotivo, "", "!", "");
    return;
  }

  GravarCarta(sequencia, correcao, ArquivoDaCarta(servico, item), resultado);
  Button3->setEnabled(true);
}

// The counter and the letter's row are stored together or not at all.
void TfrmGerenciarNFE::GravarCarta(int sequencia, const std::string& correcao, const std::string& arquivo,
                                   const TRetInfEvento& resultado) {
  try {
    qrNFe.Edit();
    qrNFe.FieldByName("CCE").SetAsInteger(sequencia);
    qrNFe.FieldByName("DATA_CCE").SetAsDate(Clock::Today());
    qrNFe.FieldByName("XML_CCE").SetAsString(arquivo);
    qrNFe.Post();
    qrCCE.Open();
    qrCCE.Append();
    qrCCE.FieldByName("NFE").SetValue(qrNFe.FieldByName("ID").Value());
    qrCCE.FieldByName("SEQ").SetAsInteger(sequencia);
    qrCCE.FieldByName("DATA_REG").SetAsDate(DateOf(resultado.dhRegEvento));
    qrCCE.FieldByName("PROTOCOLO").SetAsString(resultado.nProt);
    qrCCE.FieldByName("TEXTO").SetAsString(correcao);
    qrCCE.Post();
    qrCCE.Close();
    dmDados->tsServer.CommitRetaining();
  } catch (const std::exception& e) {
    const int id = qrNFe.FieldByName("ID").AsInteger();
    try {
      qrCCE.Cancel();
      qrCCE.Close();
    } catch (const std::exception&) {}
    const TPartesFalha falha = PartesFalha(e);
    DesfazerGravacao(*this, id);
    throw Exception("Carta de correção registrada na Sefaz, mas não gravada: " + falha.Causa +
                    "\nAnote o protocolo que o log desta janela mostra." +
                    (falha.Detalhe.empty() ? "" : "\n" + falha.Detalhe));
  }
}

void TfrmGerenciarNFE::Button3Click() {
  try {
    if (!frmRelCCe) frmRelCCe = std::make_shared<TfrmRelCCe>(*dmDados);
    frmRelCCe->Imprimir(qrNFe.FieldByName("ID").AsInteger());
  } catch (const Exception& e) {
    Dialogos().Excecao(TextoFalha(e));
  }
}
