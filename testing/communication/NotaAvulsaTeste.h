#pragma once
// A note issued by a tax office (the avulsa group): the reference sale with
// the office's group, built, keyed and signed by the program with the test
// company's certificate, and its processed form with an authorisation
// protocol for its key and digest.

#include <string>

#include "AdulteracaoTeste.h"
#include "DateTime.h"
#include "NotasReferenciaTeste.h"
#include "ZetaNFe.h"
#include "ZetaNFeNotasFiscais.h"
#include "ZetaUtilXml.h"
#include "pcnNFe.h"

namespace nota_avulsa {

// The issuing office's CNPJ; the emitter stays the test company.
inline constexpr const char* kCnpjOrgao = "00394460005887";

// The note as the program writes and signs it.
inline std::string Assinada() {
  TZetaNFe emissor;
  adulteracao::ConfigurarAssinante(emissor);
  NotaFiscal& nota = emissor.ListaNotas().NovaNota();
  notas_referencia::VendaSimples(nota.NFe(), 2);
  TAvulsa& a = nota.NFe().Avulsa;
  a.CNPJ = kCnpjOrgao;
  a.xOrgao = "SECRETARIA DA FAZENDA";
  a.matr = "123456";
  a.xAgente = "FULANO DE TAL";
  a.fone = "1133330000";
  a.UF = "SP";
  a.nDAR = "99";
  a.dEmi = EncodeDate(2026, 12, 12);
  a.vDAR = notas_referencia::Valor("12.50");
  a.repEmi = "DRT-1";
  a.dPag = EncodeDate(2026, 12, 12);
  nota.AssinarNota();
  return nota.XMLAssinado();
}

// The 44 digits of the key in infNFe's Id.
inline std::string Chave(const std::string& xml) { return TextBetween(xml, "Id=\"NFe", "\""); }

inline std::string Processada(const std::string& assinada) {
  return adulteracao::Processada(assinada, adulteracao::Protocolo(Chave(assinada), adulteracao::DigestValue(assinada)));
}

}  // namespace nota_avulsa
