/*
 * Reads a typed date in two spellings, eight bare digits or day/month/year with slashes, into a
 * TDateTime. TValidadorData uses that reader to sort text into refused, unfinished or whole, and
 * Guardado stores a whole one through FormatarDataHora with the dd/mm/yyyy pattern. TDataEdit
 * reads its own text the same way and warns when the cursor leaves on no date; otherwise it
 * rewrites the text as dd/MM/yyyy.
 */
#include "DataDigitada.h"

#include <algorithm>
#include <utility>

#include <QFocusEvent>

#include "DateTimeText.h"
#include "untFuncoes.h"

namespace {

bool Digito(char c) { return c >= '0' && c <= '9'; }

bool SoDigitos(std::string_view s) { return std::all_of(s.begin(), s.end(), Digito); }

// Called only on parts SoDigitos accepted, none longer than four digits, so "2005" gives 2005 with
// no overflow.
int Numero(std::string_view s) {
  int n = 0;
  for (const char c : s) n = n * 10 + (c - '0');
  return n;
}

// "10/03/2005" as its three parts; false when it is not so written.
bool Partes(std::string_view s, std::string_view& dia, std::string_view& mes, std::string_view& ano) {
  // Without a slash the text must be exactly eight characters: "10032005" splits as 10, 03, 2005.
  // With slashes the day and month take one or two characters, so "1/3/2005" gives 1, 3, 2005, and
  // a third slash lands in the year part and fails the digit test.
  const std::size_t barra1 = s.find('/');
  if (barra1 == std::string_view::npos) {
    if (s.size() != 8) return false;
    dia = s.substr(0, 2);
    mes = s.substr(2, 2);
    ano = s.substr(4);
  } else {
    const std::size_t barra2 = s.find('/', barra1 + 1);
    if (barra2 == std::string_view::npos) return false;
    dia = s.substr(0, barra1);
    mes = s.substr(barra1 + 1, barra2 - barra1 - 1);
    ano = s.substr(barra2 + 1);
    if (dia.empty() || dia.size() > 2 || mes.empty() || mes.size() > 2 || ano.size() != 4) return false;
  }
  return SoDigitos(dia) && SoDigitos(mes) && SoDigitos(ano);
}

std::string_view SemBrancos(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

}  // namespace

std::optional<TDateTime> LerDataDigitada(std::string_view texto) {
  std::string_view dia, mes, ano;
  if (!Partes(SemBrancos(texto), dia, mes, ano)) return std::nullopt;
  TDateTime data = 0;
  // Whether the day exists is left to TryEncodeDate; its refusal gives nullopt.
  if (!TryEncodeDate(Numero(ano), Numero(mes), Numero(dia), data)) return std::nullopt;
  return data;
}

std::string DataInvalida(std::string_view nome, std::string_view texto) {
  while (!nome.empty() && (nome.back() == ':' || nome.back() == ' ')) nome.remove_suffix(1);
  return std::string(nome) + ": \"" + std::string(texto) + "\" não é uma data válida";
}

void AvisarDataInvalida(std::string_view nome, std::string_view texto) {
  ExibirMensagem(DataInvalida(nome, texto),
                 "Digite o dia, o mês e o ano com quatro algarismos, com ou sem as barras (10/03/2005 ou "
                 "10032005), ou apague a data para deixá-la em branco.",
                 "", "!", "1");
}

bool DataCheia(const QString& texto) {
  const std::string s = texto.toStdString();
  return s.size() >= 10 || std::count_if(s.begin(), s.end(), Digito) >= 8;
}

// Invalid for over ten characters, a third slash, a ninth digit or any other character. Empty is
// Acceptable so the field can be cleared; "10/0" is Intermediate and "10/03/2005" Acceptable.
QValidator::State TValidadorData::validate(QString& texto, int& /*posicao*/) const {
  const std::string s = texto.toStdString();
  const auto barras = std::count(s.begin(), s.end(), '/');
  const auto digitos = std::count_if(s.begin(), s.end(), Digito);
  if (s.size() > 10 || barras > 2 || digitos > 8 || barras + digitos != static_cast<std::ptrdiff_t>(s.size()))
    return Invalid;
  return s.empty() || LerDataDigitada(s) ? Acceptable : Intermediate;
}

std::optional<std::string> TValidadorData::Guardado(const QString& texto) const {
  const std::string s = texto.trimmed().toStdString();
  // Empty text gives an empty string, not nullopt: the field is cleared rather than refused.
  if (s.empty()) return std::string();
  const std::optional<TDateTime> data = LerDataDigitada(s);
  if (!data) return std::nullopt;
  return FormatarDataHora(*data, "dd/mm/yyyy");
}

TDataEdit::TDataEdit(std::string nome, QWidget* parent) : QLineEdit(parent), nome_(std::move(nome)) {
  setValidator(new TValidadorData(this));
}

QDate TDataEdit::date() const {
  const std::optional<TDateTime> lida = LerDataDigitada(text().toStdString());
  if (!lida) return {};
  int ano = 0, mes = 0, dia = 0;
  DecodeDate(*lida, ano, mes, dia);
  return QDate(ano, mes, dia);
}

void TDataEdit::setDate(const QDate& dia) { setText(dia.toString(QStringLiteral("dd/MM/yyyy"))); }

bool TDataEdit::Conferir() {
  if (date().isValid()) return true;
  AvisarDataInvalida(nome_, text().toStdString());
  setFocus();
  return false;
}

void TDataEdit::focusOutEvent(QFocusEvent* evento) {
  QLineEdit::focusOutEvent(evento);
  // A box opened here takes the focus too; only a real move counts.
  if (evento->reason() == Qt::ActiveWindowFocusReason || evento->reason() == Qt::PopupFocusReason) return;
  // Rewriting through date() normalises what was accepted, so "1/3/2005" is shown as "01/03/2005".
  if (Conferir()) setDate(date());
}
