// Following a note element by element through the layout check, as the reader
// of the verified tree does: a plain sale of 990 items, its elements listed
// once beforehand so only the check is timed.

#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <vector>

#include "NotasReferenciaTeste.h"
#include "XmlMarcacao.h"
#include "pcnLeiauteNFe.h"
#include "pcnNFeW.h"

namespace {

// infNFe's elements in document order: a name opens one, empty closes one.
std::vector<std::string> Elementos(const std::string& xml) {
  std::vector<std::string> r;
  for (std::size_t p = xmltexto::BuscarAbertura(xml, "infNFe"); p < xml.size(); p = xml.find('<', p)) {
    const xmltexto::Marcacao m = xmltexto::LerMarcacao(xml, p);
    p = m.fim;
    if (m.tipo == xmltexto::TipoMarcacao::Fechamento) {
      r.emplace_back();
      if (m.nome == "infNFe") break;
    } else if (m.tipo == xmltexto::TipoMarcacao::Abertura) {
      r.emplace_back(m.nome);
    }
  }
  return r;
}

void ConferirNotaDe990Itens(benchmark::State& state) {
  TNFe nfe;
  notas_referencia::VendaSimples(nfe, 990);
  TNFeW w(nfe);
  w.BuildXml();
  const std::vector<std::string> elementos = Elementos(w.Gerador().ArquivoFormatoXML());
  for (auto _ : state) {
    TConferenciaLeiauteNFe c(TVersaoLeiauteNFe::v400);
    for (const std::string& e : elementos) {
      if (!(e.empty() ? c.Fechar() : c.Abrir(e)).empty()) state.SkipWithError("refused");
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(elementos.size()));
}
BENCHMARK(ConferirNotaDe990Itens)->Unit(benchmark::kMillisecond);

}  // namespace
