/*
 * Builds the XML text of one note. BuildXml clears the previous alerts, derives the layout flags
 * and the access key from the note, and loads the TXT record layout when that option is on. It
 * then writes, through the shared generator and in this order: nfeProc (only when a protocol
 * number exists), NFe, infNFe with its groups, the QR-code supplement, the Signature skeleton and
 * protNFe. The helpers in the anonymous namespace escape values, wrap the QR code in CDATA and
 * tell a fully signed note from an unsigned one. The key built first also feeds the signature URI
 * and the CSRT hash, so MontarChave must run before any group is written.
 */
#include "pcnNFeW.h"

#include "Utf8.h"
#include "ZetaDFeException.h"
#include "ZetaDFeUtil.h"
#include "ZetaUtilTexto.h"
#include "ZetaUtilXml.h"
#include "pcnAuxiliar.h"
#include "pcnAuxiliarFusoHorario.h"
#include "pcnConstantesNFe.h"
#include "pcnLayoutTXT.h"
#include "pcnNFe.h"

namespace {

// Opening and closing markers of a CDATA section. The closing marker is also the sequence EmCDATA
// must break up inside the text.
constexpr std::string_view kAberturaCDATA = "<![CDATA[";
constexpr std::string_view kFechamentoCDATA = "]]>";

// Passes values through ConvertXmlEntities before they go into element content or the Id
// attribute, so a "&" or "<" in them does not alter the markup.
std::string Escapar(std::string_view texto) { return ConvertXmlEntities(texto, false); }

// "]]>" inside the code would end the section early; it is split across two.
std::string EmCDATA(std::string_view texto) {
  // Trace for "a]]>b": the loop copies "a" and writes "]]]]><![CDATA[>" in place of "]]>". It
  // resumes at index 4 and copies "b", giving <![CDATA[a]]]]><![CDATA[>b]]>. A parser reads "a]]"
  // and then a new section holding ">b". Text without "]]>" is copied whole on the first pass.
  std::string corpo;
  for (std::size_t i = 0;;) {
    const std::size_t fim = texto.find(kFechamentoCDATA, i);
    if (fim == std::string_view::npos) {
      corpo += texto.substr(i);
      break;
    }
    corpo += texto.substr(i, fim - i);
    corpo += "]]]]><![CDATA[>";
    i = fim + kFechamentoCDATA.size();
  }
  return std::string(kAberturaCDATA) + corpo + std::string(kFechamentoCDATA);
}

// Builds <tag>valor</tag> with no escaping of its own, so callers pass values that are already
// escaped or made only of digits and codes.
std::string ElementoSimples(std::string_view tag, std::string_view valor) {
  return "<" + std::string(tag) + ">" + std::string(valor) + "</" + std::string(tag) + ">";
}

// The default namespace attribute, written on NFe and on nfeProc.
std::string AtributoNamespace() { return "xmlns=\"" + std::string(kNamespaceNFe) + "\""; }

// True only when digest, signature value and certificate are all filled. A partly filled signature
// is neither Assinada nor SemAssinatura, so both conditional modes in WriteSignature skip it.
bool Assinada(const TSignature& s) {
  return !s.DigestValue().empty() && !s.SignatureValue().empty() && !s.X509Certificate().empty();
}

bool SemAssinatura(const TSignature& s) {
  return s.DigestValue().empty() && s.SignatureValue().empty() && s.X509Certificate().empty();
}

}  // namespace

// Keeps a reference to the note. The generator is configured once here and keeps these settings
// across builds.
TNFeW::TNFeW(TNFe& nfe) : nfe_(nfe) {
  gerador_.SetTagsForaDoCaminho("|?xml version|NFe xmlns|infNFe versao|obsCont|obsFisco|");
  gerador_.Opcoes().QuebraLinha.assign(1, ';');  // line breaks in texts become ";"
}

bool TNFeW::BuildXml() {
  // Alerts from a previous build are dropped, so the return value reflects this build alone.
  gerador_.ListaDeAlertas().clear();
  const double versao = nfe_.infNFe.VersaoOuPadrao();
  // The small tolerance keeps a version stored as 3.0999… in floating point on the 3.10 layout.
  usaLayout310_ = versao >= 3.10 - 1e-9;
  const std::string atributoVersao = nfe_.infNFe.AtributoVersao();
  // Skips the eight characters of versao=" so that an attribute written as versao="4.00" yields
  // 4.00. The TXT layout is chosen by this text.
  versaoTexto_ = atributoVersao.substr(8, 4);
  // Must come before the infNFe opening tag: it rewrites infNFe.Id, which that tag carries, and it
  // sets chaveAcesso_, which is later hashed with the CSRT.
  MontarChave();
  // The TXT layout is cleared on every build, so a build with the option off does not keep the
  // lines loaded by an earlier build.
  gerador_.LayoutArquivoTXT().clear();
  if (opcoes_.GerarTXTSimultaneamente) CarregarLayoutTXT();
  // Both output texts start empty, so repeated builds do not accumulate text.
  gerador_.SetArquivoFormatoXML("");
  gerador_.SetArquivoFormatoTXT("");

  // A note with a protocol number is written as nfeProc, holding the NFe and then protNFe. Without
  // one, NFe stands alone.
  const bool comProtocolo = !nfe_.procNFe.nProt.empty();
  if (comProtocolo) gerador_.EscreverGrupo("nfeProc " + atributoVersao + " " + AtributoNamespace());
  gerador_.EscreverGrupo("NFe " + AtributoNamespace());
  gerador_.EscreverGrupo("infNFe " + atributoVersao + " Id=\"" + Escapar(nfe_.infNFe.Id) + "\"");
  WriteInfNFeGroups();
  gerador_.EscreverGrupo("/infNFe");
  // infNFeSupl and Signature follow the closing infNFe tag, still inside NFe.
  WriteInfNFeSupl();
  WriteSignature();
  gerador_.EscreverGrupo("/NFe");
  if (comProtocolo) {
    WriteProtNFe();
    gerador_.EscreverGrupo("/nfeProc");
  }
  gerador_.ConcluirArquivoTXT(nfe_.infNFe.Id);
  return gerador_.ListaDeAlertas().empty();
}

// The key always comes from the note's own fields, so a stale Id is replaced;
// cNF and cDV are read back so the model agrees with the key it carries. A
// field the key cannot hold is an alert, not a key that names another note.
void TNFeW::MontarChave() {
  // When the Avulsa CNPJ is filled (blanks alone count as empty), the key uses it. Otherwise it
  // uses the issuer's CNPJ or CPF.
  const std::string& documento = utf8::Trim(nfe_.Avulsa.CNPJ).empty() ? nfe_.Emit.CNPJCPF : nfe_.Avulsa.CNPJ;
  const std::string tpEmis = TpEmisParaTexto(nfe_.Ide.tpEmis);
  // Only a single digit converts: "9" gives 9, while "" or "10" gives 0.
  const std::int32_t tipoEmissao = tpEmis.size() == 1 && tpEmis[0] >= '0' && tpEmis[0] <= '9' ? tpEmis[0] - '0' : 0;
  try {
    chaveAcesso_ = MontarChaveAcesso(nfe_.Ide.cUF, documento, nfe_.Ide.serie, nfe_.Ide.dEmi, nfe_.Ide.nNF, tipoEmissao,
                                     nfe_.Ide.cNF, nfe_.Ide.mod);
  } catch (const EZetaDFeException& e) {
    // On failure the key is cleared and Id keeps only the "NFe" prefix, so no other note's key is
    // written. Alert A03 then makes the build answer false.
    chaveAcesso_.clear();
    nfe_.infNFe.Id = "NFe";
    gerador_.RegistrarAlerta("A03", "Id", "Chave de acesso", e.what());
    return;
  }
  // Id becomes "NFe" followed by the key. cDV and cNF are then read back out of that Id.
  nfe_.infNFe.Id = "NFe" + chaveAcesso_;
  nfe_.Ide.cDV = DigitoDaChave(nfe_.infNFe.Id);
  nfe_.Ide.cNF = CodigoNumericoDaChave(nfe_.infNFe.Id);
}

void TNFeW::CarregarLayoutTXT() {
  const std::string layout = LayoutTextForVersion(versaoTexto_);
  std::vector<std::string>& linhas = gerador_.LayoutArquivoTXT();
  std::size_t inicio = 0;
  // Each newline-terminated line of the layout becomes one entry, without its newline.
  for (std::size_t fim = layout.find('\n'); fim != std::string::npos; fim = layout.find('\n', inicio)) {
    linhas.push_back(layout.substr(inicio, fim - inicio));
    inicio = fim + 1;
  }
}

void TNFeW::WriteInfNFeGroups() {
  const double versao = nfe_.infNFe.VersaoOuPadrao();
  WriteIde();
  WriteEmit();
  if (!utf8::Trim(nfe_.Avulsa.CNPJ).empty()) WriteAvulsa();
  // For model 65 the recipient is written only when it has a document, a foreign id or the state
  // EX. Every other model always writes it.
  if (!nfe_.Dest.CNPJCPF.empty() || !nfe_.Dest.idEstrangeiro.empty() || nfe_.Dest.EnderDest.UF == "EX" ||
      nfe_.Ide.mod != 65)
    WriteDest();
  // Pickup and delivery places are written only when their street is not blank.
  if (!utf8::Trim(nfe_.Retirada.xLgr).empty()) WriteRetirada();
  if (!utf8::Trim(nfe_.Entrega.xLgr).empty()) WriteEntrega();
  WriteAutXML();
  WriteDet();
  WriteTotal();
  WriteTransp();
  WriteCobr();
  // Payment is written for every 4.00 note, and from 3.00 for models other than 55.
  if (versao >= 4.0 || (versao >= 3.0 && nfe_.Ide.mod != 55)) WritePag();
  WriteInfAdic();
  WriteExporta();
  WriteCompra();
  WriteCana();
  // infRespTec exists only from layout 4.00.
  if (versao >= 4.0) WriteInfRespTec();
}

// The length rule is the QR code's own: the CDATA wrapper around it does not
// count, so the limits are widened by the wrapper's size.
void TNFeW::WriteInfNFeSupl() {
  const TinfNFeSupl& supl = nfe_.infNFeSupl;
  // A note without a QR code gets no infNFeSupl group.
  if (supl.qrCode.empty()) return;
  const std::string qrCode = EmCDATA(supl.qrCode);
  // For a code with no "]]>" inside, the wrapper adds 9 + 3 = 12 characters, so the limits become
  // 112 to 612. Each "]]>" split inside the code adds 12 more.
  const int envoltorio = static_cast<int>(utf8::Length(qrCode) - utf8::Length(supl.qrCode));
  gerador_.EscreverGrupo("infNFeSupl");
  gerador_.EscreverCampo(fcTexto, "ZX02", "qrCode", 100 + envoltorio, 600 + envoltorio, 1, qrCode,
                         "Texto com o QR-Code impresso no DANFE NFC-e.", false);
  // urlChave is written only from 4.00.
  if (nfe_.infNFe.VersaoOuPadrao() >= 4.0)
    gerador_.EscreverCampo(fcTexto, "ZX03", "urlChave", 21, 85, 1, supl.urlChave,
                           "URL de consulta por chave de acesso a ser impressa no DANFE NFC-e", false);
  gerador_.EscreverGrupo("/infNFeSupl");
}

void TNFeW::WriteSignature() {
  TSignature& assinatura = nfe_.signature;
  bool escrever = false;
  // taSempre and taNunca decide alone. The other two modes depend on whether all three signature
  // values are filled or all three are empty.
  switch (opcoes_.GerarTagAssinatura) {
    case taSempre:
      escrever = true;
      break;
    case taNunca:
      break;
    case taSomenteSeAssinada:
      escrever = Assinada(assinatura);
      break;
    case taSomenteParaNaoAssinada:
      escrever = SemAssinatura(assinatura);
      break;
  }
  if (!escrever) return;
  // The URI refers to infNFe by the digits of its Id. After a failed key it is just "#NFe".
  assinatura.SetURI("#NFe" + KeepDigits(nfe_.infNFe.Id));
  // The skeleton copies the main document's indentation setting before it is built.
  assinatura.Gerador().Opcoes().IdentarXML = gerador_.Opcoes().IdentarXML;
  // The skeleton's own alerts stay with it.
  static_cast<void>(assinatura.MontarAssinatura());
  // The skeleton's text is appended as it stands, after the closing infNFe tag.
  gerador_.AcrescentarTexto(assinatura.Gerador().ArquivoFormatoXML());
}

// Raw text, so every value is escaped here: a reply's "&" or "<" must not
// break the document.
void TNFeW::WriteProtNFe() {
  const TProcNFe& prot = nfe_.procNFe;
  std::string dhRecbto = IsoDateTimeText(prot.dhRecbto);
  // From layout 3.10, dhRecbto carries the UTC offset of the issuing state at that moment.
  if (usaLayout310_) dhRecbto += UtcOffsetForState(SiglaUFDoCodigo(nfe_.Ide.cUF), prot.dhRecbto);
  std::string texto = "<protNFe " + nfe_.infNFe.AtributoVersao() + "><infProt>";
  texto += ElementoSimples("tpAmb", TpAmbParaTexto(prot.tpAmb));
  texto += ElementoSimples("verAplic", Escapar(prot.verAplic));
  texto += ElementoSimples("chNFe", Escapar(prot.chNFe));
  texto += ElementoSimples("dhRecbto", dhRecbto);
  texto += ElementoSimples("nProt", Escapar(prot.nProt));
  texto += ElementoSimples("digVal", Escapar(prot.digVal));
  texto += ElementoSimples("cStat", std::to_string(prot.cStat));
  texto += ElementoSimples("xMotivo", Escapar(prot.xMotivo));
  // cMsg and xMsg are written together, and only when either one has content.
  if (prot.cMsg > 0 || !prot.xMsg.empty()) {
    texto += ElementoSimples("cMsg", std::to_string(prot.cMsg));
    texto += ElementoSimples("xMsg", Escapar(prot.xMsg));
  }
  texto += "</infProt></protNFe>";
  gerador_.AcrescentarTexto(texto);
}
