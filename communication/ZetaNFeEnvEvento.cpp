// Event sending: the batch built from the component's event request, each
// event built and signed as an element of its own, the batch and the events'
// details checked against their schemas before the post.

#include <algorithm>
#include <optional>
#include <string_view>

#include "ErroSchemaPortugues.h"
#include "Utf8.h"
#include "ZetaDFeSSL.h"
#include "ZetaNFeException.h"
#include "ZetaNFeWebServices.h"
#include "ZetaNFeWebServices_p.h"
#include "ZetaUtilArquivo.h"
#include "ZetaUtilNumero.h"
#include "ZetaUtilTexto.h"
#include "ZetaUtilXml.h"
#include "pcnAuxiliar.h"
#include "pcnConversaoNota.h"
#include "pcnEnvEventoNFe.h"
#include "pcnRetEnvEventoNFe.h"

namespace {

struct EsquemaDoTipo {
  std::string_view codigo;
  TSchemaNFe esquema;
};

// The detail schema of each event type; any other type has none.
constexpr EsquemaDoTipo kEsquemasDetalhe[] = {
    {"110110", schEnvCCe},
    {"110111", schcancNFe},
    {"110112", schCancSubst},
    {"110140", schEnvEPEC},
    {"111500", schPedProrrog1},
    {"111501", schPedProrrog2},
    {"111502", schCanPedProrrog1},
    {"111503", schCanPedProrrog2},
    {"210200", schManifDestConfirmacao},
    {"210210", schManifDestCiencia},
    {"210220", schManifDestDesconhecimento},
    {"210240", schManifDestOperNaoRealizada},
};

std::optional<TSchemaNFe> EsquemaDoDetalhe(std::string_view codigo) {
  for (const EsquemaDoTipo& e : kEsquemasDetalhe)
    if (e.codigo == codigo) return e.esquema;
  return std::nullopt;
}

// The types the note's own authoriser receives; the others go to the
// national environment.
bool EventoDoAutorizador(std::string_view codigo) {
  return codigo == "110110" || codigo == "110111" || codigo == "110112" || codigo == "111500" || codigo == "111501" ||
         codigo == "111502" || codigo == "111503";
}

void CopiarEpec(const TDetEvento& de, TDetEvento& para) {
  para.cOrgaoAutor = de.cOrgaoAutor;
  para.tpAutor = de.tpAutor;
  para.verAplic = de.verAplic;
  para.dhEmi = de.dhEmi;
  para.tpNF = de.tpNF;
  para.IE = de.IE;
  para.dest = de.dest;
  para.vNF = de.vNF;
  para.vICMS = de.vICMS;
  para.vST = de.vST;
}

// The detail fields the event's type carries, and no other.
void CopiarDetalhe(std::string_view codigo, const TDetEvento& de, TDetEvento& para) {
  if (codigo == "110110") {
    para.xCorrecao = de.xCorrecao;
    para.AtribuirCondUso(de.xCondUso());
  } else if (codigo == "110111") {
    para.nProt = de.nProt;
    para.xJust = de.xJust;
  } else if (codigo == "110112") {
    para.cOrgaoAutor = de.cOrgaoAutor;
    para.tpAutor = de.tpAutor;
    para.verAplic = de.verAplic;
    para.nProt = de.nProt;
    para.xJust = de.xJust;
    para.chNFeRef = de.chNFeRef;
  } else if (codigo == "110140") {
    CopiarEpec(de, para);
  } else if (codigo == "111500" || codigo == "111501") {
    para.nProt = de.nProt;
    for (const TitemPedidoCollectionItem& item : de.itemPedido) {
      TitemPedidoCollectionItem& copia = para.itemPedido.NovoItem();
      copia.numItem = item.numItem;
      copia.qtdeItem = item.qtdeItem;
    }
  } else if (codigo == "111502" || codigo == "111503") {
    para.idPedidoCancelado = de.idPedidoCancelado;
    para.nProt = de.nProt;
  } else if (codigo == "210240") {
    para.xJust = de.xJust;
  }
}

// The evento element of a request built with exactly one event: it starts
// after idLote and ends where the root closes, whatever its texts hold.
std::string ElementoDoEvento(const std::string& envEvento) {
  const std::size_t idLote = envEvento.find("</idLote>");
  const std::size_t inicio = envEvento.find("<evento", idLote == std::string::npos ? 0 : idLote);
  const std::size_t fim = envEvento.rfind("</envEvento>");
  if (inicio == std::string::npos || fim == std::string::npos || fim < inicio) return "";
  return envEvento.substr(inicio, fim - inicio);
}

// The content of the event's detEvento: detEvento is the last child of
// infEvento, so its end tag is the last one in the unsigned event.
std::string ConteudoDoDetalhe(const std::string& evento) {
  const std::size_t inicio = evento.find("<detEvento");
  const std::size_t fimInicio = inicio == std::string::npos ? inicio : evento.find('>', inicio);
  const std::size_t fim = evento.rfind("</detEvento>");
  if (fimInicio == std::string::npos || fim == std::string::npos || fim <= fimInicio) return "";
  return evento.substr(fimInicio + 1, fim - fimInicio - 1);
}

}  // namespace

struct TNFeEnvEvento::EventoMontado {
  std::string texto;                  // the evento element, unsigned
  std::string id;                     // its infEvento Id
  std::optional<TSchemaNFe> esquema;  // its type's detail schema
};

TNFeEnvEvento::TNFeEnvEvento(TZetaNFe& componente, TEventoNFe& eventos)
    : TNFeWebService(componente), eventos_(eventos) {
  Limpar();
}

TNFeEnvEvento::~TNFeEnvEvento() = default;

void TNFeEnvEvento::Limpar() {
  TNFeWebService::Limpar();
  IniciarServico(stNFeEvento, svRecepcaoEventoUF, "ped-eve", "eve");
  retornoEvento_ = std::make_unique<TRetEventoNFe>();
  eventosAssinados_.clear();
}

std::string TNFeEnvEvento::PastaArquivosEvento(const std::string& cnpj, const std::string& ie) const {
  const TCodigoTpEvento tipo = eventos_.Evento.Count() > 0 ? eventos_.Evento[0].InfEvento.tpEvento : tpevNaoMapeado;
  return ConfiguracoesNFe().Arquivos().PastaEvento(tipo, cnpj, ie);
}

std::string TNFeEnvEvento::CarimboArquivo() { return std::to_string(IdLote); }

void TNFeEnvEvento::DefinirURL() {
  if (eventos_.Evento.Count() == 0) throw EZetaNFeException("ERRO: Nenhum Evento adicionado ao Lote");
  const TInfEvento& primeiro = eventos_.Evento[0].InfEvento;
  const TConfiguracoesNFe& c = ConfiguracoesNFe();
  const std::string codigo = primeiro.CodigoDoEvento();
  TipoServico = svRecepcaoEventoUF;
  tpAmb = primeiro.tpAmb;
  bool ok = false;
  const TpcnModeloDF modelo = TextoParaModeloDF(ok, ModeloDaChave(primeiro.chNFe));
  std::string secao = SecaoDoEstado(CodigoUFDaChave(primeiro.chNFe));
  if (codigo == "110140" && c.WebServices().UFCodigo() == 35 && c.Geral().ModeloDF() == moNFCe) {
    TipoServico = svEventoEPEC;
  } else if (!EventoDoAutorizador(codigo)) {
    TipoServico = svRecepcaoEventoAN;
    secao = "AN";
  }
  URL.clear();
  NamespaceServico.clear();
  SoapAction.clear();
  double versaoPedida = VersaoDFParaNumero(c.Geral().VersaoDF);
  ComponenteNFe().LocalizarServico(ModeloDFParaSigla(modelo), secao, tpAmb, ServicoParaTexto(TipoServico), versaoPedida,
                                   URL, NamespaceServico, SoapAction);
  VersaoServico = FloatToTextWithSeparator(versaoPedida, '.', "0.00");
}

void TNFeEnvEvento::DefinirServicoEAction() {
  if (ConfiguracoesNFe().Geral().VersaoDF >= ve400) {
    DefinirServicoEActionPadrao("NFeRecepcaoEvento4", "/nfeRecepcaoEvento");
    return;
  }
  NamespaceServico = PrefixoWSDL() + "RecepcaoEvento";
  SoapAction = NamespaceServico;
}

// Each event is built in a request of its own, so its element is exactly
// that request's one evento.
std::vector<TNFeEnvEvento::EventoMontado> TNFeEnvEvento::MontarEventos() {
  std::vector<EventoMontado> montados;
  for (const TInfEventoCollectionItem& item : eventos_.Evento) {
    const TInfEvento& de = item.InfEvento;
    TEventoNFe pedido;
    AplicarOpcoesGerador(pedido.Gerador().Opcoes());
    pedido.idLote = IdLote;
    pedido.Versao = VersaoServico;
    TInfEvento& para = pedido.Evento.NovoItem().InfEvento;
    para.tpAmb = tpAmb;
    para.CNPJ = de.CNPJ;
    para.cOrgao = de.OrgaoEfetivo();
    para.chNFe = de.chNFe;
    para.dhEvento = de.dhEvento;
    para.tpEvento = de.tpEvento;
    para.nSeqEvento = de.nSeqEvento;
    para.verEvento = de.verEvento;
    const std::string codigo = de.CodigoDoEvento();
    CopiarDetalhe(codigo, de.detEvento, para.detEvento);
    // Bad data is left to the schemas below, which say what is wrong.
    (void)pedido.BuildXml();
    montados.push_back({ElementoDoEvento(pedido.Gerador().ArquivoFormatoXML()), para.Id, EsquemaDoDetalhe(codigo)});
  }
  return montados;
}

void TNFeEnvEvento::DefinirDadosMsg() {
  const std::vector<EventoMontado> montados = MontarEventos();

  TEventoNFe cabecalho;
  AplicarOpcoesGerador(cabecalho.Gerador().Opcoes());
  cabecalho.idLote = IdLote;
  cabecalho.Versao = VersaoServico;
  (void)cabecalho.BuildXml();
  const std::string raiz = cabecalho.Gerador().ArquivoFormatoXML();
  const std::string inicioLote = raiz.substr(0, raiz.rfind("</envEvento>"));

  std::string declaracao;
  std::string corpo;
  eventosAssinados_.clear();
  for (const EventoMontado& m : montados) {
    MensagemDados.clear();
    AssinarMensagem(m.texto, "evento", "infEvento", "", "", "", "Falha ao assinar o Envio de Evento ");
    // A failure the log handler marked handled leaves an empty message,
    // which the batch check refuses: nothing half-signed is sent.
    if (MensagemDados.empty()) return ValidarLote(montados);
    if (declaracao.empty()) declaracao = ExtrairDeclaracaoXml(MensagemDados);
    eventosAssinados_.push_back(StripXmlDeclaration(MensagemDados));
    corpo += eventosAssinados_.back();
  }
  MensagemDados = declaracao + inicioLote + corpo + "</envEvento>";
  ValidarLote(montados);
}

void TNFeEnvEvento::ValidarLote(const std::vector<EventoMontado>& montados) {
  TZetaNFe& nfe = ComponenteNFe();
  const double versaoLote = nfe.InterpretarVersao(VersaoServico);
  Mensagem.clear();
  const bool loteValido = nfe.SSL()->Validar(MensagemDados, nfe.SchemaDoLayout(TipoServico, versaoLote), Mensagem);
  const bool temDetalhe =
      std::any_of(montados.begin(), montados.end(), [](const EventoMontado& m) { return m.esquema.has_value(); });
  if (!loteValido || !temDetalhe) {
    if (!temDetalhe && Mensagem.empty()) Mensagem = "Schema do Evento não foi definido";
    throw EZetaNFeException("Falha na validação da Mensagem do Evento: " + ErroDeSchemaEmPortugues(Mensagem));
  }
  // Each detail against its own type's schema, so a cancellation and a
  // correction letter may share a batch; a type without one has nothing to check.
  for (const EventoMontado& m : montados) {
    if (!m.esquema) continue;
    const std::string detalhe = "<detEvento versao=\"" + VersaoServico + "\" " + AtributoNamespaceNFe() + ">" +
                                ConteudoDoDetalhe(m.texto) + "</detEvento>";
    if (!nfe.SSL()->Validar(detalhe, nfe.NomeArquivoSchema(*m.esquema, versaoLote), Mensagem))
      throw EZetaNFeException("Falha na validação dos dados do Evento: " + ErroDeSchemaEmPortugues(Mensagem));
  }
  for (std::size_t i = 0; i < montados.size(); ++i) eventos_.Evento[static_cast<int>(i)].InfEvento.Id = montados[i].id;
}
