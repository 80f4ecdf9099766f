// The environment options: the user's working environment (kilo or mega power units, length
// unit, clock style, start-up and auto-solve switches, oneline files, font sizes, archiving
// and auto-save, the default auxiliary file, outaged-object display and blinking, mouse-wheel
// zoom, oneline rotation, GE data in grids), with the power-unit helpers that captions go
// through and the process-wide blinking settings of outaged objects.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "options/ApplicationOptions.h"

namespace ky {

class TKyStream;

// Current values; the factory record has the same layout (its
// SetGenMWToMinWhenOpenedFromOneline is never copied).
struct TTesEnvironmentDefaults {
  bool AutoStart = false;
  bool AutoSolveOnLoad = false;
  bool GenAGCAble = true;
  bool ShowBlackouts = false;
  bool ShowHints = true;
  bool ShowXY = true;
  bool SaveContour = false;
  bool ShowLog = true;
  bool UseDefaultOneline = false;
  std::uint8_t RecentlyUsedFiles = 20;
  std::uint8_t KiloOrMega = 0;  // 0 MW, Mvar, MVA; 1 kW, kvar, kVA
  std::uint8_t ClockStyle = 0;
  bool DisplayOnly = false;
  bool DisplayOnlyWhileAnimating = false;
  // Location 0: outaged objects dashed; 2: an X through off-line generators. Location 1 is
  // the blinking switch of TKyOutageBlinkingInfo and is not held here.
  std::array<bool, 3> VisualizeOutagedObject{false, false, false};
  bool ShowFull = false;
  bool SetGenMWToMinWhenOpenedFromOneline = false;
  bool DisplayUnlinked = true;
  float MinScreenFontSize = 3.5f;
  float MinMetaFontSize = 2.0f;
  std::int32_t MeasurementUnits = 0;
  std::uint8_t PromptOnSaveOneline = 0;  // DefaultOnelineFile:1: 0 Always, 1 Prompt, 2 Never
  std::int16_t XfmrSymbol = 0;
  float LineNavigationTime = 1.0f;
  float LineNavigationPixelSize = 9.0f;
  bool LineNavigationShowHints = true;
  std::u16string MainOneLineFile;
  // The case's companion display file: "A" and the main oneline's file name, beside it.
  std::u16string CompanionDisplayFile;
  std::u16string DefaultOnelineFile;
  bool SEOAutoUpdateOnelineFind = true;
  bool SEOArchiveKYBFileChecked = false;
  std::uint8_t SEOMaxArchiveFileNum = 0;
  std::string SEOArchiveFileDelim = "_";
  bool SaveUnlinked = false;
  bool MWTRAreaShowAll = true;
  bool OOMouseWheelZoom = true;
  std::int32_t UndoMemLimit = 50;
  bool SEOUseSpecifiedAUXFile = false;
  std::string SEOSpecifiedAUXFile;
  std::int32_t SEOAutoSaveIntervalMinutes = 0;
  std::int32_t AutoSaveBaseCaseOnLoad = 0;
  bool SEOShowGEDataInGrids = false;
  bool SEODoNotAutoLoadAuxilaryFile = true;
  std::string SEOAuxiliaryFile;
  double CheckUpdatesOn = 0.0;
  std::uint8_t UpdateCheckInterval = 3;
};
using TTesEnvironmentFactory = TTesEnvironmentDefaults;

// The factory values.
extern const TTesEnvironmentFactory TesEnvironmentFactory;

class TTesEnvironmentOptions : public TApplicationOptions {
 public:
  static constexpr int SubMode = 10;

  TTesEnvironmentOptions();
  static const TApplicationOptionsClass& ClassInfo();
  // The current values (read-only view; change them through the setters).
  static const TTesEnvironmentDefaults& Values();

  // ---- Getters ----
  static bool getAutoStart();
  static bool getAutoSolveOnLoad();
  static bool getGenAGCAble();
  static bool getShowBlackouts();
  static bool getShowHints();
  static bool getShowXY();
  static bool getSaveContour();
  static bool getShowLog();
  static bool getUseDefaultOneline();
  static int getRecentlyUsedFiles();
  static int getKiloOrMega();
  static int getClockStyle();
  static bool getDisplayOnly();
  static bool getDisplayOnlyWhileAnimating();
  // Locations 0 and 2 (location 1 answers the blinking switch).
  static bool getVisualizeOutagedObject(int location);
  static bool getShowFull();
  static bool getSetGenMWToMinWhenOpenedFromOneline();
  static bool getDisplayUnlinked();
  static float getMinScreenFontSize();
  static float getMinMetaFontSize();
  static int getMeasurementUnits();
  // DefaultOnelineFile location 1: 0 Always, 1 Prompt, 2 Never.
  static int getDefaultOnelinePrompt();
  static int getXfmrSymbol();
  static float getLineNavigationTime();
  static float getLineNavigationPixelSize();
  static bool getLineNavigationShowHints();
  static std::u16string getMainOneLineFile();
  static std::u16string getCompanionDisplayFile();
  static std::u16string getDefaultOnelineFile();
  static bool getSEOAutoUpdateOnelineFind();
  static bool getSEOArchiveKYBFileChecked();
  static int getSEOMaxArchiveFileNum();
  static std::string getSEOArchiveFileDelim();
  static bool getSaveUnlinked();
  static bool getMWTRAreaShowAll();
  static bool getOOMouseWheelZoom();
  static int getUndoMemLimit();
  static bool getSEOUseSpecifiedAUXFile();
  static std::string getSEOSpecifiedAUXFile();
  static int getSEOAutoSaveIntervalMinutes();
  static int getAutoSaveBaseCaseOnLoad();
  static bool getSEOShowGEDataInGrids();
  static bool getSEODoNotAutoLoadAuxilaryFile();
  static std::string getSEOAuxiliaryFile();
  static double getCheckUpdatesOn();
  static int getUpdateCheckInterval();

  // ---- Setters (the checking ones answer False with the refusal text) ----
  static bool setAutoStart(bool value);
  static bool setAutoSolveOnLoad(bool value);
  static bool setGenAGCAble(bool value);
  static bool setShowBlackouts(bool value);
  static bool setShowHints(bool value);
  static bool setShowXY(bool value);
  static bool setSaveContour(bool value);
  static bool setShowLog(bool value);
  static bool setUseDefaultOneline(bool value);
  // 0 (or less) refused; above 50 stored as 50.
  static bool setRecentlyUsedFiles(int value, std::string& message);
  // 0 or 1; also switches the power-unit words of every caption.
  static bool setKiloOrMega(int value, std::string& message);
  static bool setClockStyle(int value, std::string& message);
  static bool setDisplayOnly(bool value);
  static bool setDisplayOnlyWhileAnimating(bool value);
  // Locations 0 and 2; location 1 sets the blinking switch (and notifies).
  static bool setVisualizeOutagedObject(int location, bool value);
  static bool setShowFull(bool value);
  static bool setSetGenMWToMinWhenOpenedFromOneline(bool value);
  static bool setDisplayUnlinked(bool value);
  static bool setMinScreenFontSize(double value, std::string& message);
  static bool setMinMetaFontSize(double value, std::string& message);
  static bool setMeasurementUnits(int value, std::string& message);
  static bool setDefaultOnelinePrompt(int value, std::string& message);
  static bool setXfmrSymbol(int value, std::string& message);
  static bool setLineNavigationTime(double value, std::string& message);
  static bool setLineNavigationPixelSize(double value, std::string& message);
  static bool setLineNavigationShowHints(bool value);
  // File names are kept as the user gives them.
  static bool setMainOneLineFile(const std::u16string& value);
  static bool setCompanionDisplayFile(const std::u16string& value);
  static bool setDefaultOnelineFile(const std::u16string& value);
  static bool setSEOAutoUpdateOnelineFind(bool value);
  static bool setSEOArchiveKYBFileChecked(bool value);
  static bool setSEOMaxArchiveFileNum(int value);
  // Refused when it holds a character that may not stand in a file name (path characters
  // and dots included).
  static bool setSEOArchiveFileDelim(const std::string& value, std::string& message);
  static bool setSaveUnlinked(bool value);
  static bool setMWTRAreaShowAll(bool value);
  static bool setOOMouseWheelZoom(bool value);
  static bool setUndoMemLimit(int value);
  static bool setSEOUseSpecifiedAUXFile(bool value);
  static bool setSEOSpecifiedAUXFile(const std::string& value);
  static bool setSEOAutoSaveIntervalMinutes(int value);
  static bool setAutoSaveBaseCaseOnLoad(int value);
  static bool setSEOShowGEDataInGrids(bool value);
  static bool setSEODoNotAutoLoadAuxilaryFile(bool value);
  static bool setSEOAuxiliaryFile(const std::string& value);
  static bool setCheckUpdatesOn(double value);
  static bool setUpdateCheckInterval(int value);
};

// ---- Power units ----

// 1000 when KiloOrMega is 1, else 1.
int PowerUnitMultiplier();
// The system MVA base in the display power unit: GetSBase times PowerUnitMultiplier.
double GetDisplaySBase();
// The 8-bit form of ExpandCaptionPlaceholders (foundation/CaptionPlaceholders.h).
std::string ExpandCaptionPlaceholdersAnsi(const std::string& text);
// Whether element classes offer their GE (EPC file) fields in grids.
bool GetShowGEDataInGrids();

// ---- Oneline rotation (held by the main window's short-cut action list) ----

class IKyOnelineRotation {
 public:
  virtual ~IKyOnelineRotation() = default;
  virtual int RotationDelaySeconds() const = 0;
  virtual void SetRotationDelaySeconds(int seconds) = 0;
  virtual bool RotationEnabled() const = 0;
  virtual void SetRotationEnabled(bool enabled) = 0;
};
// Installs the main window's rotation timer (not owned; null removes it) and answers the one
// it replaces. Without one the rotation fields read 0 and "NO " and entries change nothing.
IKyOnelineRotation* SetKyOnelineRotation(IKyOnelineRotation* rotation);

// ---- Blinking of outaged objects ----

// The window message sent to the main window when the blinking settings change.
inline constexpr int KyOutageBlinkingChangedMessage = 1024 + 114;
// Installs the receiver of the main window's messages (null removes it).
void SetKyMainWindowNotifier(std::function<void(int message)> notifier);

class TKyOutageBlinkingInfo {
 public:
  static constexpr std::int32_t DefaultInterval = 1000;     // milliseconds
  static constexpr std::int32_t DefaultColour = 16777215;   // white
  static constexpr std::size_t RecordSize = 9;

  std::int32_t Interval = DefaultInterval;
  std::int32_t Colour = DefaultColour;
  bool BlinkingOn = false;
};

// The process-wide instance: created at program start (RegisterAllOptionClasses creates it)
// and freed at the end. The accessors answer the defaults while there is none.
void CreateOutageBlinkingInfo();
void FreeOutageBlinkingInfo();
TKyOutageBlinkingInfo* GetOutageBlinkingInfo();

// True only in Run mode, when the instance exists and its flag is set.
bool IsOutageBlinkingOn();
void SetOutageBlinking(bool on, std::int32_t interval, std::int32_t colour);
void SetOutageBlinkingOn(bool on);
void SetOutageBlinkColour(std::int32_t colour);
void SetOutageBlinkInterval(std::int32_t interval);
void ResetOutageBlinking();
void CopyOutageBlinking(const TKyOutageBlinkingInfo& info);
bool GetOutageBlinkingOn();
std::int32_t GetOutageBlinkColour();
std::int32_t GetOutageBlinkInterval();
// The 9-byte record (interval int32, colour int32, flag byte, little-endian) when the
// instance exists. False when nothing or not all was written.
bool WriteOutageBlinkingRecord(TKyStream& stream);
// Reads a 9-byte record and applies it with one notification. False, and nothing applied,
// when fewer than 9 bytes remain.
bool ReadOutageBlinkingRecord(TKyStream& stream);

}  // namespace ky
