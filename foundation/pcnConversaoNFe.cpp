/*
 * Converts the NFe-specific enumerations to and from their document codes. These cover web
 * services, XML schemas, document purpose, model, layout and QR-code versions, vehicle and weapon
 * fields, freight mode and NFe event types. The file also builds the printable descriptions of
 * vehicle fields. Most converters use the shared code tables. Where a value maps to a number, or a
 * key is an integer, the file keeps its own pair tables, searched by ValorDaChave. An unknown
 * description key falls back to the key followed by a not-defined label, and version numbers are
 * read by range instead of by exact match.
 */
#include "pcnConversaoNFe.h"

#include <charconv>
#include <cstddef>
#include <optional>
#include <utility>

#include "pcnConversaoBase.h"

namespace {

// A plain key and value pair, used for tables whose value is not a code text: schemas, version
// numbers and description strings.
template <class K, class V>
using TParChave = std::pair<K, V>;

// The value of the first entry with the key.
template <class K, class V, std::size_t N>
std::optional<V> ValorDaChave(K key, const TParChave<K, V> (&table)[N]) {
  // A linear scan in table order. An absent key gives an empty optional, which callers turn into a
  // default with value_or or into a fallback text.
  for (const auto& [k, v] : table)
    if (k == key) return v;
  return std::nullopt;
}

// The three event-reception services share the name "RecepcaoEvento". Each of them writes that
// same text, so the text alone cannot tell them apart when it is read back.
constexpr TCodeEntry<TServicoNFe> NomesServico[] = {
    {"NfeRecepcao", svNfeRecepcao},
    {"NfeRetRecepcao", svNfeRetRecepcao},
    {"NfeCancelamento", svNfeCancelamento},
    {"NfeInutilizacao", svNfeInutilizacao},
    {"NfeConsultaProtocolo", svNfeConsultaProtocolo},
    {"NfeStatusServico", svNfeStatusServico},
    {"NfeConsultaCadastro", svNfeConsultaCadastro},
    {"RecepcaoEvento", svRecepcaoEvento},
    {"RecepcaoEvento", svRecepcaoEventoUF},
    {"RecepcaoEvento", svRecepcaoEventoAN},
    {"NfeConsultaDest", svNfeConsultaDest},
    {"NfeDownloadNF", svNfeDownloadNF},
    {"NfeAutorizacao", svNfeAutorizacao},
    {"NfeRetAutorizacao", svNfeRetAutorizacao},
    {"AdministrarCSCNFCe", svAdministrarCSCNFCe},
    {"NFeDistribuicaoDFe", svNFeDistribuicaoDFe},
    {"EventoEPEC", svEventoEPEC},
};

// Several services share a schema: svNfeRecepcao and svNfeAutorizacao both map to schNfe, and the
// three event-reception services map to schenvEvento.
constexpr TParChave<TServicoNFe, TSchemaNFe> SchemasServico[] = {
    {svNfeRecepcao, schNfe},
    {svNfeRetRecepcao, schconsReciNFe},
    {svNfeCancelamento, schcancNFe},
    {svNfeInutilizacao, schInutNFe},
    {svNfeConsultaProtocolo, schconsSitNFe},
    {svNfeStatusServico, schconsStatServ},
    {svNfeConsultaCadastro, schconsCad},
    {svRecepcaoEvento, schenvEvento},
    {svRecepcaoEventoUF, schenvEvento},
    {svRecepcaoEventoAN, schenvEvento},
    {svNfeConsultaDest, schconsNFeDest},
    {svNfeDownloadNF, schdownloadNFe},
    {svNfeAutorizacao, schNfe},
    {svNfeRetAutorizacao, schretEnviNFe},
    {svAdministrarCSCNFCe, schadmCscNFCe},
    {svNFeDistribuicaoDFe, schdistDFeInt},
    {svEventoEPEC, scheventoEPEC},
};

// Every name begins with "sch", which SchemaNFeParaTexto cuts off. A new entry must keep that
// prefix, or its first three letters are lost.
constexpr TCodeEntry<TSchemaNFe> NomesSchemaNFe[] = {
    {"schErro", schErro},
    {"schNfe", schNfe},
    {"schcancNFe", schcancNFe},
    {"schInutNFe", schInutNFe},
    {"schEnvCCe", schEnvCCe},
    {"schEnvEventoCancNFe", schEnvEventoCancNFe},
    {"schEnvConfRecebto", schEnvConfRecebto},
    {"schEnvEPEC", schEnvEPEC},
    {"schconsReciNFe", schconsReciNFe},
    {"schconsSitNFe", schconsSitNFe},
    {"schconsStatServ", schconsStatServ},
    {"schconsCad", schconsCad},
    {"schenvEvento", schenvEvento},
    {"schconsNFeDest", schconsNFeDest},
    {"schdownloadNFe", schdownloadNFe},
    {"schretEnviNFe", schretEnviNFe},
    {"schadmCscNFCe", schadmCscNFCe},
    {"schdistDFeInt", schdistDFeInt},
    {"scheventoEPEC", scheventoEPEC},
    {"schCancSubst", schCancSubst},
    {"schPedProrrog1", schPedProrrog1},
    {"schPedProrrog2", schPedProrrog2},
    {"schCanPedProrrog1", schCanPedProrrog1},
    {"schCanPedProrrog2", schCanPedProrrog2},
    {"schManifDestConfirmacao", schManifDestConfirmacao},
    {"schManifDestCiencia", schManifDestCiencia},
    {"schManifDestDesconhecimento", schManifDestDesconhecimento},
    {"schManifDestOperNaoRealizada", schManifDestOperNaoRealizada},
};

// The event code with an "e" prefix, given only for event schemas; schEnvCCe gives "e110110".
// Schemas not listed here, such as schNfe, have no entry.
constexpr TCodeEntry<TSchemaNFe> CodigosEventoSchemaNFe[] = {
    {"e110110", schEnvCCe},
    {"e110111", schcancNFe},
    {"e110112", schCancSubst},
    {"e110140", schEnvEPEC},
    {"e111500", schPedProrrog1},
    {"e111501", schPedProrrog2},
    {"e111502", schCanPedProrrog1},
    {"e111503", schCanPedProrrog2},
    {"e210200", schManifDestConfirmacao},
    {"e210210", schManifDestCiencia},
    {"e210220", schManifDestDesconhecimento},
    {"e210240", schManifDestOperNaoRealizada},
};

constexpr TCodeEntry<TCodigoFinNFe> CodigosFinNFe[] = {
    {"1", finnfeNormal},
    {"2", finnfeComplementar},
    {"3", finnfeAjuste},
    {"4", finnfeDevolucao},
};

constexpr TCodeEntry<TpcnModeloDF> CodigosModeloDF[] = {
    {"55", moNFe},
    {"65", moNFCe},
};

// Must list the same four versions as NumerosVersaoDF, and the thresholds in NumeroParaVersaoDF
// fall on these same numbers.
constexpr TCodeEntry<TpcnVersaoDF> CodigosVersaoDF[] = {
    {"2.00", ve200},
    {"3.00", ve300},
    {"3.10", ve310},
    {"4.00", ve400},
};

// 3.1 here is the same double literal used as a threshold in NumeroParaVersaoDF. ve310 therefore
// becomes 3.1 and reads back as ve310, since 3.1 is not below 3.1.
constexpr TParChave<TpcnVersaoDF, double> NumerosVersaoDF[] = {
    {ve200, 2.0},
    {ve300, 3.0},
    {ve310, 3.1},
    {ve400, 4.0},
};

constexpr TCodeEntry<TpcnVersaoQrCode> CodigosVersaoQrCode[] = {
    {"0", veqr000},
    {"1", veqr100},
    {"2", veqr200},
};

constexpr TParChave<TpcnVersaoQrCode, double> NumerosVersaoQrCode[] = {
    {veqr000, 0.0},
    {veqr100, 1.0},
    {veqr200, 2.0},
};

constexpr TCodeEntry<TCodigoTpOp> CodigosTpOp[] = {
    {"1", tpopVendaConcessionaria},
    {"2", tpopFaturamentoDireto},
    {"3", tpopVendaDireta},
    {"0", tpopOutros},
};

constexpr TCodeEntry<TCodigoCondVeic> CodigosCondVeic[] = {
    {"1", condveicAcabado},
    {"2", condveicInacabado},
    {"3", condveicSemiAcabado},
};

constexpr TCodeEntry<TCodigoTpArma> CodigosTpArma[] = {
    {"0", tparmaUsoPermitido},
    {"1", tparmaUsoRestrito},
};

// The empty text stands for indescalaNenhum, so writing that value gives an empty field.
constexpr TCodeEntry<TCodigoIndEscala> CodigosIndEscala[] = {
    {"S", indescalaRelevante},
    {"N", indescalaNaoRelevante},
    {"", indescalaNenhum},
};

constexpr TCodeEntry<TCodigoModFrete> CodigosModFrete[] = {
    {"0", modfreteRemetente},        {"1", modfreteDestinatario},        {"2", modfreteTerceiros},
    {"3", modfreteProprioRemetente}, {"4", modfreteProprioDestinatario}, {"9", modfreteSemFrete},
};

// NFe events only, with one value per code, so reading here has no ambiguity, unlike the shared
// event-code array. "110112" reads as tpevCancelamentoPorSubstituicao, never as tpevEncerramento,
// and "110140" reads as tpevEPECNFe. Codes of other document kinds, such as "110113", have no
// entry.
constexpr TCodeEntry<TCodigoTpEvento> CodigosTpEventoNFe[] = {
    {"-99999", tpevNaoMapeado},
    {"110110", tpevCCe},
    {"110111", tpevCancelamento},
    {"110112", tpevCancelamentoPorSubstituicao},
    {"110140", tpevEPECNFe},
    {"111500", tpevPedProrrog1},
    {"111501", tpevPedProrrog2},
    {"111502", tpevCanPedProrrog1},
    {"111503", tpevCanPedProrrog2},
    {"210200", tpevManifDestConfirmacao},
    {"210210", tpevManifDestCiencia},
    {"210220", tpevManifDestDesconhecimento},
    {"210240", tpevManifDestOperNaoRealizada},
    {"610600", tpevRegistroCTe},
    {"610614", tpevMDFeAutorizadoComCTe},
    {"790700", tpevAverbacaoExportacao},
    {"990900", tpevVistoriaSuframa},
    {"990910", tpevConfInternalizacao},
};

// These labels are appended straight after an unknown key with no separator, so DescricaoTpRest(5)
// gives "5NÃO DEFINIDO". Each description picks the masculine or the feminine form.
constexpr std::string_view NaoDefinido = "NÃO DEFINIDO";
constexpr std::string_view NaoDefinida = "NÃO DEFINIDA";

// Only keys 0 to 4 and 9 are present; any other key takes the fallback.
constexpr TParChave<int, std::string_view> TextosTpRest[] = {
    {0, "0-NÃO HÁ"},
    {1, "1-ALIENAÇÃO FIDUCIÁRIA"},
    {2, "2-RESERVA DE DOMICÍLIO"},
    {3, "3-RESERVA DE DOMÍNIO"},
    {4, "4-PENHOR DE VEÍCULOS"},
    {9, "9-OUTRAS"},
};

// Looked up from text, so "7", "07" and "007" all parse to 7 and give "07-GRENÁ".
constexpr TParChave<int, std::string_view> TextosCCorDENATRAN[] = {
    {1, "01-AMARELO"}, {2, "02-AZUL"},    {3, "03-BEGE"},      {4, "04-BRANCA"},    {5, "05-CINZA"},  {6, "06-DOURADA"},
    {7, "07-GRENÁ"},   {8, "08-LARANJA"}, {9, "09-MARROM"},    {10, "10-PRATA"},    {11, "11-PRETA"}, {12, "12-ROSA"},
    {13, "13-ROXA"},   {14, "14-VERDE"},  {15, "15-VERMELHA"}, {16, "16-FANTASIA"},
};

constexpr TCodeEntry<TCodigoCondVeic> TextosCondVeic[] = {
    {"1-ACABADO", condveicAcabado},
    {"2-INACABADO", condveicInacabado},
    {"3-SEMI-ACABADO", condveicSemiAcabado},
};

constexpr TParChave<int, std::string_view> TextosEspVeic[] = {
    {1, "01-PASSAGEIRO"}, {2, "02-CARGA"},    {3, "03-MISTO"},   {4, "04-CORRIDA"},
    {5, "05-TRAÇÃO"},     {6, "06-ESPECIAL"}, {7, "07-COLEÇÃO"},
};

// Keys 1 to 26. A key of 0 or 27 falls back to the key plus the label, for example "27NÃO
// DEFINIDO".
constexpr TParChave<int, std::string_view> TextosTpVeic[] = {
    {1, "01-BICICLETA"},
    {2, "02-CICLOMOTOR"},
    {3, "03-MOTONETA"},
    {4, "04-MOTOCICLETA"},
    {5, "05-TRICICLO"},
    {6, "06-AUTOMÓVEL"},
    {7, "07-MICROONIBUS"},
    {8, "08-ONIBUS"},
    {9, "09-BONDE"},
    {10, "10-REBOQUE"},
    {11, "11-SEMI-REBOQUE"},
    {12, "12-CHARRETE"},
    {13, "13-CAMIONETA"},
    {14, "14-CAMINHÃO"},
    {15, "15-CARROÇA"},
    {16, "16-CARRO DE MÃO"},
    {17, "17-CAMINHÃO TRATOR"},
    {18, "18-TRATOR DE RODAS"},
    {19, "19-TRATOR DE ESTEIRAS"},
    {20, "20-TRATOR MISTO"},
    {21, "21-QUADRICICLO"},
    {22, "22-CHASSI/PLATAFORMA"},
    {23, "23-CAMINHONETE"},
    {24, "24-SIDE-CAR"},
    {25, "25-UTILITÁRIO"},
    {26, "26-MOTOR-CASA"},
};

constexpr TParChave<int, std::string_view> TextosTpComb[] = {
    {1, "01-ÁLCOOL"},
    {2, "02-GASOLINA"},
    {3, "03-DIESEL"},
    {4, "04-GASOGÊNIO"},
    {5, "05-GÁS METANO"},
    {6, "06-ELETRICO/F INTERNA"},
    {7, "07-ELETRICO/F EXTERNA"},
    {8, "08-GASOLINA/GNC"},
    {9, "09-ÁLCOOL/GNC"},
    {10, "10-DIESEL / GNC"},
    {11, "11-VIDE CAMPO OBSERVAÇÃO"},
    {12, "12-ÁLCOOL/GNV"},
    {13, "13-GASOLINA/GNV"},
    {14, "14-DIESEL/GNV"},
    {15, "15-GÁS NATURAL VEICULAR"},
    {16, "16-ÁLCOOL/GASOLINA"},
    {17, "17-GASOLINA/ÁLCOOL/GNV"},
    {18, "18-GASOLINA/ELÉTRICO"},
};

// Printable labels; the codes themselves are in CodigosTpOp. Both tables list tpopOutros ("0")
// last.
constexpr TCodeEntry<TCodigoTpOp> TextosTpOp[] = {
    {"1-VENDA CONCESSIONÁRIA", tpopVendaConcessionaria},
    {"2-FAT. DIRETO CONS. FINAL", tpopFaturamentoDireto},
    {"3-VENDA DIRETA", tpopVendaDireta},
    {"0-OUTROS", tpopOutros},
};

constexpr TCodeEntry<TCodigoTpArma> TextosTpArma[] = {
    {"0-USO PERMITIDO", tparmaUsoPermitido},
    {"1-USO RESTRITO", tparmaUsoRestrito},
};

constexpr TCodeEntry<TCodigoModFrete> TextosModFreteAnteriores[] = {
    {"0 - EMITENTE", modfreteRemetente},
    {"1 - DEST/REM", modfreteDestinatario},
    {"2 - TERCEIROS", modfreteTerceiros},
    {"3 - PROP/REMT", modfreteProprioRemetente},
    {"4 - PROP/DEST", modfreteProprioDestinatario},
    {"9 - SEM FRETE", modfreteSemFrete},
};

// Differs from the older labels only for codes 0 and 1: "0 - REMETENTE" and "1 - DESTINATARIO".
constexpr TCodeEntry<TCodigoModFrete> TextosModFrete400[] = {
    {"0 - REMETENTE", modfreteRemetente},           {"1 - DESTINATARIO", modfreteDestinatario},
    {"2 - TERCEIROS", modfreteTerceiros},           {"3 - PROP/REMT", modfreteProprioRemetente},
    {"4 - PROP/DEST", modfreteProprioDestinatario}, {"9 - SEM FRETE", modfreteSemFrete},
};

template <std::size_t N>
std::string TextoDaChaveNumerica(int key, const TParChave<int, std::string_view> (&table)[N],
                                 std::string_view naoDefinido) {
  // A matching key returns its label unchanged. Otherwise std::to_string formats the key, keeping
  // a minus sign, so -1 with TextosTpRest gives "-1NÃO DEFINIDO".
  if (auto texto = ValorDaChave(key, table)) return std::string(*texto);
  return std::to_string(key) + std::string(naoDefinido);
}

// A key that is not a whole integer is unknown.
template <std::size_t N>
std::string TextoDaChaveTexto(std::string_view key, const TParChave<int, std::string_view> (&table)[N],
                              std::string_view naoDefinido) {
  // std::from_chars accepts an optional minus sign followed by digits, with no leading spaces and
  // no plus sign. It fails on empty text and on values beyond int.
  int numero = 0;
  const auto [fim, erro] = std::from_chars(key.data(), key.data() + key.size(), numero);
  // The whole key must be consumed. "7a" parses as 7 but stops early, so it is treated as unknown
  // rather than matching 7.
  if (erro == std::errc() && fim == key.data() + key.size())
    if (auto texto = ValorDaChave(numero, table)) return std::string(*texto);
  // Echoes the key exactly as given, so "7a" gives "7aNÃO DEFINIDA" and an empty key gives the
  // bare label.
  return std::string(key) + std::string(naoDefinido);
}

}  // namespace

std::string ServicoParaTexto(TServicoNFe value) { return CodeTableLookupToText<TServicoNFe>(value, NomesServico); }

TServicoNFe TextoParaServico(bool& ok, std::string_view code) {
  return CodeTableLookupFromText<TServicoNFe>(ok, code, NomesServico);
}

// A service without an entry in SchemasServico gives schErro.
TSchemaNFe ServicoParaSchemaNFe(TServicoNFe value) { return ValorDaChave(value, SchemasServico).value_or(schErro); }

std::string SchemaNFeParaTexto(TSchemaNFe value) {
  // The emptiness check stops substr(3) from throwing std::out_of_range for a value with no name.
  // Otherwise the prefix is removed, so "schconsCad" becomes "consCad".
  const std::string nome = CodeTableLookupToText<TSchemaNFe>(value, NomesSchemaNFe);
  return nome.empty() ? nome : nome.substr(3);
}

std::string SchemaNFeParaCodigoEvento(TSchemaNFe value) {
  return CodeTableLookupToText<TSchemaNFe>(value, CodigosEventoSchemaNFe);
}

std::string FinNFeParaTexto(TCodigoFinNFe value) { return CodeTableLookupToText<TCodigoFinNFe>(value, CodigosFinNFe); }

TCodigoFinNFe TextoParaFinNFe(bool& ok, std::string_view code) {
  return CodeTableLookupFromText<TCodigoFinNFe>(ok, code, CodigosFinNFe);
}

std::string ModeloDFParaTexto(TpcnModeloDF value) {
  return CodeTableLookupToText<TpcnModeloDF>(value, CodigosModeloDF);
}

TpcnModeloDF TextoParaModeloDF(bool& ok, std::string_view code) {
  return CodeTableLookupFromText<TpcnModeloDF>(ok, code, CodigosModeloDF);
}

// Any model other than moNFCe, moNFe included, gives "NFe".
std::string ModeloDFParaSigla(TpcnModeloDF value) { return value == moNFCe ? "NFCe" : "NFe"; }

std::string VersaoDFParaTexto(TpcnVersaoDF value) {
  return CodeTableLookupToText<TpcnVersaoDF>(value, CodigosVersaoDF);
}

// A version without an entry in NumerosVersaoDF gives 0.0.
double VersaoDFParaNumero(TpcnVersaoDF value) { return ValorDaChave(value, NumerosVersaoDF).value_or(0.0); }

TpcnVersaoDF NumeroParaVersaoDF(bool& ok, double number) {
  // ok is always set to true, and every number, even 0 or a negative one, falls into one of four
  // ranges. For example, 2.5 gives ve200, 3.05 gives ve300, 3.1 and 3.99 give ve310, and 4.0 and
  // 5.0 give ve400. A NaN fails every comparison and so gives ve400.
  ok = true;
  if (number < 3.0) return ve200;
  if (number < 3.1) return ve300;
  if (number < 4.0) return ve310;
  return ve400;
}

std::string VersaoQrCodeParaTexto(TpcnVersaoQrCode value) {
  return CodeTableLookupToText<TpcnVersaoQrCode>(value, CodigosVersaoQrCode);
}

// Values without an entry give 0.0, the same number as veqr000.
double VersaoQrCodeParaNumero(TpcnVersaoQrCode value) { return ValorDaChave(value, NumerosVersaoQrCode).value_or(0.0); }

std::string TpOpParaTexto(TCodigoTpOp value) { return CodeTableLookupToText<TCodigoTpOp>(value, CodigosTpOp); }

TCodigoTpOp TextoParaTpOp(bool& ok, std::string_view code) {
  return CodeTableLookupFromText<TCodigoTpOp>(ok, code, CodigosTpOp);
}

std::string CondVeicParaTexto(TCodigoCondVeic value) {
  return CodeTableLookupToText<TCodigoCondVeic>(value, CodigosCondVeic);
}

TCodigoCondVeic TextoParaCondVeic(bool& ok, std::string_view code) {
  return CodeTableLookupFromText<TCodigoCondVeic>(ok, code, CodigosCondVeic);
}

std::string TpArmaParaTexto(TCodigoTpArma value) { return CodeTableLookupToText<TCodigoTpArma>(value, CodigosTpArma); }

TCodigoTpArma TextoParaTpArma(bool& ok, std::string_view code) {
  return CodeTableLookupFromText<TCodigoTpArma>(ok, code, CodigosTpArma);
}

std::string IndEscalaParaTexto(TCodigoIndEscala value) {
  return CodeTableLookupToText<TCodigoIndEscala>(value, CodigosIndEscala);
}

TCodigoIndEscala TextoParaIndEscala(bool& ok, std::string_view code) {
  return CodeTableLookupFromText<TCodigoIndEscala>(ok, code, CodigosIndEscala);
}

std::string ModFreteParaTexto(TCodigoModFrete value) {
  return CodeTableLookupToText<TCodigoModFrete>(value, CodigosModFrete);
}

TCodigoModFrete TextoParaModFrete(bool& ok, std::string_view code) {
  return CodeTableLookupFromText<TCodigoModFrete>(ok, code, CodigosModFrete);
}

// Reads through the NFe-only event table, not the shared array, so a code outside the NFe events
// has no entry.
TCodigoTpEvento TextoParaTpEvento(bool& ok, std::string_view code) {
  return CodeTableLookupFromText<TCodigoTpEvento>(ok, code, CodigosTpEventoNFe);
}

// Integer key with the masculine fallback; 6 gives "6NÃO DEFINIDO".
std::string DescricaoTpRest(int key) { return TextoDaChaveNumerica(key, TextosTpRest, NaoDefinido); }

// Takes the colour code as text, so both "1" and "01" find "01-AMARELO". Anything that does not
// parse as a whole int is echoed back with the feminine label.
std::string DescricaoCCorDENATRAN(std::string_view key) {
  return TextoDaChaveTexto(key, TextosCCorDENATRAN, NaoDefinida);
}

std::string DescricaoCondVeic(TCodigoCondVeic value) {
  return CodeTableLookupToText<TCodigoCondVeic>(value, TextosCondVeic);
}

// Exact, case-sensitive match on "R" or "N". Any other key, lowercase included, gives the bare
// label without the key, unlike the other descriptions.
std::string DescricaoCondVIN(std::string_view key) {
  if (key == "R") return "R-REMARCADO";
  if (key == "N") return "N-NORMAL";
  return std::string(NaoDefinida);
}

// Integer key with the feminine fallback; 8 gives "8NÃO DEFINIDA".
std::string DescricaoEspVeic(int key) { return TextoDaChaveNumerica(key, TextosEspVeic, NaoDefinida); }

std::string DescricaoTpVeic(int key) { return TextoDaChaveNumerica(key, TextosTpVeic, NaoDefinido); }

// Fuel code as text: "10" gives "10-DIESEL / GNC", and "19" gives "19NÃO DEFINIDO".
std::string DescricaoTpComb(std::string_view key) { return TextoDaChaveTexto(key, TextosTpComb, NaoDefinido); }

std::string DescricaoTpOp(TCodigoTpOp value) { return CodeTableLookupToText<TCodigoTpOp>(value, TextosTpOp); }

std::string DescricaoTpArma(TCodigoTpArma value) { return CodeTableLookupToText<TCodigoTpArma>(value, TextosTpArma); }

std::string DescricaoModFrete(TCodigoModFrete value, TpcnVersaoDF versao) {
  // Each version whose enumerator compares below ve400 uses the older labels ("0 - EMITENTE", "1 -
  // DEST/REM"). ve400, and any version not below it, uses the newer ones.
  if (versao < ve400) return CodeTableLookupToText<TCodigoModFrete>(value, TextosModFreteAnteriores);
  return CodeTableLookupToText<TCodigoModFrete>(value, TextosModFrete400);
}
