#include "pcnProcNFe.h"

#include <filesystem>

#include "Utf8.h"
#include "ZetaUtilXml.h"
#include "pcnAuxiliar.h"
#include "pcnAuxiliarFusoHorario.h"
#include "pcnConstantesNFe.h"
#include "pcnLeitor.h"

namespace {

// Field values written into the protocol or an attribute.
std::string Escapar(std::string_view texto) { return ConvertXmlEntities(texto, false); }

bool Branco(std::string_view texto) { return utf8::Trim(texto).empty(); }

bool ArquivoExiste(const std::string& nome) {
  std::error_code ec;
  return !nome.empty() && std::filesystem::is_regular_file(nome, ec);
}

// The file's lines, each ended by CR LF, as the reader loads them.
std::string CarregarLinhas(const std::string& nome) {
  TLeitor leitor;
  leitor.AbrirArquivo(nome);
  return leitor.Arquivo();
}

// The content of the first element of the tag, as written (escaped).
std::string Conteudo(std::string_view texto, std::string_view tag) {
  return TextBetween(texto, "<" + std::string(tag) + ">", "</" + std::string(tag) + ">");
}

std::string Elemento(std::string_view tag, std::string_view conteudo) {
  return "<" + std::string(tag) + ">" + std::string(conteudo) + "</" + std::string(tag) + ">";
}

int DoisDigitos(std::string_view texto) {
  if (texto.size() < 2 || texto[0] < '0' || texto[0] > '9' || texto[1] < '0' || texto[1] > '9') return 0;
  return (texto[0] - '0') * 10 + (texto[1] - '0');
}

}  // namespace

void LimparProtocolo(TProcNFe& p) {
  p.tpAmb = taProducao;
  p.verAplic.clear();
  p.chNFe.clear();
  p.dhRecbto = 0;
  p.nProt.clear();
  p.digVal.clear();
  p.cStat = 0;
  p.xMotivo.clear();
  p.cMsg = 0;
  p.xMsg.clear();
}

std::string WrapInTag(std::string_view tag, std::string_view text) { return Elemento(tag, Conteudo(text, tag)); }

bool TProcNFe::BuildXml() {
  gerador_.ListaDeAlertas().clear();
  if (TextoNFe.empty() && TextoProtNFe.empty()) {
    ReunirNota();
    ReunirProtocolo();
  }
  if (!gerador_.ListaDeAlertas().empty()) return false;
  return EscreverDocumento();
}

void TProcNFe::ReunirNota() {
  if (ArquivoExiste(ArquivoNFe))
    TextoNFe = CarregarLinhas(ArquivoNFe);
  else
    gerador_.RegistrarAlerta("XR04", "NFE", "NFE", "Arquivo não encontrado");
  chNFe = TextBetween(TextoNFe, "Id=\"NFe", "\"");
  if (Branco(chNFe)) gerador_.RegistrarAlerta("XR01", "ID/NFE", "Numero da chave da NFe", kAlertaVazio);
}

void TProcNFe::ReunirProtocolo() {
  const bool recibo = !ArquivoRetConsReci.empty();
  const bool situacao = !ArquivoRetConsSit.empty();
  if (!recibo && !situacao) {
    if (!chNFe.empty() || !nProt.empty())
      ProtocoloDosCampos();
    else
      gerador_.RegistrarAlerta("XR06", "RECIBO/SITUAÇÃO", "RECIBO/SITUAÇÃO", "Arquivo não encontrado");
  } else if (recibo && !situacao) {
    if (ArquivoExiste(ArquivoRetConsReci))
      ProtocoloDoRecibo();
    else
      gerador_.RegistrarAlerta("XR06", "PROTOCOLO", "PROTOCOLO", "Arquivo não encontrado");
  } else if (situacao && !recibo) {
    if (ArquivoExiste(ArquivoRetConsSit))
      ProtocoloDaSituacao();
    else
      gerador_.RegistrarAlerta("XR06", "SITUAÇÃO", "SITUAÇÃO", "Arquivo não encontrado");
  }
}

// The reply's protNFe whose key is the note's. A group is taken only for a
// known key and a protocol number of its own, so a number left in the fields
// never attaches another note's protocol; the alerts of the groups passed over
// are dropped once one matches, and only those.
void TProcNFe::ProtocoloDoRecibo() {
  TLeitor leitor;
  leitor.AbrirArquivo(ArquivoRetConsReci);
  const std::size_t alertasAntes = gerador_.ListaDeAlertas().size();
  for (int i = 1;; ++i) {
    const std::string grupo(leitor.RecortarGrupo(1, "protNFe", "", i));
    if (grupo.empty()) return;
    const std::string chave = leitor.LerCampo(fcTexto, "chNFe").Texto();
    const std::string numero = leitor.LerCampo(fcTexto, "nProt").Texto();
    if (!Branco(chNFe) && chave == chNFe && !Branco(numero)) {
      nProt = numero;
      TextoProtNFe = grupo;
      gerador_.ListaDeAlertas().resize(alertasAntes);
      return;
    }
    gerador_.RegistrarAlerta("XR01", "PROTOCOLO/NFe", "Numero do protocolo", kAlertaVazio);
  }
}

// A 4.00 situation answer carries the authorisation's own protNFe; a
// cancellation comes beside it as an event (procEventoNFe), never as infCanc.
// The protocol keeps that authorisation's key, receipt time, number, digest,
// message and Id, under the answer's own environment, application and status
// (101 and the like tell that the note was cancelled). The answer's protocol
// is of the schema's own type, so each value is copied as the answer writes
// it, escaped as it is; what the schema requires and the answer lacks is an
// alert.
void TProcNFe::ProtocoloDaSituacao() {
  TLeitor leitor;
  leitor.AbrirArquivo(ArquivoRetConsSit);
  // The answer's own fields stand before its protocol, so they are the first.
  const std::string resposta(leitor.RecortarGrupo(1, "retConsSitNFe"));
  leitor.RecortarGrupo(2, "protNFe");
  const std::string infProt(leitor.RecortarGrupo(3, "infProt"));
  const std::string numero = Conteudo(infProt, "nProt");
  if (Branco(numero)) {
    gerador_.RegistrarAlerta("XR01", "PROTOCOLO/NFe", "Numero do protocolo", kAlertaVazio);
    return;
  }
  if (!Branco(chNFe) && utf8::Trim(Conteudo(infProt, "chNFe")) != chNFe)
    gerador_.RegistrarAlerta("XR01", "PROTOCOLO/chNFe", "Chave do protocolo", kAlertaInvalido);
  struct Campo {
    std::string_view tag;
    const std::string& origem;
    bool exigido;
  };
  const Campo campos[] = {{"tpAmb", resposta, true},   {"verAplic", resposta, true}, {"chNFe", infProt, true},
                          {"dhRecbto", infProt, true}, {"nProt", infProt, true},     {"digVal", infProt, false},
                          {"cStat", resposta, true},   {"xMotivo", resposta, true}};
  std::string corpo;
  for (const Campo& c : campos) {
    const std::string valor = Conteudo(c.origem, c.tag);
    if (Branco(valor)) {
      if (c.exigido) gerador_.RegistrarAlerta("XR01", "PROTOCOLO/" + std::string(c.tag), c.tag, kAlertaVazio);
      continue;
    }
    corpo += Elemento(c.tag, valor);
  }
  // The schema takes the authority's message only as a pair.
  const std::string codigo = Conteudo(infProt, "cMsg"), mensagem = Conteudo(infProt, "xMsg");
  if (!Branco(codigo) && !Branco(mensagem)) corpo += Elemento("cMsg", codigo) + Elemento("xMsg", mensagem);
  if (!gerador_.ListaDeAlertas().empty()) return;
  std::string id = leitor.LerAtributo("Id", "infProt");
  if (Branco(id)) id = "ID" + numero;
  TextoProtNFe = "<protNFe versao=\"" + Escapar(Versao) + "\"><infProt Id=\"" + Escapar(id) + "\">" + corpo +
                 "</infProt></protNFe>";
}

void TProcNFe::ProtocoloDosCampos() {
  const std::string id = nProt.find("ID") != std::string::npos ? nProt : "ID" + nProt;
  TextoProtNFe = "<protNFe versao=\"" + Escapar(Versao) + "\"><infProt Id=\"" + Escapar(id) + "\">" + "<tpAmb>" +
                 TpAmbParaTexto(tpAmb) + "</tpAmb><verAplic>" + Escapar(verAplic) + "</verAplic><chNFe>" +
                 Escapar(chNFe) + "</chNFe><dhRecbto>" + IsoDateTimeText(dhRecbto) + OffsetDoRecebimento() +
                 "</dhRecbto><nProt>" + Escapar(nProt) + "</nProt><digVal>" + Escapar(digVal) + "</digVal><cStat>" +
                 std::to_string(cStat) + "</cStat><xMotivo>" + Escapar(xMotivo) + "</xMotivo><cMsg>" +
                 std::to_string(cMsg) + "</cMsg><xMsg>" + Escapar(xMsg) + "</xMsg></infProt></protNFe>";
}

// Layouts from 3.10 on carry the offset of the authoriser's state; "SV" names
// an authoriser serving several states, so the key's state stands in.
std::string TProcNFe::OffsetDoRecebimento() const {
  if (Versao < "3.10") return {};
  std::string uf(utf8::Left(verAplic, 2));
  if (uf == "SV") uf = SiglaUFDoCodigo(DoisDigitos(chNFe));
  return UtcOffsetForState(uf, dhRecbto);
}

// Either text missing, or a note without its namespaced NFe element, is a
// failure: an nfeProc without one of its two parts must not pass for a stored
// authorised note.
bool TProcNFe::EscreverDocumento() {
  if (TextoNFe.empty()) gerador_.RegistrarAlerta("XR01", "NFE", "Texto da NFe", kAlertaVazio);
  if (TextoProtNFe.empty()) gerador_.RegistrarAlerta("XR01", "PROTNFE", "Texto do protocolo", kAlertaVazio);
  const std::string nota = TextBetween(TextoNFe, "<NFe xmlns", "</NFe>", true);
  if (!TextoNFe.empty() && nota.empty())
    gerador_.RegistrarAlerta("XR01", "NFE", "Elemento NFe com namespace", kAlertaInvalido);
  if (!gerador_.ListaDeAlertas().empty()) return false;

  gerador_.SetArquivoFormatoXML("");
  gerador_.EscreverGrupo(std::string("?xml version=\"1.0\" encoding=\"UTF-8\"?"), "", false);
  gerador_.EscreverGrupo("nfeProc versao=\"" + Escapar(Versao) + "\" xmlns=\"" + std::string(kNamespaceNFe) + "\"");
  gerador_.AcrescentarTexto(nota);
  gerador_.AcrescentarTexto(TextoProtNFe);
  gerador_.EscreverGrupo("/nfeProc");
  return true;
}
