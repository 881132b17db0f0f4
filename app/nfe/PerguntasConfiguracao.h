#pragma once
// The first run's questions and the settings command's: the company, the
// address, the NF-e numbering and the defaults of the registers, each answer
// checked with the fiscal rules (CNPJ, the state's IE, the code tables) and
// each question showing the value to keep.

struct TConfiguracaoInicial;
class TPerguntas;

// Asks every question, the current values as defaults. Raises
// std::runtime_error when the input ends.
void PerguntarConfiguracao(TPerguntas& perguntas, TConfiguracaoInicial& config);

// Gives the registration windows the IE check the company's IE is asked with
// (ConferirInscricao, DocumentosCadastro.h).
void RegistrarConferenciaInscricao();
