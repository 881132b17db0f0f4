// Following a note element by element through the layout check, as the reader
// of the verified tree does: a plain sale of 990 items, its elements, their
// attributes and their fields' text listed once beforehand so only the check
// is timed.

#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <vector>

#include "NotasReferenciaTeste.h"
#include "XmlMarcacao.h"
#include "pcnLeiauteNFe.h"
#include "pcnNFeW.h"

namespace {

// One step of the walk: an element opens (`nome`), one of its attributes is
// given (`nome`, `valor`), a field's text is given (`valor`), or one closes.
struct Passo {
  enum Tipo { Abrir, Atributo, Valor, Fechar } tipo;
  std::string nome, valor;
};

// infNFe's steps in document order.
std::vector<Passo> Passos(const std::string& xml) {
  std::vector<Passo> r;
  for (std::size_t p = xmltexto::BuscarAbertura(xml, "infNFe"); p < xml.size(); p = xml.find('<', p)) {
    const xmltexto::Marcacao m = xmltexto::LerMarcacao(xml, p);
    const std::size_t texto = m.fim;
    p = m.fim;
    if (m.tipo == xmltexto::TipoMarcacao::Fechamento) {
      r.push_back({Passo::Fechar, {}, {}});
      if (m.nome == "infNFe") break;
    } else if (m.tipo == xmltexto::TipoMarcacao::Abertura) {
      r.push_back({Passo::Abrir, std::string(m.nome), {}});
      for (std::string_view resto = m.atributos; const auto a = xmltexto::ProximoAtributo(resto);)
        r.push_back({Passo::Atributo, std::string(a->nome), std::string(a->valor)});
      // A field: its text runs to its own closing tag.
      const std::size_t fim = xml.find('<', texto);
      if (fim != std::string::npos && xml.compare(fim, 2, "</") == 0)
        r.push_back({Passo::Valor, {}, xml.substr(texto, fim - texto)});
    }
  }
  return r;
}

void ConferirNotaDe990Itens(benchmark::State& state) {
  TNFe nfe;
  notas_referencia::VendaSimples(nfe, 990);
  TNFeW w(nfe);
  w.BuildXml();
  const std::vector<Passo> passos = Passos(w.Gerador().ArquivoFormatoXML());
  for (auto _ : state) {
    TConferenciaLeiauteNFe c(TVersaoLeiauteNFe::v400);
    for (const Passo& e : passos) {
      const std::string falha = e.tipo == Passo::Abrir      ? c.Abrir(e.nome)
                                : e.tipo == Passo::Atributo ? c.Atributo(e.nome, e.valor)
                                : e.tipo == Passo::Valor    ? c.Valor(e.valor)
                                                            : c.Fechar();
      if (!falha.empty()) state.SkipWithError(falha.c_str());
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(passos.size()));
}
BENCHMARK(ConferirNotaDe990Itens)->Unit(benchmark::kMillisecond);

}  // namespace
