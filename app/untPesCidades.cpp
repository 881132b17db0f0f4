/*
 * Sets up the municipality search: the query joins municipalities to their states and matches the
 * upper-cased name against a LIKE parameter. Each letter or digit typed opens the input box,
 * seeded with that key, and the list is reopened with the answer. FormShow only connects, so
 * nothing is listed before the first search.
 */
#include "untPesCidades.h"

#include <Utf8.h>

#include "StrCon.h"
#include "untFuncoes.h"

namespace {

bool okPressionado = false;

// The same size sets both the cast width of the parameter and the limit given to PadraoLike.
constexpr int kTamanhoMunicipio = 60;  // IBGE_MUNICIPIOS.MUNICIPIO

}  // namespace

TfrmPesCidades::TfrmPesCidades(QWidget* parent)
    : TfrmPesquisa("frmPesCidades", QStringLiteral("Valdrin - Pesquisa de Municipios"), okPressionado, parent) {
  // The backslash is declared as the escape character of the pattern.
  qrPadrao.SetSQL(
      "select e.uf, upper(m.municipio) as Municipio, m.cod_mun_ibge , M.cod_uf_ibge from  ibge_municipios m "
      "inner join ibge_uf_estado e on (e.codigo_uf_ibge = m.cod_uf_ibge) where upper(m.municipio) like cast(:mun as "
      "varchar(" +
      std::to_string(TamanhoPadraoLike(kTamanhoMunicipio)) + ")) escape '\\' order by e.uf, m.municipio");
  DefinirColunas({{"UF", {}, "", 26},
                  {"MUNICIPIO", {}, "", 429},
                  {"COD_MUN_IBGE", "COD MUNICIPIO", "", 0},
                  {"COD_UF_IBGE", "COD UF", "", 0}});
  DefinirCorAlternada(kCorCreme, false);
}

void TfrmPesCidades::FormShow() {
  DefinirOk(false);
  Conectar();
}

bool TfrmPesCidades::FormKeyPress(QChar tecla) {
  if (!LetraOuDigito(tecla)) return false;
  const std::string texto = EntreTextoDigitado("Busca de Municipios", "Informe Parte do Nome",
                                               QString(tecla).toStdString(), "Valdrin - Pesquisa");
  // A blank answer keeps the current list but still consumes the key.
  if (utf8::Trim(texto).empty()) return true;
  // The parameter is set inside the callback handed to Reabrir.
  Reabrir([&] {
    qrPadrao.ParamByName("mun").SetValue(
        PadraoLike(StringCollection.Maiusculas(texto), TModoPesquisa::Contem, kTamanhoMunicipio));
  });
  return true;
}
