/*
 * Runs one SOAP web-service call as a fixed sequence and keeps the call's request and answer
 * files. Processar calls PrepararServico (URL, namespace, action), DefinirDadosMsg,
 * PrepararIntegrador when an Integrador is linked, MontarEnvelope, GuardarRequisicao, Transmitir
 * and TratarResposta, then logs and saves the answer; the base versions of the service-specific
 * steps refuse through LancarErro, so each service overrides them. arquivosDaChamada_ points at a
 * file group on Processar's stack only while Processar runs, and nomeDaChamada_ carries the
 * request's stamp from GuardarRequisicao to GuardarResposta.
 */
#include "ZetaDFeWebService.h"

#include <filesystem>

#include "ArquivoAtomico.h"
#include "Clock.h"
#include "DateTimeText.h"
#include "Exception.h"
#include "ZetaDFeComponente.h"
#include "ZetaDFeConfiguracoes.h"
#include "ZetaDFeException.h"
#include "ZetaDFeSSL.h"
#include "ZetaIntegrador.h"
#include "ZetaUtilArquivo.h"
#include "ZetaUtilXml.h"
#include "pcnAuxiliarFusoHorario.h"
#include "pcnGerador.h"

namespace {

constexpr const char* kAtributosEnvelope =
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
    "xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"";

}  // namespace

TDFeWebService::TDFeWebService(TZetaDFe* owner)
    : AtributosEnvelope(kAtributosEnvelope),
      componente_(owner),
      configuracoes_(owner ? &owner->Configuracoes() : nullptr) {
  Limpar();
}

void TDFeWebService::Limpar() {
  MensagemDados.clear();
  RespostaBruta.clear();
  RespostaExtraida.clear();
  Mensagem.clear();
  if (UsaIntegrador()) componente_->Integrador()->Limpar();
}

bool TDFeWebService::UsaIntegrador() const { return componente_ && componente_->Integrador(); }

void TDFeWebService::PrepararIntegrador() {
  if (!UsaIntegrador()) return;
  TZetaIntegrador& integrador = *componente_->Integrador();
  integrador.Limpar();
  integrador.AtribuirParametro("versaoDados", VersaoServico);
  // configuracoes_ is not checked: UsaIntegrador implies an owner, and the constructor took
  // configuracoes_ from that same owner.
  integrador.AtribuirParametro("cUF", std::to_string(configuracoes_->WebServices().UFCodigo()));
}

void TDFeWebService::AplicarOpcoesGerador(TGeradorOpcoes& opcoes) const {
  // Without an owner opcoes is left untouched and the global time zone is not changed.
  if (!configuracoes_) return;
  const TGeralConf& geral = configuracoes_->Geral();
  opcoes.FormatoAlerta = geral.FormatoAlerta();
  opcoes.RetirarAcentos = geral.RetirarAcentos;
  opcoes.RetirarEspacos = geral.RetirarEspacos;
  opcoes.IdentarXML = geral.IdentarXML;
  TimeZoneConfGlobal().Assign(configuracoes_->WebServices().TimeZoneConf());
  opcoes.QuebraLinha = configuracoes_->WebServices().QuebradeLinha;
}

// ----------------------------------------------------------------- the call

bool TDFeWebService::Processar() {
  RegistrarLog(std::string("Inicio ") + NomeClasse());
  PrepararServico();
  bool resultado = false;
  // The request's and the answer's files: each flushed as it is written; their
  // folder once the request is in place, before the post, and again when the
  // call ends (on a failure, as the group ends).
  SubstituicaoUmAUm arquivos;
  arquivosDaChamada_ = &arquivos;
  // Cleared so a previous call's stamp is never used to name this call's answer.
  nomeDaChamada_.clear();
  // Its destructor nulls arquivosDaChamada_ on every way out, exceptions included, so the pointer
  // never outlives the local group.
  const struct Fim {
    SubstituicaoUmAUm*& grupo;
    ~Fim() { grupo = nullptr; }
  } fim{arquivosDaChamada_};
  try {
    DefinirDadosMsg();
    if (UsaIntegrador()) PrepararIntegrador();
    MontarEnvelope();
    // Before Transmitir and outside the inner try: a failure to save the request ends the call
    // without a post and without TextoFalha.
    GuardarRequisicao();
    try {
      Transmitir();
      // The answer is logged and saved even when its handling fails.
      const auto concluir = [this] {
        RegistrarLog(ResumoResposta());
        GuardarResposta();
      };
      try {
        resultado = TratarResposta();
      } catch (const Exception&) {
        concluir();
        throw;
      }
      concluir();
    } catch (const Exception& e) {
      resultado = false;
      // If the component's LancarErro returns instead of throwing, Processar carries on and
      // returns false.
      LancarErro(TextoFalha(e), &e);
    }
  } catch (...) {
    // EncerrarServico runs on every failure before it propagates.
    EncerrarServico();
    throw;
  }
  EncerrarServico();
  // Comes after EncerrarServico, so the answer's folder is flushed last.
  ConcluirArquivos();
  return resultado;
}

void TDFeWebService::PrepararServico() {
  // Clears the previous call's message and answers first.
  Limpar();
  DefinirURL();
  if (URL.empty()) LancarErro(std::string("URL não definida para: ") + NomeClasse());
  DefinirServicoEAction();
  if (NamespaceServico.empty()) LancarErro(std::string("Servico não definido para: ") + NomeClasse());
  if (SoapAction.empty()) LancarErro(std::string("SoapAction não definido para: ") + NomeClasse());
  // A service that posts without an action says so with "*".
  if (SoapAction == "*") SoapAction.clear();
}

void TDFeWebService::DefinirServicoEAction() {
  // Cleared first, so if LancarErro returns, PrepararServico's empty checks still refuse.
  NamespaceServico.clear();
  SoapAction.clear();
  LancarErro(std::string("DefinirServicoEAction não implementado para: ") + NomeClasse());
}

void TDFeWebService::DefinirURL() { LancarErro(std::string("DefinirURL não implementado para: ") + NomeClasse()); }

void TDFeWebService::DefinirDadosMsg() {
  MensagemDados.clear();
  LancarErro(std::string("DefinirDadosMsg não implementado para: ") + NomeClasse());
}

// Example with the defaults: "<soap12:Envelope ATTRS><soap12:Header><nfeCabecMsg
// xmlns=\"NS\">HEADER</nfeCabecMsg></soap12:Header><soap12:Body><nfeDadosMsg
// xmlns=\"NS\">MSG</nfeDadosMsg></soap12:Body></soap12:Envelope>". The header and the body share
// NamespaceServico. An empty ElementoCabecalho leaves out the Header, and MensagemDados goes in
// unescaped.
void TDFeWebService::MontarEnvelope() {
  const std::string& p = PrefixoSoap;
  const std::string xmlns = " xmlns=\"" + NamespaceServico + "\">";
  Envelope = "<" + p + ":Envelope " + AtributosEnvelope + ">";
  if (!ElementoCabecalho.empty())
    Envelope += "<" + p + ":Header><" + ElementoCabecalho + xmlns + MontarCabecalho() + "</" + ElementoCabecalho +
                "></" + p + ":Header>";
  Envelope += "<" + p + ":Body><" + ElementoCorpo + xmlns + MensagemDados + "</" + ElementoCorpo + "></" + p +
              ":Body></" + p + ":Envelope>";
}

// Refuses unless GerarVersaoDadosSoap is overridden.
std::string TDFeWebService::MontarCabecalho() { return ElementoUF() + GerarVersaoDadosSoap(); }

std::string TDFeWebService::GerarVersaoDadosSoap() {
  LancarErro(std::string("GerarVersaoDadosSoap não implementado para: ") + NomeClasse());
  return {};
}

std::string TDFeWebService::ElementoUF() {
  // Without a configuration this gives "<cUF>0</cUF>".
  const int uf = configuracoes_ ? configuracoes_->WebServices().UFCodigo() : 0;
  return "<cUF>" + std::to_string(uf) + "</cUF>";
}

bool TDFeWebService::TratarResposta() {
  LancarErro(std::string("TratarResposta não implementado para: ") + NomeClasse());
  return false;
}

void TDFeWebService::ConferirRespostaVazia() {
  if (!RespostaExtraida.empty()) return;
  std::string texto = "Erro ao obter resposta do webservice.";
  if (!RespostaBruta.empty()) texto += "\r\n" + RespostaBruta;
  // Thrown directly, not through LancarErro, so a log handler cannot mark it handled.
  throw EZetaDFeException(texto);
}

std::string TDFeWebService::PrefixoWSDL() const {
  return (componente_ ? componente_->EspacoDeNomes() : std::string()) + "/wsdl/";
}

void TDFeWebService::AssinarMensagem(const std::string& xml, const std::string& docElement,
                                     const std::string& infElement, const std::string& signatureNode,
                                     const std::string& selectionNamespaces, const std::string& idAttr,
                                     const std::string& erroPrefixo) {
  try {
    // Raised inside the try, so a missing component also reaches the caller with erroPrefixo in
    // front.
    if (!componente_ || !componente_->SSL()) throw EZetaDFeException("Componente não definido");
    MensagemDados =
        componente_->SSL()->Assinar(xml, docElement, infElement, signatureNode, selectionNamespaces, "", idAttr);
  } catch (const Exception& e) {
    LancarErro(erroPrefixo + (erroPrefixo.empty() ? "" : "\r\n") + e.what());
  }
}

// ------------------------------------------------------ log, errors, files

void TDFeWebService::RegistrarLog(const std::string& mensagem, bool exibir) {
  if (mensagem.empty() || !componente_) return;
  bool tratado = false;
  // The component's log sees the message first. Only when it leaves tratado false can the message
  // also be shown.
  componente_->RegistrarLog(mensagem, tratado);
  if (!tratado && exibir && configuracoes_->WebServices().Visualizar && componente_->ExibirMensagem)
    componente_->ExibirMensagem(mensagem);
}

void TDFeWebService::LancarErro(const std::string& mensagem, const std::exception* causa) {
  if (componente_) return componente_->LancarErro(mensagem, causa);
  // Without an owner the cause's text follows the message after a CRLF.
  throw EZetaDFeException(causa ? mensagem + "\r\n" + causa->what() : mensagem);
}

std::string TDFeWebService::CarimboArquivo() {
  // Sets the flag so GuardarArquivos can tell that the base stamp was used. An override that
  // returns another name without calling this leaves the flag false.
  carimboHorario_ = true;
  return FormatarDataHora(Clock::Now(), "yyyymmddhhnnss");
}

void TDFeWebService::GuardarArquivos(const std::string& raiz, const std::string& mensagem, const std::string& soap,
                                     const std::string* raizDaResposta) {
  if (raiz.empty() || !componente_) return;
  // Reset before the stamp is taken, so the check below reflects only this call.
  carimboHorario_ = false;
  const std::string carimbo = CarimboArquivo();
  std::vector<TZetaDFe::TArquivoSalvar> arquivos;
  if (configuracoes_->Geral().Salvar) arquivos.push_back({".xml", mensagem});
  if (configuracoes_->WebServices().Salvar) arquivos.push_back({"-soap.xml", soap});
  // With neither save option on, nothing is written and nomeDaChamada_ is not set.
  if (arquivos.empty()) return;
  if (!carimboHorario_) {
    // Named after a batch, event or receipt: a later call under that number
    // replaces them.
    for (TZetaDFe::TArquivoSalvar& a : arquivos) a.Nome = carimbo + "-" + raiz + a.Nome;
    componente_->SalvarArquivos(arquivos, arquivosDaChamada_);
    return;
  }
  if (!raizDaResposta && !nomeDaChamada_.empty()) {
    // The answer under its request's name. That name was free when the
    // request took its own; should a stranger's file hold it now, the answer
    // takes "-2", "-3"... after its stem rather than replace it.
    componente_->SalvarArquivosNovos(
        [&](int n) { return nomeDaChamada_ + "-" + raiz + (n == 1 ? "" : "-" + std::to_string(n)); }, arquivos,
        arquivosDaChamada_);
    return;
  }
  // Calls within one second, of this process or another, each take the next
  // free number, never a name another holds. The request's names are taken
  // exclusively while its answer's are free too, so the answer saved under the
  // same number later is this call's.
  std::vector<std::string> livres;
  // The answer's names, such as "-ret.xml" and "-ret-soap.xml", which must also be free under the
  // chosen stem.
  if (raizDaResposta && !raizDaResposta->empty())
    for (const TZetaDFe::TArquivoSalvar& a : arquivos) livres.push_back("-" + *raizDaResposta + a.Nome);
  for (TZetaDFe::TArquivoSalvar& a : arquivos) a.Nome = "-" + raiz + a.Nome;
  // Attempt 1 takes the bare stamp "S", attempt 2 takes "S-2", and so on. usado is the stem that
  // was taken.
  const std::string usado = componente_->SalvarArquivosNovos(
      [&](int n) { return n == 1 ? carimbo : carimbo + "-" + std::to_string(n); }, arquivos, arquivosDaChamada_,
      livres);
  // Only a request records its stem; an answer (raizDaResposta null) leaves it alone.
  if (raizDaResposta) nomeDaChamada_ = usado;
}

void TDFeWebService::GuardarRequisicao() {
  GuardarArquivos(RaizArquivoEnvio, MensagemDados, Envelope, &RaizArquivoResposta);
  // The request's name is on disk before the post leaves.
  ConcluirArquivos();
}

void TDFeWebService::ConcluirArquivos() {
  // Does nothing outside Processar.
  if (!arquivosDaChamada_) return;
  try {
    arquivosDaChamada_->Concluir();
  } catch (const Exception& e) {
    // A flush failure becomes "Erro ao salvar." with the cause's text.
    LancarErro("Erro ao salvar.", &e);
  }
}

void TDFeWebService::GuardarResposta() {
  // The extracted answer is saved as the ".xml" file and the raw answer as the "-soap.xml" file.
  GuardarArquivos(RaizArquivoResposta, RespostaExtraida, RespostaBruta, nullptr);
}
