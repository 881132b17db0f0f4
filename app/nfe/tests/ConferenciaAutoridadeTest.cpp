// The check before signing against the test authority: a generated family of
// notes (ICMS codes × purposes × cents around the rate, the 27 states with an
// exempt recipient and each item that lets one through, every state's
// registration and its one-digit changes, and registrations stored in a
// customer's or a supplier's register with punctuation, blanks and letters)
// is written by the NF-e writer and handed to the authority's rules; both give
// the same code on every note, so every note the authority takes passes the
// check, and the check judges the IE as the note carries it.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ArquivosTeste.h"
#include "AutoridadeTeste.h"
#include "ConferenciaNFe.h"
#include "ZetaNFe.h"
#include "ZetaNFeNotasFiscais.h"
#include "pcnNFe.h"
#include "untGerenciarNFeMontar.h"

namespace {

Currency C(const char* texto) { return Currency::FromText(texto); }

// Each state's capital and a registration its arithmetic takes.
struct Estado {
  const char* uf;
  std::int32_t municipio;
  const char* ie;
};
constexpr Estado kEstados[] = {
    {"AC", 1200401, "0117780207921"}, {"AL", 2704302, "240167210"},     {"AP", 1600303, "034443371"},
    {"AM", 1302603, "605123543"},     {"BA", 2927408, "597933323"},     {"CE", 2304400, "065843142"},
    {"DF", 5300108, "0732241914500"}, {"ES", 3205309, "062582585"},     {"GO", 5208707, "103476113"},
    {"MA", 2111300, "125665393"},     {"MT", 5103403, "28023580640"},   {"MS", 5002704, "280675933"},
    {"MG", 3106200, "2218043365467"}, {"PA", 1501402, "152429689"},     {"PB", 2507507, "161369030"},
    {"PR", 4106902, "2544171065"},    {"PE", 2611606, "221413839"},     {"PI", 2211001, "199325154"},
    {"RJ", 3304557, "16558346"},      {"RN", 2408102, "202783545"},     {"RS", 4314902, "0453051561"},
    {"RO", 1100205, "73245266674497"}, {"RR", 1400100, "247584462"},    {"SC", 4205407, "671447130"},
    {"SE", 2800308, "820324850"},     {"SP", 3550308, "146703399773"},  {"TO", 1721000, "956323170"},
};

// One item of 100.00 carrying the ICMS code with its own figures.
struct Item {
  TCodigoCSTICMS cst = csticms00;
  TCodigoCSOSN csosn = icmssnNenhum;
  Currency vBC, pICMS, vICMS, vBCST, vICMSST, vICMSSTRet;
};

// Whose IE the case holds; the other parties' are sound.
enum class Parte { Destinatario, Emitente, Transportadora };

struct Caso {
  std::string nome;
  Parte parte = Parte::Destinatario;
  TCodigoFinNFe fin = finnfeNormal;
  Item item;
  TCodigoIndIEDest indIEDest = indiedestNaoContribuinte;
  std::string ie;
  const Estado* estado = &kEstados[25];  // SP
};

// The note as the builder fills the model: an issuer in São Paulo, the item,
// totals that add up.
void Preencher(TNFe& nfe, const Caso& c) {
  const bool simples = c.item.csosn != icmssnNenhum;
  nfe.Ide.cUF = 35;
  nfe.Ide.cMunFG = 3550308;
  nfe.Ide.nNF = 1;
  nfe.Ide.serie = 1;
  nfe.Ide.natOp = "VENDA";
  nfe.Ide.finNFe = c.fin;
  const bool devolucao = c.fin == finnfeDevolucao;
  nfe.Ide.tpAmb = taProducao;
  nfe.Emit.CNPJCPF = "11222333000181";
  nfe.Emit.xNome = "MERCEARIA";
  nfe.Emit.IE = "110042490114";
  nfe.Emit.EnderEmit.cMun = 3550308;
  nfe.Emit.EnderEmit.UF = "SP";
  nfe.Emit.CRT = simples ? crtSimplesNacional : crtRegimeNormal;
  if (c.parte == Parte::Emitente) {
    nfe.Ide.cUF = c.estado->municipio / 100000;
    nfe.Ide.cMunFG = c.estado->municipio;
    nfe.Emit.IE = c.ie;
    nfe.Emit.EnderEmit.cMun = c.estado->municipio;
    nfe.Emit.EnderEmit.UF = c.estado->uf;
  } else if (c.parte == Parte::Transportadora) {
    TTransporta& t = nfe.Transp.Transporta;
    t.CNPJCPF = "30241987000105";
    t.xNome = "TRANSPORTES RAPIDOS LTDA";
    t.IE = c.ie;
    t.UF = c.estado->uf;
  }
  nfe.Dest.CNPJCPF = "11444777000161";
  nfe.Dest.xNome = "COMPRADORA";
  nfe.Dest.indIEDest = c.indIEDest;
  if (c.parte == Parte::Destinatario) nfe.Dest.IE = c.ie;
  nfe.Dest.EnderDest.cMun = c.estado->municipio;
  nfe.Dest.EnderDest.UF = c.estado->uf;
  TDetCollectionItem& det = nfe.Det.IncluirItem();
  det.Prod.nItem = 1;
  det.Prod.cProd = "1";
  det.Prod.xProd = "AGUA MINERAL";
  det.Prod.NCM = "22011000";
  det.Prod.CFOP = devolucao ? "5202" : "5102";
  det.Prod.uCom = det.Prod.uTrib = "UN";
  det.Prod.qCom = det.Prod.qTrib = C("1");
  det.Prod.vUnCom = det.Prod.vUnTrib = 100;
  det.Prod.vProd = C("100");
  TICMS& icms = det.Imposto.ICMS;
  icms.CST = c.item.cst;
  icms.CSOSN = c.item.csosn;
  icms.vBC = c.item.vBC;
  icms.pICMS = c.item.pICMS;
  icms.vICMS = c.item.vICMS;
  icms.vBCST = c.item.vBCST;
  icms.vICMSST = c.item.vICMSST;
  icms.vICMSSTRet = c.item.vICMSSTRet;
  if (c.item.vICMSSTRet > Currency()) icms.vBCSTRet = C("100");
  TICMSTot& t = nfe.Total.ICMSTot;
  t.vBC = c.item.vBC;
  t.vICMS = c.item.vICMS;
  t.vBCST = c.item.vBCST;
  t.vST = c.item.vICMSST;
  t.vProd = C("100");
  t.vNF = C("100") + c.item.vICMSST;
}

// The codes whose group carries the item's own ICMS, and those carrying ST.
bool ComIcmsProprio(TCodigoCSTICMS cst) {
  return cst == csticms00 || cst == csticms10 || cst == csticms20 || cst == csticms51 || cst == csticms70 ||
         cst == csticms90;
}
bool ComST(TCodigoCSTICMS cst) { return cst == csticms10 || cst == csticms30 || cst == csticms70 || cst == csticms90; }

std::vector<Caso> Familia() {
  std::vector<Caso> casos;
  // ICMS codes × purposes × the ICMS a cent or two off base × rate.
  const TCodigoCSTICMS csts[] = {csticms00, csticms10, csticms20, csticms30, csticms40, csticms41,
                                 csticms50, csticms51, csticms60, csticms70, csticms90};
  const TCodigoFinNFe fins[] = {finnfeNormal, finnfeComplementar, finnfeAjuste, finnfeDevolucao};
  const char* const icmsDados[] = {"17.98", "17.99", "18.00", "18.01", "18.02", "12.00"};
  for (const TCodigoCSTICMS cst : csts)
    for (const TCodigoFinNFe fin : fins)
      for (const char* vICMS : icmsDados) {
        Caso c;
        c.nome =
            "CST " + CSTICMSParaTexto(cst) + " finNFe " + std::to_string(static_cast<int>(fin) + 1) + " vICMS " + vICMS;
        c.fin = fin;
        c.item.cst = cst;
        if (ComIcmsProprio(cst)) {
          c.item.vBC = C("100");
          c.item.pICMS = C("18");
          c.item.vICMS = C(vICMS);
        } else if (std::string(vICMS) != "18.00") {
          continue;
        }
        if (ComST(cst)) {
          c.item.vBCST = C("130");
          c.item.vICMSST = C("5.40");
        }
        casos.push_back(c);
      }
  // An exempt recipient in each state, with each kind of item.
  struct Isento {
    const char* nome;
    Item item;
  };
  const Isento itens[] = {
      {"CST 00", {csticms00, icmssnNenhum, C("100"), C("18"), C("18"), {}, {}, {}}},
      {"CST 10 with ST", {csticms10, icmssnNenhum, C("100"), C("18"), C("18"), C("130"), C("5.40"), {}}},
      {"CST 10 with ST zero", {csticms10, icmssnNenhum, C("100"), C("18"), C("18"), {}, {}, {}}},
      {"CST 60 with retained ST", {csticms60, icmssnNenhum, {}, {}, {}, {}, {}, C("18")}},
      {"CST 40", {csticms40, icmssnNenhum, {}, {}, {}, {}, {}, {}}},
      {"CST 41", {csticms41, icmssnNenhum, {}, {}, {}, {}, {}, {}}},
      {"CST 50", {csticms50, icmssnNenhum, {}, {}, {}, {}, {}, {}}},
      {"CSOSN 102", {csticms00, icmssn102, {}, {}, {}, {}, {}, {}}},
      {"CSOSN 103", {csticms00, icmssn103, {}, {}, {}, {}, {}, {}}},
      {"CSOSN 300", {csticms00, icmssn300, {}, {}, {}, {}, {}, {}}},
      {"CSOSN 400", {csticms00, icmssn400, {}, {}, {}, {}, {}, {}}},
      {"CSOSN 500 with retained ST", {csticms00, icmssn500, {}, {}, {}, {}, {}, C("18")}},
      {"CSOSN 201 with ST", {csticms00, icmssn201, {}, {}, {}, C("130"), C("5.40"), {}}},
  };
  for (const Estado& e : kEstados)
    for (const Isento& i : itens) {
      Caso c;
      c.nome = std::string("ISENTO in ") + e.uf + ", " + i.nome;
      c.item = i.item;
      c.indIEDest = indiedestIsento;
      c.estado = &e;
      casos.push_back(c);
    }
  // Each state's registration, each of its digits changed, and another state's.
  for (const Estado& e : kEstados) {
    const std::string ie = e.ie;
    std::vector<std::string> variantes{ie, ie.substr(1), ie + "0", kEstados[(&e - kEstados + 1) % 27].ie};
    for (std::size_t p = 0; p < ie.size(); ++p) {
      std::string outra = ie;
      outra[p] = static_cast<char>('0' + (outra[p] - '0' + 1) % 10);
      variantes.push_back(outra);
    }
    for (const std::string& v : variantes) {
      Caso c;
      c.nome = std::string("IE ") + v + " in " + e.uf;
      c.indIEDest = indiedestContribuinte;
      c.ie = v;
      c.estado = &e;
      c.item = {csticms00, icmssnNenhum, C("100"), C("18"), C("18"), {}, {}, {}};
      casos.push_back(c);
      // The same numbers as the company's own and as the carrier's.
      c.indIEDest = indiedestNaoContribuinte;
      c.parte = Parte::Emitente;
      c.nome = "issuer " + c.nome;
      casos.push_back(c);
      c.parte = Parte::Transportadora;
      c.nome = "carrier " + c.nome.substr(c.nome.find(' ') + 1);
      casos.push_back(c);
    }
  }
  // A registration as a register stored it, typed with its punctuation, blanks
  // or letters, for a customer buying (a column of 14) and for a supplier
  // receiving a return (a column of 15); the builder names the recipient from it.
  struct Cadastro {
    const char* nome;
    TCodigoFinNFe fin;
    std::size_t largura;
  };
  const Cadastro cadastros[] = {{"customer", finnfeNormal, 14}, {"supplier", finnfeDevolucao, 15}};
  const auto pontuado = [](const std::string& digitos, char separador) {
    std::string texto;
    for (std::size_t i = 0; i < digitos.size(); ++i) {
      if (i > 0 && i + 1 == digitos.size())
        texto += separador == ' ' ? ' ' : '-';
      else if (i > 0 && i % 3 == 0)
        texto += separador;
      texto += digitos[i];
    }
    return texto;
  };
  std::vector<std::pair<std::string, const Estado*>> guardadas;
  for (const Estado& e : kEstados) {
    std::string errada = e.ie;
    errada.back() = static_cast<char>('0' + (errada.back() - '0' + 1) % 10);
    for (const std::string& ie : {std::string(e.ie), errada})
      for (const std::string& texto :
           {pontuado(ie, '.'), pontuado(ie, '/'), pontuado(ie, ' '), " " + ie + " ", "P" + ie, ie + "X", "IE" + ie})
        guardadas.emplace_back(texto, &e);
  }
  for (const char* texto : {"ISENTO", " isento ", "Isento", "00", "0 0", "", " ", "NAO TEM", "ISENT0", "S/N"})
    guardadas.emplace_back(texto, &kEstados[25]);
  guardadas.emplace_back("isento", &kEstados[18]);  // RJ takes an exempt recipient
  guardadas.emplace_back("P398259793930", &kEstados[25]);
  guardadas.emplace_back("345837046660X", &kEstados[25]);
  guardadas.emplace_back("096 0001239", &kEstados[20]);
  for (const Cadastro& cadastro : cadastros)
    for (const auto& [texto, estado] : guardadas) {
      if (texto.size() > cadastro.largura) continue;
      Caso c;
      c.nome = std::string(cadastro.nome) + " IE \"" + texto + "\" in " + estado->uf;
      c.fin = cadastro.fin;
      const TInscricaoDestinatario inscricao = InscricaoDoDestinatario("11.444.777/0001-61", texto);
      c.indIEDest = inscricao.indIEDest;
      c.ie = inscricao.IE;
      c.estado = estado;
      c.item = {csticms00, icmssnNenhum, C("100"), C("18"), C("18"), {}, {}, {}};
      casos.push_back(c);
    }
  Caso semIe;
  semIe.nome = "contributor without IE";
  semIe.indIEDest = indiedestContribuinte;
  semIe.item = {csticms00, icmssnNenhum, C("100"), C("18"), C("18"), {}, {}, {}};
  casos.push_back(semIe);
  return casos;
}

}  // namespace

TEST(ConferenciaAutoridade, TheCheckAndTheAuthorityAgreeOnEveryNote) {
  const std::vector<Caso> casos = Familia();
  TempDir pasta("conferencia");
  TZetaNFe componente;
  std::vector<int> codigos;
  for (std::size_t n = 0; n < casos.size(); ++n) {
    componente.ListaNotas().Clear();
    NotaFiscal& nota = componente.ListaNotas().NovaNota();
    Preencher(nota.NFe(), casos[n]);
    const std::string xml = nota.MontarXML();
    std::ofstream(pasta.File(std::to_string(n) + ".xml"), std::ios::binary) << xml;
    const std::optional<TRecusaConferencia> r = ConferirAntesDeAssinar(nota.NFe());
    codigos.push_back(r ? r->Codigo : 0);
  }
  const std::vector<int> autoridade = CodigosDaAutoridade(pasta.Path(), casos.size());
  ASSERT_EQ(autoridade.size(), casos.size());
  std::map<int, int> porCodigo;
  std::map<std::string, std::map<int, int>> porCadastro;
  for (std::size_t n = 0; n < casos.size(); ++n) {
    const int codigo = autoridade[n];
    EXPECT_EQ(codigos[n], codigo) << casos[n].nome;
    ++porCodigo[codigo];
    ++porCadastro[casos[n].nome.substr(0, casos[n].nome.find(' '))][codigo];
  }
  // The family reaches each rule and the notes the authority takes, the
  // stored registrations of both registers among them.
  for (const int codigo : {0, 210, 232, 528, 805}) EXPECT_GT(porCodigo[codigo], 0) << codigo;
  for (const char* cadastro : {"customer", "supplier"})
    for (const int codigo : {0, 210, 232, 805}) EXPECT_GT(porCadastro[cadastro][codigo], 0) << cadastro << codigo;
  for (const auto& [parte, codigo] : {std::pair<const char*, int>{"issuer", 209}, {"carrier", 544}})
    for (const int c : {0, codigo}) EXPECT_GT(porCadastro[parte][c], 0) << parte << c;
}

// A return that copies a purchase's CST 90 ICMS, base 100,00 at 18 % with
// ICMS 12,00, passes: the rate binds only the codes the authority checks.
TEST(ConferenciaAutoridade, AReturnCopyingAPurchasesCst90IcmsPasses) {
  for (const TCodigoFinNFe fin : {finnfeDevolucao, finnfeNormal}) {
    Caso c;
    c.fin = fin;
    c.item = {csticms90, icmssnNenhum, C("100"), C("18"), C("12"), {}, {}, {}};
    TNFe nfe;
    Preencher(nfe, c);
    EXPECT_FALSE(ConferirAntesDeAssinar(nfe)) << static_cast<int>(fin);
  }
}
