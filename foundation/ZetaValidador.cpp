/*
 * Checks Brazilian document numbers and codes by type. A TZetaValidador holds the raw document, a
 * cleaned copy, the type and its options. DefinirDocumento stores and cleans the document; Validar
 * cleans it again, handles the empty case and dispatches through ExecutarRegra to one Regra
 * method. Each rule leaves mensagem_ empty on success or sets a message, and may fill
 * digitosApurados_ with the check digits it computed. The mod-11 rules share the calculadora_
 * member, so each sets its weights before calling DigitoCalculado. The Conferir functions wrap a
 * short-lived validator with raising turned off and return its message, which is empty when the
 * document is valid.
 */
#include "ZetaValidador.h"

#include <array>
#include <charconv>
#include <vector>

#include "Exception.h"
#include "Utf8.h"
#include "ZetaUtil.h"

namespace {

// One CEP range of a UF. The bounds are eight-digit strings compared as text, which for equal
// lengths matches numeric order.
struct TFaixaCEP {
  std::string_view UF;
  std::string_view Inicial;
  std::string_view Final;
};

// First match wins, so the order is part of the rule.
constexpr std::array<TFaixaCEP, 30> kFaixasCEP = {{
    {"SP", "01000000", "19999999"}, {"RJ", "20000000", "28999999"}, {"ES", "29000000", "29999999"},
    {"MG", "30000000", "39999999"}, {"BA", "40000000", "48999999"}, {"SE", "49000000", "49999999"},
    {"PE", "50000000", "56999999"}, {"AL", "57000000", "57999999"}, {"PB", "58000000", "58999999"},
    {"RN", "59000000", "59999999"}, {"CE", "60000000", "63999999"}, {"PI", "64000000", "64999999"},
    {"MA", "65000000", "65999999"}, {"PA", "66000000", "68899999"}, {"AP", "68900000", "68999999"},
    {"AM", "69000000", "69299999"}, {"RR", "69300000", "69399999"}, {"AM", "69400000", "69899999"},
    {"AC", "69900000", "69999999"}, {"DF", "70000000", "72799999"}, {"GO", "72800000", "72999999"},
    {"DF", "73000000", "73699999"}, {"GO", "73700000", "76799999"}, {"TO", "77000000", "77999999"},
    {"MT", "78000000", "78899999"}, {"RO", "76800000", "76999999"}, {"MS", "79000000", "79999999"},
    {"PR", "80000000", "87999999"}, {"SC", "88000000", "89999999"}, {"RS", "90000000", "99999999"},
}};

// Inclusive bounds for the three-digit prefix worked out in RegraPrefixoGTIN.
struct TRangePrefixGTIN {
  std::int32_t PrefixoInicial;
  std::int32_t PrefixoFinal;
};

// GS1 prefixes allocated to national organisations and to special uses.
constexpr std::array<TRangePrefixGTIN, 127> kPrefixosGTIN = {{
    {0, 19},    {20, 29},   {30, 39},   {40, 49},   {50, 59},   {60, 139},  {200, 299}, {300, 379}, {380, 380},
    {383, 383}, {385, 385}, {387, 387}, {389, 389}, {400, 440}, {450, 459}, {490, 499}, {460, 469}, {470, 470},
    {471, 471}, {474, 474}, {475, 475}, {476, 476}, {477, 477}, {478, 478}, {479, 479}, {480, 480}, {481, 481},
    {482, 482}, {483, 483}, {484, 484}, {485, 485}, {486, 486}, {487, 487}, {488, 488}, {489, 489}, {500, 509},
    {520, 521}, {528, 528}, {529, 529}, {530, 530}, {531, 531}, {535, 535}, {539, 539}, {540, 549}, {560, 560},
    {569, 569}, {570, 579}, {590, 590}, {594, 594}, {599, 599}, {600, 601}, {603, 603}, {604, 604}, {608, 608},
    {609, 609}, {611, 611}, {613, 613}, {615, 615}, {616, 616}, {618, 618}, {619, 619}, {620, 620}, {621, 621},
    {622, 622}, {623, 623}, {624, 624}, {625, 625}, {626, 626}, {627, 627}, {628, 628}, {629, 629}, {640, 649},
    {690, 699}, {700, 709}, {729, 729}, {730, 739}, {740, 740}, {741, 741}, {742, 742}, {743, 743}, {744, 744},
    {745, 745}, {746, 746}, {750, 750}, {754, 755}, {759, 759}, {760, 769}, {770, 771}, {773, 773}, {775, 775},
    {777, 777}, {778, 779}, {780, 780}, {784, 784}, {786, 786}, {789, 790}, {800, 839}, {840, 849}, {850, 850},
    {858, 858}, {859, 859}, {860, 860}, {865, 865}, {867, 867}, {868, 869}, {870, 879}, {880, 880}, {884, 884},
    {885, 885}, {888, 888}, {890, 890}, {893, 893}, {896, 896}, {899, 899}, {900, 919}, {930, 939}, {940, 949},
    {950, 950}, {951, 951}, {955, 955}, {958, 958}, {960, 969}, {977, 977}, {978, 979}, {980, 980}, {981, 984},
    {990, 999},
}};

// The 27 state codes plus "EX". RegraUF accepts only an exact, case-sensitive match; for docUF the
// document arrives upper-cased by LimparDocumento.
constexpr std::array<std::string_view, 28> kUFs = {"AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO", "MA",
                                                   "MT", "MS", "MG", "PA", "PB", "PR", "PE", "PI", "RJ", "RN",
                                                   "RS", "RO", "RR", "SC", "SP", "SE", "TO", "EX"};

// Characters an e-mail address may not hold.
constexpr std::u32string_view kProibidosEmail = U" àâêôûãõáéíóúçüñýÀÂÊÔÛÃÕÁÉÍÓÚÇÜÑÝ*;:\\|#$%&*§!()][{}<>˜ˆ´ªº+¹²³";

// Supplies the name used in the empty-document message. A value outside the enumerators reaches
// the throw after the switch.
std::string_view NomeTipoDocto(TZetaValTipoDocto tipo) {
  switch (tipo) {
    case docCPF:
      return "CPF";
    case docCNPJ:
      return "CNPJ";
    case docUF:
      return "UF";
    case docInscEst:
      return "Inscrição Estadual";
    case docNumCheque:
      return "Número de Cheque";
    case docPIS:
      return "PIS";
    case docCEP:
      return "CEP";
    case docCartaoCredito:
      return "Número de Cartão";
    case docSuframa:
      return "SUFRAMA";
    case docGTIN:
      return "GTIN";
    case docRenavam:
      return "Renavam";
    case docEmail:
      return "E-Mail";
    case docCNH:
      return "Carteira Nacional de Habilitação";
    case docPrefixoGTIN:
      return "Prefixo do Código GTIN";
    case docCAEPF:
      return "CAEPF";
    case docPlacaMercosul:
      return "Placa";
  }
  throw Exception("Tipo de documento informado inválido!");
}

std::u32string CodePoints(std::string_view text) {
  std::u32string result;
  // utf8::Next decodes one code point and advances pos past its bytes.
  for (std::size_t pos = 0; pos < text.size();) result.push_back(utf8::Next(text, pos));
  return result;
}

// Any non-digit counts as 0; rules that need digits check IsAllDigits first.
int Valor(char c) { return c >= '0' && c <= '9' ? c - '0' : 0; }

// Exactly `size` characters, all digits.
bool TemDigitos(std::string_view text, std::size_t size) { return text.size() == size && IsAllDigits(text); }

bool DigitoRepetido(std::string_view text) {
  // True when every character equals the first, as in "11111111111"; false for an empty text.
  return !text.empty() && text.find_first_not_of(text.front()) == std::string_view::npos;
}

// Sum of digits times weights given left to right.
int SomaPonderada(std::string_view digits, std::initializer_list<int> weights) {
  int sum = 0;
  std::size_t i = 0;
  // Reads one digit per weight, so the text must hold at least as many characters as there are
  // weights. The callers pass 11-digit documents with 9 or 10 weights.
  for (int w : weights) sum += Valor(digits[i++]) * w;
  return sum;
}

}  // namespace

// ---- TZetaCalcDigito ----

void TZetaCalcDigito::RestaurarPadroes() {
  // The 2-to-9 weight cycle used by CNPJ, CAEPF, cheque, PIS and SUFRAMA; CPF sets 2 to 11 itself.
  PesoInicial = 2;
  PesoFinal = 9;
}

void TZetaCalcDigito::ApurarDigito() {
  std::vector<std::uint8_t> values;
  // Non-digit code points count as 0 rather than being skipped, so they still take up a weight.
  for (std::size_t pos = 0; pos < Digitos.size();) {
    const char32_t c = utf8::Next(Digitos, pos);
    values.push_back(c >= U'0' && c <= U'9' ? static_cast<std::uint8_t>(c - U'0') : 0);
  }
  // Reduced as it goes and in 64 bits, so any weights and any length are safe.
  std::int64_t sum = 0;
  std::int64_t weight = PesoInicial;
  // Weights start at the rightmost digit with PesoInicial, rise by one and wrap back after
  // PesoFinal. For example, with 2 to 9 and "123": 3*2 + 2*3 + 1*4 = 16, 16 % 11 = 5, and the
  // digit is 11 - 5 = 6.
  for (auto it = values.rbegin(); it != values.rend(); ++it) {
    sum = (sum + (*it * weight) % 11) % 11;
    if (++weight > PesoFinal) weight = PesoInicial;
  }
  const auto r = static_cast<std::int32_t>((sum % 11 + 11) % 11);
  // A remainder of 0 or 1 gives digit 0, so the result is always a single digit from 0 to 9.
  DigitoApurado = r <= 1 ? 0 : 11 - r;
}

// ---- TZetaValidador ----

void TZetaValidador::DefinirDocumento(std::string_view value) {
  // Setting the same value again keeps the previous message and check digits.
  if (value == documento_) return;
  documento_ = value;
  // A placeholder, so mensagem_ is not empty until Validar runs.
  mensagem_ = "Função Validar não foi chamada";
  digitosApurados_.clear();
  documentoLimpo_ = LimparDocumento(documento_);
}

std::string TZetaValidador::LimparDocumento(std::string_view text) const {
  // E-mail addresses are only trimmed, keeping their case and every character.
  if (tipoDocto_ == docEmail) return std::string(utf8::Trim(text));
  const std::u32string ignorar = CodePoints(ignorarChar_);
  std::string result;
  result.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t start = pos;
    const char32_t c = utf8::Next(text, pos);
    // Each code point listed in ignorarChar_ is dropped. ASCII lower case becomes upper case, and
    // any other character is copied as its original UTF-8 bytes.
    if (ignorar.find(c) != std::u32string::npos) continue;
    if (c >= U'a' && c <= U'z')
      result.push_back(static_cast<char>(c - U'a' + U'A'));
    else
      result.append(text.substr(start, pos - start));
  }
  return std::string(utf8::Trim(result));
}

bool TZetaValidador::Validar() {
  mensagem_.clear();
  // Cleaned again here, so the result follows the type and ignored characters in force when
  // Validar is called.
  documentoLimpo_ = LimparDocumento(documento_);
  digitosApurados_.clear();

  if (documentoLimpo_.empty()) {
    // An empty document is valid outright when allowed; otherwise the message is set and no rule
    // runs.
    if (permiteVazio_) return true;
    mensagem_ = std::string(NomeTipoDocto(tipoDocto_)) + " não pode ser vazio.";
  }
  if (mensagem_.empty()) ExecutarRegra();
  if (mensagem_.empty()) return true;

  // The callback runs before any exception is thrown, so it sees every failure even when raising
  // is on.
  if (onMsgErro_) onMsgErro_(mensagem_);
  if (raiseExcept_) throw Exception(mensagem_);
  return false;
}

void TZetaValidador::ExecutarRegra() {
  switch (tipoDocto_) {
    case docCPF:
      return RegraCPF();
    case docCNPJ:
      return RegraCNPJ();
    case docUF:
      return RegraUF(documentoLimpo_);
    case docInscEst:
      return RegraInscricaoEstadual();
    case docNumCheque:
      return RegraCheque();
    case docPIS:
      return RegraPIS();
    case docCEP:
      return RegraCEP();
    case docCartaoCredito:
      return RegraCartao();
    case docSuframa:
      return RegraSuframa();
    case docGTIN:
      return RegraGTIN();
    case docRenavam:
      return RegraRenavam();
    case docEmail:
      return RegraEmail();
    case docCNH:
      return RegraCNH();
    case docPrefixoGTIN:
      return RegraPrefixoGTIN();
    case docCAEPF:
      return RegraCAEPF();
    case docPlacaMercosul:
      return RegraPlaca();
  }
  throw Exception("Tipo de documento informado inválido!");
}

void TZetaValidador::AjustarPara(int width) { documentoLimpo_ = FillLeftToWidth(documentoLimpo_, width, U'0'); }

int TZetaValidador::DigitoCalculado(std::string_view digitos) {
  // Uses the shared calculator, so whatever weights were last set on calculadora_ apply.
  calculadora_.Digitos = digitos;
  calculadora_.ApurarDigito();
  return calculadora_.DigitoApurado;
}

std::string TZetaValidador::ComDigitos(std::string_view message, std::string_view label) const {
  std::string result(message);
  if (exibeDigitoCorreto_) result.append(label).append(digitosApurados_);
  return result;
}

void TZetaValidador::RegraCPF() {
  if (ajustarTamanho_) AjustarPara(11);
  const std::string& doc = documentoLimpo_;
  if (!TemDigitos(doc, 11)) {
    mensagem_ = "CPF deve ter 11 dígitos. (Apenas números)";
    return;
  }
  if (DigitoRepetido(doc)) {
    mensagem_ = "CPF inválido !";
    return;
  }
  // CPF weights run from 2 to 11. The first check digit uses weights 2 to 10 over nine digits; the
  // second uses 2 to 11 over those nine plus the first.
  calculadora_.PesoInicial = 2;
  calculadora_.PesoFinal = 11;
  std::string base = doc.substr(0, 9);
  // The first computed digit is appended to the base before the second is computed, because the
  // second depends on it.
  base.push_back(static_cast<char>('0' + DigitoCalculado(base)));
  base.push_back(static_cast<char>('0' + DigitoCalculado(base)));
  // Both computed digits are kept for the message and compared as a pair with the document's last
  // two.
  digitosApurados_ = base.substr(9);
  if (digitosApurados_ != doc.substr(9)) mensagem_ = ComDigitos("CPF inválido.", ".. Dígito calculado: ");
}

void TZetaValidador::RegraCNPJ() { RegraCNPJouCAEPF("CNPJ", ".. Digito calculado: "); }

void TZetaValidador::RegraCAEPF() { RegraCNPJouCAEPF("CAEPF", ".. Digito calculado: "); }

void TZetaValidador::RegraCNPJouCAEPF(std::string_view nome, std::string_view msgDigito) {
  if (ajustarTamanho_) AjustarPara(14);
  const std::string& doc = documentoLimpo_;
  if (!TemDigitos(doc, 14)) {
    mensagem_ = std::string(nome) + " deve ter 14 dígitos. (Apenas números)";
    return;
  }
  const std::string invalido = std::string(nome) + " inválido.";
  // Only all zeros is refused outright; other repeated digits go through the check-digit test.
  if (doc == "00000000000000") {
    mensagem_ = invalido;
    return;
  }
  // Twelve base digits, weighted 2 to 9 cycling from the right, then the same again with the first
  // check digit appended.
  calculadora_.RestaurarPadroes();
  std::string base = doc.substr(0, 12);
  base.push_back(static_cast<char>('0' + DigitoCalculado(base)));
  base.push_back(static_cast<char>('0' + DigitoCalculado(base)));
  digitosApurados_ = base.substr(12);
  if (digitosApurados_ != doc.substr(12)) mensagem_ = ComDigitos(invalido, msgDigito);
}

void TZetaValidador::RegraUF(std::string_view value) {
  for (std::string_view uf : kUFs)
    if (uf == value) return;
  mensagem_ = "UF inválido: " + std::string(value);
}

void TZetaValidador::RegraCheque() {
  const std::string& doc = documentoLimpo_;
  // Any number of digits is accepted; the last one is the check digit of all the digits before it.
  if (!IsAllDigits(doc)) {
    mensagem_ = "Digite apenas os números do Cheque";
    return;
  }
  calculadora_.RestaurarPadroes();
  // A one-digit cheque has an empty body, whose sum 0 gives digit 0.
  digitosApurados_ = std::to_string(DigitoCalculado(std::string_view(doc).substr(0, doc.size() - 1)));
  if (digitosApurados_.front() != doc.back())
    mensagem_ = ComDigitos("Número de Cheque inválido.", ".. Dígito correto: ");
}

void TZetaValidador::RegraPIS() {
  if (ajustarTamanho_) AjustarPara(11);
  const std::string& doc = documentoLimpo_;
  if (!TemDigitos(doc, 11)) {
    mensagem_ = "PIS deve ter 11 dígitos. (Apenas números)";
    return;
  }
  calculadora_.RestaurarPadroes();
  // The check digit of the first ten digits is compared with the eleventh.
  digitosApurados_ = std::to_string(DigitoCalculado(std::string_view(doc).substr(0, 10)));
  if (digitosApurados_.front() != doc[10]) mensagem_ = ComDigitos("PIS inválido.", ".. Dígito calculado: ");
}

void TZetaValidador::RegraCEP() {
  if (ajustarTamanho_) documentoLimpo_ = PreencherZerosTexto(documentoLimpo_, 8);
  const std::string& cep = documentoLimpo_;
  if (!TemDigitos(cep, 8)) {
    mensagem_ = "CEP deve ter 8 dígitos. (Apenas números)";
    return;
  }
  // The complement (a UF) is trimmed in place. When present, it must first pass RegraUF and then
  // match the UF of the range.
  complemento_ = std::string(utf8::Trim(complemento_));
  if (!complemento_.empty()) {
    RegraUF(complemento_);
    if (!mensagem_.empty()) return;
  }
  // Without a complement, any range accepts the CEP; with one, only a range of that UF does. UFs
  // with several ranges (AM, DF, GO) appear once per range.
  for (const TFaixaCEP& faixa : kFaixasCEP)
    if (cep >= faixa.Inicial && cep <= faixa.Final && (complemento_.empty() || complemento_ == faixa.UF)) return;
  mensagem_ = complemento_.empty() ? "CEP inválido !" : "CEP inválido para " + complemento_ + " !";
}

// Luhn: counted from the right, so the digit just left of the check digit is
// doubled whatever the length (15-digit cards included).
void TZetaValidador::RegraCartao() {
  const std::string& doc = documentoLimpo_;
  if (!IsAllDigits(doc)) {
    mensagem_ = "Cartão deve ter apenas Números";
    return;
  }
  // doc is not empty here, because Validar handles the empty case, so corpo cannot wrap around.
  const std::size_t corpo = doc.size() - 1;
  int sum = 0;
  for (std::size_t i = 0; i < corpo; ++i) {
    // Weight 2 goes to every other digit, starting with the one nearest the check digit. For
    // example, with "18": the body "1" gets weight 2, the sum is 2, and the digit is (10 - 2) % 10
    // = 8, which matches.
    const int peso = (corpo - 1 - i) % 2 == 0 ? 2 : 1;
    const int produto = Valor(doc[i]) * peso;
    // A doubled digit adds its two decimal digits (16 adds 1 + 6); the sum is kept modulo 10.
    sum = (sum + produto / 10 + produto % 10) % 10;
  }
  digitosApurados_ = std::to_string((10 - sum) % 10);
  if (digitosApurados_.front() != doc.back())
    mensagem_ = ComDigitos("Numero do Cartão Inválido.", ".. Dígito calculado: ");
}

void TZetaValidador::RegraSuframa() {
  const std::string& doc = documentoLimpo_;
  // Only the first nine digits take part in the check; any further digits are accepted as they
  // are.
  if (doc.size() < 9 || !IsAllDigits(doc)) {
    mensagem_ = "Código SUFRAMA deve ter no mínimo 9 dígitos. (Apenas números)";
    return;
  }
  calculadora_.RestaurarPadroes();
  digitosApurados_ = std::to_string(DigitoCalculado(std::string_view(doc).substr(0, 8)));
  if (digitosApurados_.front() != doc[8]) mensagem_ = ComDigitos("Número SUFRAMA inválido.", " Dígito calculado: ");
}

void TZetaValidador::RegraGTIN() {
  const std::string& doc = documentoLimpo_;
  if (!IsAllDigits(doc)) {
    mensagem_ = "Código GTIN inválido, o código GTIN deve conter somente números.";
    return;
  }
  if (doc.size() != 8 && doc.size() != 12 && doc.size() != 13 && doc.size() != 14) {
    mensagem_ = "Código GTIN inválido, o código GTIN deve ter 8, 12, 13 ou 14 caracteres.";
    return;
  }
  // DigitoGTIN pads the body to 13 digits, so every length is weighted the same way, aligned on
  // the right.
  digitosApurados_ = DigitoGTIN(std::string_view(doc).substr(0, doc.size() - 1));
  if (digitosApurados_.front() != doc.back()) mensagem_ = ComDigitos("Código GTIN inválido.", " Dígito calculado: ");
}

// The prefix is read from the checked (cleaned) digits, so a GTIN typed with
// separators is judged by its own digits instead of failing a conversion.
void TZetaValidador::RegraPrefixoGTIN() {
  RegraGTIN();
  if (!mensagem_.empty()) return;
  // Every length is padded to 14 digits so the prefix can be read from fixed positions.
  const std::string gtin = FillLeftToWidth(documentoLimpo_, 14, U'0');
  auto numero = [](std::string_view digits) {
    std::int32_t value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return value;
  };
  const std::string_view g(gtin);
  // When the first six padded digits are not all zero, the prefix is digits 2 to 4; otherwise it
  // is digits 7 to 9. For example, "7891234567895" pads to "07891234567895" and gives 789, while
  // "12345670" pads to "00000012345670" and gives 123.
  const std::int32_t prefixo = numero(g.substr(0, 6)) != 0 ? numero(g.substr(1, 3)) : numero(g.substr(6, 3));
  if (prefixo == 0) {
    mensagem_ = "Prefixo do código GTIN inválido!";
    return;
  }
  for (const TRangePrefixGTIN& faixa : kPrefixosGTIN)
    if (prefixo >= faixa.PrefixoInicial && prefixo <= faixa.PrefixoFinal) return;
  // The message quotes documento_ as typed, not the cleaned digits.
  mensagem_ = "Prefixo \"" + std::to_string(prefixo) + "\" do GTIN \"" + documento_ + "\" informado inválido";
}

void TZetaValidador::RegraRenavam() {
  if (ajustarTamanho_) AjustarPara(11);
  const std::string& doc = documentoLimpo_;
  if (!TemDigitos(doc, 11)) {
    mensagem_ = "RENAVAM deve ter 11 dígitos. (Apenas números)";
    return;
  }
  // Weights 3, 2, 9 down to 2 apply over the first ten digits; the sum times 10, modulo 11, is the
  // digit, with 10 becoming 0. For example, a sum of 100 gives 1000 % 11 = 10, so the digit is 0.
  const int digito = SomaPonderada(doc, {3, 2, 9, 8, 7, 6, 5, 4, 3, 2}) * 10 % 11;
  digitosApurados_ = std::to_string(digito == 10 ? 0 : digito);
  if (digitosApurados_.front() != doc[10]) mensagem_ = ComDigitos("RENAVAM inválido.", ".. Dígito calculado: ");
}

void TZetaValidador::RegraEmail() {
  // Reads documento_ rather than the trimmed copy, so leading or trailing blanks fall under the
  // forbidden-character test.
  const std::u32string email = CodePoints(documento_);
  if (email.empty()) {
    mensagem_ = "e-mail não pode ser vazio!";
    return;
  }
  if (email.size() < 8) {
    mensagem_ = "e-mail não pode conter menos do que 8 caracteres!";
    return;
  }
  constexpr auto npos = std::u32string::npos;
  const std::size_t at = email.find(U'@');
  // The front and back tests come before the indexed reads, and && stops at the first false
  // operand, so at - 1 and at + 1 lie inside the text whenever they are read.
  const bool valido = at != npos && email.find(U'@', at + 1) == npos && email.find(U'.') != npos &&
                      email.find(U"..") == npos && email.front() != U'.' && email.front() != U'@' &&
                      email.back() != U'.' && email.back() != U'@' && email[at + 1] != U'.' && email[at - 1] != U'.' &&
                      email.find(U'.', at + 2) != npos && email.find_first_of(kProibidosEmail) == npos;
  if (!valido) mensagem_ = "e-mail inválido!";
}

void TZetaValidador::RegraCNH() {
  const std::string& doc = documentoLimpo_;
  if (!TemDigitos(doc, 11)) {
    mensagem_ = "C.N.H. deve ter 11 dígitos. (Apenas números)";
    return;
  }
  if (DigitoRepetido(doc)) {
    mensagem_ = "C.N.H. não deve conter números repetidos !";
    return;
  }
  // The first digit uses weights 9 down to 1 over the first nine digits. A remainder of 10 gives
  // digit 0 and lowers the second remainder by 2.
  const int r1 = SomaPonderada(doc, {9, 8, 7, 6, 5, 4, 3, 2, 1}) % 11;
  const int ajuste = r1 == 10 ? -2 : 0;
  const int dv1 = r1 > 9 ? 0 : r1;
  int r2 = SomaPonderada(doc, {1, 2, 3, 4, 5, 6, 7, 8, 9}) % 11 + ajuste;
  // For example, a first remainder of 10 followed by a second remainder of 1 gives -1, which wraps
  // to 10 and yields digit 0.
  if (r2 < 0) r2 += 11;
  const int dv2 = r2 > 9 ? 0 : r2;
  if (Valor(doc[9]) != dv1 || Valor(doc[10]) != dv2) mensagem_ = "C.N.H. Inválida !!";
}

void TZetaValidador::RegraPlaca() {
  const std::u32string placa = CodePoints(documentoLimpo_);
  bool valida = placa.size() == 7;
  // Seven code points are required, each accepted by CaractereEhLetraOuDigito.
  for (char32_t c : placa) valida = valida && CaractereEhLetraOuDigito(c);
  if (!valida) mensagem_ = "Placa deve ter 7 dígitos. (Somente letras e números)";
}

// ---- free functions ----

std::string ConferirDocumento(TZetaValTipoDocto tipo, std::string_view documento, std::string_view complemento) {
  TZetaValidador validador;
  // Raising and empty documents are both turned off, so a failure comes back as the message and an
  // empty input fails.
  validador.SetRaiseExcept(false);
  validador.SetPermiteVazio(false);
  validador.SetTipoDocto(tipo);
  validador.DefinirDocumento(documento);
  validador.DefinirComplemento(complemento);
  if (validador.Validar()) return {};
  return validador.UltimaMensagem();
}

std::string ConferirCPF(std::string_view documento) { return ConferirDocumento(docCPF, documento, ""); }

std::string ConferirCNPJ(std::string_view documento) { return ConferirDocumento(docCNPJ, documento, ""); }

std::string ConferirInscricaoEstadual(std::string_view ie, std::string_view uf) {
  return ConferirDocumento(docInscEst, ie, uf);
}

std::string ConferirGTIN(std::string_view documento) { return ConferirDocumento(docGTIN, documento, ""); }

std::string ConferirCNPJouCPF(std::string_view documento) {
  // More than 11 digits, with separators ignored, are checked as a CNPJ; 11 or fewer are checked
  // as a CPF.
  return KeepDigits(documento).size() > 11 ? ConferirCNPJ(documento) : ConferirCPF(documento);
}

// A one-off calculator with weights chosen by the caller; the result is the digit as text.
std::string DigitoModulo11Pesos(std::string_view digitos, std::int32_t pesoInicial, std::int32_t pesoFinal) {
  TZetaCalcDigito calculadora;
  calculadora.Digitos = digitos;
  calculadora.PesoInicial = pesoInicial;
  calculadora.PesoFinal = pesoFinal;
  calculadora.ApurarDigito();
  return std::to_string(calculadora.DigitoApurado);
}

std::string DigitoGTIN(std::string_view digitos) {
  const std::string cheio = FillLeftToWidth(digitos, 13, U'0');
  int sum = 0;
  int posicao = 1;
  // Weight 3 goes to odd positions counting from the left of the 13 padded digits, and weight 1 to
  // even ones. For example, "1" pads to twelve zeros then 1 at position 13, giving sum 3 and digit
  // 7.
  for (std::size_t pos = 0; pos < cheio.size(); ++posicao) {
    const char32_t c = utf8::Next(cheio, pos);
    const int valor = c >= U'0' && c <= U'9' ? static_cast<int>(c - U'0') : 0;
    sum += valor * (posicao % 2 == 1 ? 3 : 1);
  }
  // (10 - sum % 10) % 10 turns a sum ending in 0 into digit 0 rather than 10.
  return std::to_string((10 - sum % 10) % 10);
}
