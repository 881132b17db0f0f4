/*
 * Lays out and fills the portrait printout of an NF-e event: correction letter, cancellation,
 * recipient manifestations, EPEC and others. The constructor creates the bands in a fixed order
 * and collects each one in bandas_ in that same order: page header, NF-e, event, justification,
 * emitter, recipient, conditions of use, correction and footer. AoPreparar runs before printing.
 * It first sets margins, fonts and which bands the event code shows, then fills the texts from
 * fpEvento (and fpNFe when given), resizes memos and frames, and finally places the watermark.
 * These steps must run in this order: the event band copies the header title, and the watermark
 * position reads the visibility and final heights set before it.
 */
#include "ZetaNFeDANFeEventoRLRetrato.h"

#include <filesystem>
#include <system_error>

#include "DFeReportFortes.h"
#include "StrUtilsEx.h"
#include "Utf8.h"
#include "ZetaDFeUtil.h"
#include "ZetaUtilData.h"
#include "ZetaUtilNumero.h"
#include "ZetaValidador.h"
#include "pcnConversaoEventos.h"
#include "pcnEnvEventoNFe.h"
#include "pcnNFe.h"

using namespace relatorio;
using modelo::Campo;
using modelo::Rotulo;

namespace {

constexpr double kLargura = 740;  // the printed width of A4 within the usual margins
constexpr double kLinha = 30;     // height of a row of fields
constexpr double kMarca = 280;    // side of the watermark
constexpr const char* kCRLF = "\r\n";

// Which bands an event type prints, by its code.
enum class TGrupo { CartaCorrecao, Justificativa, EPEC, Outro };

TGrupo GrupoDoEvento(const std::string& codigo) {
  // Codes outside these lists fall into Outro, which hides no band and sets no watermark
  // reference.
  if (codigo == "110110") return TGrupo::CartaCorrecao;
  if (codigo == "110140") return TGrupo::EPEC;
  for (const char* c : {"110111", "210200", "210210", "210220", "210240"})
    if (codigo == c) return TGrupo::Justificativa;
  return TGrupo::Outro;
}

struct TTituloEvento {
  const char* codigo;
  const char* titulo;
};

// 110112 has a title here but falls into the Outro group, so all its bands keep their visibility.
constexpr TTituloEvento kTitulos[] = {
    {"110110", "CARTA DE CORREÇÃO ELETRÔNICA"},
    {"110111", "CANCELAMENTO DE NF-E"},
    {"210200", "CONFIRMAÇÃO DA OPERAÇÃO"},
    {"210210", "CIÊNCIA DA EMISSÃO/OPERAÇÃO"},
    {"210220", "DESCONHECIMENTO DA OPERAÇÃO"},
    {"210240", "OPERAÇÃO NÃO REALIZADA"},
    {"110140", "EVENTO PRÉVIO DE EMISSÃO EM CONTINGÊNCIA - EPEC"},
    {"110112", "CANCELAMENTO DE NF-E POR SUBSTITUIÇÃO"},
};

std::string TituloDoEvento(const std::string& codigo) {
  for (const TTituloEvento& t : kTitulos)
    if (codigo == t.codigo) return t.titulo;
  // Any code missing from the table prints this placeholder title.
  return "NOME DO EVENTO";
}

std::string QuebrarPontoEVirgula(std::string_view texto) { return ReplaceTextFlags(texto, ";", kCRLF, rfReplaceAll); }

// Characters primeiro..ultimo (1-based) of the key; fewer when it is short.
std::string Trecho(const std::string& chave, std::size_t primeiro, std::size_t ultimo) {
  // primeiro must be at least 1. When fewer than the requested characters remain, substr returns
  // only those left, and a key shorter than primeiro gives an empty text.
  if (chave.size() < primeiro) return {};
  return chave.substr(primeiro - 1, ultimo - primeiro + 1);
}

std::string Endereco(const std::string& xLgr, const std::string& nro, const std::string& xCpl) {
  // Example: "Rua A", "10" and no complement give "Rua A, 10".
  std::string texto = xLgr + ", " + nro;
  if (!xCpl.empty()) texto += " " + xCpl;
  return texto;
}

std::string ValorEPEC(const Currency& valor) { return FormatDecimalComma(valor.ToDouble(), "#,###,###,###,##0.00"); }

// The memo and its frame grow together.
void AjustarQuadro(TQuadro& quadro, const TMemo& memo) { quadro.Altura = memo.AlturaNecessaria() + 6; }

}  // namespace

TfrlDANFeEventoRLRetrato::TfrlDANFeEventoRLRetrato() {
  RLEvento.Titulo = "Evento";
  CriarCabecalho();
  CriarNFe();
  CriarEvento();
  CriarTextos();
  CriarRodape();
}

void TfrlDANFeEventoRLRetrato::CriarCabecalho() {
  rlbCabecalho = &RLEvento.NovaBanda(TTipoBanda::CabecalhoPagina, 92);
  bandas_.push_back(rlbCabecalho);
  // This centres the watermark across the width: (740 − 280) / 2 = 230. As a background image it
  // is drawn behind the other controls.
  marcaDagua_ = &rlbCabecalho->Adicionar<TImagem>((kLargura - kMarca) / 2, 0, kMarca, kMarca);
  marcaDagua_->Fundo = true;
  modelo::Quadro(*rlbCabecalho, 0, 0, kLargura, 86);
  logo_ = &rlbCabecalho->Adicionar<TImagem>(4, 4, 78, 78);
  // The left edge 88 and width 650 assume a logo is present; PreencherCabecalho shifts these texts
  // when none is loaded.
  titulo_ = &Rotulo(*rlbCabecalho, 88, 10, 650, 24, "", 13, true, modelo::kTagCabecalho, TAlinhamento::Centro);
  semValor_ = &Rotulo(*rlbCabecalho, 88, 40, 650, 16,
                      "Não possui valor fiscal. Simples representação do evento indicado abaixo.", 9, false,
                      modelo::kTagCabecalho, TAlinhamento::Centro);
  consulte_ = &Rotulo(*rlbCabecalho, 88, 60, 650, 16, "CONSULTE A AUTENTICIDADE NO SITE DA SEFAZ AUTORIZADORA.", 9,
                      true, modelo::kTagCabecalho, TAlinhamento::Centro);
}

void TfrlDANFeEventoRLRetrato::CriarNFe() {
  TBanda& b = *(rlbNFe = &RLEvento.NovaBanda(TTipoBanda::Titulo, 112));
  bandas_.push_back(rlbNFe);
  Rotulo(b, 0, 4, kLargura, 14, "NOTA FISCAL ELETRÔNICA", 9, true, modelo::kTagTitulo);
  modelo_ = Campo(b, 0, 20, 60, kLinha, "MODELO");
  serie_ = Campo(b, 60, 20, 60, kLinha, "SÉRIE");
  numero_ = Campo(b, 120, 20, 110, kLinha, "NÚMERO");
  mesAno_ = Campo(b, 230, 20, 120, kLinha, "MÊS / ANO DA EMISSÃO");
  chave_ = Campo(b, 350, 20, kLargura - 350, kLinha, "CHAVE DE ACESSO");
  modelo::Quadro(b, 0, 50, kLargura, 58);
  codigoBarras_ = &b.Adicionar<TCodigoBarras>(190, 56, 360, 46);
}

void TfrlDANFeEventoRLRetrato::CriarEvento() {
  TBanda& b = *(rlbEvento = &RLEvento.NovaBanda(TTipoBanda::Titulo, 118));
  bandas_.push_back(rlbEvento);
  tituloEvento_ = &Rotulo(b, 0, 4, kLargura, 14, "", 9, true, modelo::kTagTitulo);
  orgao_ = Campo(b, 0, 20, 70, kLinha, "ORGAO");
  ambiente_ = Campo(b, 70, 20, 230, kLinha, "AMBIENTE");
  dataEvento_ = Campo(b, 300, 20, 150, kLinha, "DATA / HORA DO EVENTO");
  evento_ = Campo(b, 450, 20, 110, kLinha, "EVENTO");
  descricao_ = Campo(b, 560, 20, kLargura - 560, kLinha, "DESCRIÇÃO DO EVENTO");
  sequencia_ = Campo(b, 0, 50, 120, kLinha, "SEQUÊNCIA DO EVENTO");
  versao_ = Campo(b, 120, 50, 110, kLinha, "VERSÃO DO EVENTO");
  protocolo_ = Campo(b, 230, 50, 220, kLinha, "PROTOCOLO");
  dataRegistro_ = Campo(b, 450, 50, kLargura - 450, kLinha, "DATA / HORA DO REGISTRO");
  status_ = Campo(b, 0, 80, kLargura, kLinha, "STATUS");
}

void TfrlDANFeEventoRLRetrato::CriarTextos() {
  TBanda& j = *(rlbJustificativa = &RLEvento.NovaBanda(TTipoBanda::Titulo, 50));
  bandas_.push_back(rlbJustificativa);
  Rotulo(j, 0, 4, kLargura, 14, "JUSTIFICATIVA", 9, true, modelo::kTagTitulo);
  quadroJustificativa_ = &modelo::Quadro(j, 0, 20, kLargura, 26);
  justificativa_ = &modelo::MemoCrescente(j, 4, 23, kLargura - 8, 20, 9);

  CriarParte("EMITENTE", emitente_);
  // CriarParte pushes its band last, so back() is the band it has just built.
  rlbEmitente = bandas_.back();
  CriarParte("DESTINATÁRIO / REMETENTE", destinatario_);
  rlbDestinatario = bandas_.back();

  TBanda& u = *(rlbCondUso = &RLEvento.NovaBanda(TTipoBanda::Titulo, 72));
  bandas_.push_back(rlbCondUso);
  tituloCondUso_ = &Rotulo(u, 0, 4, kLargura, 14, "CONDIÇÕES DE USO", 9, true, modelo::kTagTitulo);
  quadroCondUso_ = &modelo::Quadro(u, 0, 20, kLargura, 30);
  condUso_ = &modelo::MemoCrescente(u, 4, 23, kLargura - 8, 24, 8);
  // This title lives in the conditions-of-use band below the frame; its top is recomputed in
  // PreencherTextos once the memo's height is known.
  tituloCorrecao_ = &Rotulo(u, 0, 54, kLargura, 14, "CORREÇÃO", 9, true, modelo::kTagTitulo);

  // The correction is a summary band, while the other content bands are title bands.
  TBanda& c = *(rlbCorrecao = &RLEvento.NovaBanda(TTipoBanda::Sumario, 30));
  bandas_.push_back(rlbCorrecao);
  quadroCorrecao_ = &modelo::Quadro(c, 0, 0, kLargura, 26);
  correcao_ = &modelo::MemoCrescente(c, 4, 3, kLargura - 8, 20, 9);
}

TBanda& TfrlDANFeEventoRLRetrato::CriarParte(const std::string& titulo, TParte& p) {
  TBanda& b = RLEvento.NovaBanda(TTipoBanda::Titulo, 114);
  bandas_.push_back(&b);
  Rotulo(b, 0, 4, kLargura, 14, titulo, 9, true, modelo::kTagTitulo);
  p.Nome = Campo(b, 0, 20, 520, kLinha, "NOME / RAZÃO SOCIAL");
  p.CNPJCPF = Campo(b, 520, 20, kLargura - 520, kLinha, "CNPJ / CPF");
  p.Endereco = Campo(b, 0, 50, 430, kLinha, "ENDEREÇO");
  p.Bairro = Campo(b, 430, 50, 200, kLinha, "BAIRRO / DISTRITO");
  p.CEP = Campo(b, 630, 50, kLargura - 630, kLinha, "CEP");
  p.Municipio = Campo(b, 0, 80, 330, kLinha, "MUNICÍPIO");
  p.Fone = Campo(b, 330, 80, 150, kLinha, "FONE / FAX");
  p.UF = Campo(b, 480, 80, 60, kLinha, "UF");
  p.IE = Campo(b, 540, 80, kLargura - 540, kLinha, "INSCRIÇÃO ESTADUAL");
  return b;
}

void TfrlDANFeEventoRLRetrato::CriarRodape() {
  TBanda& b = *(rlbUsuario = &RLEvento.NovaBanda(TTipoBanda::RodapePagina, 24));
  bandas_.push_back(rlbUsuario);
  b.Adicionar<TLinha>(0, 0, kLargura, 4);
  impressao_ = &Rotulo(b, 0, 6, 420, 14, "", 7);
  sistema_ = &Rotulo(b, 420, 6, kLargura - 420, 14, "", 7, false, 0, TAlinhamento::Direita);
}

void TfrlDANFeEventoRLRetrato::AoPreparar() {
  AjustarBandas();
  PreencherCabecalho();
  PreencherNFe();
  PreencherEvento();
  PreencherTextos();
  PreencherRodape();
  PosicionarMarcaDagua();
}

void TfrlDANFeEventoRLRetrato::AjustarBandas() {
  TDFeReportFortes::AjustarMargens(RLEvento.Pagina, *fpDANFe);
  modelo::AplicarNomeFonte(bandas_, fpDANFe->Fonte.Nome);
  // Only text controls tagged as values take the bold option; labels and titles keep their own
  // weight.
  for (TBanda* banda : bandas_)
    for (const auto& controle : banda->Controles())
      if (controle->Tag == modelo::kTagValor)
        if (auto* texto = dynamic_cast<TControleTexto*>(controle.get())) texto->Fonte.Negrito = fpDANFe->Fonte.Negrito;

  // The emitter and recipient bands show only when an NF-e was given, matching the early return in
  // PreencherEvento.
  rlbEmitente->Visivel = rlbDestinatario->Visivel = fpNFe != nullptr;
  referencia_ = nullptr;
  switch (GrupoDoEvento(fpEvento->InfEvento.CodigoDoEvento())) {
    case TGrupo::CartaCorrecao:
      rlbJustificativa->Visivel = false;
      // The reference band marks where the vertical sum in PosicionarMarcaDagua stops.
      referencia_ = rlbCorrecao;
      break;
    case TGrupo::Justificativa:
      rlbCondUso->Visivel = rlbCorrecao->Visivel = false;
      referencia_ = rlbDestinatario;
      break;
    case TGrupo::EPEC:
      rlbJustificativa->Visivel = rlbCorrecao->Visivel = false;
      tituloCorrecao_->Visivel = false;
      referencia_ = rlbCorrecao;
      break;
    case TGrupo::Outro:
      break;
  }
}

void TfrlDANFeEventoRLRetrato::PreencherCabecalho() {
  // Without a logo the three texts move to 8 and widen to 730; in both cases they end at 738.
  const bool comLogo = TDFeReportFortes::CarregarLogo(*logo_, fpDANFe->Logo);
  for (TRotulo* texto : {titulo_, semValor_, consulte_}) {
    texto->Esquerda = comLogo ? 88 : 8;
    texto->Largura = comLogo ? 650 : 730;
  }
  std::error_code erro;
  // The image is cleared first so a watermark from an earlier run is not kept. The error_code
  // overload of is_regular_file does not throw, and a missing or non-regular path leaves no
  // watermark.
  marcaDagua_->Limpar();
  if (!fpDANFe->MarcadAgua.empty() && std::filesystem::is_regular_file(fpDANFe->MarcadAgua, erro))
    (void)marcaDagua_->CarregarArquivo(fpDANFe->MarcadAgua);
  titulo_->Texto = TituloDoEvento(fpEvento->InfEvento.CodigoDoEvento());
}

void TfrlDANFeEventoRLRetrato::PreencherNFe() {
  const std::string& chave = fpEvento->InfEvento.chNFe;
  // Positions in the access key: 21–22 model, 23–25 series, 26–34 number, 3–4 year and 5–6 month.
  // The number prints as three groups of three, for example "000.001.234", and the date as
  // month/year.
  modelo_.Valor->Texto = Trecho(chave, 21, 22);
  serie_.Valor->Texto = Trecho(chave, 23, 25);
  numero_.Valor->Texto = Trecho(chave, 26, 28) + "." + Trecho(chave, 29, 31) + "." + Trecho(chave, 32, 34);
  mesAno_.Valor->Texto = Trecho(chave, 5, 6) + "/" + Trecho(chave, 3, 4);
  chave_.Valor->Texto = AgruparChaveAcesso(chave);
  codigoBarras_->Texto = chave;
}

void TfrlDANFeEventoRLRetrato::PreencherEvento() {
  const TInfEvento& ev = fpEvento->InfEvento;
  const TRetInfEvento& ret = fpEvento->RetInfEvento;
  // This copies the title set by PreencherCabecalho, so it must run after that call.
  tituloEvento_->Texto = titulo_->Texto;
  orgao_.Valor->Texto = std::to_string(ev.OrgaoEfetivo());
  ambiente_.Valor->Texto = ev.tpAmb == taHomologacao ? "HOMOLOGAÇÃO - SEM VALOR FISCAL" : "PRODUÇÃO";
  dataEvento_.Valor->Texto = FormatDateTimeSlashed(ev.dhEvento);
  evento_.Valor->Texto = TpEventoParaNome(ev.tpEvento);
  descricao_.Valor->Texto = ev.DescricaoDoEvento();
  sequencia_.Valor->Texto = std::to_string(ev.nSeqEvento);
  versao_.Valor->Texto = ev.verEvento;
  status_.Valor->Texto = std::to_string(ret.cStat) + " - " + ret.xMotivo;
  protocolo_.Valor->Texto = ret.nProt;
  dataRegistro_.Valor->Texto = FormatDateTimeSlashed(ret.dhRegEvento);

  // Without an NF-e the party fields stay unfilled; AjustarBandas has already hidden their bands.
  if (fpNFe == nullptr) return;
  // ender is a generic parameter because the emitter and recipient addresses are different types
  // that share these field names.
  const auto preencher = [](TParte& p, const std::string& nome, const std::string& documento, const auto& ender,
                            const std::string& ie) {
    p.Nome.Valor->Texto = nome;
    p.CNPJCPF.Valor->Texto = MascararCNPJouCPF(documento);
    p.Endereco.Valor->Texto = Endereco(ender.xLgr, ender.nro, ender.xCpl);
    p.Bairro.Valor->Texto = ender.xBairro;
    p.CEP.Valor->Texto = MascararCEPNumero(ender.CEP);
    p.Municipio.Valor->Texto = ender.xMun;
    p.Fone.Valor->Texto = MascararTelefone(ender.fone);
    p.UF.Valor->Texto = ender.UF;
    p.IE.Valor->Texto = ie;
  };
  preencher(emitente_, fpNFe->Emit.xNome, fpNFe->Emit.CNPJCPF, fpNFe->Emit.EnderEmit, fpNFe->Emit.IE);
  preencher(destinatario_, fpNFe->Dest.xNome, fpNFe->Dest.CNPJCPF, fpNFe->Dest.EnderDest, fpNFe->Dest.IE);
}

void TfrlDANFeEventoRLRetrato::PreencherTextos() {
  const TInfEvento& ev = fpEvento->InfEvento;
  const TDetEvento& det = ev.detEvento;
  const std::string codigo = ev.CodigoDoEvento();
  if (codigo == "110110") {
    tituloCondUso_->Texto = "CONDIÇÕES DE USO";
    // The ";" marks first become line breaks, then every ": I" is split after the colon so each
    // such item starts its own line.
    condUso_->Texto = ReplaceTextFlags(QuebrarPontoEVirgula(det.xCondUso()), ": I", ":\r\nI", rfReplaceAll);
    correcao_->Texto = QuebrarPontoEVirgula(det.xCorrecao);
  } else if (codigo == "110111" || codigo == "210240") {
    justificativa_->Texto = det.xJust;
  } else if (codigo == "110140") {
    tituloCondUso_->Texto = "DESCRIÇÃO";
    // The labels are padded to the same length so the colons line up in the memo.
    condUso_->Texto = std::string("Destinatário    : ") + det.dest.CNPJCPF + kCRLF +
                      "Valor da Nota   : " + ValorEPEC(det.vNF) + kCRLF + "Valor do ICMS   : " + ValorEPEC(det.vICMS) +
                      kCRLF + "Valor do ICMS ST: " + ValorEPEC(det.vST);
  } else if (codigo == "110112") {
    justificativa_->Texto = det.xJust + kCRLF + det.chNFeRef;
  }
  AjustarQuadro(*quadroJustificativa_, *justificativa_);
  AjustarQuadro(*quadroCondUso_, *condUso_);
  // Example with the default sizes: a frame at 20 with height 30 puts the title at 54. A visible
  // title makes the band 54 + 18 = 72; a hidden one makes it 20 + 30 + 4 = 54.
  tituloCorrecao_->Topo = quadroCondUso_->Topo + quadroCondUso_->Altura + 4;
  rlbCondUso->Altura =
      tituloCorrecao_->Visivel ? tituloCorrecao_->Topo + 18 : quadroCondUso_->Topo + quadroCondUso_->Altura + 4;
  AjustarQuadro(*quadroCorrecao_, *correcao_);
}

void TfrlDANFeEventoRLRetrato::PreencherRodape() {
  sistema_->Texto = fpDANFe->Sistema;
  sistema_->Visivel = !fpDANFe->Sistema.empty();
  // The print date and time show only when a user is set, because they share this one label.
  impressao_->Visivel = !fpDANFe->Usuario.empty();
  impressao_->Texto = "DATA / HORA DA IMPRESSÃO: " + modelo::AgoraImpresso() + " - " + fpDANFe->Usuario;
}

void TfrlDANFeEventoRLRetrato::PosicionarMarcaDagua() {
  // The left edge is reset on every run; the top changes only when there is a reference band.
  marcaDagua_->Esquerda = (kLargura - kMarca) / 2;
  if (referencia_ == nullptr) return;
  // Page header and title bands stand one under the other from the top.
  double fundo = 0;
  for (TBanda* banda : bandas_) {
    // Visible bands are summed in creation order, up to and including the reference. For a
    // correction letter at default heights: 92 + 112 + 118 + 114 + 114 + 72 + 30 = 652.
    if (banda->Visivel) fundo += banda->AlturaFinal();
    if (banda == referencia_) break;
  }
  // The watermark is centred on half that span. For 652, the top is 326 − 140 = 186.
  marcaDagua_->Topo = fundo / 2 - kMarca / 2;
}
