#pragma once
// Reading written reports back with independent tools: pdfinfo and pdftotext
// (poppler-utils), pdftoppm to make a PNG of a page, zbarimg (zbar-tools) to
// decode its barcodes.

#include <string>

#include "ComandoTeste.h"

// The value of one field of pdfinfo's report ("Pages", "Title", "Page size"),
// trimmed; empty when absent.
inline std::string CampoPdfinfo(const std::string& pdf, const std::string& campo) {
  const std::string saida = Executar("pdfinfo '" + pdf + "' 2>&1").saida;
  const std::string chave = "\n" + campo + ":";
  const std::size_t p = ("\n" + saida).find(chave);
  if (p == std::string::npos) return {};
  std::size_t inicio = p + chave.size() - 1;
  const std::size_t fim = saida.find('\n', inicio);
  std::string valor = saida.substr(inicio, fim - inicio);
  valor.erase(0, valor.find_first_not_of(' '));
  return valor;
}

inline int PaginasPdf(const std::string& pdf) {
  const std::string v = CampoPdfinfo(pdf, "Pages");
  return v.empty() ? -1 : std::stoi(v);
}

// The text of pages primeira..ultima (0: to the end), laid out as on the page.
inline std::string TextoPdf(const std::string& pdf, int primeira = 1, int ultima = 0) {
  std::string comando = "pdftotext -layout -f " + std::to_string(primeira);
  if (ultima > 0) comando += " -l " + std::to_string(ultima);
  return Executar(comando + " '" + pdf + "' - 2>&1").saida;
}

// Renders one page at `dpi` as `prefixo`.png and returns that name.
inline std::string PaginaPng(const std::string& pdf, int pagina, int dpi, const std::string& prefixo) {
  Executar("pdftoppm -png -singlefile -r " + std::to_string(dpi) + " -f " + std::to_string(pagina) + " -l " +
           std::to_string(pagina) + " '" + pdf + "' '" + prefixo + "' 2>&1");
  return prefixo + ".png";
}

// zbarimg's decodings, one "TYPE:data" per line.
inline std::string CodigosNaImagem(const std::string& png) {
  return Executar("zbarimg --quiet '" + png + "' 2>/dev/null").saida;
}
