/*
 * Round-trips every column kind through a real database to check how values are stored, converted
 * and refused. The fixture creates TIPOS with one column per kind and binds q to it through upd's
 * insert and modify statements, using the base fixture's database and tr. Most tests write one row
 * with WriteAndReopen, which commits and reconnects before reading it back, so what they check
 * came from storage. Scalar then asks the engine directly what it holds. Other tests bind text
 * parameters or assign text to fields, to check what the layer refuses before the engine sees it.
 */
#include <gtest/gtest.h>

#include "Database.h"
#include "DbError.h"
#include "Query.h"
#include "RtlErrors.h"
#include "TestDatabase.h"
#include "Transaction.h"

namespace {

// MEMO is a text blob in WIN1252 while BIN is binary; VALOR and QTD have two and four decimals.
const char* kExtra =
    "create table TIPOS (ID integer not null primary key, TXT varchar(20), FIXO char(6), VALOR numeric(18,2),"
    " QTD numeric(18,4), REAL_ double precision, DATA date, HORA time, MOMENTO timestamp,"
    " BIN blob sub_type 0, MEMO blob sub_type text character set WIN1252, FLAG boolean);";

class DataTypes : public dbtest::ConnectedDatabase {
 protected:
  DataTypes() : ConnectedDatabase(kExtra) {}

  db::TUpdateSQL upd;
  db::TQuery q;

  void SetUp() override {
    upd.InsertSQL =
        "insert into TIPOS values (:ID, :TXT, :FIXO, :VALOR, :QTD, :REAL_, :DATA, :HORA, :MOMENTO, :BIN, :MEMO, :FLAG)";
    upd.ModifySQL =
        "update TIPOS set TXT = :TXT, FIXO = :FIXO, VALOR = :VALOR, QTD = :QTD, REAL_ = :REAL_, DATA = :DATA,"
        " HORA = :HORA, MOMENTO = :MOMENTO, BIN = :BIN, MEMO = :MEMO, FLAG = :FLAG where ID = :OLD_ID";
    q.SetDatabase(&database);
    q.SetUpdateObject(&upd);
    // Selecting by :ID means each open shows at most the one row under test.
    q.SetSQL("select * from TIPOS where ID = :ID");
  }

  // Writes row `id` with `fill`, commits, reopens it through a new connection.
  template <class Fill>
  void WriteAndReopen(int id, Fill fill) {
    q.ParamByName("ID").SetAsInteger(id);
    // Opening with an ID not yet stored gives an empty dataset to append to.
    q.Open();
    q.Append();
    q.FieldByName("ID").SetAsInteger(id);
    fill(q);
    q.Post();
    // Committing explicitly stores the row whatever the transaction's DefaultAction is.
    tr.Commit();
    // Reconnecting makes the values read next come back from the database.
    database.Close();
    database.Open();
    // q keeps its ID parameter and reads the row again.
    q.Open();
    ASSERT_EQ(q.RecordCount(), 1);
  }

  std::int64_t Scalar(const std::string& sql) {
    db::TQuery s;
    s.SetDatabase(&database);
    s.SetSQL(sql);
    s.Open();
    // Field 0 is read as int64, so the SQL must return one number, or text that reads as one.
    return s.Fields(0).AsInt64();
  }
};

TEST_F(DataTypes, AccentedTextIsStoredAsWin1252AndComesBackWhole) {
  const std::string text = "Ação São Ñandú €—ü";  // 18 characters, every one in WIN1252
  WriteAndReopen(1, [&](db::TQuery& d) {
    d.FieldByName("TXT").SetAsString(text);
    d.FieldByName("FIXO").SetAsString("ÁÉ");
  });
  EXPECT_EQ(q.FieldByName("TXT").AsString(), text);
  // Size is the declared length in characters, not the 18 stored bytes.
  EXPECT_EQ(q.FieldByName("TXT").Size(), 20);
  // A CHAR column keeps its padding, counted in characters.
  EXPECT_EQ(q.FieldByName("FIXO").AsString(), "ÁÉ    ");
  // 18 bytes for 18 characters: the column holds each character as one WIN1252 byte.
  EXPECT_EQ(Scalar("select octet_length(TXT) from TIPOS"), 18);
}

TEST_F(DataTypes, TwentyAccentedCharactersFitAVarchar20) {
  // Each of these 20 letters takes two bytes in UTF-8, so 40 bytes of input must still fit a
  // column measured in characters.
  const std::string text = "ÇÃÕÁÉÍÓÚÂÊÔÀçãõáéíóú";
  WriteAndReopen(1, [&](db::TQuery& d) { d.FieldByName("TXT").SetAsString(text); });
  EXPECT_EQ(q.FieldByName("TXT").AsString(), text);
}

TEST_F(DataTypes, TextWin1252CannotHoldIsRefusedAtSave) {
  q.ParamByName("ID").SetAsInteger(1);
  q.Open();
  q.Append();
  q.FieldByName("ID").SetAsInteger(1);
  q.FieldByName("TXT").SetAsString("Ω grego");
  try {
    // Omega has no WIN1252 byte, so the insert fails in transliteration.
    q.Post();
    FAIL();
  } catch (const db::EDatabaseError& e) {
    EXPECT_TRUE(e.HasCode(db::errcode::TransliterationFailed)) << e.what();
  }
  // A failed Post leaves the row in insert state, so it can be corrected and posted again.
  EXPECT_EQ(q.State(), db::TDataSetState::dsInsert);
}

TEST_F(DataTypes, TooLongTextIsRefused) {
  q.ParamByName("ID").SetAsInteger(1);
  q.Open();
  q.Append();
  q.FieldByName("ID").SetAsInteger(1);
  // 21 characters for a VARCHAR(20) surfaces as a database error, not as a conversion error.
  q.FieldByName("TXT").SetAsString(std::string(21, 'x'));
  EXPECT_THROW(q.Post(), db::EDatabaseError);
}

TEST_F(DataTypes, BlobsRoundTrip) {
  std::string binary;
  // All 256 byte values, zero included, come first, so any byte that is dropped or changed shows
  // up.
  for (int i = 0; i < 256; ++i) binary += static_cast<char>(i);
  std::string big;
  // 20000 elements make the blob hundreds of kilobytes long.
  for (int i = 0; i < 20000; ++i) big += "<det nItem=\"" + std::to_string(i) + "\">Descrição</det>";
  WriteAndReopen(1, [&](db::TQuery& d) {
    d.FieldByName("BIN").SetAsBlob(binary + big);
    d.FieldByName("MEMO").SetAsString("Observação: entrega às 8h");
  });
  EXPECT_EQ(q.FieldByName("BIN").AsString(), binary + big);
  // The memo has 25 characters, three of them (ç, ã, à) two bytes long in UTF-8, yet octet_length
  // gives 25 below.
  EXPECT_EQ(q.FieldByName("MEMO").AsString(), "Observação: entrega às 8h");
  // The text blob is held in its own character set.
  EXPECT_EQ(Scalar("select octet_length(MEMO) from TIPOS"), 25);
}

TEST_F(DataTypes, NumbersDatesAndTimes) {
  const TDateTime moment = EncodeDateTime(2024, 2, 29, 23, 59, 58, 123);
  WriteAndReopen(1, [&](db::TQuery& d) {
    // 1234.565 goes into a two-decimal column and comes back as 1234.57.
    d.FieldByName("VALOR").SetAsCurrency(Currency::FromText("1234.565"));
    // Text for a four-decimal column uses ',' as the decimal mark.
    d.FieldByName("QTD").SetAsString("0,3333");
    d.FieldByName("REAL_").SetAsFloat(1.0 / 3.0);
    // 30/12/1899 is day zero of TDateTime, checked below as 0.0.
    d.FieldByName("DATA").SetAsDate(EncodeDate(1899, 12, 30));
    d.FieldByName("HORA").SetAsTime(EncodeTime(13, 45, 30, 0));
    d.FieldByName("MOMENTO").SetAsDateTime(moment);
    d.FieldByName("FLAG").SetAsBoolean(true);
  });
  EXPECT_EQ(q.FieldByName("VALOR").AsCurrency(), Currency::FromText("1234.57"));
  // The scaled integer prints with ',' and both of its decimals.
  EXPECT_EQ(q.FieldByName("VALOR").AsString(), "1234,57");
  EXPECT_EQ(q.FieldByName("QTD").AsCurrency(), Currency::FromText("0.3333"));
  EXPECT_DOUBLE_EQ(q.FieldByName("REAL_").AsFloat(), 1.0 / 3.0);
  EXPECT_EQ(q.FieldByName("DATA").AsDateTime(), 0.0);
  EXPECT_EQ(q.FieldByName("HORA").AsString(), "13:45:30");
  // Compared as whole milliseconds rather than as doubles.
  EXPECT_EQ(DateTimeToMilliseconds(q.FieldByName("MOMENTO").AsDateTime()), DateTimeToMilliseconds(moment));
  EXPECT_TRUE(q.FieldByName("FLAG").AsBoolean());
  EXPECT_EQ(q.FieldByName("DATA").DataKind(), db::TValueKind::Date);
  // NUMERIC(18,2) reads back with scale -2.
  EXPECT_EQ(q.FieldByName("VALOR").Scale(), -2);
}

// Before 30/12/1899 a TDateTime counts the day backwards but the time of day
// forwards; the stored timestamp must be the same moment, not one mirrored
// around midnight. A time written to the tenth of a millisecond just before
// midnight stays on its own day.
TEST_F(DataTypes, TimesOfDayKeepTheirDayBeforeTheBaseDateAndNearMidnight) {
  const TDateTime old = EncodeDateTime(1850, 1, 1, 6, 30, 15, 250);
  WriteAndReopen(1, [&](db::TQuery& d) { d.FieldByName("MOMENTO").SetAsDateTime(old); });
  // Year, month and day packed as 18500101 show that the stored date is not shifted.
  EXPECT_EQ(Scalar("select extract(year from MOMENTO) * 10000 + extract(month from MOMENTO) * 100 +"
                   " extract(day from MOMENTO) from TIPOS"),
            18500101);
  // 06:30 read back as 630 shows the time of day was not mirrored.
  EXPECT_EQ(Scalar("select extract(hour from MOMENTO) * 100 + extract(minute from MOMENTO) from TIPOS"), 630);
  EXPECT_EQ(DateTimeToMilliseconds(q.FieldByName("MOMENTO").AsDateTime()), DateTimeToMilliseconds(old));

  q.Close();
  db::TQuery set;
  set.SetDatabase(&database);
  // Engine-side literals, a tenth of a millisecond before midnight.
  set.SetSQL("update TIPOS set HORA = '23:59:59.9999', MOMENTO = '1850-01-01 23:59:59.9999'");
  set.ExecSQL();
  q.Open();
  // The text shows whole seconds only, and the day stays 01/01/1850 instead of rolling over to the
  // next day.
  EXPECT_EQ(q.FieldByName("HORA").AsString(), "23:59:59");
  EXPECT_EQ(q.FieldByName("MOMENTO").AsString(), "01/01/1850 23:59:59");
}

// A parameter given as text reads as the layer writes values out ("DD/MM/YYYY",
// ',' as decimal mark), so a value shown by one dataset can be handed to
// another; text only the engine knows still goes to the engine.
TEST_F(DataTypes, TextParametersForNumbersAndDatesReadAsTheLayerShowsThem) {
  db::TQuery ins;
  ins.SetDatabase(&database);
  ins.SetSQL(
      "insert into TIPOS (ID, DATA, MOMENTO, HORA, VALOR, REAL_) values (:ID, :DATA, :MOMENTO, :HORA, :VALOR, :REAL_)");
  ins.ParamByName("ID").SetAsString("1");
  // Read as day/month, this is 1 February, checked below as 201.
  ins.ParamByName("DATA").SetAsString("01/02/2024");
  ins.ParamByName("MOMENTO").SetAsString("03/04/2024 10:20:30");
  ins.ParamByName("HORA").SetAsString("07:08:09");
  // The column rounds it to two decimals: VALOR * 100 gives 123457.
  ins.ParamByName("VALOR").SetAsString("1234,565");
  ins.ParamByName("REAL_").SetAsString("1,5");
  ins.ExecSQL();
  ins.ParamByName("ID").SetAsString("2");
  ins.ParamByName("DATA").SetAsString("05.06.2024");  // the engine's own day.month.year
  // ISO order with '-' is read year first.
  ins.ParamByName("MOMENTO").SetAsString("2024-07-08 11:12:13");
  // A '.' mark is read too for a decimal column, giving 50.
  ins.ParamByName("VALOR").SetAsString("0.5");
  ins.ExecSQL();
  EXPECT_EQ(Scalar("select extract(month from DATA) * 100 + extract(day from DATA) from TIPOS where ID = 1"), 201);
  EXPECT_EQ(Scalar("select extract(month from MOMENTO) * 100 + extract(day from MOMENTO) from TIPOS where ID = 1"),
            403);
  EXPECT_EQ(Scalar("select VALOR * 100 from TIPOS where ID = 1"), 123457);
  EXPECT_EQ(Scalar("select REAL_ * 10 from TIPOS where ID = 1"), 15);
  EXPECT_EQ(Scalar("select extract(month from DATA) * 100 + extract(day from DATA) from TIPOS where ID = 2"), 605);
  EXPECT_EQ(Scalar("select VALOR * 100 from TIPOS where ID = 2"), 50);

  // What one dataset shows selects the same row in another.
  q.SetSQL("select * from TIPOS where DATA = :DATA and VALOR = :VALOR and HORA = :HORA");
  q.ParamByName("DATA").SetAsString("01/02/2024");
  // The text shown for the stored 1234.57 selects it again.
  q.ParamByName("VALOR").SetAsString("1234,57");
  q.ParamByName("HORA").SetAsString("07:08:09");
  q.Open();
  ASSERT_EQ(q.RecordCount(), 1);
  EXPECT_EQ(q.FieldByName("DATA").AsString(), "01/02/2024");
  EXPECT_EQ(q.FieldByName("MOMENTO").AsString(), "03/04/2024 10:20:30");

  ins.ParamByName("ID").SetAsString("3");
  // Unreadable text fails at ExecSQL with an EConvertError that quotes it.
  ins.ParamByName("VALOR").SetAsString("doze");
  try {
    ins.ExecSQL();
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_NE(std::string(e.what()).find("doze"), std::string::npos) << e.what();
  }
}

// The engine would round "0.6" given for a whole number to 1: text that does not
// read as the number a parameter takes is refused before it reaches the engine.
TEST_F(DataTypes, TextTheLayerCannotReadAsANumberIsRefused) {
  // Whole-number columns take the strict integer reading, so "0.6", "1,5", "2.0" and empty text
  // fail. VALOR rejects a space, a second point or a currency sign. For REAL_, "1,5,0" becomes
  // "1.5.0" and stops at the second point.
  const struct {
    const char* column;
    const char* text;
  } cases[] = {
      {"ID", "0.6"},      {"ID", "1,5"},      {"ID", "2.0"},     {"ID", "doze"},  {"ID", ""},
      {"VALOR", "1 000"}, {"VALOR", "1.2.3"}, {"VALOR", "R$ 5"}, {"REAL_", "um"}, {"REAL_", "1,5,0"},
  };
  db::TQuery ins;
  ins.SetDatabase(&database);
  for (const auto& c : cases) {
    const std::string column = c.column;
    // ID alone for the integer cases; the others give ID 7, so only :V can be at fault.
    ins.SetSQL(column == "ID" ? "insert into TIPOS (ID) values (:V)"
                              : "insert into TIPOS (ID, " + column + ") values (7, :V)");
    ins.ParamByName("V").SetAsString(c.text);
    EXPECT_THROW(ins.ExecSQL(), EConvertError) << c.column << " = '" << c.text << "'";
  }
  // No case reached the table.
  EXPECT_EQ(Scalar("select count(*) from TIPOS"), 0);
}

TEST_F(DataTypes, NullsRoundTripAndRefuseConversion) {
  WriteAndReopen(1, [](db::TQuery&) {});
  // Starts at 1 because ID is the key and is never NULL.
  for (int i = 1; i < q.FieldCount(); ++i) {
    db::TField& f = q.Fields(i);
    EXPECT_TRUE(f.IsNull()) << f.Name();
    // DisplayText is empty for NULL, where AsString would raise.
    EXPECT_EQ(f.DisplayText(), "") << f.Name();
  }
  EXPECT_THROW(q.FieldByName("TXT").AsString(), EConvertError);
  // AsInteger on a NULL fails as well rather than giving 0.
  EXPECT_THROW(q.FieldByName("VALOR").AsInteger(), EConvertError);
  // Clearing a value writes NULL back.
  q.Edit();
  q.FieldByName("TXT").SetAsString("x");
  q.Post();
  q.Edit();
  // Clear makes the field NULL, and Post writes that NULL back.
  q.FieldByName("TXT").Clear();
  q.Post();
  EXPECT_EQ(Scalar("select count(*) from TIPOS where TXT is null"), 1);
}

TEST_F(DataTypes, AssigningAValueThatDoesNotFitTheColumnFailsAtOnce) {
  q.ParamByName("ID").SetAsInteger(1);
  q.Open();
  q.Append();
  // Text assigned to a typed field converts at once, so "doze" fails here, before Post.
  EXPECT_THROW(q.FieldByName("ID").SetAsString("doze"), EConvertError);
  // 31 February does not encode as a date.
  EXPECT_THROW(q.FieldByName("DATA").SetAsString("31/02/2024"), EConvertError);
  // Readable text is stored as the field's kind and reads back as 12.
  q.FieldByName("ID").SetAsString("12");
  EXPECT_EQ(q.FieldByName("ID").AsInteger(), 12);
}

}  // namespace
