// The parties and places of a note: issuer, tax office, recipient, pick-up and
// delivery places and the parties allowed to download it.

#include "Utf8.h"
#include "ZetaDFeUtil.h"
#include "ZetaUtilTexto.h"
#include "pcnAuxiliar.h"
#include "pcnNFe.h"
#include "pcnNFeW.h"
#include "pcnNFeWLimites_p.h"

namespace {

// 1058 is the country code treated as Brazil throughout this file. Together with 0 (unfilled), it
// keeps an address domestic.
constexpr std::int32_t kBrasil = 1058;
constexpr std::int32_t kMunicipioExterior = 9999999;
// autXML entries above this count only raise an alert.
constexpr int kMaxAutXML = 10;
constexpr std::string_view kIsento = "ISENTO";
constexpr std::string_view kNomeHomologacao = "NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL";

// Field ids and the lengths that differ between enderEmit and enderDest.
struct TIdsEndereco {
  // These are the ids of each field in the group. The four integers are the limits that differ:
  // the minimum length of xBairro, the occurrence of CEP, and the minimum lengths of cPais and
  // xPais.
  std::string_view grupo, idGrupo, xLgr, nro, xCpl, xBairro, cMun, xMun, UF, CEP, cPais, xPais, fone;
  int minXBairro;
  int ocorrenciaCEP;
  int minCPais;
  int minXPais;
};

// For the issuer: bairro at least 2 characters, CEP required, cPais at least 4 digits, xPais at
// least 1. For the recipient: 1, optional CEP, 2 and 2.
constexpr TIdsEndereco kEnderEmit{"enderEmit", "C05", "C06", "C07", "C08", "C09", "C10", "C11", "C12",
                                  "C13",       "C14", "C15", "C16", 2,     1,     4,     1};
constexpr TIdsEndereco kEnderDest{"enderDest", "E05", "E06", "E07", "E08", "E09", "E10", "E11", "E12",
                                  "E13",       "E14", "E15", "E16", 1,     0,     2,     2};

// Field ids of retirada and entrega.
struct TIdsLocal {
  std::string_view grupo, idGrupo, CNPJ, CPF, xNome, xLgr, nro, xCpl, xBairro, cMun, xMun, UF, CEP, cPais, xPais, fone,
      email, IE;
};

constexpr TIdsLocal kRetirada{"retirada", "F01", "F02", "F02a", "F02b", "F03", "F04", "F05", "F06",
                              "F07",      "F08", "F09", "F10",  "F11",  "F12", "F13", "F14", "F15"};
constexpr TIdsLocal kEntrega{"entrega", "G01", "G02", "G02a", "G02b", "G03", "G04", "G05", "G06",
                             "G07",     "G08", "G09", "G10",  "G11",  "G12", "G13", "G14", "G15"};

// Only a result of exactly 1 from CodigoPaisValido counts as a listed country.
bool PaisListado(std::int32_t cPais) { return CodigoPaisValido(cPais) == 1; }

// "ISENTO" as it is, any other registration as its digits.
std::string InscricaoEscrita(std::string_view ie) { return ie == kIsento ? std::string(kIsento) : KeepDigits(ie); }

// The SUFRAMA check reads its first nine characters as digits; anything else is
// simply not a valid registration here.
bool SuframaValida(std::string_view isuf) {
  // Fewer than nine characters, or a non-digit among the first nine, returns false without calling
  // the SUFRAMA check.
  if (isuf.size() < 9 || !IsAllDigits(isuf.substr(0, 9))) return false;
  return InscricaoSUFRAMAValida(isuf);
}

void ConferirMunicipio(TGerador& g, std::string_view id, std::int32_t cMun) {
  if (!CodigoMunicipioValido(cMun)) g.RegistrarAlerta(id, "cMun", "Código do Município", kAlertaInvalido);
}

void ConferirUF(TGerador& g, std::string_view id, std::string_view uf) {
  if (!SiglaUFValida(uf)) g.RegistrarAlerta(id, "UF", "Sigla da UF", kAlertaInvalido);
}

// Municipality code, name and state come from the adjusted address, and the other fields from the
// raw one. The country code is passed separately so the issuer can always be written with Brazil.
void EscreverEndereco(TGerador& g, const TIdsEndereco& ids, const TEnderecoParte& e, const TEnderecoAjustado& a,
                      std::int32_t cPais) {
  g.EscreverGrupo(ids.grupo, ids.idGrupo);
  g.EscreverCampo(fcTexto, ids.xLgr, "xLgr", 2, 60, 1, e.xLgr, "Logradouro");
  g.EscreverCampo(fcTexto, ids.nro, "nro", 1, 60, 1, e.nro, "Número");
  g.EscreverCampo(fcTexto, ids.xCpl, "xCpl", 1, 60, 0, e.xCpl, "Complemento (Endereço)");
  g.EscreverCampo(fcTexto, ids.xBairro, "xBairro", ids.minXBairro, 60, 1, e.xBairro, "Bairro");
  g.EscreverCampo(fcInteiro, ids.cMun, "cMun", 1, 7, 1, a.cMun, "Código do Município");
  ConferirMunicipio(g, ids.cMun, a.cMun);
  g.EscreverCampo(fcTexto, ids.xMun, "xMun", 2, 60, 1, a.xMun, "Nome do Município");
  g.EscreverCampo(fcTexto, ids.UF, "UF", 2, 2, 1, a.UF, "Sigla da UF");
  ConferirUF(g, ids.UF, a.UF);
  g.EscreverCampo(fcInteiro, ids.CEP, "CEP", 8, 8, ids.ocorrenciaCEP, e.CEP, "CEP");
  g.EscreverCampo(fcInteiro, ids.cPais, "cPais", ids.minCPais, 4, 0, cPais, "Código do País");
  g.EscreverCampo(fcTexto, ids.xPais, "xPais", ids.minXPais, 60, 0, e.xPais, "Nome do País");
  g.EscreverCampo(fcTexto, ids.fone, "fone", 6, 14, 0, KeepDigits(e.fone), "Telefone");
  g.EscreverGrupo("/" + std::string(ids.grupo));
}

void EscreverLocal(TGerador& g, const TIdsLocal& ids, const TLocalParte& l, const TEnderecoAjustado& a) {
  g.EscreverGrupo(ids.grupo, ids.idGrupo);
  g.EscreverCampoCNPJCPF(ids.CNPJ, ids.CPF, l.CNPJCPF, true, false);
  g.EscreverCampo(fcTexto, ids.xNome, "xNome", 2, 60, 0, l.xNome, "Razão Social ou Nome");
  g.EscreverCampo(fcTexto, ids.xLgr, "xLgr", 2, 60, 1, l.xLgr, "Logradouro");
  g.EscreverCampo(fcTexto, ids.nro, "nro", 1, 60, 1, l.nro, "Número");
  g.EscreverCampo(fcTexto, ids.xCpl, "xCpl", 1, 60, 0, l.xCpl, "Complemento (Endereço)");
  g.EscreverCampo(fcTexto, ids.xBairro, "xBairro", 1, 60, 1, l.xBairro, "Bairro");
  g.EscreverCampo(fcInteiro, ids.cMun, "cMun", 1, 7, 1, a.cMun, "Código do Município");
  ConferirMunicipio(g, ids.cMun, a.cMun);
  g.EscreverCampo(fcTexto, ids.xMun, "xMun", 2, 60, 1, a.xMun, "Nome do Município");
  g.EscreverCampo(fcTexto, ids.UF, "UF", 2, 2, 1, a.UF, "Sigla da UF");
  ConferirUF(g, ids.UF, a.UF);
  g.EscreverCampo(fcInteiro, ids.CEP, "CEP", 8, 8, 0, l.CEP, "CEP");
  g.EscreverCampo(fcInteiro, ids.cPais, "cPais", 2, 4, 0, l.cPais, "Código do País");
  if (l.cPais > 0 && !PaisListado(l.cPais)) g.RegistrarAlerta(ids.cPais, "cPais", "Código do País", kAlertaInvalido);
  g.EscreverCampo(fcTexto, ids.xPais, "xPais", 2, 60, 0, l.xPais, "Nome do País");
  g.EscreverCampo(fcTexto, ids.fone, "fone", 6, 14, 0, KeepDigits(l.fone), "Telefone");
  g.EscreverCampo(fcTexto, ids.email, "email", 1, 60, 0, l.email, "Endereço de Email");
  // An "ISENTO" registration is written verbatim as a required field. Any other value is reduced
  // to digits and is optional, with 2 to 14 characters.
  if (l.IE == kIsento)
    g.EscreverCampo(fcTexto, ids.IE, "IE", 0, 14, 1, l.IE, "Inscrição Estadual");
  else
    g.EscreverCampo(fcTexto, ids.IE, "IE", 2, 14, 0, KeepDigits(l.IE), "Inscrição Estadual");
  g.EscreverGrupo("/" + std::string(ids.grupo));
}

}  // namespace

// Country 0 is an address nobody filled in, not one abroad: only a country
// other than Brazil turns the address foreign.
TEnderecoAjustado AdjustForeignAddress(const TNFeW::TGeradorOpcoes& opcoes, std::int32_t cMun, std::string xMun,
                                       std::string UF, std::int32_t cPais) {
  // A country of 1058 or 0 keeps the given city and state. Any other code replaces all three with
  // 9999999, "EXTERIOR" and "EX", discarding what was given.
  TEnderecoAjustado r{cMun, std::move(xMun), std::move(UF)};
  if (cPais != kBrasil && cPais != 0) r = {kMunicipioExterior, "EXTERIOR", "EX"};
  // Without normalization, the result is returned as set above, with no lookup.
  if (!opcoes.NormatizarMunicipios) return r;
  // At most one lookup runs. The code is looked up by name when it is 0 and the address is not
  // abroad; otherwise the name is looked up by code when the name is empty and the code is not the
  // foreign one.
  if (r.cMun == 0 && r.xMun != "EXTERIOR")
    r.cMun = LocalizarCodigoMunicipio(r.xMun, r.UF, opcoes.PathArquivoMunicipios);
  else if (r.xMun.empty() && r.cMun != kMunicipioExterior)
    r.xMun = LocalizarNomeMunicipio(r.UF, r.cMun, opcoes.PathArquivoMunicipios);
  return r;
}

void TNFeW::WriteEmit() {
  const TEmit& emit = nfe_.Emit;
  gerador_.EscreverGrupo("emit", "C01");
  gerador_.EscreverCampoCNPJCPF("C02", "C02a", emit.CNPJCPF, true, true);
  gerador_.EscreverCampo(fcTexto, "C03", "xNome", 2, 60, 1, emit.xNome, "Razão Social ou Nome");
  gerador_.EscreverCampo(fcTexto, "C04", "xFant", 1, 60, 0, emit.xFant, "Nome de Fantasia");
  WriteEnderEmit();
  const std::string ie = IEEmitenteEscrita(nfe_);
  gerador_.EscreverCampo(fcTexto, "C17", "IE", 0, 14, 1, ie, "Inscrição Estadual");
  // The layout requires the issuer's registration: an empty one is never silent.
  if (utf8::Trim(ie).empty())
    gerador_.RegistrarAlerta("C17", "IE", "Inscrição Estadual", kAlertaVazio);
  else if (opcoes_.ValidarInscricoes() && nfe_.Ide.procEmi != procemiAvulsaFisco &&
           !IEValidaParaUF(emit.IE, SiglaUFDoCodigo(nfe_.Ide.cUF)))
    gerador_.RegistrarAlerta("C17", "IE", "Inscrição Estadual", kAlertaInvalido);
  gerador_.EscreverCampo(fcTexto, "C18", "IEST", 2, 14, 0, emit.IEST, "Inscrição Estadual do Substituto tributário");
  gerador_.EscreverCampo(fcTexto, "C19", "IM", 1, 15, 0, emit.IM, "Inscrição Municipal");
  // CNAE is written only when a municipal registration is present.
  if (!emit.IM.empty())
    gerador_.EscreverCampo(fcTexto, "C20", "CNAE", 7, 7, 0, emit.CNAE,
                           "Classificação Nacional de Atividades Econômicas");
  if (nfe_.infNFe.VersaoOuPadrao() >= 2.0)
    gerador_.EscreverCampo(fcTexto, "C21", "CRT", 1, 1, 1, CRTParaTexto(emit.CRT), "Código de Regime Tributário");
  gerador_.EscreverGrupo("/emit");
}

void TNFeW::WriteEnderEmit() {
  const TenderEmit& e = nfe_.Emit.EnderEmit;
  // The issuer's address is always adjusted as Brazilian, so its city and state are never replaced
  // by the foreign values.
  EscreverEndereco(gerador_, kEnderEmit, e, AdjustForeignAddress(opcoes_, e.cMun, e.xMun, e.UF, kBrasil), kBrasil);
}

void TNFeW::WriteAvulsa() {
  const TAvulsa& a = nfe_.Avulsa;
  // The tax-office group is written only when its CNPJ is not blank.
  if (utf8::Trim(a.CNPJ).empty()) return;
  gerador_.EscreverGrupo("avulsa", "D01");
  gerador_.EscreverCampo(fcTexto, "D02", "CNPJ", 14, 14, 1, a.CNPJ, "CNPJ(MF)");
  gerador_.EscreverCampo(fcTexto, "D03", "xOrgao", 1, 60, 1, a.xOrgao, "Orgão emitente");
  gerador_.EscreverCampo(fcTexto, "D04", "matr", 1, 60, 1, a.matr, "Matrícula do agente");
  gerador_.EscreverCampo(fcTexto, "D05", "xAgente", 1, 60, 1, a.xAgente, "Nome do agente");
  gerador_.EscreverCampo(fcTexto, "D06", "fone", 6, 14, 0, KeepDigits(a.fone), "Telefone");
  gerador_.EscreverCampo(fcTexto, "D07", "UF", 2, 2, 1, a.UF, "Sigla da UF");
  ConferirUF(gerador_, "D07", a.UF);
  gerador_.EscreverCampo(fcTexto, "D08", "nDAR", 1, 60, 0, a.nDAR, "Número do Documento Arrecadação de Receita");
  gerador_.EscreverCampo(fcData, "D09", "dEmi", 10, 10, 0, a.dEmi, "Data de emissão");
  gerador_.EscreverCampo(fcDecimal2, "D10", "vDAR", 1, 15, 0, a.vDAR,
                         "Valor total constante no Documento de arrecadação de Receita");
  gerador_.EscreverCampo(fcTexto, "D11", "repEmi", 1, 60, 1, a.repEmi, "Repartição Fiscal emitente");
  gerador_.EscreverCampo(fcData, "D12", "dPag", 10, 10, 0, a.dPag, "Data de pagamento do Documento de Arrecadação");
  gerador_.EscreverGrupo("/avulsa");
}

void TNFeW::WriteDest() {
  // dest is non-const because, before 3.10, indIEDest is overwritten in the note itself.
  TDest& dest = nfe_.Dest;
  const double versao = nfe_.infNFe.VersaoOuPadrao();
  const bool modelo55 = nfe_.Ide.mod == 55;
  const std::int32_t cPais = dest.EnderDest.cPais;
  gerador_.EscreverGrupo("dest", "E01");
  // From 3.0, a foreign id replaces CNPJ/CPF when one is given or the country is neither 0 nor
  // Brazil. The id is then required even if empty. Otherwise CNPJ/CPF is required only for model
  // 55.
  if (versao >= 3.0 && (!dest.idEstrangeiro.empty() || (cPais != 0 && cPais != kBrasil)))
    gerador_.EscreverCampo(fcTexto, "E03a", "idEstrangeiro", 0, 20, 1, dest.idEstrangeiro,
                           "Documento de Identificação do Estrangeiro");
  else
    gerador_.EscreverCampoCNPJCPF("E02", "E03", dest.CNPJCPF, modelo55, true);
  const bool homologacao = nfe_.Ide.tpAmb == taHomologacao;
  // In homologation the recipient's name is always replaced by the fixed test text.
  gerador_.EscreverCampo(fcTexto, "E04", "xNome", 2, 60, modelo55 ? 1 : 0,
                         homologacao ? std::string(kNomeHomologacao) : dest.xNome, "Razão Social ou Nome");
  std::string ufEscrita;
  // The address is written only for model 55 or when a street is given. Otherwise ufEscrita stays
  // empty, and the IE check later receives an empty state.
  if (modelo55 || !dest.EnderDest.xLgr.empty()) ufEscrita = WriteEnderDest();
  // The 1e-9 margin keeps a 3.10 stored as 3.0999999999999996 from counting as older. Before 3.10
  // the indicator is forced to contributor, matching what IEDestinatarioEscrita assumes.
  if (versao < 3.10 - 1e-9)
    dest.indIEDest = indiedestContribuinte;
  else
    gerador_.EscreverCampo(fcTexto, "E16a", "indIEDest", 1, 1, 1, IndIEDestParaTexto(dest.indIEDest),
                           "Indicador da IE do Destinatário");
  // This must follow the address, because the IE is validated against the state the address
  // actually wrote, which is "EX" for a foreign one.
  WriteDestInscricoes(ufEscrita);
  gerador_.EscreverCampo(fcTexto, "E18a", "IM", 1, 15, 0, dest.IM, "Inscrição Municipal");
  gerador_.EscreverCampo(fcTexto, "E19", "email", 1, 60, 0, dest.email, "Endereço de Email");
  gerador_.EscreverGrupo("/dest");
}

// IE and ISUF of the recipient; the IE is checked against the state written
// in its address.
void TNFeW::WriteDestInscricoes(const std::string& ufEscrita) {
  const TDest& dest = nfe_.Dest;
  // The IE is written only when IEDestinatarioEscrita yields a value. The validity check then uses
  // the raw IE and skips empty and "ISENTO" values.
  if (const std::optional<std::string> ie = IEDestinatarioEscrita(nfe_)) {
    gerador_.EscreverCampo(fcTexto, "E17", "IE", 0, 14, 1, *ie, "Inscrição Estadual");
    if (opcoes_.ValidarInscricoes() && !dest.IE.empty() && dest.IE != kIsento && !IEValidaParaUF(dest.IE, ufEscrita))
      gerador_.RegistrarAlerta("E17", "IE", "Inscrição Estadual", kAlertaInvalido);
  }
  gerador_.EscreverCampo(fcTexto, "E18", "ISUF", 8, 9, 0, dest.ISUF, "Inscrição na SUFRAMA");
  // The SUFRAMA number is written whatever it holds, and only checked when validation is on and it
  // is not empty.
  if (opcoes_.ValidarInscricoes() && !dest.ISUF.empty() && !SuframaValida(dest.ISUF))
    gerador_.RegistrarAlerta("E18", "ISUF", "Inscrição na SUFRAMA", kAlertaInvalido);
}

std::optional<std::string> IEDestinatarioEscrita(const TNFe& nfe) {
  const TDest& dest = nfe.Dest;
  const double versao = nfe.infNFe.VersaoOuPadrao();
  // Before 3.10 every recipient is written as a contributor.
  const TCodigoIndIEDest indicador = versao < 3.10 - 1e-9 ? indiedestContribuinte : dest.indIEDest;
  // soBrancos is true when the IE has characters but all of them are whitespace.
  const bool soBrancos = !dest.IE.empty() && utf8::Trim(dest.IE).empty();
  // The IE is omitted for an exempt indicator, for an empty IE from 3.0, or for a whitespace-only
  // IE in model 65. For example, version 2.0 with an empty IE still reaches InscricaoEscrita.
  if (indicador == indiedestIsento || (dest.IE.empty() && versao >= 3.0) || (nfe.Ide.mod == 65 && soBrancos))
    return std::nullopt;
  return InscricaoEscrita(dest.IE);
}

std::string IEEmitenteEscrita(const TNFe& nfe) { return InscricaoEscrita(nfe.Emit.IE); }

std::string IETransportadorEscrita(const TNFe& nfe) {
  const std::string& ie = nfe.Transp.Transporta.IE;
  // Unlike InscricaoEscrita, this compares the trimmed value but returns the untrimmed one, so "
  // ISENTO " keeps its spaces.
  return utf8::Trim(ie) == kIsento ? ie : KeepDigits(ie);
}

std::string TNFeW::WriteEnderDest() {
  const TenderDest& e = nfe_.Dest.EnderDest;
  // The recipient's own country drives the adjustment. The returned state is the adjusted one, so
  // a foreign address yields "EX".
  const TEnderecoAjustado a = AdjustForeignAddress(opcoes_, e.cMun, e.xMun, e.UF, e.cPais);
  EscreverEndereco(gerador_, kEnderDest, e, a, e.cPais);
  // The country is checked after the group is closed, still reporting under E14. Code 0 is never
  // checked.
  if (e.cPais > 0 && !PaisListado(e.cPais)) gerador_.RegistrarAlerta("E14", "cPais", "Código do País", kAlertaInvalido);
  return a.UF;
}

void TNFeW::WriteRetirada() {
  const TRetirada& r = nfe_.Retirada;
  if (utf8::Trim(r.xLgr).empty()) return;
  // The pick-up address is adjusted with the issuer's country, not its own cPais. The delivery
  // address below is written without any adjustment or lookup.
  EscreverLocal(gerador_, kRetirada, r, AdjustForeignAddress(opcoes_, r.cMun, r.xMun, r.UF, nfe_.Emit.EnderEmit.cPais));
}

void TNFeW::WriteEntrega() {
  const TEntrega& e = nfe_.Entrega;
  if (utf8::Trim(e.xLgr).empty()) return;
  EscreverLocal(gerador_, kEntrega, e, TEnderecoAjustado{e.cMun, e.xMun, e.UF});
}

void TNFeW::WriteAutXML() {
  const TautXMLCollection& lista = nfe_.autXML;
  for (int i = 0; i < lista.Count(); ++i) {
    gerador_.EscreverGrupo("autXML", "G50");
    gerador_.EscreverCampoCNPJCPF("G51", "G52", lista.ObterItem(i).CNPJCPF, true, true);
    gerador_.EscreverGrupo("/autXML");
  }
  // The description is left empty here. More than 10 authorised parties raise one alert, and all
  // of them are still written.
  AlertarMaximo(gerador_, "G50", "autXML", "", lista.Count(), kMaxAutXML);
}
