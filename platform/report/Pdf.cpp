/*
 * Writes the document to a PDF file with QPdfWriter, then reopens the finished file and appends an
 * incremental update carrying a fuller information dictionary. ExportarPDF renders page by page,
 * as printing does, inside a scope. Ending that scope closes the writer and progress window before
 * GravarInformacoes reads the file back. GravarInformacoes takes the root object, object count and
 * cross-reference offset from the last trailer. It then appends a new object, a one-entry
 * cross-reference section and a trailer that points back with /Prev.
 */
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <regex>

#include "Clock.h"
#include "DateTimeText.h"
#include "Exception.h"
#include "Progresso.h"
#include "Qt_p.h"
#include "Saida.h"

namespace relatorio {

namespace {

// A PDF text string: UTF-16BE with its byte-order mark, in hexadecimal.
std::string TextoPdf(const std::string& texto) {
  std::string s = "<FEFF";
  char hex[5];
  // Each UTF-16 code unit becomes four hex digits; a character beyond the BMP arrives as two
  // surrogate units, as UTF-16BE needs. For example "é" gives <FEFF00E9>.
  for (const char16_t c : Qs(texto).toStdU16String()) {
    std::snprintf(hex, sizeof hex, "%04X", static_cast<unsigned>(c));
    s += hex;
  }
  return s + ">";
}

std::string Ler(const std::string& caminho) {
  std::ifstream in(caminho, std::ios::binary);
  // A file that cannot be opened reads as empty; GravarInformacoes then finds no trailer and
  // throws.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Returns the first group of the last match, or an empty string when nothing matches.
std::string Ultimo(const std::string& texto, const std::regex& padrao) {
  std::string achado;
  for (auto it = std::sregex_iterator(texto.begin(), texto.end(), padrao); it != std::sregex_iterator(); ++it)
    achado = (*it)[1].str();
  return achado;
}

// Qt writes only the title and creator; the author, subject and keywords go in
// a new information dictionary appended as an incremental update, the way PDF
// lets a file be amended without rewriting it.
void GravarInformacoes(const std::string& caminho, const TInfoPDF& info) {
  const std::string pdf = Ler(caminho);
  // The last "trailer" keyword belongs to the newest section of the file.
  const std::size_t trailer = pdf.rfind("trailer");
  const std::string fim = trailer == std::string::npos ? std::string() : pdf.substr(trailer);
  // Compiled once: compiling them cost more than a page's layout.
  static const std::regex kRaiz(R"(/Root\s+(\d+\s+\d+)\s+R)"), kTamanho(R"(/Size\s+(\d+))"),
      kXref(R"(startxref\s+(\d+))");
  const std::string raiz = Ultimo(fim, kRaiz);
  const std::string tamanho = Ultimo(fim, kTamanho);
  const std::string xref = Ultimo(fim, kXref);
  if (raiz.empty() || tamanho.empty() || xref.empty())
    throw Exception("Erro ao gerar PDF. Estrutura inesperada em " + caminho);
  // /Size is one more than the highest object number, so it is the next free one: Size 12 gives
  // object 12 and a new Size of 13.
  const long objeto = std::stol(tamanho);
  const std::string data = "D:" + FormatarDataHora(Clock::Now(), "yyyymmddhhnnss");
  std::string anexo = "\n";
  // The object's byte offset, just past the leading newline: after a 5000-byte file it is 5000 + 1
  // = 5001.
  const std::size_t posicao = pdf.size() + anexo.size();
  anexo += std::to_string(objeto) + " 0 obj\n<<\n/Title " + TextoPdf(info.Titulo) + "\n/Author " +
           TextoPdf(info.Autor) + "\n/Subject " + TextoPdf(info.Assunto) + "\n/Keywords " +
           TextoPdf(info.PalavrasChave) + "\n/Creator " + TextoPdf(info.Criador) + "\n/Producer " +
           TextoPdf("Fiscora") + "\n/CreationDate (" + data + ")\n>>\nendobj\n";
  // The cross-reference section starts right after the object; this offset becomes the new
  // startxref.
  const std::size_t inicioXref = pdf.size() + anexo.size();
  char entrada[32];
  // Each cross-reference entry must be exactly 20 bytes: 10 offset digits, space, 5-digit
  // generation, space, n, space, newline.
  std::snprintf(entrada, sizeof entrada, "%010zu 00000 n \n", posicao);
  anexo += "xref\n" + std::to_string(objeto) + " 1\n" + entrada;
  anexo += "trailer\n<<\n/Size " + std::to_string(objeto + 1) + "\n/Root " + raiz + " R\n/Info " +
           std::to_string(objeto) + " 0 R\n/Prev " + xref + "\n>>\nstartxref\n" + std::to_string(inicioXref) +
           "\n%%EOF\n";
  // Appending leaves every original byte, and so every existing offset, where it was.
  std::ofstream out(caminho, std::ios::binary | std::ios::app);
  out << anexo;
  if (!out.flush()) throw Exception("Não foi possível gravar o arquivo " + caminho);
}

}  // namespace

void ExportarPDF(const TDocumento& documento, const std::string& caminho, const TInfoPDF& info, bool mostrarProgresso) {
  {
    TProgresso progresso(mostrarProgresso, info.Titulo.empty() ? documento.Titulo : info.Titulo);
    QPdfWriter escritor(Qs(caminho));
    escritor.setTitle(Qs(info.Titulo));
    escritor.setCreator(Qs(info.Criador));
    escritor.setPageMargins(QMarginsF(0, 0, 0, 0));
    // The first page's size is set before painter.begin, as newPage uses the size set just before
    // it.
    if (!documento.Paginas.empty()) escritor.setPageSize(TamanhoPagina(documento.Paginas.front()));
    QPainter painter;
    if (!painter.begin(&escritor)) throw Exception("Não foi possível gravar o arquivo " + caminho);
    const double dpi = escritor.resolution();
    for (std::size_t i = 0; i < documento.Paginas.size(); ++i) {
      if (i > 0) {
        escritor.setPageSize(TamanhoPagina(documento.Paginas[i]));
        escritor.newPage();
      }
      progresso.Gravando(static_cast<int>(i + 1), static_cast<int>(documento.Paginas.size()));
      RenderizarPagina(painter, documento.Paginas[i], dpi);
    }
    painter.end();
  }
  GravarInformacoes(caminho, info);
}

}  // namespace relatorio
