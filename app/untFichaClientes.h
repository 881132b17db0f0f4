#pragma once
// The customer record sheet ("FICHA DO CLIENTE"): the shop's header lines of
// the terminal, the date in full, the logo, and one detail band per customer
// with the personal, contact and work data. Laid out by the report layer,
// previewed or written as PDF.

#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Paginas.h"
#include "Query.h"
#include "Relatorio.h"

// "quinta-feira, 5 de março de 2026": the long date of the Brazilian settings.
std::string DataPorExtenso(TDateTime data);

class TfrmFichaClientes : public QWidget {
  Q_OBJECT

 public:
  explicit TfrmFichaClientes(QWidget* parent = nullptr);
  ~TfrmFichaClientes() override;

  db::TQuery qrOpcoes;    // TBOPCOES of the terminal
  db::TQuery qrClientes;  // the customer of the sheet

  // Opens both queries on the first connection: the options of terminal
  // `caixa` and the customer of `codigo`. Database errors reach the caller.
  void Abrir(const std::string& codigo, const std::string& caixa);
  void Fechar();
  // The sheet of the open customer, laid out.
  relatorio::TDocumento Preparar();
  // The modal preview, with printing and saving as PDF.
  void Visualizar();
  // Writes the sheet as a PDF file; raises Exception when it cannot.
  void ExportarPDF(const std::string& caminho);

 private:
  // A label of the sheet and what it shows for the current customer.
  struct TValor {
    relatorio::TRotulo* Rotulo;
    std::function<std::string()> Texto;
  };

  std::unique_ptr<relatorio::TRelatorio> relatorio_;
  std::vector<TValor> cabecalho_;
  std::vector<TValor> detalhe_;
  relatorio::TImagem* logo_ = nullptr;
  relatorio::TQuadro* fundo_ = nullptr;
  bool cinza_ = false;

  void Montar();
  void MontarCabecalhos();
  void MontarDetalhe();
  void MontarCaixa(relatorio::TBanda& banda, double topo, double altura, const char* titulo,
                   std::initializer_list<std::pair<const char*, std::function<std::string()>>> linhas);
  relatorio::TRotulo& Rotulo(relatorio::TBanda& banda, double x, double y, double largura, const std::string& texto,
                             bool negrito);
  std::string Campo(const char* nome) const;
  std::string Data(const char* nome) const;
};
