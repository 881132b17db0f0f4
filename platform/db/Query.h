#pragma once
// A dataset over one SQL statement, as the windows use them: ":NAME" parameters,
// rows browsed in memory (all fetched at open, or a chunk at a time when the
// dataset fetches on demand), typed fields, editing through
// an update object's statements, and an optional master dataset whose current
// row fills the parameters of the same names. Its statement and the update
// object's are prepared once and kept until their text changes or the
// connection closes.
//
// The database, transaction, update object and master must outlive the dataset
// (in a data module they are declared before it).

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "SqlText.h"
#include "Statement.h"
#include "Value.h"

namespace db {

class TDatabase;
class TTransaction;
class TQuery;

// Joins SQL lines with line breaks.
std::string SqlLines(std::initializer_list<std::string_view> lines);

class TParam : public TValueAccess {
 public:
  explicit TParam(std::string name) : name_(std::move(name)) {}
  const std::string& Name() const override { return name_; }
  const TValue& Value() const override { return value_; }
  void SetValue(const TValue& value) override { value_ = value; }

 private:
  std::string name_;
  TValue value_;
};

class TParams {
 public:
  // Makes the list hold these names (compared ignoring case), keeping the
  // values of the names that stay.
  void Assign(const std::vector<std::string>& names);
  int Count() const { return static_cast<int>(items_.size()); }
  TParam& operator[](int i) { return *items_.at(static_cast<std::size_t>(i)); }
  TParam* FindParam(std::string_view name);
  // Raises EDatabaseError for an unknown name.
  TParam& ParamByName(std::string_view name);

 private:
  std::vector<std::unique_ptr<TParam>> items_;
  std::size_t next_ = 0;  // where the next search starts
};

enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

// What a dataset tells the controls that show it.
enum class TDataEvent {
  Opened,        // a fresh result is there
  Closed,        // no result any more
  Scrolled,      // the current row moved
  StateChanged,  // edit or insert began or was cancelled
  FieldChanged,  // a field of the row being edited got a value
  RowsChanged,   // a row was written or removed
  RowsFetched,   // further rows of the result were read, after those already there
};

class TField : public TValueAccess {
 public:
  const std::string& Name() const override { return info_.Name; }
  const std::string& FieldName() const { return info_.Name; }
  // The value in the current row (or in the row being edited); NULL when the
  // dataset has no row. Raises when the dataset is closed.
  const TValue& Value() const override;
  // Only while editing or inserting; the value is converted to the column's type.
  void SetValue(const TValue& value) override;

  TValueKind DataKind() const { return info_.Kind; }
  int Size() const { return info_.Size; }
  int Scale() const { return info_.Scale; }
  bool Required() const { return info_.Required; }
  const std::string& Relation() const { return info_.Relation; }
  TQuery& DataSet() const { return *ds_; }

 private:
  friend class TQuery;
  TField(TQuery* ds, TColumnInfo info) : ds_(ds), info_(std::move(info)) {}
  TQuery* ds_;
  TColumnInfo info_;
  int index_ = -1;  // column in the open result; -1 while not part of it
};

// The statements that write a dataset's edits. Their parameters are the
// dataset's field names (new values) and the field names prefixed with OLD_
// (the values as read).
struct TUpdateSQL {
  std::string ModifySQL;
  std::string InsertSQL;
  std::string DeleteSQL;
  // Reads the row back after it was written (values the database assigned).
  std::string RefreshSQL;
};

class TQuery {
 public:
  TQuery();
  ~TQuery();
  TQuery(const TQuery&) = delete;
  TQuery& operator=(const TQuery&) = delete;

  TDatabase* Database() const { return database_; }
  void SetDatabase(TDatabase* database) { database_ = database; }
  // Empty: the database's default transaction.
  TTransaction* Transaction() const { return transaction_; }
  void SetTransaction(TTransaction* transaction) { transaction_ = transaction; }

  const std::string& SQL() const { return sql_; }
  void SetSQL(std::string_view sql);
  void SetSQL(std::initializer_list<std::string_view> lines) { SetSQL(SqlLines(lines)); }
  TParams& Params() { return params_; }
  TParam& ParamByName(std::string_view name) { return params_.ParamByName(name); }

  TUpdateSQL* UpdateObject() const { return update_; }
  void SetUpdateObject(TUpdateSQL* update) { update_ = update; }

  // Parameters named as the master's fields follow the master's current row:
  // the dataset reopens whenever the master moves, and closes with it.
  void SetMasterSource(TQuery* master);
  TQuery* MasterSource() const { return master_; }

  // Rows read per fetch while the cursor stays open; 0 (the default) reads the
  // whole result at Open. With a chunk, Open reads the first chunk and moving
  // past the rows read (Next, Last, SetRecNo, Locate, FetchMore) reads more;
  // RecordCount counts the rows read so far.
  int FetchChunk() const { return fetchChunk_; }
  void SetFetchChunk(int rows) { fetchChunk_ = rows < 0 ? 0 : rows; }
  // True while the open result has rows not read yet.
  bool CanFetchMore() const;
  // Reads up to one chunk more (all that is left without a chunk); returns how many.
  int FetchMore();
  void FetchAll();

  // Runs after every move of the current row (also after Open).
  std::function<void(TQuery&)> AfterScroll;

  // When set, a row being edited or inserted outlives a lost link: the
  // dataset stays open in its state with the rows read, instead of closing.
  // A row posted in a transaction that has not committed yet goes back to
  // being edited or inserted, with what was typed, when the link takes that
  // transaction (or it is rolled back retaining): the database no longer holds
  // the write, so neither does the dataset. What the database filled in when
  // the row was written (read back by the refresh statement: a trigger's
  // columns, a default) is not part of what was typed and is not written
  // again. Only for a dataset whose save writes that one row: other work of
  // its transaction is lost with the link.
  bool KeepEditThroughLinkLoss = false;
  // When set, the dataset stays open with every row it holds (and a row being
  // edited or inserted) when the link is lost, and RowsUndone() answers true
  // until it is opened again, as after a rollback retaining: rows posted in the
  // transaction the link took are in the dataset but no longer in the
  // database. InsertRowsAgain writes them, each posted row as it was typed.
  bool KeepRowsThroughLinkLoss = false;
  bool RowsUndone() const { return rowsUndone_; }
  // Called by Post and Delete while RowsUndone(), before they write: it is to
  // put the rows back in the database (clearing what the new transaction
  // holds of them, then InsertRowsAgain), so that the change applies to the
  // rows as the dataset holds them. Unset, they write straight away.
  std::function<void(TQuery&)> RestoreUndoneRows;
  // Calls RestoreUndoneRows when the rows were undone and it is set.
  void RestoreUndone();
  // Runs the insert statement for every row the dataset holds (not a row
  // being typed), in order, attaching again when the link was lost. A row
  // posted through this dataset is written with the values it was posted
  // with, not those the database filled in; a row as read, as it was read.
  // RowsUndone() answers false once all were written.
  void InsertRowsAgain();

  // Data links of the controls that show this dataset; each is called after
  // the change it reports and must not raise. The id removes it again.
  int AddDataLink(std::function<void(TDataEvent)> link);
  void RemoveDataLink(int id);

  // Checks Post runs, in order, before it writes anything (the controls that
  // show the row: a value still being typed). A check raises to stop the
  // post, which then writes nothing and keeps the row being edited; the id
  // removes it again.
  int AddPostCheck(std::function<void()> check);
  void RemovePostCheck(int id);

  // Opening connects the database and starts the transaction when needed.
  // A link found lost on the way (the server restarted or the network dropped
  // since the connection was last used) is attached anew and the dataset read
  // once more, unless the transaction had written (EWritesLost).
  // Text given for a number parameter that does not read as a number raises
  // EConvertError (as ExecSQL and Post do); the engine's failures raise EDatabaseError.
  void Open();
  void Close();
  bool Active() const { return state_ != TDataSetState::dsInactive; }
  void SetActive(bool value) { value ? Open() : Close(); }
  TDataSetState State() const { return state_; }
  // Runs a statement that returns no rows (or whose rows are not wanted).
  void ExecSQL();
  std::int64_t RowsAffected() const { return rowsAffected_; }

  void First();
  void Last();
  void Next();
  void Prior();
  bool Eof() const { return eof_; }
  bool Bof() const { return bof_; }
  bool IsEmpty() const { return rows_.empty(); }
  // The rows read so far: all of them unless the dataset fetches on demand.
  int RecordCount() const { return static_cast<int>(rows_.size()); }
  // 1-based; 0 when there is no row.
  int RecNo() const { return cur_ + 1; }
  void SetRecNo(int recNo);
  // Moves to the first row whose field shows `value`; false leaves the row as it was.
  bool Locate(std::string_view fieldName, std::string_view value, bool caseInsensitive = false,
              bool partialKey = false);
  // The value of a field in any row as read (1-based row, field index as in
  // Fields), without moving the current row; raises for a row or field out of range.
  const TValue& RowValue(int recNo, int fieldIndex) const;
  // The same for one of this dataset's fields: a walk over every row looks
  // the field up once, not by name on each row.
  const TValue& RowValue(int recNo, const TField& field) const;

  int FieldCount() const { return static_cast<int>(bound_.size()); }
  TField& Fields(int index) { return *bound_.at(static_cast<std::size_t>(index)); }
  TField* FindField(std::string_view name) const;
  // Raises EDatabaseError when the open result has no such field.
  TField& FieldByName(std::string_view name) const;

  // Edit on an empty dataset appends, as the classic datasets do.
  void Edit();
  void Insert();
  void Append();
  // Writes the row through the update object. A modify or delete that finds
  // no row (changed or removed meanwhile) raises ERowChanged and keeps the edit.
  // A row kept through a lost link (below) is written once Post has attached again.
  void Post();
  void Cancel();
  void Delete();

  // The row the last RowsChanged was about (0-based, as it stood then): a row
  // written in place, a row added there, or a row removed from there. Shown
  // rows can follow the one change instead of being read all again.
  struct TRowChange {
    enum class TKind { Written, Inserted, Removed } Kind = TKind::Written;
    int Row = -1;
  };
  const TRowChange& LastRowChange() const { return lastChange_; }

 private:
  friend class TField;
  friend class TTransaction;

  TDatabase* database_ = nullptr;
  TTransaction* transaction_ = nullptr;
  TTransaction* openIn_ = nullptr;
  std::string sql_;
  TParsedSql parsed_;
  TParams params_;
  TUpdateSQL* update_ = nullptr;
  TQuery* master_ = nullptr;
  std::vector<TQuery*> details_;
  std::vector<std::unique_ptr<TField>> fields_;
  std::vector<TField*> bound_;
  std::vector<std::vector<TValue>> rows_;
  std::vector<TValue> edit_;
  int cur_ = -1;
  int insertAt_ = 0;
  TRowChange lastChange_;
  bool eof_ = true;
  bool bof_ = true;
  TDataSetState state_ = TDataSetState::dsInactive;
  std::int64_t rowsAffected_ = 0;
  std::vector<std::pair<int, std::function<void(TDataEvent)>>> links_;
  int nextLink_ = 0;
  std::vector<std::pair<int, std::function<void()>>> postChecks_;

  // An update object's statement, kept prepared for the text it was made from.
  struct TUpdateStatement {
    std::string text;
    TParsedSql parsed;
    TPreparedStatement prepared;
  };
  TPreparedStatement prepared_;
  TStatement* cursor_ = nullptr;  // the statement whose cursor holds rows not read yet
  int fetchChunk_ = 0;
  TUpdateStatement modify_, insert_, delete_, refresh_;
  // The last row posted while the transaction it was written in has not
  // committed (only with KeepEditThroughLinkLoss): how to go back to typing it.
  struct TPostedRow {
    TDataSetState state;              // dsInsert or dsEdit before the post
    std::size_t row;                  // where it is in rows_
    std::vector<TValue> before;       // the row as read, for an edit
    std::vector<TValue> typedBefore;  // its typed_ entry before the post, for an edit
  };
  std::optional<TPostedRow> posted_;
  // Beside rows_, while the dataset keeps rows or edits through a lost link:
  // the values a row was posted with (empty for a row as read, and for rows
  // past the end), so that writing it again leaves to the database what the
  // database filled in.
  std::vector<std::vector<TValue>> typed_;
  bool rowsUndone_ = false;
  bool rewriting_ = false;  // InsertRowsAgain: values come from the rows, whatever the state

  // The transaction that holds the posted row committed it: the database now
  // holds the rows as it filled them in, and an edit the link takes later goes
  // back over that. Rows kept whole are inserted again, so they stay as typed.
  void PostCommitted() noexcept {
    posted_.reset();
    if (!KeepRowsThroughLinkLoss) typed_.clear();
  }
  // The transaction that held the posted row is gone: the row goes back to
  // being edited or inserted, unless another row is being typed meanwhile.
  void UndoPost() noexcept;
  bool KeepsTyped() const { return KeepEditThroughLinkLoss || KeepRowsThroughLinkLoss; }
  // The row as posted when it was, else as read.
  const std::vector<TValue>& TypedRow(std::size_t row) const;
  // What the row being edited is posted as: the edit's values, except that a
  // column left as it shows keeps the value the row was posted with.
  std::vector<TValue> TypedEdit(bool inserting) const;

  void OpenIn(TDatabase& db, TTransaction& tr);
  TDatabase& ResolveDatabase() const;
  TTransaction& ResolveTransaction() const;
  void CheckActive() const;
  void CheckBrowseMode();
  // Reads rows until there are at least `count` (fewer when the result ends).
  void FetchUpTo(std::size_t count);
  void CloseCursor() noexcept;
  void Scrolled();
  void Notify(TDataEvent event);
  void MasterChanged();
  void BindFields(const std::vector<TColumnInfo>& columns);
  const TValue* UpdateValue(const std::string& name, bool inserting) const;
  std::uint64_t RunUpdate(TUpdateStatement& slot, const std::string& sql, bool inserting,
                          std::vector<std::vector<TValue>>* rows = nullptr,
                          std::vector<TColumnInfo>* columns = nullptr);
  std::vector<const TValue*> ParamValues() const;
};

}  // namespace db
