#pragma once
// A parsed document kept beside the text it stands for, so that a later step
// on the same text (schema or signature check) works on the tree instead of
// parsing the text again. Made and read by the libxml2 signer; opaque to
// everyone else. Read only once made, so it may be shared.

#include <memory>
#include <mutex>
#include <string>

struct _xmlDoc;
struct _xmlNode;

class TArvoreXml {
 public:
  // `elemento` is the element the tree stands for (null: the root element).
  TArvoreXml(std::shared_ptr<_xmlDoc> documento, _xmlNode* elemento);
  // The tree of `texto`, parsed when first asked for: signing from the text
  // alone leaves the parse to the step that needs it. `elemento` is the local
  // name of the element it stands for (empty: the root element).
  TArvoreXml(std::string texto, std::string elemento);

  // Null when the text does not parse.
  _xmlDoc* Documento() const;
  _xmlNode* Elemento() const;
  // The element's canonical form, its namespaces declared on it.
  std::string Canonico() const;

 private:
  void Ler() const;

  std::string texto_;
  std::string nomeElemento_;
  mutable std::once_flag lido_;
  mutable std::shared_ptr<_xmlDoc> documento_;
  mutable _xmlNode* elemento_ = nullptr;
};
