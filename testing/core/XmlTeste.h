#pragma once
// Checks of written XML by libxml2's own command-line tool, so the tests do not
// judge the generator's text with the generator's ideas.

#include <fstream>
#include <string>

#include "ArquivosTeste.h"
#include "ComandoTeste.h"

using ResultadoXmllint = ResultadoComando;

// Runs xmllint with the arguments (quoted by the caller for the shell, inside
// single quotes) on the text saved as a file.
inline ResultadoXmllint Xmllint(const std::string& argumentos, const std::string& xml) {
  TempDir pasta("gerador");
  const std::string arquivo = pasta.File("doc.xml");
  {
    std::ofstream out(arquivo, std::ios::binary);
    out << xml;
  }
  return Executar("xmllint " + argumentos + " '" + arquivo + "' 2>&1");
}

// Empty when the text is a well-formed document, else xmllint's complaint.
inline std::string ProblemaDeFormacao(const std::string& xml) {
  const ResultadoXmllint r = Xmllint("--noout", xml);
  return r.status == 0 ? std::string() : r.saida + "(status " + std::to_string(r.status) + ")";
}

// The XPath string value as libxml2 reads it (entities decoded once).
inline std::string TextoXPath(const std::string& xml, const std::string& xpath) {
  std::string s = Xmllint("--xpath 'string(" + xpath + ")'", xml).saida;
  if (!s.empty() && s.back() == '\n') s.pop_back();  // xmllint ends its output with one
  return s;
}
