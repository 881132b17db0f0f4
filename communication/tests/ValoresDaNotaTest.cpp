// Amounts as the layout writes them: digits, and after one '.' at most the
// layout's decimals, never a sign. A note whose amount holds anything else is
// refused on every way in, naming the element, as the authority's schema
// would; every honest amount loads as its number. The emission date the key
// repeats is read under the name of the note's own layout, and "Validar
// Assinatura" gives its verdict on a 2.00 note, whose schema is not shipped.
// A protocol's receipt date takes the form its schema gives it.

#include <gtest/gtest.h>

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <regex>
#include <set>

#include "AdulteracaoTeste.h"
#include "ArquivosTeste.h"
#include "CertificadosTeste.h"
#include "Clock.h"
#include "NotaTeste.h"
#include "NotasReferenciaTeste.h"
#include "OcorrenciasLeiauteTeste.h"
#include "XmlTeste.h"
#include "ZetaNFe.h"
#include "ZetaNFeException.h"
#include "ZetaNFeNotasFiscais.h"
#include "pcnLeiauteNFeTabela.h"
#include "pcnNFe.h"

using namespace adulteracao;

namespace {

constexpr const char* kRecusa = "Conteúdo não aceito na NF-e: elemento ";

// What the authority's schema refuses in any amount; a decimal and a digit
// before the point past the element's own format are added to them (Hostis).
const std::vector<std::string> kHostis = {
    "abc", "", "500.00abc", "quinhentos", "-5.00", "+5.00", "5,00", " 5.00", "5.00 ", "5.00\n", "1e3",
    ".50", "5.", "1.2.3", "0x1A", "\xEF\xBC\x95.00" /* a fullwidth 5 */, "5&#46;00x", "-0",
};

// Every leaf of the note, in order: its name and where its text stands.
struct Folha {
  std::string nome;
  std::size_t inicio, tamanho;
};

std::vector<Folha> Folhas(const std::string& xml) {
  static const std::regex folha("<([A-Za-z0-9]+)>([^<]*)</\\1>");
  std::vector<Folha> r;
  for (auto m = std::sregex_iterator(xml.begin(), xml.end(), folha); m != std::sregex_iterator(); ++m)
    r.push_back({(*m)[1].str(), static_cast<std::size_t>(m->position(2)), static_cast<std::size_t>(m->length(2))});
  return r;
}

std::string ComValor(std::string xml, const Folha& f, const std::string& valor) {
  return xml.replace(f.inicio, f.tamanho, valor);
}

// The amount format of a name in the layout, by any parent (the note's
// amounts are amounts wherever they stand); {0, 0} for text.
std::pair<int, int> Formato(TVersaoLeiauteNFe versao, const std::string& nome) {
  for (const leiaute_nfe::LugarLeiaute& l : leiaute_nfe::Tabela(versao).lugares)
    if (l.filho == nome && l.decimais > 0) return {l.inteiros, l.decimais};
  return {0, 0};
}

// The hostile values of one element: the fixed ones and those one digit past
// its format.
std::vector<std::string> Hostis(std::pair<int, int> formato) {
  std::vector<std::string> r = kHostis;
  r.push_back("1." + std::string(static_cast<std::size_t>(formato.second) + 1, '1'));
  r.push_back(std::string(static_cast<std::size_t>(formato.first) + 1, '9'));
  return r;
}

class ValoresDaNota : public ::testing::Test {
 protected:
  void SetUp() override {
    Clock::SetNow(EncodeDateTime(2024, 5, 10, 10, 30, 0, 0));
    ConfigurarCarga(nfe_);
    ConfigurarAssinante(escritor_);
  }
  void TearDown() override { Clock::ResetNow(); }

  // What one way in took: the note's total, or why it refused.
  std::string Carregar(const std::function<bool(TNotasFiscais&)>& carregar) {
    TNotasFiscais& lista = nfe_.ListaNotas();
    if (std::string recusa = Recusa(lista, carregar); !recusa.empty()) return recusa;
    return "vNF=" + std::to_string(lista.Nota(lista.Count() - 1).NFe().Total.ICMSTot.vNF.ToDouble());
  }

  // "Validar Assinatura" on the text: empty when valid.
  std::string Validar(const std::string& xml) {
    nfe_.ListaNotas().Clear();
    NotaFiscal& nota = nfe_.ListaNotas().NovaNota();
    nota.DefinirXMLOriginal(xml);
    return nota.ConferirAssinatura() ? std::string() : nota.ErroValidacao();
  }

  // Each way the program takes a file or text in: opening it (the DANFE's),
  // sending it, a text, one note, processed with its protocol; and "Validar
  // Assinatura". What each gave.
  std::vector<std::pair<std::string, std::string>> PorCadaCaminho(const std::string& xml, const std::string& chave) {
    const std::string processada = Processada(xml, Protocolo(chave, DigestValue(xml)));
    std::vector<std::pair<std::string, std::string>> caminhos = PeloTexto(xml);
    caminhos.insert(caminhos.end() - 1,
                    std::pair<std::string, std::string>{
                        "processed", Carregar([&](TNotasFiscais& l) { return l.CarregarTexto(processada); })});
    return caminhos;
  }

  // The same ways in for the text as it stands (a processed note's too),
  // but for its processed form.
  std::vector<std::pair<std::string, std::string>> PeloTexto(const std::string& xml) {
    const std::string arquivo = pasta_.File("nota.xml");
    std::ofstream(arquivo, std::ios::binary | std::ios::trunc) << xml;
    const std::string validacao = Validar(xml);
    return {
        {"open", Carregar([&](TNotasFiscais& l) { return l.CarregarArquivo(arquivo); })},
        {"send", Carregar([&](TNotasFiscais& l) { return l.CarregarArquivo(arquivo, false); })},
        {"text", Carregar([&](TNotasFiscais& l) { return l.CarregarTexto(xml); })},
        {"note", Carregar([&](TNotasFiscais& l) { return l.NovaNota().CarregarXML(xml); })},
        {"Validar Assinatura", validacao.empty() ? "válida" : "recusado: " + validacao},
    };
  }

  // The writer's own note at a layout, as written before signing; `mais`
  // adds to its model.
  std::string NotaDoEscritor(TpcnVersaoDF versao, std::string& chave,
                             const std::function<void(TNFe&)>& mais = nullptr) {
    escritor_.Configuracoes().Geral().VersaoDF = versao;
    escritor_.ListaNotas().Clear();
    NotaFiscal& nota = escritor_.ListaNotas().NovaNota();
    notas_referencia::VendaSimples(nota.NFe(), 2);
    if (mais) mais(nota.NFe());
    nota.NFe().infNFe.Versao = VersaoDFParaNumero(versao);  // the reference note is dated 4.00
    const std::string xml = nota.MontarXML();
    chave = nota.NumeroChave();
    return xml.substr(xml.find("<NFe"));
  }

  TZetaNFe nfe_;
  TZetaNFe escritor_;
  TempDir pasta_{"valores-da-nota"};
};

}  // namespace

// Signed by the issuer (xmlsec1 accepts each), the note still states no amount.
TEST_F(ValoresDaNota, HostileAmountsAreRefusedNamingTheElementOnEveryWayIn) {
  const std::string base = NotaTeste(1);
  std::set<std::string> vistos;
  for (const Folha& f : Folhas(base)) {
    // The total, an item's quantity, price and value, a tax rate, a payment.
    if (!std::set<std::string>{"vNF", "qCom", "vUnCom", "vProd", "pICMS", "vPag"}.contains(f.nome) ||
        !vistos.insert(f.nome).second)
      continue;
    bool conferida = false;
    for (const std::string& valor : Hostis(Formato(TVersaoLeiauteNFe::v400, f.nome))) {
      SCOPED_TRACE(f.nome + " = \"" + valor + "\"");
      const std::string xml = AssinarComXmlsec(ComValor(base, f, valor), kChaveTeste, pasta_);
      // Signed alike whatever the value: one verification per element tells it.
      if (!conferida) {
        conferida = VerificarComXmlsec(xml, pasta_);
        ASSERT_TRUE(conferida);
      }
      for (const auto& [caminho, lido] : PorCadaCaminho(xml, kChaveTeste)) {
        SCOPED_TRACE(caminho);
        EXPECT_NE(lido.find(kRecusa + std::string("<") + f.nome + ">"), std::string::npos) << lido;
      }
    }
  }
  EXPECT_EQ(vistos.size(), 6u);
}

// Every amount the layout types in the note, whatever it stands for, at each
// layout the program reads.
TEST_F(ValoresDaNota, EveryAmountOfEachLayoutMustBeANumber) {
  for (const TpcnVersaoDF versao : {ve200, ve310, ve400}) {
    SCOPED_TRACE(VersaoDFParaNumero(versao));
    std::string chave;
    const std::string base = NotaDoEscritor(versao, chave);
    const TVersaoLeiauteNFe leiaute = *VersaoLeiauteNFe(versao == ve200 ? "2.00" : versao == ve310 ? "3.10" : "4.00");
    const std::string honesta = Carregar([&](TNotasFiscais& l) { return l.CarregarTexto(base); });
    ASSERT_EQ(honesta.rfind("vNF=", 0), 0u) << honesta;
    int quantias = 0;
    for (const Folha& f : Folhas(base)) {
      const std::pair<int, int> formato = Formato(leiaute, f.nome);
      if (formato.second == 0) continue;
      ++quantias;
      for (const std::string& valor : {std::string("abc"), std::string(), std::string("-1.00"),
                                       "1." + std::string(static_cast<std::size_t>(formato.second) + 1, '0')}) {
        SCOPED_TRACE(f.nome + " = \"" + valor + "\"");
        const std::string lido = Carregar([&](TNotasFiscais& l) { return l.CarregarTexto(ComValor(base, f, valor)); });
        EXPECT_EQ(lido.rfind("recusado: " + std::string(kRecusa) + "<" + f.nome + ">", 0), 0u) << lido;
      }
    }
    EXPECT_GT(quantias, 20);
  }
}

// Every field of the writer's note at each layout that the schema types with
// digits (a count, a code, a list of rates) or as a date, once per group's
// model, holding what no such field takes, signed by the issuer: refused on
// every way in and by "Validar Assinatura", naming the element in Portuguese.
// A date loses its day or its time. The honest note loads on every way.
TEST_F(ValoresDaNota, EveryFieldTypedWithDigitsOrAsADateMustHoldItsForm) {
  using namespace leiaute_nfe;
  const std::vector<std::string> naoNumeros = {"abc", "", "-1", "1.2e1", "12.00x", " 1", "\xEF\xBC\x91"};
  for (const TpcnVersaoDF versao : {ve200, ve310, ve400}) {
    SCOPED_TRACE(VersaoDFParaNumero(versao));
    std::string chave;
    const std::string base = NotaDoEscritor(versao, chave);
    const TVersaoLeiauteNFe leiaute = *VersaoLeiauteNFe(versao == ve200 ? "2.00" : versao == ve310 ? "3.10" : "4.00");
    const TabelaLeiaute t = Tabela(leiaute);
    for (const auto& [caminho, lido] : PorCadaCaminho(AssinarComXmlsec(base, chave, pasta_), chave)) {
      SCOPED_TRACE(caminho);
      EXPECT_TRUE(caminho == "Validar Assinatura" ? lido == "válida" : lido.starts_with("vNF=")) << lido;
    }
    std::set<std::pair<int, std::string>> feitos;
    std::size_t vez = 0;
    bool data = false;
    for (const OcorrenciaLeiaute& o : OcorrenciasNoLeiaute(leiaute, base)) {
      const ModeloLeiaute& m = t.modelos[static_cast<std::size_t>(o.modelo)];
      const LugarLeiaute& l = t.lugares[static_cast<std::size_t>(m.primeiroLugar + o.lugar)];
      if (l.forma < 0 || !feitos.emplace(o.modelo, o.nome).second) continue;
      const std::string atual = base.substr(o.fimAbertura, o.inicioFechamento - o.fimAbertura);
      std::vector<std::string> valores = {naoNumeros[vez++ % naoNumeros.size()]};
      // A date without its day, or a date and time without its time.
      if (std::regex_match(atual, std::regex("[0-9]{4}-[0-9]{2}-[0-9]{2}(T.*)?"))) {
        data = true;
        valores.push_back(atual.size() > 10 ? atual.substr(0, 10) : atual.substr(0, 8) + "00");
      }
      for (const std::string& valor : valores) {
        SCOPED_TRACE(o.nome + " em " + o.pai + " = \"" + valor + "\"");
        std::string variante = base;
        variante.replace(o.fimAbertura, o.inicioFechamento - o.fimAbertura, valor);
        const std::string recusa = kRecusa + std::string("<") + o.nome + ">";
        for (const auto& [caminho, lido] : PorCadaCaminho(AssinarComXmlsec(variante, chave, pasta_), chave)) {
          SCOPED_TRACE(caminho);
          EXPECT_NE(lido.find(recusa + (valor.empty() ? " vazio: o leiaute pede " : " com \"" + valor +
                                                                                         "\": o leiaute pede ")),
                    std::string::npos)
              << lido;
        }
      }
    }
    EXPECT_TRUE(data);
    EXPECT_GT(feitos.size(), 20u);
  }
}

// Every part of every date the writer's note carries at each layout (year,
// month, day, hour, minute, second, the zone's sign and hours; emission,
// exit, contingency and due dates), and the
// attributes the layout types with digits (the item's number, a cane
// delivery's day), each holding what its form does not take, signed by the
// issuer: refused on every way in and by "Validar Assinatura", in Portuguese,
// naming the element or attribute, never as a failed conversion. The note
// with its delivery of cane loads whole on every way.
TEST_F(ValoresDaNota, EveryDatePartAndDigitAttributeMustHoldItsForm) {
  using namespace leiaute_nfe;
  // Where each part stands in a date, a time or both, and what it must not hold.
  struct Parte {
    std::size_t inicio, tamanho;
    std::vector<std::string> erradas;
  };
  const std::vector<std::string> ano = {"1999", "2,24", "20a4"}, mes = {"0,", "00", "13", "1a"},
                                 dia = {"00", "32", "0,", "3a"}, hora = {"24", "0,", "2a"}, minuto = {"60", ",0"},
                                 segundo = {"60", "6,"}, sinal = {",", " ", "Z"}, horasFuso = {"1,", "13", "1a"};
  const auto partes = [&](FormaLeiaute::Tipo tipo) {
    const std::size_t h = tipo == FormaLeiaute::Hora ? 0 : 11;
    std::vector<Parte> r;
    if (tipo != FormaLeiaute::Hora) r = {{0, 4, ano}, {5, 2, mes}, {8, 2, dia}};
    if (tipo != FormaLeiaute::Data) r.insert(r.end(), {{h, 2, hora}, {h + 3, 2, minuto}, {h + 6, 2, segundo}});
    if (tipo == FormaLeiaute::DataHoraFuso) r.insert(r.end(), {{19, 1, sinal}, {20, 2, horasFuso}});
    return r;
  };
  // Every kind of date the layouts write: the exit's date and time, the
  // contingency's, a due date; and a delivery of cane on two days.
  const auto mais = [](TNFe& n) {
    n.Ide.dSaiEnt = n.Ide.dEmi;
    n.Ide.hSaiEnt = n.Ide.dEmi - static_cast<int>(n.Ide.dEmi);
    n.Ide.dhCont = n.Ide.dEmi;
    n.Ide.xJust = "Falha de comunicacao com a autoridade fiscal";
    TDupCollectionItem& dup = n.Cobr.dup.NovoItem();
    dup.nDup = "001";
    dup.dVenc = n.Ide.dEmi + 30;
    dup.vDup = n.Total.ICMSTot.vNF;
    n.cana.safra = "2024/2025";
    n.cana.ref = "05/2024";
    for (const int d : {1, 31}) {
      TForDiaCollectionItem& f = n.cana.forDia.NovoItem();
      f.dia = d;
      f.qtde = 10;
    }
    n.cana.qTotMes = 20;
    n.cana.qTotGer = 20;
  };
  for (const TpcnVersaoDF versao : {ve200, ve310, ve400}) {
    SCOPED_TRACE(VersaoDFParaNumero(versao));
    std::string chave;
    const std::string base = NotaDoEscritor(versao, chave, mais);
    const TVersaoLeiauteNFe leiaute = *VersaoLeiauteNFe(versao == ve200 ? "2.00" : versao == ve310 ? "3.10" : "4.00");
    const TabelaLeiaute t = Tabela(leiaute);
    for (const auto& [caminho, lido] : PorCadaCaminho(AssinarComXmlsec(base, chave, pasta_), chave)) {
      SCOPED_TRACE(caminho);
      EXPECT_TRUE(caminho == "Validar Assinatura" ? lido == "válida" : lido.starts_with("vNF=")) << lido;
    }
    // Each variant: where its text stands in the note, what it holds, what
    // the refusal begins with.
    struct Variante {
      std::size_t inicio, tamanho;
      std::string valor, recusa;
    };
    std::vector<Variante> variantes;
    std::set<std::string> datas;
    std::size_t vez = 0;
    for (const OcorrenciaLeiaute& o : OcorrenciasNoLeiaute(leiaute, base)) {
      const ModeloLeiaute& m = t.modelos[static_cast<std::size_t>(o.modelo)];
      const LugarLeiaute& l = t.lugares[static_cast<std::size_t>(m.primeiroLugar + o.lugar)];
      if (l.forma < 0 || kFormasLeiaute[static_cast<std::size_t>(l.forma)].tipo <= FormaLeiaute::Lista ||
          !datas.insert(o.nome).second)
        continue;
      const std::string atual = base.substr(o.fimAbertura, o.inicioFechamento - o.fimAbertura);
      for (const Parte& p : partes(kFormasLeiaute[static_cast<std::size_t>(l.forma)].tipo)) {
        std::string valor = atual;
        valor.replace(p.inicio, p.tamanho, p.erradas[vez++ % p.erradas.size()]);
        variantes.push_back({o.fimAbertura, atual.size(), valor,
                             kRecusa + std::string("<") + o.nome + "> com \"" + valor + "\": o leiaute pede uma "});
      }
    }
    EXPECT_EQ(datas.size(), versao == ve200 ? 5u : 4u);
    // The first item's number and the first delivery's day.
    const struct {
      const char* antes;
      const char* atributo;
      const char* elemento;
      std::vector<std::string> errados;
      const char* pede;
    } atributos[] = {
        {"<det nItem=\"", "nItem", "det", {"abc", "0", "01", "1000", ""}, "um número de 1 a 990, sem zeros à esquerda"},
        {"<forDia dia=\"", "dia", "forDia", {"abc", "32", "0", "01"}, "um número de 1 a 31, sem zeros à esquerda"},
    };
    for (const auto& a : atributos) {
      const std::size_t inicio = base.find(a.antes);
      ASSERT_NE(inicio, std::string::npos) << a.antes;
      const std::size_t valor = inicio + std::strlen(a.antes);
      for (const std::string& errado : a.errados)
        variantes.push_back({valor, base.find('"', valor) - valor, errado,
                             "Conteúdo não aceito na NF-e: atributo " + std::string(a.atributo) + " de <" + a.elemento +
                                 ">" + (errado.empty() ? " vazio" : " com \"" + errado + "\"") + ": o leiaute pede " +
                                 a.pede});
    }
    for (const Variante& v : variantes) {
      SCOPED_TRACE(v.valor);
      std::string variante = base;
      variante.replace(v.inicio, v.tamanho, v.valor);
      for (const auto& [caminho, lido] : PorCadaCaminho(AssinarComXmlsec(variante, chave, pasta_), chave)) {
        SCOPED_TRACE(caminho);
        EXPECT_NE(lido.find(v.recusa), std::string::npos) << lido;
      }
    }
  }
}

// The protocol's receipt date is read as the processed note's schema types
// it: from 3.10 on a date and time with one of the layout's zones and nothing
// around it, so one without a zone or with a blank is refused in Portuguese on
// every way in, naming it, as the shipped schema refuses it; every zone the
// layout writes loads. A 2.00 note's, typed then as any date and time, may
// still come without its zone.
TEST_F(ValoresDaNota, TheProtocolsReceiptDateMustBeADateAndTimeWithItsZone) {
  const std::string certa = "<dhRecbto>2026-12-12T10:35:00-03:00</dhRecbto>";
  const std::vector<std::string> honestas = {"2026-12-12T10:35:00-03:00", "2026-12-12T10:35:00-00:00",
                                             "2026-12-12T10:35:00+00:00", "2026-12-12T10:35:00-11:00",
                                             "2026-12-12T10:35:00+11:00", "2026-12-12T10:35:00+12:00",
                                             "2026-12-12T10:35:00+05:00"};
  // Refused from 3.10 on; what a 2.00 note's protocol may hold.
  const std::vector<std::string> semFuso = {"2026-12-12T10:35:00", " 2026-12-12T10:35:00-03:00",
                                            "2026-12-12T10:35:00-03:00 ", "\n2026-12-12T10:35:00-03:00",
                                            " 2026-12-12T10:35:00"};
  const std::vector<std::string> erradas = {
      "2026-1,-12T10:35:00-03:00", "2026-12-12T10:35:00,03:00", "abc", "2026-02-30T10:35:00",
      "2026-12-12T10:35:00+05:30", "2026-12-12T10:35:00-12:00", ""};
  for (const TpcnVersaoDF versao : {ve200, ve310, ve400}) {
    const std::string numero = versao == ve200 ? "2.00" : versao == ve310 ? "3.10" : "4.00";
    SCOPED_TRACE(numero);
    std::string chave;
    const std::string xml = AssinarComXmlsec(NotaDoEscritor(versao, chave), chave, pasta_);
    // The processed note and its protocol of the note's own layout.
    const std::string processada = TrocarTodos(Processada(xml, Protocolo(chave, DigestValue(xml))), "versao=\"4.00\"",
                                               "versao=\"" + numero + "\"");
    ASSERT_NE(processada.find(certa), std::string::npos);
    const auto comData = [&](const std::string& data) {
      return Trocar(processada, certa, "<dhRecbto>" + data + "</dhRecbto>");
    };
    const std::string esquema = std::string(FISCORA_SOURCE_DIR) + "/resources/schemas/procNFe_v" + numero + ".xsd";
    const bool comEsquema = versao != ve200;  // 2.00's is not shipped
    // Whether the shipped schema refuses the receipt date; what else it says
    // of the writer's note is no matter here.
    const auto esquemaRecusaData = [&](const std::string& texto) {
      return Xmllint("--noout --nonet --schema '" + esquema + "'", texto).saida.find("dhRecbto") != std::string::npos;
    };
    std::vector<std::string> aceitas = honestas, recusadas = erradas;
    std::vector<std::string>& antigas = versao == ve200 ? aceitas : recusadas;
    antigas.insert(antigas.end(), semFuso.begin(), semFuso.end());
    for (const std::string& data : aceitas) {
      SCOPED_TRACE("\"" + data + "\"");
      const std::string texto = comData(data);
      if (comEsquema) {
        EXPECT_FALSE(esquemaRecusaData(texto));
      }
      for (const auto& [caminho, lido] : PeloTexto(texto)) {
        SCOPED_TRACE(caminho);
        EXPECT_TRUE(caminho == "Validar Assinatura" ? lido == "válida" : lido.starts_with("vNF=")) << lido;
      }
    }
    for (const std::string& data : recusadas) {
      SCOPED_TRACE("\"" + data + "\"");
      const std::string texto = comData(data);
      // The pattern's class lets a comma stand for the zone's sign; no zone is written so.
      if (comEsquema && data != "2026-12-12T10:35:00,03:00") {
        EXPECT_TRUE(esquemaRecusaData(texto));
      }
      const std::string recusa = "Conteúdo não aceito na NF-e: elemento <dhRecbto>" +
                                 (data.empty() ? std::string(" vazio") : " com \"" + data + "\"") +
                                 ": o leiaute pede uma data e hora que existam, no formato AAAA-MM-DDThh:mm:ss "
                                 "seguido do fuso horário (como -03:00)";
      for (const auto& [caminho, lido] : PeloTexto(texto)) {
        SCOPED_TRACE(caminho);
        EXPECT_TRUE(lido.starts_with("recusado: ")) << lido;
        EXPECT_NE(lido.find(recusa), std::string::npos) << lido;
      }
    }
  }
}

// Any count of decimals up to the layout's, zero and the biggest value the
// layout writes: each loads as its number.
TEST_F(ValoresDaNota, HonestAmountsLoadAsTheirNumber) {
  const std::string base = NotaTeste(1);
  struct Campo {
    const char* nome;
    std::function<double(const TNFe&)> lido;
  };
  const Campo campos[] = {
      {"vNF", [](const TNFe& n) { return n.Total.ICMSTot.vNF.ToDouble(); }},
      {"qCom", [](const TNFe& n) { return n.Det[0].Prod.qCom.ToDouble(); }},
      {"vUnCom", [](const TNFe& n) { return n.Det[0].Prod.vUnCom; }},
      {"vProd", [](const TNFe& n) { return n.Det[0].Prod.vProd.ToDouble(); }},
      {"pICMS", [](const TNFe& n) { return n.Det[0].Imposto.ICMS.pICMS.ToDouble(); }},
      {"vPag", [](const TNFe& n) { return n.pag[0].vPag.ToDouble(); }},
  };
  const std::vector<Folha> folhas = Folhas(base);
  for (const Campo& c : campos) {
    const auto f = std::find_if(folhas.begin(), folhas.end(), [&](const Folha& x) { return x.nome == c.nome; });
    ASSERT_NE(f, folhas.end()) << c.nome;
    const auto [inteiros, decimais] = Formato(TVersaoLeiauteNFe::v400, c.nome);
    ASSERT_GT(decimais, 0) << c.nome;
    std::vector<std::string> valores;
    for (int casas = 0; casas <= decimais; ++casas) {
      const std::string fracao = casas == 0 ? "" : "." + std::string(static_cast<std::size_t>(casas), '0');
      valores.push_back("0" + fracao);
      valores.push_back("7" + (casas == 0 ? "" : "." + std::string(static_cast<std::size_t>(casas - 1), '0') + "5"));
    }
    // The biggest the layout writes, where a whole share of it has room in
    // the model's four places (a rate is at most 100).
    if (decimais <= 4) valores.push_back(std::string(static_cast<std::size_t>(inteiros), '9') + "." +
                                         std::string(static_cast<std::size_t>(decimais), '9'));
    valores.push_back("1" + std::string(static_cast<std::size_t>(inteiros - 1), '0'));
    for (const std::string& valor : valores) {
      SCOPED_TRACE(std::string(c.nome) + " = \"" + valor + "\"");
      const std::string lido = Carregar([&](TNotasFiscais& l) { return l.CarregarTexto(ComValor(base, *f, valor)); });
      ASSERT_EQ(lido.rfind("vNF=", 0), 0u) << lido;
      // Read apart from the locale, which the Brazilian run sets to a comma.
      double esperado = 0;
      std::from_chars(valor.data(), valor.data() + valor.size(), esperado);
      EXPECT_DOUBLE_EQ(c.lido(nfe_.ListaNotas().Nota(0).NFe()), esperado);
    }
  }
}

// A 2.00 note is dated by its dEmi; a dhEmi in it is no name of its layout,
// read by nothing: whichever date it holds, the key must name dEmi's month.
TEST_F(ValoresDaNota, A200NoteIsDatedByItsDEmiWhateverForeignDateItCarries) {
  std::string chave;
  const std::string base = NotaDoEscritor(ve200, chave);
  std::smatch m;
  ASSERT_TRUE(std::regex_search(base, m, std::regex("<dEmi>([0-9]{4})-([0-9]{2})-([0-9]{2})</dEmi>"))) << base;
  const std::string propria = m[0].str();
  const int ano = std::stoi(m[1].str()), mes = std::stoi(m[2].str());
  ASSERT_EQ(chave.substr(2, 4), m[1].str().substr(2) + m[2].str());
  const auto data = [](int a, int mm) {
    char texto[16];
    std::snprintf(texto, sizeof texto, "%04d-%02d-10", a + (mm - 1) / 12, (mm - 1) % 12 + 1);
    return std::string(texto);
  };
  const std::string doMes = data(ano, mes);
  // dEmi in the key's month or another; beside it no dhEmi, or one naming
  // the key's month or another.
  for (const std::string& dEmi : {doMes, data(ano, mes + 1), data(ano + 1, mes), data(ano - 1, mes + 11)}) {
    for (const std::string& dhEmi : {std::string(), doMes + "T10:00:00-03:00", data(ano, mes + 1) + "T10:00:00-03:00"}) {
      SCOPED_TRACE("dEmi " + dEmi + " dhEmi " + dhEmi);
      const std::string datas = "<dEmi>" + dEmi + "</dEmi>" + (dhEmi.empty() ? "" : "<dhEmi>" + dhEmi + "</dhEmi>");
      const std::string xml = AssinarComXmlsec(Trocar(base, propria, datas), chave, pasta_);
      for (const auto& [caminho, lido] : PorCadaCaminho(xml, chave)) {
        SCOPED_TRACE(caminho);
        if (dEmi == doMes) {
          EXPECT_TRUE(caminho == "Validar Assinatura" ? lido == "válida" : lido.starts_with("vNF=")) << lido;
        } else {
          EXPECT_NE(lido.find("Chave de acesso não confere com a nota: o ano e o mês da emissão (dEmi " + dEmi +
                              ") diferem dos da chave (" + chave.substr(2, 4) + ")"),
                    std::string::npos)
              << lido;
        }
      }
    }
  }
}

// The program's own 2.00 note: its signature is judged, and the schema's
// verdict says that no schema of that layout is shipped instead of escaping.
TEST_F(ValoresDaNota, ValidarAssinaturaGivesItsVerdictOnTheProgramsOwn200Note) {
  for (const TpcnVersaoDF versao : {ve200, ve400}) {
    SCOPED_TRACE(VersaoDFParaNumero(versao));
    escritor_.Configuracoes().Geral().VersaoDF = versao;
    escritor_.ListaNotas().Clear();
    NotaFiscal& propria = escritor_.ListaNotas().NovaNota();
    notas_referencia::VendaSimples(propria.NFe(), 2);
    propria.NFe().infNFe.Versao = VersaoDFParaNumero(versao);
    propria.AssinarNota();
    nfe_.ListaNotas().Clear();
    NotaFiscal& nota = nfe_.ListaNotas().NovaNota();
    ASSERT_TRUE(nota.CarregarXML(propria.XMLAssinado(), false));
    EXPECT_TRUE(nota.ConferirAssinatura()) << nota.ErroValidacao();
    if (versao == ve200) {
      EXPECT_EQ(nota.SchemaDaNota(), "");
      EXPECT_THROW(nota.ValidarNota(), EZetaNFeException);
      EXPECT_EQ(nota.ErroValidacao(),
                "Falha na validação dos dados da nota: 1001\r\nO programa não traz o schema do leiaute 2.00: a nota "
                "não pode ser validada pelo schema");
      EXPECT_EQ(nota.ErroValidacaoCompleto(), nota.ErroValidacao());
    } else {
      EXPECT_NE(nota.SchemaDaNota(), "");
      EXPECT_NO_THROW(nota.ValidarNota()) << nota.ErroValidacaoCompleto();
    }
  }
}
