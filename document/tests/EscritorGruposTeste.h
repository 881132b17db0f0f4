#pragma once
// A writer over a fresh note of a chosen layout, for tests that write one group
// at a time and look at its text and alerts.

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "pcnNFe.h"
#include "pcnNFeW.h"

class EscritorGrupos {
 public:
  explicit EscritorGrupos(double versao = 4.0) { nfe.infNFe.Versao = versao; }

  const std::string& Xml() const { return w.Gerador().ArquivoFormatoXML(); }
  const std::vector<std::string>& Alertas() const { return w.Gerador().ListaDeAlertas(); }
  // How many alert lines hold the text.
  long Contar(std::string_view trecho) const {
    return std::count_if(Alertas().begin(), Alertas().end(),
                         [&](const std::string& a) { return a.find(trecho) != std::string::npos; });
  }
  // The text between the start of the first "<tag" and the end of the last "</tag>".
  std::string Grupo(const std::string& tag) const {
    const std::size_t inicio = Xml().find("<" + tag);
    const std::size_t fim = Xml().rfind("</" + tag + ">");
    if (inicio == std::string::npos || fim == std::string::npos) return {};
    return Xml().substr(inicio, fim + tag.size() + 3 - inicio);
  }

  TNFe nfe;
  TNFeW w{nfe};
};
