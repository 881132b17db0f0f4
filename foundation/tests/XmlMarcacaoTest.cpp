// The markup scanner: kinds, names, ends and attributes, with ">" and names
// inside quoted values never taken for markup.

#include <gtest/gtest.h>

#include "XmlMarcacao.h"

using xmltexto::TipoMarcacao;

// Each case scans from offset 0, and fim is the offset just past the closing ">". For example,
// "<a>x" ends at 3. A ">" inside a quoted value, a comment, an instruction or a CDATA section does
// not end the markup early. The attribute text keeps its leading space and leaves out the "/" of
// an empty tag.
TEST(XmlMarcacao, KindsNamesAndEnds) {
  // A case that expects npos is markup that never closes, and for those only fim is compared.
  constexpr std::size_t npos = std::string_view::npos;
  const struct {
    std::string_view texto;
    TipoMarcacao tipo;
    std::string_view nome, atributos;
    std::size_t fim;
  } casos[] = {
      {"<a>x", TipoMarcacao::Abertura, "a", "", 3},
      {"<a b=\"1\" c='2'>", TipoMarcacao::Abertura, "a", " b=\"1\" c='2'", 15},
      {"<a v=\"x>y\"/>z", TipoMarcacao::Vazia, "a", " v=\"x>y\"", 12},
      {"<a/>", TipoMarcacao::Vazia, "a", "", 4},
      {"<n:a xmlns:n=\"u\">", TipoMarcacao::Abertura, "n:a", " xmlns:n=\"u\"", 17},
      {"</a >", TipoMarcacao::Fechamento, "a", "", 5},
      {"<!-- <a> -->b", TipoMarcacao::Comentario, "", "", 12},
      {"<?x <a>?>", TipoMarcacao::Instrucao, "x", "", 9},
      {"<![CDATA[<a>]]>", TipoMarcacao::Cdata, "", "", 15},
      {"<!DOCTYPE a [<!ENTITY e \">\">]>", TipoMarcacao::Declaracao, "", "", 28},
      {"<a v=\"1>", TipoMarcacao::Abertura, "a", "", npos},
      {"<!-- a", TipoMarcacao::Comentario, "", "", npos},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto);
    const xmltexto::Marcacao m = xmltexto::LerMarcacao(c.texto, 0);
    EXPECT_EQ(m.fim, c.fim);
    // For unclosed markup tipo, nome and atributos are not compared.
    if (m.fim == npos) continue;
    EXPECT_EQ(m.tipo, c.tipo);
    EXPECT_EQ(m.nome, c.nome);
    EXPECT_EQ(m.atributos, c.atributos);
  }
}

// The name is matched whole and only outside quoted values, so the Id hidden inside A's value is
// skipped and the later "y" is returned. A value that is unquoted or never closed gives nullopt,
// while an empty quoted value gives "".
TEST(XmlMarcacao, AttributesAndStartTags) {
  EXPECT_EQ(xmltexto::ValorDoAtributo(" A=\" Id='x'\" Id=\"y\"", "Id"), "y");
  EXPECT_EQ(xmltexto::ValorDoAtributo(" Id = 'y' ", "Id"), "y");
  EXPECT_EQ(xmltexto::ValorDoAtributo(" chId=\"1\"", "Id"), std::nullopt);
  EXPECT_EQ(xmltexto::ValorDoAtributo(" Id=y", "Id"), std::nullopt);
  EXPECT_EQ(xmltexto::ValorDoAtributo(" Id=\"y", "Id"), std::nullopt);
  EXPECT_EQ(xmltexto::ValorDoAtributo(" Id=\"\"", "Id"), "");

  // Every earlier "<a" sits in a comment, an instruction or an attribute value, or is the longer
  // name "ab".
  const std::string_view t = "<r><!-- <a> --><ab/><?p <a>?><x v=\"<a>\"/><a Id=\"1\"/></r>";
  EXPECT_EQ(xmltexto::BuscarAbertura(t, "a"), t.find("<a Id"));
  // The third argument is the offset the search starts from.
  EXPECT_EQ(xmltexto::BuscarAbertura(t, "a", t.find("<a Id") + 1), std::string_view::npos);
  EXPECT_EQ(xmltexto::BuscarAbertura(t, "b"), std::string_view::npos);
  // An unclosed start tag at the end is not reported.
  EXPECT_EQ(xmltexto::BuscarAbertura("<r><a", "a"), std::string_view::npos);
}
