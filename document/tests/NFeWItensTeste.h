#pragma once
// A small note to write and ways to look at its item section: the tags of a
// group in order, an element's text and the alerts raised inside prod.

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Clock.h"
#include "DateTime.h"
#include "pcnNFe.h"
#include "pcnNFeW.h"

// "Now" fixed in mid-2026, so the numbers that carry a year are checked against 26.
class ItensComData {
 protected:
  ItensComData() { Clock::SetNow(EncodeDateTime(2026, 6, 15, 10, 0, 0, 0)); }
  ~ItensComData() { Clock::ResetNow(); }
};

inline std::unique_ptr<TNFe> NotaDeTeste(double versao = 4.0) {
  auto nfe = std::make_unique<TNFe>();
  nfe->infNFe.Versao = versao;
  nfe->Ide.cUF = 35;
  nfe->Ide.mod = 55;
  nfe->Ide.serie = 1;
  nfe->Ide.nNF = 10;
  nfe->Ide.cNF = 12345678;
  nfe->Ide.dEmi = EncodeDateTime(2026, 6, 15, 9, 30, 0, 0);
  nfe->Emit.CNPJCPF = "11222333000181";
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

// The first element named so, from its start tag to its end tag (or the
// self-closed element); empty when there is none.
inline std::string Elemento(std::string_view xml, std::string_view nome, std::size_t desde = 0) {
  const std::string abre = "<" + std::string(nome);
  std::size_t ini = xml.find(abre, desde);
  while (ini != std::string_view::npos) {
    const char c = xml[ini + abre.size()];
    if (c == '>' || c == ' ' || c == '/') break;
    ini = xml.find(abre, ini + 1);
  }
  if (ini == std::string_view::npos) return {};
  const std::size_t fimAbre = xml.find('>', ini);
  if (xml[fimAbre - 1] == '/') return std::string(xml.substr(ini, fimAbre + 1 - ini));
  const std::string fecha = "</" + std::string(nome) + ">";
  const std::size_t fim = xml.find(fecha, fimAbre);
  return std::string(xml.substr(ini, fim + fecha.size() - ini));
}

// The text between the first element's tags ("" for an empty one, "-" for none).
inline std::string Valor(std::string_view xml, std::string_view nome) {
  const std::string e = Elemento(xml, nome);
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

inline int Contar(std::string_view texto, std::string_view parte) {
  int n = 0;
  for (std::size_t p = texto.find(parte); p != std::string_view::npos; p = texto.find(parte, p + 1)) ++n;
  return n;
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
