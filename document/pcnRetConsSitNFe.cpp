/*
 * Reads the protocol-query reply. ReadXml clears the previous reply and reads the reply's own
 * fields. It then reads protNFe for status codes that carry one, the infCanc part for cancellation
 * codes, and every procEventoNFe. Each event goes to its own TRetEventoNFe reader together with
 * its text.
 */
#include "pcnRetConsSitNFe.h"

#include <algorithm>
#include <array>

#include "Exception.h"
#include "pcnMensagem_p.h"

using namespace mensagem;

namespace {

// These are the status codes after which the protocol is read; e.g. 100 and 150 read it, while any
// code not listed, such as 217, leaves protNFe cleared.
bool TemProtocolo(std::int32_t cStat) {
  static constexpr std::array<std::int32_t, 10> kCodigos = {100, 101, 104, 110, 150, 151, 155, 301, 302, 303};
  return std::find(kCodigos.begin(), kCodigos.end(), cStat) != kCodigos.end();
}

// 101, 151 and 155 are also in TemProtocolo's list, so a cancelled reply reads both the protocol
// and infCanc.
bool Cancelada(std::int32_t cStat) { return cStat == 101 || cStat == 151 || cStat == 155; }

}  // namespace

// A second reply must not show the protocol or the events of the first.
void TRetConsSitNFe::Limpar() {
  versao.clear();
  tpAmb = taProducao;
  verAplic.clear();
  cStat = 0;
  xMotivo.clear();
  cUF = 0;
  dhRecbto = 0;
  chNFe.clear();
  LimparProtocolo(protNFe);
  retCancNFe = TRetCancNFe();
  procEventoNFe.Clear();
  nRec.clear();
  TextoProtNFe.clear();
}

bool TRetConsSitNFe::ReadXml() {
  Limpar();
  try {
    if (leitor_.RecortarGrupo(1, "retConsSitNFe").empty()) return false;
    // The first occurrences: the reply's own, not those of its protocol.
    versao = leitor_.LerAtributo("versao", "retConsSitNFe");
    tpAmb = TpAmb(leitor_);
    verAplic = Texto(leitor_, "verAplic");
    nRec = Texto(leitor_, "nRec");
    cStat = Inteiro(leitor_, "cStat");
    xMotivo = Texto(leitor_, "xMotivo");
    cUF = Inteiro(leitor_, "cUF");
    dhRecbto = DataHora(leitor_, "dhRecbto");
    chNFe = Texto(leitor_, "chNFe");
    if (TemProtocolo(cStat)) LerProtocolo();
    if (Cancelada(cStat)) LerCancelamento();
    // Events are read whatever the status, so they are collected even when no protocol code
    // matched.
    LerEventos();
    return true;
  } catch (const Exception&) {
    return false;
  }
}

void TRetConsSitNFe::LerProtocolo() {
  const std::string texto(leitor_.RecortarGrupo(1, "protNFe"));
  if (texto.empty()) return;
  TextoProtNFe = texto;
  // TextoProtNFe keeps the whole element even when infProt is missing, and the protocol fields
  // then stay cleared.
  if (leitor_.RecortarGrupo(2, "infProt").empty()) return;
  LerInfProt(leitor_, protNFe);
}

void TRetConsSitNFe::LerCancelamento() {
  // Without infCanc, retCancNFe keeps the defaults set by Limpar.
  if (leitor_.RecortarGrupo(1, "infCanc").empty()) return;
  retCancNFe.tpAmb = TpAmb(leitor_);
  retCancNFe.verAplic = Texto(leitor_, "verAplic");
  retCancNFe.cStat = Inteiro(leitor_, "cStat");
  retCancNFe.xMotivo = Texto(leitor_, "xMotivo");
  retCancNFe.cUF = Inteiro(leitor_, "cUF");
  retCancNFe.chNFe = Texto(leitor_, "chNFe");
  retCancNFe.dhRecbto = DataHora(leitor_, "dhRecbto");
  retCancNFe.nProt = Texto(leitor_, "nProt");
}

void TRetConsSitNFe::LerEventos() {
  for (int i = 1;; ++i) {
    const std::string texto(leitor_.RecortarGrupo(1, "procEventoNFe", "", i));
    if (texto.empty()) break;
    TRetEventoNFe& evento = procEventoNFe.NovoItem().RetEventoNFe;
    evento.Leitor().SetArquivo(texto);
    evento.TextoEvento = texto;
    // An event that cannot be read keeps what it read; the protocol stands.
    static_cast<void>(evento.ReadXml());
  }
}
