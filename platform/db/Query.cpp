/*
 * Runs one SQL statement as an in-memory dataset: `:NAME` parameters are parsed into TParams, the
 * result is read through the database and a transaction into rows_, and result columns are bound
 * to TField objects that last from one open to the next. cur_ indexes rows_ (or is -1). TField
 * reads rows_[cur_], or edit_ while a row is edited or inserted. A cursor left open by a chunked
 * Open lets the moves call FetchUpTo to read further rows on demand. Post and Delete write through
 * the update object's statements via RunUpdate, then reopen the detail datasets and notify the
 * data links. typed_ and posted_ keep what was typed, so a row can go back to being edited or be
 * written again after a lost link.
 */
#include "Query.h"

#include <algorithm>
#include <cstdint>

#include "Database.h"
#include "DbError.h"
#include "Transaction.h"
#include "Utf8.h"

namespace db {

namespace {

// A function-local static, so the returned reference stays valid for the program's life; it serves
// as the NULL returned where there is no row.
const TValue& NullValue() {
  static const TValue null;
  return null;
}

}  // namespace

// Puts a break only between lines: {"SELECT *", "FROM T"} gives "SELECT *\nFROM T", and an empty
// list gives an empty string.
std::string SqlLines(std::initializer_list<std::string_view> lines) {
  std::string out;
  for (std::string_view line : lines) {
    if (!out.empty()) out += '\n';
    out += line;
  }
  return out;
}

// ---- TParams

void TParams::Assign(const std::vector<std::string>& names) {
  // Builds the list in the order of `names`, moving kept TParam objects over so they keep their
  // values and addresses; params whose names are dropped are destroyed with the old list.
  std::vector<std::unique_ptr<TParam>> next;
  for (const std::string& name : names) {
    // Parsed names may repeat, and each distinct name gets one entry: names {"b", "C", "b"} over
    // items {A, B} give {old B, new C}.
    const bool seen =
        std::any_of(next.begin(), next.end(), [&](const auto& p) { return utf8::SameText(p->Name(), name); });
    if (seen) continue;
    // Entries already moved out are null, hence the `p &&` test.
    auto old =
        std::find_if(items_.begin(), items_.end(), [&](const auto& p) { return p && utf8::SameText(p->Name(), name); });
    if (old != items_.end()) {
      next.push_back(std::move(*old));
    } else {
      next.push_back(std::make_unique<TParam>(name));
    }
  }
  items_ = std::move(next);
}

TParam* TParams::FindParam(std::string_view name) {
  // Names are unique, so where the search starts changes nothing but its
  // length: after the last one found, as parameters are mostly set in order.
  const std::size_t n = items_.size();
  // With no params the loop never runs, so the modulo never divides by zero. next_ may be past the
  // end after a hit on the last item or a shrinking Assign, and the modulo wraps it: with 3 params
  // and next_ 3, the search starts at 0.
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t i = (next_ + k) % n;
    if (utf8::SameText(items_[i]->Name(), name)) {
      next_ = i + 1;
      return items_[i].get();
    }
  }
  return nullptr;
}

TParam& TParams::ParamByName(std::string_view name) {
  if (TParam* p = FindParam(name)) return *p;
  throw EDatabaseError("Parâmetro '" + std::string(name) + "' não encontrado");
}

// ---- TField

const TValue& TField::Value() const {
  ds_->CheckActive();
  if (index_ < 0) throw EDatabaseError("Campo '" + info_.Name + "' não encontrado");
  // While editing, a control sees the typed value before Post.
  if (ds_->state_ == TDataSetState::dsEdit || ds_->state_ == TDataSetState::dsInsert) {
    return ds_->edit_[static_cast<std::size_t>(index_)];
  }
  // cur_ is -1 on an empty result.
  if (ds_->cur_ < 0) return NullValue();
  return ds_->rows_[static_cast<std::size_t>(ds_->cur_)][static_cast<std::size_t>(index_)];
}

void TField::SetValue(const TValue& value) {
  ds_->CheckActive();
  if (ds_->state_ != TDataSetState::dsEdit && ds_->state_ != TDataSetState::dsInsert) {
    throw EDatabaseError("O conjunto de dados não está em modo de edição ou inserção");
  }
  if (index_ < 0) throw EDatabaseError("Campo '" + info_.Name + "' não encontrado");
  // The value is converted on the way in, so edit_ holds the column's kind. A failed conversion
  // throws before anything is stored or notified.
  ds_->edit_[static_cast<std::size_t>(index_)] = value.ConvertTo(info_.Kind, info_.Scale, info_.Name);
  ds_->Notify(TDataEvent::FieldChanged);
}

// ---- TQuery

TQuery::TQuery() = default;

TQuery::~TQuery() {
  // Close runs first, so this dataset leaves its transaction's list and closes its details while
  // they still point here.
  Close();
  SetMasterSource(nullptr);
  // Details keep running without a master instead of holding a dangling pointer.
  for (TQuery* d : details_) d->master_ = nullptr;
}

void TQuery::SetSQL(std::string_view sql) {
  // The dataset closes even when the text is unchanged. Unchanged text keeps the prepared
  // statement and the parameters; new text drops the prepared statement, and the parameters keep
  // the values of the names that stay.
  Close();
  if (sql == sql_) return;
  prepared_.Reset();
  sql_ = sql;
  parsed_ = ParseNamedParams(sql_);
  params_.Assign(parsed_.Names);
}

void TQuery::SetMasterSource(TQuery* master) {
  // Setting the same master again returns early, so the master's details_ never gets a duplicate
  // entry.
  if (master == master_) return;
  if (master_) {
    auto& list = master_->details_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
  master_ = master;
  if (master_) master_->details_.push_back(this);
}

TDatabase& TQuery::ResolveDatabase() const {
  if (!database_) throw EDatabaseError("Banco de dados não definido para o conjunto de dados");
  return *database_;
}

TTransaction& TQuery::ResolveTransaction() const {
  // An explicit transaction takes precedence over the database's default one.
  TTransaction* t = transaction_ ? transaction_ : ResolveDatabase().DefaultTransaction();
  if (!t) throw EDatabaseError("Transação não definida para o conjunto de dados");
  return *t;
}

void TQuery::CheckActive() const {
  if (!Active()) throw EDatabaseError("Operação não permitida com o conjunto de dados fechado");
}

void TQuery::CheckBrowseMode() {
  CheckActive();
  // A pending edit is posted before any move; if Post throws, the move does not happen.
  if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert) Post();
}

// One pointer per occurrence in the parsed SQL, in order, since a name used twice is bound twice.
// The const_cast is needed because FindParam moves its search start.
std::vector<const TValue*> TQuery::ParamValues() const {
  std::vector<const TValue*> values;
  values.reserve(parsed_.Names.size());
  for (const std::string& name : parsed_.Names) {
    values.push_back(&const_cast<TParams&>(params_).ParamByName(name).Value());
  }
  return values;
}

void TQuery::BindFields(const std::vector<TColumnInfo>& columns) {
  // Fields missing from the new result stay at -1. The TField objects themselves persist, so a
  // TField* a caller holds rebinds by name on the next open.
  for (auto& f : fields_) f->index_ = -1;
  bound_.clear();
  for (std::size_t i = 0; i < columns.size(); ++i) {
    TColumnInfo info = columns[i];
    // Repeated names (a join) get a suffix, as the classic datasets do.
    const std::string base = info.Name;
    // A suffix is added until the name is unused among the columns bound so far: columns ID, NAME,
    // ID bind as ID, NAME, ID_1.
    for (int n = 1;
         std::any_of(bound_.begin(), bound_.end(), [&](TField* f) { return utf8::SameText(f->Name(), info.Name); });
         ++n) {
      info.Name = base + "_" + std::to_string(n);
    }
    auto it = std::find_if(fields_.begin(), fields_.end(),
                           [&](const auto& f) { return utf8::SameText(f->Name(), info.Name); });
    TField* field;
    if (it != fields_.end()) {
      field = it->get();
      field->info_ = std::move(info);
    } else {
      fields_.push_back(std::unique_ptr<TField>(new TField(this, std::move(info))));
      field = fields_.back().get();
    }
    field->index_ = static_cast<int>(i);
    bound_.push_back(field);
  }
}

void TQuery::Open() {
  if (Active()) return;
  TDatabase& db = ResolveDatabase();
  TTransaction& tr = ResolveTransaction();
  // Whether the database was connected before the attempt is passed to ReadAgain along with the
  // error.
  const bool connected = db.Connected();
  try {
    OpenIn(db, tr);
  } catch (const EDatabaseError& e) {
    // A read changes nothing: on a link found lost, once more on a new one.
    if (!db.ReadAgain(e, connected, tr)) throw;
    // There is a single retry: a second failure propagates.
    OpenIn(db, tr);
  }
}

void TQuery::OpenIn(TDatabase& db, TTransaction& tr) {
  db.Open();
  tr.EnsureActive();
  if (master_ && master_->Active()) {
    for (int i = 0; i < params_.Count(); ++i) {
      // Only parameters with a same-named field in the master take its value; the others keep
      // theirs.
      if (TField* f = master_->FindField(params_[i].Name())) params_[i].SetValue(f->Value());
    }
  }
  TStatement& stmt = prepared_.Get(db, tr, parsed_.Sql);
  if (!stmt.HasCursor()) throw EDatabaseError("A instrução SQL não retorna registros");
  std::vector<std::vector<TValue>> rows;
  if (fetchChunk_ > 0) {
    stmt.OpenCursor(tr, ParamValues());
    stmt.FetchNext(static_cast<std::size_t>(fetchChunk_), rows);
    // If the first chunk already drained the result, the cursor is closed and cursor_ stays null,
    // so CanFetchMore answers false.
    if (stmt.CursorOpen()) cursor_ = &stmt;
  } else {
    stmt.Execute(tr, ParamValues(), &rows);
  }
  rows_ = std::move(rows);
  typed_.clear();
  BindFields(stmt.Columns());
  state_ = TDataSetState::dsBrowse;
  openIn_ = &tr;
  // The transaction's list lets it reach this dataset; Close removes it again.
  tr.datasets_.push_back(this);
  cur_ = rows_.empty() ? -1 : 0;
  bof_ = true;
  eof_ = rows_.empty();
  Notify(TDataEvent::Opened);
  // Scrolled comes after Opened, so details open against the first row.
  Scrolled();
}

void TQuery::Close() {
  CloseCursor();
  if (!Active()) return;
  state_ = TDataSetState::dsInactive;
  posted_.reset();
  rowsUndone_ = false;
  edit_.clear();
  rows_.clear();
  typed_.clear();
  cur_ = -1;
  bof_ = eof_ = true;
  for (auto& f : fields_) f->index_ = -1;
  bound_.clear();
  if (openIn_) {
    auto& list = openIn_->datasets_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    openIn_ = nullptr;
  }
  // Details close after this dataset's own rows are cleared, since their parameters came from it.
  for (TQuery* d : details_) d->Close();
  Notify(TDataEvent::Closed);
}

// The dataset's state and rows are untouched. Only a pending cursor is closed, and RowsAffected
// takes the count Execute returns.
void TQuery::ExecSQL() {
  CloseCursor();
  TDatabase& db = ResolveDatabase();
  TTransaction& tr = ResolveTransaction();
  db.Open();
  tr.EnsureActive();
  TStatement& stmt = prepared_.Get(db, tr, parsed_.Sql);
  rowsAffected_ = static_cast<std::int64_t>(stmt.Execute(tr, ParamValues(), nullptr));
}

void TQuery::CloseCursor() noexcept {
  if (cursor_) cursor_->CloseCursor();
  cursor_ = nullptr;
}

bool TQuery::CanFetchMore() const { return Active() && cursor_ != nullptr; }

int TQuery::FetchMore() {
  CheckActive();
  const std::size_t before = rows_.size();
  // With a chunk of 50 and 120 rows held, the target is 170; without a chunk, it is everything
  // left.
  FetchUpTo(fetchChunk_ > 0 ? before + static_cast<std::size_t>(fetchChunk_) : SIZE_MAX);
  return static_cast<int>(rows_.size() - before);
}

void TQuery::FetchAll() {
  CheckActive();
  FetchUpTo(SIZE_MAX);
}

void TQuery::FetchUpTo(std::size_t count) {
  // Returns early when there is no cursor or enough rows are already held.
  if (cursor_ == nullptr || rows_.size() >= count) return;
  const std::size_t before = rows_.size();
  // A failure that drops the connection closes this dataset on the way.
  const auto settle = [&] {
    // A cursor that is no longer open (the result ended, or a failure) is forgotten. RowsFetched
    // goes out even on failure for rows read before it, provided the dataset is still open.
    if (cursor_ != nullptr && !cursor_->CursorOpen()) cursor_ = nullptr;
    if (Active() && rows_.size() > before) Notify(TDataEvent::RowsFetched);
  };
  try {
    // Reads at least one chunk: with a chunk of 50, 10 rows held and 12 asked for, 50 are
    // requested.
    cursor_->FetchNext(std::max(count - before, static_cast<std::size_t>(fetchChunk_)), rows_);
  } catch (...) {
    settle();
    throw;
  }
  settle();
}

void TQuery::Scrolled() {
  // Details reopen first, so AfterScroll and the links see details that match the new row.
  for (TQuery* d : details_) d->MasterChanged();
  if (AfterScroll) AfterScroll(*this);
  Notify(TDataEvent::Scrolled);
}

int TQuery::AddDataLink(std::function<void(TDataEvent)> link) {
  // Links and post checks share one counter, so ids start at 1 and are unique across both lists.
  links_.emplace_back(++nextLink_, std::move(link));
  return nextLink_;
}

void TQuery::RemoveDataLink(int id) {
  links_.erase(std::remove_if(links_.begin(), links_.end(), [id](const auto& l) { return l.first == id; }),
               links_.end());
}

int TQuery::AddPostCheck(std::function<void()> check) {
  postChecks_.emplace_back(++nextLink_, std::move(check));
  return nextLink_;
}

void TQuery::RemovePostCheck(int id) {
  postChecks_.erase(
      std::remove_if(postChecks_.begin(), postChecks_.end(), [id](const auto& c) { return c.first == id; }),
      postChecks_.end());
}

void TQuery::Notify(TDataEvent event) {
  // A link may remove itself (or another) while it runs.
  const auto links = links_;
  for (const auto& [id, link] : links) {
    if (std::any_of(links_.begin(), links_.end(), [id = id](const auto& l) { return l.first == id; })) link(event);
  }
}

const TValue& TQuery::RowValue(int recNo, int fieldIndex) const {
  CheckActive();
  // The index counts bound_, as Fields does.
  if (fieldIndex < 0 || fieldIndex >= static_cast<int>(bound_.size())) {
    throw EDatabaseError("Registro ou campo fora do conjunto de dados");
  }
  return RowValue(recNo, *bound_[static_cast<std::size_t>(fieldIndex)]);
}

const TValue& TQuery::RowValue(int recNo, const TField& field) const {
  CheckActive();
  // A field of another dataset, or one unbound, is rejected. The value comes from rows_ as read,
  // ignoring edit_.
  if (recNo < 1 || recNo > static_cast<int>(rows_.size()) || field.ds_ != this || field.index_ < 0) {
    throw EDatabaseError("Registro ou campo fora do conjunto de dados");
  }
  return rows_[static_cast<std::size_t>(recNo - 1)][static_cast<std::size_t>(field.index_)];
}

void TQuery::MasterChanged() {
  // The detail closes in every case, so it follows its master closing; it reopens only against an
  // open master.
  Close();
  if (master_ && master_->Active()) Open();
}

void TQuery::First() {
  CheckBrowseMode();
  cur_ = rows_.empty() ? -1 : 0;
  bof_ = true;
  eof_ = rows_.empty();
  Scrolled();
}

void TQuery::Last() {
  CheckBrowseMode();
  // All remaining rows are read. On an empty result cur_ becomes -1 and both flags are set.
  FetchUpTo(SIZE_MAX);
  cur_ = static_cast<int>(rows_.size()) - 1;
  eof_ = true;
  bof_ = rows_.empty();
  Scrolled();
}

void TQuery::Next() {
  CheckBrowseMode();
  // Asks for the row after the current one: with cur_ 4 (RecNo 5), 6 rows are needed. At the end
  // only eof_ is set, and cur_ stays put.
  FetchUpTo(static_cast<std::size_t>(cur_) + 2);
  if (cur_ + 1 < static_cast<int>(rows_.size())) {
    ++cur_;
    bof_ = eof_ = false;
  } else {
    eof_ = true;
  }
  Scrolled();
}

void TQuery::Prior() {
  CheckBrowseMode();
  if (cur_ > 0) {
    --cur_;
    bof_ = eof_ = false;
  } else {
    bof_ = true;
  }
  Scrolled();
}

void TQuery::SetRecNo(int recNo) {
  CheckBrowseMode();
  if (recNo > 0) FetchUpTo(static_cast<std::size_t>(recNo));
  // A number out of range, even after fetching, is ignored without a scroll.
  if (recNo < 1 || recNo > static_cast<int>(rows_.size())) return;
  cur_ = recNo - 1;
  bof_ = eof_ = false;
  Scrolled();
}

bool TQuery::Locate(std::string_view fieldName, std::string_view value, bool caseInsensitive, bool partialKey) {
  CheckBrowseMode();
  const TField& field = FieldByName(fieldName);
  // Rows are fetched one step ahead of the scan, so an on-demand dataset reads only as far as the
  // match. A miss has fetched the whole result, and cur_ is unchanged.
  for (std::size_t i = 0;; ++i) {
    FetchUpTo(i + 1);
    if (i >= rows_.size()) break;
    const TValue& v = rows_[i][static_cast<std::size_t>(field.index_)];
    // NULL never matches. Other values are compared through their display text; with partialKey,
    // "Jo" matches "John".
    if (v.IsNull()) continue;
    const std::string text = v.DisplayText();
    const bool found = caseInsensitive ? (partialKey ? utf8::StartsWithText(text, value) : utf8::SameText(text, value))
                                       : (partialKey ? text.starts_with(value) : text == value);
    if (found) {
      cur_ = static_cast<int>(i);
      bof_ = eof_ = false;
      Scrolled();
      return true;
    }
  }
  return false;
}

TField* TQuery::FindField(std::string_view name) const {
  // Only fields bound to the open result are searched, so a closed dataset finds none.
  for (TField* f : bound_) {
    if (utf8::SameText(f->Name(), name)) return f;
  }
  return nullptr;
}

TField& TQuery::FieldByName(std::string_view name) const {
  if (TField* f = FindField(name)) return *f;
  throw EDatabaseError("Campo '" + std::string(name) + "' não encontrado");
}

void TQuery::Edit() {
  CheckActive();
  if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert) return;
  if (rows_.empty()) {
    Append();
    return;
  }
  // Rows are non-empty here, so cur_ is a valid row.
  edit_ = rows_[static_cast<std::size_t>(cur_)];
  state_ = TDataSetState::dsEdit;
  Notify(TDataEvent::StateChanged);
}

void TQuery::Insert() {
  CheckBrowseMode();
  edit_.assign(bound_.size(), TValue());
  // The position is fixed now: the new row goes before the current one, or at 0 on an empty
  // result.
  insertAt_ = cur_ < 0 ? 0 : cur_;
  state_ = TDataSetState::dsInsert;
  Notify(TDataEvent::StateChanged);
}

void TQuery::Append() {
  CheckBrowseMode();
  edit_.assign(bound_.size(), TValue());
  // Appends after the rows read so far, which with a chunk may not be the end of the result.
  insertAt_ = static_cast<int>(rows_.size());
  state_ = TDataSetState::dsInsert;
  Notify(TDataEvent::StateChanged);
}

void TQuery::Cancel() {
  if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert) return;
  // Edits live only in edit_, so rows_ needs no restoring.
  edit_.clear();
  state_ = TDataSetState::dsBrowse;
  Notify(TDataEvent::StateChanged);
}

const TValue* TQuery::UpdateValue(const std::string& name, bool inserting) const {
  // Resolution order: OLD_X, when X is a field, gives the value as read (NULL when inserting);
  // then a field's new value; then a dataset parameter; else it throws. OLD_X without a field X
  // falls through to a lookup of the full name.
  if (name.starts_with("OLD_")) {
    if (TField* f = FindField(std::string_view(name).substr(4))) {
      if (inserting || cur_ < 0) return &NullValue();
      return &rows_[static_cast<std::size_t>(cur_)][static_cast<std::size_t>(f->index_)];
    }
  }
  if (TField* f = FindField(name)) {
    if (!rewriting_ && (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert)) {
      return &edit_[static_cast<std::size_t>(f->index_)];
    }
    // During InsertRowsAgain, values come from the row as it was posted, whatever the state.
    if (rewriting_) return &TypedRow(static_cast<std::size_t>(cur_))[static_cast<std::size_t>(f->index_)];
    return cur_ < 0 ? &NullValue() : &rows_[static_cast<std::size_t>(cur_)][static_cast<std::size_t>(f->index_)];
  }
  if (TParam* p = const_cast<TParams&>(params_).FindParam(name)) return &p->Value();
  throw EDatabaseError("Campo '" + name + "' não encontrado");
}

std::uint64_t TQuery::RunUpdate(TUpdateStatement& slot, const std::string& sql, bool inserting,
                                std::vector<std::vector<TValue>>* rows, std::vector<TColumnInfo>* columns) {
  // Parsed once per text; the slot keeps its prepared statement until the text changes.
  if (slot.text != sql) {
    slot.parsed = ParseNamedParams(sql);
    slot.text = sql;
  }
  std::vector<const TValue*> values;
  for (const std::string& name : slot.parsed.Names) values.push_back(UpdateValue(name, inserting));
  TDatabase& db = ResolveDatabase();
  // Writes go to the transaction the dataset was opened in, which requires the dataset to be open;
  // each caller checks that first.
  TTransaction& tr = *openIn_;
  // A row kept through a lost link is written once the connection is back.
  db.Open();
  tr.EnsureActive();
  TStatement& stmt = slot.prepared.Get(db, tr, slot.parsed.Sql);
  const std::uint64_t n = stmt.Execute(tr, values, rows);
  if (columns) *columns = stmt.Columns();
  return n;
}

void TQuery::Post() {
  CheckActive();
  if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert) {
    throw EDatabaseError("O conjunto de dados não está em modo de edição ou inserção");
  }
  const bool inserting = state_ == TDataSetState::dsInsert;
  const std::string* sql = nullptr;
  if (update_) sql = inserting ? &update_->InsertSQL : &update_->ModifySQL;
  // Without an update object or a matching statement, nothing is checked or written.
  if (!sql || sql->empty()) throw EDatabaseError("Não é possível alterar um conjunto de dados somente leitura");
  // A check may remove itself (or another) while it runs.
  const auto checks = postChecks_;
  for (const auto& [id, check] : checks) {
    if (std::any_of(postChecks_.begin(), postChecks_.end(), [id = id](const auto& c) { return c.first == id; }))
      check();
  }
  RestoreUndone();

  std::vector<TValue> typed;
  // Computed before the write, because the refresh below overwrites edit_.
  if (KeepsTyped()) typed = TypedEdit(inserting);
  const std::uint64_t changed = RunUpdate(inserting ? insert_ : modify_, *sql, inserting, nullptr);
  // Only a modify that touched no row counts as a conflict; an insert reporting 0 does not.
  if (!inserting && changed == 0) {
    throw ERowChanged("Este registro foi alterado ou excluído em outra estação depois de lido; nada foi gravado");
  }
  if (!update_->RefreshSQL.empty()) {
    std::vector<std::vector<TValue>> rows;
    std::vector<TColumnInfo> cols;
    RunUpdate(refresh_, update_->RefreshSQL, inserting, &rows, &cols);
    // Values read back apply only when exactly one row returns, matched by column name into edit_
    // before it moves into rows_.
    if (rows.size() == 1) {
      for (std::size_t i = 0; i < cols.size() && i < rows[0].size(); ++i) {
        if (TField* f = FindField(cols[i].Name)) edit_[static_cast<std::size_t>(f->index_)] = rows[0][i];
      }
    }
  }
  const auto row = static_cast<std::size_t>(inserting ? insertAt_ : cur_);
  if (KeepEditThroughLinkLoss) {
    // The snapshot is taken before the row is overwritten, so UndoPost can restore it.
    posted_ = TPostedRow{state_, row, {}, {}};
    if (!inserting) {
      posted_->before = rows_[row];
      if (row < typed_.size()) posted_->typedBefore = typed_[row];
    }
  }
  // typed_ stays beside rows_ up to its own end.
  if (inserting) {
    rows_.insert(rows_.begin() + insertAt_, std::move(edit_));
    cur_ = insertAt_;
    if (KeepsTyped() || row < typed_.size()) {
      // typed_ is padded with empty entries up to the row, so the insert index is valid: size 2,
      // inserting at 5, resizes to 5 and inserts at 5. Without KeepsTyped an empty entry is
      // inserted, keeping later entries aligned.
      if (typed_.size() < row) typed_.resize(row);
      typed_.insert(typed_.begin() + insertAt_, std::move(typed));
    }
  } else {
    rows_[row] = std::move(edit_);
    if (KeepsTyped()) {
      if (typed_.size() <= row) typed_.resize(row + 1);
      typed_[row] = std::move(typed);
    }
  }
  edit_.clear();
  state_ = TDataSetState::dsBrowse;
  bof_ = eof_ = false;
  // Details reopen, since this row's values may have changed their parameters.
  for (TQuery* d : details_) d->MasterChanged();
  // Set before the notification, so the links can read it.
  lastChange_ = {inserting ? TRowChange::TKind::Inserted : TRowChange::TKind::Written, static_cast<int>(row)};
  Notify(TDataEvent::RowsChanged);
}

void TQuery::UndoPost() noexcept {
  if (!posted_) return;
  TPostedRow posted = std::move(*posted_);
  posted_.reset();
  // The row no longer exists, for instance after Delete or Close.
  if (posted.row >= rows_.size()) return;
  const auto row = static_cast<int>(posted.row);
  // Another row being typed is left alone.
  if (state_ == TDataSetState::dsInsert || (state_ == TDataSetState::dsEdit && cur_ != row)) return;
  // The row is typed again as it was posted: what the database filled in
  // went with the write. Typing the same row again since the post keeps what
  // is typed now.
  edit_ = state_ == TDataSetState::dsBrowse ? TypedRow(posted.row) : TypedEdit(false);
  if (posted.state == TDataSetState::dsInsert) {
    rows_.erase(rows_.begin() + row);
    if (posted.row < typed_.size()) typed_.erase(typed_.begin() + row);
    // A later Post puts the row back where it was. With 3 rows, undoing row 2 leaves cur_ at 1.
    insertAt_ = row;
    cur_ = rows_.empty() ? -1 : std::min(row, static_cast<int>(rows_.size()) - 1);
  } else {
    rows_[posted.row] = std::move(posted.before);
    if (posted.row < typed_.size()) typed_[posted.row] = std::move(posted.typedBefore);
    cur_ = row;
  }
  eof_ = bof_ = rows_.empty();
  // Returns to dsEdit or dsInsert with edit_ holding the typed values.
  state_ = posted.state;
  Notify(TDataEvent::StateChanged);
}

const std::vector<TValue>& TQuery::TypedRow(std::size_t row) const {
  // An empty entry, or a row past typed_'s end, means the row as read.
  if (row < typed_.size() && !typed_[row].empty()) return typed_[row];
  return rows_[row];
}

std::vector<TValue> TQuery::TypedEdit(bool inserting) const {
  std::vector<TValue> typed = edit_;
  if (inserting || cur_ < 0) return typed;
  const auto row = static_cast<std::size_t>(cur_);
  const std::vector<TValue>& shown = rows_[row];
  const std::vector<TValue>& posted = TypedRow(row);
  for (std::size_t i = 0; i < typed.size() && i < shown.size() && i < posted.size(); ++i) {
    // A column left as shown takes the posted value: if the refresh showed 10 where the post sent
    // NULL, NULL is written again. A changed column keeps its new value.
    if (typed[i] == shown[i]) typed[i] = posted[i];
  }
  return typed;
}

void TQuery::InsertRowsAgain() {
  CheckActive();
  if (!update_ || update_->InsertSQL.empty())
    throw EDatabaseError("Não é possível alterar um conjunto de dados somente leitura");
  const int current = cur_;
  rewriting_ = true;
  try {
    // cur_ walks every row and is restored on both paths. Inserting makes every OLD_ value NULL.
    for (cur_ = 0; cur_ < static_cast<int>(rows_.size()); ++cur_) RunUpdate(insert_, update_->InsertSQL, true);
  } catch (...) {
    cur_ = current;
    rewriting_ = false;
    throw;
  }
  cur_ = current;
  rewriting_ = false;
  // Cleared only after every row was written.
  rowsUndone_ = false;
}

void TQuery::RestoreUndone() {
  if (rowsUndone_ && RestoreUndoneRows) RestoreUndoneRows(*this);
}

void TQuery::Delete() {
  CheckActive();
  // A pending insert is only cancelled; nothing is written.
  if (state_ == TDataSetState::dsInsert) {
    Cancel();
    return;
  }
  Cancel();
  if (rows_.empty()) throw EDatabaseError("Não há registro para excluir");
  if (!update_ || update_->DeleteSQL.empty()) {
    throw EDatabaseError("Não é possível alterar um conjunto de dados somente leitura");
  }
  RestoreUndone();
  if (RunUpdate(delete_, update_->DeleteSQL, false, nullptr) == 0) {
    throw ERowChanged("Este registro foi alterado ou excluído em outra estação depois de lido; nada foi excluído");
  }
  // The row after the one removed becomes current, when the result has one.
  FetchUpTo(static_cast<std::size_t>(cur_) + 2);
  // The index as it stood before the erase.
  lastChange_ = {TRowChange::TKind::Removed, cur_};
  rows_.erase(rows_.begin() + cur_);
  if (static_cast<std::size_t>(cur_) < typed_.size()) typed_.erase(typed_.begin() + cur_);
  // Deleting the last row held moves back one; deleting the only row leaves cur_ at -1.
  if (cur_ >= static_cast<int>(rows_.size())) cur_ = static_cast<int>(rows_.size()) - 1;
  eof_ = rows_.empty();
  bof_ = rows_.empty();
  Notify(TDataEvent::RowsChanged);
  Scrolled();
}

}  // namespace db
