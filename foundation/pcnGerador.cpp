/*
 * TGerador builds an XML string in xml_ while validating each value, and stores one formatted
 * alert per problem in alertas_. EscreverGrupo opens and closes groups, and also keeps the TXT
 * level and caminhoTags_, the path of open groups that alerts quote. EscreverCampo handles fields:
 * it converts the value, checks its length, records alerts and then writes through
 * EscreverElemento. Indentation is a running level in opcoes_, raised after an opening tag is
 * written and lowered before a closing one, so every opening group must be closed, in order, for
 * the output to line up.
 */
#include "pcnGerador.h"

#include "Utf8.h"
#include "ZetaUtilTexto.h"
#include "ZetaUtilXml.h"
#include "pcnAuxiliar.h"
#include "pcnGeradorConversao_p.h"

namespace {

// A tag that begins with '/' is a closing tag; an empty tag counts as an opening one.
bool Fechamento(std::string_view tag) { return !tag.empty() && tag.front() == '/'; }

// Numbers, dates and booleans come out of conversion as digits, signs, "-",
// ":", "/", "T" and the decimal character: treating them would change nothing
// while that character is a plain one.
bool PrecisaTratar(TFormatoCampo formato, char decimal) {
  switch (formato) {
    case fcTexto:
    case fcTextoNumerico:
    case fcTextoIntegral:
    case fcTextoComZeros:
      return true;
    default:
      // With ',' as the decimal character, for example, a number is written untreated; any other
      // decimal character sends it through treatment.
      return decimal != '.' && decimal != ',';
  }
}

// Where "<" and the name start the innermost path entry of that name, with or
// without attributes; npos when there is none.
std::size_t EntradaDoCaminho(std::string_view caminho, std::string_view nome) {
  // A match must be followed by '>' or a space. So closing "det" skips an entry "<detPag>" and
  // finds "<det nItem="1">" further back.
  const std::string procura = "<" + std::string(nome);
  std::size_t pos = caminho.rfind(procura);
  while (pos != std::string_view::npos) {
    const std::size_t depois = pos + procura.size();
    if (depois < caminho.size() && (caminho[depois] == '>' || caminho[depois] == ' ')) return pos;
    // Stops at position 0, because pos - 1 would wrap around the unsigned size.
    if (pos == 0) break;
    pos = caminho.rfind(procura, pos - 1);
  }
  return std::string_view::npos;
}

// The check of the lengths, at most one message.
std::string_view MensagemDeTamanho(std::size_t tamanho, bool vazio, int minimo, int maximo, int ocorrencia) {
  // The length is kept signed so that comparing it with the int limits is not done in unsigned
  // arithmetic.
  const long long n = static_cast<long long>(tamanho);
  std::string_view msg;
  // An empty field is reported only when it is mandatory and its minimum is above zero. A text
  // over the maximum replaces either earlier message: for example, 15 characters against limits of
  // 14 and 14 gives kAlertaMaior.
  if (ocorrencia == 1 && vazio && minimo > 0)
    msg = kAlertaVazio;
  else if (!vazio && n < minimo)
    msg = kAlertaMenor;
  if (n > maximo) msg = kAlertaMaior;
  return msg;
}

std::string ComValor(std::string_view mensagem, const TValorCampo& valor) {
  std::string texto = valor.ComoTexto();
  // The value is appended in brackets, or the message is left bare when the value gives no text.
  return texto.empty() ? std::string(mensagem) : std::string(mensagem) + " [" + texto + "]";
}

}  // namespace

void TGerador::EscreverGrupo(std::string_view tag, std::string_view id, bool identar) {
  // The TXT level and the path change before the tag is written, so alerts for this group's fields
  // name the group in %TAGNIVEL%.
  const bool fechamento = Fechamento(tag);
  if (fechamento)
    RetomarNivelTXT();
  else
    AbrirNivelTXT(tag, id);
  AtualizarCaminho(tag);

  // A closing tag lowers the level first, so it lines up with its opening tag, which raised the
  // level only after being written.
  if (fechamento && identar) --opcoes_.NivelIdentacao;
  // A tag that TagComecaComItem matches against tagsSemIdentacao_ lowers the level by one before
  // it is written.
  if (TagComecaComItem(tag, tagsSemIdentacao_)) --opcoes_.NivelIdentacao;
  xml_ += Identacao();
  xml_ += '<';
  xml_ += tag;
  xml_ += '>';
  if (opcoes_.IdentarXML) xml_ += "\r\n";
  if (!fechamento && identar) ++opcoes_.NivelIdentacao;
}

// The path holds the groups still open: a closing tag cuts it back to before
// its group's entry (attributes or not), and an element that closes itself
// never opens one.
void TGerador::AtualizarCaminho(std::string_view tag) {
  // Tags that match tagsForaDoCaminho_ never change the path.
  if (TagComecaComItem(tag, tagsForaDoCaminho_)) return;
  if (Fechamento(tag)) {
    const std::size_t pos = EntradaDoCaminho(caminhoTags_, utf8::Trim(tag.substr(1)));
    // erase cuts from that entry to the end, so groups still open inside it are dropped too. A
    // closing tag with no matching entry leaves the path unchanged.
    if (pos != std::string_view::npos) caminhoTags_.erase(pos);
    return;
  }
  if (!tag.empty() && tag.back() == '/') return;
  caminhoTags_ += '<';
  caminhoTags_ += tag;
  caminhoTags_ += '>';
}

std::string TGerador::Identacao() const {
  // The width is size times level: size 2 at level 3 gives six spaces, and a level at or below
  // zero gives none.
  if (!opcoes_.IdentarXML || opcoes_.NivelIdentacao <= 0 || opcoes_.TamanhoIdentacao <= 0) return {};
  return std::string(
      static_cast<std::size_t>(opcoes_.TamanhoIdentacao) * static_cast<std::size_t>(opcoes_.NivelIdentacao), ' ');
}

void TGerador::EscreverCampo(TFormatoCampo formato, std::string_view id, std::string_view tag, int tamanhoMinimo,
                             int tamanhoMaximo, int ocorrencia, const TValorCampo& valor, std::string_view descricao,
                             bool tratarTexto, std::string_view atributo) {
  id = utf8::Trim(id);
  tag = utf8::Trim(tag);
  atributo = utf8::Trim(atributo);
  // Decimal formats get one more character at both limits unless decimals are suppressed, so a
  // limit of 15 becomes 16.
  if (FormatoDecimal(formato) && !opcoes_.SuprimirDecimais) {
    ++tamanhoMinimo;  // room for the decimal character
    ++tamanhoMaximo;
  }
  const TCampoConvertido campo = ConverterCampo(formato, valor, tamanhoMinimo, ocorrencia, opcoes_);
  // A text-numeric field is reported without its value; other formats quote the value.
  if (campo.invalido)
    RegistrarAlerta(id, tag, descricao,
                    formato == fcTextoNumerico ? std::string(kAlertaInvalido) : ComValor(kAlertaInvalido, valor));

  const std::string_view msg =
      MensagemDeTamanho(utf8::Length(campo.texto), campo.vazio, tamanhoMinimo, tamanhoMaximo, ocorrencia);
  // The value is quoted only for length messages on a non-empty field. An empty message is still
  // passed on, and RegistrarAlerta discards it.
  RegistrarAlerta(id, tag, descricao,
                  msg.empty() || msg == kAlertaVazio || campo.vazio ? std::string(msg) : ComValor(msg, valor));
  // In validation-only mode the function stops here: alerts are collected, but neither the TXT nor
  // the XML receives the field.
  if (opcoes_.SomenteValidar) return;

  PreencherCampoTXT(tag, campo.texto);
  // An empty optional field is left out of the XML, though it has already reached
  // PreencherCampoTXT. An empty field with any occurrence other than 0 or 1 falls through and is
  // written as an ordinary element with empty text.
  if (campo.vazio && ocorrencia == 0) return;
  if (campo.vazio && ocorrencia == 1) {
    EscreverElemento(tag, atributo, {}, true);
  } else if (tratarTexto && PrecisaTratar(formato, opcoes_.DecimalChar)) {
    EscreverElemento(
        tag, atributo,
        TratarTextoXML(opcoes_.RetirarEspacos, campo.texto, opcoes_.RetirarAcentos, true, opcoes_.QuebraLinha), false);
  } else {
    EscreverElemento(tag, atributo, campo.texto, false);
  }
}

void TGerador::EscreverElemento(std::string_view tag, std::string_view atributo, std::string_view texto, bool vazio) {
  xml_ += Identacao();
  xml_ += '<';
  xml_ += tag;
  if (!atributo.empty()) {
    xml_ += ' ';
    xml_ += atributo;
  }
  // The self-closing form is used only for an empty element and only when the option asks for it.
  // Otherwise the text is placed between the tags as given.
  if (vazio && opcoes_.TagVaziaNoFormatoResumido) {
    xml_ += "/>";
  } else {
    xml_ += '>';
    xml_ += texto;
    xml_ += "</";
    xml_ += tag;
    xml_ += '>';
  }
  if (opcoes_.IdentarXML) xml_ += "\r\n";
}

void TGerador::EscreverCampoCNPJCPF(std::string_view idCNPJ, std::string_view idCPF, std::string_view documento,
                                    bool obrigatorio, bool preencherZeros) {
  // Only digits count: "123.456.789-09" gives eleven digits and goes to the CPF branch.
  std::string digitos = KeepDigits(utf8::Trim(documento));
  std::size_t n = digitos.size();
  const int ocorrencia = obrigatorio ? 1 : 0;
  // No digits, or more than eleven, choose CNPJ; one to eleven digits choose CPF.
  if (n == 0 || n > 11) {
    if (preencherZeros && (obrigatorio || n > 0) && n != 14) {
      // Fills to 14 with leading zeros, or keeps the first 14 digits when there are more: the 12
      // digits "123456789012" become "00123456789012".
      digitos = n > 14 ? digitos.substr(0, 14) : std::string(14 - n, '0') + digitos;
      n = 14;
    }
    EscreverCampo(fcTexto, idCNPJ, "CNPJ", 0, 14, ocorrencia, digitos, "CNPJ");
    if (n > 0 && !CNPJValido(digitos)) RegistrarAlerta(idCNPJ, "CNPJ", "CNPJ", kAlertaInvalido);
  } else {
    if (preencherZeros && n != 11) {
      // A CPF shorter than eleven digits is zero-filled in front, so nine digits gain two zeros.
      digitos.insert(0, 11 - n, '0');
      n = 11;
    }
    EscreverCampo(fcTexto, idCPF, "CPF", 0, 11, ocorrencia, digitos, "CPF");
    if (!CPFValido(digitos)) RegistrarAlerta(idCPF, "CPF", "CPF", kAlertaInvalido);
  }
  // Reached only when the count left after any filling is not 0, 11 or 14, for example 13 digits
  // without preencherZeros. The alert is keyed by both ids joined with '-'.
  if (n != 0 && n != 11 && n != 14)
    RegistrarAlerta(std::string(idCNPJ) + "-" + std::string(idCPF), "CNPJ-CPF", "CNPJ/CPF", kAlertaInvalido);
}

void TGerador::EscreverCampoCNPJ(std::string_view id, std::string_view cnpj, std::int32_t codigoPais,
                                 bool obrigatorio) {
  constexpr std::int32_t kBrasil = 1058;
  // Outside country code 1058, an empty text is sent as a mandatory field with both limits 0.
  if (codigoPais != kBrasil) {
    EscreverCampo(fcTexto, id, "CNPJ", 0, 0, 1, "", "CNPJ(MF)");
    return;
  }
  const std::string digitos = KeepDigits(utf8::Trim(cnpj));
  // In Brazil the digits must number exactly 14, and the validity check runs only when at least
  // one digit was given.
  EscreverCampo(fcTextoNumerico, id, "CNPJ", 14, 14, obrigatorio ? 1 : 0, digitos, "CNPJ(MF)");
  if (!digitos.empty() && !CNPJValido(digitos)) RegistrarAlerta(id, "CNPJ", "CNPJ(MF)", kAlertaInvalido);
}

void TGerador::RegistrarAlerta(std::string_view id, std::string_view tag, std::string_view descricao,
                               std::string_view mensagem) {
  // A blank message records nothing, so callers can pass an empty check result without testing it
  // first.
  if (utf8::Trim(mensagem).empty()) return;
  // The alert starts from the FormatoAlerta template, and each placeholder takes one value,
  // starting with the path of open groups.
  std::string linha = SubstituirSePresente(opcoes_.FormatoAlerta, "%TAGNIVEL%", caminhoTags_);
  linha = SubstituirSePresente(linha, "%TAG%", tag);
  linha = SubstituirSePresente(linha, "%ID%", id);
  linha = SubstituirSePresente(linha, "%MSG%", mensagem);
  linha = SubstituirSePresente(linha, "%DESCRICAO%", utf8::Trim(descricao));
  // Alerts are kept in the order they were raised.
  alertas_.push_back(std::move(linha));
}
