/*
 * Connects saving and loading a case with its oneline windows. The arrangement travels through one
 * shared pending list: the case-file block writes from it and, on reading, replaces it once the
 * payload has parsed. Saving the windows themselves goes through the installed host, with the
 * user's choice carried from one file to the next. The remaining functions map a case file type to
 * a oneline format and a bus name limit, and run an installable check before a save. The block
 * must be registered before native case files can carry the arrangement.
 */
#include "app/shell/CaseOnelines.h"

#include <cmath>
#include <filesystem>
#include <mutex>

#include "case/PowerSystem.h"
#include "files/CaseFileDispatch.h"
#include "files/NativeCaseFile.h"
#include "foundation/KyStream.h"
#include "objects/KyDataModelHolder.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "foundation/TaggedRecordStream.h"
#include "network/buses/Bus.h"
#include "options/EnvironmentOptions.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

constexpr std::string_view kCaseOnelinesUnit = "KyMain";

// Not owned: replacing the host deletes nothing, so whoever installs one keeps it alive until it
// is removed.
IKyOnelineHost* gHost = nullptr;

std::mutex& CheckMutex() {
  static std::mutex mutex;
  return mutex;
}
TKyTransientSaveCheck& TransientCheck() {
  static TKyTransientSaveCheck check;
  return check;
}

// The fixed part of a window's entry after its name.
constexpr std::int64_t kEntryFixedBytes = 4 + 1 + 8 + 4 * 4;
// The longest file name an entry holds.
constexpr std::size_t kLongestName = 4096;

}  // namespace

// Expects a stream confined to this one block, since leftover bytes are refused. On failure `out`
// may already hold the windows before the bad one, so callers parse into a local list.
bool ReadOnelineArrangement(TKyStream& stream, std::vector<TKyOnelineEnvironment>& out, std::string& error) {
  out.clear();
  if (stream.Remaining() == 0) return true;  // written before the block had an owner
  std::int32_t count = 0;
  // The bound is taken after the count was read: with 100 bytes left and 29 fixed bytes per
  // window, at most 3 are accepted. Dividing instead of multiplying the count avoids overflow, and
  // a corrupt count cannot drive a long loop.
  if (!stream.ReadValue(count) || count < 0 || count > stream.Remaining() / kEntryFixedBytes) {
    error = "The oneline arrangement holds a window count its block cannot hold.";
    return false;
  }
  for (std::int32_t i = 0; i < count; ++i) {
    const std::string which = "Window " + std::to_string(i + 1) + " of the oneline arrangement";
    TKyOnelineEnvironment entry;
    if (!ReadStringFromStream(stream, entry.FileName) || entry.FileName.size() > kLongestName) {
      error = which + " has a file name length its block cannot hold.";
      return false;
    }
    // Read as a byte, not a bool, so that values above 1 can be detected and refused.
    std::uint8_t maximised = 0;
    if (!stream.ReadValue(maximised) || !stream.ReadValue(entry.Zoom) || !stream.ReadValue(entry.Left) ||
        !stream.ReadValue(entry.Top) || !stream.ReadValue(entry.Width) || !stream.ReadValue(entry.Height)) {
      error = which + " is cut short.";
      return false;
    }
    if (maximised > 1) {
      error = which + " has a maximised flag that is neither 0 nor 1.";
      return false;
    }
    // NaN compares false with `<= 0`, so the finite test is what stops it. Infinity is refused
    // here too.
    if (!std::isfinite(entry.Zoom) || entry.Zoom <= 0) {
      error = which + " has a zoom that is not a positive number.";
      return false;
    }
    // Left and Top may be negative; only the size is restricted.
    if (entry.Width < 0 || entry.Height < 0) {
      error = which + " has a negative size.";
      return false;
    }
    entry.Maximised = maximised == 1;
    out.push_back(std::move(entry));
  }
  if (stream.Remaining() != 0) {
    error = "The oneline arrangement has bytes after its last window.";
    return false;
  }
  return true;
}

// Field order and widths must match ReadOnelineArrangement exactly. After the first failed write
// the `ok &&` chain skips everything else, leaving a partial payload and a false result.
bool WriteOnelineArrangement(TKyStream& stream, const std::vector<TKyOnelineEnvironment>& list) {
  bool ok = stream.WriteValue(static_cast<std::int32_t>(list.size()));
  for (const TKyOnelineEnvironment& e : list) {
    ok = ok && WriteStringToStream(e.FileName, stream) &&
         stream.WriteValue(static_cast<std::uint8_t>(e.Maximised ? 1 : 0)) && stream.WriteValue(e.Zoom) &&
         stream.WriteValue(e.Left) && stream.WriteValue(e.Top) && stream.WriteValue(e.Width) &&
         stream.WriteValue(e.Height);
  }
  return ok;
}

std::vector<TKyOnelineEnvironment>& PendingOnelineArrangement() {
  static std::vector<TKyOnelineEnvironment> arrangement;
  return arrangement;
}

// Repeated calls are harmless: the registration runs once per process.
void RegisterOnelineArrangementBlock() {
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterNativeCaseFileBlocks();
    TNativeCaseBlock block;
    block.Id = native_case_block::OnelineArrangement;
    block.Name = "oneline arrangement";
    block.Write = [](TNativeCaseWriteContext& c) {
      const bool ok = WriteOnelineArrangement(c.Stream, PendingOnelineArrangement());
      if (!ok) c.ErrorText = "The oneline arrangement could not be written.";
      return ok;
    };
    block.Read = [](TNativeCaseReadContext& c) {
      return ReadProgramListBlock(
          c,
          [&c](TKyStream& stream) {
            // This pass only validates: the parsed list is thrown away and a refusal leaves its
            // reason in the context.
            std::vector<TKyOnelineEnvironment> check;
            return ReadOnelineArrangement(stream, check, c.ErrorText);
          },
          [](TKyStream& stream) {
            // Parses again into a local list and moves it over in one step, so a failure leaves
            // the pending arrangement untouched. An empty payload succeeds and therefore clears
            // it.
            std::vector<TKyOnelineEnvironment> read;
            std::string ignored;
            if (ReadOnelineArrangement(stream, read, ignored)) PendingOnelineArrangement() = std::move(read);
          });
    };
    RegisterNativeCaseBlock(std::move(block));
  });
}

IKyOnelineHost* SetKyOnelineHost(IKyOnelineHost* host) {
  IKyOnelineHost* previous = gHost;
  gHost = host;
  return previous;
}

IKyOnelineHost* KyOnelineHost() { return gHost; }

// Types not listed get the current format; type 15, for instance, gives index 4 and version 42.
TKyOnelineFormat OnelineFormatForCaseType(std::uint8_t fileType) {
  switch (fileType) {
    case 10: return {0, 11};
    case 13: return {1, 26};
    case 14: return {2, 37};
    case 15: return {4, 42};
    case 23: return {15, 61};
    case 25: return {30, 103};
    case 27: return {62, 134};
    case 33: return {80, 165};
    case 38: return {89, 196};
    case 44: return {92, 230};
    default: return {KyCurrentOnelineFormatIndex, 230};
  }
}

int BusNameLimitOfFileType(std::uint8_t fileType) {
  switch (fileType) {
    case 2: case 26: case 40: case 48: return 12;
    case 3: case 4: case 5: case 6: case 7: case 24: case 8: case 9:
    case 10: case 13: case 14: case 15: case 23: case 35: return 8;
    default: return 0;
  }
}

// The text names the limit and also the limit less two: 12 yields 12 and 10.
std::u16string BusNameLimitMessage(int limit) {
  auto part = [](std::string_view n) { return GetMsgText(kCaseOnelinesUnit, "KYS_Msg_SavingToACaseLimitsBusNames:" + std::string(n)); };
  return part("1") + UTF8ToWide(std::to_string(limit)) + part("2") + u"\n" + part("3") + u"\n\n" + part("4") + u"\n" +
         part("5") + UTF8ToWide(std::to_string(limit - 2)) + part("6") + u"\n" + part("7");
}

// Length is counted in UTF-16 units rather than UTF-8 bytes, so an accented letter stored as two
// bytes can count once. A name exactly at the limit passes.
bool CaseHasBusNameLongerThan(const TPowerSystem& ps, int limit) {
  if (limit <= 0) return false;
  for (const TBus* bus : ps.Buses())
    if (static_cast<int>(UTF8ToWide(bus->GetName()).size()) > limit) return true;
  return false;
}

void SaveOnelinesWithCase(const std::string& folder, int formatIndex, int versionCode, bool autoSaving) {
  IKyOnelineHost* host = KyOnelineHost();
  // Onelines belong to the full case: nothing is saved while the consolidated case is shown.
  if (!host || (GetCurrentModelIndex() == KyConsolidatedCaseSlot && GetSecondDataModel())) return;
  const std::vector<std::string> files = host->CaseOnelineFiles();
  int mode = TTesEnvironmentOptions::getDefaultOnelinePrompt();
  // The "to all" answers are offered only when at least two onelines exist.
  const int buttons = files.size() < 2 ? KyBtnYes | KyBtnNo : KyBtnYes | KyBtnNo | KyBtnNoToAll | KyBtnYesToAll;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::u16string name = UTF8ToWide(files[i]);
    // Recomputed for each file because an earlier answer may have changed `mode`. With three
    // files, Yes and then No to all saves the first and logs the other two without asking again.
    bool save = mode == 0;
    if (mode == 1) {
      const int answer = KyMessageDlg(GetMsgText(kCaseOnelinesUnit, "KYS_Msg_WouldLikeSaveOnelineAlso:1") + name +
                                          GetMsgText(kCaseOnelinesUnit, "KYS_Msg_WouldLikeSaveOnelineAlso:2"),
                                      KyDlgConfirmation, buttons, 0, KyResultNo, false);
      save = answer == KyResultYes || answer == KyResultYesToAll;
      if (answer == KyResultYesToAll) mode = 0;
      if (answer == KyResultNoToAll) mode = 2;
    }
    if (save) {
      // `i` is the place in the list fetched above, which is how the host identifies the window.
      host->SaveOneline(i, folder, formatIndex, versionCode, autoSaving);
      continue;
    }
    AddMessageToLog(GetLogText(kCaseOnelinesUnit, "KYS_Log_DidNotSaveOneline:1") + name + GetLogText(kCaseOnelinesUnit, "KYS_Log_DidNotSaveOneline:2") +
                        GetLogText(kCaseOnelinesUnit, "KYS_Log_DidNotSaveOneline:3") + GetBmcText(kCaseOnelinesUnit, "KYS_BMC_CaseOptions1") + u".",
                    false);
  }
}

void SetTransientStabilitySaveCheck(TKyTransientSaveCheck check) {
  std::lock_guard lock(CheckMutex());
  TransientCheck() = std::move(check);
}

bool ConfirmTransientStabilitySave(const TPowerSystem& ps) {
  TKyTransientSaveCheck check;
  {
    // The check is copied under the lock and called after its release, so it may itself install
    // another check without deadlock, and the dialog never holds the mutex.
    std::lock_guard lock(CheckMutex());
    check = TransientCheck();
  }
  // Testing for an empty function comes first, since calling one would throw; no check installed
  // means the save goes on.
  if (!check || !check(ps)) return true;
  return KyMessageDlg(GetMsgText(kCaseOnelinesUnit, "KYS_Msg_TransientStabilityCaseSave"), KyDlgWarning, KyBtnOK | KyBtnCancel, 0,
                      KyResultOK, false) == KyResultOK;
}

}  // namespace ky
