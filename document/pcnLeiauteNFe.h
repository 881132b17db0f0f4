#pragma once
// Where the note's layout (2.00, 3.10 or 4.00) lets each element of infNFe
// stand. The reader of the model takes each field from the first element of
// its name in the group it cuts, so a note is read only after every element of
// infNFe is known to be in its place: under a parent the layout names for it,
// in the parent's order, not repeated where the layout has one, in the NF-e's
// namespace and spelt in the layout's letter case, nothing inside an element
// that holds text only, and no deeper element of a name the parent itself
// holds (ide's mod, a referenced note's mod) before the parent's own, one
// branch only of each choice, each group whole: its required children, and
// those of the branch it took, there when it closes, and each amount, number,
// code and date as the layout writes it (see Valor). A name the layout does
// not know at all (a later technical note's group, or a field only a later
// layout has) is passed over with all it holds.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

// The layouts whose notes are read.
enum class TVersaoLeiauteNFe { v200, v310, v400 };

// The layout of infNFe's versao attribute ("2.00", "3.10", "4.00"); none for another.
std::optional<TVersaoLeiauteNFe> VersaoLeiauteNFe(std::string_view versao);

// Follows one infNFe element by element, in document order, and tells for each
// whether its layout lets it stand there.
class TConferenciaLeiauteNFe {
 public:
  explicit TConferenciaLeiauteNFe(TVersaoLeiauteNFe versao);
  ~TConferenciaLeiauteNFe();
  TConferenciaLeiauteNFe(const TConferenciaLeiauteNFe&) = delete;
  TConferenciaLeiauteNFe& operator=(const TConferenciaLeiauteNFe&) = delete;

  // The element of local name `nome`, in the NF-e's namespace, opens inside the
  // innermost open one (the first call opens infNFe itself). Empty when it may
  // stand there; otherwise why not, e.g. "elemento <emit> fora do lugar, dentro
  // de <det>" or "elementos <ICMS00> e <ICMSSN202> em <ICMS>: o leiaute admite
  // só um deles" (then the note is refused).
  [[nodiscard]] std::string Abrir(std::string_view nome);
  // After an Abrir that returned empty: the element is a group the layout does
  // not name (a later technical note's); the caller passes over it and all it
  // holds, with no Abrir or Fechar for any of it.
  bool Ignorar() const;
  // The text of the innermost open element, which holds no element, as it is
  // written in the note, before its Fechar. Empty when the layout takes it;
  // for an amount (at most the layout's digits, and after one '.' at most
  // its decimals; never a sign, a blank or an exponent) and for a field the
  // schema types with digits (a count, a code, a list of rates) or as a date
  // (matching the schema's pattern or enumeration whole, a date one that
  // exists; a comma the pattern's class lets through is not taken) otherwise
  // why not,
  // e.g. "elemento <vNF> com \"abc\": o leiaute pede um valor de até 13
  // algarismos e até 2 casas decimais depois do ponto", "elemento <CEP> com
  // \"abc\": o leiaute pede um número de 8 algarismos" (then the note is
  // refused).
  [[nodiscard]] std::string Valor(std::string_view texto) const;
  // An attribute of the innermost open element, as parsed, right after its
  // Abrir (not for one passed over). Empty when the layout takes it; for one it types with digits
  // otherwise why not, e.g. "atributo nItem de <det> com \"01\": o leiaute
  // pede um número de 1 a 990, sem zeros à esquerda" (then the note is
  // refused). Other attributes are left to the caller.
  [[nodiscard]] std::string Atributo(std::string_view nome, std::string_view valor);
  // The innermost open element closes; at the last, infNFe is done. Empty when
  // it holds all its layout requires; otherwise what is missing, e.g.
  // "atributo nItem ausente em <det>" or "elemento <vNF> ausente em <ICMSTot>"
  // (then the note is refused).
  [[nodiscard]] std::string Fechar();

 private:
  struct Estado;
  std::unique_ptr<Estado> estado_;
};

// Why the protocol's dhRecbto, which the reader takes as a date and time, is
// refused: empty when it is a date and time that exist, "AAAA-MM-DDThh:mm:ss"
// followed by one of the layout's zones, exactly so (no blank around it), as
// the processed note's schema of 3.10 and 4.00 types it; a 2.00 note's, typed
// then as any date and time, may also come without the zone and between
// blanks. Otherwise e.g. "elemento <dhRecbto> com \"abc\": o leiaute pede
// uma data e hora que existam, ...".
std::string ConferirDataRecebimento(std::string_view texto, TVersaoLeiauteNFe versao);
