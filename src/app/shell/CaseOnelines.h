// The case's onelines as the shell sees them: which diagram files open with a case, which
// are saved with it and in what format, and the checks a save makes on the case before it
// writes (bus names that a foreign format cuts, transient-stability data a save drops).
//
// The diagram windows belong to the front end, which installs a host (IKyOnelineHost);
// without one a case opens and saves without onelines.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ky {

class TKyForm;
class TKyStream;
class TPowerSystem;

class IKyOnelineHost {
 public:
  virtual ~IKyOnelineHost() = default;
  enum class TOpenResult { Opened, NotRead, Unrecognised };
  // Opens the oneline file as a window of the case (an open window of that file comes to
  // the front instead).
  virtual TOpenResult OpenOneline(const std::string& fileName) = 0;
  // The bus records display, shown when a case opens without a oneline.
  virtual void OpenBusesDisplay() = 0;
  // The onelines arrangement the read case brought: reopened from the folder.
  virtual bool HasPendingArrangement() const = 0;
  virtual void ReopenArrangement(const std::string& folder) = 0;
  virtual void FreeArrangement() = 0;
  // Records the open case onelines (file, placement) as the arrangement the case keeps.
  virtual void RecordArrangement() = 0;
  // The file names of the open case onelines, in window order (empty: no file yet).
  virtual std::vector<std::string> CaseOnelineFiles() const = 0;
  // Saves the oneline of that place in the list into the folder in the format and version;
  // while auto-saving its file name takes the "autosave_" prefix.
  virtual bool SaveOneline(std::size_t index, const std::string& folder, int formatIndex, int versionCode,
                           bool autoSaving) = 0;
  // Opens a new empty oneline window of the case under the file name, marked as new; false
  // when the host makes no diagram windows.
  virtual bool NewOneline(const std::string& /*fileName*/) { return false; }

  // ---- The open onelines by name (what scripts do with them) ----
  // The open case onelines in window order; their places are the indexes the operations take.
  virtual std::vector<TKyForm*> Forms() const { return {}; }
  // The place of the oneline the name gives (its path, file name, file name without the
  // extension or window identifier, compared exactly), or of the active oneline for an empty
  // name; -1 when none.
  virtual int FindOneline(const std::string& name) const;
  // Closes the oneline of that place without asking (changes not saved are dropped); false
  // when there is none.
  virtual bool CloseOneline(std::size_t /*index*/) { return false; }
  // Loads the display auxiliary file into the oneline of that place with the creation mode
  // of the reader (0: only objects the oneline has, 1: the missing ones made without asking);
  // false with the reason when the file did not load.
  virtual bool LoadDisplayFile(std::size_t index, const std::string& fileName, std::uint8_t createMode,
                               std::string& errorText);
  // Saves the oneline of that place to the path as the Save Display As entry says (a oneline
  // format renames the window, the display auxiliary file does not); false with the reason.
  virtual bool SaveOnelineAs(std::size_t index, const std::string& path, int filterIndex, std::string& errorText);
  // The oneline of that place got a new name or was changed: its frame shows it.
  virtual void OnelineChanged(std::size_t /*index*/) {}

  // ---- Before the case goes with its onelines ----
  // Every open oneline with changes is asked about as closing it by hand asks (Yes saves it,
  // No drops the changes); false at the first Cancel or at a save that wrote nothing, and
  // the windows and the case stay.
  bool ConfirmOnelinesRelease();
  // Writes the oneline where it was read from in the program's present format; true when
  // written (its changes are then saved).
  virtual bool SaveOnelineBeforeRelease(TKyForm& form);
};

// One oneline window of the arrangement a case keeps: its file (as the case folder sees it),
// whether it was maximised, its zoom and its place in the main window's area.
struct TKyOnelineEnvironment {
  std::string FileName;
  bool Maximised = false;
  double Zoom = 1.0;
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  bool operator==(const TKyOnelineEnvironment&) const = default;
};
// The arrangement the last read case brought or the last save recorded (empty: none).
std::vector<TKyOnelineEnvironment>& PendingOnelineArrangement();
// The arrangement's block of the native case file: a count and per window the name (length
// and bytes), the maximised flag, the zoom and the four placement numbers. A count or name
// the block cannot hold, a zoom that is not a positive number or a negative size is refused
// with its reason; the pending arrangement is replaced only once the whole case was read.
void RegisterOnelineArrangementBlock();
// The block's payload (an empty payload holds no window).
bool WriteOnelineArrangement(TKyStream& stream, const std::vector<TKyOnelineEnvironment>& arrangement);
bool ReadOnelineArrangement(TKyStream& stream, std::vector<TKyOnelineEnvironment>& arrangement, std::string& errorText);

// The file names of new onelines: "NewOne" and a number that starts at 1 and only grows
// while the program runs ("NewOne1.kyd", "NewOne2.kyd" ...).
class TKyNewOnelineNames {
 public:
  std::string Next() { return "NewOne" + std::to_string(next_++) + ".kyd"; }

 private:
  int next_ = 1;
};

// Installs the host (null removes it) and answers the one it replaces.
IKyOnelineHost* SetKyOnelineHost(IKyOnelineHost* host);
IKyOnelineHost* KyOnelineHost();
// Reads the oneline file into the new case window: its folder and file name set, not
// modified. False after the reason went to the log and to the user.
bool ReadCaseOnelineFile(TKyForm& form, const std::string& fileName, bool linkByNameAndKV);
// The script commands' diagram service over the installed host (once, at start-up).
void InstallScriptOnelineService();

// The oneline format index and version code a save of the case type writes its onelines in.
struct TKyOnelineFormat {
  int FormatIndex;
  int VersionCode;
};
inline constexpr int KyCurrentOnelineFormatIndex = 92;
TKyOnelineFormat OnelineFormatForCaseType(std::uint8_t fileType);

// The longest bus name a case file type keeps; 0 when it keeps every name.
int BusNameLimitOfFileType(std::uint8_t fileType);
// The notice a save shows when the case has a bus name longer than the limit.
std::u16string BusNameLimitMessage(int limit);
// True when a bus of the case has a name longer than the limit.
bool CaseHasBusNameLongerThan(const TPowerSystem& ps, int limit);

// Saves the case onelines with the case (SaveOnelinesWhenSaveCase: 0 always, 1 ask, 2
// never): an asked user may answer for all remaining onelines; each oneline not saved gets
// a log line. Nothing without a host.
void SaveOnelinesWithCase(const std::string& folder, int formatIndex, int versionCode, bool autoSaving);

// Whether a save of the case would drop power-flow information of its transient-stability
// models; installed by the transient-stability subsystem (none: never).
using TKyTransientSaveCheck = std::function<bool(const TPowerSystem&)>;
void SetTransientStabilitySaveCheck(TKyTransientSaveCheck check);
// The confirmation before such a save (through the message sink; without a user nothing is
// asked and the save goes on): true when the save may go on.
bool ConfirmTransientStabilitySave(const TPowerSystem& ps);

}  // namespace ky
