#pragma once
// A parsed document kept beside the text it stands for, so that a later step
// on the same text (schema or signature check) works on the tree instead of
// parsing the text again. Made and read by the libxml2 signer; opaque to
// everyone else. Read only once made, so it may be shared.

#include <memory>
#include <string>

struct _xmlDoc;
struct _xmlNode;

class TArvoreXml {
 public:
  // `elemento` is the element the tree stands for (null: the root element).
  TArvoreXml(std::shared_ptr<_xmlDoc> documento, _xmlNode* elemento);

  _xmlDoc* Documento() const { return documento_.get(); }
  _xmlNode* Elemento() const { return elemento_; }
  // The element's canonical form, its namespaces declared on it.
  std::string Canonico() const;

 private:
  std::shared_ptr<_xmlDoc> documento_;
  _xmlNode* elemento_;
};
