#pragma once
// The colours by which the management window's list of notes shows each
// note's state at a glance.

#include <optional>
#include <string>

#include "DBGrade.h"

// The status columns of one row as the colour rules read them: the display
// text, empty for a null, so a null matches no comparison. Protocolo is
// nullopt when the column cannot be read.
struct TSituacaoNotaLista {
  std::string GerouNFe;
  std::string Cancelada;
  std::string ImprimiuDanfe;
  std::optional<std::string> Protocolo;
};

// Generated, authorised, cancelled and "failed to send" rules applied in that
// order, a later one overriding an earlier one; a selected row takes the
// colour as its background instead.
TParametrosCelula CoresDaNota(const TSituacaoNotaLista& situacao, bool selecionada);
