/*
 * Builds the event-reception batch. BuildXml empties earlier alerts and text, opens envEvento with
 * the batch number, then WriteEvento writes each item in collection order: its computed Id, its
 * infEvento, the detEvento its type needs and, when a URI is set, the signature skeleton. The
 * author document, the authority and the date offset are taken from the key when the event leaves
 * them unset. Bad keys, documents or short Ids become alerts while writing goes on, so the return
 * value alone tells whether the batch is usable.
 */
#include "pcnEnvEventoNFe.h"

#include "Utf8.h"
#include "ZetaUtilTexto.h"
#include "ZetaUtilXml.h"
#include "pcnAuxiliar.h"
#include "pcnAuxiliarFusoHorario.h"
#include "pcnConstantesNFe.h"

namespace {

// "ID" (2) + six-digit code + 44 key digits + two sequence digits = 54, so a shorter Id means one
// part was short or missing.
constexpr std::size_t kTamanhoIdEvento = 54;

// The leading space lets calls be appended straight after a tag name; Atributo("versao", "1.00")
// gives  versao="1.00", with the value passed through ConvertXmlEntities.
std::string Atributo(std::string_view nome, std::string_view valor) {
  return " " + std::string(nome) + "=\"" + ConvertXmlEntities(valor, false) + "\"";
}

// The layout's date-time followed by the offset of the state with that code.
std::string DataHoraComFuso(TDateTime valor, std::int32_t codigoUF) {
  // The state code is turned into its abbreviation, and the offset is looked up for that state at
  // the moment given, not at the time of the build.
  return IsoDateTimeText(valor) + UtcOffsetForState(SiglaUFDoCodigo(codigoUF), valor);
}

// DocumentoDoAutor uses this to keep all 14 digits for these four types.
bool ManifestacaoDoDestinatario(TCodigoTpEvento tipo) {
  return tipo == tpevManifDestConfirmacao || tipo == tpevManifDestCiencia || tipo == tpevManifDestDesconhecimento ||
         tipo == tpevManifDestOperNaoRealizada;
}

// The author: the event's document, or the issuer's from the key; an issuer
// without CNPJ (series 910 to 969) stands in the key as "000" + CPF.
std::string DocumentoDoAutor(const TInfEvento& evento) {
  std::string documento = KeepDigits(evento.CNPJ);
  if (documento.empty()) documento = CNPJDaChave(evento.chNFe);
  const std::int32_t serie = SerieDaChave(evento.chNFe);
  // The cut applies to a CNPJ set on the event as well as to one taken from the key. Example:
  // series 920 and the 14 digits 00012345678901 give 12345678901, an 11-digit CPF; series 900
  // keeps all 14.
  if (documento.size() == 14 && serie >= 910 && serie <= 969 && !ManifestacaoDoDestinatario(evento.tpEvento))
    documento = documento.substr(3);
  return documento;
}

}  // namespace

std::string MontarIdEvento(const TInfEvento& evento) {
  std::string sequencia = std::to_string(evento.nSeqEvento);
  // nSeqEvento 3 gives "03" and 12 gives "12"; a negative value is left unpadded.
  if (evento.nSeqEvento >= 0 && evento.nSeqEvento < 10) sequencia.insert(0, "0");
  return "ID" + evento.CodigoDoEvento() + KeepDigits(evento.chNFe) + sequencia;
}

bool TEventoNFe::BuildXml() {
  // Alerts of an earlier build would make a good build look bad.
  gerador_.ListaDeAlertas().clear();
  gerador_.SetArquivoFormatoXML("");
  gerador_.EscreverGrupo("envEvento" + Atributo("xmlns", kNamespaceNFe) + Atributo("versao", Versao));
  // Written from its own digits: a batch number may be past 32 bits.
  gerador_.EscreverCampo(fcTexto, "HP03", "idLote", 1, 15, 1, std::to_string(idLote), "Numero do Lote");
  // WriteEvento stores each Id back into its item, which is why the loop takes the items as
  // non-const.
  for (TInfEventoCollectionItem& item : Evento) WriteEvento(item);
  gerador_.EscreverGrupo("/envEvento");
  return gerador_.ListaDeAlertas().empty();
}

void TEventoNFe::WriteEvento(TInfEventoCollectionItem& item) {
  TInfEvento& evento = item.InfEvento;
  // The Id is computed first because the start tag's attribute and the length check after it both
  // need it.
  evento.Id = MontarIdEvento(evento);
  gerador_.EscreverGrupo("evento" + Atributo("xmlns", kNamespaceNFe) + Atributo("versao", Versao));
  gerador_.EscreverGrupo("infEvento" + Atributo("Id", evento.Id));
  // A short Id raises the alert, but the element is still written and building goes on.
  if (utf8::Length(evento.Id) < kTamanhoIdEvento) gerador_.RegistrarAlerta("HP07", "ID", "", "ID de Evento inválido");
  WriteInfEvento(evento);
  WriteDetEvento(item);
  gerador_.EscreverGrupo("/infEvento");
  // The signature generator takes this generator's indentation setting, so the appended text
  // matches the rest of the message.
  if (!item.Signature.URI().empty()) {
    TGerador& assinatura = item.Signature.Gerador();
    assinatura.Opcoes().IdentarXML = gerador_.Opcoes().IdentarXML;
    // A value too long for the skeleton must not pass as a good build.
    if (!item.Signature.MontarAssinatura())
      for (const std::string& alerta : assinatura.ListaDeAlertas()) gerador_.ListaDeAlertas().push_back(alerta);
    // The skeleton is appended whether or not MontarAssinatura succeeded, after infEvento closes
    // and before evento closes.
    gerador_.AcrescentarTexto(assinatura.ArquivoFormatoXML());
  }
  gerador_.EscreverGrupo("/evento");
}

void TEventoNFe::WriteInfEvento(const TInfEvento& evento) {
  // One effective code serves both cOrgao and the offset of dhEvento, so with cOrgao 0 the state
  // in the key decides both.
  const std::int32_t orgao = evento.OrgaoEfetivo();
  gerador_.EscreverCampo(fcInteiro, "HP08", "cOrgao", 1, 2, 1, orgao);
  gerador_.EscreverCampo(fcTexto, "HP09", "tpAmb", 1, 1, 1, TpAmbParaTexto(evento.tpAmb), "Identificação do Ambiente");
  WriteDocumento("HP10", "HP11", DocumentoDoAutor(evento));
  gerador_.EscreverCampo(fcTexto, "HP12", "chNFe", 44, 44, 1, evento.chNFe, "Chave do DFe");
  if (!IsValidAccessKey(evento.chNFe)) gerador_.RegistrarAlerta("HP12", "chNFe", "", "Chave de NFe inválida");
  gerador_.EscreverCampo(fcTexto, "HP13", "dhEvento", 1, 50, 1, DataHoraComFuso(evento.dhEvento, orgao));
  gerador_.EscreverCampo(fcInteiro, "HP14", "tpEvento", 6, 6, 1, evento.CodigoDoEvento());
  gerador_.EscreverCampo(fcInteiro, "HP15", "nSeqEvento", 1, 2, 1, evento.nSeqEvento);
  // verEvento comes from the message's Versao, not from TInfEvento::verEvento.
  gerador_.EscreverCampo(fcTexto, "HP16", "verEvento", 1, 4, 1, Versao);
}

// A document of neither 14 nor 11 digits would leave out the element the
// layout requires, so it is reported rather than silently dropped.
void TEventoNFe::WriteDocumento(std::string_view idCNPJ, std::string_view idCPF, std::string_view documento) {
  // Chooses by length alone. A 14- or 11-digit value is written even when its check digits fail,
  // and only the alert marks it.
  if (documento.size() == 14) {
    gerador_.EscreverCampo(fcTexto, idCNPJ, "CNPJ", 14, 14, 1, documento, "CNPJ(MF)");
    if (!CNPJValido(documento)) gerador_.RegistrarAlerta(idCNPJ, "CNPJ", "CNPJ(MF)", kAlertaInvalido);
  } else if (documento.size() == 11) {
    gerador_.EscreverCampo(fcTexto, idCPF, "CPF", 11, 11, 1, documento, "CPF");
    if (!CPFValido(documento)) gerador_.RegistrarAlerta(idCPF, "CPF", "CPF", kAlertaInvalido);
  } else if (documento.empty()) {
    gerador_.RegistrarAlerta(idCNPJ, "CNPJ/CPF", "CNPJ(MF)/CPF", kAlertaVazio);
  } else {
    // The bad text goes into the alert in brackets; a nine-digit 123456789 gives the invalid
    // message followed by [123456789].
    gerador_.RegistrarAlerta(idCNPJ, "CNPJ/CPF", "CNPJ(MF)/CPF",
                             std::string(kAlertaInvalido) + " [" + std::string(documento) + "]");
  }
}

void TEventoNFe::WriteDetEvento(const TInfEventoCollectionItem& item) {
  const TInfEvento& evento = item.InfEvento;
  const TDetEvento& det = evento.detEvento;
  gerador_.EscreverGrupo("detEvento" + Atributo("versao", Versao));
  // descEvento is always the fixed table text, never TDetEvento::descEvento.
  gerador_.EscreverCampo(fcTexto, "HP19", "descEvento", 4, 60, 1, evento.DescricaoDoEvento());
  // Types without a case, such as confirmation, awareness and non-recognition, write only
  // descEvento.
  switch (evento.tpEvento) {
    case tpevCCe:
      // xCondUso() is never empty here, since AtribuirCondUso puts the fixed text back when given
      // an empty one.
      gerador_.EscreverCampo(fcTexto, "HP20", "xCorrecao", 15, 1000, 1, det.xCorrecao);
      gerador_.EscreverCampo(fcTexto, "HP20a", "xCondUso", 1, 5000, 1, det.xCondUso());
      break;
    case tpevCancelamento:
      gerador_.EscreverCampo(fcTexto, "HP20", "nProt", 15, 15, 1, det.nProt);
      gerador_.EscreverCampo(fcTexto, "HP21", "xJust", 15, 255, 1, det.xJust);
      break;
    case tpevManifDestOperNaoRealizada:
      gerador_.EscreverCampo(fcTexto, "HP21", "xJust", 15, 255, 1, det.xJust);
      break;
    case tpevEPECNFe:
      WriteEpec(item);
      break;
    case tpevPedProrrog1:
    case tpevPedProrrog2:
      WritePedidoProrrogacao(det);
      break;
    case tpevCanPedProrrog1:
    case tpevCanPedProrrog2:
      gerador_.EscreverCampo(fcTexto, "P19", "idPedidoCancelado", 54, 54, 1, det.idPedidoCancelado);
      gerador_.EscreverCampo(fcTexto, "P20", "nProt", 15, 15, 1, det.nProt);
      break;
    case tpevCancelamentoPorSubstituicao:
      WriteCancelamentoSubstituicao(det);
      break;
    default:
      break;
  }
  gerador_.EscreverGrupo("/detEvento");
}

void TEventoNFe::WriteCancelamentoSubstituicao(const TDetEvento& det) {
  gerador_.EscreverCampo(fcInteiro, "HP20", "cOrgaoAutor", 1, 2, 1, det.cOrgaoAutor);
  // tpAutor is fixed at 1 for this type, while EPEC takes it from the event.
  gerador_.EscreverCampo(fcInteiro, "HP21", "tpAutor", 1, 1, 1, "1");
  gerador_.EscreverCampo(fcTexto, "HP22", "verAplic", 1, 20, 1, det.verAplic);
  gerador_.EscreverCampo(fcTexto, "HP23", "nProt", 15, 15, 1, det.nProt);
  gerador_.EscreverCampo(fcTexto, "HP30", "xJust", 15, 255, 1, det.xJust);
  gerador_.EscreverCampo(fcTexto, "HP31", "chNFeRef", 44, 44, 1, det.chNFeRef, "Chave do DFe");
  if (!IsValidAccessKey(det.chNFeRef))
    gerador_.RegistrarAlerta("HP31", "chNFeRef", "", "Chave de NFe Refenciada inválida");
}

void TEventoNFe::WriteEpec(const TInfEventoCollectionItem& item) {
  const TDetEvento& det = item.InfEvento.detEvento;
  gerador_.EscreverCampo(fcInteiro, "P20", "cOrgaoAutor", 1, 2, 1, det.cOrgaoAutor);
  gerador_.EscreverCampo(fcTexto, "P21", "tpAutor", 1, 1, 1, TpAutorParaTexto(det.tpAutor));
  gerador_.EscreverCampo(fcTexto, "P22", "verAplic", 1, 20, 1, det.verAplic);
  gerador_.EscreverCampo(fcTexto, "P23", "dhEmi", 1, 50, 1, DataHoraComFuso(det.dhEmi, det.cOrgaoAutor));
  gerador_.EscreverCampo(fcTexto, "P24", "tpNF", 1, 1, 1, TpNFParaTexto(det.tpNF));
  gerador_.EscreverCampo(fcTexto, "P25", "IE", 2, 14, 1, det.IE);
  const std::string digitos = KeepDigits(item.InfEvento.chNFe);
  // Digits 21 and 22 of the key hold the model. "55" takes the path with vST inside dest. Any
  // other model, or a key of fewer than 22 digits, takes the other path, with the values outside
  // dest and no vST.
  if (digitos.size() >= 22 && digitos.substr(20, 2) == "55") {
    WriteEpecDestNFe(item);
  } else {
    WriteEpecDestNFCe(item);
    WriteValoresEpec(det, false);
  }
}

void TEventoNFe::WritePedidoProrrogacao(const TDetEvento& det) {
  gerador_.EscreverCampo(fcTexto, "P19", "nProt", 15, 15, 1, det.nProt);
  // Each item's numItem becomes an attribute of its own itemPedido; an empty list writes only
  // nProt.
  for (const TitemPedidoCollectionItem& pedido : det.itemPedido) {
    gerador_.EscreverGrupo("itemPedido" + Atributo("numItem", std::to_string(pedido.numItem)));
    gerador_.EscreverCampo(fcDecimal2, "P22", "qtdeItem", 1, 15, 1, pedido.qtdeItem, "***");
    gerador_.EscreverGrupo("/itemPedido");
  }
}

// comST is true only on the model-55 path, the only one that writes vST.
void TEventoNFe::WriteValoresEpec(const TDetEvento& det, bool comST) {
  gerador_.EscreverCampo(fcDecimal2, "P32", "vNF", 1, 15, 1, det.vNF, "Valor Total do DF-e");
  gerador_.EscreverCampo(fcDecimal2, "P33", "vICMS", 1, 15, 1, det.vICMS, "Valor do ICMS");
  if (comST)
    gerador_.EscreverCampo(fcDecimal2, "P34", "vST", 1, 15, 1, det.vST, "Valor TOTAL Icms substituição Tributária");
}

void TEventoNFe::WriteEpecDestNFe(const TInfEventoCollectionItem& item) {
  const TDestinatario& dest = item.InfEvento.detEvento.dest;
  gerador_.EscreverGrupo("dest");
  WriteUFDocumentoDest(dest);
  // IE is optional in dest and is written only when set.
  if (!dest.IE.empty()) gerador_.EscreverCampo(fcTexto, "P31", "IE", 2, 14, 1, dest.IE);
  WriteValoresEpec(item.InfEvento.detEvento, true);
  gerador_.EscreverGrupo("/dest");
}

void TEventoNFe::WriteEpecDestNFCe(const TInfEventoCollectionItem& item) {
  const TDestinatario& dest = item.InfEvento.detEvento.dest;
  // dest is optional for this model: without UF, or with neither a document nor a foreign id,
  // nothing is written.
  if (dest.UF.empty() || (dest.CNPJCPF.empty() && dest.idEstrangeiro.empty())) return;
  gerador_.EscreverGrupo("dest");
  WriteUFDocumentoDest(dest);
  gerador_.EscreverGrupo("/dest");
}

void TEventoNFe::WriteUFDocumentoDest(const TDestinatario& dest) {
  gerador_.EscreverCampo(fcTexto, "P27", "UF", 2, 2, 1, dest.UF);
  // A foreign id, or UF "EX", always takes the idEstrangeiro branch, so "EX" without an id writes
  // an empty idEstrangeiro and leaves its length to the generator.
  if (!dest.idEstrangeiro.empty() || dest.UF == "EX")
    gerador_.EscreverCampo(fcTexto, "P30", "idEstrangeiro", 5, 20, 1, dest.idEstrangeiro);
  else
    WriteDocumento("P28", "P29", KeepDigits(dest.CNPJCPF));
}
