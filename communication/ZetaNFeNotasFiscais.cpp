// The list of notes: loading texts and files, checks over every note,
// printing, and the text surgery that loading needs.

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "StreamErrors.h"
#include "Utf8.h"
#include "ZetaNFe.h"
#include "ZetaNFeDANFe.h"
#include "ZetaNFeException.h"
#include "ZetaNFeNotasFiscais.h"
#include "ZetaUtilXml.h"
#include "pcnConstantesNFe.h"
#include "pcnNFe.h"
#include "pcnNFeR.h"

namespace {

// Position of the first ASCII-case-insensitive occurrence at or after `de`.
std::size_t AcharSemCaixa(std::string_view texto, std::string_view alvo, std::size_t de = 0) {
  const std::string minusculo = utf8::AsciiLower(texto);
  return minusculo.find(utf8::AsciiLower(alvo), de);
}

// Where the document that starts the text ends (just past its closing tag), or
// npos when no NFe is closed. An nfeProc (or procNFe) opened before the first
// "</NFe>" ends at its own closing tag; anything else at that "</NFe>".
std::size_t FimDoDocumento(const std::string& texto) {
  static constexpr std::string_view kFimNFe = "</NFe>";
  const std::size_t fimNFe = texto.find(kFimNFe);
  if (fimNFe == std::string::npos) return std::string::npos;
  const std::string_view antes = std::string_view(texto).substr(0, fimNFe);
  for (const auto& [abertura, fecho] : {std::pair<std::string_view, std::string_view>{"<nfeProc", "</nfeProc>"},
                                        std::pair<std::string_view, std::string_view>{"<procNFe", "</procNFe>"}}) {
    if (antes.find(abertura) == std::string_view::npos) continue;
    const std::size_t fim = texto.find(fecho, fimNFe);
    if (fim != std::string::npos) return fim + fecho.size();
  }
  return fimNFe + kFimNFe.size();
}

// Copies from `de` through the end marker (or to the end of the text).
std::size_t CopiarAte(const std::string& xml, std::size_t de, std::string_view fim, std::string& saida) {
  const std::size_t p = xml.find(fim, de);
  const std::size_t ate = p == std::string::npos ? xml.size() : p + fim.size();
  saida.append(xml, de, ate - de);
  return ate;
}

// A start tag from its "<" through its ">", quoted values respected, with the
// NF-e default-namespace attribute (and the blanks before it) left out.
std::size_t CopiarTagSemNamespace(const std::string& xml, std::size_t de, std::string& saida) {
  static const std::string kAtributo = "xmlns=\"" + std::string(kNamespaceNFe) + "\"";
  char aspas = 0;
  std::size_t i = de;
  while (i < xml.size()) {
    const char c = xml[i];
    if (aspas != 0) {
      if (c == aspas) aspas = 0;
    } else if (c == '"' || c == '\'') {
      aspas = c;
    } else if (c == '>') {
      saida += c;
      return i + 1;
    } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      std::size_t j = i;
      while (j < xml.size() && (xml[j] == ' ' || xml[j] == '\t' || xml[j] == '\r' || xml[j] == '\n')) ++j;
      if (xml.compare(j, kAtributo.size(), kAtributo) == 0) {
        i = j + kAtributo.size();
        continue;
      }
    }
    saida += c;
    ++i;
  }
  return i;
}

std::string LerArquivoInteiro(const std::string& arquivo) {
  std::error_code ec;
  if (std::filesystem::is_directory(arquivo, ec)) throw EFOpenError(arquivo, std::strerror(EISDIR));
  std::ifstream in(arquivo, std::ios::binary);
  if (!in) throw EFOpenError(arquivo, std::strerror(errno));
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace

std::string RemoverNamespaceNFe(const std::string& xml) {
  std::string saida;
  saida.reserve(xml.size());
  std::size_t i = 0;
  while (i < xml.size()) {
    if (xml[i] != '<') {
      const std::size_t p = xml.find('<', i);
      const std::size_t ate = p == std::string::npos ? xml.size() : p;
      saida.append(xml, i, ate - i);
      i = ate;
      continue;
    }
    const std::string_view resto = std::string_view(xml).substr(i);
    if (resto.starts_with("<!--"))
      i = CopiarAte(xml, i, "-->", saida);
    else if (resto.starts_with("<![CDATA["))
      i = CopiarAte(xml, i, "]]>", saida);
    else if (resto.starts_with("<?"))
      i = CopiarAte(xml, i, "?>", saida);
    else if (resto.starts_with("<!") || resto.starts_with("</"))
      i = CopiarAte(xml, i, ">", saida);
    else
      i = CopiarTagSemNamespace(xml, i, saida);
  }
  return saida;
}

std::string NotaFiscal::IsolarElementoNFe(const std::string& xml) {
  std::string elemento = TextBetween(xml, "<NFe xmlns", "</NFe>", true);
  if (elemento.empty()) {
    const std::size_t inicio = AcharSemCaixa(xml, "<NFe>");
    const std::size_t fim = inicio == std::string::npos ? inicio : AcharSemCaixa(xml, "</NFe>", inicio + 5);
    if (fim != std::string::npos) elemento = "<NFe>" + xml.substr(inicio + 5, fim - inicio - 5) + "</NFe>";
  }
  return elemento.empty() ? "" : ExtrairDeclaracaoXml(xml) + elemento;
}

bool NotaFiscal::CarregarXML(const std::string& xml) {
  DefinirXMLOriginal(xml);
  // The reader decodes each field's entities itself; decoding the whole text
  // first would decode twice and turn a literal "&lt;" typed in a field into "<".
  LerModelo(RemoverNamespaceNFe(xml));
  return true;
}

void NotaFiscal::LerModelo(const std::string& xml) {
  leitor_->Leitor().SetArquivo(xml);
  leitor_->ReadXml();
}

// ------------------------------------------------------------------ the list

NotaFiscal& TNotasFiscais::NovaNota() { return NovoItem(componente_); }

void TNotasFiscais::MontarXMLNotas() {
  for (NotaFiscal& nota : *this) nota.MontarXML();
}

void TNotasFiscais::AssinarNotas() {
  for (NotaFiscal& nota : *this) nota.AssinarNota();
}

void TNotasFiscais::ValidarNotas() {
  for (NotaFiscal& nota : *this) nota.ValidarNota();
}

bool TNotasFiscais::ConferirAssinaturas(std::string& erros) {
  erros.clear();
  if (Empty()) {
    erros = "Nenhuma " + ModeloDFParaSigla(componente_.Configuracoes().Geral().ModeloDF()) + " carregada";
    return false;
  }
  bool todas = true;
  for (NotaFiscal& nota : *this) {
    if (nota.ConferirAssinatura()) continue;
    todas = false;
    erros += nota.ErroValidacao() + "\r\n";
  }
  return todas;
}

void TNotasFiscais::ExigirDANFE() const {
  if (componente_.DANFE() == nullptr) throw EZetaNFeException("Componente DANFE não associado.");
}

void TNotasFiscais::ImprimirNotas() {
  ExigirDANFE();
  componente_.DANFE()->ImprimirDANFE(nullptr);
}

void TNotasFiscais::ImprimirNotasPDF() {
  ExigirDANFE();
  componente_.DANFE()->ImprimirDANFEPDF(nullptr);
}

bool TNotasFiscais::CarregarTexto(const std::string& xml, bool regerar) {
  std::string texto = DeclaresUtf8(xml) ? XmlParaTextoNativo(xml) : xml;
  for (std::size_t fim; (fim = FimDoDocumento(texto)) != std::string::npos;) {
    NotaFiscal& nota = NovaNota();
    try {
      nota.CarregarXML(texto.substr(0, fim));
      if (regerar) nota.MontarXML();
    } catch (...) {
      // A note that could not be read is not left behind half-filled.
      Delete(Count() - 1);
      throw;
    }
    texto = std::string(utf8::Trim(std::string_view(texto).substr(fim)));
  }
  return !Empty();
}

bool TNotasFiscais::CarregarArquivo(const std::string& arquivo, bool regerar) {
  const std::string bytes = LerArquivoInteiro(arquivo);
  const int antes = Count();
  const bool ok = CarregarTexto(bytes, regerar);
  if (ok)
    for (int i = antes; i < Count(); ++i) Nota(i).SetNomeArq(arquivo);
  return ok;
}
