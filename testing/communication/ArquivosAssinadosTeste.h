#pragma once
// Signed files that a reader may read otherwise than their signature covers,
// each made from the test note properly signed by xmlsec1 with the test
// company's key: a forged infNFe beside the signed one, an ID a DTD declares,
// a second Reference, the signed infNFe moved into the signature's Object,
// entities (in text, in attributes, multiplying themselves, kept in another
// file), a default attribute. Each says what xmlsec1 answers of it and what
// the program must answer; and a family of honest variants, signed as
// another issuer's program would sign them, which every verifier accepts.
// Two References to infNFe, which xmlsec1 accepts when both match, are a
// signature the layout does not allow: the program does not check it.

#include <fstream>
#include <string>
#include <vector>

#include "AdulteracaoTeste.h"
#include "ArquivosTeste.h"
#include "CertificadosTeste.h"
#include "ComandoTeste.h"
#include "NotaTeste.h"
#include "ZetaUtilXml.h"

namespace arquivos_assinados {

using adulteracao::AntesDe;
using adulteracao::Trocar;
using adulteracao::TrocarTodos;

// What the program must say of a file's signature.
enum class TLido {
  Inalterada,    // it matches what it signs, and nothing a reader shows lies outside it
  Fora,          // something a reader shows lies outside what it signs
  NaoConferida,  // the text is not read without replacing what its DTD declares
  NaoConfere,    // it does not match what it signs
};

struct TArquivo {
  std::string nome;
  std::string xml;
  bool xmlsec;  // xmlsec1 --verify accepts it
  TLido lido;
  std::string dito;  // part of the box "Validar Assinatura" shows
  // How xmlsec1 finds the signed element: by infNFe's Id, or by the IDs the DTD declares.
  std::string opcoesXmlsec = "--id-attr:Id infNFe";
};

inline constexpr const char* kNsDsig = "http://www.w3.org/2000/09/xmldsig#";
inline const std::string kOutraChave = "35240511222333000181550010000009991000009990";

inline std::string InfNFe(const std::string& xml) { return TextBetween(xml, "<infNFe", "</infNFe>", true); }

// The note's infNFe with a total of 1.00 instead of its own, under the Id given.
inline std::string Forjado(const std::string& assinada, const std::string& id) {
  std::string inf = InfNFe(assinada);
  inf = Trocar(inf, "<vNF>10.00</vNF>", "<vNF>1.00</vNF>");
  return Trocar(inf, std::string("Id=\"NFe") + kChaveTeste + "\"", "Id=\"" + id + "\"");
}

// The DTD put before the root element (after the declaration, if any).
inline std::string ComDtd(const std::string& xml, const std::string& declaracoes) {
  const std::size_t p = xml.starts_with("<?xml") ? xml.find("?>") + 2 : 0;
  return xml.substr(0, p) + "<!DOCTYPE NFe [" + declaracoes + "]>" + xml.substr(p);
}

// Entities e0 (`texto`) to e`niveis`, each ten times the one before.
inline std::string EntidadesMultiplicadas(int niveis, const std::string& texto) {
  std::string d = "<!ENTITY e0 \"" + texto + "\">";
  for (int i = 1; i <= niveis; ++i) {
    std::string dez;
    for (int n = 0; n < 10; ++n) dez += "&e" + std::to_string(i - 1) + ";";
    d += "<!ENTITY e" + std::to_string(i) + " \"" + dez + "\">";
  }
  return d;
}

// Runs xmlsec1 on the file as the case says; true when it verifies. Its
// reading multiplies entities, so it runs held to 1 GB and 5 s of processor:
// a file it does not answer within them is one it does not verify.
inline bool VerificaNoXmlsec(const TArquivo& a, TempDir& pasta) {
  const std::string arquivo = pasta.File("xmlsec.xml");
  std::ofstream(arquivo, std::ios::binary | std::ios::trunc) << a.xml;
  return Executar("ulimit -v 1048576; ulimit -t 5; xmlsec1 --verify " + a.opcoesXmlsec + " --trusted-pem '" +
                  CertificadoTeste("ca.pem") + "' '" + arquivo + "' 2>&1")
             .status == 0;
}

// SignedInfo, as it stands in `xml`, signed again with the test company's key
// (RSA-SHA1 over its canonical form), as a signer that wrote it so would.
inline std::string AssinarSignedInfo(const std::string& xml, TempDir& pasta) {
  const std::string signedInfo = TextBetween(xml, "<SignedInfo>", "</SignedInfo>", true);
  const std::string arquivo = pasta.File("signedinfo.xml");
  std::ofstream(arquivo, std::ios::binary | std::ios::trunc)
      << Trocar(signedInfo, "<SignedInfo>", std::string("<SignedInfo xmlns=\"") + kNsDsig + "\">");
  const ResultadoComando r = Executar("xmllint --c14n '" + arquivo + "' | openssl dgst -sha1 -sign '" +
                                      CertificadoTeste("empresa.key") + "' | base64 -w0");
  EXPECT_EQ(r.status, 0) << r.saida;
  return Trocar(xml, "<SignatureValue>" + TextBetween(xml, "<SignatureValue>", "</SignatureValue>"),
                "<SignatureValue>" + r.saida);
}

// The signature template with a second Reference to infNFe.
inline std::string ModeloDuasReferencias() {
  const std::string modelo = adulteracao::kModeloAssinatura;
  const std::string referencia = TextBetween(modelo, "<Reference", "</Reference>", true);
  return Trocar(modelo, "</SignedInfo>", referencia + "</SignedInfo>");
}

// The note signed with the signed infNFe inside the signature's Object,
// `noLugar` where the note keeps it; the Reference takes no enveloped
// transform, so xmlsec1 finds the element where it stands.
inline std::string AssinadoEmObject(const std::string& nota, const std::string& noLugar, TempDir& pasta) {
  const std::string inf = InfNFe(nota);
  const std::string nfe = Trocar(nota, inf, noLugar);
  std::string modelo = Trocar(adulteracao::kModeloAssinatura,
                              "<Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"/>", "");
  modelo = Trocar(modelo, "</Signature>",
                  "<Object>" + Trocar(inf, "<infNFe ", std::string("<infNFe xmlns=\"") + kNamespaceNFe + "\" ") +
                      "</Object></Signature>");
  return adulteracao::AssinarComXmlsecPor(CertificadoTeste("empresa.key"), CertificadoTeste("empresa.pem"), nfe,
                                          kChaveTeste, pasta, "</NFe>", modelo);
}

// The crafted files, each with xmlsec1's answer and the program's.
inline std::vector<TArquivo> ArquivosForjados(TempDir& pasta) {
  const std::string nota = NotaTeste(1);
  const std::string assinada = adulteracao::AssinarComXmlsec(nota, kChaveTeste, pasta);
  const std::string inf = InfNFe(assinada);
  const std::string outroId = "NFe" + kOutraChave, mesmoId = std::string("NFe") + kChaveTeste;
  const std::string emitente = "<xNome>EMPRESA TESTE LTDA<";
  const std::string cnpj = "<emit><CNPJ>11222333000181<";
  const std::string passwd = "file:///etc/passwd";
  const std::string soComADtd = "não foi conferida: XML inválido: o texto só se lê com o que a DTD (DOCTYPE) declara";
  const std::string duas =
      adulteracao::AssinarComXmlsecPor(CertificadoTeste("empresa.key"), CertificadoTeste("empresa.pem"), nota,
                                       kChaveTeste, pasta, "</NFe>", ModeloDuasReferencias());
  // The second Reference's digest made another's, and SignedInfo signed again.
  const std::size_t segunda = duas.rfind("<DigestValue>") + 13;
  std::string segundaFalha = duas;
  segundaFalha.replace(segunda, duas.find("</DigestValue>", segunda) - segunda, "AAAAAAAAAAAAAAAAAAAAAAAAAAA=");
  segundaFalha = AssinarSignedInfo(segundaFalha, pasta);
  // The layout signs with one Reference: a signature with more is not checked.
  const std::string duasReferencias =
      "não foi conferida: a assinatura traz 2 referências (Reference), e o leiaute da NF-e admite uma só";
  std::string muitas;
  for (int i = 0; i < 38000; ++i) muitas += "&e5;";
  const std::string idDaDtd = ComDtd(
      AntesDe(assinada, inf, Trocar(Forjado(assinada, outroId), "<infNFe ", "<infNFe chave=\"" + mesmoId + "\" ")),
      "<!ATTLIST infNFe chave ID #IMPLIED>");
  return {
      {"a forged infNFe first, another Id", AntesDe(assinada, inf, Forjado(assinada, outroId)), true, TLido::Fora,
       "2 elementos infNFe (em <NFe>, em <NFe>), e uma assinatura cobre um só"},
      {"a forged infNFe last, another Id", AntesDe(assinada, "</NFe>", Forjado(assinada, outroId)), true, TLido::Fora,
       "2 elementos infNFe"},
      {"a forged infNFe first, the same Id", AntesDe(assinada, inf, Forjado(assinada, mesmoId)), false, TLido::Fora,
       "2 elementos infNFe"},
      {"a forged infNFe last, the same Id", AntesDe(assinada, "</NFe>", Forjado(assinada, mesmoId)), false, TLido::Fora,
       "2 elementos infNFe"},
      {"an ID the DTD declares naming the forged infNFe", idDaDtd, false, TLido::Fora, "2 elementos infNFe", ""},
      {"the same, xmlsec1 finding infNFe by its Id", idDaDtd, false, TLido::Fora, "2 elementos infNFe"},
      {"a group added outside", AntesDe(assinada, "</NFe>", "<infAdic><infCpl>PAGO</infCpl></infAdic>"), true,
       TLido::Fora, "elemento <infAdic> em <NFe>, fora do elemento assinado"},
      {"the signed infNFe in Object, a forged one in its place", AssinadoEmObject(nota, Forjado(nota, outroId), pasta),
       true, TLido::Fora, "2 elementos infNFe (em <NFe>, em <Object>)"},
      {"the signed infNFe in Object alone", AssinadoEmObject(nota, "", pasta), true, TLido::Fora,
       "elemento <Object> em <Signature>, fora do elemento assinado"},
      {"two References, the second failing", segundaFalha, false, TLido::NaoConferida, duasReferencias},
      {"two References, both right", duas, true, TLido::NaoConferida, duasReferencias},
      {"an entity in the text", ComDtd(Trocar(assinada, emitente, "<xNome>&e;<"), "<!ENTITY e \"EMPRESA TESTE LTDA\">"),
       false, TLido::NaoConferida, soComADtd},
      {"an entity in an attribute",
       ComDtd(Trocar(assinada, "<infNFe versao=\"4.00\"", "<infNFe versao=\"&v;\""), "<!ENTITY v \"4.00\">"), true,
       TLido::NaoConferida, soComADtd},
      {"entities multiplying themselves in the text",
       ComDtd(Trocar(assinada, cnpj, "<emit><CNPJ>&e12;<"), EntidadesMultiplicadas(12, "11222333000181")), false,
       TLido::NaoConferida, soComADtd},
      {"entities multiplying themselves in an attribute",
       ComDtd(Trocar(assinada, "<det nItem=\"1\"", "<det nItem=\"&e12;\""), EntidadesMultiplicadas(12, "1")), false,
       TLido::NaoConferida, soComADtd},
      {"150 KB of references to entities multiplying themselves",
       ComDtd(Trocar(assinada, emitente, "<xNome>" + muitas + "<"), EntidadesMultiplicadas(5, "EMPRESA")), false,
       TLido::NaoConferida, soComADtd},
      {"an entity naming itself", ComDtd(Trocar(assinada, emitente, "<xNome>&e;<"), "<!ENTITY e \"EMPRESA &e;\">"),
       false, TLido::NaoConferida, soComADtd},
      {"an entity kept in /etc/passwd",
       ComDtd(Trocar(assinada, emitente, "<xNome>&e;<"), "<!ENTITY e SYSTEM \"" + passwd + "\">"), false,
       TLido::NaoConferida, soComADtd},
      {"an entity of /etc/passwd in an attribute",
       ComDtd(Trocar(assinada, "<det nItem=\"1\"", "<det nItem=\"&e;\""), "<!ENTITY e SYSTEM \"" + passwd + "\">"),
       false, TLido::NaoConferida, soComADtd},
      {"a default attribute the DTD adds", ComDtd(assinada, "<!ATTLIST infNFe origem CDATA \"fora\">"), true,
       TLido::Fora, "o atributo origem=\"fora\" em <infNFe>, que a DTD (DOCTYPE) acrescenta"},
  };
}

// Honest signed notes in the ways another issuer's program may write them:
// every item count from 1 to 3, the signature's elements with a prefix or
// not, a DTD that declares nothing used or none, bare or processed; each
// signed by xmlsec1 with the test company's key.
inline std::vector<TArquivo> VariantesHonestas(TempDir& pasta) {
  std::vector<TArquivo> r;
  const std::string dtds[] = {"", "<!ATTLIST infNFe Id ID #IMPLIED>", "<!ENTITY nada \"x\"><!-- ]> -->",
                              "<!ELEMENT NFe ANY>"};
  for (int itens = 1; itens <= 3; ++itens)
    for (const bool prefixo : {false, true})
      for (const std::string& dtd : dtds)
        for (const bool processada : {false, true}) {
          if (processada && dtd.size() > 0) continue;
          const std::string nota = NotaTeste(itens, itens == 2 ? "OBSERVAÇÃO" : "");
          std::string xml = prefixo ? adulteracao::AssinarComXmlsecComPrefixo(nota, kChaveTeste, pasta)
                                    : adulteracao::AssinarComXmlsec(nota, kChaveTeste, pasta);
          if (processada)
            xml = adulteracao::Processada(xml,
                                          adulteracao::Protocolo(kChaveTeste, TextBetween(xml, "DigestValue>", "</")));
          if (!dtd.empty()) xml = ComDtd(xml, dtd);
          r.push_back({std::to_string(itens) + " itens" + (prefixo ? ", ds:" : "") +
                           (dtd.empty() ? "" : ", DTD " + dtd) + (processada ? ", processada" : ""),
                       xml, true, TLido::Inalterada, ""});
        }
  return r;
}

}  // namespace arquivos_assinados
