/*
 * Wraps a prepared Firebird statement. The constructor prepares the SQL, records whether it has a
 * cursor and its message layouts, and registers the statement with the database. Execute and
 * OpenCursor both go through Begin, which checks the transaction, closes any open cursor, converts
 * text values and fills the input message. Every Firebird failure is handed to the database's
 * CheckLink before being rethrown. TPreparedStatement keeps one such statement and prepares it
 * again only when the text or the database changes, or after the link was lost.
 */
#include "Statement.h"

#include <optional>

#include "Database.h"
#include "FbApi.h"
#include "Message_p.h"
#include "RtlErrors.h"
#include "Transaction.h"

namespace db {

struct TStatement::Impl {
  TDatabase* db = nullptr;
  fb::StatementHandle stmt;
  bool hasCursor = false;
  // The cursor left open by OpenCursor, and where its blobs are read.
  fb::ResultSetHandle cursor;
  detail::TBlobContext cursorBlobs;
  std::optional<detail::TInputMessage> in;
  std::optional<detail::TOutputMessage> out;
  // The values of one execution, after reading text given for numbers and dates.
  std::vector<const TValue*> values;
  std::vector<TValue> converted;

  void Prepare(TDatabase& database, TTransaction& tr, const std::string& sql);
  detail::TBlobContext Begin(TTransaction& tr, const std::vector<const TValue*>& values);
  const std::vector<const TValue*>& ReadTextValues(const std::vector<const TValue*>& given);
  std::uint64_t Fetch(const detail::TBlobContext& blobs, std::vector<std::vector<TValue>>* rows);
  std::uint64_t Run(const detail::TBlobContext& blobs, std::vector<std::vector<TValue>>* rows);
};

void TStatement::Impl::Prepare(TDatabase& database, TTransaction& tr, const std::string& sql) {
  fb::Status st;
  stmt = fb::StatementHandle(database.Attachment()->prepare(&st, tr.Handle(), static_cast<unsigned>(sql.size()),
                                                            sql.c_str(), static_cast<unsigned>(database.SQLDialect),
                                                            Firebird::IStatement::PREPARE_PREFETCH_METADATA));
  const unsigned type = stmt->getType(&st);
  // Statements that start, commit or roll back a transaction are refused at prepare time.
  if (type == isc_info_sql_stmt_start_trans || type == isc_info_sql_stmt_commit || type == isc_info_sql_stmt_rollback) {
    throw EDatabaseError("Transações são controladas pelos métodos da transação, não por SQL");
  }
  // This flag decides whether Execute fetches rows through Fetch or runs the statement once
  // through Run.
  hasCursor = (stmt->getFlags(&st) & Firebird::IStatement::FLAG_HAS_CURSOR) != 0;
  in.emplace(fb::MetadataRef(stmt->getInputMetadata(&st)));
  out.emplace(fb::MetadataRef(stmt->getOutputMetadata(&st)));
}

// Text for a number, a date or a time reads as the layer shows such values
// ("DD/MM/YYYY", ',' as decimal mark): left to the engine, "01/02/2024" would be
// 2 January, "12,50" refused and "0.6" for a whole number rounded to 1. Text the
// layer cannot read as a number is refused; dates and times it cannot read go to
// the engine as they are, for the engine's own forms ("TODAY", "05.06.2024").
const std::vector<const TValue*>& TStatement::Impl::ReadTextValues(const std::vector<const TValue*>& given) {
  const unsigned count = in->Count();
  // The number of values must match the markers exactly; entries may be nullptr.
  if (given.size() != count) throw EDatabaseError("Número de parâmetros não confere com a instrução SQL");
  values = given;
  converted.resize(count);
  for (unsigned i = 0; i < count; ++i) {
    // Only Text values bound for number or date/time markers are converted; every other value goes
    // to the engine as given.
    if (!values[i] || values[i]->Kind() != TValueKind::Text) continue;
    const TValueKind target = in->Kind(i);
    const bool number = target == TValueKind::Integer || target == TValueKind::Float;
    const bool moment = target == TValueKind::Date || target == TValueKind::Time || target == TValueKind::DateTime;
    if (!number && !moment) continue;
    try {
      // The marker's 1-based number goes to ConvertTo as text, for example "3" for the third
      // marker.
      converted[i] = values[i]->ConvertTo(target, in->Scale(i), std::to_string(i + 1));
      values[i] = &converted[i];
    } catch (const EConvertError&) {
      // A failed number conversion is rethrown, while a failed date or time conversion keeps the
      // original text.
      if (number) throw;
    }
  }
  return values;
}

std::uint64_t TStatement::Impl::Fetch(const detail::TBlobContext& blobs, std::vector<std::vector<TValue>>* rows) {
  fb::Status st;
  // Fetch opens a cursor of its own, reads it to the end and finishes it, apart from the cursor
  // that OpenCursor keeps.
  fb::ResultSetHandle rs(stmt->openCursor(&st, blobs.tra, in->Metadata(), in->Data(), out->Metadata(), 0));
  std::uint64_t fetched = 0;
  while (rs->fetchNext(&st, out->Data()) == Firebird::IStatus::RESULT_OK) {
    ++fetched;
    // With rows null, the rows are only counted.
    if (rows) rows->push_back(out->Row(blobs));
  }
  rs.Finish();
  return fetched;
}

std::uint64_t TStatement::Impl::Run(const detail::TBlobContext& blobs, std::vector<std::vector<TValue>>* rows) {
  fb::Status st;
  stmt->execute(&st, blobs.tra, in->Metadata(), in->Data(), out->Metadata(), out->Data());
  // A single output row, as EXECUTE PROCEDURE or RETURNING give, is stored only when there are
  // output columns and rows is given.
  if (out->Count() > 0 && rows) rows->push_back(out->Row(blobs));
  return stmt->getAffectedRecords(&st);
}

TStatement::TStatement(TDatabase& db, TTransaction& tr, const std::string& sql) : impl_(std::make_unique<Impl>()) {
  if (!db.Connected()) throw EDatabaseError("O banco de dados não está conectado");
  if (!tr.Handle()) throw EDatabaseError("A transação não está ativa");
  if (tr.DefaultDatabase() != &db) throw EDatabaseError("A transação pertence a outro banco de dados");
  try {
    impl_->Prepare(db, tr, sql);
  } catch (const EDatabaseError& e) {
    // The database sees the prepare failure first, then it propagates.
    db.CheckLink(e);
    throw;
  }
  // db is set only after a successful prepare, so the destructor unregisters only statements that
  // were registered.
  impl_->db = &db;
  db.Register(this);
}

TStatement::~TStatement() {
  // DatabaseGone clears db, so a statement outliving its database skips Unregister.
  if (impl_->db) impl_->db->Unregister(this);
}

void TStatement::Unprepare() noexcept {
  impl_->cursor.Reset();
  impl_->stmt.Reset();
}

void TStatement::DatabaseGone() noexcept {
  Unprepare();
  impl_->db = nullptr;
}

bool TStatement::Prepared() const { return static_cast<bool>(impl_->stmt); }

TDatabase* TStatement::Database() const { return impl_->db; }

unsigned TStatement::ParamCount() const { return impl_->in->Count(); }

const std::vector<TColumnInfo>& TStatement::Columns() const { return impl_->out->Columns(); }

bool TStatement::HasCursor() const { return impl_->hasCursor; }

// Checks the statement can run in `tr`, closes a cursor left open and fills
// the input message.
detail::TBlobContext TStatement::Impl::Begin(TTransaction& tr, const std::vector<const TValue*>& given) {
  // Once Unprepare has run, the handle is empty and every run raises ELinkGone until the statement
  // is made anew.
  if (!stmt) throw ELinkGone("A instrução SQL não está preparada: a conexão foi fechada");
  if (!tr.Handle()) throw EDatabaseError("A transação não está ativa");
  if (tr.DefaultDatabase() != db) throw EDatabaseError("A transação pertence a outro banco de dados");
  // Begin closes any previous cursor, which keeps one cursor per statement.
  cursor.Reset();
  const detail::TBlobContext blobs{db->Attachment(), tr.Handle()};
  in->Fill(ReadTextValues(given), blobs);
  return blobs;
}

std::uint64_t TStatement::Execute(TTransaction& tr, const std::vector<const TValue*>& values,
                                  std::vector<std::vector<TValue>>* rows) {
  Impl& m = *impl_;
  TDatabase* db = m.db;
  try {
    const detail::TBlobContext blobs = m.Begin(tr, values);
    if (m.hasCursor) return m.Fetch(blobs, rows);
    // Anything but a select may write: the transaction holds it from now on.
    tr.written_ = true;
    return m.Run(blobs, rows);
  } catch (const EDatabaseError& e) {
    if (db) db->CheckLink(e);
    throw;
  }
}

void TStatement::OpenCursor(TTransaction& tr, const std::vector<const TValue*>& values) {
  Impl& m = *impl_;
  if (!m.hasCursor) throw EDatabaseError("A instrução SQL não retorna registros");
  TDatabase* db = m.db;
  try {
    const detail::TBlobContext blobs = m.Begin(tr, values);
    fb::Status st;
    m.cursor = fb::ResultSetHandle(
        m.stmt->openCursor(&st, blobs.tra, m.in->Metadata(), m.in->Data(), m.out->Metadata(), 0));
    // FetchNext reads blobs through the same attachment and transaction that opened the cursor.
    m.cursorBlobs = blobs;
  } catch (const EDatabaseError& e) {
    if (db) db->CheckLink(e);
    throw;
  }
}

std::size_t TStatement::FetchNext(std::size_t count, std::vector<std::vector<TValue>>& rows) {
  Impl& m = *impl_;
  std::size_t fetched = 0;
  try {
    fb::Status st;
    // A closed cursor or a count of 0 fetches nothing and returns 0.
    while (m.cursor && fetched < count) {
      if (m.cursor->fetchNext(&st, m.out->Data()) != Firebird::IStatus::RESULT_OK) {
        // After the last row, the cursor is finished, so CursorOpen turns false.
        m.cursor.Finish();
        break;
      }
      rows.push_back(m.out->Row(m.cursorBlobs));
      ++fetched;
    }
  } catch (const EDatabaseError& e) {
    // A failed fetch drops the cursor before the error reaches CheckLink.
    m.cursor.Reset();
    if (m.db) m.db->CheckLink(e);
    throw;
  }
  return fetched;
}

bool TStatement::CursorOpen() const { return static_cast<bool>(impl_->cursor); }

void TStatement::CloseCursor() noexcept { impl_->cursor.Reset(); }

// ---- TPreparedStatement

TStatement& TPreparedStatement::Get(TDatabase& db, TTransaction& tr, const std::string& sql) {
  // The statement is rebuilt when there is none, when it lost its preparation, or when the
  // database or SQL text differs.
  if (!stmt_ || !stmt_->Prepared() || stmt_->Database() != &db || sql_ != sql) {
    // The old statement is destroyed first; if preparing the new one throws, sql_ stays empty, so
    // the next Get retries.
    Reset();
    stmt_ = std::make_unique<TStatement>(db, tr, sql);
    sql_ = sql;
  }
  return *stmt_;
}

void TPreparedStatement::Reset() {
  stmt_.reset();
  sql_.clear();
}

}  // namespace db
