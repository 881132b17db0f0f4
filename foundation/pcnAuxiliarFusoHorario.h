#pragma once
// The UTC offset written after every date-time of a document: the
// workstation's, a per-state table with the old federal daylight-saving rules,
// or a fixed text, as the one process-wide configuration says.

#include <string>
#include <string_view>

#include "DateTime.h"

enum TTimeZoneModoDeteccao { tzSistema, tzPCN, tzManual };

class TTimeZoneConf {
 public:
  TTimeZoneConf() = default;

  // Copies both fields as they are, without the setters' rules.
  void Assign(const TTimeZoneConf& source);

  TTimeZoneModoDeteccao ModoDeteccao() const { return modo_; }
  void SetModoDeteccao(TTimeZoneModoDeteccao value);
  const std::string& TimeZoneStr() const { return timeZoneStr_; }
  // Raises the general Exception with the reason when the text is no offset.
  void SetTimeZoneStr(const std::string& value);

 private:
  TTimeZoneModoDeteccao modo_ = tzSistema;
  std::string timeZoneStr_;
};

// The process-wide configuration the document builders copy their settings into.
TTimeZoneConf& TimeZoneConfGlobal();

std::string UtcOffsetForState(std::string_view state, TDateTime value);
// The same by the settings `conf` instead of the process-wide ones.
std::string UtcOffsetForState(const TTimeZoneConf& conf, std::string_view state, TDateTime value);
// "-03:00" style offset of the workstation at this moment.
std::string FusoHorarioDoSistema();
// True for a zone the NF-e layout takes after a date-time: whole hours from
// -11:00 to +11:00, and +12:00.
bool FusoHorarioDoLeiaute(std::string_view offset);
bool HorarioVeraoVigente(std::string_view state, TDateTime value);
TDateTime InicioHorarioVerao(int year);
TDateTime FimHorarioVerao(int year);
TDateTime PrimeiroDomingo(int year, int month);
TDateTime TerceiroDomingo(int year, int month);
TDateTime DataCarnaval(int year);
TDateTime DataPascoa(int year);
