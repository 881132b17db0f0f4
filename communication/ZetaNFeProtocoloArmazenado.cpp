#include "ZetaNFeProtocoloArmazenado.h"

#include "ZetaNFeException.h"
#include "ZetaNFeLeituraSegura.h"
#include "pcnConstantesNFe.h"
#include "pcnProcNFe.h"

namespace {

bool FimDeNome(char c) { return c == '>' || c == '/' || c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The start tag from `inicio` with the NF-e namespace declared, when it lacks one.
std::string ComNamespace(std::string_view elemento) {
  const std::size_t fimTag = elemento.find('>');
  if (fimTag == std::string_view::npos || elemento.substr(0, fimTag).find("xmlns=") != std::string_view::npos)
    return std::string(elemento);
  return "<NFe xmlns=\"" + std::string(kNamespaceNFe) + "\"" + std::string(elemento.substr(4));
}

}  // namespace

std::string ElementoNFeArmazenado(const std::string& armazenado) {
  const std::string canonico = ElementoNFeCanonico(armazenado);
  static constexpr std::string_view kFecho = "</NFe>";
  // A "<NFe" or "</NFe>" inside a comment is passed over: only the slice that
  // reads as the parsed element is taken.
  for (std::size_t inicio = armazenado.find("<NFe"); inicio != std::string::npos;
       inicio = armazenado.find("<NFe", inicio + 1)) {
    if (inicio + 4 >= armazenado.size() || !FimDeNome(armazenado[inicio + 4])) continue;
    for (std::size_t fim = armazenado.find(kFecho, inicio); fim != std::string::npos;
         fim = armazenado.find(kFecho, fim + 1)) {
      const std::string elemento =
          ComNamespace(std::string_view(armazenado).substr(inicio, fim + kFecho.size() - inicio));
      try {
        if (ElementoNFeCanonico(elemento) == canonico) return elemento;
      } catch (const EZetaNFeException&) {
        // not the element: try the next end tag
      }
    }
  }
  throw EZetaNFeException("Elemento NFe não encontrado no XML armazenado");
}

std::string InserirProtocoloNaNFe(const std::string& armazenado, const std::string& protNFe,
                                  const std::string& versao, const TGeradorOpcoes* opcoes) {
  TProcNFe proc;
  if (opcoes) proc.Gerador().Opcoes() = *opcoes;
  proc.TextoNFe = ElementoNFeArmazenado(armazenado);
  proc.TextoProtNFe = protNFe;
  proc.Versao = versao;
  if (!proc.BuildXml())
    throw EZetaNFeException("Falha ao montar o nfeProc: " + proc.Gerador().ListaDeAlertas().front());
  return proc.Gerador().ArquivoFormatoXML();
}
