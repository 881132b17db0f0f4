/*
 * Reads an event reply into TRetEventoNFe. ReadXml first clears every field. When an evento group
 * is present, it reads the echoed event: its infEvento, detEvento, dest and Signature. It then
 * reads the header of retEnvEvento or retEvento and adds one result item per infEvento found at
 * level 2 below that root. The local helpers read fields from whichever group the reader last cut.
 * A thrown Exception ends the read with false, keeping what was filled before it.
 */
#include "pcnRetEnvEventoNFe.h"

#include <charconv>

#include "Exception.h"
#include "pcnConversaoNFe.h"

namespace {

// Converts the environment text; the success flag is not checked.
TpcnTipoAmbiente LerTpAmb(const TLeitor& leitor) {
  bool ok = false;
  return TextoParaTpAmb(ok, leitor.LerCampo(fcTexto, "tpAmb").Texto());
}

TCodigoTpEvento LerTpEvento(const TLeitor& leitor) {
  bool ok = false;
  return TextoParaTpEvento(ok, leitor.LerCampo(fcTexto, "tpEvento").Texto());
}

std::string Texto(const TLeitor& leitor, std::string_view tag) { return leitor.LerCampo(fcTexto, tag).Texto(); }
std::int32_t Inteiro(const TLeitor& leitor, std::string_view tag) { return leitor.LerCampo(fcInteiro, tag).Inteiro(); }
// A batch number of up to 15 digits; an empty one is 0.
std::int64_t Inteiro64(const TLeitor& leitor, std::string_view tag) {
  const std::string texto = Texto(leitor, tag);
  std::int64_t valor = 0;
  if (texto.empty()) return 0;
  const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
  if (erro != std::errc() || fim != texto.data() + texto.size())
    throw Exception("Tag <" + std::string(tag) + "> com conteúdo inválido. " + texto);
  return valor;
}
// Two decimals here, passed through a double before Currency.
Currency Valor(const TLeitor& leitor, std::string_view tag) {
  return Currency::FromDouble(leitor.LerCampo(fcDecimal2, tag).Decimal());
}

}  // namespace

bool TRetEventoNFe::ReadXml() {
  // Clearing first keeps a failed or partial read from showing values of an earlier text.
  Limpar();
  bool lido = false;
  try {
    // In a stored processed event the evento group comes before its result; finding it is enough
    // to make the read true.
    if (!leitor_.RecortarGrupo(1, "evento").empty()) {
      LerEvento();
      lido = true;
    }
    std::string_view raiz = "retEnvEvento";
    // retEnvEvento is preferred and a lone retEvento is the fallback; with neither, only the
    // echoed event decides the return value.
    if (leitor_.RecortarGrupo(1, raiz).empty()) {
      raiz = "retEvento";
      if (leitor_.RecortarGrupo(1, raiz).empty()) return lido;
    }
    LerCabecalho(raiz);
    // Each infEvento of the result root, counted from 1, adds an item; its TextoInfEvento keeps
    // the group's raw text before the fields are parsed.
    for (int i = 1; !leitor_.RecortarGrupo(2, "infEvento", "", i).empty(); ++i) {
      TRetInfEvento& resultado = retEvento.NovoItem().RetInfEvento;
      resultado.TextoInfEvento = leitor_.Grupo();
      LerResultado(resultado);
    }
    return true;
  } catch (const Exception&) {
    // Items and fields set before the exception remain.
    return false;
  }
}

// A second text must not show the results or the event of the first.
void TRetEventoNFe::Limpar() {
  idLote = 0;
  versao.clear();
  tpAmb = taProducao;
  verAplic.clear();
  cStat = 0;
  cOrgao = 0;
  xMotivo.clear();
  retEvento.Clear();
  InfEvento = TInfEvento();
  // The signature takes its values through setters, so each one is emptied separately.
  Signature.SetURI("");
  Signature.SetDigestValue("");
  Signature.SetSignatureValue("");
  Signature.SetX509Certificate("");
}

void TRetEventoNFe::LerEvento() {
  // infEvento is cut at level 2 inside evento; without it the event stays as cleared, but the
  // signature is still read.
  if (!leitor_.RecortarGrupo(2, "infEvento").empty()) {
    InfEvento.Id = leitor_.LerAtributo("Id", "infEvento");
    InfEvento.cOrgao = Inteiro(leitor_, "cOrgao");
    InfEvento.tpAmb = LerTpAmb(leitor_);
    InfEvento.CNPJ = leitor_.LerCNPJCPF();
    InfEvento.chNFe = Texto(leitor_, "chNFe");
    InfEvento.dhEvento = leitor_.LerCampo(fcDataHora, "dhEvento").DataHora();
    InfEvento.tpEvento = LerTpEvento(leitor_);
    InfEvento.nSeqEvento = Inteiro(leitor_, "nSeqEvento");
    // The number's own text, "." whatever the workstation's locale.
    InfEvento.verEvento = leitor_.LerCampo(fcDecimal2, "verEvento").Texto();
    LerDetEvento();
  }
  LerAssinatura();
}

void TRetEventoNFe::LerDetEvento() {
  // detEvento is cut at level 3 inside infEvento; without it detEvento stays as Limpar reset it.
  if (leitor_.RecortarGrupo(3, "detEvento").empty()) return;
  TDetEvento& det = InfEvento.detEvento;
  det.descEvento = Texto(leitor_, "descEvento");
  det.xCorrecao = Texto(leitor_, "xCorrecao");
  det.AtribuirCondUso(Texto(leitor_, "xCondUso"));
  det.nProt = Texto(leitor_, "nProt");
  det.xJust = Texto(leitor_, "xJust");
  det.cOrgaoAutor = Inteiro(leitor_, "cOrgaoAutor");
  // One ok flag serves both conversions and is never checked.
  bool ok = false;
  det.tpAutor = TextoParaTpAutor(ok, Texto(leitor_, "tpAutor"));
  det.verAplic = Texto(leitor_, "verAplic");
  det.dhEmi = leitor_.LerCampo(fcDataHora, "dhEmi").DataHora();
  det.tpNF = TextoParaTpNF(ok, Texto(leitor_, "tpNF"));
  det.IE = Texto(leitor_, "IE");
  // Read from detEvento, not from dest: the consumer note's EPEC carries
  // vNF and vICMS after its dest group.
  det.vNF = Valor(leitor_, "vNF");
  det.vICMS = Valor(leitor_, "vICMS");
  det.vST = Valor(leitor_, "vST");
  // dest is cut at level 4 only after the detEvento values are read, because the cut narrows the
  // reader to dest.
  if (leitor_.RecortarGrupo(4, "dest").empty()) return;
  det.dest.UF = Texto(leitor_, "UF");
  det.dest.CNPJCPF = leitor_.LerCNPJCPF();
  det.dest.idEstrangeiro = Texto(leitor_, "idEstrangeiro");
  det.dest.IE = Texto(leitor_, "IE");
}

void TRetEventoNFe::LerAssinatura() {
  // Signature is cut at level 2 beside infEvento; the URI comes from the attribute of its
  // Reference element.
  if (leitor_.RecortarGrupo(2, "Signature").empty()) return;
  Signature.SetURI(leitor_.LerAtributo("URI", "Reference"));
  Signature.SetDigestValue(Texto(leitor_, "DigestValue"));
  Signature.SetSignatureValue(Texto(leitor_, "SignatureValue"));
  Signature.SetX509Certificate(Texto(leitor_, "X509Certificate"));
}

void TRetEventoNFe::LerCabecalho(std::string_view grupo) {
  // versao comes from whichever root ReadXml found, passed in as grupo.
  versao = leitor_.LerAtributo("versao", grupo);
  idLote = Inteiro64(leitor_, "idLote");
  tpAmb = LerTpAmb(leitor_);
  verAplic = Texto(leitor_, "verAplic");
  cOrgao = Inteiro(leitor_, "cOrgao");
  cStat = Inteiro(leitor_, "cStat");
  xMotivo = Texto(leitor_, "xMotivo");
}

void TRetEventoNFe::LerResultado(TRetInfEvento& resultado) {
  resultado.Id = leitor_.LerAtributo("Id", "infEvento");
  resultado.tpAmb = LerTpAmb(leitor_);
  resultado.verAplic = Texto(leitor_, "verAplic");
  resultado.cOrgao = Inteiro(leitor_, "cOrgao");
  resultado.cStat = Inteiro(leitor_, "cStat");
  resultado.xMotivo = Texto(leitor_, "xMotivo");
  resultado.chNFe = Texto(leitor_, "chNFe");
  resultado.tpEvento = LerTpEvento(leitor_);
  resultado.xEvento = Texto(leitor_, "xEvento");
  resultado.nSeqEvento = Inteiro(leitor_, "nSeqEvento");
  resultado.CNPJDest = Texto(leitor_, "CNPJDest");
  // A recipient given by CPF leaves CNPJDest empty, so the CPFDest text fills the same field.
  if (resultado.CNPJDest.empty()) resultado.CNPJDest = Texto(leitor_, "CPFDest");
  resultado.emailDest = Texto(leitor_, "emailDest");
  resultado.cOrgaoAutor = Inteiro(leitor_, "cOrgaoAutor");
  resultado.dhRegEvento = leitor_.LerCampo(fcDataHora, "dhRegEvento").DataHora();
  resultado.nProt = Texto(leitor_, "nProt");
  // Each chNFePend inside the result, counted from 1, adds one pending key.
  for (int j = 1; !leitor_.RecortarGrupo(3, "chNFePend", "", j).empty(); ++j)
    resultado.chNFePend.NovoItem().chNFePend = Texto(leitor_, "chNFePend");
}
