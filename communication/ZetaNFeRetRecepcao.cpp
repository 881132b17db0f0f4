// The receipt query: the polling after an asynchronous batch, which merges
// each protocol into its note, and the one-off query of a receipt.

#include <algorithm>

#include "Utf8.h"
#include "ZetaNFeException.h"
#include "ZetaNFeNotasFiscais.h"
#include "ZetaNFeWebServices.h"
#include "ZetaNFeWebServices_p.h"
#include "ZetaUtilTexto.h"
#include "ZetaUtilXml.h"
#include "pcnAuxiliar.h"
#include "pcnConsReciDFe.h"
#include "pcnConversaoNota.h"
#include "pcnNFe.h"
#include "pcnProcNFe.h"
#include "pcnRetConsReciDFe.h"

// ------------------------------------------------------------------ shared

TNFeConsultaRecibo::TNFeConsultaRecibo(TZetaNFe& componente, TNotasFiscais& notas)
    : TNFeWebService(componente), notas_(notas), retornoRecibo_(std::make_unique<TRetConsReciDFe>("NFe")) {}

TNFeConsultaRecibo::~TNFeConsultaRecibo() = default;

// Both the one-off query and the polling call this from their Limpar: it starts the service as a
// receipt query with the file roots "ped-rec" and "pro-rec", and clears the message code and text
// of the last reply.
void TNFeConsultaRecibo::LimparResultados(TStatusNFe status) {
  IniciarServico(status, svNfeRetRecepcao, "ped-rec", "pro-rec");
  xMsg.clear();
  cMsg = 0;
}

// The layout comes from the first note, or from the configured version when there are none. The
// base call saves the header before clearing it, so clearing it again here for a 4.00 note is
// still undone by RestaurarConexao.
void TNFeConsultaRecibo::PrepararServico() {
  VersaoLayout = VersaoDaPrimeiraNota(notas_);
  TNFeWebService::PrepararServico();
  if (VersaoLayout >= ve400) ElementoCabecalho.clear();
}

// Chooses between the authorisation service and the older reception service from layout, model and
// state. The environment it returns is what DefinirDadosMsg sends.
void TNFeConsultaRecibo::DefinirURL() {
  tpAmb = DefinirURLDoLote(notas_, VersaoLayout, svNfeRetAutorizacao, svNfeRetRecepcao);
}

// The older service, or any layout below 4.00, gets a fixed namespace whose action is the
// namespace itself; only 4.00 on the authorisation service takes the name and suffix.
void TNFeConsultaRecibo::DefinirServicoEAction() {
  DefinirServicoEActionDoLote(VersaoLayout, svNfeRetRecepcao, "NfeRetRecepcao2", "NfeRetAutorizacao",
                              "NFeRetAutorizacao4", "/nfeRetAutorizacaoLote");
}

// NumeroRecibo must be set before this runs. The generator's text is sent, and the value BuildXml
// returns is not used.
void TNFeConsultaRecibo::DefinirDadosMsg() {
  TConsReciDFe cons(VersaoServico, AtributoNamespaceNFe(), "NFe");
  AplicarOpcoesGerador(cons.Gerador().Opcoes());
  cons.tpAmb = tpAmb;
  cons.nRec = NumeroRecibo;
  (void)cons.BuildXml();
  MensagemDados = cons.Gerador().ArquivoFormatoXML();
}

void TNFeConsultaRecibo::LerResposta() {
  TRetConsReciDFe& ret = *retornoRecibo_;
  // The reply is sought under any of these result names. It stays in retornoRecibo_ for ResumoBase
  // and for merging the protocols.
  LerResultados(ret, ExtrairResposta({"nfeRetAutorizacaoResult", "nfeRetAutorizacaoLoteResult", "nfeResultMsg",
                                      "nfeRetRecepcao2Result"}));
  cMsg = ret.cMsg;
  xMsg = ret.xMsg;
}

std::string TNFeConsultaRecibo::ResumoBase(bool comMensagens) {
  const TRetConsReciDFe& r = *retornoRecibo_;
  std::string texto = "Versão Layout: " + r.versao + " \r\nAmbiente: " + TpAmbParaTexto(r.tpAmb) +
                      " \r\nVersão Aplicativo: " + r.verAplic + " \r\nRecibo: " + r.nRec +
                      " \r\nStatus Código: " + std::to_string(r.cStat) + " \r\nStatus Descrição: " + r.xMotivo +
                      " \r\nUF: " + SiglaUFDoCodigo(r.cUF) + " \r\n";
  // The cMsg and xMsg lines are added only on request. Each line ends in " \r\n", as the lines
  // above do.
  if (comMensagens) texto += "cMsg: " + std::to_string(r.cMsg) + " \r\nxMsg: " + r.xMsg + " \r\n";
  return texto;
}

// ------------------------------------------------------------------ one-off query

void TNFeRecibo::Limpar() {
  TNFeWebService::Limpar();
  LimparResultados(stNFeRecibo);
  // A fresh reply object each time, so protocols from an earlier query never outlive a clear.
  retornoRecibo_ = std::make_unique<TRetConsReciDFe>("NFe");
}

bool TNFeRecibo::TratarResposta() {
  LerResposta();
  // Only cStat 104 counts as success, which is the same code the polling needs before it merges
  // protocols.
  return cStat == 104;
}

// ------------------------------------------------------------------ polling

void TNFeRetRecepcao::Limpar() {
  TNFeWebService::Limpar();
  LimparResultados(stNFeRetRecepcao);
  ChaveNFe.clear();
  NumeroProtocolo.clear();
  // The protocols of the reply about to be replaced are taken back out of the notes they were
  // merged into.
  if (retornoRecibo_) DesfazerProtocolos();
  retornoRecibo_ = std::make_unique<TRetConsReciDFe>("NFe");
}

void TNFeRetRecepcao::LimparLote() {
  Limpar();
  // Limpar keeps the receipt number, so a retry polls the same receipt; only this also forgets it.
  NumeroRecibo.clear();
}

void TNFeRetRecepcao::DesfazerProtocolos() {
  const TProtDFeCollection& protocolos = retornoRecibo_->ProtDFe;
  for (int p = 0; p < protocolos.Count(); ++p) {
    const std::string chave = KeepDigits(protocolos[p].chNFe);
    for (int n = 0; n < notas_.Count(); ++n) {
      // Keys are compared by digits only. Every note with a matching key is cleared, duplicates
      // included.
      if (notas_.Nota(n).NumeroChave() != chave) continue;
      LimparProtocolo(notas_.Nota(n).NFe().procNFe);
    }
  }
}

bool TNFeRetRecepcao::Processar() {
  // The destructor sets the status back to idle on every way out of Processar, thrown exceptions
  // included. EncerrarServico no longer does this, so the status stays on polling between
  // attempts.
  struct VoltaAoOcioso {
    TZetaNFe& nfe;
    ~VoltaAoOcioso() { nfe.AlterarStatus(stIdle); }
  } volta{ComponenteNFe()};
  ComponenteNFe().AlterarStatus(stNFeRetRecepcao);
  const TWebServicesConf& ws = ConfiguracoesNFe().WebServices();
  AguardarMilissegundos(ws.AguardarConsultaRet);
  // The retry interval is at least one second: a configured 0 gives 1000 ms.
  const std::uint32_t intervalo = std::max<std::uint32_t>(1000, ws.IntervaloTentativas());
  bool emProcessamento = TNFeWebService::Processar();
  // The first query plus at most Tentativas more, while each call returns true. TratarResposta
  // returns true for cStat 105. With Tentativas 3, that means up to four queries and three waits.
  for (int i = 0; emProcessamento && i < ws.Tentativas(); ++i) {
    AguardarMilissegundos(intervalo);
    emProcessamento = TNFeWebService::Processar();
  }
  // A final code other than 104, including 105 after the last attempt, merges nothing and returns
  // false.
  return cStat == 104 ? AplicarProtocolos() : false;
}

bool TNFeRetRecepcao::TratarResposta() {
  LerResposta();
  return cStat == 105;
}

// The status stays "polling" through the waits; Processar ends it.
void TNFeRetRecepcao::EncerrarServico() { RestaurarConexao(); }

std::string TNFeRetRecepcao::CarimboArquivo() { return std::string(utf8::Trim(NumeroRecibo)); }

namespace {

NotaFiscal* NotaDaChave(TNotasFiscais& notas, const std::string& chave) {
  for (int n = 0; n < notas.Count(); ++n)
    if (notas.Nota(n).NumeroChave() == chave) return &notas.Nota(n);
  return nullptr;
}

}  // namespace

void TNFeRetRecepcao::ConferirDigests() {
  if (!ConfiguracoesNFe().Geral().ValidarDigest) return;
  const TProtDFeCollection& protocolos = retornoRecibo_->ProtDFe;
  for (int p = 0; p < protocolos.Count(); ++p) {
    const TProtDFeCollectionItem& prot = protocolos[p];
    NotaFiscal* nota = NotaDaChave(notas_, KeepDigits(prot.chNFe));
    // A protocol whose key matches no loaded note is ignored here and in AplicarProtocolos.
    if (!nota) continue;
    // A rejection merges only its status; a digest it carries must still match.
    if (prot.digVal.empty() && !TZetaNFe::StatusAutorizado(prot.cStat)) continue;
    // DigestConfere fails on an empty protocol digest, so an authorised protocol without one
    // throws.
    if (!DigestConfere(nota->NFe().signature.DigestValue(), prot.digVal))
      throw EZetaNFeException("DigestValue do documento " + nota->NumeroChave() + " não confere.");
  }
}

bool TNFeRetRecepcao::AplicarProtocolos() {
  const TProtDFeCollection& protocolos = retornoRecibo_->ProtDFe;
  // The first protocol's reason fills both fields; MontarMensagemNaoConfirmadas may replace
  // Mensagem afterwards.
  if (protocolos.Count() > 0) xMotivo = Mensagem = protocolos[0].xMotivo;
  // Every digest is checked before any note changes, so a mismatch leaves
  // the whole batch as it was.
  ConferirDigests();
  for (int p = 0; p < protocolos.Count(); ++p) {
    const TProtDFeCollectionItem& prot = protocolos[p];
    NotaFiscal* nota = NotaDaChave(notas_, KeepDigits(prot.chNFe));
    if (!nota) continue;
    TProcNFe& destino = nota->NFe().procNFe;
    // The protocol data is copied for rejections as well. Only authorised notes get the nfeProc
    // text and are saved.
    CopiarProtocolo(destino, prot);
    if (!TZetaNFe::StatusAutorizado(prot.cStat)) continue;
    nota->DefinirXMLOriginal(
        MontarNFeProc(nota->ObterXMLAssinado(), prot.TextoProtocolo, VersaoServico, nota->NumeroChave()));
    SalvarNotaProcessada(*nota);
  }
  bool algumaProcessada = false;
  // This is true if any loaded note reports processed, including notes processed before this
  // reply.
  for (int n = 0; n < notas_.Count(); ++n) algumaProcessada = algumaProcessada || notas_.Nota(n).FoiProcessada();
  MontarMensagemNaoConfirmadas();
  if (protocolos.Count() > 0) {
    ChaveNFe = protocolos[0].chNFe;
    NumeroProtocolo = protocolos[0].nProt;
    // The batch's 104 is replaced by the first protocol's own code.
    cStat = protocolos[0].cStat;
  }
  return algumaProcessada;
}

void TNFeRetRecepcao::MontarMensagemNaoConfirmadas() {
  std::string lista;
  for (int n = 0; n < notas_.Count(); ++n) {
    const NotaFiscal& nota = notas_.Nota(n);
    if (nota.FoiProcessada()) continue;
    // Each line reads "nNF->code-reason", e.g. "15->302-" followed by the reason. Mensagem is
    // replaced only when some note is not processed.
    lista += std::to_string(nota.NFe().Ide.nNF) + "->" + std::to_string(nota.CodigoStatus()) + "-" +
             nota.MotivoStatus() + "\r\n";
  }
  if (!lista.empty()) Mensagem = "Nota(s) não confirmadas:\r\n" + lista;
}
