#pragma once
// A failure's text as a box gives it (TextoFalha), and the check that it
// opens with its cause and ends with the failure's own text as the detail.

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <string>

#include "CausasBanco.h"

// The text of what `lancar` raises; empty when it raises nothing.
inline std::string TextoDaFalha(const std::function<void()>& lancar) {
  try {
    lancar();
  } catch (const std::exception& e) {
    return TextoFalha(e);
  }
  return {};
}

// `texto` opens with `inicio`; with a `detalhe`, it ends with it as the
// "Detalhe:" line, and holds it nowhere before; without, `inicio` is all of it.
inline void ConferirTextoFalha(const std::string& texto, const std::string& inicio, const std::string& detalhe) {
  EXPECT_TRUE(texto.starts_with(inicio)) << texto;
  if (detalhe.empty()) {
    EXPECT_EQ(texto, inicio);
    return;
  }
  EXPECT_TRUE(texto.ends_with("\nDetalhe: " + detalhe)) << texto;
  EXPECT_EQ(texto.find(detalhe), texto.size() - detalhe.size()) << texto;
}
