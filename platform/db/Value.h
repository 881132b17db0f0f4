#pragma once
// One database value (of a parameter or of a column in a row) and its
// conversions. Converting a NULL to text or to a number fails, as the windows
// expect; DisplayText gives an empty text for it instead. Decimal text uses ','
// as the decimal mark and dates read "DD/MM/YYYY", whatever the locale.

#include <cstdint>
#include <string>
#include <string_view>

#include "Currency.h"
#include "DateTime.h"

namespace db {

enum class TValueKind {
  Null,
  Integer,   // whole or scaled integer (NUMERIC/DECIMAL, SMALLINT, INTEGER, BIGINT)
  Float,     // FLOAT, DOUBLE PRECISION
  Text,      // CHAR, VARCHAR (UTF-8)
  Date,      // TDateTime, whole days
  Time,      // TDateTime, fraction only
  DateTime,  // TIMESTAMP
  Blob,      // BLOB contents, as bytes
  Boolean,
};

class TValue {
 public:
  TValue() = default;

  static TValue Integer(std::int64_t value, int scale = 0);
  static TValue FromCurrency(Currency value);
  static TValue Float(double value);
  static TValue Text(std::string value);
  static TValue Date(TDateTime value);
  static TValue Time(TDateTime value);
  static TValue DateTime(TDateTime value);
  static TValue Blob(std::string bytes);
  static TValue Boolean(bool value);

  TValueKind Kind() const { return kind_; }
  bool IsNull() const { return kind_ == TValueKind::Null; }
  // Raw parts: integer and its decimal scale (value * 10^scale), double, text or
  // blob bytes, date/time, boolean.
  std::int64_t RawInteger() const { return int_; }
  int Scale() const { return scale_; }
  double RawFloat() const { return float_; }
  const std::string& RawText() const { return text_; }
  bool RawBoolean() const { return int_ != 0; }

  // Conversions; `name` names the field or parameter in the error text.
  // Each raises EConvertError for a NULL or a value that does not convert.
  std::string ToText(std::string_view name) const;
  std::int64_t ToInt64(std::string_view name) const;
  Currency ToCurrency(std::string_view name) const;
  double ToFloat(std::string_view name) const;
  TDateTime ToDateTime(std::string_view name) const;
  bool ToBoolean(std::string_view name) const;
  // Empty for NULL.
  std::string DisplayText() const;

  // The same value held as `kind` (and `scale` for integers), as a typed column
  // stores what is assigned to it. A NULL stays NULL.
  TValue ConvertTo(TValueKind kind, int scale, std::string_view name) const;

  bool operator==(const TValue& o) const;

 private:
  TValueKind kind_ = TValueKind::Null;
  std::int64_t int_ = 0;
  int scale_ = 0;
  double float_ = 0;
  std::string text_;
};

// Shared accessors of parameters and fields: the Delphi-style As... properties
// over a value that the concrete class stores.
class TValueAccess {
 public:
  virtual ~TValueAccess() = default;

  virtual const std::string& Name() const = 0;
  virtual const TValue& Value() const = 0;
  virtual void SetValue(const TValue& value) = 0;

  bool IsNull() const { return Value().IsNull(); }
  void Clear() { SetValue(TValue()); }

  std::string AsString() const { return Value().ToText(Name()); }
  int AsInteger() const;
  std::int64_t AsInt64() const { return Value().ToInt64(Name()); }
  Currency AsCurrency() const { return Value().ToCurrency(Name()); }
  double AsFloat() const { return Value().ToFloat(Name()); }
  TDateTime AsDateTime() const { return Value().ToDateTime(Name()); }
  bool AsBoolean() const { return Value().ToBoolean(Name()); }
  // The text shown for the value: empty for NULL.
  std::string DisplayText() const { return Value().DisplayText(); }

  void SetAsString(std::string value) { SetValue(TValue::Text(std::move(value))); }
  void SetAsInteger(std::int64_t value) { SetValue(TValue::Integer(value)); }
  void SetAsCurrency(Currency value) { SetValue(TValue::FromCurrency(value)); }
  void SetAsFloat(double value) { SetValue(TValue::Float(value)); }
  void SetAsDate(TDateTime value) { SetValue(TValue::Date(value)); }
  void SetAsTime(TDateTime value) { SetValue(TValue::Time(value)); }
  void SetAsDateTime(TDateTime value) { SetValue(TValue::DateTime(value)); }
  void SetAsBlob(std::string bytes) { SetValue(TValue::Blob(std::move(bytes))); }
  void SetAsBoolean(bool value) { SetValue(TValue::Boolean(value)); }
};

}  // namespace db
