#include "ConferenciaNFe.h"

#include <array>
#include <cstddef>
#include <cstdint>

#include "ZetaUtilNumero.h"
#include "pcnConversaoNota.h"
#include "pcnNFe.h"

namespace {

// Amounts are compared as counts of 10^-14: a quantity's four decimals times
// a unit value's ten.
using Unidades = __int128;
constexpr int kCasasProduto = 14;

constexpr Unidades Potencia(int casas) {
  Unidades p = 1;
  for (int i = 0; i < casas; ++i) p *= 10;
  return p;
}

// Half away from zero, as the writer rounds.
Unidades Dividir(Unidades valor, Unidades divisor) {
  Unidades q = valor / divisor;
  const Unidades r = valor % divisor;
  if (2 * (r < 0 ? -r : r) >= divisor) q += valor < 0 ? -1 : 1;
  return q;
}

// An amount as the writer writes it: to the cent.
std::int64_t CentavosEscritos(Currency valor) {
  return static_cast<std::int64_t>(Dividir(valor.Raw(), Currency::Scale / 100));
}

// A unit value in units of 10^-casas, read from the very text the writer
// writes for it.
Unidades UnitarioEscrito(double valor, int casas) {
  const std::string texto = FloatToTextWithSeparator(valor, '.', "0." + std::string(static_cast<std::size_t>(casas), '0'));
  Unidades unidades = 0;
  bool negativo = false;
  for (const char c : texto) {
    if (c == '-') negativo = true;
    if (c >= '0' && c <= '9') unidades = unidades * 10 + (c - '0');
  }
  return negativo ? -unidades : unidades;
}

// "1.234,56" from a count of cents.
std::string Reais(std::int64_t centavos) {
  const bool negativo = centavos < 0;
  std::uint64_t v = negativo ? 0 - static_cast<std::uint64_t>(centavos) : static_cast<std::uint64_t>(centavos);
  std::string fracao = std::to_string(v % 100);
  if (fracao.size() < 2) fracao.insert(0, "0");
  std::string inteiro = std::to_string(v / 100);
  for (auto pos = static_cast<std::ptrdiff_t>(inteiro.size()) - 3; pos > 0; pos -= 3)
    inteiro.insert(static_cast<std::size_t>(pos), ".");
  return (negativo ? "-" : "") + inteiro + "," + fracao;
}

std::string Item(int numero) { return "Item " + std::to_string(numero) + ": "; }

constexpr const char* kCorrigirItem = "Abra a nota, corrija o item e grave de novo.";
constexpr const char* kRefazerTotais = "Abra a nota, confira os itens e grave de novo para refazer os totais.";

// vProd = qCom × vUnCom, with the authority's tolerance of one cent.
std::optional<TRecusaConferencia> ValorDoProduto(const TProd& p, double versao) {
  const int casasUnitario = versao >= 2.0 ? 10 : 4;
  const Unidades produto = static_cast<Unidades>(p.qCom.Raw()) * UnitarioEscrito(p.vUnCom, casasUnitario) *
                           Potencia(kCasasProduto - Currency::Decimals - casasUnitario);
  const Unidades escrito = static_cast<Unidades>(CentavosEscritos(p.vProd)) * Potencia(kCasasProduto - 2);
  const Unidades diferenca = produto - escrito;
  if ((diferenca < 0 ? -diferenca : diferenca) <= Potencia(kCasasProduto - 2)) return std::nullopt;
  const auto calculado = static_cast<std::int64_t>(Dividir(produto, Potencia(kCasasProduto - 2)));
  return TRecusaConferencia{Item(p.nItem) + "valor do produto (vProd) " + Reais(CentavosEscritos(p.vProd)) +
                                " difere de quantidade × valor unitário " + Reais(calculado),
                            kCorrigirItem};
}

// vICMS = vBC × pICMS / 100, one cent either way; the deferred ICMS (51) is
// the operation's less the deferral and is not checked so.
std::optional<TRecusaConferencia> IcmsDoItem(const TDetCollectionItem& det) {
  const TICMS& icms = det.Imposto.ICMS;
  if (icms.CST == csticms51) return std::nullopt;
  const Unidades base = static_cast<Unidades>(CentavosEscritos(icms.vBC));
  // cents × ten-thousandths of a percent: 10^-8
  const Unidades calculado = base * icms.pICMS.Raw();
  const Unidades escrito = static_cast<Unidades>(CentavosEscritos(icms.vICMS)) * Potencia(6);
  const Unidades diferenca = calculado - escrito;
  if ((diferenca < 0 ? -diferenca : diferenca) <= Potencia(6)) return std::nullopt;
  return TRecusaConferencia{Item(det.Prod.nItem) + "valor do ICMS (vICMS) " + Reais(CentavosEscritos(icms.vICMS)) +
                                " difere de base × alíquota " + Reais(static_cast<std::int64_t>(Dividir(calculado, Potencia(6)))),
                            kCorrigirItem};
}

std::optional<TRecusaConferencia> CodigoDoRegime(const TDetCollectionItem& det, TCodigoCRT crt) {
  const TICMS& icms = det.Imposto.ICMS;
  if (crt == crtSimplesNacional) {
    if (CsosnDoSimples(icms.CSOSN)) return std::nullopt;
    return TRecusaConferencia{Item(det.Prod.nItem) + "CSOSN " + CSOSNParaTexto(icms.CSOSN) +
                                  " não é um código do ICMS do Simples Nacional",
                              kCorrigirCodigoItem};
  }
  if (CstDoRegimeNormal(icms.CST)) return std::nullopt;
  const std::string cst = CSTICMSParaTexto(icms.CST);
  return TRecusaConferencia{
      Item(det.Prod.nItem) + (cst.empty() ? "sem CST do ICMS" : "CST " + cst + " não é um CST do ICMS da NF-e"),
      kCorrigirCodigoItem};
}

struct TSoma {
  const char* descricao;
  const char* tag;
  Currency TICMSTot::*total;
  Currency (*doItem)(const TDetCollectionItem&);
  bool soIndTot = false;
};

// The totals the authority adds up from the items, exactly, each item as written.
const std::array<TSoma, 10> kSomas = {{
    {"base de cálculo do ICMS", "vBC", &TICMSTot::vBC, [](const TDetCollectionItem& d) { return d.Imposto.ICMS.vBC; }},
    {"valor do ICMS", "vICMS", &TICMSTot::vICMS, [](const TDetCollectionItem& d) { return d.Imposto.ICMS.vICMS; }},
    {"base de cálculo do ICMS-ST", "vBCST", &TICMSTot::vBCST,
     [](const TDetCollectionItem& d) { return d.Imposto.ICMS.vBCST; }},
    {"valor do ICMS-ST", "vST", &TICMSTot::vST, [](const TDetCollectionItem& d) { return d.Imposto.ICMS.vICMSST; }},
    {"valor dos produtos", "vProd", &TICMSTot::vProd, [](const TDetCollectionItem& d) { return d.Prod.vProd; }, true},
    {"valor do frete", "vFrete", &TICMSTot::vFrete, [](const TDetCollectionItem& d) { return d.Prod.vFrete; }},
    {"valor do seguro", "vSeg", &TICMSTot::vSeg, [](const TDetCollectionItem& d) { return d.Prod.vSeg; }},
    {"valor do desconto", "vDesc", &TICMSTot::vDesc, [](const TDetCollectionItem& d) { return d.Prod.vDesc; }},
    {"valor do IPI", "vIPI", &TICMSTot::vIPI, [](const TDetCollectionItem& d) { return d.Imposto.IPI.vIPI; }},
    {"outras despesas", "vOutro", &TICMSTot::vOutro, [](const TDetCollectionItem& d) { return d.Prod.vOutro; }},
}};

std::optional<TRecusaConferencia> Totais(const TNFe& nfe) {
  const TICMSTot& t = nfe.Total.ICMSTot;
  for (const TSoma& s : kSomas) {
    std::int64_t soma = 0;
    for (const TDetCollectionItem& det : nfe.Det)
      if (!s.soIndTot || det.Prod.indTot == indtotCompoeTotal) soma += CentavosEscritos(s.doItem(det));
    if (CentavosEscritos(t.*s.total) == soma) continue;
    return TRecusaConferencia{std::string("Total da nota: ") + s.descricao + " (" + s.tag + ") " +
                                  Reais(CentavosEscritos(t.*s.total)) + " difere da soma dos itens " + Reais(soma),
                              kRefazerTotais};
  }
  const std::int64_t partes = CentavosEscritos(t.vProd) - CentavosEscritos(t.vDesc) - CentavosEscritos(t.vICMSDeson) + CentavosEscritos(t.vST) +
                              CentavosEscritos(t.vFCPST) + CentavosEscritos(t.vFrete) + CentavosEscritos(t.vSeg) + CentavosEscritos(t.vOutro) +
                              CentavosEscritos(t.vII) + CentavosEscritos(t.vIPI) + CentavosEscritos(t.vIPIDevol) +
                              CentavosEscritos(nfe.Total.ISSQNtot.vServ);
  const std::int64_t diferenca = CentavosEscritos(t.vNF) - partes;
  if (diferenca >= -1 && diferenca <= 1) return std::nullopt;
  return TRecusaConferencia{"Total da nota (vNF) " + Reais(CentavosEscritos(t.vNF)) +
                                " difere da soma das suas parcelas (produtos − desconto + ICMS-ST + frete + seguro + "
                                "outras despesas + IPI) " +
                                Reais(partes),
                            kRefazerTotais};
}

bool SemDigitos(const std::string& texto) { return texto.find_first_of("0123456789") == std::string::npos; }

}  // namespace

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

bool CsosnDoSimples(TCodigoCSOSN csosn) { return csosn != icmssnNenhum; }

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
  const double versao = nfe.infNFe.VersaoOuPadrao();
  for (const TDetCollectionItem& det : nfe.Det) {
    if (auto r = CodigoDoRegime(det, nfe.Emit.CRT)) return r;
    if (auto r = ValorDoProduto(det.Prod, versao)) return r;
    if (auto r = IcmsDoItem(det)) return r;
  }
  if (auto r = Totais(nfe)) return r;
  if (nfe.Dest.indIEDest == indiedestContribuinte && SemDigitos(nfe.Dest.IE))
    return TRecusaConferencia{
        "Destinatário marcado como contribuinte do ICMS (indIEDest 1) sem a inscrição estadual (IE)",
        "Informe a IE no cadastro do destinatário (ISENTO se for isento, 00 se não for contribuinte), escolha-o de "
        "novo na nota e grave."};
  return std::nullopt;
}
