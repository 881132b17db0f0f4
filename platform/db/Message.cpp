/*
 * Converts between TValues and the raw message buffers a prepared Firebird statement reads and
 * writes. TInputMessage reads the declared parameter types once. On each Fill it picks a Slot per
 * value, describes the layout anew only when the slots change, and then writes null indicators and
 * bytes. TOutputMessage takes its column layout from the engine's metadata once, and Decode turns
 * the bytes the engine last wrote into TValues. Blob values pass through ReadBlob and WriteBlob,
 * in the execution's attachment and transaction.
 */
#include "Message_p.h"

#include <algorithm>
#include <cstring>

#include "DateTime.h"
#include "Utf8.h"

namespace db::detail {

namespace {

// ISC_DATE counts days from 17 November 1858; TDateTime from 30 December 1899.
constexpr int kIscDateOffset = 15018;
// Character sets given to VARYING slots: octets for Blob values, so their bytes are not taken as
// characters, and UTF8 for Text values.
constexpr unsigned kCharsetOctets = 1;
constexpr unsigned kCharsetUtf8 = 4;
// Largest byte length SlotFor accepts for a value sent as VARYING, which keeps it within the
// two-byte length Write stores.
constexpr unsigned kMaxVarying = 32765;

// Bytes reserved per character, used to turn byte lengths into character counts; each set not
// listed counts as one.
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

// A TDateTime before day 0 counts its day backwards but its time of day
// forwards (-1.25 is 29/12/1899 06:00), and so do its milliseconds.
void SplitDateTime(TDateTime value, ISC_DATE& date, ISC_TIME& time) {
  // Example: if ms is -108000000, truncating division gives days = -1 and rest = -21600000, made
  // positive. So date = 15017 and time = 216000000, since ISC_TIME counts tenths of a millisecond.
  const std::int64_t ms = DateTimeToMilliseconds(value);
  const std::int64_t days = ms / MSecsPerDay;
  std::int64_t rest = ms % MSecsPerDay;
  if (rest < 0) rest = -rest;
  date = static_cast<ISC_DATE>(days + kIscDateOffset);
  time = static_cast<ISC_TIME>(rest * 10);
}

TDateTime JoinDateTime(ISC_DATE date, ISC_TIME time) {
  // Inverse of the split: date 15017 and time 216000000 give days = -1 and ms = 21600000,
  // subtracted for a negative day, giving -108000000.
  const std::int64_t days = static_cast<std::int64_t>(date) - kIscDateOffset;
  // Whole milliseconds: rounding up could carry a time into the next day.
  const std::int64_t ms = time / 10;
  return MillisecondsToDateTime(days * MSecsPerDay + (days < 0 ? -ms : ms));
}

// Load and Store copy bytes with memcpy rather than reading through a cast pointer, which keeps
// clear of the language's aliasing rules.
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

// Reads the whole blob into one string in pieces of up to 32768 bytes; only RESULT_NO_DATA ends
// the loop, and the Status raises any error.
std::string ReadBlob(const TBlobContext& ctx, ISC_QUAD id) {
  fb::Status st;
  fb::BlobHandle blob(ctx.att->openBlob(&st, ctx.tra, &id, 0, nullptr));
  std::string out;
  char chunk[32768];
  for (;;) {
    unsigned got = 0;
    const int rc = blob->getSegment(&st, sizeof chunk, chunk, &got);
    if (rc == Firebird::IStatus::RESULT_NO_DATA) break;
    out.append(chunk, got);
  }
  // close ends the blob normally, and Release keeps the handle from cancelling it again. If close
  // raises, the handle still owns the blob and cancels it on unwind.
  blob->close(&st);
  blob.Release();
  return out;
}

// Creates a blob in the execution's transaction, writes it in segments of at most 32768 bytes and
// returns the id the engine filled in; an empty string makes an empty blob.
ISC_QUAD WriteBlob(const TBlobContext& ctx, const std::string& bytes) {
  fb::Status st;
  ISC_QUAD id{};
  fb::BlobHandle blob(ctx.att->createBlob(&st, ctx.tra, &id, 0, nullptr));
  constexpr std::size_t kSegment = 32768;
  for (std::size_t pos = 0; pos < bytes.size(); pos += kSegment) {
    const std::size_t n = std::min(kSegment, bytes.size() - pos);
    blob->putSegment(&st, static_cast<unsigned>(n), bytes.data() + pos);
  }
  blob->close(&st);
  blob.Release();
  return id;
}

}  // namespace

TValueKind KindOf(unsigned sqlType) {
  switch (sqlType) {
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

// ---- TInputMessage

TInputMessage::TInputMessage(fb::MetadataRef meta) : declared_(std::move(meta)) {
  fb::Status st;
  const unsigned n = declared_->getCount(&st);
  params_.resize(n);
  for (unsigned i = 0; i < n; ++i) {
    Param& p = params_[i];
    // Clearing bit 0 drops the nullable flag, so types compare with the plain SQL_ constants.
    p.type = declared_->getType(&st, i) & ~1u;
    p.length = declared_->getLength(&st, i);
    p.scale = declared_->getScale(&st, i);
    p.kind = KindOf(p.type);
  }
}

TInputMessage::Slot TInputMessage::SlotFor(const TValue* v, unsigned i) const {
  const Param& p = params_[i];
  // Any description holds a NULL: keep the one in use.
  if (!v || v->IsNull()) return i < slots_.size() ? slots_[i] : Slot{};
  // Blob and untyped parameters keep their declared description; Write then stores a blob id, or
  // nothing.
  if (p.type == SQL_BLOB || p.type == SQL_NULL) return Slot{};
  Slot s;
  s.own = false;
  switch (v->Kind()) {
    case TValueKind::Integer:
      s.type = SQL_INT64;
      s.length = 8;
      s.scale = v->Scale();
      break;
    case TValueKind::Float:
      s.type = SQL_DOUBLE;
      s.length = 8;
      break;
    case TValueKind::Date:
      s.type = SQL_TYPE_DATE;
      s.length = sizeof(ISC_DATE);
      break;
    case TValueKind::Time:
      s.type = SQL_TYPE_TIME;
      s.length = sizeof(ISC_TIME);
      break;
    case TValueKind::DateTime:
      s.type = SQL_TIMESTAMP;
      s.length = sizeof(ISC_TIMESTAMP);
      break;
    case TValueKind::Boolean:
      s.type = SQL_BOOLEAN;
      s.length = 1;
      break;
    case TValueKind::Text:
    case TValueKind::Blob: {
      const std::size_t size = v->RawText().size();
      if (size > kMaxVarying) throw EDatabaseError("Texto longo demais para o parâmetro " + std::to_string(i + 1));
      // Example: for a Text parameter declared 40 bytes long, texts of 2 and 30 bytes both get
      // length 40 and share one layout, while a 50-byte text gets 50 and a new Describe.
      s.type = SQL_VARYING;
      // At least the parameter's own length, so texts that fit it share one layout.
      s.length = std::max(static_cast<unsigned>(size), p.kind == TValueKind::Text ? p.length : 0u);
      s.charset = v->Kind() == TValueKind::Text ? kCharsetUtf8 : kCharsetOctets;
      break;
    }
    case TValueKind::Null:
      break;
  }
  return s;
}

// Builds a description from the declared one and overrides each slot not marked own. Offsets and
// buffer size are then read back, because changing one type can move the others.
void TInputMessage::Describe() {
  fb::Status st;
  fb::Ref<Firebird::IMetadataBuilder> b(declared_->getBuilder(&st));
  for (unsigned i = 0; i < Count(); ++i) {
    const Slot& s = slots_[i];
    if (s.own) continue;
    b->setType(&st, i, s.type);
    b->setSubType(&st, i, 0);
    b->setLength(&st, i, s.length);
    b->setScale(&st, i, s.scale);
    if (s.type == SQL_VARYING) b->setCharSet(&st, i, s.charset);
  }
  described_ = fb::MetadataRef(b->getMetadata(&st));
  for (unsigned i = 0; i < Count(); ++i) {
    params_[i].offset = described_->getOffset(&st, i);
    params_[i].nullOffset = described_->getNullOffset(&st, i);
  }
  buffer_.Resize(described_->getMessageLength(&st));
}

// values must hold at least Count() entries. The layout is rebuilt when there is no description
// yet, the slot count differs or any slot changed; otherwise the buffer is reused.
void TInputMessage::Fill(const std::vector<const TValue*>& values, const TBlobContext& blobs) {
  const unsigned n = Count();
  if (n == 0) return;
  wanted_.resize(n);
  bool changed = !described_ || slots_.size() != n;
  for (unsigned i = 0; i < n; ++i) {
    wanted_[i] = SlotFor(values[i], i);
    if (!changed && !(wanted_[i] == slots_[i])) changed = true;
  }
  if (changed) {
    slots_.swap(wanted_);
    Describe();
  }
  for (unsigned i = 0; i < n; ++i) {
    if (!values[i] || values[i]->IsNull()) {
      // -1 in the null indicator marks NULL; the value bytes are left untouched.
      Store<short>(buffer_.get() + params_[i].nullOffset, -1);
    } else {
      Store<short>(buffer_.get() + params_[i].nullOffset, 0);
      Write(*values[i], i, blobs);
    }
  }
}

// Own slots are written by their declared type, the others by their described type, so the bytes
// match the layout Describe made.
void TInputMessage::Write(const TValue& v, unsigned i, const TBlobContext& blobs) {
  unsigned char* p = buffer_.get() + params_[i].offset;
  const Slot& s = slots_[i];
  ISC_DATE date = 0;
  ISC_TIME time = 0;
  switch (s.own ? params_[i].type : s.type) {
    case SQL_NULL:
      break;
    case SQL_BLOB: {
      const bool bytes = v.Kind() == TValueKind::Text || v.Kind() == TValueKind::Blob;
      Store(p, WriteBlob(blobs, bytes ? v.RawText() : v.ToText(std::to_string(i + 1))));
      break;
    }
    case SQL_INT64:
      Store(p, v.RawInteger());
      break;
    case SQL_DOUBLE:
      Store(p, v.RawFloat());
      break;
    case SQL_BOOLEAN:
      *p = v.RawBoolean() ? 1 : 0;
      break;
    case SQL_TYPE_DATE:
      // A DATE keeps only the day and a TIME only the time of day from the same split.
      SplitDateTime(v.RawFloat(), date, time);
      Store(p, date);
      break;
    case SQL_TYPE_TIME:
      SplitDateTime(v.RawFloat(), date, time);
      Store(p, time);
      break;
    case SQL_TIMESTAMP: {
      ISC_TIMESTAMP ts;
      SplitDateTime(v.RawFloat(), ts.timestamp_date, ts.timestamp_time);
      Store(p, ts);
      break;
    }
    case SQL_VARYING: {
      const std::string& text = v.RawText();
      // Two-byte length, then the bytes; SlotFor made the slot at least this long.
      Store(p, static_cast<unsigned short>(text.size()));
      std::memcpy(p + 2, text.data(), text.size());
      break;
    }
    default:
      throw EDatabaseError("Tipo de parâmetro não suportado");
  }
}

// ---- TOutputMessage

TOutputMessage::TOutputMessage(fb::MetadataRef meta) : meta_(std::move(meta)) {
  fb::Status st;
  const unsigned n = meta_->getCount(&st);
  for (unsigned i = 0; i < n; ++i) {
    Col col;
    col.type = meta_->getType(&st, i) & ~1u;
    col.charset = meta_->getCharSet(&st, i);
    col.length = meta_->getLength(&st, i);
    col.scale = meta_->getScale(&st, i);
    col.offset = meta_->getOffset(&st, i);
    col.nullOffset = meta_->getNullOffset(&st, i);
    cols_.push_back(col);

    TColumnInfo c;
    c.Name = meta_->getAlias(&st, i);
    c.FieldName = meta_->getField(&st, i);
    c.Relation = meta_->getRelation(&st, i);
    c.Kind = KindOf(col.type);
    c.Scale = col.scale;
    c.SubType = meta_->getSubType(&st, i);
    const int len = static_cast<int>(col.length);
    // Text size is in characters: a 40-byte UTF8 column gives 40 / 4 = 10.
    c.Size = c.Kind == TValueKind::Text ? len / static_cast<int>(BytesPerChar(col.charset)) : len;
    c.Required = !meta_->isNullable(&st, i);
    if (c.Name.empty()) c.Name = c.FieldName;
    columns_.push_back(std::move(c));
  }
  if (n > 0) buffer_.Resize(meta_->getMessageLength(&st));
}

std::vector<TValue> TOutputMessage::Row(const TBlobContext& blobs) {
  std::vector<TValue> row;
  row.reserve(cols_.size());
  for (unsigned i = 0; i < Count(); ++i) row.push_back(Decode(i, blobs));
  return row;
}

TValue TOutputMessage::Decode(unsigned i, const TBlobContext& blobs) {
  const Col& col = cols_[i];
  const unsigned char* msg = buffer_.get();
  if (Load<short>(msg + col.nullOffset) != 0) return TValue();
  const unsigned char* p = msg + col.offset;
  switch (col.type) {
    case SQL_TEXT: {
      std::string s(reinterpret_cast<const char*>(p), col.length);
      // Example: a UTF8 CHAR(3) arrives as 12 bytes and is cut after its third character, dropping
      // the padding; single-byte sets keep every byte, padding included.
      const unsigned bpc = BytesPerChar(col.charset);
      // The engine pads to the byte length; a CHAR(n) holds n characters.
      if (bpc > 1) s.resize(utf8::ByteOffset(s, col.length / bpc));
      return TValue::Text(std::move(s));
    }
    case SQL_VARYING: {
      const auto len = Load<unsigned short>(p);
      return TValue::Text(std::string(reinterpret_cast<const char*>(p + 2), len));
    }
    case SQL_SHORT:
      return TValue::Integer(Load<short>(p), col.scale);
    case SQL_LONG:
      return TValue::Integer(Load<int>(p), col.scale);
    case SQL_INT64:
      return TValue::Integer(Load<std::int64_t>(p), col.scale);
    case SQL_FLOAT:
      return TValue::Float(Load<float>(p));
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
      return TValue::Float(Load<double>(p));
    case SQL_TYPE_DATE:
      return TValue::Date(JoinDateTime(Load<ISC_DATE>(p), 0));
    case SQL_TYPE_TIME:
      // A TIME is joined to day 0, so only its time of day remains.
      return TValue::Time(JoinDateTime(kIscDateOffset, Load<ISC_TIME>(p)));
    case SQL_TIMESTAMP: {
      const auto ts = Load<ISC_TIMESTAMP>(p);
      return TValue::DateTime(JoinDateTime(ts.timestamp_date, ts.timestamp_time));
    }
    case SQL_BLOB:
      return TValue::Blob(ReadBlob(blobs, Load<ISC_QUAD>(p)));
    case SQL_BOOLEAN:
      return TValue::Boolean(*p != 0);
    default:
      throw EDatabaseError("Tipo de coluna não suportado em \"" + columns_[i].Name + "\"");
  }
}

}  // namespace db::detail
