// The case grids' save of selected records as an EPC fragment, with its questions.
#include "files/AuxOutputQuestions.h"
#include "files/CustomAuxFileData.h"
#include "formats/epc/EPCFormat.h"
#include "foundation/StringClass.h"
#include "grids/CaseGridPS.h"
#include "grids/stringgrid/KyGridFrontEnd.h"
#include "objects/FileTypeTable.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// The file types of the save: the plain one and the one with options.
constexpr int kPlainType = 8;
constexpr int kWithOptionsType = 32;

// Joins description and pattern in the form the file dialog expects, text|*extension. An unknown
// type gives an empty string.
std::string FilterOf(int fileType) {
  const TKyFileTypeRec* type = KyFileTypeRec(fileType);
  return type ? std::string(type->FilterText) + "|*" + std::string(type->Extension) : std::string();
}

}  // namespace

// Asks for the file, the options and append or overwrite, in that order. Cancelling any of them
// returns false before anything is written.
bool SaveEPCSelectedRecordsAsked(TPowerSystem& ownerCase, const TKyObjectClass& recordClass,
                                 const std::vector<TKyObject*>& chosen) {
  const std::string filter = FilterOf(kPlainType) + "|" + FilterOf(kWithOptionsType);
  const std::optional<TKyGridSaveChoice> choice = KyGridFrontEnd().ChooseGridSaveFile(filter, "EPC", 1, false);
  if (!choice) return false;
  TEPCWriteOptions options;
  // These settings apply to the plain type. The options dialog starts from them.
  options.Version = KyEPCVersion17;
  options.BaseLoadFlagMeaning = false;
  // The index counts from 1, so 2 is the with-options entry, placed second in the filter above.
  if (choice->FilterIndex == 2 && !ChooseEPCSaveOptions(options)) return false;
  // An empty answer means cancel, while false means overwrite.
  const std::optional<bool> append = KyAskAppendToExisting(choice->FileName);
  if (!append) return false;
  std::string error;
  if (SaveEPCSelectedRecords(choice->FileName, *append, ownerCase, recordClass, chosen, options.Version,
                             options.BaseLoadFlagMeaning, error))
    return true;
  KyMessageDlg(UTF8ToWide(error), KyDlgError, KyBtnOK, 0, KyResultOK, true);
  return false;
}

void RegisterEPCGridCommand() {
  TKyCaseGridHooks& hooks = KyCaseGridHooks();
  hooks.EPCSupportsClass = [](const TKyObjectClass& cls) { return IsEPCExportableClass(cls); };
  // The result can be dropped because a failed save has already shown its message.
  hooks.SaveRecordsAsEPC = [](TPowerSystem& ps, const TKyObjectClass& cls, std::vector<TKyObject*>& records) {
    SaveEPCSelectedRecordsAsked(ps, cls, records);
  };
}

}  // namespace ky
