#pragma once
// The item writer's tests: a note to add items to, and ways to look at its
// item section: the tags of a group in order, an element's text and the
// alerts raised inside prod. Cutting elements out and counting come from the
// writer tests' shared header.

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Clock.h"
#include "DateTime.h"
#include "NFeWTeste.h"
#include "pcnNFe.h"
#include "pcnNFeW.h"

// "Now" fixed in mid-2026, so the numbers that carry a year are checked against 26.
class ItensComData {
 protected:
  ItensComData() { Clock::SetNow(EncodeDateTime(2026, 6, 15, 10, 0, 0, 0)); }
  ~ItensComData() { Clock::ResetNow(); }
};

// The writer tests' complete note, without items, in the given layout.
inline std::unique_ptr<TNFe> NotaDeTeste(double versao = 4.0) {
  auto nfe = std::make_unique<TNFe>();
  nfewteste::PreencherNota(*nfe);
  nfe->infNFe.Versao = versao;
  return nfe;
}

// An item whose prod fields are all acceptable, so a test sees only what it changed.
inline TProd& NovoItem(TNFe& nfe, std::int32_t nItem) {
  TProd& p = nfe.Det.NovoItem().Prod;
  p.nItem = nItem;
  p.cProd = "001";
  p.cEAN = "SEM GTIN";
  p.xProd = "PARAFUSO";
  p.NCM = "73181500";
  p.CFOP = "5102";
  p.uCom = "UN";
  p.qCom = Currency(2);
  p.vUnCom = 10.5;
  p.vProd = Currency(21);
  p.cEANTrib = "SEM GTIN";
  p.uTrib = "UN";
  p.qTrib = Currency(2);
  p.vUnTrib = 10.5;
  return p;
}

struct Escrita {
  bool ok = false;
  std::string xml;
  std::vector<std::string> alertas;
};

inline Escrita Escrever(TNFe& nfe) {
  TNFeW w(nfe);
  Escrita e;
  e.ok = w.BuildXml();
  e.xml = w.Gerador().ArquivoFormatoXML();
  e.alertas = w.Gerador().ListaDeAlertas();
  return e;
}

// The text between the first element's tags ("" for an empty one, "-" for none).
inline std::string Valor(std::string_view xml, std::string_view nome) {
  const std::string e = nfewteste::Trecho(xml, nome);
  if (e.empty()) return "-";
  if (e.ends_with("/>")) return "";
  const std::size_t ini = e.find('>') + 1;
  return e.substr(ini, e.rfind("</") - ini);
}

// The names of every start tag (and self-closed element), in order.
inline std::vector<std::string> Tags(std::string_view xml) {
  std::vector<std::string> tags;
  for (std::size_t p = xml.find('<'); p != std::string_view::npos; p = xml.find('<', p + 1)) {
    if (xml[p + 1] == '/') continue;
    const std::size_t fim = xml.find_first_of(" />", p + 1);
    tags.emplace_back(xml.substr(p + 1, fim - p - 1));
  }
  return tags;
}

// Alerts whose line holds the text (an id such as "ID:I03/", or a message).
inline std::vector<std::string> AlertasCom(const Escrita& e, std::string_view parte) {
  std::vector<std::string> r;
  std::copy_if(e.alertas.begin(), e.alertas.end(), std::back_inserter(r),
               [&](const std::string& a) { return a.find(parte) != std::string::npos; });
  return r;
}

// Alerts raised inside a prod group.
inline std::vector<std::string> AlertasDoProd(const Escrita& e) { return AlertasCom(e, "<prod>"); }
