// The list of notes: loading texts and files, checks over every note,
// printing, and the text surgery that loading needs.

#include "ZetaNFeNotasFiscais.h"
#include "ArquivoAtomico.h"
#include "Utf8.h"
#include "ZetaNFe.h"
#include "ZetaNFeDANFe.h"
#include "ZetaNFeException.h"
#include "ZetaNFeLeituraSegura.h"
#include "ZetaUtilXml.h"
#include "pcnConstantesNFe.h"
#include "pcnNFe.h"
#include "pcnNFeR.h"

namespace {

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

// The encoding named by the XML declaration at the start, in lower case;
// empty when the text has no declaration or it names none.
std::string CodificacaoDeclarada(std::string_view xml) {
  const std::string_view texto = utf8::TrimLeft(xml);
  if (!texto.starts_with("<?xml")) return {};
  const std::string_view declaracao = texto.substr(0, texto.find("?>"));
  const std::size_t atributo = declaracao.find("encoding");
  if (atributo == std::string_view::npos) return {};
  const std::size_t abre = declaracao.find_first_of("\"'", atributo);
  if (abre == std::string_view::npos) return {};
  const std::size_t fecha = declaracao.find(declaracao[abre], abre + 1);
  if (fecha == std::string_view::npos) return {};
  return utf8::AsciiLower(declaracao.substr(abre + 1, fecha - abre - 1));
}

// The text as the model holds it (UTF-8, no declaration). Latin-1 texts are
// converted; an encoding read wrongly would corrupt every accented field, so a
// UTF-8 text with a byte that is not UTF-8 is refused, not guessed at.
std::string TextoNativo(const std::string& xml) {
  const std::string codificacao = CodificacaoDeclarada(xml);
  if (codificacao.empty() || codificacao == "utf-8") {
    ConferirUtf8(xml);
    return DeclaresUtf8(xml) ? StripXmlDeclaration(xml) : xml;
  }
  if (codificacao == "iso-8859-1" || codificacao == "windows-1252")
    return std::string(utf8::TrimLeft(StripXmlDeclaration(utf8::FromCp1252(xml))));
  throw EZetaNFeException("Codificação do XML não suportada: " + codificacao +
                          " (use UTF-8, ISO-8859-1 ou Windows-1252)");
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

std::string NotaFiscal::IsolarElementoNFe(const std::string& xml) { return LerNFeSegura(xml).ElementoNFe; }

bool NotaFiscal::CarregarXML(const std::string& xml, bool exigirResumo) {
  const TNFeLida lida = LerNFeSegura(xml);
  if (exigirResumo && lida.Assinada && !lida.ResumoConfere)
    throw EZetaNFeException("Conteúdo não aceito na NF-e: infNFe foi alterado depois de assinado (DigestValue não confere)");
  // The model is read from the canonical form the signature covers; the text
  // kept is the one loaded, so its signed bytes stay as they were.
  // The reader decodes each field's entities itself; decoding the whole text
  // first would decode twice and turn a literal "&lt;" typed in a field into "<".
  LerModelo(RemoverNamespaceNFe(lida.Texto));
  DefinirXMLOriginal(xml);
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
  std::string texto = TextoNativo(xml);
  const int antes = Count();
  try {
    for (std::size_t fim; (fim = FimDoDocumento(texto)) != std::string::npos;) {
      NotaFiscal& nota = NovaNota();
      nota.CarregarXML(texto.substr(0, fim));
      if (regerar) nota.MontarXML();
      texto = std::string(utf8::Trim(std::string_view(texto).substr(fim)));
    }
    // Whatever follows the last note would otherwise pass unseen.
    if (Count() > antes && !texto.empty())
      throw EZetaNFeException("Conteúdo não aceito na NF-e: texto após o documento: " +
                              std::string(utf8::Left(texto, 40)));
  } catch (...) {
    // A text loads whole or not at all: no note of it is left behind.
    while (Count() > antes) Delete(Count() - 1);
    throw;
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
