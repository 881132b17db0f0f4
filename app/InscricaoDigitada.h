#pragma once
// A state registration (IE) as the operator types it: its digits with the
// usual punctuation between them ("110.042.490.114", "062.307.904/0081"),
// stored as the digits alone, or the word "ISENTO" in any case. Anything
// else is refused as it is typed. On saving, the IE is checked against the
// state it belongs to.

#include <optional>
#include <string>
#include <string_view>

#include "LimiteTexto.h"

// What the IE edit stores for `texto`: the digits, or the letters typed so
// far in upper case while they begin "ISENTO"; nullopt when it is neither.
std::optional<std::string> LerInscricaoDigitada(std::string_view texto);

// The stored IE of `quem` ("do cliente", "da transportadora"...) of the
// state `uf` checked as it is saved, by its digits: empty, "ISENTO" and "00"
// are kept. False, after the box that names the state and what to type, when
// it cannot be saved.
bool InscricaoAceita(std::string_view ie, std::string_view uf, std::string_view quem);

class TValidadorInscricao : public TValidadorGuardado {
 public:
  using TValidadorGuardado::TValidadorGuardado;
  State validate(QString& texto, int& posicao) const override;
  std::optional<std::string> Guardado(const QString& texto) const override;
};
