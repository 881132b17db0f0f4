#include "Statement.h"

#include <cstring>

#include "Database.h"
#include "FbApi.h"
#include "RtlErrors.h"
#include "Transaction.h"
#include "Utf8.h"

namespace db {

namespace {

// ISC_DATE counts days from 17 November 1858; TDateTime from 30 December 1899.
constexpr int kIscDateOffset = 15018;
constexpr unsigned kCharsetOctets = 1;
constexpr unsigned kCharsetUtf8 = 4;
constexpr unsigned kMaxVarying = 32765;

unsigned BytesPerChar(unsigned charset) {
  switch (charset) {
    case 3:
      return 3;  // UNICODE_FSS
    case 4:
      return 4;  // UTF8
    default:
      return 1;
  }
}

TValueKind KindOf(unsigned type) {
  switch (type) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
      return TValueKind::Integer;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
      return TValueKind::Float;
    case SQL_TEXT:
    case SQL_VARYING:
      return TValueKind::Text;
    case SQL_TYPE_DATE:
      return TValueKind::Date;
    case SQL_TYPE_TIME:
      return TValueKind::Time;
    case SQL_TIMESTAMP:
      return TValueKind::DateTime;
    case SQL_BLOB:
      return TValueKind::Blob;
    case SQL_BOOLEAN:
      return TValueKind::Boolean;
    default:
      return TValueKind::Null;
  }
}

// A TDateTime before day 0 counts its day backwards but its time of day
// forwards (-1.25 is 29/12/1899 06:00), and so do its milliseconds.
void SplitDateTime(TDateTime value, ISC_DATE& date, ISC_TIME& time) {
  const std::int64_t ms = DateTimeToMilliseconds(value);
  const std::int64_t days = ms / MSecsPerDay;
  std::int64_t rest = ms % MSecsPerDay;
  if (rest < 0) rest = -rest;
  date = static_cast<ISC_DATE>(days + kIscDateOffset);
  time = static_cast<ISC_TIME>(rest * 10);
}

TDateTime JoinDateTime(ISC_DATE date, ISC_TIME time) {
  const std::int64_t days = static_cast<std::int64_t>(date) - kIscDateOffset;
  // Whole milliseconds: rounding up could carry a time into the next day.
  const std::int64_t ms = time / 10;
  return MillisecondsToDateTime(days * MSecsPerDay + (days < 0 ? -ms : ms));
}

template <class T>
T Load(const unsigned char* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

template <class T>
void Store(unsigned char* p, T v) {
  std::memcpy(p, &v, sizeof v);
}

// Message buffer with the alignment Firebird's offsets assume.
class Buffer {
 public:
  explicit Buffer(unsigned size) : data_((size + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t) + 1) {}
  unsigned char* get() { return reinterpret_cast<unsigned char*>(data_.data()); }

 private:
  std::vector<std::max_align_t> data_;
};

}  // namespace

struct TStatement::Impl {
  Firebird::IAttachment* att = nullptr;
  Firebird::ITransaction* tra = nullptr;
  fb::StatementHandle stmt;
  fb::MetadataRef inMeta;
  fb::MetadataRef outMeta;
  unsigned type = 0;
  bool hasCursor = false;
  std::vector<TColumnInfo> columns;
  std::vector<unsigned> outTypes;
  std::vector<unsigned> outCharsets;

  std::string ReadBlob(ISC_QUAD id) {
    fb::Status st;
    fb::BlobHandle blob(att->openBlob(&st, tra, &id, 0, nullptr));
    std::string out;
    char chunk[32768];
    for (;;) {
      unsigned got = 0;
      const int rc = blob->getSegment(&st, sizeof chunk, chunk, &got);
      if (rc == Firebird::IStatus::RESULT_NO_DATA) break;
      out.append(chunk, got);
    }
    blob->close(&st);
    blob.Release();
    return out;
  }

  ISC_QUAD WriteBlob(const std::string& bytes) {
    fb::Status st;
    ISC_QUAD id{};
    fb::BlobHandle blob(att->createBlob(&st, tra, &id, 0, nullptr));
    constexpr std::size_t kSegment = 32768;
    for (std::size_t pos = 0; pos < bytes.size(); pos += kSegment) {
      const std::size_t n = std::min(kSegment, bytes.size() - pos);
      blob->putSegment(&st, static_cast<unsigned>(n), bytes.data() + pos);
    }
    blob->close(&st);
    blob.Release();
    return id;
  }

  TValue Decode(unsigned i, unsigned char* msg) {
    fb::Status st;
    if (Load<short>(msg + outMeta->getNullOffset(&st, i)) != 0) return TValue();
    const unsigned char* p = msg + outMeta->getOffset(&st, i);
    const int scale = outMeta->getScale(&st, i);
    switch (outTypes[i]) {
      case SQL_TEXT: {
        const unsigned len = outMeta->getLength(&st, i);
        std::string s(reinterpret_cast<const char*>(p), len);
        const unsigned bpc = BytesPerChar(outCharsets[i]);
        // The engine pads to the byte length; a CHAR(n) holds n characters.
        if (bpc > 1) s.resize(utf8::ByteOffset(s, len / bpc));
        return TValue::Text(std::move(s));
      }
      case SQL_VARYING: {
        const auto len = Load<unsigned short>(p);
        return TValue::Text(std::string(reinterpret_cast<const char*>(p + 2), len));
      }
      case SQL_SHORT:
        return TValue::Integer(Load<short>(p), scale);
      case SQL_LONG:
        return TValue::Integer(Load<int>(p), scale);
      case SQL_INT64:
        return TValue::Integer(Load<std::int64_t>(p), scale);
      case SQL_FLOAT:
        return TValue::Float(Load<float>(p));
      case SQL_DOUBLE:
      case SQL_D_FLOAT:
        return TValue::Float(Load<double>(p));
      case SQL_TYPE_DATE:
        return TValue::Date(JoinDateTime(Load<ISC_DATE>(p), 0));
      case SQL_TYPE_TIME:
        return TValue::Time(JoinDateTime(kIscDateOffset, Load<ISC_TIME>(p)));
      case SQL_TIMESTAMP: {
        const auto ts = Load<ISC_TIMESTAMP>(p);
        return TValue::DateTime(JoinDateTime(ts.timestamp_date, ts.timestamp_time));
      }
      case SQL_BLOB:
        return TValue::Blob(ReadBlob(Load<ISC_QUAD>(p)));
      case SQL_BOOLEAN:
        return TValue::Boolean(*p != 0);
      default:
        throw EDatabaseError("Tipo de coluna não suportado em \"" + columns[i].Name + "\"");
    }
  }
};

TStatement::TStatement(TDatabase& db, TTransaction& tr, const std::string& sql) : impl_(std::make_unique<Impl>()) {
  impl_->att = db.Attachment();
  impl_->tra = tr.Handle();
  if (!impl_->att) throw EDatabaseError("O banco de dados não está conectado");
  if (!impl_->tra) throw EDatabaseError("A transação não está ativa");
  fb::Status st;
  impl_->stmt = fb::StatementHandle(impl_->att->prepare(&st, impl_->tra, static_cast<unsigned>(sql.size()), sql.c_str(),
                                                        static_cast<unsigned>(db.SQLDialect),
                                                        Firebird::IStatement::PREPARE_PREFETCH_METADATA));
  impl_->type = impl_->stmt->getType(&st);
  if (impl_->type == isc_info_sql_stmt_start_trans || impl_->type == isc_info_sql_stmt_commit ||
      impl_->type == isc_info_sql_stmt_rollback) {
    throw EDatabaseError("Transações são controladas pelos métodos da transação, não por SQL");
  }
  impl_->hasCursor = (impl_->stmt->getFlags(&st) & Firebird::IStatement::FLAG_HAS_CURSOR) != 0;
  impl_->inMeta = fb::MetadataRef(impl_->stmt->getInputMetadata(&st));
  impl_->outMeta = fb::MetadataRef(impl_->stmt->getOutputMetadata(&st));

  const unsigned n = impl_->outMeta->getCount(&st);
  for (unsigned i = 0; i < n; ++i) {
    const unsigned type = impl_->outMeta->getType(&st, i) & ~1u;
    const unsigned charset = impl_->outMeta->getCharSet(&st, i);
    impl_->outTypes.push_back(type);
    impl_->outCharsets.push_back(charset);
    TColumnInfo c;
    c.Name = impl_->outMeta->getAlias(&st, i);
    c.FieldName = impl_->outMeta->getField(&st, i);
    c.Relation = impl_->outMeta->getRelation(&st, i);
    c.Kind = KindOf(type);
    c.Scale = impl_->outMeta->getScale(&st, i);
    c.SubType = impl_->outMeta->getSubType(&st, i);
    const int len = static_cast<int>(impl_->outMeta->getLength(&st, i));
    c.Size = (type == SQL_TEXT || type == SQL_VARYING) ? len / static_cast<int>(BytesPerChar(charset)) : len;
    c.Required = !impl_->outMeta->isNullable(&st, i);
    if (c.Name.empty()) c.Name = c.FieldName;
    impl_->columns.push_back(std::move(c));
  }
}

TStatement::~TStatement() = default;

unsigned TStatement::ParamCount() const {
  fb::Status st;
  return impl_->inMeta->getCount(&st);
}

const std::vector<TColumnInfo>& TStatement::Columns() const { return impl_->columns; }

bool TStatement::HasCursor() const { return impl_->hasCursor; }

std::uint64_t TStatement::Execute(const std::vector<const TValue*>& given, std::vector<std::vector<TValue>>* rows) {
  fb::Status st;
  Impl& m = *impl_;
  const unsigned count = m.inMeta->getCount(&st);
  if (given.size() != count) throw EDatabaseError("Número de parâmetros não confere com a instrução SQL");

  // Text for a number, a date or a time reads as the layer shows such values
  // ("DD/MM/YYYY", ',' as decimal mark): left to the engine, "01/02/2024" would
  // be 2 January and "12,50" refused. Text the layer cannot read goes to the
  // engine as it is, for the engine's own forms and messages.
  std::vector<const TValue*> values = given;
  std::vector<TValue> converted(count);
  for (unsigned i = 0; i < count; ++i) {
    if (!values[i] || values[i]->Kind() != TValueKind::Text) continue;
    const TValueKind target = KindOf(m.inMeta->getType(&st, i) & ~1u);
    if (target == TValueKind::Text || target == TValueKind::Blob || target == TValueKind::Null) continue;
    try {
      converted[i] = values[i]->ConvertTo(target, m.inMeta->getScale(&st, i), std::to_string(i + 1));
      values[i] = &converted[i];
    } catch (const EConvertError&) {}
  }

  // Describe each value in its own type so the engine converts it to the column's.
  fb::MetadataRef inMeta;
  if (count > 0) {
    fb::Ref<Firebird::IMetadataBuilder> b(m.inMeta->getBuilder(&st));
    for (unsigned i = 0; i < count; ++i) {
      const TValue* v = values[i];
      const unsigned target = m.inMeta->getType(&st, i) & ~1u;
      if (!v || v->IsNull() || target == SQL_BLOB || target == SQL_NULL) continue;
      unsigned type = 0, length = 0, charset = 0;
      int scale = 0;
      switch (v->Kind()) {
        case TValueKind::Integer:
          type = SQL_INT64;
          length = 8;
          scale = v->Scale();
          break;
        case TValueKind::Float:
          type = SQL_DOUBLE;
          length = 8;
          break;
        case TValueKind::Date:
          type = SQL_TYPE_DATE;
          length = sizeof(ISC_DATE);
          break;
        case TValueKind::Time:
          type = SQL_TYPE_TIME;
          length = sizeof(ISC_TIME);
          break;
        case TValueKind::DateTime:
          type = SQL_TIMESTAMP;
          length = sizeof(ISC_TIMESTAMP);
          break;
        case TValueKind::Boolean:
          type = SQL_BOOLEAN;
          length = 1;
          break;
        case TValueKind::Text:
        case TValueKind::Blob:
          if (v->RawText().size() > kMaxVarying) {
            throw EDatabaseError("Texto longo demais para o parâmetro " + std::to_string(i + 1));
          }
          type = SQL_VARYING;
          length = static_cast<unsigned>(v->RawText().size());
          charset = v->Kind() == TValueKind::Text ? kCharsetUtf8 : kCharsetOctets;
          break;
        case TValueKind::Null:
          break;
      }
      b->setType(&st, i, type);
      b->setSubType(&st, i, 0);
      b->setLength(&st, i, length);
      b->setScale(&st, i, scale);
      if (type == SQL_VARYING) b->setCharSet(&st, i, charset);
    }
    inMeta = fb::MetadataRef(b->getMetadata(&st));
  }

  Buffer in(count > 0 ? inMeta->getMessageLength(&st) : 0);
  for (unsigned i = 0; i < count; ++i) {
    unsigned char* nullp = in.get() + inMeta->getNullOffset(&st, i);
    unsigned char* p = in.get() + inMeta->getOffset(&st, i);
    const TValue* v = values[i];
    const unsigned type = inMeta->getType(&st, i) & ~1u;
    if (!v || v->IsNull()) {
      Store<short>(nullp, -1);
      continue;
    }
    Store<short>(nullp, 0);
    ISC_DATE date = 0;
    ISC_TIME time = 0;
    switch (type) {
      case SQL_NULL:
        break;
      case SQL_BLOB: {
        const std::string bytes = v->Kind() == TValueKind::Text || v->Kind() == TValueKind::Blob
                                      ? v->RawText()
                                      : v->ToText(std::to_string(i + 1));
        Store(p, m.WriteBlob(bytes));
        break;
      }
      case SQL_INT64:
        Store(p, v->RawInteger());
        break;
      case SQL_DOUBLE:
        Store(p, v->RawFloat());
        break;
      case SQL_BOOLEAN:
        *p = v->RawBoolean() ? 1 : 0;
        break;
      case SQL_TYPE_DATE:
        SplitDateTime(v->RawFloat(), date, time);
        Store(p, date);
        break;
      case SQL_TYPE_TIME:
        SplitDateTime(v->RawFloat(), date, time);
        Store(p, time);
        break;
      case SQL_TIMESTAMP: {
        ISC_TIMESTAMP ts;
        SplitDateTime(v->RawFloat(), ts.timestamp_date, ts.timestamp_time);
        Store(p, ts);
        break;
      }
      case SQL_VARYING: {
        const std::string& s = v->RawText();
        Store(p, static_cast<unsigned short>(s.size()));
        std::memcpy(p + 2, s.data(), s.size());
        break;
      }
      default:
        throw EDatabaseError("Tipo de parâmetro não suportado");
    }
  }

  Firebird::IMessageMetadata* inM = count > 0 ? inMeta.get() : nullptr;
  void* inB = count > 0 ? in.get() : nullptr;
  const unsigned outCount = m.outMeta->getCount(&st);
  Buffer out(outCount > 0 ? m.outMeta->getMessageLength(&st) : 0);
  auto decodeRow = [&] {
    std::vector<TValue> row;
    row.reserve(outCount);
    for (unsigned i = 0; i < outCount; ++i) row.push_back(m.Decode(i, out.get()));
    return row;
  };

  if (m.hasCursor) {
    fb::ResultSetHandle rs(m.stmt->openCursor(&st, m.tra, inM, inB, m.outMeta.get(), 0));
    std::uint64_t fetched = 0;
    while (rs->fetchNext(&st, out.get()) == Firebird::IStatus::RESULT_OK) {
      ++fetched;
      if (rows) rows->push_back(decodeRow());
    }
    rs.Finish();
    return fetched;
  }
  m.stmt->execute(&st, m.tra, inM, inB, outCount > 0 ? m.outMeta.get() : nullptr, outCount > 0 ? out.get() : nullptr);
  if (outCount > 0 && rows) rows->push_back(decodeRow());
  return m.stmt->getAffectedRecords(&st);
}

}  // namespace db
