// The NF-e services' road through a linked Integrador: each service names its
// method, the batch reception (and a cancellation while notes are loaded)
// adds the data of the first note; an NF-e itself is never sent that way.

#include "DateTimeText.h"
#include "Utf8.h"
#include "ZetaIntegrador.h"
#include "ZetaNFeNotasFiscais.h"
#include "ZetaNFeWebServices.h"
#include "ZetaUtilNumero.h"
#include "ZetaUtilTexto.h"
#include "pcnConversao.h"
#include "pcnNFe.h"

namespace {

// Puts the Integrador back on the component however the post ends.
class IntegradorAfastado {
 public:
  // The constructor keeps the linked Integrador and unlinks it, and the destructor links it back.
  // The post is restored even when it throws, and copying is deleted so the relinking happens
  // once.
  explicit IntegradorAfastado(TZetaNFe& nfe) : nfe_(nfe), integrador_(nfe.Integrador()) { nfe_.SetIntegrador(nullptr); }
  ~IntegradorAfastado() { nfe_.SetIntegrador(integrador_); }
  IntegradorAfastado(const IntegradorAfastado&) = delete;
  IntegradorAfastado& operator=(const IntegradorAfastado&) = delete;

 private:
  TZetaNFe& nfe_;
  TZetaIntegrador* integrador_;
};

// Uses a '.' separator and two decimals, so 4.0 becomes "4.00".
std::string DuasCasas(double valor) { return FloatToTextWithSeparator(valor, '.', "0.00"); }

}  // namespace

void TNFeWebService::PrepararIntegrador() {
  TDFeWebService::PrepararIntegrador();
  if (!UsaIntegrador()) return;
  // The component name is the model's abbreviation in upper ASCII.
  nfe_.Integrador()->NomeComponente = utf8::AsciiUpper(ModeloDFParaSigla(ConfiguracoesNFe().Geral().ModeloDF()));
}

void TNFeWebService::Transmitir() {
  // With no Integrador, or a model other than NF-e (such as NFC-e), the post goes through the
  // Integrador road unchanged.
  if (!UsaIntegrador() || ConfiguracoesNFe().Geral().ModeloDF() != moNFe) return TDFeWebService::Transmitir();
  // The guard lives to the end of the function, so the Integrador stays unlinked for the whole
  // post.
  const IntegradorAfastado afastado(nfe_);
  TDFeWebService::Transmitir();
}

void TNFeWebService::PrepararIntegradorDoServico(const std::string& metodo) {
  // The call is qualified so it does not dispatch virtually to the service's own
  // PrepararIntegrador. Those overrides call this function, so an unqualified call would recurse.
  TNFeWebService::PrepararIntegrador();
  if (!UsaIntegrador()) return;
  TZetaIntegrador& integrador = *nfe_.Integrador();
  // The batch reception assigns "versaoDados" again from the note, after this assignment.
  integrador.AtribuirParametro("versaoDados", VersaoDFParaTexto(ConfiguracoesNFe().Geral().VersaoDF));
  // The flag is true only in homologation.
  integrador.DefinirMetodo(metodo, ConfiguracoesNFe().WebServices().Ambiente == taHomologacao);
}

void TNFeWebService::ParametrosDaNotaIntegrador(const NotaFiscal& nota) {
  if (!UsaIntegrador()) return;
  TZetaIntegrador& integrador = *nfe_.Integrador();
  const TNFe& nfe = nota.NFe();
  // The note's layout version, or its default, is given with two decimals.
  integrador.AtribuirParametro("versaoDados", DuasCasas(nfe.infNFe.VersaoOuPadrao()));
  // Only the digits of the note's Id are kept.
  integrador.AtribuirParametro("NumeroNFCe", KeepDigits(nfe.infNFe.Id));
  // The emission moment is formatted as yyyymmddhhnnss.
  integrador.AtribuirParametro("DataHoraNFCeGerado", FormatarDataHora(nfe.Ide.dEmi, "yyyymmddhhnnss"));
  integrador.AtribuirParametro("ValorNFCe", DuasCasas(nfe.Total.ICMSTot.vNF.ToDouble()));
}

void TNFeStatusServico::PrepararIntegrador() { PrepararIntegradorDoServico("NfeStatusServico2Soap12"); }

void TNFeRecepcao::PrepararIntegrador() {
  PrepararIntegradorDoServico("NfeAutorizacaoLote12");
  // Only the first loaded note's data is sent, and an empty list adds no note parameters.
  if (notas_.Count() > 0) ParametrosDaNotaIntegrador(notas_[0]);
}

void TNFeConsultaRecibo::PrepararIntegrador() { PrepararIntegradorDoServico("NfeRetAutorizacaoLote12"); }

void TNFeConsulta::PrepararIntegrador() { PrepararIntegradorDoServico("NfeConsulta2Soap12"); }

void TNFeInutilizacao::PrepararIntegrador() { PrepararIntegradorDoServico("NfeInutilizacao2Soap12"); }

void TNFeConsultaCadastro::PrepararIntegrador() { PrepararIntegradorDoServico("CadConsultaCadastro2Soap12"); }

void TNFeEnvEvento::PrepararIntegrador() {
  PrepararIntegradorDoServico("RecepcaoEvento");
  const TNotasFiscais& notas = ComponenteNFe().ListaNotas();
  // The note data is added only when the first event is a cancellation and notes are loaded. The
  // first note is used, without matching it to the event's key.
  if (eventos_.Evento.Count() > 0 && eventos_.Evento[0].InfEvento.tpEvento == tpevCancelamento && notas.Count() > 0)
    ParametrosDaNotaIntegrador(notas[0]);
}
