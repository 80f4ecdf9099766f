// The record grid's paste: copy text (object type line, heading line, one line per record)
// checked, its headings matched to fields and its lines written into the records that
// PasteGetObject finds or creates.
#include <algorithm>
#include <memory>

#include "foundation/CaptionLookup.h"
#include "foundation/KyEvent.h"
#include "foundation/StringClass.h"
#include "grids/stringgrid/CopyText.h"
#include "grids/stringgrid/KyGridFrontEnd.h"
#include "grids/stringgrid/KyStringGrid.h"
#include "objects/KyPastedObject.h"
#include "objects/KyGenericDataModel.h"
#include "objects/KyObjectText.h"
#include "objects/KyObject.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

constexpr std::string_view kKyStringGridPasteSection = "KyStringGrid";

std::u16string Log(std::string_view key) { return GetLogText(kKyStringGridPasteSection, key); }

}  // namespace

void TKyStringGrid::LogMessage(const std::u16string& text, int /*level*/) { AddMessageToLog(text, true); }

TKyObject* TKyStringGrid::PasteGetObject(const std::vector<std::string>* /*values*/, int& keyKind,
                                         std::string& reason, bool& created, bool& found) {
  keyKind = 3;
  reason.clear();
  created = false;
  found = false;
  return nullptr;
}

void TKyStringGrid::AfterPaste(int pasted, int /*created*/) {
  if (pasted <= 0) return;
  CellEdited(0, 0);
  auto event = std::make_shared<TKyPSChangeEvent>(TKyPSChangeEvent::kCaseDataChanged);
  event->Fire();
}

int TKyStringGrid::PasteFieldIndex(std::uint16_t fieldType, int location) const {
  return pasteFields_.IndexOfField(fieldType, location);
}

bool TKyStringGrid::MatrixCellSource(std::string_view, std::uint16_t& fieldType, int& location) const {
  fieldType = 0;
  location = 0;
  return false;
}

bool TKyStringGrid::MatchPasteColumns(const std::vector<std::string>& headings, std::vector<std::string>& matched) {
  GetRecord(0);
  pasteFields_ = TSGFieldList();
  matched.clear();
  const TKyObjectClass* cls = GetRecordClass();
  // The headings of the grid's own columns, as its copy writes them: a class may give
  // several fields one caption ("Number", "Name"), and the copy's heading means the column's.
  // A heading that stands twice takes the columns in their order.
  struct TShownColumn {
    std::string Heading;
    std::uint16_t FieldType = 0;
    int Location = 0;
    bool Taken = false;
  };
  std::vector<TShownColumn> shown;
  for (int c = 1; c < ColCount(); ++c)
    if (const std::uint16_t type = FieldTypeOfColumn(c); type != 0)
      shown.push_back({AsciiUpperText(TrimBlankView(std::string_view(WideToUTF8(GetColHeader(c))))), type,
                       GetColumnLocation(c)});
  bool any = false;
  for (const std::string& heading : headings) {
    std::uint16_t fieldType = 0;
    int location = 0;
    const auto column = std::find_if(shown.begin(), shown.end(), [&](const TShownColumn& s) {
      return !s.Taken && !s.Heading.empty() && s.Heading == heading;
    });
    if (column != shown.end()) {
      column->Taken = true;
      fieldType = column->FieldType;
      location = column->Location;
    } else if (cls && !heading.empty()) {
      const TKyFieldAddress byCaption = KyFieldTypeFromCaption(*cls, UTF8ToWide(heading), GetDataModel());
      if (byCaption.FieldType != 0) {
        fieldType = byCaption.FieldType;
        location = byCaption.Location;
      } else if (cls->FieldTypeFromHeader(UTF8ToWide(heading), fieldType, GetDataModel(), location) &&
                 fieldType != 0) {
      } else {
        fieldType = 0;
        location = 0;
        const TKyParsedFieldVariable v = TKyObject::VariableNameToFieldType(*cls, heading);
        if (v.Ok) {
          fieldType = v.FieldType;
          location = v.Location;
        } else {
          MatrixCellSource(heading, fieldType, location);
        }
      }
    }
    pasteFields_.AddFieldWithFormat(fieldType, location, 0, 0);
    matched.push_back(heading);
    any = any || fieldType != 0;
  }
  return any;
}

bool TKyStringGrid::PasteData(bool doPaste, int& pasted, int& notPasted, const std::vector<std::string>& lines,
                              std::u16string& reason) {
  pasted = 0;
  notPasted = 0;
  if (lines.size() < 3) return false;
  const TKyObjectClass* cls = GetRecordClass();
  const std::string objectType(TrimBlankView(std::string_view(SplitCopyFields(lines[0]).front())));
  if (!AsciiSameText(objectType, PasteID()) && !(cls && AsciiSameText(objectType, cls->objectName()))) {
    reason = GetPmiText(kKyStringGridPasteSection, "KYS_PMI_PASTEOBJECTTYPEINVALID");
    return false;
  }
  std::vector<std::string> headings;
  for (const std::string& h : SplitCopyFields(lines[1]))
    headings.push_back(AsciiUpperText(TrimBlankView(std::string_view(h))));
  std::vector<std::string> matched;
  if (!MatchPasteColumns(headings, matched)) return false;
  int keyKind = 0;
  std::string why;
  bool created = false;
  bool found = false;
  PasteGetObject(nullptr, keyKind, why, created, found);
  if (!found) {
    reason = GetPmiText(kKyStringGridPasteSection, "KYS_PMI_PASTEKEYFIELDSMISSING");
    return false;
  }
  if (!doPaste) return true;

  for (std::size_t i = 0; i < headings.size(); ++i)
    if (pasteFields_.GetField(static_cast<int>(i))->FieldType == 0)
      LogMessage(Log("KYS_Log_WarningTheColumnHeaderWasNotRecognized:1") + UTF8ToWide(headings[i]), 1);
  const bool allRequired = cls && TKyObject::HasRequiredFields(*cls, pasteFields_);
  PasteKeyFieldsState = allRequired ? 2 : 0;
  TSGFieldList orderList = pasteFields_;
  const std::optional<std::vector<int>> order =
      cls ? TKyObject::MapFieldListToExtraFields(*cls, orderList, 0) : std::nullopt;
  int createdCount = 0;
  {
    const TKyPutDataErrorsOff quiet;
    for (std::size_t l = 2; l < lines.size(); ++l) {
      std::vector<std::string> values = SplitCopyFields(lines[l]);
      if (values.size() < headings.size()) values.resize(headings.size());
      if (std::all_of(values.begin(), values.end(), [](const std::string& v) { return IsBlankOnlyText(v); }))
        continue;
      why.clear();
      created = false;
      found = false;
      TKyObject* record = PasteGetObject(&values, keyKind, why, created, found);
      if (record) {
        TKyObject::PutDataFromLists(*record, pasteFields_, values, &headings, RequiredAuthorityLevel(), true,
                                    order ? &*order : nullptr);
        record->AfterValuesApplied();
        // A record made by the paste may refuse to stay; it is then neither pasted nor made.
        auto* pastedObject = dynamic_cast<IKyPastedObject*>(record);
        if (created && pastedObject && !pastedObject->ValidateNewObject()) {
          DiscardPastedRecord(record);
          continue;
        }
        if (pastedObject) pastedObject->MarkUserChanged();
        ++pasted;
        if (created) ++createdCount;
        continue;
      }
      ++notPasted;
      std::string line = lines[l];
      std::replace(line.begin(), line.end(), '\t', ' ');
      std::u16string because = UTF8ToWide(why);
      if (because.empty())
        because = Log(allRequired ? "KYS_Log_ErrorFieldsObjectInRecord:3" : "KYS_Log_ErrorFieldsObjectInRecord:2");
      LogMessage(Log("KYS_Log_ErrorFieldsObjectInRecord:1") + because + Log("KYS_Log_ErrorFieldsObjectInRecord:4") +
                     UTF8ToWide(line) + u"]",
                 1);
      if (why.empty() && !allRequired && cls) {
        std::vector<std::string> missing;
        TKyObject::ListMissingRequiredFields(*cls, pasteFields_, missing);
        std::string list;
        for (const std::string& m : missing) list += m + ", ";
        LogMessage(UTF8ToWide(list), 1);
      }
    }
  }
  if (pasted > 0) AfterPaste(pasted, createdCount);
  RefreshDisplay();
  return true;
}

bool TKyStringGrid::ReadClipboardForPaste(bool doPaste, int& pasted, int& notPasted, std::u16string& reason) {
  reason.clear();
  pasted = 0;
  notPasted = 0;
  if (CanEditCells() < 1) return false;
  std::string text;
  if (KyGridFrontEnd().ReadClipboardText(text) != TKyClipboardRead::Text) return false;
  struct TPastingFlag {
    bool& flag;
    ~TPastingFlag() { flag = false; }
  } pastingFlag{pasting_};
  pasting_ = doPaste;
  if (doPaste) BeforePaste();
  std::vector<std::string> lines = SplitCopyLines(text);
  if (!doPaste) {
    if (lines.size() < 3) return false;
    lines.resize(3);
  }
  return PasteData(doPaste, pasted, notPasted, lines, reason);
}

void TKyStringGrid::DoPaste() {
  TKyMenuItem* item = MenuItem("KYS_PMI_Paste");
  if (item && !item->Visible) return;
  int pasted = 0;
  int notPasted = 0;
  std::u16string reason;
  ReadClipboardForPaste(true, pasted, notPasted, reason);
  if (pasted > 0) {
    std::u16string text = Log("KYS_Log_DataForRecordsSuccessfullyPasted:1") + UTF8ToWide(std::to_string(pasted)) +
                          Log("KYS_Log_DataForRecordsSuccessfullyPasted:2");
    if (notPasted > 0)
      text += Log("KYS_Log_DataForRecordsNotPasted:1") + UTF8ToWide(std::to_string(notPasted)) +
              Log("KYS_Log_DataForRecordsNotPasted:2");
    LogMessage(text, 0);
  } else {
    LogMessage(Log("KYS_Log_ErrorNoDataPastedPleaseCheckTheSource"), 1);
  }
}

}  // namespace ky
