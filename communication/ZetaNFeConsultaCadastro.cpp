// The taxpayer registry query, with Mato Grosso's envelope of layout 4.00.

#include "Utf8.h"
#include "ZetaNFeWebServices.h"
#include "ZetaNFeWebServices_p.h"
#include "ZetaUtilNumero.h"
#include "pcnAuxiliar.h"
#include "pcnConsCad.h"
#include "pcnRetConsCad.h"

// The constructor calls Limpar, so a new object already has its service, file suffixes and an
// empty result set.
TNFeConsultaCadastro::TNFeConsultaCadastro(TZetaNFe& componente) : TNFeWebService(componente) { Limpar(); }

TNFeConsultaCadastro::~TNFeConsultaCadastro() = default;

void TNFeConsultaCadastro::Limpar() {
  TNFeWebService::Limpar();
  // It registers the registry query together with the "ped-cad" and "cad" suffixes that name the
  // request and reply files.
  IniciarServico(stNFeCadastro, svNfeConsultaCadastro, "ped-cad", "cad");
  dhCons = 0;
  // The reply object is replaced with an empty one, so a result from an earlier query is not left
  // readable after a reset.
  retorno_ = std::make_unique<TRetConsCad>();
}

// A non-empty CNPJ clears IE and CPF, so the query carries only this identifier; an empty CNPJ
// clears only cnpj_ and leaves IE and CPF as they were.
void TNFeConsultaCadastro::AtribuirCNPJ(const std::string& cnpj) {
  if (!cnpj.empty()) {
    IE.clear();
    cpf_.clear();
  }
  cnpj_ = cnpj;
}

// Same rule as AtribuirCNPJ: a non-empty CPF clears IE and the CNPJ, and an empty one touches
// neither.
void TNFeConsultaCadastro::AtribuirCPF(const std::string& cpf) {
  if (!cpf.empty()) {
    IE.clear();
    cnpj_.clear();
  }
  cpf_ = cpf;
}

bool TNFeConsultaCadastro::EnvelopeMT() const {
  // The UF comparison ignores case, so "mt" also matches, but only under layout 4.00.
  return ConfiguracoesNFe().Geral().VersaoDF == ve400 && utf8::AsciiUpper(UF) == "MT";
}

void TNFeConsultaCadastro::PrepararServico() {
  TNFeWebService::PrepararServico();
  // The base may set the body element, so it is saved here and EncerrarServico restores it;
  // without this, a later query to another state would keep "consultaCadastro".
  corpoAnterior_ = ElementoCorpo;
  if (EnvelopeMT()) ElementoCorpo = "consultaCadastro";
}

void TNFeConsultaCadastro::EncerrarServico() {
  TNFeWebService::EncerrarServico();
  ElementoCorpo = corpoAnterior_;
}

void TNFeConsultaCadastro::DefinirURL() {
  VersaoServico.clear();
  const TConfiguracoesNFe& c = ConfiguracoesNFe();
  // An empty UF takes the configured one and keeps it, so DefinirDadosMsg and ElementoUF use the
  // same state.
  if (UF.empty()) UF = c.WebServices().UF();
  LocalizarNaSecao(ComponenteNFe().NomeModelo(), UF, VersaoDFParaNumero(c.Geral().VersaoDF), c.WebServices().Ambiente);
}

void TNFeConsultaCadastro::DefinirServicoEAction() {
  DefinirServicoEActionPadrao("CadConsultaCadastro4", "/consultaCadastro");
}

std::string TNFeConsultaCadastro::ElementoUF() { return "<cUF>" + std::to_string(CodigoDaSiglaUF(UF)) + "</cUF>"; }

void TNFeConsultaCadastro::DefinirDadosMsg() {
  TConsCad cons;
  AplicarOpcoesGerador(cons.Gerador().Opcoes());
  cons.UF = UF;
  cons.IE = IE;
  cons.CNPJ = cnpj_;
  cons.CPF = cpf_;
  const bool mt = utf8::AsciiUpper(UF) == "MT";
  // Mato Grosso always gets "2.00" in any layout; other states get the version DefinirURL found.
  cons.Versao = mt ? "2.00" : VersaoServico;
  (void)cons.BuildXml();
  MensagemDados = cons.Gerador().ArquivoFormatoXML();
  // The wrapper is added only under EnvelopeMT, so Mato Grosso under an older layout gets version
  // 2.00 with no nfeDadosMsg.
  if (EnvelopeMT()) MensagemDados = "<nfeDadosMsg>" + MensagemDados + "</nfeDadosMsg>";
}

bool TNFeConsultaCadastro::TratarResposta() {
  retorno_ = std::make_unique<TRetConsCad>();
  TRetConsCad& ret = *retorno_;
  LerResultados(ret, ExtrairResposta({"consultaCadastro2Result", "nfeResultMsg", "consultaCadastro4Result"}));
  dhCons = ret.dhCons;
  // Only status 111 or 112 counts as success.
  return cStat == 111 || cStat == 112;
}

std::string TNFeConsultaCadastro::ResumoResposta() {
  return "Versão Layout: " + versao + " \r\nVersão Aplicativo: " + verAplic +
         " \r\nStatus Código: " + std::to_string(cStat) + " \r\nStatus Descrição: " + xMotivo +
         " \r\nUF: " + SiglaUFDoCodigo(cUF) + " \r\nConsulta: " + DataDoResumo(dhCons, false) + " \r\n";
}
