/*
 * Implements the shared printout options: the clamped decimal-place setters, the copy count, PDF
 * folder and file-name handling, and the quantity and unit-value formatters. SetPathPDF and
 * SetNomeDocumento feed each other, so a full file path given to either is split into a folder and
 * a name. PathPDF applies the folder default and AjustarCaminhoPDF's rule each time it is read, so
 * a different linked note can change the result.
 */
#include "ZetaDFeReport.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "PastaDados.h"
#include "Utf8.h"
#include "ZetaUtilArquivo.h"
#include "ZetaUtilNumero.h"

namespace fs = std::filesystem;

void TCasasDecimais::SetqCom(int value) { qCom_ = std::clamp(value, 0, 4); }
void TCasasDecimais::SetvUnCom(int value) { vUnCom_ = std::clamp(value, 0, 10); }

void TZetaDFeReport::SetNumCopias(int value) {
  if (value >= 0) numCopias_ = value;
}

std::string TZetaDFeReport::PathPDF() const {
  std::string caminho(utf8::Trim(pathPDF_));
  // An empty stored folder falls back to the data folder's pdf sub-folder.
  if (caminho.empty()) caminho = WithTrailingBackslash((PastaDados() / "pdf").string());
  if (UsaSeparadorPathPDF) caminho = WithTrailingBackslash(AjustarCaminhoPDF(caminho));
  return caminho;
}

void TZetaDFeReport::SetPathPDF(const std::string& value) {
  if (value == pathPDF_) return;
  const std::string caminho(utf8::Trim(value));
  std::string pasta = caminho, nome;
  const fs::path p(caminho);
  // Only a value whose last part has an extension is split as a file. pasta/nota.pdf becomes pasta
  // and nota.pdf, while pasta/saida stays whole as a folder.
  if (p.has_filename() && p.has_extension()) {
    pasta = p.parent_path().string();
    nome = p.filename().string();
  }
  if (!pasta.empty()) pathPDF_ = WithTrailingBackslash(pasta);
  if (!nome.empty()) SetNomeDocumento(nome);
}

void TZetaDFeReport::SetNomeDocumento(const std::string& value) {
  if (value == nomeDocumento_) return;
  const fs::path p{std::string(utf8::Trim(value))};
  // A folder inside the name replaces the stored PDF folder, even when the name part turns out
  // empty.
  if (p.has_parent_path()) pathPDF_ = WithTrailingBackslash(p.parent_path().string());
  std::string nome = p.filename().string();
  if (nome.empty()) return;
  // For example, nota becomes nota.pdf, while nota.txt is kept as it is.
  if (!p.has_extension()) nome += ".pdf";
  nomeDocumento_ = nome;
}

std::string TZetaDFeReport::AjustarCaminhoPDF(const std::string& caminho) const { return caminho; }

std::string TZetaDFeReport::QuantidadeFormatada(double valor, bool forcar) const {
  const double inteira = std::trunc(valor);
  // Without forcing, a whole value skips the mask. A negative fraction such as -2.5 also skips it,
  // because valor minus its truncation is negative.
  if (!forcar && !(valor - inteira > 0)) return FloatToTextWithSeparator(valor, ',');
  const std::string mascara =
      casasDecimais_.Formato == tdetMascara ? casasDecimais_.MaskqCom : DecimalMask(casasDecimais_.qCom(), true);
  return FormatDecimalComma(valor, mascara);
}

std::string TZetaDFeReport::ValorUnitarioFormatado(double valor) const {
  const std::string mascara =
      casasDecimais_.Formato == tdetMascara ? casasDecimais_.MaskvUnCom : DecimalMask(casasDecimais_.vUnCom(), true);
  return FormatDecimalComma(valor, mascara);
}
