// Where each layout lets an element of infNFe stand, followed element by
// element as the reader of the verified tree follows it.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "XmlMarcacao.h"
#include "pcnLeiauteNFe.h"

namespace {

constexpr std::size_t npos = std::string_view::npos;

// Walks the elements of `xml` from its infNFe on as the tree's reader does:
// local names, groups passed over when the layout says so. "ok", the refusal,
// or "ignorado <a> <b>" naming what was passed over.
std::string Conferir(TVersaoLeiauteNFe versao, std::string_view xml) {
  TConferenciaLeiauteNFe c(versao);
  std::string ignorados;
  std::size_t pulando = 0;  // depth inside a group passed over
  std::size_t abertos = 0;
  const std::size_t inicio = xmltexto::BuscarAbertura(xml, "infNFe");
  for (std::size_t p = inicio == npos ? 0 : inicio; p != npos && p < xml.size(); p = xml.find('<', p)) {
    const xmltexto::Marcacao m = xmltexto::LerMarcacao(xml, p);
    p = m.fim;
    const bool vazia = m.tipo == xmltexto::TipoMarcacao::Vazia;
    if (m.tipo == xmltexto::TipoMarcacao::Fechamento) {
      if (pulando > 0)
        --pulando;
      else
        c.Fechar();
      if (--abertos == 0) break;
      continue;
    }
    if (m.tipo != xmltexto::TipoMarcacao::Abertura && !vazia) continue;
    if (pulando > 0) {
      if (!vazia) {
        ++pulando;
        ++abertos;
      }
      continue;
    }
    if (std::string falha = c.Abrir(m.nome); !falha.empty()) return falha;
    if (!vazia) ++abertos;
    if (c.Ignorar()) {
      ignorados += " <" + std::string(m.nome) + ">";
      if (!vazia) pulando = 1;
    } else if (vazia) {
      c.Fechar();
    }
  }
  return ignorados.empty() ? "ok" : "ignorado" + ignorados;
}

constexpr auto v200 = TVersaoLeiauteNFe::v200;
constexpr auto v310 = TVersaoLeiauteNFe::v310;
constexpr auto v400 = TVersaoLeiauteNFe::v400;

TEST(LeiauteNFe, VersionsAreTheThreeLayoutsOnly) {
  EXPECT_EQ(VersaoLeiauteNFe("2.00"), v200);
  EXPECT_EQ(VersaoLeiauteNFe("3.10"), v310);
  EXPECT_EQ(VersaoLeiauteNFe("4.00"), v400);
  for (const char* outra : {"", "4.0", "4", "4.01", "1.10", " 4.00", "4.00 ", "3.1"})
    EXPECT_FALSE(VersaoLeiauteNFe(outra).has_value()) << outra;
}

struct Caso {
  TVersaoLeiauteNFe versao;
  const char* xml;  // from infNFe on
  const char* esperado;
};

void ConferirCasos(std::initializer_list<Caso> casos) {
  for (const Caso& c : casos) EXPECT_EQ(Conferir(c.versao, c.xml), c.esperado) << c.xml;
}

TEST(LeiauteNFe, PlacesOrderAndRepetitionOfLayout400) {
  ConferirCasos({
      {v400, "<infNFe><ide><cUF/><cNF/><natOp/><mod/></ide><emit><CNPJ/><xNome/></emit></infNFe>", "ok"},
      {v400, "<infNFe><ide/><emit/><dest/><det><prod/></det><det><prod/></det><total/></infNFe>", "ok"},
      {v400, "<infNFe><ide><emit/></ide></infNFe>", "elemento <emit> fora do lugar, dentro de <ide>"},
      {v400, "<infNFe><emit/><emit/></infNFe>", "elemento <emit> repetido em <infNFe>"},
      {v400, "<infNFe><dest/><emit/></infNFe>", "elemento <emit> fora de ordem em <infNFe> (depois de <dest>)"},
      {v400, "<infNFe><emit><cnpj/></emit></infNFe>", "elemento <cnpj> em <emit>: o leiaute o escreve <CNPJ>"},
      {v400, "<infNFe><ide><EMIT/></ide></infNFe>", "elemento <EMIT> em <ide>: o leiaute o escreve <emit>"},
      {v400, "<infNFe><det><total/></det></infNFe>", "elemento <total> fora do lugar, dentro de <det>"},
      {v400, "<infNFe><protNFe/></infNFe>", "elemento <protNFe> fora do lugar, dentro de <infNFe>"},
      {v400, "<infNFe><DigestValue/></infNFe>", "elemento <DigestValue> fora do lugar, dentro de <infNFe>"},
      {v400, "<NFe/>", "elemento <NFe> no lugar de <infNFe>"},
      // The reader takes the first of a name in ide: the note's own comes first.
      {v400, "<infNFe><ide><cUF/><NFref><refNF><cUF/></refNF></NFref></ide></infNFe>", "ok"},
      {v400, "<infNFe><ide><NFref><refNF><cUF/></refNF></NFref></ide></infNFe>",
       "elemento <cUF> dentro de <refNF> antes do <cUF> de <ide>"},
  });
}

TEST(LeiauteNFe, GroupsTheLayoutDoesNotNameArePassedOverWhole) {
  ConferirCasos({
      {v400, "<infNFe><gFuturo><vFuturo/></gFuturo></infNFe>", "ignorado <gFuturo>"},
      // A 4.00 name inside a later group is not a 4.00 field.
      {v400, "<infNFe><gFuturo><CNPJ/><emit/></gFuturo><emit/></infNFe>", "ignorado <gFuturo>"},
      // Order goes on from the last named element.
      {v400, "<infNFe><ide/><gFuturo/><emit/><gOutro/><dest/></infNFe>", "ignorado <gFuturo> <gOutro>"},
      {v400, "<infNFe><dest/><gFuturo/><emit/></infNFe>",
       "elemento <emit> fora de ordem em <infNFe> (depois de <dest>)"},
  });
}

}  // namespace
