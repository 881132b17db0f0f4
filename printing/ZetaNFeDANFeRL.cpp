/*
 * Carries out the print operations of TZetaNFeDANFeRL. Each operation takes a template factory,
 * checked by Exigir, and hands it, the component and the note, event or voiding to
 * ImprimirRelatorios, ImprimirRelatorio or ExportarPDF. With no note given, the notes come from
 * NotasVinculadas, and NotaDoEvento pairs each event with its note. The PDF variants name one file
 * per document from PathPDF and the document's Id digits. ArquivoPDF holds the CRLF-joined list of
 * the files named so far.
 */
#include "ZetaNFeDANFeRL.h"

#include "ZetaNFeDAInutRLRetrato.h"
#include "ZetaNFeDANFeEventoRLRetrato.h"
#include "ZetaNFeDANFeRLPaisagem.h"
#include "ZetaNFeDANFeRLSimplificado.h"
#include "ZetaNFeException.h"
#include "ZetaUtilTexto.h"
#include "pcnEnvEventoNFe.h"
#include "pcnInutNFe.h"
#include "pcnNFe.h"

namespace {

constexpr const char* kCRLF = "\r\n";

// A factory that is set comes back unchanged; an empty one raises EZetaNFeException naming the
// template that is missing.
template <class Fabrica>
const Fabrica& Exigir(const Fabrica& fabrica, const char* modelo) {
  if (!fabrica) throw EZetaNFeException(std::string("Modelo de impressão não disponível: ") + modelo);
  return fabrica;
}

// The CRLF goes only between names, so "a.pdf" then "b.pdf" gives "a.pdf\r\nb.pdf" with no leading
// or trailing break.
void Acrescentar(std::string& lista, const std::string& nome) {
  if (!lista.empty()) lista += kCRLF;
  lista += nome;
}

}  // namespace

// FabricaRetrato is already set by its member initializer; only the other four layouts need
// lambdas here.
TZetaNFeDANFeRL::TZetaNFeDANFeRL() {
  FabricaPaisagem = [] { return std::make_unique<TfrlDANFeRLPaisagem>(); };
  FabricaSimplificado = [] { return std::make_unique<TfrlDANFeRLSimplificado>(); };
  FabricaEvento = [] { return std::make_unique<TfrlDANFeEventoRLRetrato>(); };
  FabricaInutilizacao = [] { return std::make_unique<TfrmNFeDAInutRLRetrato>(); };
}

// A request made while the layout is portrait is dropped, so the flag stays false.
void TZetaNFeDANFeRL::SetExibeEAN(bool value) { exibeEAN_ = value && TipoDANFE() != tiRetrato; }

// The base setter runs first. Leaving portrait does not bring back an earlier ExibeEAN value; it
// must be set again.
void TZetaNFeDANFeRL::SetTipoDANFE(TpcnTipoImpressao value) {
  TZetaNFeDANFEClass::SetTipoDANFE(value);
  if (value == tiRetrato) exibeEAN_ = false;
}

// Any value other than landscape and simplified, including unknown ones, maps to portrait.
TModeloDANFe TZetaNFeDANFeRL::ModeloPorTipo(TpcnTipoImpressao tipo) {
  switch (tipo) {
    case tiPaisagem:
      return TModeloDANFe::Paisagem;
    case tiSimplificado:
      return TModeloDANFe::Simplificado;
    default:
      return TModeloDANFe::Retrato;
  }
}

const TFabricaDANFe& TZetaNFeDANFeRL::FabricaDANFe() const {
  switch (ModeloPorTipo(TipoDANFE())) {
    case TModeloDANFe::Paisagem:
      return Exigir(FabricaPaisagem, "TfrlDANFeRLPaisagem");
    case TModeloDANFe::Simplificado:
      return Exigir(FabricaSimplificado, "TfrlDANFeRLSimplificado");
    case TModeloDANFe::Retrato:
      break;
  }
  // Retrato breaks out of the switch so that it and any value the switch does not cover share this
  // portrait factory.
  return Exigir(FabricaRetrato, "TfrlDANFeRLRetrato");
}

const TFabricaEvento& TZetaNFeDANFeRL::FabricaDoEvento() const { return Exigir(FabricaEvento, "TfrlDANFeEventoRL"); }

const TFabricaInutilizacao& TZetaNFeDANFeRL::FabricaDaInutilizacao() const {
  return Exigir(FabricaInutilizacao, "TfrmNFeDAInutRL");
}

void TZetaNFeDANFeRL::ImprimirDANFE(const TNFe* nfe) {
  const std::vector<const TNFe*> notas = nfe != nullptr ? std::vector<const TNFe*>{nfe} : NotasVinculadas();
  // With no given note and no linked notes, nothing is printed; otherwise every note goes into one
  // job.
  if (notas.empty()) return;
  ImprimirRelatorios(FabricaDANFe(), *this, notas);
}

void TZetaNFeDANFeRL::ImprimirDANFEPDF(const TNFe* nfe) {
  // ArquivoPDF is cleared first and rewritten after each export, so it always lists the files
  // already exported; with no notes it stays empty.
  SetArquivoPDF("");
  const std::vector<const TNFe*> notas = nfe != nullptr ? std::vector<const TNFe*>{nfe} : NotasVinculadas();
  std::string arquivos;
  for (const TNFe* nota : notas) {
    const std::string arquivo = PathPDF() + KeepDigits(nota->infNFe.Id) + "-nfe.pdf";
    ExportarPDF(FabricaDANFe(), *this, *nota, arquivo);
    Acrescentar(arquivos, arquivo);
    SetArquivoPDF(arquivos);
  }
}

const TNFe* TZetaNFeDANFeRL::NotaDoEvento(const TInfEventoCollectionItem& evento, const TNFe* dada,
                                          const std::vector<const TNFe*>& notas) {
  // A given note wins even when its key differs from the event's. With no linked notes the given
  // pointer comes back as it is, possibly null.
  if (dada != nullptr || notas.empty()) return dada;
  const std::string chave = KeepDigits(evento.InfEvento.chNFe);
  for (const TNFe* nota : notas)
    if (KeepDigits(nota->infNFe.Id) == chave) return nota;
  return nullptr;
}

void TZetaNFeDANFeRL::ImprimirEVENTO(const TNFe* nfe) {
  const TEventoNFe* eventos = EventosVinculados();
  if (eventos == nullptr) return;
  const std::vector<const TNFe*> notas = NotasVinculadas();
  for (const TInfEventoCollectionItem& evento : eventos->Evento)
    ImprimirRelatorio(FabricaDoEvento(), *this, evento, NotaDoEvento(evento, nfe, notas));
}

void TZetaNFeDANFeRL::ImprimirEVENTOPDF(const TNFe* nfe) {
  SetArquivoPDF("");
  const TEventoNFe* eventos = EventosVinculados();
  if (eventos == nullptr) return;
  const std::vector<const TNFe*> notas = NotasVinculadas();
  std::string arquivos;
  for (const TInfEventoCollectionItem& evento : eventos->Evento) {
    // The file is named by the event's own Id digits, not the note key, so several events of one
    // note get distinct files.
    const std::string arquivo = PathPDF() + KeepDigits(evento.InfEvento.Id) + "-procEventoNFe.pdf";
    ExportarPDF(FabricaDoEvento(), *this, evento, NotaDoEvento(evento, nfe, notas), arquivo);
    Acrescentar(arquivos, arquivo);
    SetArquivoPDF(arquivos);
  }
}

void TZetaNFeDANFeRL::ImprimirINUTILIZACAO(const TNFe* nfe) {
  if (const TinutNFe* inutilizacao = InutilizacaoVinculada())
    ImprimirRelatorio(FabricaDaInutilizacao(), *this, *inutilizacao, nfe);
}

void TZetaNFeDANFeRL::ImprimirINUTILIZACAOPDF(const TNFe* nfe) {
  const TinutNFe* inutilizacao = InutilizacaoVinculada();
  if (inutilizacao == nullptr) return;
  const std::string arquivo = PathPDF() + KeepDigits(inutilizacao->Id) + "-procInutNFe.pdf";
  // ArquivoPDF is set before the export, unlike the note and event loops, which set it after each
  // file.
  SetArquivoPDF(arquivo);
  ExportarPDF(FabricaDaInutilizacao(), *this, *inutilizacao, nfe, arquivo);
}
