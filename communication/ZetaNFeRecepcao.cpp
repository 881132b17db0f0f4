// Batch reception: the enviNFe message, the receipt of an asynchronous batch
// and the protocol of a synchronous one, merged into its note.

#include "Base64.h"
#include "Utf8.h"
#include "ZetaCompress.h"
#include "ZetaNFeException.h"
#include "ZetaNFeNotasFiscais.h"
#include "ZetaNFeWebServices.h"
#include "ZetaNFeWebServices_p.h"
#include "ZetaUtilTexto.h"
#include "ZetaUtilXml.h"
#include "pcnAuxiliar.h"
#include "pcnConversaoNota.h"
#include "pcnNFe.h"
#include "pcnProcNFe.h"
#include "pcnRetConsSitNFe.h"
#include "pcnRetEnvNFe.h"

namespace {

// Limit in bytes (512000) on the message as sent, measured after any compression.
constexpr std::size_t kLimiteDados = 500 * 1024;

}  // namespace

TNFeRecepcao::TNFeRecepcao(TZetaNFe& componente, TNotasFiscais& notas) : TNFeWebService(componente), notas_(notas) {
  // Limpar creates both reply holders, which the later reads dereference without a check.
  Limpar();
}

TNFeRecepcao::~TNFeRecepcao() = default;

void TNFeRecepcao::Limpar() {
  TNFeWebService::Limpar();
  // Each clear puts the service back to reception, with "env-lot" and "rec" as the request and
  // reply file roots.
  IniciarServico(stNFeRecepcao, svNfeRecepcao, "env-lot", "rec");
  NumeroRecibo.clear();
  NumeroProtocolo.clear();
  TMed = 0;
  dhRecbto = 0;
  retornoEnvio_ = std::make_unique<TretEnvNFe>();
  retornoSincrono_ = std::make_unique<TRetConsSitNFe>();
}

void TNFeRecepcao::PrepararServico() {
  // The layout comes from the first note of the list; from 4.00 on, the header element is dropped.
  VersaoLayout = VersaoDaPrimeiraNota(notas_);
  TNFeWebService::PrepararServico();
  // The notes' own layout decides the header, not the configuration.
  if (VersaoLayout < ve400) return;
  ElementoCabecalho.clear();
}

// The address and environment are chosen from the notes, between the authorisation and reception
// services.
void TNFeRecepcao::DefinirURL() { tpAmb = DefinirURLDoLote(notas_, VersaoLayout, svNfeAutorizacao, svNfeRecepcao); }

void TNFeRecepcao::DefinirServicoEAction() {
  DefinirServicoEActionDoLote(VersaoLayout, svNfeRecepcao, "NfeRecepcao2", "NfeAutorizacao", "NFeAutorizacao4",
                              "/nfeAutorizacaoLote");
  if (CompactarLote) {
    // With compression, the SOAP action gets "LoteZip" before layout 4.00 and "ZIP" from 4.00, and
    // the body element becomes the Zip one.
    SoapAction += VersaoLayout < ve400 ? "LoteZip" : "ZIP";
    ElementoCorpo = "nfeDadosMsgZip";
  } else {
    ElementoCorpo = "nfeDadosMsg";
  }
}

void TNFeRecepcao::DefinirDadosMsg() {
  std::string indSinc;
  // indSinc is sent only for the authorisation service, an NFC-e or layout 3.10 and later; its
  // value follows ModoSincrono.
  if (TipoServico == svNfeAutorizacao || ConfiguracoesNFe().Geral().ModeloDF() == moNFCe || VersaoLayout >= ve310)
    indSinc = std::string("<indSinc>") + (ModoSincrono ? "1" : "0") + "</indSinc>";
  std::string notas;
  for (int i = 0; i < notas_.Count(); ++i)
    notas += "<NFe" + TextBetween(notas_.Nota(i).ObterXMLAssinado(), "<NFe", "</NFe>") + "</NFe>";
  MensagemDados = "<enviNFe " + AtributoNamespaceNFe() + " versao=\"" + VersaoServico + "\"><idLote>" + NumeroLote +
                  "</idLote>" + indSinc + notas + "</enviNFe>";
  // Compression is gzip, then Base64.
  if (CompactarLote) MensagemDados = crypto::EncodeBase64(GzipText(MensagemDados));
  // The size is reported in whole kilobytes, e.g. 600000 bytes gives 585.
  if (MensagemDados.size() > kLimiteDados)
    LancarErro("Tamanho do XML de Dados superior a 500 Kbytes. Tamanho atual: " +
               std::to_string(MensagemDados.size() / 1024) + " Kbytes");
  NumeroRecibo.clear();
}

std::string TNFeRecepcao::CarimboArquivo() {
  const std::string lote = std::string(utf8::Trim(NumeroLote));
  // Asynchronous files are stamped with the batch number. Synchronous ones use the receipt under
  // "pro-rec" when one came back, else the batch under "pro-lot".
  if (!ModoSincrono) return lote;
  if (!NumeroRecibo.empty()) {
    RaizArquivoResposta = "pro-rec";
    return NumeroRecibo;
  }
  RaizArquivoResposta = "pro-lot";
  return lote;
}

bool TNFeRecepcao::TratarResposta() {
  const std::string texto =
      ExtrairResposta({"nfeAutorizacaoLoteResult", "nfeAutorizacaoResult", "nfeAutorizacaoLoteZipResult",
                       "nfeResultMsg", "nfeResultMsgZip", "nfeRecepcaoLote2Result"});
  // An NF-e before layout 3.10 is read as asynchronous even in synchronous mode.
  const bool assincrono = !ModoSincrono || (ConfiguracoesNFe().Geral().ModeloDF() == moNFe && VersaoLayout < ve310);
  return assincrono ? LerAssincrono(texto) : LerSincrono(texto);
}

bool TNFeRecepcao::LerAssincrono(const std::string& texto) {
  TretEnvNFe& ret = *retornoEnvio_;
  LerResultados(ret, texto);
  dhRecbto = ret.infRec.dhRecbto;
  TMed = ret.infRec.tMed;
  NumeroRecibo = std::string(utf8::Trim(ret.infRec.nRec));
  // Only status 103 counts as success here; the receipt kept above is what gets polled afterwards.
  return cStat == 103;
}

bool TNFeRecepcao::LerSincrono(const std::string& texto) {
  TRetConsSitNFe& ret = *retornoSincrono_;
  // The protocol-query reader reads the reply once its root is renamed; only
  // the element names change, never a text value.
  std::string renomeado = texto;
  if (!RenomearElemento(renomeado, "retEnviNFe", "retConsSitNFe"))
    (void)RenomearElemento(renomeado, "retConsReciNFe", "retConsSitNFe");
  ret.Leitor().SetArquivo(renomeado);
  (void)ret.ReadXml();
  versao = ret.versao;
  tpAmb = ret.tpAmb;
  verAplic = ret.verAplic;
  cUF = ret.cUF;
  NumeroRecibo = std::string(utf8::Trim(ret.nRec));
  // The note's protocol status and motive are preferred when present (a positive code, a non-empty
  // text), else the batch's own.
  cStat = ret.protNFe.cStat > 0 ? ret.protNFe.cStat : ret.cStat;
  xMotivo = !ret.protNFe.xMotivo.empty() ? ret.protNFe.xMotivo : ret.xMotivo;
  Mensagem = xMotivo;
  // The authority may keep a synchronous batch for later (103): its receipt
  // is then polled as an asynchronous one's.
  if (ret.cStat == 103 && !NumeroRecibo.empty()) return true;
  // Success needs batch status 104 and an authorised protocol status; only then is the protocol
  // number kept and merged into its note.
  const bool resultado = ret.cStat == 104 && TZetaNFe::StatusAutorizado(ret.protNFe.cStat);
  if (resultado) {
    NumeroProtocolo = ret.protNFe.nProt;
    MesclarProtocoloSincrono();
  }
  return resultado;
}

void TNFeRecepcao::MesclarProtocoloSincrono() {
  // The protocol goes only to the note with the same key, and a key matching no note leaves the
  // list untouched. With ValidarDigest, a digest mismatch raises before the note changes. The
  // note's text then becomes an nfeProc built from its signed XML and the protocol text, and it is
  // saved.
  const TRetConsSitNFe& ret = *retornoSincrono_;
  const TProcNFe& prot = ret.protNFe;
  const std::string chave = KeepDigits(prot.chNFe);
  for (int i = 0; i < notas_.Count(); ++i) {
    NotaFiscal& nota = notas_.Nota(i);
    if (nota.NumeroChave() != chave) continue;
    if (ConfiguracoesNFe().Geral().ValidarDigest && !DigestConfere(nota.NFe().signature.DigestValue(), prot.digVal))
      throw EZetaNFeException("DigestValue do documento " + chave + " não confere.");
    const std::string nfeProc = MontarNFeProc(nota.ObterXMLAssinado(), ret.TextoProtNFe, VersaoServico, chave);
    TProcNFe& destino = nota.NFe().procNFe;
    CopiarProtocolo(destino, prot);
    destino.tpAmb = ret.tpAmb;
    destino.verAplic = ret.verAplic;
    nota.DefinirXMLOriginal(nfeProc);
    SalvarNotaProcessada(nota);
    return;
  }
}

std::string TNFeRecepcao::ResumoResposta() {
  // A synchronous summary reports the protocol's status and key; an asynchronous one reports the
  // batch's status, receipt, reception time and mean time.
  if (ModoSincrono) {
    const TRetConsSitNFe& r = *retornoSincrono_;
    return "Versão Layout: " + r.versao + " \r\nAmbiente: " + TpAmbParaTexto(r.tpAmb) +
           " \r\nVersão Aplicativo: " + r.verAplic + " \r\nStatus Código: " + std::to_string(r.protNFe.cStat) +
           " \r\nStatus Descrição: " + r.protNFe.xMotivo + " \r\nUF: " + SiglaUFDoCodigo(r.cUF) +
           " \r\ndhRecbto: " + DataDoResumo(r.dhRecbto, false) + " \r\nchNFe: " + r.chNFe + " \r\n";
  }
  const TretEnvNFe& r = *retornoEnvio_;
  return "Versão Layout: " + r.versao + " \r\nAmbiente: " + TpAmbParaTexto(r.tpAmb) +
         " \r\nVersão Aplicativo: " + r.verAplic + " \r\nStatus Código: " + std::to_string(r.cStat) +
         " \r\nStatus Descrição: " + r.xMotivo + " \r\nUF: " + SiglaUFDoCodigo(r.cUF) +
         " \r\nRecibo: " + r.infRec.nRec + " \r\nRecebimento: " + DataDoResumo(r.infRec.dhRecbto, true) +
         " \r\nTempo Médio: " + std::to_string(r.infRec.tMed) + " \r\n";
}
