// The record grid's paste: copy text (object type line, heading line, one line per record)
// checked, its headings matched to fields and its lines written into the records that
// PasteGetObject finds or creates.
#include <algorithm>
#include <cmath>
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
#include "objects/PutDataRefusals.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

constexpr std::string_view kKyStringGridPasteSection = "KyStringGrid";

std::u16string Log(std::string_view key) { return GetLogText(kKyStringGridPasteSection, key); }

// The number of decimals a pasted number is written with (0 for a text that is none).
std::uint8_t DecimalsOfText(std::string_view text) {
  const std::size_t point = text.find('.');
  if (point == std::string_view::npos) return 0;
  std::size_t digits = 0;
  while (point + 1 + digits < text.size() && text[point + 1 + digits] >= '0' && text[point + 1 + digits] <= '9')
    ++digits;
  return static_cast<std::uint8_t>(std::min<std::size_t>(digits, 15));
}

// Whether the record holds the pasted value already, as far as the text says it: the same
// text, or the same number at the decimals the text gives (a grid's own copy writes its
// columns rounded).
// A pasted number, with a point or a decimal comma.
bool ReadPastedNumber(std::string_view text, double& value) {
  if (StringClass::TryValToDouble(text, value)) return true;
  std::string dotted(text);
  std::replace(dotted.begin(), dotted.end(), ',', '.');
  return dotted != text && StringClass::TryValToDouble(dotted, value);
}

std::string PresentText(const TKyObject& record, std::uint16_t fieldType, int location, std::uint8_t decimals) {
  return std::string(TrimBlankView(std::string_view(record.SGGetField(fieldType, location, 0, decimals))));
}

// Shown: the grid's text of the value, when it shows it.
bool HoldsPastedValue(const TKyObject& record, std::uint16_t fieldType, int location, std::string_view text,
                      const std::string* shown = nullptr) {
  const std::string pasted(TrimBlankView(text));
  const std::uint8_t decimals = DecimalsOfText(pasted);
  const std::string present =
      shown ? std::string(TrimBlankView(std::string_view(*shown))) : PresentText(record, fieldType, location, decimals);
  if (AsciiSameText(pasted, present)) return true;
  double a = 0;
  double b = 0;
  if (!ReadPastedNumber(pasted, a) || !StringClass::TryValToDouble(present, b)) return false;
  // Within the pasted text's last decimal, or the precision a single keeps.
  const double half = 0.5 * std::pow(10.0, -static_cast<double>(decimals));
  return std::fabs(a - b) <= std::max(half * (1 + 1e-9), 1e-6 * std::max(std::fabs(a), std::fabs(b)));
}

// A text that is no number, written into a field that holds a number it did not take (a
// field keeps its value for such a text).
bool NumberFieldKeptItsValue(const TKyObject& record, std::uint16_t fieldType, int location, std::string_view text) {
  const std::string pasted(TrimBlankView(text));
  double value = 0;
  if (pasted.empty() || ReadPastedNumber(pasted, value)) return false;
  return StringClass::TryValToDouble(PresentText(record, fieldType, location, 0), value) &&
         !HoldsPastedValue(record, fieldType, location, pasted);
}

}  // namespace

void TKyStringGrid::PasteRecordValues(TKyObject& record, const std::vector<std::string>& values,
                                      const std::vector<std::string>& headings, const std::vector<int>* order,
                                      std::vector<TPasteDrop>& drops) {
  const int minimum = RequiredAuthorityLevel();
  // The level at which the case takes what is entered in Edit mode.
  constexpr int kEditModeLevel = 100;
  // The value as the grid shows it, where it shows the record in the pasted column (in any
  // of its rows: some grids show a record on several), else as the record gives it.
  const auto holds = [&](int index, const TSGFieldTypeBusLoc& field, const std::string& text) {
    if (static_cast<std::size_t>(index) < pasteColumns_.size() && pasteColumns_[static_cast<std::size_t>(index)] > 0) {
      if (pasteRows_.empty())
        for (int r = 1; r <= RecordCount(); ++r)
          if (const TKyObject* shownRecord = GetRecord(r)) pasteRows_.emplace(shownRecord, r);
      const auto [first, last] = pasteRows_.equal_range(&record);
      if (first != last) {
        for (auto row = first; row != last; ++row) {
          const std::string cell = GetCellText(row->second, pasteColumns_[static_cast<std::size_t>(index)]);
          if (HoldsPastedValue(record, field.FieldType, field.Location, text, &cell)) return true;
        }
        return false;
      }
    }
    return HoldsPastedValue(record, field.FieldType, field.Location, text);
  };
  // A value the record cannot take counts as taken when the record held it before the line
  // was written (a read-only value that follows another pasted one is no loss).
  const auto enterable = [&](const TSGFieldTypeBusLoc& field, std::string& reason) {
    const int level = record.EnterAuthorityLevel(field.FieldType, field.Location);
    if (level == KyAuthorityNever)
      reason = "the field is read-only";
    else if (level < minimum && level != KyAuthorityKeyField)
      reason = level >= kEditModeLevel ? "the field is entered in Edit mode only" : "the field is not entered here";
    else
      return true;
    return false;
  };
  // Which pasted numbers the record held before the line (those are no loss if another
  // column moves them).
  std::vector<bool> heldBefore(values.size(), false);
  for (int p = 0; p < pasteFields_.Count(); ++p) {
    const TSGFieldTypeBusLoc* field = pasteFields_.GetField(p);
    if (!field || field->FieldType == 0 || static_cast<std::size_t>(p) >= values.size()) continue;
    const std::string& text = values[static_cast<std::size_t>(p)];
    std::string reason;
    double number = 0;
    if (!enterable(*field, reason)) {
      if (!holds(p, *field, text)) drops.push_back({p, 0, std::move(reason)});
    } else if (ReadPastedNumber(TrimBlankView(text), number)) {
      heldBefore[static_cast<std::size_t>(p)] = holds(p, *field, text);
    }
  }
  std::vector<int> written;
  for (int p = 0; p < pasteFields_.Count(); ++p) {
    int index = p;
    if (order) {
      const std::size_t at = static_cast<std::size_t>(p) + 1;
      if (at >= order->size()) continue;
      index = (*order)[at];
    }
    const TSGFieldTypeBusLoc* field = pasteFields_.GetField(index);
    if (!field || field->FieldType == 0 || index < 0 || static_cast<std::size_t>(index) >= values.size()) continue;
    const std::string& text = values[static_cast<std::size_t>(index)];
    std::string reason;
    if (!enterable(*field, reason)) continue;  // said above
    const std::string extra =
        static_cast<std::size_t>(index) < headings.size() ? headings[static_cast<std::size_t>(index)] : std::string();
    TakeKyValueRefusal();
    const std::string value = TKyObject::ExpandValueReference(record, text);
    if (record.PutData(field->FieldType, value, extra, field->Location)) {
      if (!NumberFieldKeptItsValue(record, field->FieldType, field->Location, value)) {
        written.push_back(index);
        continue;
      }
      reason = "\"" + std::string(TrimBlankView(value)) + "\" is no number";
    } else {
      reason = TakeKyValueRefusal();
      if (reason.empty()) reason = "the field does not take the value";
    }
    if (holds(index, *field, text)) continue;
    drops.push_back({index, 0, std::move(reason)});
  }
  // A new number written that the record no longer holds once the line is written: another
  // column of the line, or the field's own rule, gave it another value.
  for (const int index : written) {
    const std::string& text = values[static_cast<std::size_t>(index)];
    double number = 0;
    const TSGFieldTypeBusLoc& field = *pasteFields_.GetField(index);
    if (heldBefore[static_cast<std::size_t>(index)] || !ReadPastedNumber(TrimBlankView(text), number) ||
        holds(index, field, text))
      continue;
    drops.push_back({index, 0,
                     "the record holds " +
                         PresentText(record, field.FieldType, field.Location, DecimalsOfText(TrimBlankView(text))) +
                         " once the line is written"});
  }
  // In the order of the columns.
  std::stable_sort(drops.begin(), drops.end(), [](const TPasteDrop& a, const TPasteDrop& b) { return a.Column < b.Column; });
}

void TKyStringGrid::LogPasteDrops(const std::vector<std::string>& headings, const std::vector<TPasteDrop>& drops) {
  // One line per column and reason, in the order they first came.
  std::vector<std::pair<int, std::string>> kinds;
  for (const TPasteDrop& d : drops)
    if (std::find(kinds.begin(), kinds.end(), std::make_pair(d.Column, d.Reason)) == kinds.end())
      kinds.emplace_back(d.Column, d.Reason);
  constexpr int kLinesNamed = 10;
  for (const auto& [column, reason] : kinds) {
    int count = 0;
    std::string lines;
    for (const TPasteDrop& d : drops) {
      if (d.Column != column || d.Reason != reason) continue;
      if (++count <= kLinesNamed) lines += (count > 1 ? ", " : "") + std::to_string(d.Line);
    }
    if (count > kLinesNamed) lines += " and " + std::to_string(count - kLinesNamed) + " more";
    const std::string heading =
        static_cast<std::size_t>(column) < headings.size() ? headings[static_cast<std::size_t>(column)] : std::string();
    LogMessage(UTF8ToWide("Warning: " + std::to_string(count) + (count == 1 ? " value" : " values") + " of column \"" +
                          heading + "\" not pasted (" + reason + "): line" + (count == 1 ? " " : "s ") + lines + "."),
               1);
  }
}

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
  pasteColumns_.clear();
  matched.clear();
  const TKyObjectClass* cls = GetRecordClass();
  // The headings of the grid's own columns, as its copy writes them: a class may give
  // several fields one caption ("Number", "Name"), and the copy's heading means the column's.
  // A heading that stands twice takes the columns in their order.
  struct TShownColumn {
    std::string Heading;
    std::uint16_t FieldType = 0;
    int Location = 0;
    int Column = 0;
    bool Taken = false;
  };
  std::vector<TShownColumn> shown;
  for (int c = 1; c < ColCount(); ++c)
    if (const std::uint16_t type = FieldTypeOfColumn(c); type != 0)
      shown.push_back({AsciiUpperText(TrimBlankView(std::string_view(WideToUTF8(GetColHeader(c))))), type,
                       GetColumnLocation(c), c});
  bool any = false;
  for (const std::string& heading : headings) {
    std::uint16_t fieldType = 0;
    int location = 0;
    int gridColumn = -1;
    const auto column = std::find_if(shown.begin(), shown.end(), [&](const TShownColumn& s) {
      return !s.Taken && !s.Heading.empty() && s.Heading == heading;
    });
    if (column != shown.end()) {
      column->Taken = true;
      fieldType = column->FieldType;
      location = column->Location;
      gridColumn = column->Column;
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
    pasteColumns_.push_back(gridColumn);
    matched.push_back(heading);
    any = any || fieldType != 0;
  }
  return any;
}

bool TKyStringGrid::PasteData(bool doPaste, int& pasted, int& notPasted, const std::vector<std::string>& lines,
                              std::u16string& reason) {
  pasted = 0;
  notPasted = 0;
  droppedValues_ = 0;
  pasteRefusal_.clear();
  if (lines.size() < 3) {
    pasteRefusal_ = u"the text needs an object type line, a heading line and a line per record";
    return false;
  }
  const TKyObjectClass* cls = GetRecordClass();
  const std::string objectType(TrimBlankView(std::string_view(SplitCopyFields(lines[0]).front())));
  if (!AsciiSameText(objectType, PasteID()) && !(cls && AsciiSameText(objectType, cls->objectName()))) {
    reason = GetPmiText(kKyStringGridPasteSection, "KYS_PMI_PASTEOBJECTTYPEINVALID");
    pasteRefusal_ = reason + UTF8ToWide(": the text is of \"" + objectType + "\", the grid takes \"" + PasteID() + "\"");
    return false;
  }
  std::vector<std::string> headings;
  std::vector<std::string> shownHeadings;
  for (const std::string& h : SplitCopyFields(lines[1])) {
    shownHeadings.emplace_back(TrimBlankView(std::string_view(h)));
    headings.push_back(AsciiUpperText(shownHeadings.back()));
  }
  std::vector<std::string> matched;
  if (!MatchPasteColumns(headings, matched)) {
    pasteRefusal_ = u"no heading of the text names a field of the grid's records";
    return false;
  }
  int keyKind = 0;
  std::string why;
  bool created = false;
  bool found = false;
  PasteGetObject(nullptr, keyKind, why, created, found);
  if (!found) {
    reason = GetPmiText(kKyStringGridPasteSection, "KYS_PMI_PASTEKEYFIELDSMISSING");
    // The columns that would name the records.
    std::string keys;
    if (cls)
      for (const TKyFieldAddress& key : cls->GetPrimaryKeyFields())
        keys += (keys.empty() ? "" : ", ") +
                WideToUTF8(cls->SGGetColHeader(key.FieldType, key.Location, GetDataModel()));
    pasteRefusal_ = reason + UTF8ToWide(why.empty() ? (keys.empty() ? std::string()
                                                                    : ": the text has no column " + keys +
                                                                          " to find each line's record by")
                                                    : ": " + why);
    return false;
  }
  if (!doPaste) return true;

  // The records are written as one batch of the model, ended however the lines go.
  BeforePaste();
  for (std::size_t i = 0; i < headings.size(); ++i)
    if (pasteFields_.GetField(static_cast<int>(i))->FieldType == 0)
      LogMessage(Log("KYS_Log_WarningTheColumnHeaderWasNotRecognized:1") + UTF8ToWide(headings[i]), 1);
  const bool allRequired = cls && TKyObject::HasRequiredFields(*cls, pasteFields_);
  PasteKeyFieldsState = allRequired ? 2 : 0;
  TSGFieldList orderList = pasteFields_;
  const std::optional<std::vector<int>> order =
      cls ? TKyObject::MapFieldListToExtraFields(*cls, orderList, 0) : std::nullopt;
  int createdCount = 0;
  std::vector<TPasteDrop> dropped;
  pasteRows_.clear();
  droppedValues_ = 0;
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
        std::vector<TPasteDrop> drops;
        PasteRecordValues(*record, values, headings, order ? &*order : nullptr, drops);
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
        for (TPasteDrop& drop : drops) {
          drop.Line = static_cast<int>(l) + 1;
          dropped.push_back(std::move(drop));
        }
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
  pasteRows_.clear();
  LogPasteDrops(shownHeadings, dropped);
  droppedValues_ = static_cast<int>(dropped.size());
  AfterPaste(pasted, createdCount);
  RefreshDisplay();
  return true;
}

bool TKyStringGrid::ReadClipboardForPaste(bool doPaste, int& pasted, int& notPasted, std::u16string& reason) {
  reason.clear();
  pasted = 0;
  notPasted = 0;
  droppedValues_ = 0;
  pasteRefusal_.clear();
  if (CanEditCells() < 1) {
    pasteRefusal_ = u"the grid's cells cannot be changed now";
    return false;
  }
  std::string text;
  if (KyGridFrontEnd().ReadClipboardText(text) != TKyClipboardRead::Text) return false;
  struct TPastingFlag {
    bool& flag;
    ~TPastingFlag() { flag = false; }
  } pastingFlag{pasting_};
  pasting_ = doPaste;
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
    // A paste that left values behind is no success: the lines above name them.
    std::u16string text =
        Log("KYS_Log_DataForRecordsSuccessfullyPasted:1") + UTF8ToWide(std::to_string(pasted)) +
        (droppedValues_ == 0 ? Log("KYS_Log_DataForRecordsSuccessfullyPasted:2")
                             : UTF8ToWide(" records pasted; " + std::to_string(droppedValues_) +
                                          (droppedValues_ == 1 ? " value" : " values") + " not taken (named above)."));
    if (notPasted > 0)
      text += Log("KYS_Log_DataForRecordsNotPasted:1") + UTF8ToWide(std::to_string(notPasted)) +
              Log("KYS_Log_DataForRecordsNotPasted:2");
    LogMessage(text, 0);
  } else {
    std::u16string text = Log("KYS_Log_ErrorNoDataPastedPleaseCheckTheSource");
    if (!pasteRefusal_.empty()) text += u" (" + pasteRefusal_ + u")";
    LogMessage(text, 1);
  }
}

}  // namespace ky
