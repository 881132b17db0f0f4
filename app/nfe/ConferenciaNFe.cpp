/*
 * Checks a built note against the authority's rules before it is signed, so a refusal shows its
 * cause and the fix before anything is sent. ConferirAntesDeAssinar runs kRegras in order and
 * returns the first refusal, taking the rule's code when the check left it zero. Each check
 * compares the amounts as the writer will write them, rounded to cents or read back from the unit
 * value's text, in integer arithmetic. Separate entry points check the time zone an event or note
 * would be dated with, read an item's CST or CSOSN for its regime, and turn a schema validator
 * message into a refusal that names the field.
 */
#include "ConferenciaNFe.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <regex>

#include "ErroSchemaPortugues.h"
#include "Utf8.h"
#include "ZetaUtilNumero.h"
#include "ZetaUtilTexto.h"
#include "ZetaValidador.h"
#include "pcnAuxiliar.h"
#include "pcnAuxiliarFusoHorario.h"
#include "pcnConversaoNota.h"
#include "pcnNFe.h"
#include "pcnNFeW.h"

namespace {

// Amounts are compared as counts of 10^-14: a quantity's four decimals times
// a unit value's ten.
using Unidades = __int128;
// 14 decimals hold any product of a quantity and a unit value at the finest places the layout
// allows.
constexpr int kCasasProduto = 14;

// Gives 10 to the power casas in __int128; a zero or negative count gives 1.
constexpr Unidades Potencia(int casas) {
  Unidades p = 1;
  for (int i = 0; i < casas; ++i) p *= 10;
  return p;
}

// Half away from zero, as the writer rounds.
Unidades Dividir(Unidades valor, Unidades divisor) {
  Unidades q = valor / divisor;
  const Unidades r = valor % divisor;
  // Rounds half away from zero: 25/10 gives 3, −25/10 gives −3 and 24/10 gives 2.
  if (2 * (r < 0 ? -r : r) >= divisor) q += valor < 0 ? -1 : 1;
  return q;
}

// An amount as the writer writes it: to the cent.
std::int64_t CentavosEscritos(Currency valor) {
  // The raw value divided by Scale/100 with that rounding gives whole cents.
  return static_cast<std::int64_t>(Dividir(valor.Raw(), Currency::Scale / 100));
}

// A unit value in units of 10^-casas, read from the very text the writer
// writes for it.
Unidades UnitarioEscrito(double valor, int casas) {
  // Formats the value with exactly casas decimals and reads every digit as one integer. With four
  // places, '12.3400' becomes 123400, in units of 10^-4.
  const std::string texto =
      FloatToTextWithSeparator(valor, '.', "0." + std::string(static_cast<std::size_t>(casas), '0'));
  Unidades unidades = 0;
  bool negativo = false;
  for (const char c : texto) {
    // A minus anywhere marks the value negative, and every other non-digit, such as the point, is
    // skipped.
    if (c == '-') negativo = true;
    if (c >= '0' && c <= '9') unidades = unidades * 10 + (c - '0');
  }
  return negativo ? -unidades : unidades;
}

// "1.234,56" from a count of cents.
std::string Reais(std::int64_t centavos) {
  const bool negativo = centavos < 0;
  // Negating in unsigned arithmetic keeps the smallest int64 from overflowing.
  std::uint64_t v = negativo ? 0 - static_cast<std::uint64_t>(centavos) : static_cast<std::uint64_t>(centavos);
  std::string fracao = std::to_string(v % 100);
  if (fracao.size() < 2) fracao.insert(0, "0");
  std::string inteiro = std::to_string(v / 100);
  // Inserts a dot every three digits from the right, so 1234567 cents gives "12.345,67".
  for (auto pos = static_cast<std::ptrdiff_t>(inteiro.size()) - 3; pos > 0; pos -= 3)
    inteiro.insert(static_cast<std::size_t>(pos), ".");
  return (negativo ? "-" : "") + inteiro + "," + fracao;
}

std::string Item(int numero) { return "Item " + std::to_string(numero) + ": "; }

constexpr const char* kCorrigirItem = "Abra a nota, corrija o item e grave de novo.";
constexpr const char* kRefazerTotais = "Abra a nota, confira os itens e grave de novo para refazer os totais.";

// vProd = qCom × vUnCom, with the authority's tolerance of one cent.
std::optional<TRecusaConferencia> ValorDoProduto(const TProd& p, double versao) {
  // Layout 2.0 and later write the unit value with 10 decimals, earlier layouts with 4.
  const int casasUnitario = versao >= 2.0 ? 10 : 4;
  // Raw quantity times the unit value's units, raised by the places the two factors lack, so the
  // product is in 10^-14.
  const Unidades produto = static_cast<Unidades>(p.qCom.Raw()) * UnitarioEscrito(p.vUnCom, casasUnitario) *
                           Potencia(kCasasProduto - Currency::Decimals - casasUnitario);
  // The written vProd in cents, raised to the same scale.
  const Unidades escrito = static_cast<Unidades>(CentavosEscritos(p.vProd)) * Potencia(kCasasProduto - 2);
  const Unidades diferenca = produto - escrito;
  // The tolerance is one cent, 10^12 units, either way. For example, 3 × 3.3333 = 9.9999 against a
  // written 10.00 differs by 0.0001 and is accepted.
  if ((diferenca < 0 ? -diferenca : diferenca) <= Potencia(kCasasProduto - 2)) return std::nullopt;
  // The message shows the computed amount rounded to cents with the writer's rounding.
  const auto calculado = static_cast<std::int64_t>(Dividir(produto, Potencia(kCasasProduto - 2)));
  return TRecusaConferencia{Item(p.nItem) + "valor do produto (vProd) " + Reais(CentavosEscritos(p.vProd)) +
                                " difere de quantidade × valor unitário " + Reais(calculado),
                            kCorrigirItem};
}

std::optional<TRecusaConferencia> ValoresDosProdutos(const TNFe& nfe) {
  for (const TDetCollectionItem& det : nfe.Det)
    if (auto r = ValorDoProduto(det.Prod, nfe.infNFe.VersaoOuPadrao())) return r;
  return std::nullopt;
}

bool RegimeNormal(const TNFe& nfe) { return nfe.Emit.CRT != crtSimplesNacional; }

// The codes whose ICMS the authority takes as base × rate: the others reduce,
// defer or carry over the tax, or only a normal note is bound to it.
bool IcmsPelaAliquota(TCodigoCSTICMS cst) {
  return cst == csticms00 || cst == csticms10 || cst == csticms20 || cst == csticms70;
}

// vICMS = vBC × pICMS / 100, one cent either way.
std::optional<TRecusaConferencia> IcmsDosItens(const TNFe& nfe) {
  // Only normal-purpose notes of a normal-regime issuer are checked; notes of any other purpose,
  // and every Simples note, pass.
  if (nfe.Ide.finNFe != finnfeNormal || !RegimeNormal(nfe)) return std::nullopt;
  for (const TDetCollectionItem& det : nfe.Det) {
    const TICMS& icms = det.Imposto.ICMS;
    if (!IcmsPelaAliquota(icms.CST)) continue;
    // The base is taken to the cent first, as it is written.
    const Unidades base = static_cast<Unidades>(CentavosEscritos(icms.vBC));
    // cents × ten-thousandths of a percent: 10^-8
    const Unidades calculado = base * icms.pICMS.Raw();
    // The written vICMS in cents times 10^6 is on the same scale. Base 10000 cents at 18% gives
    // 10000 × 180000 = 1.8×10^9, the same as 1800 cents × 10^6.
    const Unidades escrito = static_cast<Unidades>(CentavosEscritos(icms.vICMS)) * Potencia(6);
    const Unidades diferenca = calculado - escrito;
    // One cent either way, which is 10^6 on this scale.
    if ((diferenca < 0 ? -diferenca : diferenca) <= Potencia(6)) continue;
    return TRecusaConferencia{Item(det.Prod.nItem) + "valor do ICMS (vICMS) " + Reais(CentavosEscritos(icms.vICMS)) +
                                  " difere de base × alíquota " +
                                  Reais(static_cast<std::int64_t>(Dividir(calculado, Potencia(6)))),
                              kCorrigirItem};
  }
  return std::nullopt;
}

// The layout has no ICMS group for a code outside the issuer's regime.
std::optional<TRecusaConferencia> CodigosDoRegime(const TNFe& nfe) {
  for (const TDetCollectionItem& det : nfe.Det) {
    const TICMS& icms = det.Imposto.ICMS;
    // A Simples issuer is judged only by CSOSN and a normal one only by CST. The first item with a
    // code outside its regime ends the check.
    if (!RegimeNormal(nfe)) {
      if (CsosnDoSimples(icms.CSOSN)) continue;
      return TRecusaConferencia{
          Item(det.Prod.nItem) + "CSOSN " + CSOSNParaTexto(icms.CSOSN) + " não é um código do ICMS do Simples Nacional",
          kCorrigirCodigoItem};
    }
    if (CstDoRegimeNormal(icms.CST)) continue;
    const std::string cst = CSTICMSParaTexto(icms.CST);
    return TRecusaConferencia{
        Item(det.Prod.nItem) + (cst.empty() ? "sem CST do ICMS" : "CST " + cst + " não é um CST do ICMS da NF-e"),
        kCorrigirCodigoItem};
  }
  return std::nullopt;
}

// One row of the totals check: the authority's code, the words and tag for the message, the
// ICMSTot member, and how to read the item's value. soIndTot limits the sum to items whose indTot
// says they compose the total.
struct TSoma {
  int codigo;
  const char* descricao;
  const char* tag;
  Currency TICMSTot::*total;
  Currency (*doItem)(const TDetCollectionItem&);
  bool soIndTot = false;
};

// The totals the authority adds up from the items, exactly, each item as written.
const std::array<TSoma, 10> kSomas = {{
    {531, "base de cálculo do ICMS", "vBC", &TICMSTot::vBC,
     [](const TDetCollectionItem& d) { return d.Imposto.ICMS.vBC; }},
    {532, "valor do ICMS", "vICMS", &TICMSTot::vICMS, [](const TDetCollectionItem& d) { return d.Imposto.ICMS.vICMS; }},
    {533, "base de cálculo do ICMS-ST", "vBCST", &TICMSTot::vBCST,
     [](const TDetCollectionItem& d) { return d.Imposto.ICMS.vBCST; }},
    {534, "valor do ICMS-ST", "vST", &TICMSTot::vST,
     [](const TDetCollectionItem& d) { return d.Imposto.ICMS.vICMSST; }},
    {564, "valor dos produtos", "vProd", &TICMSTot::vProd, [](const TDetCollectionItem& d) { return d.Prod.vProd; },
     true},
    {535, "valor do frete", "vFrete", &TICMSTot::vFrete, [](const TDetCollectionItem& d) { return d.Prod.vFrete; }},
    {536, "valor do seguro", "vSeg", &TICMSTot::vSeg, [](const TDetCollectionItem& d) { return d.Prod.vSeg; }},
    {537, "valor do desconto", "vDesc", &TICMSTot::vDesc, [](const TDetCollectionItem& d) { return d.Prod.vDesc; }},
    {538, "valor do IPI", "vIPI", &TICMSTot::vIPI, [](const TDetCollectionItem& d) { return d.Imposto.IPI.vIPI; }},
    {604, "outras despesas", "vOutro", &TICMSTot::vOutro, [](const TDetCollectionItem& d) { return d.Prod.vOutro; }},
}};

std::optional<TRecusaConferencia> SomasDosItens(const TNFe& nfe) {
  const TICMSTot& t = nfe.Total.ICMSTot;
  for (const TSoma& s : kSomas) {
    std::int64_t soma = 0;
    for (const TDetCollectionItem& det : nfe.Det)
      if (!s.soIndTot || det.Prod.indTot == indtotCompoeTotal) soma += CentavosEscritos(s.doItem(det));
    // These sums must match exactly, with no cent of tolerance, unlike vNF.
    if (CentavosEscritos(t.*s.total) == soma) continue;
    // The refusal carries the sum's own code, which is why this check's row in kRegras has code 0.
    return TRecusaConferencia{std::string("Total da nota: ") + s.descricao + " (" + s.tag + ") " +
                                  Reais(CentavosEscritos(t.*s.total)) + " difere da soma dos itens " + Reais(soma),
                              kRefazerTotais, s.codigo};
  }
  return std::nullopt;
}

// vNF against its parts, one cent either way.
std::optional<TRecusaConferencia> TotalDaNota(const TNFe& nfe) {
  const TICMSTot& t = nfe.Total.ICMSTot;
  // Every part that the layout adds into vNF is rounded to cents first. The desonerated ICMS is
  // subtracted, and ISSQN services and import tax are added.
  const std::int64_t partes = CentavosEscritos(t.vProd) - CentavosEscritos(t.vDesc) - CentavosEscritos(t.vICMSDeson) +
                              CentavosEscritos(t.vST) + CentavosEscritos(t.vFCPST) + CentavosEscritos(t.vFrete) +
                              CentavosEscritos(t.vSeg) + CentavosEscritos(t.vOutro) + CentavosEscritos(t.vII) +
                              CentavosEscritos(t.vIPI) + CentavosEscritos(t.vIPIDevol) +
                              CentavosEscritos(nfe.Total.ISSQNtot.vServ);
  const std::int64_t diferenca = CentavosEscritos(t.vNF) - partes;
  // One cent is accepted either way: vNF 100.01 against parts of 100.00 passes, and 100.02 is
  // refused.
  if (diferenca >= -1 && diferenca <= 1) return std::nullopt;
  return TRecusaConferencia{"Total da nota (vNF) " + Reais(CentavosEscritos(t.vNF)) +
                                " difere da soma das suas parcelas (produtos − desconto + ICMS-ST + frete + seguro + "
                                "outras despesas + IPI) " +
                                Reais(partes),
                            kRefazerTotais};
}

constexpr const char* kCorrigirCliente = ", escolha-o de novo na nota e grave.";

// The check judges a Bahia number of fewer than 9 digits as filled with zeros
// to 9, but Bahia's registrations have 8 or 9 digits: a shorter one is none.
bool FormaDeInscricaoDoEstado(std::string_view digitos, std::string_view uf) {
  // Outside Bahia this always passes; in Bahia a number of 7 digits or fewer fails before the
  // registration check runs.
  return uf != "BA" || digitos.size() >= 8;
}

// The digits of a registration as the note carries them, judged for its state.
bool InscricaoValida(const std::string& escrita, const std::string& uf) {
  // Only digit-only text is judged, and the registration check reports no problem by returning
  // empty text.
  return IsAllDigits(escrita) && FormaDeInscricaoDoEstado(escrita, uf) &&
         ConferirInscricaoEstadual(escrita, uf).empty();
}

// The IE as the note carries it, with the stored text when that differs.
std::string IEDaNota(const std::string& guardada, const std::string& escrita) {
  if (guardada == escrita) return escrita;
  // Both are shown when they differ: a stored '12.345' becomes "12.345" (na nota: 12345).
  return "\"" + guardada + "\" (na nota: " + (escrita.empty() ? "nenhum dígito" : escrita) + ")";
}

std::string NaUF(const std::string& uf) { return uf.empty() ? std::string(" sem a UF") : " para a UF " + uf; }

// Why the registration is refused, as the box says it: a Bahia number of
// another length is told by its length, which the check itself does not say.
std::string NaoValida(const std::string& escrita, const std::string& uf) {
  std::string motivo = " não é válida" + NaUF(uf);
  // Only a digit-only Bahia number whose length is not 8 or 9 gets the length note; 7 digits end
  // with "esta tem 7".
  if (uf == "BA" && IsAllDigits(escrita) && escrita.size() != 8 && escrita.size() != 9)
    motivo += ": a IE da Bahia tem 8 ou 9 dígitos, esta tem " + std::to_string(escrita.size());
  return motivo;
}

// What to type for a registration of `uf`, with the usual punctuation.
std::string DigitosDaIE(const std::string& uf) {
  return "os dígitos da sua IE" + (uf.empty() ? std::string() : " de " + uf) + ", com ou sem pontos, traços e barras";
}

// The issuer's own registration, as the authority matches it against its register.
std::optional<TRecusaConferencia> InscricaoDoEmitente(const TNFe& nfe) {
  const TEmit& emit = nfe.Emit;
  const std::string escrita = IEEmitenteEscrita(nfe);
  // No IE, or ISENTO, passes. Only a written number is judged, against the issuer's own state.
  if (escrita.empty() || escrita == "ISENTO" || InscricaoValida(escrita, emit.EnderEmit.UF)) return std::nullopt;
  return TRecusaConferencia{"Empresa emitente " + emit.xNome + ": inscrição estadual (IE) " +
                                IEDaNota(emit.IE, escrita) + NaoValida(escrita, emit.EnderEmit.UF),
                            "Corrija a IE da empresa em \"fiscora --configurar\" (" + DigitosDaIE(emit.EnderEmit.UF) +
                                ", ou ISENTO) e gere a nota de novo."};
}

// Both rules judge the IE as the note carries it: the writer keeps only its digits.
std::optional<TRecusaConferencia> InscricaoInformada(const TNFe& nfe) {
  const TDest& dest = nfe.Dest;
  const std::string escrita = IEDestinatarioEscrita(nfe).value_or("");
  // Refused only when indIEDest marks a taxpayer and the note carries no digits. The stored text,
  // if there is any, is named in the message.
  if (dest.indIEDest != indiedestContribuinte || !escrita.empty()) return std::nullopt;
  return TRecusaConferencia{
      "Destinatário " + dest.xNome + ", contribuinte do ICMS (indIEDest 1), sem a inscrição estadual (IE)" +
          (dest.IE.empty() ? std::string() : ": gravada " + IEDaNota(dest.IE, escrita)),
      std::string("Informe a IE no cadastro do destinatário (ISENTO se for isento, 00 se não for contribuinte)") +
          kCorrigirCliente};
}

std::optional<TRecusaConferencia> InscricaoDoEstado(const TNFe& nfe) {
  const TDest& dest = nfe.Dest;
  const std::string escrita = IEDestinatarioEscrita(nfe).value_or("");
  // Only a written IE is judged here; an empty one passes, and InscricaoInformada covers it.
  if (escrita.empty() || InscricaoValida(escrita, dest.EnderDest.UF)) return std::nullopt;
  return TRecusaConferencia{"Destinatário " + dest.xNome + ": inscrição estadual (IE) " + IEDaNota(dest.IE, escrita) +
                                NaoValida(escrita, dest.EnderDest.UF),
                            "Digite no cadastro do destinatário " + DigitosDaIE(dest.EnderDest.UF) +
                                " (ISENTO se for isento, 00 se não for contribuinte)" + kCorrigirCliente};
}

constexpr int kUFDoTransportadorAusente = 559;

// The carrier's registration on the note's freight.
std::optional<TRecusaConferencia> InscricaoDoTransportador(const TNFe& nfe) {
  const TTransporta& t = nfe.Transp.Transporta;
  const std::string escrita = IETransportadorEscrita(nfe);
  if (escrita.empty()) return std::nullopt;
  // The authority matches any IE, ISENTO too, with the carrier's state; without one it refuses the note as such.
  if (utf8::Trim(t.UF).empty()) {
    TRecusaConferencia r{"Transportadora " + t.xNome + ": UF do transportador não informada, com a inscrição estadual (IE) " +
                             IEDaNota(t.IE, escrita),
                         "Abra a nota e digite no Frete a UF da transportadora (ou apague a IE), e grave."};
    r.Codigo = kUFDoTransportadorAusente;
    return r;
  }
  // ISENTO is compared after trimming, so ' ISENTO ' passes.
  if (utf8::Trim(escrita) == "ISENTO" || InscricaoValida(escrita, t.UF)) return std::nullopt;
  return TRecusaConferencia{"Transportadora " + t.xNome + ": inscrição estadual (IE) " + IEDaNota(t.IE, escrita) +
                                NaoValida(escrita, t.UF),
                            "Abra a nota e digite no Frete os dígitos da IE da transportadora" +
                                (t.UF.empty() ? std::string() : " de " + t.UF) +
                                ", com ou sem pontos, traços e barras (ISENTO se for isento), e grave."};
}

// The states whose authority takes no recipient exempt from the registration.
constexpr std::array<std::string_view, 12> kUFSemIsento = {"AM", "BA", "CE", "GO", "MG", "MS",
                                                           "MT", "PA", "PE", "RN", "SE", "SP"};

// An item that lets an exempt recipient through: one carrying ST or retained
// ST, or one exempt, immune or not taxed. Only the values its group writes count.
bool ItemAceitaIsento(const TICMS& icms, bool regimeNormal) {
  // The normal regime is judged by CST and the Simples by CSOSN. An ST code counts only when the
  // amount its group writes is positive, so a CST 10 item with a zero vICMSST does not let the
  // recipient through.
  if (regimeNormal) {
    switch (icms.CST) {
      case csticms40:
      case csticms41:
      case csticmsRepasse41:
        return true;
      case csticms10:
      case csticms30:
      case csticms70:
      case csticms90:
      case csticmsPartilha10:
      case csticmsPartilha90:
        return icms.vICMSST > Currency();
      case csticms60:
      case csticmsRepasse60:
        return icms.vICMSSTRet > Currency();
      default:
        return false;
    }
  }
  switch (icms.CSOSN) {
    case icmssn103:
    case icmssn300:
    case icmssn400:
      return true;
    case icmssn201:
    case icmssn202:
    case icmssn203:
    case icmssn900:
      return icms.vICMSST > Currency();
    case icmssn500:
      return icms.vICMSSTRet > Currency();
    default:
      return false;
  }
}

std::optional<TRecusaConferencia> IsentoNoEstado(const TNFe& nfe) {
  const std::string& uf = nfe.Dest.EnderDest.UF;
  // Only an exempt recipient in a listed state is judged, and a single item that qualifies clears
  // the whole note.
  if (nfe.Dest.indIEDest != indiedestIsento || std::ranges::find(kUFSemIsento, uf) == kUFSemIsento.end())
    return std::nullopt;
  for (const TDetCollectionItem& det : nfe.Det)
    if (ItemAceitaIsento(det.Imposto.ICMS, RegimeNormal(nfe))) return std::nullopt;
  return TRecusaConferencia{"Destinatário isento de inscrição estadual (ISENTO): a Sefaz de " + uf +
                                " não aceita contribuinte isento nesta nota",
                            std::string("Informe no cadastro do destinatário a sua inscrição estadual (IE), ou 00 se "
                                        "a empresa não for contribuinte do ICMS") +
                                kCorrigirCliente};
}

// The fields the operator fills, directly or through the items, by their names on the note.
struct TCampoNota {
  std::string_view tag;
  const char* nome;
};
// Maps a tag from the validator's message to the field name the operator knows; a tag that is not
// listed is named as it stands.
constexpr std::array<TCampoNota, 10> kCamposNota = {{
    {"vNF", "Valor total da nota"},
    {"vPag", "Valor do pagamento"},
    {"vProd", "Valor dos produtos"},
    {"vDesc", "Valor do desconto"},
    {"vBC", "Base de cálculo do ICMS"},
    {"vICMS", "Valor do ICMS"},
    {"vFrete", "Valor do frete"},
    {"vOutro", "Outras despesas"},
    {"qCom", "Quantidade"},
    {"vUnCom", "Valor unitário"},
}};

struct TRegra {
  int codigo;  // the authority's, when the rule has a single one
  std::optional<TRecusaConferencia> (*conferir)(const TNFe&);
};

// The authority's rules, in its order. 225 is its schema failure: the layout
// has no group for the code.
constexpr std::array<TRegra, 10> kRegras = {{
    {209, InscricaoDoEmitente},
    {232, InscricaoInformada},
    {210, InscricaoDoEstado},
    {805, IsentoNoEstado},
    {225, CodigosDoRegime},
    {629, ValoresDosProdutos},
    {528, IcmsDosItens},
    {0, SomasDosItens},
    {610, TotalDaNota},
    {544, InscricaoDoTransportador},
}};

}  // namespace

// Only the CST values listed here count as the normal regime's; CodigosDoRegime refuses any other.
bool CstDoRegimeNormal(TCodigoCSTICMS cst) {
  switch (cst) {
    case csticms00:
    case csticms10:
    case csticms20:
    case csticms30:
    case csticms40:
    case csticms41:
    case csticms50:
    case csticms51:
    case csticms60:
    case csticms70:
    case csticms90:
    case csticmsPartilha10:
    case csticmsPartilha90:
    case csticmsRepasse41:
    case csticmsRepasse60:
      return true;
    default:
      return false;
  }
}

// Every CSOSN except icmssnNenhum counts as a Simples code.
bool CsosnDoSimples(TCodigoCSOSN csosn) { return csosn != icmssnNenhum; }

// Simples text is read whole as a CSOSN. Normal text must be exactly three characters, the origin
// followed by a two-digit CST, as in '020'. Any part that does not parse, or a code outside the
// regime, gives nullopt.
std::optional<TCodigoIcmsItem> LerCodigoIcmsItem(std::string_view st, bool regimeNormal) {
  TCodigoIcmsItem codigo;
  bool ok = false;
  if (!regimeNormal) {
    codigo.Csosn = TextoParaCSOSN(ok, st);
    if (!ok || !CsosnDoSimples(codigo.Csosn)) return std::nullopt;
    return codigo;
  }
  if (st.size() != 3) return std::nullopt;
  codigo.Origem = TextoParaOrig(ok, st.substr(0, 1));
  if (!ok) return std::nullopt;
  codigo.Cst = TextoParaCSTICMS(ok, st.substr(1, 2));
  if (!ok || !CstDoRegimeNormal(codigo.Cst)) return std::nullopt;
  return codigo;
}

std::optional<TRecusaConferencia> ConferirAntesDeAssinar(const TNFe& nfe) {
  for (const TRegra& regra : kRegras) {
    // The rules run in their table order, so the first refusal hides any later one until it is
    // dealt with.
    std::optional<TRecusaConferencia> r = regra.conferir(nfe);
    if (!r) continue;
    // A check that set its own code keeps it; otherwise the rule's code is used.
    if (r->Codigo == 0) r->Codigo = regra.codigo;
    return r;
  }
  return std::nullopt;
}

std::optional<TRecusaConferencia> ConferirFusoHorario(std::string_view uf, TDateTime momento,
                                                      const TTimeZoneConf& conf, std::string_view refazer) {
  // The offset the event or note would carry for that state at that moment, taken from the
  // component's settings.
  const std::string fuso = UtcOffsetForState(conf, uf, momento);
  // An offset the layout accepts needs no refusal; an empty offset is refused and named "vazio" in
  // the message.
  if (FusoHorarioDoLeiaute(fuso)) return std::nullopt;
  const bool doSistema = conf.ModoDeteccao() == tzSistema;
  TRecusaConferencia r;
  // 225 is the authority's schema failure, the same code as a group code outside the layout.
  r.Codigo = 225;
  r.Linha1 = "Fuso horário " + (fuso.empty() ? std::string("vazio") : fuso) +
             (doSistema ? " deste computador" : " da configuração da NF-e") +
             " fora do leiaute da NF-e, que aceita só horas inteiras de -11:00 a +11:00 e +12:00";
  r.Linha2 = (doSistema ? "Acerte o fuso horário deste computador pelo do estado da empresa e "
                        : "Corrija o fuso horário na configuração da NF-e e ") +
             std::string(refazer) + " de novo.";
  return r;
}

std::optional<TRecusaConferencia> ConferirFusoHorario(const TNFe& nfe, const TTimeZoneConf& conf) {
  // A note is judged by its own state code and issue date.
  return ConferirFusoHorario(SiglaUFDoCodigo(nfe.Ide.cUF), nfe.Ide.dEmi, conf, "gere a nota");
}

TRecusaConferencia RecusaDoSchema(const std::string& mensagem) {
  // The schema validator's words, or the layout check's that reads the amounts first.
  static const std::regex elemento(R"(Element '(?:\{[^}]*\})?([^']+)'|elemento <([^>]+)>)");
  static const std::regex valorDado(R"re(The value '([^']*)'|'([^']*)' is not a valid value|> com "([^"]*)")re");
  std::smatch achado;
  const std::string tag =
      std::regex_search(mensagem, achado, elemento) ? achado[1].str() + achado[2].str() : std::string();
  // The value works the same way: each of the three alternatives fills one group, and the others
  // stay empty.
  const std::string valor = std::regex_search(mensagem, achado, valorDado)
                                ? achado[1].str() + achado[2].str() + achado[3].str()
                                : std::string();
  const auto campo = std::ranges::find(kCamposNota, tag, &TCampoNota::tag);
  // A listed tag reads 'Valor dos produtos (vProd)', an unlisted one 'Campo' and its tag, and no
  // tag at all 'Um campo'.
  const std::string nome = campo != kCamposNota.end() ? std::string(campo->nome) + " (" + tag + ")"
                           : tag.empty()              ? std::string("Um campo")
                                                      : "Campo " + tag;
  TRecusaConferencia r;
  r.Codigo = 225;
  r.Detalhe = "Detalhe: " + ErroDeSchemaEmPortugues(mensagem);
  // A negative value is told as a discount larger than its item; any other value is told as
  // outside the layout's format.
  if (valor.starts_with('-')) {
    r.Linha1 = nome + " com valor negativo: " + valor;
    r.Linha2 =
        "Confira os descontos dos itens: nenhum pode passar do valor do item. Abra a nota, corrija o item e "
        "grave de novo.";
    return r;
  }
  r.Linha1 = nome + " fora do formato do leiaute da NF-e";
  r.Linha2 = "Abra a nota, corrija esse campo (ou o cadastro de onde ele vem) e grave de novo.";
  return r;
}
