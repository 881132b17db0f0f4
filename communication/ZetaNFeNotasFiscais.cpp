// The list of notes: loading texts and files, checks over every note,
// printing, and the text surgery that loading needs.

#include "ZetaNFeNotasFiscais.h"

#include <cstring>

#include "ArquivoAtomico.h"
#include "Utf8.h"
#include "Utf8Bom.h"
#include "ZetaNFe.h"
#include "ZetaNFeDANFe.h"
#include "ZetaNFeException.h"
#include "ZetaNFeLeituraSegura.h"
#include "ZetaUtilTexto.h"
#include "ZetaUtilXml.h"
#include "pcnConstantesNFe.h"
#include "pcnNFe.h"
#include "pcnNFeR.h"
#include "pcnProcNFe.h"

namespace {

// Past the end of the markup that opens at `de` and ends with `fim`; npos when unclosed.
std::size_t Depois(std::string_view t, std::size_t de, std::string_view fim) {
  const std::size_t p = t.find(fim, de);
  return p == std::string_view::npos ? p : p + fim.size();
}

// Past the ">" of the tag that opens at `de`, quoted values passed over; npos when unclosed.
std::size_t FimDaTag(std::string_view t, std::size_t de) {
  char aspas = 0;
  for (std::size_t i = de; i < t.size(); ++i) {
    if (aspas != 0) {
      if (t[i] == aspas) aspas = 0;
    } else if (t[i] == '"' || t[i] == '\'') {
      aspas = t[i];
    } else if (t[i] == '>') {
      return i + 1;
    }
  }
  return std::string_view::npos;
}

// Where the document that starts the text ends: past its root element and the
// comments and instructions right after it (up to the next document's start
// tag or XML declaration); npos when the root is not closed.
// Markup inside comments, instructions, CDATA sections and quoted values cuts
// nothing.
std::size_t FimDoDocumento(std::string_view t) {
  int profundidade = 0;
  std::size_t fim = std::string_view::npos;  // set once the root is closed
  for (std::size_t i = t.find('<'); i != std::string_view::npos; i = t.find('<', i)) {
    const std::string_view resto = t.substr(i);
    // An XML declaration opens the next document.
    const bool declaracao = resto.starts_with("<?xml") && resto.size() > 5 && utf8::TrimLeft(resto.substr(5, 1)).empty();
    const bool misc = resto.starts_with("<!--") || (resto.starts_with("<?") && !declaracao);
    if (fim != std::string_view::npos && !misc) return fim;
    if (resto.starts_with("<!--"))
      i = Depois(t, i + 4, "-->");
    else if (resto.starts_with("<?"))
      i = Depois(t, i + 2, "?>");
    else if (resto.starts_with("<![CDATA["))
      i = Depois(t, i, "]]>");
    else if (resto.starts_with("<!"))
      i = FimDaTag(t, i);  // a DTD, which the reader refuses anyway
    else {
      const bool fecho = resto.starts_with("</");
      i = FimDaTag(t, i);
      if (i == std::string_view::npos) return i;
      const bool vazio = !fecho && t[i - 2] == '/';
      profundidade += fecho ? -1 : vazio ? 0 : 1;
      if (profundidade <= 0 && (fecho || vazio)) fim = i;
      continue;
    }
    if (i == std::string_view::npos) return fim;
    if (misc && fim != std::string_view::npos) fim = i;
  }
  return fim;
}

// Keeps stretches of a text and drops the rest, in place: what is kept moves
// down over what was dropped, never past what is still to be read.
class TCompactador {
 public:
  explicit TCompactador(std::string& xml) : xml_(xml) {}
  void Manter(std::size_t de, std::size_t ate) {
    if (escrito_ != de) std::memmove(xml_.data() + escrito_, xml_.data() + de, ate - de);
    escrito_ += ate - de;
  }
  void Terminar() { xml_.resize(escrito_); }

 private:
  std::string& xml_;
  std::size_t escrito_ = 0;
};

// Keeps from `de` through the end marker (or to the end of the text).
std::size_t ManterAte(const std::string& xml, std::size_t de, std::string_view fim, TCompactador& saida) {
  const std::size_t p = xml.find(fim, de);
  const std::size_t ate = p == std::string::npos ? xml.size() : p + fim.size();
  saida.Manter(de, ate);
  return ate;
}

// A start tag from its "<" through its ">", quoted values respected, with the
// NF-e default-namespace attribute (and the blanks before it) left out.
std::size_t ManterTagSemNamespace(const std::string& xml, std::size_t de, TCompactador& saida) {
  static const std::string kAtributo = "xmlns=\"" + std::string(kNamespaceNFe) + "\"";
  const auto branco = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  // Kept in runs: from `desde` up to what is left out or the tag's end.
  std::size_t desde = de;
  std::size_t i = de;
  while (i < xml.size()) {
    const char c = xml[i];
    if (c == '"' || c == '\'') {
      const std::size_t fecha = xml.find(c, i + 1);
      i = fecha == std::string::npos ? xml.size() : fecha + 1;
    } else if (c == '>') {
      saida.Manter(desde, i + 1);
      return i + 1;
    } else if (branco(c)) {
      std::size_t j = i;
      while (j < xml.size() && branco(xml[j])) ++j;
      if (xml.compare(j, kAtributo.size(), kAtributo) == 0) {
        saida.Manter(desde, i);
        i = desde = j + kAtributo.size();
      } else {
        i = j;
      }
    } else {
      ++i;
    }
  }
  saida.Manter(desde, i);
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
// Taken by value: a UTF-8 text (the usual one) becomes it in place.
std::string TextoNativo(std::string xml) {
  xml.erase(0, xml.size() - utf8::SkipBom(xml).size());
  const std::string codificacao = CodificacaoDeclarada(xml);
  if (codificacao.empty() || codificacao == "utf-8") {
    ConferirUtf8(xml);
    if (DeclaresUtf8(xml)) RemoverDeclaracaoXml(xml);
    return xml;
  }
  if (codificacao == "iso-8859-1" || codificacao == "windows-1252")
    return std::string(utf8::TrimLeft(StripXmlDeclaration(utf8::FromCp1252(xml))));
  throw EZetaNFeException("Codificação do XML não suportada: " + codificacao +
                          " (use UTF-8, ISO-8859-1 ou Windows-1252)");
}

}  // namespace

void TirarNamespaceNFe(std::string& xml) {
  TCompactador saida(xml);
  std::size_t i = 0;
  while (i < xml.size()) {
    if (xml[i] != '<') {
      const std::size_t p = xml.find('<', i);
      const std::size_t ate = p == std::string::npos ? xml.size() : p;
      saida.Manter(i, ate);
      i = ate;
      continue;
    }
    const std::string_view resto = std::string_view(xml).substr(i);
    if (resto.starts_with("<!--"))
      i = ManterAte(xml, i, "-->", saida);
    else if (resto.starts_with("<![CDATA["))
      i = ManterAte(xml, i, "]]>", saida);
    else if (resto.starts_with("<?"))
      i = ManterAte(xml, i, "?>", saida);
    else if (resto.starts_with("<!") || resto.starts_with("</"))
      i = ManterAte(xml, i, ">", saida);
    else
      i = ManterTagSemNamespace(xml, i, saida);
  }
  saida.Terminar();
}

std::string NotaFiscal::IsolarElementoNFe(const std::string& xml) { return LerNFeSegura(xml).ElementoNFe; }

bool NotaFiscal::CarregarXML(std::string xml, bool exigirResumo) {
  TNFeLida lida = LerNFeSegura(xml, true);
  if (exigirResumo && !lida.FalhaAssinatura.empty())
    throw EZetaNFeException("Conteúdo não aceito na NF-e: " + lida.FalhaAssinatura);
  // The model is read from the canonical form the signature covers; the text
  // kept is the one loaded, so its signed bytes stay as they were.
  // The reader decodes each field's entities itself; decoding the whole text
  // first would decode twice and turn a literal "&lt;" typed in a field into "<".
  // The canonical form is needed again only when the protocol fails.
  std::string paraLer = lida.FalhaProtocolo.empty() ? lida.TomarTextoLido() : lida.TextoLido();
  TirarNamespaceNFe(paraLer);
  LerModelo(std::move(paraLer));
  if (lida.FalhaProtocolo.empty()) {
    DefinirXMLOriginal(std::move(xml));
    return true;
  }
  // A protocol that does not belong to this note authorises nothing: neither
  // the model nor the text kept (which a save writes back) holds it. A text
  // read only to be checked stays whole, so the check tells what is wrong.
  LimparProtocolo(nfe_->procNFe);
  DefinirXMLOriginal(exigirResumo ? std::string(kDeclaracaoXmlUtf8) + lida.ElementoNFe : xml);
  erroValidacao_ = "Protocolo de autorização desconsiderado na NF-e " + lida.Chave + ": " + lida.FalhaProtocolo;
  erroValidacaoCompleto_ = erroValidacao_;
  componente_.RegistrarLog(erroValidacao_);
  if (componente_.ExibirMensagem) componente_.ExibirMensagem(erroValidacao_);
  return true;
}

void NotaFiscal::LerModelo(std::string xml) {
  leitor_->Leitor().SetArquivo(std::move(xml));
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

bool TNotasFiscais::CarregarTexto(std::string xml, bool regerar) {
  std::string texto = TextoNativo(std::move(xml));
  const int antes = Count();
  try {
    for (std::size_t fim; BuscarTexto(texto, "</NFe>") != std::string::npos &&
                          (fim = FimDoDocumento(texto)) != std::string::npos;) {
      NotaFiscal& nota = NovaNota();
      // A text holding one note is handed on as it is, not copied.
      if (fim == texto.size()) {
        nota.CarregarXML(std::move(texto));
        texto.clear();
      } else {
        nota.CarregarXML(texto.substr(0, fim));
        texto = std::string(utf8::Trim(std::string_view(texto).substr(fim)));
      }
      if (regerar) nota.MontarXML();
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
  const int antes = Count();
  const bool ok = CarregarTexto(LerArquivoInteiro(arquivo), regerar);
  if (ok)
    for (int i = antes; i < Count(); ++i) Nota(i).SetNomeArq(arquivo);
  return ok;
}
