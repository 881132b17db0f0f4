#include "ZetaDFeArvoreXml.h"

#include "LibXml2_p.h"

TArvoreXml::TArvoreXml(std::shared_ptr<_xmlDoc> documento, _xmlNode* elemento)
    : documento_(std::move(documento)), elemento_(elemento ? elemento : xmlDocGetRootElement(documento_.get())) {}

std::string TArvoreXml::Canonico() const { return xs::Canonizar(documento_.get(), elemento_); }
