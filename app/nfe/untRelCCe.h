#pragma once
// The correction-letter report: every letter of one note on an A4 sheet, with
// the company, the note, its key as a Code 128 barcode, the recipient and the
// fixed paragraphs. Three datasets feed it: the note by its ID and its letters
// on the main connection, the company row on the server connection. The bands
// are built once; each print opens the datasets, lays the report out and
// closes them again.
//
// The data module must outlive the form.

#include <memory>
#include <string>

#include "Query.h"
#include "Relatorio.h"
#include "Saida.h"

class TdmDados;

class TfrmRelCCe {
 public:
  explicit TfrmRelCCe(TdmDados& dm);
  ~TfrmRelCCe();
  TfrmRelCCe(const TfrmRelCCe&) = delete;
  TfrmRelCCe& operator=(const TfrmRelCCe&) = delete;

  db::TQuery qrNFE;      // the note, by the parameter NFE
  db::TQuery qrCCE;      // its letters, following qrNFE's ID
  db::TQuery qrEmpresa;  // the company row
  relatorio::TRelatorio RLReport1;

  // Opens the three datasets for the note, shows the preview (which offers
  // printing and saving as PDF) and closes them, also when it fails. Raises
  // the database's errors.
  void Imprimir(int idNota);
  // Opens the datasets for the note, writes the report as PDF and closes
  // them. Raises the database's and the file's errors.
  void ExportarPDF(int idNota, const std::string& arquivo);

  // Loads the logo from bin/logo.bmp, else bin/logo.jpg, below the current
  // folder; when neither loads, says so in a box and keeps the form's own picture.
  void RLReport1BeforePrint();
  // Lays the report out from the open datasets.
  relatorio::TDocumento Preparar();

 private:
  struct Controles;

  void Abrir(int idNota);
  void Fechar();
  relatorio::TInfoPDF InfoPDF() const;
  void CriarCabecalho();
  void CriarDestinatario();
  void CriarDetalhe();
  void CriarRodape();
  void PreencherCabecalho();
  void PreencherDestinatario();
  void PreencherDetalhe();

  std::unique_ptr<Controles> c_;
};
