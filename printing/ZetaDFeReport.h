#pragma once
// TZetaDFeReport: the options every fiscal printout shares before a report
// engine is chosen (printer, copies, preview, PDF folder and file name, logo,
// margins, decimal places) and the two number formatters the templates use for
// quantities and unit values. Numbers are formatted with ',' as decimal and
// '.' as thousands separator whatever the workstation's locale.

#include <string>

#include "ZetaBase.h"
#include "pcnConversao.h"

// Decimal places and masks of quantities and unit values.
class TCasasDecimais {
 public:
  TDetFormato Formato = tdetInteger;
  std::string MaskqCom = ",0.00";
  std::string MaskvUnCom = ",0.00";

  int qCom() const { return qCom_; }
  // Clamped to 0..4.
  void SetqCom(int value);
  int vUnCom() const { return vUnCom_; }
  // Clamped to 0..10.
  void SetvUnCom(int value);

 private:
  int qCom_ = 2;
  int vUnCom_ = 2;
};

// Geometry of the expanded logo (TDFeReportFortes applies it).
struct TExpandeLogoMarcaConfig {
  int Altura = 0;
  int Esquerda = 0;
  int Topo = 0;
  int Largura = 0;
  bool Dimensionar = false;
  bool Esticar = true;
};

class TZetaDFeReport : public TZetaComponent {
 public:
  TZetaDFeReport() = default;

  std::string Impressora;
  bool MostraPreview = true;
  bool MostraSetup = false;  // the print dialog, only when there is no preview
  bool MostraStatus = true;  // the progress window while a printout is laid out, printed or written
  bool UsaSeparadorPathPDF = false;
  std::string Logo;  // a file name, or the image data itself
  std::string Sistema = "Fiscora - emissor de NF-e";
  std::string Usuario;
  std::string Fax, Site, Email;
  double MargemInferior = 8.0;  // millimetres
  double MargemSuperior = 8.0;
  double MargemEsquerda = 6.0;
  double MargemDireita = 5.1;
  bool ExpandeLogoMarca = false;
  bool AlterarEscalaPadrao = false;
  int NovaEscala = 96;
  bool FormularioContinuo = false;

  TCasasDecimais& CasasDecimais() { return casasDecimais_; }
  const TCasasDecimais& CasasDecimais() const { return casasDecimais_; }
  TExpandeLogoMarcaConfig& ExpandeLogoMarcaConfig() { return expandeLogoMarcaConfig_; }
  const TExpandeLogoMarcaConfig& ExpandeLogoMarcaConfig() const { return expandeLogoMarcaConfig_; }

  int NumCopias() const { return numCopias_; }
  // A negative value is ignored.
  void SetNumCopias(int value);

  // The PDF folder, ending with "/": as stored (trimmed), or the data folder's
  // "pdf" sub-folder when empty; with UsaSeparadorPathPDF, passed through
  // AjustarCaminhoPDF.
  std::string PathPDF() const;
  // A value with a file extension is split: its folder is stored and its file
  // name goes to NomeDocumento. An empty folder leaves the stored one.
  void SetPathPDF(const std::string& value);
  const std::string& PathPDFArmazenado() const { return pathPDF_; }

  const std::string& NomeDocumento() const { return nomeDocumento_; }
  // A folder in the value becomes PathPDF; a name without an extension gets
  // ".pdf"; an empty name leaves the stored one.
  void SetNomeDocumento(const std::string& value);

  // The files written by the last PDF operation, one per line (CR LF between).
  const std::string& ArquivoPDF() const { return arquivoPDF_; }

  // The path unchanged here; the DANFE component adds the note's folder rule.
  virtual std::string AjustarCaminhoPDF(const std::string& caminho) const;
  // With a fraction or when forced: with the quantity mask; otherwise the whole
  // number without separators.
  virtual std::string QuantidadeFormatada(double valor, bool forcar) const;
  // Always with the unit-value mask.
  virtual std::string ValorUnitarioFormatado(double valor) const;

 protected:
  void SetArquivoPDF(const std::string& value) { arquivoPDF_ = value; }

 private:
  TCasasDecimais casasDecimais_;
  TExpandeLogoMarcaConfig expandeLogoMarcaConfig_;
  int numCopias_ = 1;
  std::string pathPDF_;
  std::string nomeDocumento_;
  std::string arquivoPDF_;
};
