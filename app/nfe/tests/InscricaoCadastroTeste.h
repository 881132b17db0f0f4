#pragma once
// A register window's IE as the program runs it: the fiscal layer's IE check
// registered as at start-up, the boxes scripted, and a table of typed IEs
// saved one after the other.

#include <Clock.h>
#include <DateTime.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "Aplicacao.h"
#include "BancoTeste.h"
#include "DialogosRoteiro.h"
#include "DocumentosCadastro.h"
#include "PerguntasConfiguracao.h"
#include "untDados.h"

class InscricaoRegistrada : public ::testing::Test {
 protected:
  TBancoTeste banco;
  TRoteiroDialogos caixas;

  void SetUp() override {
    Clock::SetNow(EncodeDateTime(2026, 3, 5, 14, 7, 31, 0));
    dmDados = std::make_unique<TdmDados>(ConfigDoPrograma());
    RegistrarConferenciaInscricao();
  }
  void TearDown() override {
    ConferirInscricao = nullptr;
    dmDados.reset();
    Clock::ResetNow();
  }

  // A box said the IE is not valid for the state `uf` of `quem` ("do cliente").
  bool Avisado(const std::string& quem, const std::string& uf) {
    for (const TChamadaDialogo& c : caixas->Chamadas)
      if (c.Mensagem.Linha1 == "IE inválida para o estado " + quem + " (" + uf + ")" &&
          c.Mensagem.Linha2.find("Confira os dígitos da inscrição estadual") != std::string::npos)
        return true;
    return false;
  }

  struct Caso {
    const char* uf;
    std::string digitado;
    bool gravado;
    std::string guardado;
  };
  // Each case typed and saved by `gravar` (false: the window still edits),
  // the stored IE read by `gravada`; a refusal is told, a save is not.
  template <std::size_t N>
  void Conferir(const Caso (&casos)[N], const std::string& quem,
                const std::function<bool(const std::string& uf, const std::string& ie)>& gravar,
                const std::function<std::string()>& gravada) {
    for (const Caso& c : casos) {
      SCOPED_TRACE(std::string(c.uf) + " " + c.digitado);
      EXPECT_EQ(gravar(c.uf, c.digitado), c.gravado);
      EXPECT_EQ(Avisado(quem, c.uf), !c.gravado);
      if (c.gravado) {
        EXPECT_EQ(gravada(), c.guardado);
      }
    }
  }
};
