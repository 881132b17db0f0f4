#pragma once
// The occurrence limits of the writer's lists: the layout's alert text for a
// list longer than its schema allows, and for one that must not be empty.

#include <string>
#include <string_view>

#include "pcnGerador.h"

// "Número de ocorrências maior que o máximo permitido - Máximo N" when the
// list holds more than the maximum.
inline void AlertarMaximo(TGerador& g, std::string_view id, std::string_view tag, std::string_view descricao,
                          int quantidade, int maximo) {
  if (quantidade > maximo)
    g.RegistrarAlerta(id, tag, descricao,
                      "Número de ocorrências maior que o máximo permitido - Máximo " + std::to_string(maximo));
}

// "Número de ocorrências menor que o mínimo permitido - Mínimo N" when the
// list holds fewer than the minimum.
inline void AlertarMinimo(TGerador& g, std::string_view id, std::string_view tag, std::string_view descricao,
                          int quantidade, int minimo) {
  if (quantidade < minimo)
    g.RegistrarAlerta(id, tag, descricao,
                      "Número de ocorrências menor que o mínimo permitido - Mínimo " + std::to_string(minimo));
}
