// The protocol query of one note: the request by key, the reading of the
// protocol, cancellation and events, and their merge into the loaded note.

#include <cstring>

#include "Clock.h"
#include "DateTimeText.h"
#include "Utf8.h"
#include "ZetaNFeException.h"
#include "ZetaNFeNotasFiscais.h"
#include "ZetaNFeWebServices.h"
#include "ZetaNFeWebServices_p.h"
#include "ZetaUtilArquivo.h"
#include "ZetaUtilTexto.h"
#include "ZetaUtilXml.h"
#include "pcnAuxiliar.h"
#include "pcnConsSitNFe.h"
#include "pcnConstantesNFe.h"
#include "pcnConversaoNota.h"
#include "pcnNFe.h"
#include "pcnProcNFe.h"
#include "pcnRetConsSitNFe.h"

namespace {

// The text of the time the reply gives right before the protocol number
// (dhRegEvento of an event, dhRecbto of a cancellation), exactly as written;
// empty when the number is not in the reply.
std::string HoraDoProtocolo(const std::string& resposta, const std::string& nProt) {
  // Returns an empty text when the protocol number is empty or is not written in the reply.
  const std::size_t protocolo = resposta.find("<nProt>" + nProt + "</nProt>");
  if (nProt.empty() || protocolo == std::string::npos) return {};
  std::size_t melhor = std::string::npos;
  // For each marker, the last occurrence at or before the protocol is taken, and the nearer of the
  // two wins. For example, with dhRecbto at 100, dhRegEvento at 300 and nProt at 350, the event's
  // time is used.
  for (const char* marca : {"<dhRegEvento>", "<dhRecbto>"}) {
    const std::size_t p = resposta.rfind(marca, protocolo);
    if (p != std::string::npos && (melhor == std::string::npos || p > melhor)) melhor = p + std::strlen(marca);
  }
  if (melhor == std::string::npos) return {};
  // The time runs up to the next '<'. If none follows, find gives npos and the rest of the reply
  // is taken.
  return resposta.substr(melhor, resposta.find('<', melhor) - melhor);
}

}  // namespace

TNFeConsulta::TNFeConsulta(TZetaNFe& componente, TNotasFiscais& notas) : TNFeWebService(componente), notas_(notas) {
  // The constructor clears through Limpar, so a new query starts in the same state as a reset one.
  Limpar();
}

TNFeConsulta::~TNFeConsulta() = default;

void TNFeConsulta::Limpar() {
  TNFeWebService::Limpar();
  IniciarServico(stNFeConsulta, svNfeConsultaProtocolo, "ped-sit", "sit");
  NumeroProtocolo.clear();
  // Limpar clears the protocol, the combined document and the receipt time, but the stored access
  // key is kept.
  DocumentoNFeDFe.clear();
  dhRecbto = 0;
  retorno_ = std::make_unique<TRetConsSitNFe>();
}

void TNFeConsulta::AtribuirChave(const std::string& chave) {
  // The raw text is compared before extracting digits, so a formatted copy of the stored key is
  // checked again. An invalid key raises and leaves the previous key in place.
  if (chave == chaveAcesso_) return;
  const std::string digitos = KeepDigits(chave);
  if (!IsValidAccessKey(digitos)) throw EZetaNFeException("Chave \"" + chave + "\" inválida.");
  chaveAcesso_ = digitos;
}

void TNFeConsulta::DefinirURL() {
  bool ok = false;
  // The model and the state come from the key itself, not from the configuration; the conversion's
  // ok flag is not checked.
  const TpcnModeloDF modelo = TextoParaModeloDF(ok, ModeloDaChave(chaveAcesso_));
  const int uf = CodigoUFDaChave(chaveAcesso_);
  // A loaded note's own environment takes precedence over the configured one.
  const TpcnTipoAmbiente ambiente =
      notas_.Count() > 0 ? notas_.Nota(0).NFe().Ide.tpAmb : ConfiguracoesNFe().WebServices().Ambiente;
  VersaoServico.clear();
  LocalizarPorEstado(modelo, uf, VersaoDFParaNumero(ConfiguracoesNFe().Geral().VersaoDF), ambiente);
}

void TNFeConsulta::DefinirServicoEAction() { DefinirServicoEActionPadrao("NFeConsultaProtocolo4", "/nfeConsultaNF"); }

// The cUF element is always taken from the key's state digits.
std::string TNFeConsulta::ElementoUF() { return "<cUF>" + std::to_string(CodigoUFDaChave(chaveAcesso_)) + "</cUF>"; }

void TNFeConsulta::DefinirDadosMsg() {
  TConsSitNFe cons;
  AplicarOpcoesGerador(cons.Gerador().Opcoes());
  cons.tpAmb = tpAmb;
  cons.chNFe = chaveAcesso_;
  cons.Versao = VersaoServico;
  (void)cons.BuildXml();
  MensagemDados = cons.Gerador().ArquivoFormatoXML();
}

std::string TNFeConsulta::CarimboArquivo() { return std::string(utf8::Trim(chaveAcesso_)); }

bool TNFeConsulta::TratarResposta() {
  retorno_ = std::make_unique<TRetConsSitNFe>();
  TRetConsSitNFe& ret = *retorno_;
  // Each of the three result element names is tried when extracting the reply.
  LerResultados(ret, ExtrairResposta({"NfeConsultaNF2Result", "NfeConsultaNFResult", "nfeResultMsg"}));
  // Cancellations are read first. The authorisation protocol fills the fields only when nothing
  // was cancelled, so a cancellation's number and time win.
  const bool cancelado = LerCancelamentos();
  if (!cancelado && !ret.protNFe.nProt.empty()) {
    NumeroProtocolo = ret.protNFe.nProt;
    dhRecbto = ret.protNFe.dhRecbto;
    Mensagem = ret.protNFe.xMotivo;
  }
  // Only authorised or cancelled replies go on; any other status returns false before any merge or
  // save.
  const bool resultado = TZetaNFe::StatusAutorizado(cStat) || TZetaNFe::StatusCancelado(cStat);
  if (!resultado) return false;
  // With no notes loaded, only the events are saved, one file each. This needs SepararEventos and
  // Salvar set and at least one event in the reply.
  if (notas_.Count() == 0) {
    const TArquivosConfNFe& arquivos = ConfiguracoesNFe().Arquivos();
    const std::string eventos = TextoEventos();
    if (SepararEventos && arquivos.Salvar && !eventos.empty()) SalvarEventosSeparados(eventos);
    return true;
  }
  // Only the first note whose key matches is merged. If none matches, nothing changes and the
  // result is still true.
  for (int n = 0; n < notas_.Count(); ++n) {
    if (notas_.Nota(n).NumeroChave() != chaveAcesso_) continue;
    MesclarNaNota(notas_.Nota(n));
    break;
  }
  return true;
}

bool TNFeConsulta::LerCancelamentos() {
  const TRetConsSitNFe& ret = *retorno_;
  bool cancelado = false;
  // A cancellation result with a positive status marks the note cancelled. Its message, however,
  // is the reply's xMotivo.
  if (ret.retCancNFe.cStat > 0) {
    cancelado = true;
    NumeroProtocolo = ret.retCancNFe.nProt;
    dhRecbto = ret.retCancNFe.dhRecbto;
    Mensagem = ret.xMotivo;
  }
  // Each cancellation event, including cancellation by substitution, overwrites the previous one,
  // so the last one in reply order decides.
  for (int e = 0; e < ret.procEventoNFe.Count(); ++e) {
    const TRetInfEventoCollection& resultados = ret.procEventoNFe[e].RetEventoNFe.retEvento;
    for (int r = 0; r < resultados.Count(); ++r) {
      const TRetInfEvento& info = resultados[r].RetInfEvento;
      if (info.tpEvento != tpevCancelamento && info.tpEvento != tpevCancelamentoPorSubstituicao) continue;
      cancelado = true;
      NumeroProtocolo = info.nProt;
      dhRecbto = info.dhRegEvento;
      Mensagem = info.xMotivo;
    }
  }
  return cancelado;
}

std::string TNFeConsulta::TextoEventos() const {
  // The events run from the first procEventoNFe up to the closing retConsSitNFe, or to the end
  // when that tag is missing.
  const std::size_t inicio = RespostaExtraida.find("<procEventoNFe");
  if (inicio == std::string::npos) return "";
  const std::size_t fim = RespostaExtraida.find("</retConsSitNFe", inicio);
  return RespostaExtraida.substr(inicio, fim == std::string::npos ? std::string::npos : fim - inicio);
}

void TNFeConsulta::MesclarNaNota(NotaFiscal& nota) {
  const TRetConsSitNFe& ret = *retorno_;
  const TProcNFe& prot = ret.protNFe;
  const TGeralConfNFe& geral = ConfiguracoesNFe().Geral();
  const bool statusCancelado = TZetaNFe::StatusCancelado(cStat);
  // Take cStat 101 with AtualizarXMLCancelado off and a protNFe status of 100. The cancelled flag
  // turns updating off, the authorised protocol turns it back on, and the else branch then splices
  // the authorisation protocol.
  bool atualizar = !ret.TextoProtNFe.empty();
  if (atualizar && statusCancelado && !geral.AtualizarXMLCancelado) atualizar = false;
  if (!atualizar && TZetaNFe::StatusAutorizado(prot.cStat)) atualizar = true;

  // The same digest rule as the batch services: exact, and an authorised
  // protocol without a digest does not match.
  const std::string digestNota = nota.NFe().signature.DigestValue();
  // A note without a digest is never checked. An authorised protocol with an empty digVal is
  // checked, and that check fails.
  const bool conferir = !digestNota.empty() && (!prot.digVal.empty() || TZetaNFe::StatusAutorizado(prot.cStat));
  // The mismatch raises before the note or its stored XML is touched.
  if (geral.ValidarDigest && conferir && !DigestConfere(digestNota, prot.digVal))
    throw EZetaNFeException("DigestValue do documento " + nota.NumeroChave() + " não confere.");

  TProcNFe& destino = nota.NFe().procNFe;
  // This branch runs only for a cancelled reply with AtualizarXMLCancelado set. Its status, time
  // and number are the cancellation values gathered earlier, not those of protNFe.
  if (atualizar && statusCancelado && geral.AtualizarXMLCancelado) {
    destino.tpAmb = ret.tpAmb;
    destino.verAplic = ret.verAplic;
    destino.chNFe = ret.chNFe;
    destino.cStat = cStat;
    destino.xMotivo = ret.xMotivo;
    destino.dhRecbto = dhRecbto;
    destino.nProt = NumeroProtocolo;
    destino.digVal = prot.digVal;
    destino.Versao = prot.Versao;
    // Spliced as the authority stated it, not rebuilt: the signed note stays
    // as it is and the time keeps the offset it was given with.
    // Without the authority's own time the writer gives the protocol's text.
    const std::string armazenado = nota.XMLOriginal();
    // The time is looked up by the cancellation's protocol number.
    const std::string hora = HoraDoProtocolo(RespostaExtraida, NumeroProtocolo);
    const std::string protocolo = hora.empty() ? TextBetween(nota.MontarXML(), "<protNFe", "</protNFe>", true)
                                               : ProtocoloCancelado(destino, hora);
    // When the protocol carries no version, the service's version is used.
    nota.DefinirXMLOriginal(MontarNFeProc(armazenado, protocolo,
                                          destino.Versao.empty() ? VersaoServico : destino.Versao, nota.NumeroChave()));
  } else if (atualizar) {
    const std::string nfeProc = MontarNFeProc(nota.XMLOriginal(), ret.TextoProtNFe,
                                              prot.Versao.empty() ? VersaoServico : prot.Versao, nota.NumeroChave());
    // The protocol is copied and its version set after the nfeProc text has already been built.
    CopiarProtocolo(destino, prot);
    destino.Versao = prot.Versao;
    nota.DefinirXMLOriginal(nfeProc);
  }
  // The reply's status, whatever was merged: a cancelled note shows it.
  destino.cStat = cStat;

  // DocumentoNFeDFe is rebuilt on every merge, with or without an update. It holds the nfeProc
  // content and the events under the reply's version, and stays empty when the reply has no
  // events.
  const std::string eventos = TextoEventos();
  DocumentoNFeDFe.clear();
  if (!eventos.empty())
    DocumentoNFeDFe = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFeDFe><procNFe versao=\"" + versao + "\">" +
                      ExtractTagContent(nota.XMLOriginal(), "nfeProc") + "</procNFe><procEventoNFe versao=\"" + versao +
                      "\">" + eventos + "</procEventoNFe></NFeDFe>";
  // Files are written only when the note was updated and saving is configured.
  if (atualizar && ConfiguracoesNFe().Arquivos().Salvar) SalvarArquivosDaNota(nota, eventos);
}

// Text fields are escaped, and the key is reduced to its digits. The time is written exactly as
// the reply gave it.
std::string TNFeConsulta::ProtocoloCancelado(const TProcNFe& prot, const std::string& hora) const {
  const std::string versaoProt = prot.Versao.empty() ? VersaoServico : prot.Versao;
  return "<protNFe versao=\"" + versaoProt + "\"><infProt><tpAmb>" + TpAmbParaTexto(prot.tpAmb) + "</tpAmb><verAplic>" +
         ConvertXmlEntities(prot.verAplic, false) + "</verAplic><chNFe>" + KeepDigits(prot.chNFe) +
         "</chNFe><dhRecbto>" + hora + "</dhRecbto><nProt>" + ConvertXmlEntities(prot.nProt, false) +
         "</nProt><digVal>" + ConvertXmlEntities(prot.digVal, false) + "</digVal><cStat>" + std::to_string(prot.cStat) +
         "</cStat><xMotivo>" + ConvertXmlEntities(prot.xMotivo, false) + "</xMotivo></infProt></protNFe>";
}

void TNFeConsulta::SalvarArquivosDaNota(NotaFiscal& nota, const std::string& eventos) {
  // The combined file is written only when events made DocumentoNFeDFe. It goes into the note's
  // default folder, named after the key.
  if (!DocumentoNFeDFe.empty())
    ComponenteNFe().SalvarArquivo(chaveAcesso_ + "-NFeDFe.xml", DocumentoNFeDFe, nota.PastaArquivoPadrao());
  GravarNota(nota);
  if (SepararEventos && !eventos.empty()) SalvarEventosSeparados(eventos);
}

void TNFeConsulta::SalvarEventosSeparados(std::string eventos) {
  const std::string fimEvento = "</procEventoNFe>";
  // Each pass removes one complete block from the front. A missing start tag or an unclosed block
  // ends the loop, and what remains is dropped.
  while (!eventos.empty()) {
    const std::size_t inicio = eventos.find("<procEventoNFe");
    if (inicio == std::string::npos) break;
    const std::size_t fim = eventos.find(fimEvento, inicio);
    if (fim == std::string::npos) break;
    const std::string bloco = eventos.substr(inicio, fim + fimEvento.size() - inicio);
    eventos.erase(0, fim + fimEvento.size());

    // Each block is written again with the NF-e namespace and the reply's version around its
    // content.
    const std::string documento = "<procEventoNFe versao=\"" + versao + "\" xmlns=\"" + std::string(kNamespaceNFe) +
                                  "\">" + ExtractTagContent(bloco, "procEventoNFe") + fimEvento;
    const std::size_t id = documento.find("Id=");
    const std::string nome =
        id == std::string::npos ? FormatarDataHora(Clock::Now(), "yyyymmddhhnnss") : documento.substr(id + 3 + 3, 52);
    bool ok = false;
    // The conversion's ok flag is ignored. The folder depends on the event type and the block's
    // first CNPJ, with an empty IE and the default date.
    const TCodigoTpEvento tipo = TextoParaTpEvento(ok, ExtractTagContent(bloco, "tpEvento"));
    const std::string pasta =
        WithTrailingBackslash(ConfiguracoesNFe().Arquivos().PastaEvento(tipo, ExtractTagContent(bloco, "CNPJ"), ""));
    ComponenteNFe().SalvarArquivo(nome + "-procEventoNFe.xml", documento, pasta);
  }
}

// The summary takes the key, the protocol and the receipt time from this query's own fields, and
// the rest from the stored reply.
std::string TNFeConsulta::ResumoResposta() {
  const TRetConsSitNFe& r = *retorno_;
  return "Versão Layout: " + r.versao + " \r\nIdentificador: " + chaveAcesso_ +
         " \r\nAmbiente: " + TpAmbParaTexto(r.tpAmb) + " \r\nVersão Aplicativo: " + r.verAplic +
         " \r\nStatus Código: " + std::to_string(r.cStat) + " \r\nStatus Descrição: " + r.xMotivo +
         " \r\nUF: " + SiglaUFDoCodigo(r.cUF) + " \r\nChave Acesso: " + chaveAcesso_ +
         " \r\nRecebimento: " + DataDoResumo(dhRecbto, false) + " \r\nProtocolo: " + NumeroProtocolo +
         " \r\nDigest Value: " + r.protNFe.digVal + " \r\n";
}
