#pragma once
// A note's infNFe element by element, each with its parent's model in the
// generated layout table, for variants made from the table.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "XmlMarcacao.h"
#include "pcnLeiauteNFe.h"
#include "pcnLeiauteNFeTabela.h"

// One element of a written note's infNFe, with the model of its parent.
struct OcorrenciaLeiaute {
  std::string nome, pai;
  int modelo;   // the parent's
  int lugar;    // its place there
  int irmaos;   // the parent's children of its name, itself included
  std::size_t paiInicio;  // where the parent starts
  std::size_t inicio, fimAbertura, inicioFechamento, fim;  // the element, its start tag, its end tag
};

inline std::vector<OcorrenciaLeiaute> OcorrenciasNoLeiaute(TVersaoLeiauteNFe versao, const std::string& xml) {
  using namespace leiaute_nfe;
  const TabelaLeiaute t = Tabela(versao);
  struct Aberta {
    int modelo;  // its own
    std::size_t inicio;
    std::vector<std::size_t> filhos;
    std::map<std::string, int> porNome;
  };
  std::vector<OcorrenciaLeiaute> r;
  std::vector<Aberta> pilha;
  std::vector<std::size_t> abertas;  // the occurrences open, from infNFe's first child
  const auto fechar = [&] {
    for (const std::size_t f : pilha.back().filhos) r[f].irmaos = pilha.back().porNome[r[f].nome];
    pilha.pop_back();
  };
  for (std::size_t p = xmltexto::BuscarAbertura(xml, "infNFe"); p < xml.size(); p = xml.find('<', p)) {
    const xmltexto::Marcacao m = xmltexto::LerMarcacao(xml, p);
    const std::size_t inicio = p;
    p = m.fim;
    if (m.tipo == xmltexto::TipoMarcacao::Fechamento) {
      if (!abertas.empty() && r[abertas.back()].nome == m.nome && r[abertas.back()].inicioFechamento == 0) {
        r[abertas.back()].inicioFechamento = inicio;
        r[abertas.back()].fim = m.fim;
        if (t.lugares[static_cast<std::size_t>(t.modelos[static_cast<std::size_t>(r[abertas.back()].modelo)]
                                                   .primeiroLugar +
                                               r[abertas.back()].lugar)]
                .modelo >= 0)
          fechar();
        abertas.pop_back();
        continue;
      }
      fechar();  // infNFe
      break;
    }
    const bool vazia = m.tipo == xmltexto::TipoMarcacao::Vazia;
    if (m.tipo != xmltexto::TipoMarcacao::Abertura && !vazia) continue;
    if (pilha.empty()) {
      pilha.push_back({0, inicio, {}, {}});
      continue;
    }
    const ModeloLeiaute& pai = t.modelos[static_cast<std::size_t>(pilha.back().modelo)];
    int lugar = -1;
    for (int i = 0; i < pai.quantosLugares; ++i)
      if (t.lugares[static_cast<std::size_t>(pai.primeiroLugar + i)].filho == m.nome) lugar = i;
    if (lugar < 0) {
      ADD_FAILURE() << "<" << m.nome << "> em <" << pai.pai << ">";
      return {};
    }
    const LugarLeiaute& l = t.lugares[static_cast<std::size_t>(pai.primeiroLugar + lugar)];
    r.push_back({std::string(m.nome), std::string(pai.pai), pilha.back().modelo, lugar, 0, pilha.back().inicio, inicio,
                 m.fim, vazia ? m.fim : 0, m.fim});
    pilha.back().filhos.push_back(r.size() - 1);
    ++pilha.back().porNome[r.back().nome];
    if (vazia) continue;
    abertas.push_back(r.size() - 1);
    if (l.modelo >= 0) pilha.push_back({l.modelo, inicio, {}, {}});
  }
  return r;
}

// Whether the place stands in its model under required nodes only: required
// wherever it stands in a sequence, or in the branch of a choice it takes.
inline bool ObrigatorioNoRamo(const leiaute_nfe::TabelaLeiaute& t, int modelo, int lugar) {
  using leiaute_nfe::NoLeiaute;
  const auto& m = t.modelos[static_cast<std::size_t>(modelo)];
  const auto busca = [&](const auto& self, const NoLeiaute& no) -> bool {
    if (!no.obrigatorio) return false;
    if (no.tipo == NoLeiaute::Elemento) return no.primeiro == lugar;
    for (int i = 0; i < no.quantos; ++i)
      if (self(self, t.nos[static_cast<std::size_t>(no.primeiro + i)])) return true;
    return false;
  };
  return busca(busca, t.nos[static_cast<std::size_t>(m.raiz)]);
}
