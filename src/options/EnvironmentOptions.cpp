#include "options/EnvironmentOptions.h"

#include <cmath>
#include <memory>

#include "foundation/CaptionPlaceholders.h"
#include "foundation/KyStream.h"
#include "foundation/StringClass.h"
#include "objects/FieldLookUp.h"
#include "objects/ModeFlags.h"
#include "objects/KyObjectText.h"
#include "objects/PutDataRefusals.h"
#include "options/SolutionOptions.h"

namespace ky {

const TTesEnvironmentFactory TesEnvironmentFactory{};

namespace {

TTesEnvironmentDefaults gEnv;
bool gShowGEDataInGrids = false;
IKyOnelineRotation* gRotation = nullptr;
std::function<void(int)> gNotifier;
std::unique_ptr<TKyOutageBlinkingInfo> gBlinking;

using R = TTesEnvironmentDefaults;
using O = TTesEnvironmentOptions;

bool Refuse(std::string& message, std::string text) {
  message = std::move(text);
  return false;
}

std::string Num(long long v) { return std::to_string(v); }

void NotifyBlinkingChanged() {
  if (gNotifier) gNotifier(KyOutageBlinkingChangedMessage);
}

// Digit-named cycles and the texts of the prompt on saving onelines.
const std::vector<std::string> kPromptNames{"Always", "Prompt", "Never"};

std::optional<std::int64_t> ParsePrompt(std::string_view upper) {
  if (upper[0] == 'N') return 2;
  if (upper[0] == 'P') return 1;
  return 0;
}

template <class F>
std::function<bool(std::int64_t, std::string&)> IntSetter(F f) {
  return [f](std::int64_t v, std::string& m) {
    return f(static_cast<int>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX)), m);
  };
}

template <class F>
std::function<bool(long double, std::string&)> RealSetter(F f) {
  return [f](long double v, std::string& m) { return f(static_cast<double>(v), m); };
}

std::vector<TOptionFieldDef> BuildRows() {
  TOptionDefs<R> d(gEnv, TesEnvironmentFactory);
  using enum TOptionReset;
  d.Add(634, 0, &R::AutoStart, Init);
  d.Add(635, 0, &R::AutoSolveOnLoad, Init);
  d.Add(101, 0, &R::GenAGCAble, Init);
  d.Add(606, 0, &R::ShowBlackouts, Init);
  d.Add(603, 0, &R::ShowHints, Init);
  d.Add(607, 0, &R::ShowXY, Init);
  d.Add(604, 0, &R::SaveContour, Init);
  d.Add(602, 0, &R::ShowLog, Init);
  d.Add(621, 0, &R::UseDefaultOneline, Init);
  d.Add(0, 0, &R::RecentlyUsedFiles, Init, "RecentlyUsedFiles")
      .SetterInteger(IntSetter(&O::setRecentlyUsedFiles));
  d.Add(609, 0, &R::KiloOrMega, Case).SetterInteger(IntSetter(&O::setKiloOrMega)).Cycle(2, true);
  d.Add(610, 0, &R::ClockStyle, Init).SetterInteger(IntSetter(&O::setClockStyle)).Cycle(3, true);
  d.Add(741, 0, &R::DisplayOnly, Case);
  d.Add(0, 0, &R::DisplayOnlyWhileAnimating, Case, "DisplayOnlyWhileAnimating");
  d.Add(1185, 0, &R::VisualizeOutagedObject, 0, Case);
  d.AddExternal(1185, 1, TOptionKind::Boolean)
      .Read([] { return GetOutageBlinkingOn(); })
      .SetterBoolean([](bool v, std::string&) { return O::setVisualizeOutagedObject(1, v); });
  d.Add(1185, 2, &R::VisualizeOutagedObject, 2, Case);
  d.Add(3099, 0, &R::ShowFull, Case);
  d.Add(3335, 0, &R::SetGenMWToMinWhenOpenedFromOneline, Never);
  d.Add(1324, 0, &R::DisplayUnlinked, Init);
  d.Add(623, 0, &R::MinScreenFontSize, Init).SetterReal(RealSetter(&O::setMinScreenFontSize));
  d.Add(624, 0, &R::MinMetaFontSize, Init).SetterReal(RealSetter(&O::setMinMetaFontSize));
  d.Add(605, 0, &R::MeasurementUnits, Init)
      .SetterInteger(IntSetter(&O::setMeasurementUnits))
      .Cycle(2, true);
  d.Add(622, 1, &R::PromptOnSaveOneline, Init)
      .Enumeration(kPromptNames, ParsePrompt)
      .SetterInteger(IntSetter(&O::setDefaultOnelinePrompt))
      .Cycle(3);
  d.Add(611, 0, &R::XfmrSymbol, Init).SetterInteger(IntSetter(&O::setXfmrSymbol)).Cycle(2, true);
  d.Add(0, 0, &R::LineNavigationTime, Init, "LineNavigationTime")
      .SetterReal(RealSetter(&O::setLineNavigationTime));
  d.Add(0, 0, &R::LineNavigationPixelSize, Init, "LineNavigationPixelSize")
      .SetterReal(RealSetter(&O::setLineNavigationPixelSize));
  d.Add(0, 0, &R::LineNavigationShowHints, Init, "LineNavigationShowHints");
  d.Add(620, 0, &R::MainOneLineFile, Case);
  d.Add(0, 0, &R::CompanionDisplayFile, Case, "CompanionDisplayFile");
  d.Add(622, 0, &R::DefaultOnelineFile, Init);
  d.Add(1133, 0, &R::SEOAutoUpdateOnelineFind, Init);
  d.Add(1136, 0, &R::SEOArchiveKYBFileChecked, Init);
  d.Add(1138, 0, &R::SEOMaxArchiveFileNum, Init).SetterInteger([](std::int64_t v, std::string& m) {
    if (v < 0 || v > 255) {
      m = "the number of archive files kept is a whole number from 0 to 255";
      return false;
    }
    return O::setSEOMaxArchiveFileNum(static_cast<int>(v));
  });
  d.Add(1137, 0, &R::SEOArchiveFileDelim, Init)
      .Trimmed(true, false)
      .SetterText([](const std::string& v, std::string& m) { return O::setSEOArchiveFileDelim(v, m); });
  d.Add(2096, 0, &R::SaveUnlinked, Init);
  d.Add(1161, 0, &R::MWTRAreaShowAll, Init);
  d.Add(1200, 0, &R::OOMouseWheelZoom, Init);
  d.Add(0, 0, &R::UndoMemLimit, Init, "UndoMemLimit");
  d.Add(1565, 0, &R::SEOUseSpecifiedAUXFile, Init);
  d.Add(1566, 0, &R::SEOSpecifiedAUXFile, Init);
  d.Add(1572, 0, &R::SEOAutoSaveIntervalMinutes, Init);
  d.Add(1674, 0, &R::AutoSaveBaseCaseOnLoad, Init).FixedWidth(1).Cycle(3, true);
  d.Add(2097, 0, &R::SEOShowGEDataInGrids, Init)
      .SetterBoolean([](bool v, std::string&) { return O::setSEOShowGEDataInGrids(v); });
  d.Add(2122, 0, &R::SEODoNotAutoLoadAuxilaryFile, Case);
  d.Add(2123, 0, &R::SEOAuxiliaryFile, Case);
  d.Add(0, 0, &R::CheckUpdatesOn, Init, "CheckUpdatesOn");
  d.Add(0, 0, &R::UpdateCheckInterval, Init, "UpdateCheckInterval");

  // Offered here, held elsewhere: the blinking settings and the oneline rotation.
  d.AddExternal(1584, 0, TOptionKind::Integer)
      .AsColour()
      .FixedWidth(KyOptionWidthBare)
      .ReadInteger([] { return static_cast<std::int64_t>(GetOutageBlinkColour()); })
      .SetterInteger([](std::int64_t v, std::string&) {
        SetOutageBlinkColour(static_cast<std::int32_t>(v));
        return true;
      });
  d.AddExternal(1585, 0, TOptionKind::Integer)
      .FixedWidth(KyOptionWidthBare)
      .ReadInteger([] {
        return static_cast<std::int64_t>(std::lround(GetOutageBlinkInterval() / 1000.0));
      })
      .SetterInteger([](std::int64_t seconds, std::string&) {
        if (seconds >= INT32_MIN / 1000 && seconds <= INT32_MAX / 1000)
          SetOutageBlinkInterval(static_cast<std::int32_t>(seconds * 1000));
        return true;
      });
  d.AddExternal(2259, 0, TOptionKind::Integer)
      .DefaultWhenNoNumber(30)
      .ReadInteger([]() -> std::int64_t { return gRotation ? gRotation->RotationDelaySeconds() : 0; })
      .SetterInteger([](std::int64_t v, std::string& m) {
        if (v < 0 || v > INT32_MAX / 1000) {
          m = "the delay is a whole number of seconds from 0 to " + std::to_string(INT32_MAX / 1000);
          return false;
        }
        // Without the main window's rotation the delay is stored nowhere: the call stands, and
        // a statement that asked for a delay is told why it shows none.
        if (!gRotation) {
          NoteKyValueRefusal("no oneline rotation is open whose delay could be set");
          return true;
        }
        gRotation->SetRotationDelaySeconds(static_cast<int>(v));
        return true;
      });
  d.AddExternal(2260, 0, TOptionKind::Boolean)
      .Read([] { return gRotation && gRotation->RotationEnabled(); })
      .SetterBoolean([](bool v, std::string&) {
        if (gRotation) gRotation->SetRotationEnabled(v);
        return true;
      });
  return d.Take();
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The option class

TTesEnvironmentOptions::TTesEnvironmentOptions() : TApplicationOptions(ClassInfo()) {}

const TApplicationOptionsClass& TTesEnvironmentOptions::ClassInfo() {
  static const TApplicationOptionsClass cls([] {
    TApplicationOptionsClassSpec spec;
    spec.ClassName = "TTesEnvironmentOptions";
    spec.ObjectName = "Tes_Environment_Options";
    spec.Options = BuildRows();
    spec.Create = [] { return std::make_unique<TTesEnvironmentOptions>(); };
    // The power-unit words of the captions and the GE switch follow the restored values.
    spec.OnResetCaseSpecific = [] { SetKiloOrMega(gEnv.KiloOrMega); };
    spec.OnInitFromFactory = [] { gShowGEDataInGrids = gEnv.SEOShowGEDataInGrids; };
    return spec;
  }());
  return cls;
}

const TTesEnvironmentDefaults& TTesEnvironmentOptions::Values() { return gEnv; }

bool O::getAutoStart() { return gEnv.AutoStart; }
bool O::getAutoSolveOnLoad() { return gEnv.AutoSolveOnLoad; }
bool O::getGenAGCAble() { return gEnv.GenAGCAble; }
bool O::getShowBlackouts() { return gEnv.ShowBlackouts; }
bool O::getShowHints() { return gEnv.ShowHints; }
bool O::getShowXY() { return gEnv.ShowXY; }
bool O::getSaveContour() { return gEnv.SaveContour; }
bool O::getShowLog() { return gEnv.ShowLog; }
bool O::getUseDefaultOneline() { return gEnv.UseDefaultOneline; }
int O::getRecentlyUsedFiles() { return gEnv.RecentlyUsedFiles; }
int O::getKiloOrMega() { return gEnv.KiloOrMega; }
int O::getClockStyle() { return gEnv.ClockStyle; }
bool O::getDisplayOnly() { return gEnv.DisplayOnly; }
bool O::getDisplayOnlyWhileAnimating() { return gEnv.DisplayOnlyWhileAnimating; }
bool O::getVisualizeOutagedObject(int location) {
  if (location == 1) return GetOutageBlinkingOn();
  return (location == 0 || location == 2) && gEnv.VisualizeOutagedObject[location];
}
bool O::getShowFull() { return gEnv.ShowFull; }
bool O::getSetGenMWToMinWhenOpenedFromOneline() {
  return gEnv.SetGenMWToMinWhenOpenedFromOneline;
}
bool O::getDisplayUnlinked() { return gEnv.DisplayUnlinked; }
float O::getMinScreenFontSize() { return gEnv.MinScreenFontSize; }
float O::getMinMetaFontSize() { return gEnv.MinMetaFontSize; }
int O::getMeasurementUnits() { return gEnv.MeasurementUnits; }
int O::getDefaultOnelinePrompt() { return gEnv.PromptOnSaveOneline; }
int O::getXfmrSymbol() { return gEnv.XfmrSymbol; }
float O::getLineNavigationTime() { return gEnv.LineNavigationTime; }
float O::getLineNavigationPixelSize() { return gEnv.LineNavigationPixelSize; }
bool O::getLineNavigationShowHints() { return gEnv.LineNavigationShowHints; }
std::u16string O::getMainOneLineFile() { return gEnv.MainOneLineFile; }
std::u16string O::getCompanionDisplayFile() { return gEnv.CompanionDisplayFile; }
std::u16string O::getDefaultOnelineFile() { return gEnv.DefaultOnelineFile; }
bool O::getSEOAutoUpdateOnelineFind() { return gEnv.SEOAutoUpdateOnelineFind; }
bool O::getSEOArchiveKYBFileChecked() { return gEnv.SEOArchiveKYBFileChecked; }
int O::getSEOMaxArchiveFileNum() { return gEnv.SEOMaxArchiveFileNum; }
std::string O::getSEOArchiveFileDelim() { return gEnv.SEOArchiveFileDelim; }
bool O::getSaveUnlinked() { return gEnv.SaveUnlinked; }
bool O::getMWTRAreaShowAll() { return gEnv.MWTRAreaShowAll; }
bool O::getOOMouseWheelZoom() { return gEnv.OOMouseWheelZoom; }
int O::getUndoMemLimit() { return gEnv.UndoMemLimit; }
bool O::getSEOUseSpecifiedAUXFile() { return gEnv.SEOUseSpecifiedAUXFile; }
std::string O::getSEOSpecifiedAUXFile() { return gEnv.SEOSpecifiedAUXFile; }
int O::getSEOAutoSaveIntervalMinutes() { return gEnv.SEOAutoSaveIntervalMinutes; }
int O::getAutoSaveBaseCaseOnLoad() { return gEnv.AutoSaveBaseCaseOnLoad; }
bool O::getSEOShowGEDataInGrids() { return gEnv.SEOShowGEDataInGrids; }
bool O::getSEODoNotAutoLoadAuxilaryFile() { return gEnv.SEODoNotAutoLoadAuxilaryFile; }
std::string O::getSEOAuxiliaryFile() { return gEnv.SEOAuxiliaryFile; }
double O::getCheckUpdatesOn() { return gEnv.CheckUpdatesOn; }
int O::getUpdateCheckInterval() { return gEnv.UpdateCheckInterval; }

#define KY_PLAIN_SETTER(Name, Type)  \
  bool O::set##Name(Type value) {    \
    gEnv.Name = value;               \
    return true;                     \
  }
KY_PLAIN_SETTER(AutoStart, bool)
KY_PLAIN_SETTER(AutoSolveOnLoad, bool)
KY_PLAIN_SETTER(GenAGCAble, bool)
KY_PLAIN_SETTER(ShowBlackouts, bool)
KY_PLAIN_SETTER(ShowHints, bool)
KY_PLAIN_SETTER(ShowXY, bool)
KY_PLAIN_SETTER(SaveContour, bool)
KY_PLAIN_SETTER(ShowLog, bool)
KY_PLAIN_SETTER(UseDefaultOneline, bool)
KY_PLAIN_SETTER(DisplayOnly, bool)
KY_PLAIN_SETTER(DisplayOnlyWhileAnimating, bool)
KY_PLAIN_SETTER(ShowFull, bool)
KY_PLAIN_SETTER(SetGenMWToMinWhenOpenedFromOneline, bool)
KY_PLAIN_SETTER(DisplayUnlinked, bool)
KY_PLAIN_SETTER(LineNavigationShowHints, bool)
KY_PLAIN_SETTER(MainOneLineFile, const std::u16string&)
KY_PLAIN_SETTER(CompanionDisplayFile, const std::u16string&)
KY_PLAIN_SETTER(DefaultOnelineFile, const std::u16string&)
KY_PLAIN_SETTER(SEOAutoUpdateOnelineFind, bool)
KY_PLAIN_SETTER(SEOArchiveKYBFileChecked, bool)
KY_PLAIN_SETTER(SaveUnlinked, bool)
KY_PLAIN_SETTER(MWTRAreaShowAll, bool)
KY_PLAIN_SETTER(OOMouseWheelZoom, bool)
KY_PLAIN_SETTER(UndoMemLimit, int)
KY_PLAIN_SETTER(SEOUseSpecifiedAUXFile, bool)
KY_PLAIN_SETTER(SEOSpecifiedAUXFile, const std::string&)
KY_PLAIN_SETTER(SEOAutoSaveIntervalMinutes, int)
KY_PLAIN_SETTER(AutoSaveBaseCaseOnLoad, int)
KY_PLAIN_SETTER(SEODoNotAutoLoadAuxilaryFile, bool)
KY_PLAIN_SETTER(SEOAuxiliaryFile, const std::string&)
KY_PLAIN_SETTER(CheckUpdatesOn, double)
#undef KY_PLAIN_SETTER

bool O::setSEOMaxArchiveFileNum(int value) {
  if (value >= 0 && value <= 255) gEnv.SEOMaxArchiveFileNum = static_cast<std::uint8_t>(value);
  return true;
}

bool O::setUpdateCheckInterval(int value) {
  if (value >= 0 && value <= 255) gEnv.UpdateCheckInterval = static_cast<std::uint8_t>(value);
  return true;
}

bool O::setRecentlyUsedFiles(int value, std::string& message) {
  if (value <= 0)
    return Refuse(message, "Number of Recently Used File List Entries must be greater than 0");
  gEnv.RecentlyUsedFiles = static_cast<std::uint8_t>(std::min(value, 50));
  return true;
}

bool O::setKiloOrMega(int value, std::string& message) {
  if (value != 0 && value != 1)
    return Refuse(message, Num(value) + " not a valid Power Units for Display setting (0 mega, 1 kilo)");
  gEnv.KiloOrMega = static_cast<std::uint8_t>(value);
  SetKiloOrMega(value);
  return true;
}

bool O::setClockStyle(int value, std::string& message) {
  if (value < 0 || value > 2)
    return Refuse(message, Num(value) + " not a valid Clock Style setting (0, 1 or 2)");
  gEnv.ClockStyle = static_cast<std::uint8_t>(value);
  return true;
}

bool O::setVisualizeOutagedObject(int location, bool value) {
  if (location == 1) {
    SetOutageBlinkingOn(value);
  } else if (location == 0 || location == 2) {
    gEnv.VisualizeOutagedObject[location] = value;
  }
  return true;
}

bool O::setMinScreenFontSize(double value, std::string& message) {
  if (!(value > 0)) return Refuse(message, "Minimum screen font size must be greater than 0");
  gEnv.MinScreenFontSize = static_cast<float>(value);
  return true;
}

bool O::setMinMetaFontSize(double value, std::string& message) {
  if (!(value > 0)) return Refuse(message, "Minimum copy font size must be greater than 0");
  gEnv.MinMetaFontSize = static_cast<float>(value);
  return true;
}

bool O::setMeasurementUnits(int value, std::string& message) {
  if (value != 0 && value != 1)
    return Refuse(message, Num(value) + " not a valid Measurement System setting (0 or 1)");
  gEnv.MeasurementUnits = value;
  return true;
}

bool O::setDefaultOnelinePrompt(int value, std::string& message) {
  if (value < 0 || value > 2)
    return Refuse(message, Num(value) + " not a valid Prompt on Save Oneline setting (0, 1 or 2)");
  gEnv.PromptOnSaveOneline = static_cast<std::uint8_t>(value);
  return true;
}

bool O::setXfmrSymbol(int value, std::string& message) {
  if (value != 0 && value != 1)
    return Refuse(message, Num(value) + " not a valid Transformer Symbol setting (0 or 1)");
  gEnv.XfmrSymbol = static_cast<std::int16_t>(value);
  return true;
}

bool O::setLineNavigationTime(double value, std::string& message) {
  if (!(value >= 0.0 && value <= 5.0))
    return Refuse(message, "Line Navigation Arrows time setting must be between 0.0 and 5.0");
  gEnv.LineNavigationTime = static_cast<float>(value);
  return true;
}

bool O::setLineNavigationPixelSize(double value, std::string& message) {
  if (!(value >= 0.0 && value <= 20.0))
    return Refuse(message,
                  "Line Navigation Arrows Pixel Size setting must be between 0.0 and 20.0");
  gEnv.LineNavigationPixelSize = static_cast<float>(value);
  return true;
}

bool O::setSEOArchiveFileDelim(const std::string& value, std::string& message) {
  if (!StringClass::IsValidFileNameText(value, false, false))
    return Refuse(message, value + " is not valid in file name");
  gEnv.SEOArchiveFileDelim = value;
  return true;
}

bool O::setSEOShowGEDataInGrids(bool value) {
  gEnv.SEOShowGEDataInGrids = value;
  gShowGEDataInGrids = value;
  return true;
}

// ---------------------------------------------------------------------------------------
// Power units

int PowerUnitMultiplier() { return gEnv.KiloOrMega == 1 ? 1000 : 1; }

double GetDisplaySBase() { return static_cast<double>(GetSBase()) * PowerUnitMultiplier(); }

std::string ExpandCaptionPlaceholdersAnsi(const std::string& text) {
  return WideToUTF8(ExpandCaptionPlaceholders(UTF8ToWide(text)));
}

// A look-up by variable name (files, scripts) sees the GE fields whatever the grids show.
bool GetShowGEDataInGrids() { return gShowGEDataInGrids || KyFieldLookUpByName(); }

IKyOnelineRotation* SetKyOnelineRotation(IKyOnelineRotation* rotation) {
  IKyOnelineRotation* old = gRotation;
  gRotation = rotation;
  return old;
}

// ---------------------------------------------------------------------------------------
// Blinking of outaged objects

void SetKyMainWindowNotifier(std::function<void(int)> notifier) { gNotifier = std::move(notifier); }

void CreateOutageBlinkingInfo() {
  if (!gBlinking) gBlinking = std::make_unique<TKyOutageBlinkingInfo>();
}

void FreeOutageBlinkingInfo() { gBlinking.reset(); }

TKyOutageBlinkingInfo* GetOutageBlinkingInfo() { return gBlinking.get(); }

bool IsOutageBlinkingOn() { return IsRunMode() && gBlinking && gBlinking->BlinkingOn; }

void SetOutageBlinking(bool on, std::int32_t interval, std::int32_t colour) {
  if (gBlinking) {
    gBlinking->BlinkingOn = on;
    gBlinking->Interval = interval;
    gBlinking->Colour = colour;
  }
  NotifyBlinkingChanged();
}

void SetOutageBlinkingOn(bool on) {
  if (!gBlinking) return;
  gBlinking->BlinkingOn = on;
  NotifyBlinkingChanged();
}

void SetOutageBlinkColour(std::int32_t colour) {
  if (gBlinking) gBlinking->Colour = colour;
}

void SetOutageBlinkInterval(std::int32_t interval) {
  if (gBlinking) gBlinking->Interval = interval;
}

void ResetOutageBlinking() {
  SetOutageBlinking(false, TKyOutageBlinkingInfo::DefaultInterval,
                    TKyOutageBlinkingInfo::DefaultColour);
}

void CopyOutageBlinking(const TKyOutageBlinkingInfo& info) {
  SetOutageBlinking(info.BlinkingOn, info.Interval, info.Colour);
}

bool GetOutageBlinkingOn() { return gBlinking && gBlinking->BlinkingOn; }

std::int32_t GetOutageBlinkColour() {
  return gBlinking ? gBlinking->Colour : TKyOutageBlinkingInfo::DefaultColour;
}

std::int32_t GetOutageBlinkInterval() {
  return gBlinking ? gBlinking->Interval : TKyOutageBlinkingInfo::DefaultInterval;
}

namespace {

void PutInt32(std::uint8_t* p, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(u >> (8 * i));
}

std::int32_t GetInt32(const std::uint8_t* p) {
  std::uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(p[i]) << (8 * i);
  return static_cast<std::int32_t>(u);
}

}  // namespace

bool WriteOutageBlinkingRecord(TKyStream& stream) {
  if (!gBlinking) return false;
  std::uint8_t bytes[TKyOutageBlinkingInfo::RecordSize];
  PutInt32(bytes, gBlinking->Interval);
  PutInt32(bytes + 4, gBlinking->Colour);
  bytes[8] = gBlinking->BlinkingOn ? 1 : 0;
  return stream.WriteExact(bytes, sizeof bytes);
}

bool ReadOutageBlinkingRecord(TKyStream& stream) {
  if (stream.Size() - stream.Position() < static_cast<std::int64_t>(TKyOutageBlinkingInfo::RecordSize))
    return false;
  std::uint8_t bytes[TKyOutageBlinkingInfo::RecordSize];
  if (!stream.ReadExact(bytes, sizeof bytes)) return false;
  TKyOutageBlinkingInfo info;
  info.Interval = GetInt32(bytes);
  info.Colour = GetInt32(bytes + 4);
  info.BlinkingOn = bytes[8] != 0;
  CopyOutageBlinking(info);
  return true;
}

}  // namespace ky
