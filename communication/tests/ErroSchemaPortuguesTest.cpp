// The validator's English reasons in the user's words, with the code and the
// names and values of the document kept.

#include <gtest/gtest.h>

#include "ErroSchemaPortugues.h"

namespace {

// Each case pairs a validator message, with its leading code and sometimes a trailing newline,
// with the line expected back. The element's namespace in braces is dropped and only its local
// name is kept, while the lengths, values, pattern and expected names are carried over.
TEST(ErroSchemaPortugues, CommonReasonsSayTheSameInPortuguese) {
  const struct {
    // Text as the validator reports it: code first, then the namespace-qualified element and the
    // English reason.
    const char* ingles;
    const char* portugues;
  } casos[] = {
      {"1831 - Element '{http://www.portalfiscal.inf.br/nfe}xCorrecao': [facet 'minLength'] The value has a length "
       "of '5'; this underruns the allowed minimum length of '15'.\n",
       "1831 - Elemento xCorrecao: o texto tem 5 caracteres; o mínimo é 15."},
      {"1832 - Element '{urn:t}a': [facet 'maxLength'] The value has a length of '26'; this exceeds the allowed "
       "maximum length of '20'.",
       "1832 - Elemento a: o texto tem 26 caracteres; o máximo é 20."},
      {"1839 - Element '{urn:t}a': [facet 'pattern'] The value 'abc' is not accepted by the pattern '[A-Z ]*'.",
       "1839 - Elemento a: o valor 'abc' não tem o formato exigido ([A-Z ]*)."},
      {"1840 - Element '{http://www.portalfiscal.inf.br/nfe}tpAmb': [facet 'enumeration'] The value '3' is not an "
       "element of the set {'1', '2'}.\n",
       "1840 - Elemento tpAmb: o valor '3' não está entre os aceitos ('1', '2')."},
      {"1871 - Element '{http://www.portalfiscal.inf.br/nfe}xServ': This element is not expected. Expected is ( "
       "{http://www.portalfiscal.inf.br/nfe}cUF ).\n",
       "1871 - Elemento xServ: elemento fora do lugar; era esperado: cUF."},
      {"1871 - Element '{urn:t}r': Missing child element(s). Expected is ( {urn:t}b ).",
       "1871 - Elemento r: falta o elemento b."},
      {"1868 - Element '{urn:t}r': The attribute 'versao' is required but missing.",
       "1868 - Elemento r: falta o atributo versao."},
      {"Schema do Evento não foi definido", "Schema do Evento não foi definido"},
  };
  // Cases with a trailing newline expect none back, so it is removed. The last case matches no
  // known reason and must come back unchanged.
  for (const auto& c : casos) EXPECT_EQ(ErroDeSchemaEmPortugues(c.ingles), c.portugues);
}

}  // namespace
