#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>

#include "Conferencia.h"
#include "NotasReferenciaTeste.h"
#include "PastaDadosTeste.h"
#include "PdfTeste.h"
#include "ZetaNFe.h"
#include "ZetaNFeDANFeRL.h"
#include "ZetaNFeDANFeRLConteudo.h"
#include "ZetaUtilTexto.h"
#include "pcnNFe.h"

// Each layout's DANFE of a note whose item descriptions wrap over several
// lines: no text of a page is laid over another or over a barcode, the PDF
// gives every description back whole and in order, and the key's barcode
// decodes on every page that carries it.

namespace {

constexpr const char* kChave = "35261211222333000181550010000001231000000017";

const char* const kPalavras[] = {"rolamento", "blindado",    "eixo",       "dianteiro", "vedação",
                                 "dupla",     "borracha",    "nitrílica",  "graxa",     "temperatura",
                                 "alta",      "resistência", "aço",        "inox",      "parafuso",
                                 "sextavado", "arruela",     "de pressão", "correia",   "dentada"};

// From two words to a description of about a hundred characters; every fifth
// item also has additional information.
void ItensQueQuebram(TNFe& nfe) {
  for (int i = 0; i < nfe.Det.Count(); ++i) {
    TProd& p = nfe.Det[i].Prod;
    p.xProd = "Peça " + NumeroComZeros(i + 1, 4);
    const int palavras = 1 + (i * 7) % 12;
    for (int k = 0; k < palavras; ++k) p.xProd += std::string(" ") + kPalavras[(i + k) % 20];
    if (i % 5 == 4) nfe.Det[i].infAdProd = "Lote L" + NumeroComZeros(i + 1, 4) + " com validade até dezembro de 2027";
  }
}

void Nota(TNFe& nfe, int itens) {
  notas_referencia::VendaSimples(nfe, itens);
  ItensQueQuebram(nfe);
  nfe.Ide.nNF = 123;
  nfe.infNFe.Id = std::string("NFe") + kChave;
  nfe.procNFe.cStat = 100;
  nfe.procNFe.nProt = "135260000012345";
  nfe.procNFe.dhRecbto = EncodeDateTime(2026, 12, 12, 10, 31, 5, 0);
}

// Runs of blanks and line breaks made one blank.
std::string Normalizado(const std::string& texto) {
  std::string r;
  for (const char c : texto) {
    const bool branco = c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f';
    if (!branco)
      r += c;
    else if (!r.empty() && r.back() != ' ')
      r += ' ';
  }
  return r;
}

struct TLeiaute {
  const char* nome;
  TFabricaDANFe TZetaNFeDANFeRL::*fabrica;
  const char* antesInfAd;  // what the layout prints before an item's additional information
  bool chaveEmTodas;       // the key on every page, or the first only
};

const TLeiaute kLeiautes[] = {
    {"retrato", &TZetaNFeDANFeRL::FabricaRetrato, "", true},
    {"paisagem", &TZetaNFeDANFeRL::FabricaPaisagem, "", true},
    {"simplificado", &TZetaNFeDANFeRL::FabricaSimplificado, "InfAd: ", false},
};

relatorio::TDocumento Montar(const TLeiaute& l, const TZetaNFeDANFeRL& danfe, const TNFe& nfe) {
  const std::unique_ptr<TfrlDANFeRL> modelo = (danfe.*l.fabrica)();
  modelo->fpDANFe = &danfe;
  modelo->fpNFe = &nfe;
  modelo->fpAuxDiferencaPDF = 10;
  modelo->AoPreparar();
  return modelo->RLNFe.Preparar();
}

std::string Descrever(const relatorio::TOperacao& op) {
  std::ostringstream s;
  if (const auto* t = std::get_if<relatorio::TOpTexto>(&op)) {
    const relatorio::TRetangulo a = relatorio::AreaOcupada(*t);
    s << '"' << t->Texto << "\" at " << a.X << "," << a.Y << " " << a.Largura << "x" << a.Altura;
  } else if (const auto* b = std::get_if<relatorio::TOpBarras>(&op)) {
    s << "barcode at " << b->Area.X << "," << b->Area.Y << " " << b->Area.Largura << "x" << b->Area.Altura;
  }
  return s.str();
}

// Overlaps of the whole document, described (at most a few per page).
std::string Sobreposicoes(const relatorio::TDocumento& doc) {
  std::string r;
  for (std::size_t p = 0; p < doc.Paginas.size(); ++p) {
    const auto pares = relatorio::Sobreposicoes(doc.Paginas[p]);
    for (std::size_t i = 0; i < pares.size() && i < 5; ++i)
      r += "page " + std::to_string(p + 1) + ": " + Descrever(doc.Paginas[p].Operacoes[pares[i].Primeira]) + " / " +
           Descrever(doc.Paginas[p].Operacoes[pares[i].Segunda]) + "\n";
  }
  return r;
}

// The first item whose description is not found whole after the one before; -1 when all are.
int PrimeiraDescricaoPerdida(const std::string& texto, const TNFe& nfe, const char* antesInfAd) {
  const std::string t = Normalizado(texto);
  std::size_t pos = 0;
  for (int i = 0; i < nfe.Det.Count(); ++i) {
    const std::string& infAd = nfe.Det[i].infAdProd;
    for (const std::string& parte : {nfe.Det[i].Prod.xProd, infAd.empty() ? std::string() : antesInfAd + infAd}) {
      if (parte.empty()) continue;
      const std::size_t achado = t.find(Normalizado(parte), pos);
      if (achado == std::string::npos) return i;
      pos = achado + parte.size();
    }
  }
  return -1;
}

// pdftotext's crop option text for a rectangle of report units.
std::string Recorte(const relatorio::TRetangulo& r, double dpi) {
  const double f = dpi / 96;
  return " -x " + std::to_string(static_cast<int>(std::floor(r.X * f))) + " -y " +
         std::to_string(static_cast<int>(std::floor(r.Y * f))) + " -W " +
         std::to_string(static_cast<int>(std::ceil(r.Largura * f))) + " -H " +
         std::to_string(static_cast<int>(std::ceil(r.Altura * f)));
}

// The page's first description line; none on a page without items.
const relatorio::TOpTexto* PrimeiraDescricao(const relatorio::TPaginaPronta& pagina) {
  for (const relatorio::TOperacao& op : pagina.Operacoes) {
    const auto* t = std::get_if<relatorio::TOpTexto>(&op);
    if (t != nullptr && t->Texto.rfind("Peça ", 0) == 0) return t;
  }
  return nullptr;
}

// What pdftotext reads in the column where the layout put the descriptions,
// page after page: a row drawn over the next one mixes their lines there. One
// run for each stretch of pages whose column stands at the same place.
std::string TextoDaColunaDescricao(const std::string& pdf, const relatorio::TDocumento& doc) {
  std::string texto;
  std::size_t p = 0;
  while (p < doc.Paginas.size()) {
    const relatorio::TOpTexto* linha = PrimeiraDescricao(doc.Paginas[p]);
    if (linha == nullptr) {
      ++p;
      continue;
    }
    std::size_t ultima = p;
    while (ultima + 1 < doc.Paginas.size()) {
      const relatorio::TOpTexto* outra = PrimeiraDescricao(doc.Paginas[ultima + 1]);
      if (outra == nullptr || outra->Area.X != linha->Area.X || outra->Area.Largura != linha->Area.Largura) break;
      ++ultima;
    }
    const relatorio::TRetangulo coluna{linha->Area.X - 1, 0, linha->Area.Largura + 2, doc.Paginas[p].Altura};
    texto += Executar("pdftotext -layout -f " + std::to_string(p + 1) + " -l " + std::to_string(ultima + 1) +
                      Recorte(coluna, 72) + " '" + pdf + "' - 2>&1")
                 .saida;
    p = ultima + 1;
  }
  return texto;
}

struct TLeitura {
  int ComCodigo = 0;  // pages that carry a barcode
  int Chaves = 0;     // how many times zbarimg read the key
  std::string Saida;  // all that zbarimg read
};

// Every page rendered at 150 dpi, cut to where the layout put its barcodes,
// and read by zbarimg.
TLeitura CodigosLidos(const std::string& pdf, const relatorio::TDocumento& doc, const std::string& prefixo) {
  TLeitura r;
  double x0 = 1e9, y0 = 1e9, x1 = 0, y1 = 0;
  for (const relatorio::TPaginaPronta& pagina : doc.Paginas) {
    bool tem = false;
    for (const relatorio::TOperacao& op : pagina.Operacoes)
      if (const auto* b = std::get_if<relatorio::TOpBarras>(&op)) {
        tem = true;
        x0 = std::min(x0, b->Area.X), y0 = std::min(y0, b->Area.Y);
        x1 = std::max(x1, b->Area.X + b->Area.Largura), y1 = std::max(y1, b->Area.Y + b->Area.Altura);
      }
    r.ComCodigo += tem ? 1 : 0;
  }
  if (r.ComCodigo == 0) return r;
  const relatorio::TRetangulo area{x0 - 20, y0 - 20, x1 - x0 + 40, y1 - y0 + 40};
  Executar("pdftoppm -png -r 150" + Recorte(area, 150) + " '" + pdf + "' '" + prefixo + "' 2>&1");
  r.Saida = Executar("zbarimg --quiet '" + prefixo + "'*.png 2>/dev/null").saida;
  const std::string chave = std::string("CODE-128:") + kChave;
  for (std::size_t p = r.Saida.find(chave); p != std::string::npos; p = r.Saida.find(chave, p + 1)) ++r.Chaves;
  return r;
}

// Prints through ImprimirDANFEMarcaCancelada, as the application marks a note cancelled.
class ImpressoraMarcada : public TZetaNFeDANFeRL {
 public:
  std::function<void(const TZetaNFeDANFeRL&)> AoImprimir;
  void ImprimirDANFE(const TNFe*) override { AoImprimir(*this); }
};

class DANFeLeitura : public ::testing::TestWithParam<int> {
 protected:
  PastaDadosTeste dados;
  TZetaNFeDANFeRL danfe;
};

}  // namespace

TEST_P(DANFeLeitura, DescricoesInteirasSemSobreposicaoECodigoEmCadaFolha) {
  TNFe nfe;
  Nota(nfe, GetParam());
  for (const TLeiaute& l : kLeiautes) {
    const relatorio::TDocumento doc = Montar(l, danfe, nfe);
    EXPECT_EQ(Sobreposicoes(doc), "") << l.nome;
    const std::string pdf = (dados.Path() / (std::string(l.nome) + ".pdf")).string();
    relatorio::ExportarPDF(doc, pdf, {});
    const int paginas = PaginasPdf(pdf);
    ASSERT_EQ(paginas, static_cast<int>(doc.Paginas.size())) << l.nome;
    EXPECT_EQ(PrimeiraDescricaoPerdida(TextoDaColunaDescricao(pdf, doc), nfe, l.antesInfAd), -1) << l.nome;
    const TLeitura lidos = CodigosLidos(pdf, doc, (dados.Path() / l.nome).string());
    EXPECT_EQ(lidos.ComCodigo, l.chaveEmTodas ? paginas : 1) << l.nome;
    EXPECT_EQ(lidos.Chaves, lidos.ComCodigo) << l.nome << "\n" << lidos.Saida;
  }
}

INSTANTIATE_TEST_SUITE_P(Itens, DANFeLeitura, ::testing::Values(1, 60, 990));

TEST(DANFeLeituraSituacao, TextosDeSituacaoEContingenciaLongeDasBarras) {
  const std::string motivo =
      "Rejeição: Duplicidade de NF-e com diferença na Chave de Acesso [chNFe: " + std::string(kChave) + "]";
  const std::string justificativa =
      "Falha de comunicação com a SEFAZ autorizadora durante a transmissão do lote, confirmada pelo suporte da "
      "empresa e registrada no livro de ocorrências da filial, com retorno previsto para o dia seguinte";
  struct Caso {
    const char* nome;
    std::function<void(TNFe&)> preparar;
    bool marcaCancelada;
    std::string texto;  // printed whole in the A4 layouts
  };
  const Caso casos[] = {
      {"nao-enviada", [](TNFe& n) { n.procNFe = TProcNFe{}; }, false, "NF-E NÃO ENVIADA PARA SEFAZ"},
      {"marcada-cancelada", [](TNFe&) {}, true, "NF-e CANCELADA"},
      {"denegada", [](TNFe& n) { n.procNFe.cStat = 302; }, false, "NF-e DENEGADA"},
      {"rejeitada",
       [&](TNFe& n) {
         n.procNFe.cStat = 539;
         n.procNFe.xMotivo = motivo;
       },
       false, motivo},
      {"fsda",
       [&](TNFe& n) {
         n.Ide.tpEmis = teFSDA;
         n.Ide.dhCont = EncodeDateTime(2026, 12, 12, 9, 0, 0, 0);
         n.Ide.xJust = justificativa;
       },
       false, "Motivo contingência: " + justificativa},
      {"svc-an",
       [&](TNFe& n) {
         n.Ide.tpEmis = teSVCAN;
         n.Ide.dhCont = EncodeDateTime(2026, 12, 12, 9, 0, 0, 0);
         n.Ide.xJust = "Servidor da SEFAZ de origem fora do ar";
       },
       false, "DANFE em Contingência - Impresso em decorrência de problemas técnicos"},
      {"dpec", [](TNFe& n) { n.Ide.tpEmis = teDPEC, n.procNFe.nProt.clear(); }, false, "NÚMERO DE REGISTRO DO EPEC"},
      {"homologacao",
       [](TNFe& n) {
         n.Ide.tpAmb = taHomologacao;
         for (int i = 0; i < 40; ++i) n.InfAdic.infCpl += "Observação número " + std::to_string(i) + "; ";
       },
       false, "AMBIENTE DE HOMOLOGAÇÃO - NF-E SEM VALOR FISCAL"},
  };
  PastaDadosTeste dados;
  for (const Caso& c : casos) {
    TNFe nfe;
    Nota(nfe, 3);
    nfe.Ide.tpAmb = taProducao;
    c.preparar(nfe);
    const std::string contingencia = MontarCodigoContingencia(nfe);
    ImpressoraMarcada impressora;
    impressora.AoImprimir = [&](const TZetaNFeDANFeRL& danfe) {
      for (const TLeiaute& l : kLeiautes) {
        const std::string nome = std::string(c.nome) + "-" + l.nome;
        const relatorio::TDocumento doc = Montar(l, danfe, nfe);
        EXPECT_EQ(Sobreposicoes(doc), "") << nome;
        // The roll prints its status apart from the key: its laid-out check is enough.
        if (!l.chaveEmTodas) continue;
        const std::string pdf = (dados.Path() / (nome + ".pdf")).string();
        relatorio::ExportarPDF(doc, pdf, {});
        const TLeitura lidos = CodigosLidos(pdf, doc, (dados.Path() / nome).string());
        EXPECT_EQ(lidos.Chaves, lidos.ComCodigo) << nome << "\n" << lidos.Saida;
        // The second barcode of a contingency note in the A4 layouts.
        EXPECT_EQ(lidos.Saida.find("CODE-128:" + contingencia) != std::string::npos, nfe.Ide.tpEmis == teFSDA) << nome;
        EXPECT_NE(Normalizado(TextoPdf(pdf)).find(c.texto), std::string::npos) << nome;
      }
    };
    if (c.marcaCancelada)
      impressora.ImprimirDANFEMarcaCancelada(&nfe);
    else
      impressora.ImprimirDANFE(&nfe);
  }
}

// The item's additional information on a line of its own, and two-line unit
// cells: each row still holds all its lines.
TEST(DANFeLeituraItens, InformacaoEmLinhaPropriaEUnidadesEmDuasLinhas) {
  TNFe nfe;
  Nota(nfe, 12);
  for (TDetCollectionItem& d : nfe.Det) {
    d.infAdProd = "Garantia de doze meses;Manual em português;Assistência técnica em todo o país";
    d.Prod.uTrib = "KG";
    d.Prod.qTrib = Currency(7);
  }
  TZetaNFeDANFeRL danfe;
  danfe.ExibeInforAdicProduto = infSeparadamente;
  danfe.ImprimeValor = iuComercialETributavel;
  for (const TLeiaute& l : kLeiautes) {
    const relatorio::TDocumento doc = Montar(l, danfe, nfe);
    EXPECT_EQ(Sobreposicoes(doc), "") << l.nome;
    if (!l.chaveEmTodas) continue;  // the roll prints infAdProd its own way
    // The last line of every item's information is laid out, none cut off.
    int ultimas = 0;
    for (const relatorio::TPaginaPronta& p : doc.Paginas)
      for (const relatorio::TOperacao& op : p.Operacoes)
        if (const auto* t = std::get_if<relatorio::TOpTexto>(&op))
          ultimas += t->Texto == "Assistência técnica em todo o país" ? 1 : 0;
    EXPECT_EQ(ultimas, nfe.Det.Count()) << l.nome;
  }
}

TEST(DANFeLeituraTextos, EnderecoVazioImprimeVazioEOCompletoComoAntes) {
  TZetaNFeDANFeRL danfe;
  TNFe nfe;
  Nota(nfe, 1);
  EXPECT_EQ(danfe::EnderecoEmitente(nfe, danfe),
            (std::vector<std::string>{"Avenida Paulista, 1000 - Bela Vista - CEP:01310-100 - São Paulo - SP",
                                      "TEL: (11)3333-4444"}));
  EXPECT_EQ(danfe::EnderecoEmitente(nfe, danfe, " CEP:").front(),
            "Avenida Paulista, 1000 - Bela Vista CEP:01310-100 - São Paulo - SP");
  nfe.Emit.EnderEmit.xCpl = "Sala 3";
  EXPECT_EQ(danfe::EnderecoEmitente(nfe, danfe).front(),
            "Avenida Paulista, 1000 Sala 3 - Bela Vista - CEP:01310-100 - São Paulo - SP");

  nfe.Emit.EnderEmit = TenderEmit{};
  EXPECT_TRUE(danfe::EnderecoEmitente(nfe, danfe).empty());
  nfe.Emit.EnderEmit.CEP = 1310100;
  EXPECT_EQ(danfe::EnderecoEmitente(nfe, danfe).front(), "CEP:01310-100");

  nfe.Dest.EnderDest = TenderDest{};
  const danfe::TDestinatario d = danfe::Destinatario(nfe);
  EXPECT_EQ(d.Endereco, "");
  EXPECT_EQ(d.CEP, "");
  nfe.Dest.EnderDest.nro = "45";
  EXPECT_EQ(danfe::Destinatario(nfe).Endereco, "45");
}

// A Simples Nacional emitter selling to a recipient without an address: the
// texts the layouts print themselves are spelled out whole, and nothing of the
// empty address shows.
TEST(DANFeLeituraTextos, TitulosEscritosPorInteiroEEnderecoVazioEmBranco) {
  TNFe nfe;
  Nota(nfe, 2);
  nfe.Emit.CRT = crtSimplesNacional;
  for (TDetCollectionItem& d : nfe.Det) d.Imposto.ICMS.CSOSN = icmssn102;
  nfe.Dest.EnderDest = TenderDest{};
  nfe.Ide.tpEmis = teFSDA;
  TZetaNFeDANFeRL danfe;
  PastaDadosTeste dados;
  struct Caso {
    const TLeiaute& leiaute;
    std::vector<std::string> presentes;
  };
  const Caso casos[] = {
      {kLeiautes[0], {"IDENTIFICAÇÃO DO EMITENTE", "CSOSN", "NATUREZA DA OPERAÇÃO", "DADOS DA NF-E"}},
      {kLeiautes[1], {"IDENTIFICAÇÃO DO EMITENTE", "CSOSN", "NATUREZA DA OPERAÇÃO", "DADOS DA NF-E"}},
      {kLeiautes[2],
       {"Código", "Csosn", "CONTINGÊNCIA FS-DA",
        "DANFE em Contingência - impresso em decorrência de problemas técnicos"}},
  };
  for (const Caso& c : casos) {
    const std::string pdf = (dados.Path() / (std::string(c.leiaute.nome) + ".pdf")).string();
    relatorio::ExportarPDF(Montar(c.leiaute, danfe, nfe), pdf, {});
    const std::string texto = TextoPdf(pdf);
    for (const std::string& p : c.presentes)
      EXPECT_NE(Normalizado(texto).find(p), std::string::npos) << c.leiaute.nome << ": " << p;
    for (const char* ausente : {"00000-000", " , ", "\n,", "CSOS\n", "IDENTIFICAÇAO"})
      EXPECT_EQ(texto.find(ausente), std::string::npos) << c.leiaute.nome << ": " << ausente << "\n" << texto;
  }
}

// The duplicates' due dates and values are printed whole in both A4 layouts,
// whatever the font and weight of the data fields: pdftotext, cropped to the
// box the layout gave each of them, reads it back entire.
TEST(DANFeLeituraTextos, DuplicatasComVencimentoEValorInteiros) {
  TNFe nfe;
  Nota(nfe, 1);
  for (int i = 1; i <= 7; ++i) {
    TDupCollectionItem& d = nfe.Cobr.dup.NovoItem();
    d.nDup = NumeroComZeros(i, 3);
    d.dVenc = EncodeDateTime(2019, 12, 31, 0, 0, 0, 0);
    d.vDup = notas_referencia::Valor("12345.67");
  }
  PastaDadosTeste dados;
  for (const TNomeFonte fonte : {nfTimesNewRoman, nfArial, nfCourierNew})
    for (const bool negrito : {false, true}) {
      TZetaNFeDANFeRL danfe;
      danfe.Fonte.Nome = fonte;
      danfe.Fonte.Negrito = negrito;
      for (const TLeiaute& l : {kLeiautes[0], kLeiautes[1]}) {
        const std::string nome = std::string(l.nome) + "-" + std::to_string(fonte) + (negrito ? "-negrito" : "");
        const relatorio::TDocumento doc = Montar(l, danfe, nfe);
        const std::string pdf = (dados.Path() / (nome + ".pdf")).string();
        relatorio::ExportarPDF(doc, pdf, {});
        // Every slot is as wide as the first: its date and its value stand for all.
        for (const char* texto : {"31/12/2019", "12.345,67"}) {
          const auto op = std::find_if(doc.Paginas.at(0).Operacoes.begin(), doc.Paginas.at(0).Operacoes.end(),
                                        [&](const relatorio::TOperacao& o) {
                                          const auto* t = std::get_if<relatorio::TOpTexto>(&o);
                                          return t != nullptr && t->Texto == texto;
                                        });
          ASSERT_NE(op, doc.Paginas.at(0).Operacoes.end()) << nome << ": " << texto;
          const relatorio::TRetangulo& area = std::get<relatorio::TOpTexto>(*op).Area;
          const std::string lido = Executar("pdftotext -f 1 -l 1" + Recorte(area, 72) + " '" + pdf + "' - 2>&1").saida;
          EXPECT_NE(lido.find(texto), std::string::npos) << nome << ": " << lido;
        }
      }
    }
}
