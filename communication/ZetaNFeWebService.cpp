// What every NF-e service shares on top of the web-service template, and the
// one sleep of the services.

#include <chrono>
#include <filesystem>
#include <thread>

#include "Exception.h"
#include "Utf8.h"
#include "ZetaDFeSSL.h"
#include "ZetaNFeException.h"
#include "ZetaNFeNotasFiscais.h"
#include "ZetaNFeProtocoloArmazenado.h"
#include "ZetaNFeWebServices.h"
#include "ZetaNFeWebServices_p.h"
#include "ZetaUtilNumero.h"
#include "ZetaUtilXml.h"
#include "pcnConversao.h"
#include "pcnNFe.h"
#include "pcnProcNFe.h"

namespace {

void DormirDeVerdade(std::uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

TFuncaoEspera& FuncaoEspera() {
  // A function-local static, so all services share one waiter; replacing it affects every later
  // wait in the process.
  static TFuncaoEspera funcao = DormirDeVerdade;
  return funcao;
}

bool EhFimDeNome(char c) { return c == '>' || c == '/' || c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

// Every start and end tag whose local name matches, ignoring case, is renamed and keeps its
// prefix; attributes and content are untouched. For nome "nfe" and novo "NFe2", "<a:nfe
// x='1'></a:nfe>" becomes "<a:NFe2 x='1'></a:NFe2>": the text up to the prefix is copied, then the
// new name, and copying resumes at the name's end.
bool RenomearElemento(std::string& xml, const std::string& nome, const std::string& novo) {
  const std::string alvo = utf8::Lower(nome);
  std::string saida;
  bool renomeou = false;
  std::size_t copiado = 0;
  for (std::size_t p = xml.find('<'); p != std::string::npos; p = xml.find('<', p + 1)) {
    std::size_t inicio = p + 1;
    if (inicio < xml.size() && xml[inicio] == '/') ++inicio;
    std::size_t fim = inicio;
    while (fim < xml.size() && !EhFimDeNome(xml[fim])) ++fim;
    const std::string tag = xml.substr(inicio, fim - inicio);
    const std::size_t doisPontos = tag.find(':');
    const std::size_t local = doisPontos == std::string::npos ? 0 : doisPontos + 1;
    // A name that runs to the end of the text has no terminator and is left as it is.
    if (fim >= xml.size() || utf8::Lower(tag.substr(local)) != alvo) continue;
    saida += xml.substr(copiado, inicio + local - copiado) + novo;
    copiado = fim;
    renomeou = true;
  }
  // The text changes only when something matched; the result says whether it did.
  if (renomeou) xml = saida + xml.substr(copiado);
  return renomeou;
}

void AguardarMilissegundos(std::uint32_t milissegundos) {
  // A zero wait skips the call entirely.
  if (milissegundos > 0) FuncaoEspera()(milissegundos);
}

TFuncaoEspera DefinirFuncaoEspera(TFuncaoEspera funcao) {
  TFuncaoEspera antiga = FuncaoEspera();
  // A null function restores the real sleep. The previous one is returned so the caller can put it
  // back.
  FuncaoEspera() = funcao ? std::move(funcao) : TFuncaoEspera(DormirDeVerdade);
  return antiga;
}

bool DigestConfere(const std::string& digestNota, const std::string& digestProtocolo) {
  // An empty protocol digest never matches, not even an empty note digest.
  return !digestProtocolo.empty() && digestNota == digestProtocolo;
}

TNFeWebService::TNFeWebService(TZetaNFe& componente) : TDFeWebService(&componente), nfe_(componente) {}

void TNFeWebService::Limpar() {
  TDFeWebService::Limpar();
  StatusExecucao = stIdle;
  // The certificate is switched back on for HTTP on every clear.
  if (nfe_.SSL()) nfe_.SSL()->SetUseCertificateHTTP(true);
}

void TNFeWebService::IniciarServico(TStatusNFe status, TServicoNFe tipo, const char* raizEnvio,
                                    const char* raizResposta) {
  StatusExecucao = status;
  TipoServico = tipo;
  RaizArquivoEnvio = raizEnvio;
  RaizArquivoResposta = raizResposta;
  versao.clear();
  verAplic.clear();
  xMotivo.clear();
  cStat = 0;
  // Environment and state start from the configuration, so a summary has values even before a
  // reply sets them.
  tpAmb = ConfiguracoesNFe().WebServices().Ambiente;
  cUF = ConfiguracoesNFe().WebServices().UFCodigo();
}

void TNFeWebService::PrepararServico() {
  TDFeWebService::PrepararServico();
  // The SSL type and header are saved before anything changes them; RestaurarConexao puts both
  // back at the end.
  tipoSSLAnterior_ = nfe_.SSL()->SSLType();
  cabecalhoAnterior_ = ElementoCabecalho;
  if (ConfiguracoesNFe().Geral().VersaoDF == ve400) ElementoCabecalho.clear();
  nfe_.AlterarStatus(StatusExecucao);
}

void TNFeWebService::EncerrarServico() {
  RestaurarConexao();
  nfe_.AlterarStatus(stIdle);
}

void TNFeWebService::RestaurarConexao() {
  nfe_.SSL()->SetSSLType(tipoSSLAnterior_);
  ElementoCabecalho = cabecalhoAnterior_;
}

void TNFeWebService::DefinirURL() {
  VersaoServico.clear();
  URL.clear();
  NamespaceServico.clear();
  SoapAction.clear();
  double versaoTabela = 0;
  nfe_.SecaoEVersaoServico(TipoServico, versaoTabela, URL, NamespaceServico, SoapAction);
  // The table's version is written with a dot and two decimals, e.g. 4 becomes "4.00".
  VersaoServico = FloatToTextWithSeparator(versaoTabela, '.', "0.00");
}

std::string TNFeWebService::GerarVersaoDadosSoap() {
  // The version is taken from the component only when no URL lookup has set one.
  if (VersaoServico.empty()) VersaoServico = nfe_.VersaoServicoTexto(TipoServico);
  return "<versaoDados>" + VersaoServico + "</versaoDados>";
}

std::string TNFeWebService::SecaoDoEstado(int uf) const {
  // Contingency forms use their SVC section whatever the state; otherwise the section is the
  // state's abbreviation.
  switch (ConfiguracoesNFe().Geral().FormaEmissao()) {
    case teSVCAN:
      return "SVC-AN";
    case teSVCRS:
      return "SVC-RS";
    default:
      return StateAbbrevFromCode(uf);
  }
}

void TNFeWebService::LocalizarPorEstado(TpcnModeloDF modelo, int uf, double versaoPedida, TpcnTipoAmbiente ambiente) {
  LocalizarNaSecao(ModeloDFParaSigla(modelo), SecaoDoEstado(uf), versaoPedida, ambiente);
}

void TNFeWebService::LocalizarNaSecao(const std::string& siglaModelo, const std::string& secao, double versaoPedida,
                                      TpcnTipoAmbiente ambiente) {
  URL.clear();
  NamespaceServico.clear();
  SoapAction.clear();
  double versaoTabela = versaoPedida;
  nfe_.LocalizarServico(siglaModelo, secao, ambiente, ServicoParaTexto(TipoServico), versaoTabela, URL,
                        NamespaceServico, SoapAction);
  // The version after the lookup is what gets formatted, not necessarily the one asked for.
  VersaoServico = FloatToTextWithSeparator(versaoTabela, '.', "0.00");
}

void TNFeWebService::DefinirServicoEActionPadrao(const std::string& nome, const std::string& sufixoAcao) {
  // Each field is filled only when empty, so values from the service table take precedence.
  if (NamespaceServico.empty()) NamespaceServico = PrefixoWSDL() + nome;
  if (SoapAction.empty()) SoapAction = NamespaceServico + sufixoAcao;
}

std::string TNFeWebService::ExtrairResposta(const std::vector<std::string>& elementos) {
  RespostaExtraida = FirstTagContent(elementos, RespostaBruta);
  ConferirRespostaVazia();
  // Extracted text with no "<" was escaped as a whole and is decoded in place. Otherwise the
  // entities are converted only in the returned copy, and RespostaExtraida keeps the raw text.
  if (DecodificarRespostaEscapada()) return RespostaExtraida;
  return ConvertXmlEntities(RespostaExtraida, true, true);
}

bool TNFeWebService::DecodificarRespostaEscapada() {
  if (RespostaExtraida.find('<') != std::string::npos) return false;
  RespostaExtraida = ConvertXmlEntities(RespostaExtraida, true, true);
  return true;
}

TpcnVersaoDF TNFeWebService::VersaoDaPrimeiraNota(const TNotasFiscais& notas) const {
  if (notas.Count() == 0) return ConfiguracoesNFe().Geral().VersaoDF;
  bool ok = false;
  const TpcnVersaoDF versaoNota = NumeroParaVersaoDF(ok, notas[0].NFe().infNFe.VersaoOuPadrao());
  // A version that cannot be read from the first note falls back to ve200.
  return ok ? versaoNota : ve200;
}

void TNFeWebService::ModeloEEstadoDasNotas(TNotasFiscais& notas, TpcnModeloDF& modelo, int& uf) const {
  const TConfiguracoesNFe& c = ConfiguracoesNFe();
  if (notas.Count() == 0) {
    modelo = c.Geral().ModeloDF();
    uf = c.WebServices().UFCodigo();
    return;
  }
  const TNFe& nfe = notas.Nota(0).NFe();
  bool ok = false;
  modelo = TextoParaModeloDF(ok, std::to_string(nfe.Ide.mod));
  uf = nfe.Ide.cUF;
  // The first note decides model and state, and its environment must equal the configured one or
  // this throws.
  if (nfe.Ide.tpAmb != c.WebServices().Ambiente)
    throw EZetaNFeException(
        "Ambiente do XML (tpAmb) é diferente do configurado no Componente (Configuracoes.WebServices.Ambiente)");
}

void TNFeWebService::SalvarNotaProcessada(NotaFiscal& nota) const {
  const TArquivosConfNFe& arquivos = ConfiguracoesNFe().Arquivos();
  // Nothing is saved when saving is off, or when only authorised notes are wanted and this one is
  // not.
  if (!arquivos.Salvar || (arquivos.SalvarApenasNFeProcessadas && !nota.FoiAutorizada())) return;
  GravarNota(nota);
}

void TNFeWebService::GravarNota(NotaFiscal& nota) const {
  // A file already at the note's name is overwritten with the original XML; the note is saved
  // again at the standard path when that path differs.
  if (!nota.NomeArq().empty() && std::filesystem::exists(nota.NomeArq()))
    nfe_.SalvarArquivo(nota.NomeArq(), nota.XMLOriginal(), "", true);
  if (nota.NomeArq() != nota.MontarCaminhoArquivo("", "")) nota.SalvarXML("", "");
}

TpcnTipoAmbiente TNFeWebService::DefinirURLDoLote(TNotasFiscais& notas, TpcnVersaoDF versaoLayout,
                                                  TServicoNFe autorizacao, TServicoNFe antigo) {
  TpcnModeloDF modelo = moNFe;
  int uf = 0;
  ModeloEEstadoDasNotas(notas, modelo, uf);
  const TpcnTipoAmbiente ambiente = ConfiguracoesNFe().WebServices().Ambiente;
  VersaoServico.clear();
  // The service follows layout, model and state. The environment returned is the configured one,
  // not the note's.
  TipoServico = TZetaNFe::UsaServicoAutorizacao(versaoLayout, modelo, uf) ? autorizacao : antigo;
  LocalizarPorEstado(modelo, uf, VersaoDFParaNumero(versaoLayout), ambiente);
  return ambiente;
}

void TNFeWebService::DefinirServicoEActionDoLote(TpcnVersaoDF versaoLayout, TServicoNFe antigo,
                                                 const std::string& nomeAntigo, const std::string& nomeAutorizacao,
                                                 const std::string& nome4, const std::string& sufixo4) {
  // The older service, or a layout below 4.00, gets its namespace directly, with the action equal
  // to it. Only 4.00 authorisation keeps values from the table.
  if (TipoServico == antigo || versaoLayout < ve400) {
    NamespaceServico = PrefixoWSDL() + (TipoServico == antigo ? nomeAntigo : nomeAutorizacao);
    SoapAction = NamespaceServico;
  } else {
    DefinirServicoEActionPadrao(nome4, sufixo4);
  }
}

std::string TNFeWebService::MontarNFeProc(const std::string& xmlNota, const std::string& protocolo,
                                          const std::string& versaoProc, const std::string& chave) const {
  TGeradorOpcoes opcoes;
  AplicarOpcoesGerador(opcoes);
  try {
    return InserirProtocoloNaNFe(xmlNota, protocolo, versaoProc, &opcoes);
  } catch (const EZetaNFeException& e) {
    // The failure is thrown again with the note's key in front, so a batch error names the note.
    throw EZetaNFeException("Falha ao montar o nfeProc da nota " + chave + ": " + e.what());
  }
}
