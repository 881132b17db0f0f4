#pragma once
// TDFeReportFortes: copies a printer component's options onto a report of the
// report layer (printer and copies, margins, PDF target, logo, expanded logo).
// Class operations only.

#include <string>

#include "Controles.h"
#include "Relatorio.h"
#include "Saida.h"
#include "ZetaDFeReport.h"

class TDFeReportFortes {
 public:
  TDFeReportFortes() = delete;

  // Printer by name, copies (when above 0), one-sided; the print dialog only
  // with MostraSetup and no preview; the progress window with MostraStatus.
  static relatorio::TOpcoesImpressao AjustarImpressora(const TZetaDFeReport& componente);
  static void AjustarMargens(relatorio::TPagina& pagina, const TZetaDFeReport& componente);
  // The full name of the PDF file: trimmed, placed in the data folder when it
  // names no folder, its folder created. Raises Exception "Erro ao gerar PDF.
  // Arquivo não informado" for an empty name and "Erro ao gerar PDF.
  // Diretório: <folder> não pode ser criado" when the folder cannot be made.
  static std::string AjustarFiltroPDF(const TZetaDFeReport& componente, const std::string& arquivo);
  // Clears the image, then loads the logo as a file when one of that name
  // exists, else as image data; false (image empty) for an empty logo or one
  // that is neither, with no error shown.
  static bool CarregarLogo(relatorio::TImagem& imagem, const std::string& logo);
  static void AjustarLogoExpandida(relatorio::TImagem& imagem, const TExpandeLogoMarcaConfig& config);
};
