// Writing a note-sized document of 50 items through the generator, as the NF-e
// writer will: header groups, items with product and taxes, totals, payment and
// the signature skeleton.

#include <benchmark/benchmark.h>

#include <string>

#include "DateTime.h"
#include "pcnGerador.h"
#include "pcnSignature.h"

namespace {

// Writes the ide and emit groups with fixed values; only the emission time comes from the caller,
// so every call produces the same text.
void Cabecalho(TGerador& g, TDateTime emissao) {
  g.EscreverGrupo("ide", "B01");
  g.EscreverCampo(fcInteiro, "B02", "cUF", 2, 2, 1, 35, "Código da UF");
  g.EscreverCampo(fcTextoComZeros, "B03", "cNF", 8, 8, 1, "1234567", "Código numérico");
  g.EscreverCampo(fcTexto, "B04", "natOp", 1, 60, 1, "Venda de mercadoria adquirida de terceiros", "Natureza");
  g.EscreverCampo(fcInteiro, "B06", "mod", 2, 2, 1, 55, "Modelo");
  g.EscreverCampo(fcInteiro, "B07", "serie", 1, 3, 1, 1, "Série");
  g.EscreverCampo(fcInteiro, "B08", "nNF", 1, 9, 1, 12345, "Número");
  g.EscreverCampo(fcDataHora, "B09", "dhEmi", 0, 25, 1, emissao, "Emissão");
  g.EscreverCampo(fcInteiro, "B11", "tpNF", 1, 1, 1, 1, "Tipo");
  g.EscreverCampo(fcInteiro, "B12", "cMunFG", 7, 7, 1, 3550308, "Município");
  g.EscreverCampo(fcTexto, "B25", "verProc", 1, 20, 1, "Fiscora 0.1", "Versão");
  g.EscreverGrupo("/ide");
  g.EscreverGrupo("emit", "C01");
  g.EscreverCampoCNPJCPF("C02", "C02a", "11.222.333/0001-81");
  g.EscreverCampo(fcTexto, "C03", "xNome", 2, 60, 1, "Comércio de Peças & Acessórios Ltda", "Razão social");
  g.EscreverGrupo("enderEmit", "C05");
  g.EscreverCampo(fcTexto, "C06", "xLgr", 2, 60, 1, "Avenida Paulista", "Logradouro");
  g.EscreverCampo(fcTexto, "C07", "nro", 1, 60, 1, "1000", "Número");
  g.EscreverCampo(fcTexto, "C09", "xBairro", 2, 60, 1, "Bela Vista", "Bairro");
  g.EscreverCampo(fcInteiro, "C10", "cMun", 7, 7, 1, 3550308, "Município");
  g.EscreverCampo(fcTexto, "C11", "xMun", 2, 60, 1, "São Paulo", "Nome do município");
  g.EscreverCampo(fcTexto, "C12", "UF", 2, 2, 1, "SP", "UF");
  g.EscreverCampo(fcTextoNumerico, "C13", "CEP", 8, 8, 1, "01310100", "CEP");
  g.EscreverGrupo("/enderEmit");
  g.EscreverCampo(fcTexto, "C17", "IE", 2, 14, 1, "110042490114", "IE");
  g.EscreverGrupo("/emit");
}

// Writes one det group whose numbers depend on n, so the 50 items differ in value and length. For
// n = 1 the unit price is 20.9 and for n = 50 it is 69.9, while the quantity grows by one raw unit
// per item.
void Item(TGerador& g, int n) {
  const Currency quantidade = Currency::FromRaw(30000 + n);
  const double unitario = 19.9 + n;
  // The line total goes through double: quantity times unit price, converted back with
  // Currency::FromDouble.
  const Currency total = Currency::FromDouble(quantidade.ToDouble() * unitario);
  // The opening tag carries the item attribute, as det nItem="7" for n = 7, while the closing call
  // at the end of this function names only /det.
  g.EscreverGrupo("det nItem=\"" + std::to_string(n) + "\"", "H01");
  g.EscreverGrupo("prod", "I01");
  g.EscreverCampo(fcTexto, "I02", "cProd", 1, 60, 1, "PRD" + std::to_string(n), "Código");
  g.EscreverCampo(fcTexto, "I03", "cEAN", 0, 14, 1, "SEM GTIN", "GTIN");
  g.EscreverCampo(fcTexto, "I04", "xProd", 1, 120, 1, "Parafuso sextavado aço inox M8 x 30 mm", "Descrição");
  g.EscreverCampo(fcTexto, "I05", "NCM", 2, 8, 1, "73181500", "NCM");
  g.EscreverCampo(fcInteiro, "I08", "CFOP", 4, 4, 1, 5102, "CFOP");
  g.EscreverCampo(fcTexto, "I09", "uCom", 1, 6, 1, "UN", "Unidade");
  g.EscreverCampo(fcDecimal4, "I10", "qCom", 1, 15, 1, quantidade, "Quantidade");
  g.EscreverCampo(fcDecimal10, "I10a", "vUnCom", 1, 21, 1, unitario, "Valor unitário");
  g.EscreverCampo(fcDecimal2, "I11", "vProd", 1, 15, 1, total, "Valor");
  g.EscreverCampo(fcTexto, "I12", "cEANTrib", 0, 14, 1, "SEM GTIN", "GTIN tributável");
  g.EscreverCampo(fcTexto, "I13", "uTrib", 1, 6, 1, "UN", "Unidade tributável");
  g.EscreverCampo(fcDecimal4, "I14", "qTrib", 1, 15, 1, quantidade, "Quantidade tributável");
  g.EscreverCampo(fcDecimal10, "I14a", "vUnTrib", 1, 21, 1, unitario, "Valor unitário tributável");
  g.EscreverCampo(fcDecimal2, "I17", "vDesc", 1, 15, 0, Currency(), "Desconto");
  g.EscreverCampo(fcInteiro, "I17b", "indTot", 1, 1, 1, 1, "Compõe o total");
  g.EscreverGrupo("/prod");
  g.EscreverGrupo("imposto", "M01");
  g.EscreverGrupo("ICMS", "N01");
  g.EscreverGrupo("ICMS00", "N02");
  g.EscreverCampo(fcInteiro, "N11", "orig", 1, 1, 1, 0, "Origem");
  g.EscreverCampo(fcTexto, "N12", "CST", 2, 2, 1, "00", "CST");
  g.EscreverCampo(fcInteiro, "N13", "modBC", 1, 1, 1, 3, "Modalidade");
  g.EscreverCampo(fcDecimal2, "N15", "vBC", 1, 15, 1, total, "Base");
  g.EscreverCampo(fcDecimal4, "N16", "pICMS", 1, 8, 1, Currency(18), "Alíquota");
  // vICMS is the total times the raw Currency 1800, the same shape as the PIS and COFINS values
  // below, which use raw 165.
  g.EscreverCampo(fcDecimal2, "N17", "vICMS", 1, 15, 1, total * Currency::FromRaw(1800), "ICMS");
  g.EscreverGrupo("/ICMS00");
  g.EscreverGrupo("/ICMS");
  // PIS and COFINS share one layout, so a single loop writes both. The tag names are built from
  // the tax name, giving PISAliq, pPIS and vPIS, then COFINSAliq, pCOFINS and vCOFINS.
  for (const char* tributo : {"PIS", "COFINS"}) {
    const std::string t = tributo;
    g.EscreverGrupo(t, "Q01");
    g.EscreverGrupo(t + "Aliq", "Q02");
    g.EscreverCampo(fcTexto, "Q06", "CST", 2, 2, 1, "01", "CST");
    g.EscreverCampo(fcDecimal2, "Q07", "vBC", 1, 15, 1, total, "Base");
    g.EscreverCampo(fcDecimal4, "Q08", "p" + t, 1, 8, 1, Currency::FromRaw(16500), "Alíquota");
    g.EscreverCampo(fcDecimal2, "Q09", "v" + t, 1, 15, 1, total * Currency::FromRaw(165), "Valor");
    g.EscreverGrupo("/" + t + "Aliq");
    g.EscreverGrupo("/" + t);
  }
  g.EscreverGrupo("/imposto");
  g.EscreverGrupo("/det");
}

void Fechamento(TGerador& g) {
  g.EscreverGrupo("total", "W01");
  g.EscreverGrupo("ICMSTot", "W02");
  // All nineteen totals get the same fixed value, not the sums of the items: only the writing is
  // timed, not the arithmetic.
  for (const char* tag : {"vBC", "vICMS", "vICMSDeson", "vFCP", "vBCST", "vST", "vFCPST", "vFCPSTRet", "vProd",
                          "vFrete", "vSeg", "vDesc", "vII", "vIPI", "vIPIDevol", "vPIS", "vCOFINS", "vOutro", "vNF"})
    g.EscreverCampo(fcDecimal2, "W03", tag, 1, 15, 1, Currency::FromRaw(123456789), "Total");
  g.EscreverGrupo("/ICMSTot");
  g.EscreverGrupo("/total");
  g.EscreverGrupo("transp", "X01");
  g.EscreverCampo(fcInteiro, "X02", "modFrete", 1, 1, 1, 9, "Frete");
  g.EscreverGrupo("/transp");
  g.EscreverGrupo("pag", "YA01");
  g.EscreverGrupo("detPag", "YA01a");
  g.EscreverCampo(fcTextoComZeros, "YA02", "tPag", 2, 2, 1, "1", "Forma");
  // The payment value is the same raw amount as the totals above.
  g.EscreverCampo(fcDecimal2, "YA03", "vPag", 1, 15, 1, Currency::FromRaw(123456789), "Valor");
  g.EscreverGrupo("/detPag");
  g.EscreverGrupo("/pag");
  g.EscreverGrupo("infAdic", "Z01");
  // The complementary text holds a CR LF pair, so a line break inside a field value goes through
  // the generator on every iteration.
  g.EscreverCampo(fcTexto, "Z03", "infCpl", 1, 5000, 0,
                  "Documento emitido por ME ou EPP optante pelo Simples Nacional.\r\nNão gera crédito de IPI.",
                  "Informações complementares");
  g.EscreverGrupo("/infAdic");
}

// Builds the generator and the signature once and writes the whole note on each iteration, so the
// setup stays outside the timed loop.
void WriteNote50Items(benchmark::State& state) {
  TGerador g;
  // These settings are made once and kept across iterations, since the loop resets only the output
  // and the alerts.
  g.SetTagsForaDoCaminho("|?xml version|NFe xmlns|infNFe versao|obsCont|obsFisco|");
  g.Opcoes().QuebraLinha = ";";
  TSignature assinatura;
  // The URI is the infNFe Id written in the loop, with a leading #.
  assinatura.SetURI("#NFe35190511222333000181550010000123451012345678");
  // A fixed emission time keeps every iteration's document identical, so its size is stable from
  // run to run.
  const TDateTime emissao = EncodeDateTime(2024, 5, 10, 14, 30, 0, 0);
  std::size_t tamanho = 0;
  for (auto _ : state) {
    // Emptying the output and the alerts first keeps each iteration from appending to the previous
    // note.
    g.SetArquivoFormatoXML({});
    g.ListaDeAlertas().clear();
    g.EscreverGrupo("NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"");
    g.EscreverGrupo("infNFe versao=\"4.00\" Id=\"NFe35190511222333000181550010000123451012345678\"", "A01");
    Cabecalho(g, emissao);
    for (int n = 1; n <= 50; ++n) Item(g, n);
    Fechamento(g);
    g.EscreverGrupo("/infNFe");
    // MontarAssinatura rebuilds the signature skeleton on each pass. Its generator's text is
    // appended inside NFe, after /infNFe and before /NFe.
    assinatura.MontarAssinatura();
    g.AcrescentarTexto(assinatura.Gerador().ArquivoFormatoXML());
    g.EscreverGrupo("/NFe");
    // The size is taken on each pass; the value left by the last pass feeds the counters after the
    // loop.
    tamanho = g.ArquivoFormatoXML().size();
    benchmark::DoNotOptimize(g.ArquivoFormatoXML().data());
  }
  // Alerts are checked once after timing, so only those of the last iteration count; the first
  // alert's text becomes the benchmark's error.
  if (!g.ListaDeAlertas().empty()) state.SkipWithError(g.ListaDeAlertas().front().c_str());
  state.counters["bytes"] = static_cast<double>(tamanho);
  // Throughput is iterations times note size: for example, 1000 iterations of a 40000-byte note
  // report 40 000 000 bytes.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(tamanho));
}

}  // namespace

// Times are shown in microseconds.
BENCHMARK(WriteNote50Items)->Unit(benchmark::kMicrosecond);
