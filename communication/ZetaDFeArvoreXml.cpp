/*
 * Holds a libxml2 document, either given already parsed or parsed from text on first access.
 * Documento and Elemento both go through Ler, which parses at most once under a once_flag, so
 * concurrent readers share one parse. Canonico serializes the chosen element canonically.
 */
#include "ZetaDFeArvoreXml.h"

#include "LibXml2_p.h"
#include "ZetaDFeException.h"

TArvoreXml::TArvoreXml(std::shared_ptr<_xmlDoc> documento, _xmlNode* elemento)
    : documento_(std::move(documento)), elemento_(elemento ? elemento : xmlDocGetRootElement(documento_.get())) {}

TArvoreXml::TArvoreXml(std::string texto, std::string elemento)
    : texto_(std::move(texto)), nomeElemento_(std::move(elemento)) {}

void TArvoreXml::Ler() const {
  std::call_once(lido_, [this] {
    // A tree built from a document already has one, so nothing is parsed.
    if (documento_) return;
    documento_.reset(xs::LerDocumento(texto_).release(), xs::Free{});
    xmlNode* raiz = documento_ ? xmlDocGetRootElement(documento_.get()) : nullptr;
    xmlNode* elemento = raiz ? xs::LocalizarElemento(raiz, nomeElemento_) : nullptr;
    // An element that is not found falls back to the root; text that does not parse leaves both
    // null.
    elemento_ = elemento ? elemento : raiz;
  });
}

_xmlDoc* TArvoreXml::Documento() const {
  Ler();
  return documento_.get();
}

_xmlNode* TArvoreXml::Elemento() const {
  Ler();
  return elemento_;
}

std::string TArvoreXml::Canonico() const {
  // Raises instead of canonicalizing a null document.
  if (!Documento()) throw EZetaDFeException("Erro: Falha ao interpretar o XML \"xmlParseDoc\"");
  return xs::Canonizar(Documento(), Elemento());
}
