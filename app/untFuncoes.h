#pragma once
// What every window shares: the three-line message box, the system message box,
// the input box, the phonetic key, accent removal, two-decimal rounding and the
// EAN-13 and access-key checks. The boxes are shown through Dialogos() (Dialogos.h).

#include <optional>
#include <string>
#include <string_view>

// Tipo "!" shows the information box (1 = "&OK", 2 = closed), "?" the question
// box (6 = "&Sim", 7 = "&Não"); Botao "1" focuses "&Sim", anything else "&Não".
// Any other Tipo shows nothing and answers 0.
int ExibirMensagem(const std::string& Linha1, const std::string& Linha2, const std::string& Linha3,
                   std::string_view Tipo, const std::string& Botao);
// The system box captioned "Atenção": "!" answers 1, "?" answers 6 or 7; any
// other kind shows nothing and answers 0.
int MsgAtencao(const std::string& texto, std::string_view tipo);
// The typed text (upper case), or empty when the box was not confirmed.
std::string EntreTexto(const std::string& Titulo, const std::string& Rotulo, const std::string& Padrao,
                       const std::string& Legenda);
// The same box, telling a cancel (no value) from a confirmed empty text.
std::optional<std::string> EntreTextoConfirmado(const std::string& Titulo, const std::string& Rotulo,
                                                const std::string& Padrao, const std::string& Legenda);
// The box opened by a typed key: `Digitado` (that key) starts the text and
// what is typed next goes on after it instead of replacing it.
std::string EntreTextoDigitado(const std::string& Titulo, const std::string& Rotulo, const std::string& Digitado,
                               const std::string& Legenda);

// 8-character phonetic key padded with blanks; empty for 2 characters or fewer.
std::string CodigoFonetico(std::string_view texto);
// The phonetic key of the whole text without its padding.
std::string FoneticaFrase(std::string_view texto);
std::string RemoverAcentos(std::string_view texto, bool maiusculas);
// Truncates to two decimals after lifting by 0.0009; negatives come back unchanged.
double Arredondar2(double x);
// Raises EConvertError for a character that is not a digit.
bool ValidarEAN13(std::string_view codigo);
bool ValidarChaveNFe(std::string_view chave);
