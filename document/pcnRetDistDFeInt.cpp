/*
 * Reads a distribution reply. ReadXml takes the header from the retDistDFeInt group. For each
 * docZip element it appends an item, stores the element's raw content and hands it to
 * LerDocumento. LerDocumento strips blanks, Base64-decodes and inflates the content, then parses
 * the result with a fresh TLeitor. The anonymous helpers fill the note summary, event summary,
 * processed note and processed event structures from that second reader, cutting it group by group
 * with RecortarGrupo before reading fields. All documents of one reply share a budget of
 * kLimiteRespostaDocZip bytes, and each one is also capped at kLimiteDocZip.
 */
#include "pcnRetDistDFeInt.h"

#include <algorithm>
#include <cctype>

#include "Base64.h"
#include "Exception.h"
#include "Utf8.h"
#include "ZetaCompress.h"
#include "ZetaUtilTexto.h"
#include "ZetaUtilXml.h"
#include "pcnMensagem_p.h"

using namespace mensagem;

namespace {

// The field is read with four decimals and passes through a double before it becomes a Currency.
Currency Valor(const TLeitor& leitor, std::string_view tag) {
  return Currency::FromDouble(leitor.LerCampo(fcDecimal4, tag).Decimal());
}

// The event type text is converted for the given document kind; the converter's success flag is
// not checked.
TCodigoTpEvento TpEvento(const TLeitor& leitor, std::string_view tipoDFe) {
  bool ok = false;
  return TextoParaTpEventoDFe(ok, Texto(leitor, "tpEvento"), tipoDFe);
}

// Prefixes the cut group with the UTF-8 XML declaration, so the stored document stands as a file
// of its own.
std::string ComDeclaracao(std::string_view grupo) { return AcrescentarDeclaracaoXml(grupo, kDeclaracaoXmlUtf8); }

// The element's content as received: from the first ">" to "</docZip".
std::string ConteudoDocZip(std::string_view elemento) {
  // Example: for "<docZip NSU=\"5\">QUJD</docZip>" inicio is the ">" after the attributes and the
  // result is "QUJD"; with no ">" at all the result is empty.
  const std::size_t inicio = elemento.find('>');
  if (inicio == std::string_view::npos) return {};
  const std::size_t fim = elemento.find("</docZip", inicio);
  // When no closing tag follows, the length stays npos and everything after the first ">" is
  // returned.
  return std::string(elemento.substr(inicio + 1, fim == std::string_view::npos ? fim : fim - inicio - 1));
}

// Base64 may come wrapped in lines; the blanks between carry nothing.
std::string DocumentoDoZip(std::string_view textoZip, std::size_t limite, const std::string& nsu) {
  std::string base64(textoZip);
  // std::isspace is given an unsigned char, so bytes above 127 never reach it as negative values.
  std::erase_if(base64, [](unsigned char c) { return std::isspace(c) != 0; });
  try {
    // limite is the smaller of the per-document bound and what remains of the reply's budget, so
    // EZLimiteExcedido can arise here for a document under 16 MiB once earlier documents have used
    // most of the 64 MiB.
    return InflateText(crypto::DecodeBase64(base64), limite);
  } catch (const EZLimiteExcedido&) {
    // The message names the fixed bounds shifted down by 20 bits to MiB (16 and 64), not the
    // limite passed in.
    throw Exception("docZip NSU " + nsu + ": documento descompactado excede o limite de " +
                    std::to_string(kLimiteDocZip >> 20) + " MiB por documento e " +
                    std::to_string(kLimiteRespostaDocZip >> 20) + " MiB por resposta");
  }
}

// The status of the note's protocol as its situation; another status leaves it.
void SituacaoDoProtocolo(std::int32_t cStat, TCodigoCSitNFe& situacao) {
  // Example: cStat 100 sets csitnfe1, 101 sets csitnfe3 and 132 sets csitnfe4; a fresh TresDFe
  // starts at csitnfe1.
  switch (cStat) {
    case 100:
      situacao = csitnfe1;
      break;
    case 110:
      situacao = csitnfe2;
      break;
    case 101:
      situacao = csitnfe3;
      break;
    case 132:
      situacao = csitnfe4;
      break;
    default:
      break;
  }
}

// Reads a note summary from the group LerDocumento cut. The key tag is "ch" plus the kind (chNFe
// for "NFe"), and the conversion success flag is ignored.
void LerResumoNota(const TLeitor& doc, std::string_view tipo, TresDFe& r) {
  r.chNFe = Texto(doc, "ch" + std::string(tipo));
  r.CNPJCPF = doc.LerCNPJCPF();
  r.xNome = Texto(doc, "xNome");
  r.IE = Texto(doc, "IE");
  r.dhEmi = DataHora(doc, "dhEmi");
  bool ok = false;
  r.tpNF = TextoParaTpNF(ok, Texto(doc, "tpNF"));
  r.vNF = Valor(doc, "vNF");
  r.digVal = Texto(doc, "digVal");
  r.dhRecbto = DataHora(doc, "dhRecbto");
  r.nProt = Texto(doc, "nProt");
  r.cSitNFe = TextoParaCSitNFe(ok, Texto(doc, "cSitNFe"));
}

// The static_cast keeps only the low byte of nSeqEvento, so 256 would become 0.
void LerResumoEvento(const TLeitor& doc, std::string_view tipo, TresEvento& r) {
  r.cOrgao = Inteiro(doc, "cOrgao");
  r.CNPJCPF = doc.LerCNPJCPF();
  r.chNFe = Texto(doc, "ch" + std::string(tipo));
  r.dhEvento = DataHora(doc, "dhEvento");
  r.tpEvento = TpEvento(doc, tipo);
  r.nSeqEvento = static_cast<std::uint8_t>(Inteiro(doc, "nSeqEvento"));
  r.xEvento = Texto(doc, "xEvento");
  r.dhRecbto = DataHora(doc, "dhRecbto");
  r.nProt = Texto(doc, "nProt");
}

// The summary of a whole processed note, taken from its groups.
void LerNotaProcessada(TLeitor& doc, std::string_view tipo, TresDFe& r) {
  // The CT-e info group is written infCte, so it cannot be built from the kind alone; for "NFe"
  // the name is infNFe.
  const std::string grupoInf = tipo == "CTe" ? "infCte" : "inf" + std::string(tipo);
  const std::string inf(doc.RecortarGrupo(1, grupoInf));
  const std::string marca = "Id=\"" + std::string(tipo);
  // The key is the 44 characters after Id="NFe (or the kind's own prefix); without that attribute
  // chNFe keeps its earlier value.
  if (const std::size_t p = inf.find(marca); p != std::string::npos) r.chNFe = inf.substr(p + marca.size(), 44);
  // Each group is cut before its fields are read, so tags such as xNome or IE that also occur
  // elsewhere in the note are taken from that group.
  if (!doc.RecortarGrupo(1, "emit").empty()) {
    r.CNPJCPF = doc.LerCNPJCPF();
    r.xNome = Texto(doc, "xNome");
    r.IE = Texto(doc, "IE");
  }
  if (!doc.RecortarGrupo(1, "ide").empty()) {
    r.dhEmi = DataHora(doc, "dhEmi");
    // A zero dhEmi falls back to dEmi, read as a date without a time.
    if (r.dhEmi == 0) r.dhEmi = doc.LerCampo(fcData, "dEmi").DataHora();
    bool ok = false;
    r.tpNF = TextoParaTpNF(ok, Texto(doc, "tpNF"));
  }
  if (!doc.RecortarGrupo(1, "total").empty()) {
    r.vNF = Valor(doc, "vNF");
    // A zero vNF inside total falls back to vTPrest once a vPrest group is cut.
    if (r.vNF == Currency() && !doc.RecortarGrupo(1, "vPrest").empty()) r.vNF = Valor(doc, "vTPrest");
  }
  if (!doc.RecortarGrupo(1, "infProt").empty()) {
    r.digVal = Texto(doc, "digVal");
    r.dhRecbto = DataHora(doc, "dhRecbto");
    r.nProt = Texto(doc, "nProt");
    // Only the protocol's cStat decides cSitNFe, through SituacaoDoProtocolo.
    SituacaoDoProtocolo(Inteiro(doc, "cStat"), r.cSitNFe);
  }
}

// Runs with detEvento as the current level-2 group; the CTe, emit and itensAverbados groups are
// cut at level 3 inside it.
void LerDetalheEvento(TLeitor& doc, TprocEvento_DetEvento& d) {
  d.versao = doc.LerAtributo("versao", "detEvento");
  d.nProt = Texto(doc, "nProt");
  d.xJust = Texto(doc, "xJust");
  d.xCorrecao = Texto(doc, "xCorrecao");
  d.descEvento = Texto(doc, "descEvento");
  d.tpAutor = Inteiro(doc, "tpAutor");
  d.verAplic = Texto(doc, "verAplic");
  if (!doc.RecortarGrupo(3, "CTe").empty()) {
    d.CTe.chCTe = Texto(doc, "chCTe");
    bool ok = false;
    d.CTe.modal = TextoParaModal(ok, Texto(doc, "modal"));
    d.CTe.dhEmi = DataHora(doc, "dhEmi");
    d.CTe.nProt = Texto(doc, "nProt");
    d.CTe.dhRecbto = DataHora(doc, "dhRecbto");
  }
  if (!doc.RecortarGrupo(3, "emit").empty()) {
    d.emit.CNPJ = Texto(doc, "CNPJ");
    d.emit.IE = Texto(doc, "IE");
    d.emit.xNome = Texto(doc, "xNome");
  }
  // Each itensAverbados occurrence, counted from 1, adds one item; the loop ends at the first
  // index not found.
  for (int j = 1; !doc.RecortarGrupo(3, "itensAverbados", "", j).empty(); ++j) {
    TitensAverbadosCollectionItem& item = d.itensAverbados.NovoItem();
    item.dhEmbarque = DataHora(doc, "dhEmbarque");
    item.dhAverbacao = DataHora(doc, "dhAverbacao");
    item.nDue = Texto(doc, "nDue");
    item.nItem = Inteiro(doc, "nItem");
    item.nItemDue = Inteiro(doc, "nItemDue");
    item.qItem = Inteiro(doc, "qItem");
    item.motAlteracao = Inteiro(doc, "motAlteracao");
  }
}

// Fills the result part of a processed event from the level-2 result group its caller cut.
void LerResultadoEvento(const TLeitor& doc, std::string_view tipo, TprocEvento_RetInfEvento& r) {
  r.Id = doc.LerAtributo("Id");
  r.tpAmb = TpAmb(doc);
  r.verAplic = Texto(doc, "verAplic");
  r.cOrgao = Inteiro(doc, "cOrgao");
  r.cStat = Inteiro(doc, "cStat");
  r.xMotivo = Texto(doc, "xMotivo");
  r.chNFe = Texto(doc, "ch" + std::string(tipo));
  r.tpEvento = TpEvento(doc, tipo);
  r.xEvento = Texto(doc, "xEvento");
  r.nSeqEvento = Inteiro(doc, "nSeqEvento");
  r.CNPJDest = Texto(doc, "CNPJDest");
  r.dhRegEvento = DataHora(doc, "dhRegEvento");
  r.nProt = Texto(doc, "nProt");
}

// The processed event group is the current group at level 1.
void LerEventoProcessado(TLeitor& doc, std::string_view tipo, TprocEvento& e) {
  e.Id = doc.LerAtributo("Id");
  e.cOrgao = Inteiro(doc, "cOrgao");
  e.tpAmb = TpAmb(doc);
  e.CNPJ = Texto(doc, "CNPJ");
  e.chNFe = Texto(doc, "ch" + std::string(tipo));
  e.dhEvento = DataHora(doc, "dhEvento");
  e.tpEvento = TpEvento(doc, tipo);
  e.nSeqEvento = Inteiro(doc, "nSeqEvento");
  e.verEvento = Texto(doc, "verEvento");
  // detEvento and the result group are both cut at level 2, inside the processed event group.
  if (!doc.RecortarGrupo(2, "detEvento").empty()) LerDetalheEvento(doc, e.detEvento);
  // The plain retEvento name is tried first; the kind-suffixed one (retEventoCTe for "CTe") is
  // tried only when the plain one is missing.
  if (!doc.RecortarGrupo(2, "retEvento").empty() || !doc.RecortarGrupo(2, "retEvento" + std::string(tipo)).empty())
    LerResultadoEvento(doc, tipo, e.RetInfEvento);
}

}  // namespace

bool TRetDistDFeInt::ReadXml() {
  try {
    // TextoRetorno keeps the whole reply even when the root turns out to be absent and false is
    // returned.
    TextoRetorno = leitor_.Arquivo();
    if (leitor_.RecortarGrupo(1, "retDistDFeInt").empty()) return false;
    versao = leitor_.LerAtributo("versao", "retDistDFeInt");
    tpAmb = TpAmb(leitor_);
    verAplic = Texto(leitor_, "verAplic");
    cStat = Inteiro(leitor_, "cStat");
    xMotivo = Texto(leitor_, "xMotivo");
    dhResp = DataHora(leitor_, "dhResp");
    ultNSU = Texto(leitor_, "ultNSU");
    maxNSU = Texto(leitor_, "maxNSU");
    // The reply's budget: each document's inflated size is subtracted, so the next document may
    // use at most what remains, and never more than kLimiteDocZip.
    std::size_t restante = kLimiteRespostaDocZip;
    for (int i = 1; !leitor_.RecortarGrupo(2, "docZip", "", i).empty(); ++i) {
      TdocZipCollectionItem& item = docZip.NovoItem();
      item.NSU = leitor_.LerAtributo("NSU", "docZip");
      item.schema = TextoParaSchemaDFe(leitor_.LerAtributo("schema", "docZip"));
      // Grupo() is the docZip element just cut, so its raw text is stored before decoding; if
      // decoding fails, this item stays in docZip with TextoZip set.
      item.TextoZip = ConteudoDocZip(leitor_.Grupo());
      // Example: after four documents of 15 MiB each, restante is 4 MiB, so the fifth document
      // gets a limit of 4 MiB rather than 16.
      restante -= LerDocumento(item, std::min(kLimiteDocZip, restante));
    }
    return true;
  } catch (const Exception& e) {
    // The caller gets the failure as it was, in the general class.
    throw Exception(e.what());
  }
}

// The four recognitions are not exclusive: TextoDocumento keeps the last one.
std::size_t TRetDistDFeInt::LerDocumento(TdocZipCollectionItem& item, std::size_t limite) {
  std::string texto = DocumentoDoZip(item.TextoZip, limite, item.NSU);
  // The size is taken before the text is moved into the reader.
  const std::size_t tamanho = texto.size();
  TLeitor doc;
  doc.SetArquivo(std::move(texto));
  // The kind names the groups. For "NFe" they are resNFe, resEvento, nfeProc or nfeOSProc, and
  // procEventoNFe.
  const std::string& tipo = SufixoDocumento;
  if (!doc.RecortarGrupo(1, "res" + tipo).empty()) {
    item.TextoDocumento = ComDeclaracao(doc.Grupo());
    LerResumoNota(doc, tipo, item.resDFe);
  }
  if (!doc.RecortarGrupo(1, "resEvento").empty()) {
    item.TextoDocumento = ComDeclaracao(doc.Grupo());
    LerResumoEvento(doc, tipo, item.resEvento);
  }
  // The processed-note roots use the lower-case kind, for example cteProc or cteOSProc for "CTe".
  const std::string tipoMinusculo = utf8::AsciiLower(tipo);
  if (!doc.RecortarGrupo(1, tipoMinusculo + "Proc").empty() ||
      !doc.RecortarGrupo(1, tipoMinusculo + "OSProc").empty()) {
    item.TextoDocumento = ComDeclaracao(doc.Grupo());
    // A processed note fills the same resDFe as a summary, overwriting whatever a resNFe group set
    // before.
    LerNotaProcessada(doc, tipo, item.resDFe);
  }
  if (!doc.RecortarGrupo(1, "procEvento" + tipo).empty()) {
    item.TextoDocumento = ComDeclaracao(doc.Grupo());
    LerEventoProcessado(doc, tipo, item.procEvento);
  }
  // Returns the inflated size so that ReadXml can charge it against the reply's budget.
  return tamanho;
}
