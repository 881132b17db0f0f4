/*
 * Implements the shared side of the DANFE printer: the option setters, the "not implemented"
 * defaults of every print operation, the cancelled-note wrappers, and the text builders that
 * layouts call per note and per item. Every print operation routes through NaoImplementado, so a
 * concrete printer must override each one it supports. The text builders read only the public
 * options and the note passed in, so they can be called in any order. DescricaoItem and
 * TextoInfAdProduto share the item bounds check of ItemDa.
 */
#include "ZetaDFeDANFeReport.h"

#include "StrUtilsEx.h"
#include "Utf8.h"
#include "ZetaNFeException.h"
#include "ZetaUtilNumero.h"
#include "ZetaValidador.h"
#include "pcnNFe.h"

namespace {

constexpr const char* kCRLF = "\r\n";

std::string Trim(const std::string& s) { return std::string(utf8::Trim(s)); }

const TDetCollectionItem* ItemDa(const TNFe& nfe, int item) {
  // A negative index, or one at or past Count(), yields nullptr. Callers turn that into an empty
  // text.
  if (item < 0 || item >= nfe.Det.Count()) return nullptr;
  return &nfe.Det[item];
}

// "campo: texto" entries joined by ";", then "; " at the end.
template <class Lista>
std::string Observacoes(const Lista& lista) {
  // An empty list gives an empty string, not a lone "; ".
  if (lista.Empty()) return {};
  std::string texto;
  for (const auto& obs : lista) {
    if (!texto.empty()) texto += ";";
    texto += obs.xCampo + ": " + obs.xTexto;
  }
  // Two entries A/x and B/y give "A: x;B: y; ". The closing "; " keeps the block apart from the
  // text that follows it.
  return texto + "; ";
}

}  // namespace

void TZetaDFeDANFeReport::SetTipoDANFE(TpcnTipoImpressao value) {
  if (value != tipoDANFE_) tipoDANFE_ = value;
}

void TZetaDFeDANFeReport::NaoImplementado(const std::string& operacao) const {
  // ClassName is virtual, so the message names the concrete printer class.
  throw EZetaNFeException(operacao + " não implementado em: " + ClassName());
}

void TZetaDFeDANFeReport::ImprimirDANFE(const TNFe*) { NaoImplementado("ImprimirDANFE"); }
void TZetaDFeDANFeReport::ImprimirDANFEResumido(const TNFe*) { NaoImplementado("ImprimirDANFEResumido"); }
void TZetaDFeDANFeReport::ImprimirDANFEPDF(const TNFe*) { NaoImplementado("ImprimirDANFEPDF"); }
void TZetaDFeDANFeReport::ImprimirDANFEResumidoPDF(const TNFe*) { NaoImplementado("ImprimirDANFEResumidoPDF"); }
void TZetaDFeDANFeReport::ImprimirEVENTO(const TNFe*) { NaoImplementado("ImprimirEVENTO"); }
void TZetaDFeDANFeReport::ImprimirEVENTOPDF(const TNFe*) { NaoImplementado("ImprimirEVENTOPDF"); }
void TZetaDFeDANFeReport::ImprimirINUTILIZACAO(const TNFe*) { NaoImplementado("ImprimirINUTILIZACAO"); }
void TZetaDFeDANFeReport::ImprimirINUTILIZACAOPDF(const TNFe*) { NaoImplementado("ImprimirINUTILIZACAOPDF"); }

namespace {

// Sets the flag on construction and clears it in the destructor. The flag is therefore cleared
// when the wrapped print returns or throws.
struct TMarca {
  bool& flag;
  explicit TMarca(bool& f) : flag(f) { flag = true; }
  ~TMarca() { flag = false; }
  TMarca(const TMarca&) = delete;
  TMarca& operator=(const TMarca&) = delete;
};

}  // namespace

void TZetaDFeDANFeReport::ImprimirDANFEMarcaCancelada(const TNFe* nfe) {
  const TMarca marca(imprimindoCancelada_);
  ImprimirDANFE(nfe);
}

void TZetaDFeDANFeReport::ImprimirDANFEPDFMarcaCancelada(const TNFe* nfe) {
  const TMarca marca(imprimindoCancelada_);
  ImprimirDANFEPDF(nfe);
}

std::string TZetaDFeDANFeReport::SeparadorDetalhe() const { return QuebraLinhaEmDetalhamentos ? kCRLF : " - "; }

std::string TZetaDFeDANFeReport::TextoCodigoProduto(const std::string& cEAN, const std::string& cProd) const {
  const std::string ean = Trim(cEAN);
  // The EAN is used only when the option is on and the trimmed code is neither empty nor the
  // no-GTIN marker. Otherwise the trimmed product code is printed.
  if (ImprimeCodigoEan && !ean.empty() && ean != "SEM GTIN") return ean;
  return Trim(cProd);
}

std::string TZetaDFeDANFeReport::TextoNomeEmitente(const std::string& xNome, const std::string& xFant) const {
  return ImprimeNomeFantasia && !xFant.empty() ? xFant : xNome;
}

std::string TZetaDFeDANFeReport::TextoUnidades(const std::string& uCom, const std::string& uTrib) const {
  std::string texto = Trim(uCom);
  // The tributary unit goes on a second line only when it is not blank.
  if (!Trim(uTrib).empty()) texto += kCRLF + Trim(uTrib);
  return texto;
}

std::string TZetaDFeDANFeReport::TextoQuantidades(double qCom, double qTrib) const {
  std::string texto = QuantidadeFormatada(qCom, true);
  // A qTrib of 0 or less leaves out the second line. Both quantities are forced through the mask,
  // so they show the configured decimals.
  if (qTrib > 0) texto += kCRLF + QuantidadeFormatada(qTrib, true);
  return texto;
}

std::string TZetaDFeDANFeReport::TextoValoresUnitarios(double vUnCom, double vUnTrib) const {
  std::string texto = ValorUnitarioFormatado(vUnCom);
  if (vUnTrib > 0) texto += kCRLF + ValorUnitarioFormatado(vUnTrib);
  return texto;
}

std::string TZetaDFeDANFeReport::TextoInfAdFisco(const TNFe& nfe) const {
  const std::string& fisco = nfe.InfAdic.infAdFisco;
  if (fisco.empty()) return {};
  // Adds "; " only when complementary information follows and the fiscal text does not already end
  // with ';'.
  if (!nfe.InfAdic.infCpl.empty() && fisco.back() != ';') return fisco + "; ";
  return fisco;
}

std::string TZetaDFeDANFeReport::TextoCNPJCPF(const std::string& documento) const {
  if (documento.empty()) return {};
  // A UTF-8 length of 14 gets the CNPJ label. Every other non-empty length gets the CPF label.
  return (utf8::Length(documento) == 14 ? " CNPJ: " : " CPF: ") + MascararCNPJouCPF(documento);
}

std::string TZetaDFeDANFeReport::TextoInfAdProduto(const TNFe& nfe, int item) const {
  const TDetCollectionItem* det = ItemDa(nfe, item);
  // Only the infDescricao mode appends text here. infNenhum and infSeparadamente both return
  // empty.
  if (ExibeInforAdicProduto != infDescricao || det == nullptr) return {};
  const std::string sep = SeparadorDetalhe();
  // Each ';' in the item text becomes the separator, so with line breaks on, each part prints on
  // its own line. The leading separator sets the text apart from xProd.
  const std::string texto = ReplaceTextFlags(utf8::Trim(det->infAdProd), ";", sep, rfReplaceAll);
  return texto.empty() ? texto : sep + texto;
}

std::string TZetaDFeDANFeReport::TextoInfCpl(const TNFe& nfe) const { return nfe.InfAdic.infCpl; }

std::string TZetaDFeDANFeReport::TextoObsCont(const TNFe& nfe) const {
  return ImprimeInfContr ? Observacoes(nfe.InfAdic.obsCont) : std::string();
}

std::string TZetaDFeDANFeReport::TextoObsFisco(const TNFe& nfe) const { return Observacoes(nfe.InfAdic.obsFisco); }

std::string TZetaDFeDANFeReport::TextoProcRef(const TNFe& nfe) const {
  if (nfe.InfAdic.procRef.Empty()) return {};
  std::string texto;
  for (const TprocRefCollectionItem& proc : nfe.InfAdic.procRef) {
    if (!texto.empty()) texto += ";";
    // Each process entry is built like an Observacoes entry, joined by ';' and closed with "; ".
    texto += "PROCESSO OU ATO CONCESSÓRIO Nº: " + proc.nProc + " - ORIGEM: " + DescricaoIndProc(proc.indProc);
  }
  return texto + "; ";
}

std::string TZetaDFeDANFeReport::ValorTotalItem(double vProd, double vDesc) const {
  // With ImprimeTotalLiquido the discount is subtracted: vProd 100 and vDesc 15 print 85,00, and
  // without the option they print 100,00.
  return FormatDecimalComma(ImprimeTotalLiquido ? vProd - vDesc : vProd, ",0.00");
}

std::string TZetaDFeDANFeReport::TextoCSTCSOSN(bool usaCST, TCodigoCSOSN csosn, TCodigoCSTICMS cst) const {
  return usaCST ? CSTICMSParaTexto(cst) : CSOSNParaTexto(csosn);
}

std::string TZetaDFeDANFeReport::ValorTributosItem(double valor) const {
  // With the option off the column still prints, showing 0,00 instead of a blank.
  return FormatDecimalComma(ExibeTotalTributosItem ? valor : 0, ",0.00");
}

std::string TZetaDFeDANFeReport::DescricaoItem(const TNFe& nfe, int item) const {
  const TDetCollectionItem* det = ItemDa(nfe, item);
  if (det == nullptr) return {};
  return det->Prod.xProd + TextoInfAdProduto(nfe, item);
}
