/*
 * Drives the DANFE, event and voiding templates. Each entry point asks a factory for a fresh
 * template, fills the fields its bands read through Preparar and lays the report out. It then
 * shows the result on the preview or printer through Mostrar, or writes it to a PDF. The
 * unique_ptr owners free each template when the function returns or a layout step throws. PDF
 * exports resolve the target with AjustarFiltroPDF first, so a bad file name raises before any
 * layout work starts.
 */
#include "TemplatesDANFe.h"

#include "DFeReportFortes.h"
#include "ZetaNFeDANFeRL.h"
#include "ZetaUtilData.h"
#include "ZetaUtilNumero.h"
#include "pcnEnvEventoNFe.h"
#include "pcnInutNFe.h"
#include "pcnNFe.h"

namespace {

constexpr const char* kCredito = "Fiscora";

// Zero-padded to nine digits, grouped in threes.
std::string NumeroNota(const TNFe& nfe) { return FormatDecimalComma(nfe.Ide.nNF, "000,000,000"); }

// Number, emission date, recipient and his CNPJ or CPF, named as the note
// writes it (and the total, for the DANFE).
std::string PalavrasChave(const TNFe& nfe, bool comTotal) {
  // An 11-character CNPJCPF is labelled CPF. Any other length, including an empty one, is labelled
  // CNPJ.
  const char* documento = nfe.Dest.CNPJCPF.size() == 11 ? "; CPF: " : "; CNPJ: ";
  std::string texto = "Número:" + NumeroNota(nfe) + "; Data de emissão: " + FormatDateSlashed(nfe.Ide.dEmi) +
                      "; Destinatário: " + nfe.Dest.xNome + documento + nfe.Dest.CNPJCPF;
  if (comTotal) texto += "; Valor total: " + FormatDecimalComma(nfe.Total.ICMSTot.vNF.ToDouble(), ",0.00");
  return texto;
}

// The job's preview or printer, with the options of the component.
void Mostrar(const relatorio::TDocumento& documento, const TZetaNFeDANFeRL& danfe, const relatorio::TInfoPDF& info,
             const std::string& legenda) {
  const relatorio::TOpcoesImpressao opcoes = TDFeReportFortes::AjustarImpressora(danfe);
  if (danfe.MostraPreview)
    relatorio::Visualizar(documento, opcoes, legenda, info);
  else
    relatorio::Imprimir(documento, opcoes);
}

// The fields the bands read; with AlterarEscalaPadrao the template is scaled
// from the screen's pixels per inch to NovaEscala. The progress window of the
// layout follows MostraStatus.
template <class Modelo>
void Preparar(Modelo& modelo, relatorio::TRelatorio& report, const TZetaNFeDANFeRL& danfe, const TNFe* nfe) {
  // The scale factor is the ratio of NovaEscala to the screen's DPI. It is applied before
  // AoPreparar, so bands built there see the scaled report.
  if (danfe.AlterarEscalaPadrao) report.Escalar(danfe.NovaEscala / relatorio::DpiDaTela());
  report.MostrarProgresso = danfe.MostraStatus;
  // The template keeps raw pointers to danfe and the note. They stay valid because every driver
  // lays out and outputs before it returns.
  modelo.fpDANFe = &danfe;
  modelo.fpNFe = nfe;
  modelo.AoPreparar();
}

}  // namespace

relatorio::TInfoPDF InfoPDFPadrao() {
  relatorio::TInfoPDF info;
  info.Autor = kCredito;
  info.Criador = kCredito;
  return info;
}

TfrlDANFeRL::TfrlDANFeRL() { RLNFe.Pagina = relatorio::TPagina::A4Retrato(); }
TfrlDANFeEventoRL::TfrlDANFeEventoRL() { RLEvento.Pagina = relatorio::TPagina::A4Retrato(); }
TfrmNFeDAInutRL::TfrmNFeDAInutRL() { RLNFeInut.Pagina = relatorio::TPagina::A4Retrato(); }

void ImprimirRelatorios(const TFabricaDANFe& fabrica, const TZetaNFeDANFeRL& danfe,
                        const std::vector<const TNFe*>& notas) {
  // The early return keeps front() and back() below from running on an empty vector.
  if (notas.empty()) return;
  std::vector<std::unique_ptr<TfrlDANFeRL>> modelos;
  for (const TNFe* nfe : notas) {
    // Every note gets its own template. All of them stay alive in modelos until output ends,
    // because each report's Proximo points into the template before it.
    modelos.push_back(fabrica());
    TfrlDANFeRL& modelo = *modelos.back();
    // 0 for print and preview. The PDF export uses 10 to narrow the data fields.
    modelo.fpAuxDiferencaPDF = 0;
    Preparar(modelo, modelo.RLNFe, danfe, nfe);
    // Links the previous report to this one, so preparing the first report lays out the whole
    // chain. For example, three notes give 1 to 2 to 3.
    if (modelos.size() > 1) modelos[modelos.size() - 2]->RLNFe.Proximo = &modelo.RLNFe;
  }
  // Only the head of the chain is prepared. The chained reports follow it through Proximo into one
  // document.
  const relatorio::TDocumento documento = modelos.front()->RLNFe.Preparar();
  // The last template's PDF information is passed. Here it holds only InfoPDFPadrao's values,
  // because no title or keywords are set on this path.
  Mostrar(documento, danfe, modelos.back()->RLPDFFilter1, "DANFe");
}

void ExportarPDF(const TFabricaDANFe& fabrica, const TZetaNFeDANFeRL& danfe, const TNFe& nfe,
                 const std::string& arquivo) {
  const std::unique_ptr<TfrlDANFeRL> modelo = fabrica();
  // The name is resolved before the title and layout, so a missing name or a folder that cannot be
  // made raises first.
  const std::string nome = TDFeReportFortes::AjustarFiltroPDF(danfe, arquivo);
  modelo->RLPDFFilter1.Titulo = "DANFE - Nota fiscal nº " + NumeroNota(nfe);
  modelo->RLPDFFilter1.PalavrasChave = PalavrasChave(nfe, true);
  modelo->fpAuxDiferencaPDF = 10;
  Preparar(*modelo, modelo->RLNFe, danfe, &nfe);
  relatorio::ExportarPDF(modelo->RLNFe.Preparar(), nome, modelo->RLPDFFilter1, danfe.MostraStatus);
}

void ImprimirRelatorio(const TFabricaEvento& fabrica, const TZetaNFeDANFeRL& danfe,
                       const TInfEventoCollectionItem& evento, const TNFe* nfe) {
  const std::unique_ptr<TfrlDANFeEventoRL> modelo = fabrica();
  modelo->fpEvento = &evento;
  Preparar(*modelo, modelo->RLEvento, danfe, nfe);
  Mostrar(modelo->RLEvento.Preparar(), danfe, modelo->RLPDFFilter1, "DANFe");
}

void ExportarPDF(const TFabricaEvento& fabrica, const TZetaNFeDANFeRL& danfe, const TInfEventoCollectionItem& evento,
                 const TNFe* nfe, const std::string& arquivo) {
  const std::unique_ptr<TfrlDANFeEventoRL> modelo = fabrica();
  const std::string nome = TDFeReportFortes::AjustarFiltroPDF(danfe, arquivo);
  // Without a note, the title and keywords keep InfoPDFPadrao's values.
  if (nfe != nullptr) {
    modelo->RLPDFFilter1.Titulo = "Evento - Nota fiscal nº " + NumeroNota(*nfe);
    modelo->RLPDFFilter1.PalavrasChave = PalavrasChave(*nfe, true);
  }
  modelo->fpEvento = &evento;
  Preparar(*modelo, modelo->RLEvento, danfe, nfe);
  relatorio::ExportarPDF(modelo->RLEvento.Preparar(), nome, modelo->RLPDFFilter1, danfe.MostraStatus);
}

void ImprimirRelatorio(const TFabricaInutilizacao& fabrica, const TZetaNFeDANFeRL& danfe, const TinutNFe& inutilizacao,
                       const TNFe* nfe) {
  const std::unique_ptr<TfrmNFeDAInutRL> modelo = fabrica();
  modelo->fpInutNFe = &inutilizacao;
  Preparar(*modelo, modelo->RLNFeInut, danfe, nfe);
  Mostrar(modelo->RLNFeInut.Preparar(), danfe, modelo->RLPDFFilter1, "DANFe");
}

void ExportarPDF(const TFabricaInutilizacao& fabrica, const TZetaNFeDANFeRL& danfe, const TinutNFe& inutilizacao,
                 const TNFe* nfe, const std::string& arquivo) {
  const std::unique_ptr<TfrmNFeDAInutRL> modelo = fabrica();
  const std::string nome = TDFeReportFortes::AjustarFiltroPDF(danfe, arquivo);
  if (nfe != nullptr) {
    modelo->RLPDFFilter1.Titulo = "Inutilização - Nota fiscal nº " + NumeroNota(*nfe);
    // Unlike the DANFE and event exports, the voiding keywords leave out the note total.
    modelo->RLPDFFilter1.PalavrasChave = PalavrasChave(*nfe, false);
  }
  modelo->fpInutNFe = &inutilizacao;
  Preparar(*modelo, modelo->RLNFeInut, danfe, nfe);
  relatorio::TDocumento documento = modelo->RLNFeInut.Preparar();
  // After layout, every frame operation on every prepared page gets a pen width of 1 before the
  // file is written. Other operations are left unchanged.
  for (relatorio::TPaginaPronta& pagina : documento.Paginas)
    for (relatorio::TOperacao& op : pagina.Operacoes)
      if (auto* quadro = std::get_if<relatorio::TOpQuadro>(&op)) quadro->Espessura = 1;
  relatorio::ExportarPDF(documento, nome, modelo->RLPDFFilter1, danfe.MostraStatus);
}
