/*
 * Specializes the document base for NF-e. The constructor hands the base a factory that makes the
 * NF-e configuration, then sets the NF-e namespace on the signing facade and creates the note
 * list, the event holders and the web services, each bound to this object. A two-way link with a
 * DANFE printer is kept by SetDANFE on this side and TrocarNFeDoDANFe on the printer's side, with
 * free notifications clearing it when either component goes away. Status changes fire
 * OnStatusChange. Static helpers classify cStat codes, and the other methods pick schema files,
 * service addresses and versions from the configuration.
 */
#include "ZetaNFe.h"

#include "ZetaDFeSSL.h"
#include "ZetaNFeDANFe.h"
#include "ZetaNFeException.h"
#include "ZetaNFeNotasFiscais.h"
#include "ZetaNFeWebServices.h"
#include "ZetaUtilArquivo.h"
#include "pcnConstantesNFe.h"

TZetaNFe::TZetaNFe()
    : TZetaDFe([](TZetaDFe& dono) -> std::unique_ptr<TConfiguracoes> {
        // The base calls this factory, so Configuracoes() can always cast the base's object to
        // TConfiguracoesNFe.
        return std::make_unique<TConfiguracoesNFe>(&dono);
      }) {
  // The base made the facade before this class existed, so it could not ask
  // for the NF-e namespace then.
  SSL()->SetNameSpaceURI(EspacoDeNomes());
  listaNotas_ = std::make_unique<TNotasFiscais>(*this);
  cartaCorrecao_ = std::make_unique<TCartaCorrecao>();
  listaEventos_ = std::make_unique<TEventoNFe>();
  pedidoInutilizacao_ = std::make_unique<TinutNFe>();
  servicos_ = std::make_unique<TWebServices>(*this);
}

TZetaNFe::~TZetaNFe() {
  // The notes go first, as they were made first; the base tells the printer.
  listaNotas_.reset();
  cartaCorrecao_.reset();
  listaEventos_.reset();
  pedidoInutilizacao_.reset();
  servicos_.reset();
}

TConfiguracoesNFe& TZetaNFe::Configuracoes() { return static_cast<TConfiguracoesNFe&>(TZetaDFe::Configuracoes()); }

const TConfiguracoesNFe& TZetaNFe::Configuracoes() const {
  return static_cast<const TConfiguracoesNFe&>(TZetaDFe::Configuracoes());
}

// ------------------------------------------------------------------ DANFE link

void TZetaNFe::SetDANFE(IZetaNFeDANFe* value) {
  // The early return ends the round trip: value->SetZetaNFe(this) may call back here with the same
  // value, which stops at this line.
  if (value == danfe_) return;
  IZetaNFeDANFe* antigo = danfe_;
  TZetaComponent* antigoComponente = danfeComponente_;
  // Stored before either side is told, so a printer that links back finds
  // the link already in place and stops there.
  danfe_ = value;
  danfeComponente_ = value != nullptr ? &value->ComponenteDANFe() : nullptr;
  if (antigo != nullptr) {
    RemoveFreeNotification(antigoComponente);
    // The old printer is unlinked only if it still points at this object, so a printer already
    // moved elsewhere keeps its new link.
    if (antigo->ZetaNFe() == this) antigo->SetZetaNFe(nullptr);
  }
  if (value != nullptr) {
    FreeNotification(danfeComponente_);
    if (value->ZetaNFe() != this) value->SetZetaNFe(this);
  }
}

// The printer-side counterpart of SetDANFE, where ligado is the printer's own stored link. A null
// nfe unlinks the printer. Any component that is not a TZetaNFe throws before anything changes.
void TrocarNFeDoDANFe(IZetaNFeDANFe& danfe, TZetaComponent*& ligado, TZetaComponent* nfe) {
  if (nfe == ligado) return;
  auto* novo = dynamic_cast<TZetaNFe*>(nfe);
  if (nfe != nullptr && novo == nullptr) throw EZetaNFeException("ZetaDANFE.NFE deve ser do tipo TZetaNFe");
  auto* antigo = dynamic_cast<TZetaNFe*>(ligado);
  TZetaComponent& componente = danfe.ComponenteDANFe();
  // Stored before either side is told, so a component that links back finds
  // the link in place and stops there.
  ligado = nfe;
  if (antigo != nullptr) {
    componente.RemoveFreeNotification(antigo);
    if (antigo->DANFE() == &danfe) antigo->SetDANFE(nullptr);
  }
  if (novo != nullptr) {
    componente.FreeNotification(novo);
    if (novo->DANFE() != &danfe) novo->SetDANFE(&danfe);
  }
}

void TZetaNFe::Notification(TZetaComponent* componente, TOperation operacao) {
  TZetaDFe::Notification(componente, operacao);
  // When the linked printer is destroyed, both pointers are cleared so that nothing points at it;
  // the base handles its own components first.
  if (operacao == opRemove && componente != nullptr && componente == danfeComponente_) {
    danfe_ = nullptr;
    danfeComponente_ = nullptr;
  }
}

// ------------------------------------------------------------------ status

const TDFeSSLAntesDeAssinar& TZetaNFe::OnAntesDeAssinar() const { return SSL()->AntesDeAssinar(); }

void TZetaNFe::SetOnAntesDeAssinar(TDFeSSLAntesDeAssinar value) { SSL()->SetAntesDeAssinar(std::move(value)); }

void TZetaNFe::AlterarStatus(TStatusNFe value) {
  // Setting the current status again fires no event.
  if (value == status_) return;
  status_ = value;
  if (OnStatusChange) OnStatusChange(*this);
}

void TZetaNFe::EnviarPorEmail(const std::string& para, const std::string& assunto,
                              const std::vector<std::string>& mensagem, const std::vector<std::string>& cc,
                              const std::vector<std::string>& anexos, const std::string* stream,
                              const std::string& nomeStream, const std::vector<std::string>& responderPara) {
  try {
    AlterarStatus(stNFeEmail);
    TZetaDFe::EnviarPorEmail(para, assunto, mensagem, cc, anexos, stream, nomeStream, responderPara);
  } catch (...) {
    // The status is idle once AlterarStatus stored it; a handler failing on
    // the way back must not hide the error that brought us here.
    try {
      // The status returns to idle on failure too, and the original exception is rethrown.
      AlterarStatus(stIdle);
    } catch (...) {}
    throw;
  }
  AlterarStatus(stIdle);
}

bool TZetaNFe::StatusProcessado(int cStat) {
  // Six codes count as processed. StatusAutorizado takes the same six, and StatusCancelado takes
  // four others.
  switch (cStat) {
    case 100:
    case 110:
    case 150:
    case 301:
    case 302:
    case 303:
      return true;
    default:
      return false;
  }
}

bool TZetaNFe::StatusAutorizado(int cStat) { return StatusProcessado(cStat); }

bool TZetaNFe::StatusCancelado(int cStat) { return cStat == 101 || cStat == 135 || cStat == 151 || cStat == 155; }

// ------------------------------------------------------------------ names, schemas, versions

std::string TZetaNFe::NomeModelo() const { return ModeloDFParaSigla(Configuracoes().Geral().ModeloDF()); }

std::string TZetaNFe::EspacoDeNomes() const { return std::string(kNamespaceNFe); }

std::string TZetaNFe::NomeSchemaDoServico(const std::string& servico) const {
  bool ok = false;
  const TServicoNFe s = TextoParaServico(ok, servico);
  // A service text that TextoParaServico does not know gives an empty name.
  return ok ? SchemaNFeParaTexto(ServicoParaSchemaNFe(s)) : "";
}

bool TZetaNFe::UsaServicoAutorizacao(TpcnVersaoDF versao, TpcnModeloDF modelo, int cUF) {
  // Below layout 3.10 the answer is always false. At 3.10, NFC-e for cUF 13 is the one other false
  // case, and every layout from 3.10 up is otherwise true.
  if (versao < ve310) return false;
  return !(modelo == moNFCe && versao == ve310 && cUF == 13);
}

std::string TZetaNFe::SchemaDoLayout(TServicoNFe servico, double versao) {
  const std::string nome = NomeSchemaDoServico(ServicoParaTexto(servico));
  // A service with no schema gives an empty string without a lookup; otherwise the result is
  // whatever LocalizarSchema leaves in arquivo.
  if (nome.empty()) return "";
  std::string arquivo;
  LocalizarSchema(nome, versao, arquivo);
  return arquivo;
}

std::string TZetaNFe::NomeArquivoSchema(TSchemaNFe schema, double versao) const {
  // A version of 0 gives no file name. Otherwise the name is the schema folder, the schema's code,
  // the model name for the EPEC schema only, the version separator, the formatted version and
  // ".xsd".
  if (versao == 0) return "";
  std::string nome =
      WithTrailingBackslash(Configuracoes().Arquivos().PathSchemas()) + SchemaNFeParaCodigoEvento(schema);
  if (schema == schEnvEPEC) nome += NomeModelo();
  return nome + SeparadorVersaoSchema + FormatarVersao(versao) + ".xsd";
}

void TZetaNFe::SecaoEVersaoServico(TServicoNFe servico, double& versao, std::string& url, std::string& wsdl,
                                   std::string& soapAction) {
  const TGeralConfNFe& geral = Configuracoes().Geral();
  std::string uf = Configuracoes().WebServices().UF();
  // In the two SVC contingency modes, the lookup uses that environment's name instead of the
  // configured UF.
  if (geral.FormaEmissao() == teSVCAN)
    uf = "SVC-AN";
  else if (geral.FormaEmissao() == teSVCRS)
    uf = "SVC-RS";
  versao = VersaoDFParaNumero(geral.VersaoDF);
  // The outputs start empty for each lookup.
  url.clear();
  wsdl.clear();
  soapAction.clear();
  LocalizarServico(NomeModelo(), uf, Configuracoes().WebServices().Ambiente, ServicoParaTexto(servico), versao, url,
                   wsdl, soapAction);
}

std::string TZetaNFe::VersaoServicoTexto(TServicoNFe servico) {
  const TConfiguracoesNFe& c = Configuracoes();
  const double versao = LerVersaoServico(NomeModelo(), c.WebServices().UF(), VersaoDFParaNumero(c.Geral().VersaoDF),
                                         ServicoParaTexto(servico), c.WebServices().Ambiente);
  return FormatarVersao(versao);
}

TpcnVersaoQrCode TZetaNFe::VersaoQRCodeEfetiva(TpcnVersaoQrCode configurada, TpcnVersaoDF versaoLayout) {
  if (versaoLayout < ve400) return veqr000;
  // Layouts before 4.00 use no QR code version. From 4.00 on, a configured version below veqr100
  // is raised to veqr100, so veqr000 with ve400 gives veqr100.
  return configurada > veqr100 ? configurada : veqr100;
}
