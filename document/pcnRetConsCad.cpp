/*
 * Reads the register-query reply. ReadXml clears the earlier result, takes the root's versao from
 * the whole text, then cuts infCons for the query fields. Each infCad group becomes a new record
 * filled by LerCadastro. Documento pads document numbers with zeros, and Data reads the plain
 * dates.
 */
#include "pcnRetConsCad.h"

#include "Exception.h"
#include "Utf8.h"
#include "ZetaUtilTexto.h"
#include "pcnMensagem_p.h"

using namespace mensagem;

namespace {

// Trimmed, and left-filled with "0" to the width when shorter and not empty.
std::string Documento(const TLeitor& leitor, std::string_view tag, int largura) {
  // Example: a CNPJ of " 123 " trims to "123" and is filled to "00000000000123". An empty value
  // stays empty, and a value of 14 characters or more is kept as it is.
  const std::string texto(utf8::Trim(Texto(leitor, tag)));
  if (texto.empty() || texto.size() >= static_cast<std::size_t>(largura)) return texto;
  return FillLeftToWidth(texto, largura, U'0');
}

// The record's dates, such as dIniAtiv, are read with fcData, while dhCons goes through DataHora.
TDateTime Data(const TLeitor& leitor, std::string_view tag) { return leitor.LerCampo(fcData, tag).DataHora(); }

}  // namespace

void TRetConsCad::Limpar() {
  versao.clear();
  verAplic.clear();
  cStat = 0;
  xMotivo.clear();
  UF.clear();
  IE.clear();
  CNPJ.clear();
  CPF.clear();
  dhCons = 0;
  cUF = 0;
  InfCad.Clear();
}

bool TRetConsCad::ReadXml() {
  Limpar();
  try {
    // Its first occurrence in the whole text: the root's.
    leitor_.SetGrupo(leitor_.Arquivo());
    versao = leitor_.LerAtributo("versao");
    // Without infCons the reply is rejected, but versao has already been read by then.
    if (leitor_.RecortarGrupo(1, "infCons").empty()) return false;
    CNPJ = Documento(leitor_, "CNPJ", 14);
    CPF = Documento(leitor_, "CPF", 11);
    verAplic = Texto(leitor_, "verAplic");
    cStat = Inteiro(leitor_, "cStat");
    xMotivo = Texto(leitor_, "xMotivo");
    UF = Texto(leitor_, "UF");
    IE = Texto(leitor_, "IE");
    dhCons = DataHora(leitor_, "dhCons");
    cUF = Inteiro(leitor_, "cUF");
    // No record found leaves the list empty: a blank record would pass for a real one.
    for (int i = 1; !leitor_.RecortarGrupo(2, "infCad", "", i).empty(); ++i) LerCadastro(InfCad.NovoItem());
    return true;
  } catch (const Exception&) {
    return false;
  }
}

// Reads from the infCad group that ReadXml has just cut, so it must run right after that cut. CNPJ
// and CPF get the same zero filling as the query's own.
void TRetConsCad::LerCadastro(TInfCadCollectionItem& item) {
  item.CNPJ = Documento(leitor_, "CNPJ", 14);
  item.CPF = Documento(leitor_, "CPF", 11);
  item.IE = Texto(leitor_, "IE");
  item.UF = Texto(leitor_, "UF");
  item.cSit = Inteiro(leitor_, "cSit");
  item.indCredNFe = Inteiro(leitor_, "indCredNFe");
  item.indCredCTe = Inteiro(leitor_, "indCredCTe");
  item.xNome = Texto(leitor_, "xNome");
  item.xFant = Texto(leitor_, "xFant");
  item.xRegApur = Texto(leitor_, "xRegApur");
  item.CNAE = Inteiro(leitor_, "CNAE");
  item.dIniAtiv = Data(leitor_, "dIniAtiv");
  item.dUltSit = Data(leitor_, "dUltSit");
  item.dBaixa = Data(leitor_, "dBaixa");
  item.IEUnica = Texto(leitor_, "IEUnica");
  item.IEAtual = Texto(leitor_, "IEAtual");
  item.xLgr = Texto(leitor_, "xLgr");
  item.nro = Texto(leitor_, "nro");
  item.xCpl = Texto(leitor_, "xCpl");
  item.xBairro = Texto(leitor_, "xBairro");
  item.cMun = Inteiro(leitor_, "cMun");
  item.xMun = Texto(leitor_, "xMun");
  item.CEP = Inteiro(leitor_, "CEP");
}
