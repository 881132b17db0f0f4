#pragma once
// Thermal label printer: positioned texts and barcodes turned into the command
// text of the printer's language (EPL2, ZPL II, PPLA or PPLB) and written to its
// port. A label is built between activation and Imprimir; each Imprimir sends
// the settings, the texts and barcodes given since the previous one and the
// number of copies, as one piece, then starts an empty label.
//
// The port is a file or device path (opened for writing, a file emptied first)
// or "tcp:host:port" (a raw network printer). Trailing blanks of the port are
// not part of it, as fixed-width columns hold it padded.
//
// Positions, heights and sizes are in the language's own units (dots; PPLA's
// records as its fixed-width fields take them) and are sent as given.
// Texts are sent in Windows-1252 (a character it lacks becomes "?"); control
// characters become blanks and each language's own delimiters are escaped, so
// no text can end a field or start a command.

#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "Exception.h"

namespace etq {

// A port that cannot be opened or written, a model without a language, an
// operation outside an activation, a value that the language cannot carry.
class EZetaETQ : public Exception {
 public:
  using Exception::Exception;
};

// etqNenhum is no printer: activation refuses it and nothing is sent.
enum class TZetaETQModelo { etqNenhum, etqPpla, etqPplb, etqZPLII, etqEpl2 };
enum class TZetaETQDPI { dpi203, dpi300, dpi600 };
enum class TZetaETQOrientacao { orNormal, or270, or180, or90 };
enum class TZetaTipoCodBarra { barEAN13 };
// becPadrao leaves the printer's default, which shows the digits.
enum class TZetaETQBarraExibeCodigo { becPadrao, becSIM, becNAO };

// A font: a number (0 to 9 sent as the digit, 10 to 35 as a letter from A) or
// a name sent as it is. Raises EZetaETQ for a number outside 0 to 35.
class TFonteEtq {
 public:
  TFonteEtq(int numero);                                              // NOLINT: given as a number or a text
  TFonteEtq(std::string_view nome);                                   // NOLINT
  TFonteEtq(const char* nome) : TFonteEtq(std::string_view(nome)) {}  // NOLINT
  const std::string& Texto() const { return texto_; }

 private:
  std::string texto_;
};

// A bar width or a multiplier: a number, or one character (a digit, or a
// letter from A meaning 10 and more). Raises EZetaETQ for another text.
class TLarguraEtq {
 public:
  TLarguraEtq(int valor) : valor_(valor) {}                                         // NOLINT
  TLarguraEtq(std::string_view caractere);                                          // NOLINT
  TLarguraEtq(const char* caractere) : TLarguraEtq(std::string_view(caractere)) {}  // NOLINT
  int Valor() const { return valor_; }

 private:
  int valor_;
};

// A symbology the component translates, or a code text sent to the printer as it is.
using TTipoBarrasEtq = std::variant<TZetaTipoCodBarra, std::string>;

class TPortaEtiqueta;
class TLinguagemEtiqueta;

class TZetaETQ {
 public:
  TZetaETQ();
  ~TZetaETQ();
  TZetaETQ(const TZetaETQ&) = delete;
  TZetaETQ& operator=(const TZetaETQ&) = delete;

  // Settings; read when a label is sent, the model when activating.
  TZetaETQModelo Modelo = TZetaETQModelo::etqNenhum;
  // Kept for the caller; positions are dots already, so no command uses it.
  TZetaETQDPI DPI = TZetaETQDPI::dpi203;
  // Label length in dots; 0 leaves the printer's own.
  int Avanco = 0;
  std::string Porta;
  // Darkness, held to the language's range (EPL2 and PPLB 0–15, ZPL II 0–30, PPLA 0–20).
  int Temperatura = 10;
  // Print speed; 0 or less leaves the printer's own (PPLA always does).
  int Velocidade = -1;
  // Clears what the printer holds in memory before each label (ZPL II, PPLA;
  // EPL2 and PPLB always start from a clear image buffer).
  bool LimparMemoria = false;

  // Opens the port. Raises EZetaETQ (and stays off) for etqNenhum ("Modelo de
  // impressora de etiquetas não definido"), before the port is touched, or for
  // a port that cannot be opened, keeping the system's text.
  void Ativar();
  // Closes the port and drops a label not sent.
  void Desativar() noexcept;
  bool Ativo() const;

  // The operations below raise EZetaETQ while off.
  void ImprimirTexto(TZetaETQOrientacao Orientacao, const TFonteEtq& Fonte, const TLarguraEtq& MultiplicadorH,
                     const TLarguraEtq& MultiplicadorV, int Vertical, int Horizontal, std::string_view Texto,
                     int SubFonte = 0, bool ImprimirReverso = false);
  void ImprimirBarras(TZetaETQOrientacao Orientacao, const TTipoBarrasEtq& TipoBarras,
                      const TLarguraEtq& LarguraBarraLarga, const TLarguraEtq& LarguraBarraFina, int Vertical,
                      int Horizontal, std::string_view Texto, int AlturaCodBarras,
                      TZetaETQBarraExibeCodigo ExibeCodigo = TZetaETQBarraExibeCodigo::becPadrao);
  // Sends the label with the number of copies (passed on as given, zero and
  // negative included). AvancoEtq is taken for the callers' sake; the feed
  // follows Avanco. Raises EZetaETQ when the port refuses the text; the label
  // is dropped either way.
  void Imprimir(int Copias, int AvancoEtq = 0);

 private:
  std::unique_ptr<TPortaEtiqueta> porta_;
  std::unique_ptr<TLinguagemEtiqueta> linguagem_;
  std::string corpo_;

  void ExigirAtivo() const;
};

}  // namespace etq
