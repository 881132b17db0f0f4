#pragma once
// Checks of Brazilian document numbers (CPF, CNPJ, state registrations, CEP,
// GTIN ...) and the weighted modulus-11 check digit they share. The component
// answers true or a Portuguese message saying what is wrong; the Conferir*
// functions wrap it for one-shot checks.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "ZetaBase.h"

enum TZetaValTipoDocto : int {
  docCPF,
  docCNPJ,
  docUF,
  docInscEst,
  docNumCheque,
  docPIS,
  docCEP,
  docCartaoCredito,
  docSuframa,
  docGTIN,
  docRenavam,
  docEmail,
  docCNH,
  docPrefixoGTIN,
  docCAEPF,
  docPlacaMercosul
};

// Called with the message of a failed check.
using TZetaValidadorMsg = std::function<void(const std::string& Mensagem)>;

// Modulus-11 check digit with weights running from PesoInicial (at the
// rightmost character) up to PesoFinal and starting again.
class TZetaCalcDigito {
 public:
  // PesoInicial 2, PesoFinal 9.
  void RestaurarPadroes();
  // DigitoApurado from Digitos; a character that is not a digit counts as 0.
  void ApurarDigito();

  std::int32_t PesoInicial = 2;
  std::int32_t PesoFinal = 9;
  std::string Digitos;
  std::int32_t DigitoApurado = 0;
};

class TZetaValidador : public TZetaComponent {
 public:
  TZetaValidador() = default;
  ~TZetaValidador() override = default;

  TZetaValTipoDocto TipoDocto() const { return tipoDocto_; }
  void SetTipoDocto(TZetaValTipoDocto value) { tipoDocto_ = value; }
  const std::string& Documento() const { return documento_; }
  void DefinirDocumento(std::string_view value);
  // The state abbreviation for docInscEst (required) and docCEP (optional).
  const std::string& Complemento() const { return complemento_; }
  void DefinirComplemento(std::string_view value) { complemento_ = value; }
  // Append the computed check digits to a wrong-digit message.
  bool ExibeDigitoCorreto() const { return exibeDigitoCorreto_; }
  void SetExibeDigitoCorreto(bool value) { exibeDigitoCorreto_ = value; }
  // Characters dropped from the document before checking.
  const std::string& IgnorarChar() const { return ignorarChar_; }
  void SetIgnorarChar(std::string_view value) { ignorarChar_ = value; }
  // Left-fill short numbers with "0" to the kind's length before checking.
  bool AjustarTamanho() const { return ajustarTamanho_; }
  void SetAjustarTamanho(bool value) { ajustarTamanho_ = value; }
  bool PermiteVazio() const { return permiteVazio_; }
  void SetPermiteVazio(bool value) { permiteVazio_ = value; }
  // A failed check throws the general Exception with the message.
  bool RaiseExcept() const { return raiseExcept_; }
  void SetRaiseExcept(bool value) { raiseExcept_ = value; }
  const TZetaValidadorMsg& OnMsgErro() const { return onMsgErro_; }
  void SetOnMsgErro(TZetaValidadorMsg handler) { onMsgErro_ = std::move(handler); }

  // Runs the check of TipoDocto on Documento. A kind outside the enumeration
  // throws the general Exception whatever RaiseExcept says.
  bool Validar();
  // The message of the last check (empty when it passed).
  const std::string& UltimaMensagem() const { return mensagem_; }
  std::string LimparDocumento(std::string_view text) const;

  // The document after cleaning and after any filling done by the rule.
  const std::string& DocumentoLimpo() const { return documentoLimpo_; }
  // The check digit or digits computed by the last rule that computes any.
  const std::string& DigitosApurados() const { return digitosApurados_; }
  TZetaCalcDigito& Calculadora() { return calculadora_; }

 private:
  void ExecutarRegra();
  void RegraCPF();
  void RegraCNPJ();
  void RegraCAEPF();
  void RegraCNPJouCAEPF(std::string_view nome, std::string_view msgDigito);
  void RegraUF(std::string_view value);
  void RegraInscricaoEstadual();
  void RegraCheque();
  void RegraPIS();
  void RegraCEP();
  void RegraCartao();
  void RegraSuframa();
  void RegraGTIN();
  void RegraPrefixoGTIN();
  void RegraRenavam();
  void RegraEmail();
  void RegraCNH();
  void RegraPlaca();
  void AjustarPara(int width);
  int DigitoCalculado(std::string_view digitos);
  std::string ComDigitos(std::string_view message, std::string_view label) const;

  TZetaValTipoDocto tipoDocto_ = docCPF;
  std::string documento_;
  std::string complemento_;
  bool exibeDigitoCorreto_ = false;
  std::string ignorarChar_ = "./-";
  bool ajustarTamanho_ = false;
  bool permiteVazio_ = false;
  bool raiseExcept_ = false;
  TZetaValidadorMsg onMsgErro_;

  std::string documentoLimpo_;
  std::string mensagem_;
  std::string digitosApurados_;
  TZetaCalcDigito calculadora_;
};

// Each returns an empty text when the document is valid, otherwise the message
// of the failed check; an empty document always fails.
std::string ConferirDocumento(TZetaValTipoDocto tipo, std::string_view documento, std::string_view complemento);
std::string ConferirCPF(std::string_view documento);
std::string ConferirCNPJ(std::string_view documento);
std::string ConferirInscricaoEstadual(std::string_view ie, std::string_view uf);
std::string ConferirGTIN(std::string_view documento);
// The CNPJ check when the text has more than 11 digits, else the CPF check.
std::string ConferirCNPJouCPF(std::string_view documento);

// One decimal character: the modulus-11 digit of the digits with weights from
// pesoInicial (rightmost) to pesoFinal, repeating.
std::string DigitoModulo11Pesos(std::string_view digitos, std::int32_t pesoInicial, std::int32_t pesoFinal);
// The GTIN check digit of the digits that precede it.
std::string DigitoGTIN(std::string_view digitos);

// Printed forms of stored numbers. They never validate: whatever the input,
// the result has the mask's shape.
//
// The value laid into the mask from the right: each "*" takes the value's next
// character (the trimmed value's last first) or "0" once it is used up; other
// mask characters stay. Value characters beyond the "*" count are dropped.
std::string PreencherMascara(std::string_view valor, std::string_view mascara);
// By the number of digits once leading zeros are dropped (and the default
// area code's first two characters put in front of 9 digits or fewer):
// "****-****", "*****-****", "(**)****-****" (or "0***-***-****" for
// 0800-like numbers), "(**)*****-****", "+**(**)****-****",
// "+**(**)*****-****". Empty for no digit or only zeros.
std::string MascararTelefone(std::string_view telefone, std::string_view dddPadrao = "");
// "999.999.999-99" of the digits left-filled with "0" (a longer text keeps its leftmost 11).
std::string MascararCPF(std::string_view texto);
// "99.999.999/9999-99" of the digits left-filled with "0" (a longer text keeps its leftmost 14).
std::string MascararCNPJ(std::string_view texto);
// CNPJ for exactly 14 digits, CPF for any other count, empty for none.
std::string MascararCNPJouCPF(std::string_view texto);
// "99999-999": fewer than 5 digits left-filled to 5, then exactly 5 completed
// with "000", any other count left-filled (or cut) to 8.
std::string MascararCEP(std::string_view texto);
std::string MascararCEPNumero(std::int32_t cep);
