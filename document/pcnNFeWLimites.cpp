/*
 * Raises an alert through the generator when a list's count is outside its bound. A count equal to
 * the bound passes, so 11 entries against a maximum of 10 give one alert; nothing is removed.
 */
#include "pcnNFeWLimites_p.h"

#include <string>

#include "pcnGerador.h"

void AlertarMaximo(TGerador& g, std::string_view id, std::string_view tag, std::string_view descricao, int quantidade,
                   int maximo) {
  if (quantidade > maximo)
    g.RegistrarAlerta(id, tag, descricao,
                      "Número de ocorrências maior que o máximo permitido - Máximo " + std::to_string(maximo));
}

void AlertarMinimo(TGerador& g, std::string_view id, std::string_view tag, std::string_view descricao, int quantidade,
                   int minimo) {
  if (quantidade < minimo)
    g.RegistrarAlerta(id, tag, descricao,
                      "Número de ocorrências menor que o mínimo permitido - Mínimo " + std::to_string(minimo));
}
