// The list of notes: loading texts and files, checks over every note,
// printing, and the text surgery that loading needs.

#include "ZetaNFeNotasFiscais.h"

#include <algorithm>
#include <cctype>

#include "ArquivoAtomico.h"
#include "LibXml2_p.h"
#include "Utf8.h"
#include "Utf8Bom.h"
#include "XmlMarcacao.h"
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

using xmltexto::TipoMarcacao;

// Where the document that starts the text ends: past its root element and the
// comments and instructions right after it (up to the next document's start
// tag or XML declaration); npos when the root is not closed.
// Markup inside comments, instructions, CDATA sections and quoted values cuts
// nothing.
std::size_t FimDoDocumento(std::string_view t) {
  int profundidade = 0;
  std::size_t fim = std::string_view::npos;  // set once the root is closed
  for (std::size_t i = t.find('<'); i != std::string_view::npos; i = t.find('<', i)) {
    // Most markup is a tag with no quoted value: its ">" ends it, read here
    // without the full reading below.
    if (const std::size_t gt = t.find('>', i + 1);
        fim == std::string_view::npos && gt != std::string_view::npos && t[i + 1] != '!' && t[i + 1] != '?' &&
        (t[i + 1] == '/' ||
         std::none_of(t.begin() + static_cast<std::ptrdiff_t>(i), t.begin() + static_cast<std::ptrdiff_t>(gt),
                      [](char c) { return c == '"' || c == '\''; }))) {
      const bool fecho = t[i + 1] == '/', vazio = !fecho && t[gt - 1] == '/';
      profundidade += fecho ? -1 : vazio ? 0 : 1;
      i = gt + 1;
      if (profundidade <= 0 && (fecho || vazio)) fim = i;
      continue;
    }
    const xmltexto::Marcacao m = xmltexto::LerMarcacao(t, i);
    // An XML declaration opens the next document.
    const bool declaracao = m.tipo == TipoMarcacao::Instrucao && m.nome == "xml";
    const bool misc = m.tipo == TipoMarcacao::Comentario || (m.tipo == TipoMarcacao::Instrucao && !declaracao);
    if (fim != std::string_view::npos && !misc) return fim;
    const bool tag =
        m.tipo == TipoMarcacao::Abertura || m.tipo == TipoMarcacao::Vazia || m.tipo == TipoMarcacao::Fechamento;
    if (m.fim == std::string_view::npos) return tag ? m.fim : fim;
    i = m.fim;
    if (tag) {
      const bool fecho = m.tipo == TipoMarcacao::Fechamento, vazio = m.tipo == TipoMarcacao::Vazia;
      profundidade += fecho ? -1 : vazio ? 0 : 1;
      if (profundidade <= 0 && (fecho || vazio)) fim = i;
    } else if (misc && fim != std::string_view::npos) {
      fim = i;
    }
  }
  return fim;
}

// Whether the text holds an end tag of an element named NFe, prefixed or
// not: a prefixed note must reach the reader that says why it is refused.
bool FechaNFe(std::string_view t) {
  const auto parteDoNome = [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
  };
  for (std::size_t p = t.find("NFe>"); p != std::string_view::npos; p = t.find("NFe>", p + 1)) {
    std::size_t i = p;
    if (i > 0 && t[i - 1] == ':')
      for (--i; i > 0 && parteDoNome(t[i - 1]);) --i;
    if (i >= 2 && t.substr(i - 2, 2) == "</") return true;
  }
  return false;
}

// libxml2 takes an XML declaration only at the very start, spelt "<?xml":
// one anywhere else makes the document not well-formed, and what is not
// well-formed is not loaded.
void ConferirDeclaracao(std::string_view xml) {
  const std::string_view t = utf8::TrimLeft(xml);
  const bool declaracao = t.size() > 5 && utf8::AsciiLower(t.substr(0, 5)) == "<?xml" &&
                          (utf8::TrimLeft(t.substr(5, 1)).empty() || t[5] == '?');
  if (!declaracao || (t.starts_with("<?xml") && t.size() == xml.size())) return;
  throw EZetaNFeException(t.size() != xml.size() ? "XML inválido: a declaração XML só pode estar no início do documento"
                                                 : "XML inválido: a declaração XML se escreve \"<?xml\"");
}

// The declaration is cut off here, so libxml2 never sees it: one it would
// call malformed (an unknown standalone value, a missing version) refuses
// the text here.
void ConferirDeclaracaoLida(std::string_view xml) {
  if (!xml.starts_with("<?xml")) return;
  const std::size_t fim = xml.find("?>");
  std::string erro = "a declaração XML não foi fechada";
  if (fim == std::string_view::npos || !xs::LerDocumento(std::string(xml.substr(0, fim + 2)) + "<a/>", erro))
    throw EZetaNFeException("XML inválido: " + erro);
}

// The text as the model holds it (UTF-8, no declaration). Latin-1 texts are
// converted; an encoding read wrongly would corrupt every accented field, so a
// UTF-8 text with a byte that is not UTF-8 is refused, not guessed at.
// Taken by value: a UTF-8 text (the usual one) becomes it in place.
std::string TextoNativo(std::string xml) {
  xml.erase(0, xml.size() - utf8::SkipBom(xml).size());
  ConferirDeclaracao(xml);
  const std::string codificacao = CodificacaoDeclarada(xml);
  const bool latin1 = codificacao == "iso-8859-1", cp1252 = codificacao == "windows-1252";
  if (!codificacao.empty() && codificacao != "utf-8" && !latin1 && !cp1252)
    throw EZetaNFeException("Codificação do XML não suportada: " + codificacao +
                            " (use UTF-8, ISO-8859-1 ou Windows-1252)");
  ConferirDeclaracaoLida(xml);
  if (!latin1 && !cp1252) {
    ConferirUtf8(xml);
    // Only a declaration at the start is one; anywhere else it is left for
    // libxml2 to refuse.
    if (xml.starts_with("<?xml") && DeclaresUtf8(xml)) RemoverDeclaracaoXml(xml);
    // Only the text's first bytes may be a byte-order mark; one after the
    // declaration or a second one would otherwise come to the front here.
    if (const std::string_view t = utf8::TrimLeft(xml); utf8::SkipBom(t).size() != t.size())
      throw EZetaNFeException("XML inválido: marca de ordem de bytes (BOM) fora do início do documento");
    return xml;
  }
  // Decoded as libxml2 decodes it for the checks, so both read the same characters.
  return std::string(utf8::TrimLeft(StripXmlDeclaration(latin1 ? utf8::FromLatin1(xml) : utf8::FromCp1252(xml))));
}

}  // namespace

std::string NotaFiscal::IsolarElementoNFe(const std::string& xml) { return ElementoNFeCanonico(xml); }

bool NotaFiscal::CarregarXML(std::string xml, bool exigirResumo) {
  TNFeLida lida = LerNFeSegura(xml, true, componente_.Configuracoes().Certificados().ArquivoRaizesConfiaveis());
  if (exigirResumo && !lida.FalhaAssinatura.empty())
    throw EZetaNFeException("Conteúdo não aceito na NF-e: " + lida.FalhaAssinatura);
  // The model is read from the checked elements written anew; the text kept
  // is the one loaded, so its signed bytes stay as they were.
  LerModelo(std::move(lida.Texto));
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
  // The text is the program's own writing of the checked elements.
  leitor_->Leitor().SetCaixaExata(true);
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
    for (std::size_t fim; FechaNFe(texto) && (fim = FimDoDocumento(texto)) != std::string::npos;) {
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
