#pragma once
// The databases' schema scripts (resources/db), built into the program.

#include <string_view>

// The main database (fiscora.sql).
std::string_view EsquemaBanco();
// The picture database (imagens.sql).
std::string_view EsquemaImagens();
// The municipalities' list (ibge-municipios.tsv) and the PIS/COFINS tax
// situations (cst-pis-cofins.tsv): tab-separated, a header line first.
std::string_view ListaMunicipiosTsv();
std::string_view ListaCstPisCofinsTsv();
