#pragma once
// The occurrence limits of the writer's lists: the layout's alert text for a
// list longer than its schema allows, and for one that must not be empty. The
// one place these texts are written; the list is written whole all the same.

#include <string_view>

class TGerador;

// "Número de ocorrências maior que o máximo permitido - Máximo N" when the
// list holds more than the maximum.
void AlertarMaximo(TGerador& g, std::string_view id, std::string_view tag, std::string_view descricao, int quantidade,
                   int maximo);

// "Número de ocorrências menor que o mínimo permitido - Mínimo N" when the
// list holds fewer than the minimum.
void AlertarMinimo(TGerador& g, std::string_view id, std::string_view tag, std::string_view descricao, int quantidade,
                   int minimo);
