#pragma once
// The XML writer under every document and message of the fiscal layer. A
// writer calls it group by group and field by field in schema order; each field
// value is converted by its format, checked against the layout's occurrence and
// length rules (counted in characters) and appended to one text. Problems never
// raise: each becomes one line of the alert list and the field is still
// written, so the document writer decides what the alerts mean. When a TXT
// record layout is loaded, the same calls also fill fixed records.
//
// One generator per document writer, used by one thread at a time. Numbers are
// written with an explicit decimal character, never the workstation's.

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "Currency.h"

// How a field's value is written; the reader of XML uses the same numbering.
enum TFormatoCampo : int {
  fcTexto = 0,
  fcInteiro = 1,
  fcData = 2,
  fcDataHora = 3,
  fcTextoNumerico = 4,
  fcDecimal2 = 5,
  fcDecimal3 = 6,
  fcDecimal4 = 7,
  fcDecimal10 = 8,
  fcHora = 9,
  fcDecimal6 = 10,
  fcDataSemSeparador = 11,
  fcHoraSemSeparador = 12,
  fcDataBarras = 13,
  fcDataHoraSemSeparador = 14,
  fcBooleano = 15,
  fcTextoIntegral = 16,
  fcTextoComZeros = 17
};

// The value of one field: a text, an integer, a double (also a TDateTime for
// the date and time formats), a fixed-point amount or a boolean. The default
// is the empty text.
class TValorCampo {
 public:
  using Tipo = std::variant<std::string, std::int64_t, double, Currency, bool>;

  TValorCampo() = default;
  TValorCampo(const char* text) : valor_(std::string(text)) {}
  TValorCampo(std::string text) : valor_(std::move(text)) {}
  TValorCampo(std::string_view text) : valor_(std::string(text)) {}
  template <std::integral I>
  requires(!std::same_as<I, bool> && !std::same_as<I, char>) TValorCampo(I value)
      : valor_(static_cast<std::int64_t>(value)) {}
  TValorCampo(double value) : valor_(value) {}
  TValorCampo(Currency value) : valor_(value) {}
  TValorCampo(bool value) : valor_(value) {}

  const Tipo& Valor() const { return valor_; }
  // As shown in alerts: texts as they are, integers in decimal, doubles in the
  // shortest general form with ".", amounts without trailing decimal zeros,
  // booleans "True" or "False".
  std::string ComoTexto() const;

 private:
  Tipo valor_;
};

// The generator's options, with their defaults.
struct TGeradorOpcoes {
  char DecimalChar = '.';
  // Check and raise alerts but write no field (groups are still written).
  bool SomenteValidar = false;
  // Indent groups and fields and end each with CR LF.
  bool IdentarXML = false;
  bool RetirarEspacos = true;
  bool RetirarAcentos = true;
  std::int32_t NivelIdentacao = 0;
  std::int32_t TamanhoIdentacao = 3;
  // Whole decimal values written without decimals (10 rather than 10.00).
  bool SuprimirDecimais = false;
  // An empty required field as "<tag/>" rather than "<tag></tag>".
  bool TagVaziaNoFormatoResumido = true;
  std::string FormatoAlerta = "TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.";
  // Replaces line breaks in treated text; empty removes them.
  std::string QuebraLinha;
};

// The generator's own alert messages; writers use them for their own rules too.
inline constexpr std::string_view kAlertaVazio = "Nenhum valor informado";
inline constexpr std::string_view kAlertaMenor = "Tamanho menor que o mínimo permitido";
inline constexpr std::string_view kAlertaMaior = "Tamanho maior que o máximo permitido";
inline constexpr std::string_view kAlertaInvalido = "Conteúdo inválido";

class TGerador {
 public:
  TGerador() = default;

  // The XML written so far; writers clear it before a document.
  const std::string& ArquivoFormatoXML() const { return xml_; }
  void SetArquivoFormatoXML(std::string value) { xml_ = std::move(value); }
  // The TXT records written so far; writers clear it before a document.
  const std::string& ArquivoFormatoTXT() const { return txt_; }
  void SetArquivoFormatoTXT(std::string value);
  // The TXT record layout, one upper-case record per line; while it is empty
  // no TXT output is made.
  std::vector<std::string>& LayoutArquivoTXT() { return layoutTXT_; }
  const std::vector<std::string>& LayoutArquivoTXT() const { return layoutTXT_; }
  // One line per alert, in the order raised; writers clear it before a document.
  std::vector<std::string>& ListaDeAlertas() { return alertas_; }
  const std::vector<std::string>& ListaDeAlertas() const { return alertas_; }
  // "<tag>" of each open group, in order; it fills %TAGNIVEL% of alert lines.
  const std::string& CaminhoTags() const { return caminhoTags_; }
  // The upper-cased id of the innermost open group while a TXT layout is
  // loaded: closing a group gives back the id of the group around it, so a
  // group's fields written after a nested group still fill its records.
  const std::string& IDNivel() const { return idNivel_; }
  TGeradorOpcoes& Opcoes() { return opcoes_; }
  const TGeradorOpcoes& Opcoes() const { return opcoes_; }
  const std::string& Prefixo() const { return prefixo_; }
  void SetPrefixo(std::string value) { prefixo_ = std::move(value); }
  // Tag prefixes as "|a|b|": groups starting with one never enter the path.
  const std::string& TagsForaDoCaminho() const { return tagsForaDoCaminho_; }
  void SetTagsForaDoCaminho(std::string value) { tagsForaDoCaminho_ = std::move(value); }
  // Tag prefixes as "|a|b|": groups starting with one go one step to the left.
  const std::string& TagsSemIdentacao() const { return tagsSemIdentacao_; }
  void SetTagsSemIdentacao(std::string value) { tagsSemIdentacao_ = std::move(value); }

  // One group tag; the text is all between "<" and ">": a name with or without
  // attributes, "/" and a name to close, or an element ending in "/". The id
  // names the group's records in the TXT layout (empty for closing tags).
  void EscreverGrupo(std::string_view tag, std::string_view id = "", bool identar = true);
  // One simple element: the value converted by the format, the lengths checked
  // in characters of the converted text, the text escaped (and cleaned by the
  // options) when tratarTexto is set. Occurrence 1 writes an element even for
  // an empty value; 0 writes nothing for it. Raises EConvertError only for a
  // date, time or boolean value that cannot be converted.
  void EscreverCampo(TFormatoCampo formato, std::string_view id, std::string_view tag, int tamanhoMinimo,
                     int tamanhoMaximo, int ocorrencia, const TValorCampo& valor, std::string_view descricao = "",
                     bool tratarTexto = true, std::string_view atributo = "");
  // A party's document as CNPJ (none or more than 11 digits) or CPF.
  void EscreverCampoCNPJCPF(std::string_view idCNPJ, std::string_view idCPF, std::string_view documento,
                            bool obrigatorio = true, bool preencherZeros = true);
  // The CNPJ of a party that may be abroad (an empty element outside Brazil, 1058).
  void EscreverCampoCNPJ(std::string_view id, std::string_view cnpj, std::int32_t codigoPais, bool obrigatorio);
  // Adds one alert line in FormatoAlerta unless the message is blank.
  void RegistrarAlerta(std::string_view id, std::string_view tag, std::string_view descricao,
                       std::string_view mensagem);
  // Raw text, such as an already built piece.
  void AcrescentarTexto(std::string_view texto) { xml_ += texto; }

  // TXT side; each does nothing while the layout is empty. The first copies the
  // group's records, the second fills a tag's placeholder in the records of the
  // group opened last, the third finishes the records ("^ID^" becomes the id).
  void IniciarNivelTXT(std::string_view id);
  void PreencherCampoTXT(std::string_view tag, std::string_view valor);
  void ConcluirArquivoTXT(std::string_view id);

 private:
  void AtualizarCaminho(std::string_view tag);
  void AbrirNivelTXT(std::string_view tag, std::string_view id);
  void RetomarNivelTXT();
  std::string Identacao() const;
  void EscreverElemento(std::string_view tag, std::string_view atributo, std::string_view texto, bool vazio);

  std::string xml_;
  std::string txt_;
  std::size_t inicioBlocoTXT_ = 0;  // where the records of the group opened last begin
  // IDNivel and the block start of each group around the innermost open one.
  struct TNivelTXT {
    std::string id;
    std::size_t inicioBloco = 0;
  };
  std::vector<TNivelTXT> niveisTXT_;
  std::vector<std::string> layoutTXT_;
  std::vector<std::string> alertas_;
  std::string caminhoTags_;
  std::string idNivel_;
  TGeradorOpcoes opcoes_;
  std::string prefixo_;
  std::string tagsForaDoCaminho_;
  std::string tagsSemIdentacao_;
};
