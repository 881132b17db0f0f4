/*
 * Exercises the offset text that pcnAuxiliarFusoHorario gives for a state and moment under each
 * detection mode of the global TTimeZoneConf. The modes tested are tzSistema (workstation offset
 * via Clock or TZ), tzPCN (state table with past summer-time seasons) and tzManual (a validated
 * fixed text). The fixture copies the global configuration before each test and restores it
 * afterwards, also resetting Clock's offset, so mode changes do not leak. Season dates, Easter,
 * Carnival and first Sundays are checked directly, and FusoHorarioDoLeiaute is checked apart
 * against the narrower set of zones the layout writes.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>

#include "Clock.h"
#include "Exception.h"
#include "pcnAuxiliarFusoHorario.h"

namespace {

class FusoHorario : public ::testing::Test {
 protected:
  void SetUp() override { saved_.Assign(TimeZoneConfGlobal()); }
  void TearDown() override {
    TimeZoneConfGlobal().Assign(saved_);
    Clock::ResetUtcOffset();
  }
  // Switches the global configuration to the state-table mode that most expectations here assume.
  static void UsePCN() {
    TTimeZoneConf conf;
    conf.SetModoDeteccao(tzPCN);
    TimeZoneConfGlobal().Assign(conf);
  }
  TTimeZoneConf saved_;
};

// The time defaults to noon, away from the midnight season boundaries.
TDateTime At(int y, int m, int d, int h = 12, int n = 0, int s = 0) { return EncodeDateTime(y, m, d, h, n, s, 0); }

}  // namespace

TEST_F(FusoHorario, StateTableWithDaylightSaving) {
  UsePCN();
  struct Case {
    const char* state;
    TDateTime when;
    const char* offset;
  };
  // Unknown "EX" and lowercase "sp" get -03:00 with no summer time. "91", "90" and the empty text
  // do get -02:00 inside a season. At the end of a season, midnight of the end day still counts as
  // summer time and one second later does not. The start day's midnight already counts.
  const Case cases[] = {
      {"SP", At(2019, 1, 1), "-02:00"},
      {"SP", At(2020, 1, 1), "-03:00"},
      {"MT", At(2017, 11, 15), "-03:00"},
      {"MT", At(2017, 6, 15), "-04:00"},
      {"AM", At(2017, 11, 15), "-04:00"},
      {"AM", At(2017, 6, 15), "-04:00"},
      {"AC", At(2017, 11, 15), "-05:00"},
      {"BA", At(2017, 1, 15), "-03:00"},
      {"EX", At(2017, 1, 15), "-03:00"},
      {"sp", At(2019, 1, 1), "-03:00"},
      {"91", At(2019, 1, 1), "-02:00"},
      {"90", At(2019, 1, 1), "-02:00"},
      {"", At(2019, 1, 1), "-02:00"},
      // Both sides of the season boundaries.
      {"SP", At(2019, 2, 16, 23, 59), "-02:00"},
      {"SP", At(2019, 2, 17, 0, 0, 1), "-03:00"},
      {"SP", At(2018, 11, 4, 0, 0), "-02:00"},
      {"SP", At(2018, 11, 3, 23, 59), "-03:00"},
      {"RS", At(2012, 2, 26, 0, 0), "-02:00"},  // Carnival moved the end a week
      {"RS", At(2012, 2, 26, 0, 0, 1), "-03:00"},
      {"MS", At(2008, 10, 19, 0, 0), "-03:00"},
      {"MS", At(2008, 10, 18, 23, 0), "-04:00"},
  };
  for (const auto& c : cases) EXPECT_EQ(UtcOffsetForState(c.state, c.when), c.offset) << c.state << " " << c.when;
}

// A year with no season gives 0 for its start or end. The expected Carnival falls 47 days before
// the expected Easter: 21 April minus 47 days is 5 March.
TEST_F(FusoHorario, SeasonsAndHolidays) {
  EXPECT_EQ(InicioHorarioVerao(2008), EncodeDate(2008, 10, 19));
  EXPECT_EQ(FimHorarioVerao(2009), EncodeDate(2009, 2, 15));
  EXPECT_EQ(InicioHorarioVerao(2011), EncodeDate(2011, 10, 16));
  EXPECT_EQ(FimHorarioVerao(2012), EncodeDate(2012, 2, 26));
  EXPECT_EQ(FimHorarioVerao(2015), EncodeDate(2015, 2, 22));
  EXPECT_EQ(InicioHorarioVerao(2017), EncodeDate(2017, 10, 15));
  EXPECT_EQ(FimHorarioVerao(2018), EncodeDate(2018, 2, 18));
  EXPECT_EQ(InicioHorarioVerao(2018), EncodeDate(2018, 11, 4));
  EXPECT_EQ(FimHorarioVerao(2019), EncodeDate(2019, 2, 17));
  EXPECT_EQ(InicioHorarioVerao(2019), 0);
  EXPECT_EQ(FimHorarioVerao(2020), 0);
  EXPECT_EQ(DataPascoa(2019), EncodeDate(2019, 4, 21));
  EXPECT_EQ(DataCarnaval(2019), EncodeDate(2019, 3, 5));
  EXPECT_EQ(PrimeiroDomingo(2026, 12), EncodeDate(2026, 12, 6));
  EXPECT_EQ(PrimeiroDomingo(2026, 11), EncodeDate(2026, 11, 1));
  EXPECT_FALSE(HorarioVeraoVigente("BA", At(2017, 1, 1)));
  EXPECT_TRUE(HorarioVeraoVigente("DF", At(2017, 1, 1)));
}

// The default configuration takes the offset from Clock whatever the state or date. 330 minutes
// prints as "+05:30".
TEST_F(FusoHorario, SystemModeUsesTheWorkstationWhateverStateAndDate) {
  TimeZoneConfGlobal().Assign(TTimeZoneConf());
  Clock::SetUtcOffsetMinutes(0);
  EXPECT_EQ(UtcOffsetForState("AC", At(2017, 1, 1)), "+00:00");
  Clock::SetUtcOffsetMinutes(-180);
  EXPECT_EQ(UtcOffsetForState("AM", At(2030, 1, 1)), "-03:00");
  Clock::SetUtcOffsetMinutes(330);
  EXPECT_EQ(FusoHorarioDoSistema(), "+05:30");
}

// TZ is saved and put back or unset afterwards, so later tests see the environment they started
// with.
TEST_F(FusoHorario, WorkstationOffsetFollowsTheZone) {
  const char* old = std::getenv("TZ");
  const std::string saved = old ? old : "";
  struct Case {
    const char* tz;
    const char* offset;
  };
  for (const Case c : {Case{"America/Sao_Paulo", "-03:00"}, Case{"America/Manaus", "-04:00"}, Case{"UTC", "+00:00"}}) {
    setenv("TZ", c.tz, 1);
    EXPECT_EQ(FusoHorarioDoSistema(), c.offset) << c.tz;
  }
  if (old)
    setenv("TZ", saved.c_str(), 1);
  else
    unsetenv("TZ");
}

// Setting text outside manual mode is discarded. Switching to manual fills the text from the
// workstation (-180 minutes gives "-03:00"), and blank text keeps the value held.
TEST_F(FusoHorario, ConfigurationRules) {
  Clock::SetUtcOffsetMinutes(-180);
  TTimeZoneConf conf;
  EXPECT_EQ(conf.ModoDeteccao(), tzSistema);
  conf.SetTimeZoneStr("-03:00");
  EXPECT_EQ(conf.TimeZoneStr(), "");  // discarded outside manual mode
  conf.SetModoDeteccao(tzManual);
  EXPECT_EQ(conf.TimeZoneStr(), "-03:00");  // filled with the workstation's
  conf.SetTimeZoneStr("   ");
  EXPECT_EQ(conf.TimeZoneStr(), "-03:00");

  struct Bad {
    const char* text;
    const char* message;
  };
  constexpr const char* kHora = "Hora deve estar entre -11 a +14. Ex: -03:00";
  constexpr const char* kMinuto = "Minuto deve estar entre 0 a 59. Ex: -03:00";
  // The cases show the checks run in order: length 6, first character sign, fourth character
  // colon, hour, then minute. So "-x1:00" fails on the hour and "-03:5x" on the minute. Each
  // failure throws an Exception and leaves the held value as it was.
  const Bad bad[] = {
      {"-0300", "Tamanho de TimeZone deve ser 6. Ex: -03:00"},
      {"03:00 ", "Primeiro caractere deve ser \"+,-\". Ex: -03:00"},
      {"-03-00", "Quarto caractere deve ser \":\". Ex: -03:00"},
      {"-12:00", kHora},
      {"+15:00", kHora},
      {"-x1:00", kHora},
      {"-03:60", kMinuto},
      {"-03:5x", kMinuto},
      // Lengths and places count characters: an accented one counts once.
      {"é03:00", "Primeiro caractere deve ser \"+,-\". Ex: -03:00"},
      {"-03é00", "Quarto caractere deve ser \":\". Ex: -03:00"},
      {"+0é:00", kHora},
      {"-03:0é", kMinuto},
      {"-03:00é", "Tamanho de TimeZone deve ser 6. Ex: -03:00"},
  };
  for (const auto& b : bad) {
    try {
      conf.SetTimeZoneStr(b.text);
      ADD_FAILURE() << b.text;
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), b.message) << b.text;
    }
    EXPECT_EQ(conf.TimeZoneStr(), "-03:00");  // unchanged
  }
  // Every zone from -11 to +14 hours is kept, half and quarter hours too;
  // whether the layout takes it is judged apart, before signing.
  for (const char* good : {"+14:00", "-11:00", "+05:45", "+05:30", "-03:30", "+13:00", "+12:00", "-00:00", "-03:59"}) {
    conf.SetTimeZoneStr(good);
    EXPECT_EQ(conf.TimeZoneStr(), good);
  }
  // In manual mode the held text is used for any state and date. Switching to tzPCN clears it.
  TimeZoneConfGlobal().Assign(conf);
  EXPECT_EQ(UtcOffsetForState("SP", At(2019, 1, 1)), "-03:59");
  conf.SetModoDeteccao(tzPCN);
  EXPECT_EQ(conf.TimeZoneStr(), "");
}

// The layout writes whole hours from -11:00 to +11:00, and +12:00, after a
// date-time: every other zone a setting or a workstation may give is no zone of it.
TEST(FusoHorarioLeiaute, OnlyTheLayoutsZonesAreTaken) {
  // Only exact six-character texts of whole hours from -11 to +11, plus +12:00, are taken; -00:00
  // counts as inside.
  for (const char* dentro : {"+12:00", "+11:00", "+05:00", "+00:00", "-00:00", "-02:00", "-05:00", "-11:00"})
    EXPECT_TRUE(FusoHorarioDoLeiaute(dentro)) << dentro;
  for (const char* fora : {"+14:00", "+13:00", "-12:00", "+12:30", "+05:30", "+05:45", "-03:30", "-09:30", "+-1:00",
                           "-03:00 ", "-0300", "", "03:00"})
    EXPECT_FALSE(FusoHorarioDoLeiaute(fora)) << fora;
}

// Dates before any season, even in year 1, answer without raising.
TEST_F(FusoHorario, EarliestDatesHaveNoDaylightSaving) {
  // Year 1 and NaN both give São Paulo's -03:00 with no summer time.
  UsePCN();
  const TDateTime early = EncodeDate(1, 5, 1);
  EXPECT_FALSE(HorarioVeraoVigente("SP", early));
  EXPECT_EQ(UtcOffsetForState("SP", early), "-03:00");
  EXPECT_EQ(UtcOffsetForState("SP", std::numeric_limits<double>::quiet_NaN()), "-03:00");
}
