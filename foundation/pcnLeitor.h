#pragma once
// The XML reader under every document and reply reader of the fiscal layer.
// It builds no tree: it searches the text. A caller cuts the text of a named
// element (a group) out of the level above, which makes it the current group,
// and reads typed fields and attributes from that group. Absent groups, fields
// and attributes are no errors: they read as empty text or 0. Every call
// searches and copies anew, so callers cut a group first and read its fields
// from it rather than from the whole document.
//
// The reader converts no character set: values come back in the encoding of
// the text handed in. One reader per document reader, used by one thread at a
// time.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <variant>
#include <vector>

#include "DateTime.h"
#include "pcnGerador.h"

// A value read from a field: text, a 32-bit integer, a double (also a
// TDateTime for the date and time formats) or a boolean. The accessors convert
// between them as a caller's field needs; a conversion that cannot be made
// raises EConvertError.
class TValorLido {
 public:
  using Tipo = std::variant<std::string, std::int32_t, double, bool>;

  TValorLido() = default;
  explicit TValorLido(Tipo valor) : valor_(std::move(valor)) {}

  const Tipo& Valor() const { return valor_; }
  // Numbers in decimal with "." (the shortest form for doubles); booleans
  // "True" or "False".
  std::string Texto() const;
  // Text must be an integer (blanks around it allowed); doubles are rounded.
  std::int32_t Inteiro() const;
  // Text must be a number, "." or "," as decimal mark.
  double Decimal() const;
  TDateTime DataHora() const { return Decimal(); }
  // Text must be "true" or "false" (any case) or an integer.
  bool Booleano() const;

  bool operator==(const TValorLido&) const = default;

 private:
  Tipo valor_;
};

// Where each markup text ("<" up to the next ">") first occurs in a text, so
// that searching a big group for a tag it does not hold costs one lookup
// instead of a scan. Keys point into the text, which must outlive the index
// unchanged.
class TIndiceEtiquetas {
 public:
  explicit TIndiceEtiquetas(std::string_view texto);
  // Offset of the first "<" + dentro + ">"; npos when none.
  std::size_t Primeira(std::string_view dentro) const;
  // The same, in `texto` when there is no index.
  static std::size_t Primeira(const TIndiceEtiquetas* indice, std::string_view texto, std::string_view dentro);
  // Whether some markup text starts with `prefixo` up to and including its
  // first ':' ("/det:" for "</det:x>").
  bool TemPrefixo(std::string_view prefixo) const { return incompleto_ || prefixos_.contains(prefixo); }

 private:
  // Open addressing over a power-of-two table: a big text holds hundreds of
  // thousands of tags but few distinct ones, so the build is mostly lookups.
  struct Entrada {
    std::string_view dentro;
    std::size_t posicao = std::string_view::npos;
  };
  // The slot holding the key, or the empty slot where it would go.
  std::size_t Procurar(std::string_view dentro) const;
  void Guardar(std::string_view dentro, std::size_t posicao);
  void Crescer();

  std::vector<Entrada> primeiras_;
  std::size_t ocupadas_ = 0;
  std::string_view texto_;
  std::unordered_set<std::string_view> prefixos_;
  // A "<" with no ">" after it: a prefix could still start there.
  bool incompleto_ = false;
};

// Where every markup text of a text starts, by what follows its "<": its
// whole inside up to ">" ("det>", "/det>"), and up to its first blank
// ("det ") or colon ("det:"). Answers searches for "<" + those within any
// range of the text with no scan. Keys point into the text, which must
// outlive the map unchanged. A text of 16 MB or more is mapped in parts side
// by side. Its searches keep where each key was last found, so one map is
// asked by one thread at a time.
class TMapaEtiquetas {
 public:
  explicit TMapaEtiquetas(std::string_view texto);
  // A part of a big text's map, empty until scanned.
  struct Parte {};
  TMapaEtiquetas(std::string_view texto, Parte);
  // A "<" with no ">" after it leaves searches to the text.
  bool Completo() const { return completo_; }
  // What follows a "<": "/" when `fechamento`, the name, then `fecho`
  // (">", " " or ":"), as its pieces so that no text is built to ask.
  struct Chave {
    bool fechamento = false;
    std::string_view nome;
    char fecho = '>';
    std::size_t size() const { return (fechamento ? 1 : 0) + nome.size() + 1; }
    // Whether a markup text can start with it: the map then knows it.
    bool Valida() const;
    bool operator==(std::string_view texto) const;
  };
  // Offset of the first "<" + chave lying wholly in [desde, ate); npos.
  std::size_t Primeira(const Chave& chave, std::size_t desde, std::size_t ate) const;

 private:
  static constexpr std::uint32_t kVazia = UINT32_MAX;
  // Records the markup starting at each "<" in [de, ate).
  void Varrer(std::size_t de, std::size_t ate);
  // Made of the parts' maps, each of the text's next stretch.
  void Juntar(const std::vector<TMapaEtiquetas>& parciais);
  // The key's number, or where it would go: open addressing as above.
  template <class K>
  std::size_t Procurar(const K& chave) const;
  std::uint32_t Numero(std::string_view chave);
  // Index in posicoes_ of the key's first offset at or after `desde` (its end
  // of range when none).
  std::size_t PrimeiraDesde(std::uint32_t numero, std::size_t desde) const;

  std::string_view texto_;
  std::vector<std::string_view> chaves_;
  std::vector<std::uint32_t> tabela_ = std::vector<std::uint32_t>(64, kVazia);
  // Every key's offsets in order, one key after the other: the key numbered
  // k owns posicoes_[inicios_[k], inicios_[k + 1]).
  std::vector<std::size_t> inicios_;
  std::vector<std::size_t> posicoes_;
  // Per key, the index in posicoes_ of its last answer.
  mutable std::vector<std::size_t> ultimas_;
  bool completo_ = true;
};

class TLeitor {
 public:
  // Level 0 holds the document; callers cut at levels 1 to 10.
  static constexpr int kNiveis = 11;

  TLeitor() = default;

  // The whole document; the reader never alters it.
  const std::string& Arquivo() const { return arquivo_; }
  void SetArquivo(std::string value) {
    arquivo_ = std::move(value);
    NovoArquivo();
  }
  // Sets the document and hands back the one it replaces, without copying.
  std::string TrocarArquivo(std::string value);
  // The current group, which fields and attributes are read from.
  std::string_view Grupo() const { return nivelDoGrupo_ > 0 ? TextoDoNivel(nivelDoGrupo_) : std::string_view(grupo_); }
  void SetGrupo(std::string value);
  // Field tags are matched in any letter case unless the text is known to
  // spell every name exactly as the layout does (the program's own text),
  // which spares an upper-cased copy of each group.
  bool CaixaExata() const { return caixaExata_; }
  void SetCaixaExata(bool value);
  // The text of the last cut at the level (the document at level 0).
  // Raises EListError outside 0 to 10.
  std::string_view TextoDoNivel(int nivel) const;

  // Loads the file's lines into Arquivo, each followed by CR LF; true.
  // Raises EFOpenError when the file cannot be read.
  bool AbrirArquivo(const std::string& nomeArquivo);

  // Cuts the occurrence-th element of the tag (closing tag: the tag when
  // blank) out of the text of the level above, with its own tags, and makes it
  // the group and the level's text. An absent element gives an empty group and
  // level. Either way the deeper levels are emptied: they belonged to the
  // level's previous text. Raises EListError for a level outside 1 to 10.
  // The text returned is the level's, valid until the level is cut again or
  // the document changes.
  std::string_view RecortarGrupo(int nivel, std::string_view tag, std::string_view tagFechamento = "",
                                 int ocorrencia = 1);
  // Whether the document is searched through its map (the program's own
  // text, complete): ranges of it can then be levels with no copy.
  bool Mapeado() const { return Mapa() != nullptr; }
  // Makes bytes [inicio, inicio + tamanho) of the document the level's text
  // and the group, as a cut of that element would, the deeper levels emptied.
  // Only for a mapped document; raises EListError for a level outside 1 to 10.
  void FixarFaixa(int nivel, std::size_t inicio, std::size_t tamanho);
  // Offset in the document of the first "<" + ("/" when `fechamento`) +
  // nome + fecho at or after `desde`; npos when none. Searched through the map
  // when there is one.
  std::size_t Localizar(bool fechamento, std::string_view nome, char fecho, std::size_t desde) const;
  // The first field of the tag (any letter case, unless CaixaExata) in the
  // group, converted by the format; empty content gives the format's empty
  // value. With a guard tag, a field that comes after the guard's opening
  // reads as empty. Raises EConvertError for date and time content that is
  // not a date or time, and Exception "Tag <TAG> com conteúdo inválido. " +
  // content for a boolean that is none of true, false, 1 and 0 (an absent
  // one too) and for a format outside the enumeration.
  TValorLido LerCampo(TFormatoCampo formato, std::string_view tag, std::string_view tagGuarda = "") const;
  // The text of "CNPJ" in the group, or of "CPF" when that is blank.
  std::string LerCNPJCPF(std::string_view tagGuarda = "") const;
  // The quoted value of the attribute, entities decoded; empty when absent.
  // With an element name only that element's first start tag in the group is
  // searched (nothing when the element is absent); without, the first start
  // tag of the group that carries it. Attributes are read as attributes: a
  // name inside another attribute's value or in content is never taken.
  std::string LerAtributo(std::string_view atributo, std::string_view elemento = "") const;
  // The same, searched in the whole document instead of the group.
  std::string LerAtributoDoArquivo(std::string_view atributo, std::string_view elemento = "") const;
  // 1-based position of the last occurrence (characters), 0 when none.
  static int UltimaPosicao(std::string_view oQue, std::string_view texto);

 private:
  static std::string AtributoEm(std::string_view texto, std::string_view atributo, std::string_view elemento);
  std::string_view GrupoMaiusculo() const;
  const TIndiceEtiquetas* IndiceMaiusculo() const;
  void EsquecerBuscasDoGrupo();
  void NovoArquivo();
  // Sets the level's text (a copy, or a range of the document) as its group.
  void NovoNivel(std::size_t n, std::string texto, std::optional<std::pair<std::size_t, std::size_t>> faixa);
  // The map of the document, made on first use, when the text is the
  // program's own (exact case) and complete; null otherwise.
  const TMapaEtiquetas* Mapa() const;
  // Whether the level's text is a range of the document, searched by the map.
  bool NivelNoMapa(int nivel) const;

  std::string arquivo_;
  // A group set by hand; a cut group is its level's text, not copied.
  std::string grupo_;
  int nivelDoGrupo_ = 0;
  std::array<std::string, kNiveis> niveis_;
  // A level's text is its copy in niveis_ or, with the map, a range of the
  // document (offset and size).
  std::array<bool, kNiveis> noArquivo_{};
  std::array<std::pair<std::size_t, std::size_t>, kNiveis> faixas_{};
  // The map points into the document, which a move may relocate: a reader
  // moved into makes its map anew.
  struct MapaPreguicoso {
    std::unique_ptr<TMapaEtiquetas> mapa;
    bool feito = false;
    MapaPreguicoso() = default;
    MapaPreguicoso(MapaPreguicoso&&) noexcept {}
    MapaPreguicoso& operator=(MapaPreguicoso&&) noexcept {
      mapa.reset();
      feito = false;
      return *this;
    }
  };
  mutable MapaPreguicoso mapa_;
  // Where the last cut at each level ended in the level above, so that asking
  // for the next occurrence of the same tag searches on from there instead of
  // from the start (lists of hundreds of repeated groups).
  struct Cursor {
    std::string tag;
    std::string fechamento;
    int ocorrencia = 0;
    std::size_t depois = std::string_view::npos;
    std::uint64_t versaoAcima = 0;
  };
  std::array<Cursor, kNiveis> cursores_;
  // Each level's text is stamped when it changes, so a cursor knows whether
  // the text it points into is still the one it was made on.
  std::array<std::uint64_t, kNiveis> versaoNivel_{};
  std::uint64_t versao_ = 0;
  // The text of the level above `nivel`'s cuts, indexed when it is big.
  const TIndiceEtiquetas* IndiceDoNivel(int nivel) const;

  bool caixaExata_ = false;
  // The group upper-cased for the field searches, made once per group, and
  // its index when the group is big.
  mutable std::string grupoMaiusculo_;
  mutable bool maiusculoEmDia_ = false;
  mutable std::unique_ptr<TIndiceEtiquetas> indiceMaiusculo_;
  mutable std::array<std::unique_ptr<TIndiceEtiquetas>, kNiveis> indicesNiveis_;
  mutable std::array<std::uint64_t, kNiveis> versaoIndice_{};
  // Searches made in each level's current text and in the current group:
  // a text searched only once or twice is not worth indexing.
  mutable std::array<int, kNiveis> buscasNivel_{};
  mutable int buscasGrupo_ = 0;
};

// 1-based character position of the attribute's name in the text, searched
// from the start position; 0 when absent. The name counts only where it starts
// the text or follows a blank, so "Id" is not found in "chId". An attribute
// ending in "=" is searched as it is; otherwise followed by "=" and, when that
// is absent, by a blank ('Id = "x"').
int LocalizarAtributo(std::string_view atributo, std::string_view texto, int inicio);
