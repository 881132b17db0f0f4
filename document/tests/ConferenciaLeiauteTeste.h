#pragma once
// Walks a note's infNFe through TConferenciaLeiauteNFe as the reader of the
// verified tree does: local names, attributes as written (no entity in
// them), and a group the layout does not name passed
// over with all it holds. A fragment is checked for places only: its groups
// are not whole.

#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "XmlMarcacao.h"
#include "pcnLeiauteNFe.h"
#include "pcnLeiauteNFeTabela.h"

enum class Conferencia { Nota, Fragmento };

// "ok", the refusal, or "ignorado <a> <b>" naming what was passed over. The
// walk starts at the first infNFe, or at the text's start when there is none.
inline std::string ConferirLeiaute(TVersaoLeiauteNFe versao, std::string_view xml,
                                   Conferencia conferencia = Conferencia::Nota) {
  const auto fechar = [&](TConferenciaLeiauteNFe& c) {
    std::string falha = c.Fechar();
    return conferencia == Conferencia::Nota ? falha : std::string();
  };
  constexpr std::size_t npos = std::string_view::npos;
  TConferenciaLeiauteNFe c(versao);
  std::string ignorados;
  std::size_t pulando = 0;  // depth inside a group passed over
  std::size_t abertos = 0;
  const std::size_t inicio = xmltexto::BuscarAbertura(xml, "infNFe");
  for (std::size_t p = inicio == npos ? 0 : inicio; p != npos && p < xml.size(); p = xml.find('<', p)) {
    const xmltexto::Marcacao m = xmltexto::LerMarcacao(xml, p);
    p = m.fim;
    const bool vazia = m.tipo == xmltexto::TipoMarcacao::Vazia;
    if (m.tipo == xmltexto::TipoMarcacao::Fechamento) {
      if (pulando > 0)
        --pulando;
      else if (std::string falha = fechar(c); !falha.empty())
        return falha;
      if (--abertos == 0) break;
      continue;
    }
    if (m.tipo != xmltexto::TipoMarcacao::Abertura && !vazia) continue;
    if (pulando > 0) {
      if (!vazia) {
        ++pulando;
        ++abertos;
      }
      continue;
    }
    if (std::string falha = c.Abrir(m.nome); !falha.empty()) return falha;
    for (std::string_view resto = m.atributos; !c.Ignorar();) {
      const auto a = xmltexto::ProximoAtributo(resto);
      if (!a) break;
      if (std::string falha = c.Atributo(a->nome, a->valor); !falha.empty()) return falha;
    }
    if (!vazia) ++abertos;
    if (c.Ignorar()) {
      ignorados += " <" + std::string(m.nome) + ">";
      if (!vazia) pulando = 1;
    } else if (vazia) {
      if (std::string falha = fechar(c); !falha.empty()) return falha;
    }
  }
  return ignorados.empty() ? "ok" : "ignorado" + ignorados;
}

// Each model of the table reached from infNFe's, nearest first, with the
// names that open it from infNFe: f(model, names).
template <class F>
void PercorrerModelos(const leiaute_nfe::TabelaLeiaute& t, F&& f) {
  std::map<int, std::vector<std::string_view>> caminhos = {{0, {}}};
  std::deque<int> pendentes = {0};
  while (!pendentes.empty()) {
    const int modelo = pendentes.front();
    pendentes.pop_front();
    const leiaute_nfe::ModeloLeiaute& m = t.modelos[static_cast<std::size_t>(modelo)];
    for (int i = 0; i < m.quantosLugares; ++i) {
      const leiaute_nfe::LugarLeiaute& l = t.lugares[static_cast<std::size_t>(m.primeiroLugar + i)];
      if (l.modelo < 0 || caminhos.contains(l.modelo)) continue;
      std::vector<std::string_view> caminho = caminhos[modelo];
      caminho.push_back(l.filho);
      caminhos.emplace(l.modelo, std::move(caminho));
      pendentes.push_back(l.modelo);
    }
    f(m, caminhos[modelo]);
  }
}
