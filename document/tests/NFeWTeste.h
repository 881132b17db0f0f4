#pragma once
// What the tests of the NF-e writer share: a small complete note, the time
// zone fixed for the test, the access key's check digit computed here on its
// own, and the text of one element cut out of the document.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "DateTime.h"
#include "Random.h"
#include "pcnAuxiliarFusoHorario.h"
#include "pcnNFe.h"
#include "pcnNFeW.h"

namespace nfewteste {

inline constexpr std::string_view kCNPJEmit = "11222333000181";
inline constexpr std::string_view kCNPJDest = "11444777000161";
inline constexpr std::string_view kIESP = "110042490114";  // a valid registration of São Paulo
inline constexpr std::int32_t kMunSaoPaulo = 3550308;
inline constexpr std::string_view kNomeHomologacao = "NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL";

// Modulo 11 with weights 2 to 9 from the right; remainders 0 and 1 give 0.
inline int DigitoModulo11(std::string_view digitos) {
  int soma = 0;
  int peso = 2;
  for (auto it = digitos.rbegin(); it != digitos.rend(); ++it) {
    soma += (*it - '0') * peso;
    peso = peso == 9 ? 2 : peso + 1;
  }
  const int resto = soma % 11;
  return resto < 2 ? 0 : 11 - resto;
}

inline std::string ComDigito(const std::string& chave43) { return chave43 + std::to_string(DigitoModulo11(chave43)); }

// A layout-4.00 model-55 note in production from São Paulo, issued on
// 5 December 2026 at 10:20:30, numeric code 40302011.
inline void PreencherNota(TNFe& n) {
  n.infNFe.Versao = 4.0;
  TIde& ide = n.Ide;
  ide.cUF = 35;
  ide.cNF = 40302011;
  ide.natOp = "VENDA";
  ide.mod = 55;
  ide.serie = 1;
  ide.nNF = 1234;
  ide.dEmi = EncodeDateTime(2026, 12, 5, 10, 20, 30, 0);
  ide.tpNF = tpnfSaida;
  ide.idDest = iddestInterna;
  ide.cMunFG = kMunSaoPaulo;
  ide.tpImp = tiRetrato;
  ide.tpEmis = teNormal;
  ide.tpAmb = taProducao;
  ide.finNFe = finnfeNormal;
  ide.indFinal = indfinalNormal;
  ide.indPres = indpresNaoSeAplica;
  ide.procEmi = procemiAplicativoContribuinte;
  ide.verProc = "Fiscora 1.0";

  TEmit& emit = n.Emit;
  emit.CNPJCPF = kCNPJEmit;
  emit.xNome = "EMPRESA TESTE LTDA";
  emit.EnderEmit.xLgr = "RUA A";
  emit.EnderEmit.nro = "10";
  emit.EnderEmit.xBairro = "CENTRO";
  emit.EnderEmit.cMun = kMunSaoPaulo;
  emit.EnderEmit.xMun = "SAO PAULO";
  emit.EnderEmit.UF = "SP";
  emit.EnderEmit.CEP = 1001000;
  emit.EnderEmit.fone = "(11) 3333-4444";
  emit.IE = kIESP;
  emit.CRT = crtRegimeNormal;

  TDest& dest = n.Dest;
  dest.CNPJCPF = kCNPJDest;
  dest.xNome = "CLIENTE TESTE";
  dest.EnderDest.xLgr = "AV B";
  dest.EnderDest.nro = "200";
  dest.EnderDest.xBairro = "JARDIM";
  dest.EnderDest.cMun = kMunSaoPaulo;
  dest.EnderDest.xMun = "SAO PAULO";
  dest.EnderDest.UF = "SP";
  dest.EnderDest.CEP = 2002000;
  dest.indIEDest = indiedestContribuinte;
  dest.IE = kIESP;

  // Layout 4.00 needs at least one payment; an empty list is an alert.
  n.pag.NovoItem().tPag = tpagSemPagamento;
}

// The key PreencherNota's fields give, computed here.
// A pick-up place in São Paulo, a person exempt from registration.
inline void PreencherRetirada(TRetirada& r) {
  r.CNPJCPF = "12345678909";
  r.xNome = "DEPOSITO";
  r.xLgr = "RUA R";
  r.nro = "1";
  r.xBairro = "BAIRRO";
  r.cMun = kMunSaoPaulo;
  r.xMun = "SAO PAULO";
  r.UF = "SP";
  r.IE = "ISENTO";
}

// The 43 digits of a key's fields joined, then its digit.
inline std::string ChaveDosCampos(std::string_view uf, std::string_view aamm, std::string_view documento,
                                  std::string_view modelo, std::string_view serie, std::string_view numero,
                                  std::string_view tpEmis, std::string_view codigo) {
  std::string chave;
  for (const std::string_view parte : {uf, aamm, documento, modelo, serie, numero, tpEmis, codigo}) chave += parte;
  return ComDigito(chave);
}

inline std::string ChaveDaNotaBase() {
  return ChaveDosCampos("35", "2612", kCNPJEmit, "55", "001", "000001234", "1", "40302011");
}

// From "<tag>" or "<tag " to the matching "</tag>" or the "/>" that ends an
// empty element; empty when the element is absent.
inline std::string Trecho(std::string_view xml, std::string_view tag, std::size_t desde = 0) {
  const std::string abre = "<" + std::string(tag);
  for (std::size_t p = xml.find(abre, desde); p != std::string_view::npos; p = xml.find(abre, p + 1)) {
    const char depois = p + abre.size() < xml.size() ? xml[p + abre.size()] : '\0';
    if (depois != '>' && depois != ' ' && depois != '/') continue;
    const std::size_t fimAbertura = xml.find('>', p);
    if (xml[fimAbertura - 1] == '/') return std::string(xml.substr(p, fimAbertura + 1 - p));
    const std::string fecha = "</" + std::string(tag) + ">";
    const std::size_t f = xml.find(fecha, p);
    if (f == std::string_view::npos) return {};
    return std::string(xml.substr(p, f + fecha.size() - p));
  }
  return {};
}

inline int Ocorrencias(std::string_view texto, std::string_view parte) {
  int n = 0;
  for (std::size_t p = texto.find(parte); p != std::string_view::npos; p = texto.find(parte, p + 1)) ++n;
  return n;
}

// Alerts that contain the text.
inline int AlertasCom(const TNFeW& w, std::string_view parte) {
  int n = 0;
  for (const std::string& a : w.Gerador().ListaDeAlertas()) n += a.find(parte) != std::string::npos ? 1 : 0;
  return n;
}

// The time zone fixed at "-03:00" and the random generator back to normal
// after each test.
class EscritorNFe : public ::testing::Test {
 protected:
  void SetUp() override {
    salvo_.Assign(TimeZoneConfGlobal());
    TTimeZoneConf manual;
    manual.SetModoDeteccao(tzManual);
    manual.SetTimeZoneStr("-03:00");
    TimeZoneConfGlobal().Assign(manual);
    PreencherNota(nota_);
  }
  void TearDown() override {
    TimeZoneConfGlobal().Assign(salvo_);
    Random::ResetSource();
  }

  // Builds and answers the text; the result of the build goes to ok_.
  std::string Gerar() {
    ok_ = escritor_.BuildXml();
    return escritor_.Gerador().ArquivoFormatoXML();
  }
  std::string Alertas() const {
    std::string s;
    for (const std::string& a : escritor_.Gerador().ListaDeAlertas()) s += a + "\n";
    return s;
  }

  TNFe nota_;
  TNFeW escritor_{nota_};
  bool ok_ = false;

 private:
  TTimeZoneConf salvo_;
};

}  // namespace nfewteste
