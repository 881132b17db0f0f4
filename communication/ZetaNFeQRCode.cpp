// The NFC-e's QR code and consultation addresses, after the published NFC-e
// QR-code rules (versions 1 and 2).

#include <cstdint>

#include "Digest.h"
#include "Utf8.h"
#include "ZetaNFe.h"
#include "ZetaNFeException.h"
#include "ZetaUtilNumero.h"
#include "ZetaUtilTexto.h"
#include "pcnAuxiliar.h"
#include "pcnAuxiliarFusoHorario.h"
#include "pcnNFe.h"

namespace {

// A version number the converter does not recognise is taken as layout 4.00, and the QR-code
// version is then chosen as for a 4.00 note.
TpcnVersaoDF VersaoLayout(double versaoNota) {
  bool ok = false;
  const TpcnVersaoDF v = NumeroParaVersaoDF(ok, versaoNota);
  return ok ? v : ve400;
}

// Money goes out with a dot and two decimals, e.g. 12.5 becomes "12.50".
std::string DuasCasas(Currency valor) { return FloatToTextWithSeparator(valor.ToDouble(), '.', "0.00"); }

// São Paulo, Paraná and Mato Grosso do Sul read the hexadecimal texts in lower case.
bool HexMinusculo(int cUF) { return cUF == 35 || cUF == 41 || cUF == 50; }

// The converter's hex text is lowered only for the states HexMinusculo names; for every other
// state it is kept as the converter gives it.
std::string Hex(std::string_view texto, int cUF) {
  const std::string hex = BytesToHexText(texto);
  return HexMinusculo(cUF) ? utf8::AsciiLower(hex) : hex;
}

struct DadosQRCode {
  std::string chave;
  std::string destinatario;
  std::string dhEmi;
  std::string vNF;
  std::string vICMS;
  std::string digVal;
  std::string ambiente;
  int cUF = 0;
  bool offLine = false;
  std::string dia;
};

int Dia(TDateTime data) {
  int ano = 0, mes = 0, dia = 0;
  DecodeDate(data, ano, mes, dia);
  return dia;
}

// The recipient is the foreign id when set, else the CNPJ/CPF, trimmed, and it is empty when
// neither is set. The emission date has the state's UTC offset appended before hex encoding.
// Offline means the key's emission type is 9, and `dia` is the emission day in two digits, e.g. 5
// becomes "05".
DadosQRCode LerDados(const TNFe& nfe) {
  DadosQRCode d;
  d.chave = KeepDigits(nfe.infNFe.Id);
  d.destinatario = std::string(utf8::Trim(nfe.Dest.idEstrangeiro.empty() ? nfe.Dest.CNPJCPF : nfe.Dest.idEstrangeiro));
  d.cUF = nfe.Ide.cUF;
  const std::string uf = SiglaUFDoCodigo(d.cUF);
  d.dhEmi = Hex(IsoDateTimeText(nfe.Ide.dEmi) + UtcOffsetForState(uf, nfe.Ide.dEmi), d.cUF);
  d.vNF = DuasCasas(nfe.Total.ICMSTot.vNF);
  d.vICMS = DuasCasas(nfe.Total.ICMSTot.vICMS);
  d.digVal = Hex(nfe.signature.DigestValue(), d.cUF);
  d.ambiente = TpAmbParaTexto(nfe.Ide.tpAmb);
  d.offLine = TipoEmissaoDaChave(d.chave) == 9;
  d.dia = InteiroComZeros(Dia(nfe.Ide.dEmi), 2);
  return d;
}

// cDest is left out when there is no recipient. The text ends in "&cIdToken=" so that the caller
// appends the six-digit id directly after it.
std::string ParametrosVersao1(const DadosQRCode& d) {
  std::string p = "chNFe=" + d.chave + "&nVersao=100&tpAmb=" + d.ambiente;
  if (!d.destinatario.empty()) p += "&cDest=" + d.destinatario;
  return p + "&dhEmi=" + d.dhEmi + "&vNF=" + d.vNF + "&vICMS=" + d.vICMS + "&digVal=" + d.digVal + "&cIdToken=";
}

// The day, total and digest follow only for an offline note. The trailing "|" lets the caller
// append the CSC id.
std::string ParametrosVersao2(const DadosQRCode& d) {
  std::string p = d.chave + "|" + VersaoQrCodeParaTexto(veqr200) + "|" + d.ambiente + "|";
  if (d.offLine) p += d.dia + "|" + d.vNF + "|" + d.digVal + "|";
  return p;
}

std::string Sha1Hex(const std::string& texto) { return BytesToHexText(crypto::Digest(crypto::TDigest::Sha1, texto)); }

}  // namespace

// A key that is not 44 characters long is used whole in place of the pieces. The result is the
// first 16 hex characters of SHA-1 over secret + pieces + id.
std::string CSCSubstituto(const std::string& chave, const std::string& idCSC, const std::string& segredo) {
  // The emitter's CNPJ and the note's series and number from the key.
  const std::string pecas = chave.size() == 44 ? chave.substr(6, 14) + chave.substr(22, 12) : chave;
  return Sha1Hex(segredo + pecas + idCSC).substr(0, 16);
}

std::string TZetaNFe::URLConsultaNFCe(int cUF, TpcnTipoAmbiente ambiente, double versaoNota) {
  // The configured QR-code version, adjusted to the note's layout, picks which address is read.
  const TpcnVersaoQrCode qr = VersaoQRCodeEfetiva(Configuracoes().Geral().VersaoQRCode, VersaoLayout(versaoNota));
  const std::string uf = SiglaUFDoCodigo(cUF);
  try {
    return LerURLServico("NFCe", uf, VersaoQrCodeParaNumero(qr), "URL-ConsultaNFCe", ambiente);
  } catch (const EZetaDFeException& e) {
    // The published address lists leave some states without one; say which
    // rather than the redirect's last section.
    throw EZetaNFeException(
        "Endereço de consulta da NFC-e (URL-ConsultaNFCe) não encontrado na tabela de serviços "
        "para a UF " +
        uf + " em " + (ambiente == taProducao ? "produção" : "homologação") + ".\r\n" + e.what());
  }
}

std::string TZetaNFe::URLQRCodeNFCe(const TNFe& nfe) {
  const TGeralConfNFe& geral = Configuracoes().Geral();
  // An empty or non-numeric id is kept as zeros, and no code is issued with id 0.
  const std::int64_t numeroId = static_cast<std::int64_t>(TextToFloatOr(geral.IdCSC(), 0));
  if (numeroId <= 0)
    throw EZetaNFeException(
        "Id do CSC não configurado: informe o identificador numérico do código de segurança do "
        "contribuinte (IdCSC) da NFC-e para gerar o QR Code.");
  const TpcnVersaoQrCode qr = VersaoQRCodeEfetiva(geral.VersaoQRCode, VersaoLayout(nfe.infNFe.VersaoOuPadrao()));
  // The time-zone setting is copied from the configuration before LerDados, which computes the
  // emission date's UTC offset from it.
  TimeZoneConfGlobal().Assign(Configuracoes().WebServices().TimeZoneConf());
  const DadosQRCode dados = LerDados(nfe);
  std::string csc(utf8::Trim(geral.CSC()));
  if (csc.empty()) {
    // The authority cannot check a hash made with it: the note will be refused
    // unless its state accepts the QR code unchecked.
    RegistrarLog("CSC não configurado: QR Code da NFC-e " + dados.chave + " gerado com um CSC substituto.");
    csc = CSCSubstituto(dados.chave, NumeroComZeros(numeroId, 6), geral.ChaveCSCSubstituto);
  }
  std::string url =
      LerURLServico("NFCe", SiglaUFDoCodigo(nfe.Ide.cUF), VersaoQrCodeParaNumero(qr), "URL-QRCode", nfe.Ide.tpAmb);
  // In version 2 the hash covers parameters + unpadded id + CSC, e.g. id 123 goes in as "123".
  // "?p=" is added only when the address lacks it.
  if (qr == veqr200) {
    const std::string idCSC = std::to_string(numeroId);
    const std::string parametros = ParametrosVersao2(dados);
    if (url.find("?p=") == std::string::npos) url += "?p=";
    return url + parametros + idCSC + "|" + Sha1Hex(parametros + idCSC + csc);
  }
  // Version 1 pads the id to six digits, e.g. 123 becomes "000123". The parameters follow "&" when
  // the address already has a query, else "?".
  const std::string idCSC = NumeroComZeros(numeroId, 6);
  const std::string parametros = ParametrosVersao1(dados);
  url += url.find('?') == std::string::npos ? "?" : "&";
  return url + parametros + idCSC + "&cHashQRCode=" + Sha1Hex(parametros + idCSC + csc);
}
