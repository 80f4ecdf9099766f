/*
 * Keeps a fixed ring of custom colours and moves it to and from dialog strings, a binary stream
 * and SUBDATA text. Slots are numbered from 1: count_ is how many are in use and next_ is the one
 * written next. Both readers go through AddColor and so merge into the list, while
 * SetFromDialogStrings replaces it. The record class at the end ties the program-wide list to the
 * object model and lets a field clear it.
 */
#include "oneline/CustomColors.h"

#include "objects/SGFieldList.h"

#include <algorithm>
#include <cstdio>

#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "oneline/OnelineRecord.h"
#include "options/SolutionOptionBlock.h"
#include "ui/LogSink.h"

namespace ky {

namespace {
constexpr std::int32_t kWhite = 0xFFFFFF;
}

// Built on the first call and shared by all callers, including the overwrite field below.
TCustomColors& ProgramCustomColors() {
  static TCustomColors colours;
  return colours;
}

// Black and white are not kept, and 0 also marks an empty slot. A new colour goes to slot next_;
// once the last slot is written next_ returns to 1, so further colours replace the oldest while
// count_ stays at KySlots.
void TCustomColors::AddColor(std::int32_t colour) {
  if (colour == 0 || colour == kWhite) return;
  if (std::find(colours_.begin(), colours_.end(), colour) != colours_.end()) return;
  colours_[static_cast<std::size_t>(next_ - 1)] = colour;
  if (count_ < next_ && count_ < KySlots) ++count_;
  next_ = next_ == KySlots ? 1 : next_ + 1;
}

void TCustomColors::AddColors(const std::vector<std::int32_t>& colours) {
  for (std::int32_t c : colours) AddColor(c);
}

// Looks only at the slots in use, so the zeros in empty slots never match.
bool TCustomColors::Contains(std::int32_t colour) const {
  return std::find(colours_.begin(), colours_.begin() + count_, colour) != colours_.begin() + count_;
}

void TCustomColors::Clear() {
  colours_.fill(0);
  count_ = 0;
  next_ = 1;
}

// Both ends are inclusive and clamped to the valid slots; a first above last does nothing. count_
// and next_ are left to the caller.
void TCustomColors::ClearSlots(int first, int last) {
  for (int s = std::max(first, 1); s <= std::min(last, KySlots); ++s) colours_[static_cast<std::size_t>(s - 1)] = 0;
}

std::vector<std::string> TCustomColors::FillDialogStrings() const {
  std::vector<std::string> strings;
  for (int s = 1; s <= count_; ++s) {
    char text[32];
    // The value is hexadecimal without padding: 255 in slot 1 gives "ColorA=ff".
    std::snprintf(text, sizeof text, "Color%c=%x", static_cast<char>('A' + s - 1),
                  static_cast<unsigned>(colours_[static_cast<std::size_t>(s - 1)]));
    strings.emplace_back(text);
  }
  return strings;
}

// The name before "=" is ignored, so the order of the strings decides the slots. Bad numbers,
// black, white and repeats are skipped without leaving a gap. Three accepted colours give count_ 3
// and next_ 4, and the slots from 4 on are cleared.
void TCustomColors::SetFromDialogStrings(const std::vector<std::string>& strings) {
  count_ = 0;
  int slot = 1;
  bool wrapped = false;
  std::vector<std::int32_t> taken;
  for (const std::string& s : strings) {
    const auto eq = s.find('=');
    if (eq == std::string::npos) continue;
    std::int32_t value = 0;
    try {
      std::size_t used = 0;
      const std::string digits = s.substr(eq + 1, 6);
      value = static_cast<std::int32_t>(std::stoul(digits, &used, 16));
      // Rejects text with a tail that is not hexadecimal, such as "12xy"; an empty value makes
      // stoul throw and is skipped below.
      if (used != digits.size()) continue;
    } catch (...) {
      continue;
    }
    if (value == kWhite || value == 0 || std::find(taken.begin(), taken.end(), value) != taken.end()) continue;
    taken.push_back(value);
    colours_[static_cast<std::size_t>(slot - 1)] = value;
    if (++slot > KySlots) {
      slot = 1;
      wrapped = true;
    }
  }
  count_ = wrapped ? KySlots : slot - 1;
  next_ = count_ + 1 > KySlots ? 1 : count_ + 1;
  ClearSlots(count_ + 1, KySlots);
}

// One count byte, then four bytes per colour, the layout ReadFromStream expects.
void TCustomColors::WriteToStream(TOnelineWriter& writer) const {
  writer.Byte(static_cast<std::uint8_t>(count_));
  for (int s = 1; s <= count_; ++s) writer.Int32(Slot(s));
}

bool TCustomColors::ReadFromStream(TOnelineReader& reader) {
  const int n = reader.Byte();
  if (!reader.CheckCount(n, 4, "custom colours")) return false;
  std::vector<std::int32_t> colours;
  // Colours are collected first, so a stream that fails midway leaves the list unchanged.
  for (int i = 0; i < n; ++i) colours.push_back(reader.Int32());
  if (reader.Failed()) return false;
  AddColors(colours);
  return true;
}

void TCustomColors::WriteSubData(std::vector<std::string>& lines, int indent) const {
  if (count_ == 0) return;
  const std::string in(static_cast<std::size_t>(std::max(indent, 0)), ' ');
  lines.push_back(in + "<SUBDATA CustomColors>");
  for (int s = 1; s <= count_; ++s) lines.push_back(in + "  " + std::to_string(Slot(s)));
  lines.push_back(in + "</SUBDATA>");
}

// Reads one colour per line from its first item, in decimal as WriteSubData writes it, and stops
// at the closing tag in any letter case. Blank lines are passed over; text that is not a whole
// number is logged and reading goes on.
void TCustomColors::ReadSubData(const std::vector<std::string>& lines, const std::string& delimiters,
                                IKyLogSink* log) {
  for (const std::string& raw : lines) {
    const std::string line(TrimBlankView(raw));
    // "</SUBDATA>" is exactly 10 characters long, so anything after the tag is ignored.
    std::string head = line.substr(0, 10);
    std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::toupper(c); });
    if (head == "</SUBDATA>") break;
    const std::vector<std::string> items = SplitOptionItems(line, delimiters);
    if (items.empty()) continue;
    if (const std::optional<std::int32_t> v = WholeTextToInt(items[0])) {
      AddColor(*v);
    } else if (log != nullptr) {
      const WideString piece = GetLogText("CustomColors", "KYS_Log_WarningforSUBDATANotavalidinteger:1");
      log->AddLine(piece + u"CustomColors" + piece + UTF8ToWide(items[0]) + piece, false);
    }
  }
}

// ---- The record ----

namespace {

// The field definition and the required field list must use the same number.
constexpr std::uint16_t kCustomColorsOverwrite = 1876;

class TCustomColorsRecordClass : public TKyObjectClass {
 public:
  using TKyObjectClass::TKyObjectClass;
  // Auxiliary data of the type carries the overwrite field.
  TSGFieldList NewRequiredFieldList() const override {
    TSGFieldList list = TKyObjectClass::NewRequiredFieldList();
    list.AddField(kCustomColorsOverwrite, 0);
    return list;
  }
  std::u16string objectNamePretty() const override { return u"Custom Colors"; }
  // The colours come as a SUBDATA block of the type itself.
  std::vector<const TKyObjectClass*> GetSubDataClasses() const override { return {this}; }
};

}  // namespace

const TKyObjectClass& TCustomColorsRecord::StaticClass() {
  static const TCustomColorsRecordClass cls([] {
    TKyObjectClassSpec spec;
    spec.ClassName = "TCustomColors";
    spec.Parent = &TKyObject::StaticClass();
    TKyFieldDef overwrite;
    overwrite.FieldType = kCustomColorsOverwrite;
    overwrite.ValueType = TKyFieldValueType::Boolean;
    // The field works as a command and holds no state: it reads as false, and setting it true
    // empties the program's list whichever object is passed. Setting false keeps the colours, so
    // those read later are merged in.
    overwrite.GetBoolean = [](const TKyObject&, int) { return false; };
    overwrite.SetBoolean = [](TKyObject&, int, bool clear) {
      if (clear) ProgramCustomColors().Clear();
    };
    spec.Fields.push_back(std::move(overwrite));
    return spec;
  }());
  return cls;
}

// The record holds no colours of its own here; its field acts on ProgramCustomColors.
TCustomColorsRecord& ProgramCustomColorsRecord() {
  static TCustomColorsRecord record;
  return record;
}

}  // namespace ky
