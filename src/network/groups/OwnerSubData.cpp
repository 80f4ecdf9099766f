// The owner's SUBDATA blocks of auxiliary files: its buses, the loads it owns apart from
// their bus's owner, and its shares of generators and branches. A line names its element
// by label or by key; an element that cannot be found is logged and the block goes on.
#include <charconv>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "network/ElementKeyFields.h"
#include "network/branches/BranchOwners.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/groups/DeviceOwnerList.h"
#include "network/groups/OwnerObject.h"
#include "objects/BasicObj.h"
#include "objects/KyLabels.h"
#include "objects/KyObjectText.h"
#include "objects/SGFieldList.h"
#include "objects/SubDataLineSource.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

// Turns SUBDATA lines into ownership and back again. ReadBlock serves both reading entry points:
// it takes statements until the end line, finds the element through TLineLookup, sets the owner of
// a bus or load or adds a share to a device's owner list, and at the end has the case's owner
// links renewed or marked as due. WriteSubData walks the member lists and lets TLineWriter form
// labels or keys. The number of items on a line tells the reader label form from key form, so the
// writer must keep to those counts.
constexpr std::string_view kOwnerSubDataUnit = "OwnUnit";

enum class TBlock { Bus, Load, Gen, Branch, None };

// Classes are compared by address, so a class derived from one of the four yields None.
TBlock BlockOf(const TKyObjectClass& cls) {
  if (&cls == &TBus::StaticClass()) return TBlock::Bus;
  if (&cls == &TBusLoad::StaticClass()) return TBlock::Load;
  if (&cls == &TGen::StaticClass()) return TBlock::Gen;
  if (&cls == &TTRLine::StaticClass()) return TBlock::Branch;
  return TBlock::None;
}

// Logs the key's pieces ":1" .. ":n+1" around the values.
void LogPieces(IKyLogSink* log, std::string_view key, const std::vector<std::string>& values) {
  if (!log) return;
  const std::string k(key);
  WideString text = GetLogText(kOwnerSubDataUnit, k + ":1");
  for (std::size_t i = 0; i < values.size(); ++i) {
    text += UTF8ToWide(values[i]);
    text += GetLogText(kOwnerSubDataUnit, k + ":" + std::to_string(i + 2));
  }
  log->AddLine(text, false);
}

bool ParseInteger(std::string_view text, std::int32_t& value) {
  const std::string trimmed = TrimCopy(text);
  if (trimmed.empty()) return false;
  const char* first = trimmed.data();
  const char* last = first + trimmed.size();
  const auto [end, error] = std::from_chars(first, last, value);
  // The number must fill the whole text: "12" passes, while "12A" and a value beyond 32 bits fail,
  // and Bus then tries the text as a name and kV.
  return error == std::errc() && end == last;
}

// Looks elements of the owner's case up for the lines of a block.
class TLineLookup {
 public:
  TLineLookup(TPowerSystem* ps, bool fromList) : ps_(ps), fromList_(fromList) {}

  // A bus item: a number, else a name and nominal kV text; with Labels also a bus label
  // (which wins when read from a list).
  TBus* Bus(const std::string& item, bool labels) const {
    if (!ps_) return nullptr;
    std::int32_t number = 0;
    TBus* byKey = ParseInteger(item, number) ? ps_->GetBusByNumber(number) : ps_->GetBusByNameKV(item);
    // From a line source a key hit ends the search, so the bus numbered 5 beats a bus labelled
    // "5"; from a list the label is still looked up and beats the key.
    if (!labels || (byKey && !fromList_)) return byKey;
    TBus* byLabel = dynamic_cast<TBus*>(Labelled(item, "Bus"));
    return byLabel ? byLabel : byKey;
  }
  // In a key form only a list never looks at labels.
  bool KeyFormLabels() const { return !fromList_; }
  // Without a case or a label manager nothing is found. The callers cast the result, so an object
  // of an unexpected type counts as not found too.
  TKyObject* Labelled(const std::string& label, std::string_view typeName) const {
    TKyLabelObjectManager* labels = ps_ ? ps_->LabelManager() : nullptr;
    return labels ? labels->FindObjectByLabel(TrimCopy(label), typeName) : nullptr;
  }

 private:
  TPowerSystem* ps_;
  bool fromList_;
};

// A device ID or circuit: the first two characters of the item.
std::string IdOf(const std::string& item) { return item.substr(0, 2); }

// Appends a share to a device's list (the only one when the list is empty).
void AppendShare(TDeviceOwnerList& list, std::int32_t owner, float percent) {
  list.Add(nullptr, -1, percent, owner);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Reading

int TOwnerObject::GetSubDataWriteMode(const TKyObjectClass& cls) {
  return BlockOf(cls) == TBlock::None ? 1 : 0;
}

bool TOwnerObject::AcceptsSubData(const TKyObjectClass& cls) const {
  return BlockOf(cls) == TBlock::None && TPSSubsystem::AcceptsSubData(cls);
}

bool TOwnerObject::ReadSubData(const TKyObjectClass& cls, TSubDataLineSource& source,
                               char delimiter, IKyLogSink* log) {
  return ReadBlock(cls, source, delimiter, log, false);
}

bool TOwnerObject::ReadSubDataFromList(const TKyObjectClass& cls,
                                       const std::vector<std::string>& lines, char delimiter,
                                       IKyLogSink* log) {
  TSubDataLineList source(lines);
  return ReadBlock(cls, source, delimiter, log, true);
}

// Returns whether the end line was met. Each line is carried out at once, so lines read before a
// source ran dry stay applied; a class outside the four returns false without taking a line.
bool TOwnerObject::ReadBlock(const TKyObjectClass& cls, TSubDataLineSource& source,
                             char delimiter, IKyLogSink* log, bool fromList) {
  const TBlock block = BlockOf(cls);
  if (block == TBlock::None) return false;
  TPowerSystem* ps = GetCase();
  const TLineLookup lookup(ps, fromList);
  const std::string me = whoAmI(2, 0);
  const std::int32_t number = GetNumber();
  // The label form takes from Low items up to the key form's count less one.
  const int low = block == TBlock::Gen || block == TBlock::Branch ? 2 : 1;
  // Key forms: bus; bus and ID; bus, ID and percentage; from bus, to bus, circuit and percentage.
  const int keyCount = block == TBlock::Bus ? 1 : block == TBlock::Load ? 2 : block == TBlock::Gen ? 3 : 4;
  bool closed = false;
  std::string raw;
  while (source.ReadStatement(raw)) {
    const std::string line = TrimCopy(raw);
    if (IsSubDataEndLine(line)) {
      closed = true;
      break;
    }
    // A line that cannot be parsed becomes an empty list and so ends in the entry-count message
    // below rather than stopping the block.
    const std::vector<std::string> items =
        KyParseDelimitedValues(StaticClass(), line, delimiter).value_or(std::vector<std::string>{});
    const int count = static_cast<int>(items.size());
    if (count < low) {
      LogPieces(log, "KYS_Log_WarningInownerthelinehastoomanyentries", {me, line});
      continue;
    }
    // A generator line with 2 items is label and percentage, with 3 it is bus, ID and percentage.
    // A bus has one item in either form, so lookup.Bus decides there.
    const bool labelForm = block != TBlock::Bus && count < keyCount;
    switch (block) {
      case TBlock::Bus: {
        TBus* bus = lookup.Bus(items[0], true);
        if (!bus) {
          LogPieces(log, "KYS_Log_WarningInownerbusnumberorlabelcouldnotbefound", {me, items[0]});
          continue;
        }
        // The number is kept in 16 bits: 40000 is stored as -25536 and comes back as 40000 through
        // an unsigned cast, as in the load case and in WriteSubData.
        bus->SetOwnerNumber(static_cast<std::int16_t>(static_cast<std::uint16_t>(number)));
        break;
      }
      case TBlock::Load: {
        TBusLoad* load = nullptr;
        if (labelForm) {
          load = dynamic_cast<TBusLoad*>(lookup.Labelled(items[0], "Load"));
          if (!load) {
            LogPieces(log, "KYS_Log_WarningInownerloadlabeledcouldnotbefound", {me, items[0]});
            continue;
          }
        } else {
          TBus* bus = lookup.Bus(items[0], lookup.KeyFormLabels());
          if (!bus) {
            LogPieces(log, "KYS_Log_WarningInownerbusforloadcouldnotbefound", {me, items[0], items[1]});
            continue;
          }
          load = bus->FindLoad(IdOf(items[1]));
          if (!load) {
            LogPieces(log, "KYS_Log_WarningInownerloadcouldnotbefound", {me, items[0] + "#" + items[1]});
            continue;
          }
        }
        // The owner linking after the block resets a load of its bus's owner to follow it.
        if (load->GetBus() && static_cast<std::uint16_t>(load->GetBus()->GetOwnerNum()) == number)
          load->FollowBusOwner();
        else
          load->SetOwner(this);
        break;
      }
      case TBlock::Gen:
      case TBlock::Branch: {
        const bool gen = block == TBlock::Gen;
        // The percentage closes the key form, at index 2 for a generator and 3 for a branch; items
        // beyond it are ignored.
        const std::string& percentText = labelForm ? items[1] : items[static_cast<std::size_t>(keyCount - 1)];
        TDeviceOwnerList* list = nullptr;
        std::string element;
        if (labelForm) {
          element = items[0];
          TKyObject* found = lookup.Labelled(items[0], gen ? "Gen" : "Branch");
          // The cast is made for the wanted type alone, so list stays null both for an unknown
          // label and for the label of another type of element.
          if (auto* g = gen ? dynamic_cast<TGen*>(found) : nullptr) list = &g->EnsureOwnerList();
          if (auto* b = gen ? nullptr : dynamic_cast<TTRLine*>(found)) list = &b->EnsureOwnerList();
          if (!list) {
            LogPieces(log, gen ? "KYS_Log_WarningInownergenlabeledcouldnotbefound"
                               : "KYS_Log_WarningInownerlinelabeledcouldnotbefound",
                      {me, items[0]});
            continue;
          }
        } else if (gen) {
          element = items[0] + "#" + items[1];
          TBus* bus = lookup.Bus(items[0], lookup.KeyFormLabels());
          if (!bus) {
            LogPieces(log, "KYS_Log_WarningInownerbusforgencouldnotbefound", {me, items[0], items[1]});
            continue;
          }
          TGen* unit = bus->FindGen(IdOf(items[1]));
          if (!unit) {
            LogPieces(log, "KYS_Log_WarningInownergencouldnotbefound", {me, element});
            continue;
          }
          list = &unit->EnsureOwnerList();
        } else {
          element = items[0] + "#" + items[1] + "#" + items[2];
          TBus* from = lookup.Bus(items[0], lookup.KeyFormLabels());
          TBus* to = lookup.Bus(items[1], lookup.KeyFormLabels());
          if (!from || !to) {
            LogPieces(log, "KYS_Log_WarningInowneroneofthebusesforlinecouldnotbefound", {me, element});
            continue;
          }
          TTRLine* branch = from->FindBranch(to, IdOf(items[2]));
          if (!branch) {
            LogPieces(log, "KYS_Log_WarningInownerlinecktcouldnotbefound",
                      {me, items[0] + "#" + items[1], items[2]});
            continue;
          }
          list = &branch->EnsureOwnerList();
        }
        double percent = 0;
        // An unreadable percentage does not drop the line: the share is still added, with 0
        // percent, after the message.
        if (!StringClass::TryValToDouble(TrimCopy(percentText), percent)) {
          percent = 0;
          LogPieces(log, gen ? "KYS_Log_WarningInownergenthefractionisnotanumber"
                             : "KYS_Log_WarningInownerlinethefractionisnotanumber",
                    {me, element, percentText});
        }
        AppendShare(*list, number, static_cast<float>(percent));
        break;
      }
      case TBlock::None:
        break;
    }
  }
  if (ps) {
    // This runs even when the end line is missing or lines were skipped, since earlier lines may
    // already have changed owners. With linking deferred the case just gets a mark, which spares a
    // relinking after each block.
    if (ps->GetOwnerLinksDeferred())
      ps->SetOwnersChanged(true);
    else
      ps->Owners().LinkOwnedElements(false);
  }
  return closed;
}

// ---------------------------------------------------------------------------------------
// Writing

namespace {

// Forms the items of a written line. The identifier style is asked once, at construction, so it
// cannot change in the middle of a block; an element without a label still falls back to its key.
class TLineWriter {
 public:
  TLineWriter(const TOwnerObject& owner, char delimiter)
      : labels_(owner.GetCase() ? owner.GetCase()->LabelManager() : nullptr),
        style_(AuxKeyIdentifierStyle()),
        delimiter_(delimiter) {}

  // The element's label in double quotes when the label style is chosen and it has one;
  // empty otherwise.
  std::string Label(const TKyObject* element) const {
    if (style_ != KyKeyIdentifierLabel || !labels_) return {};
    const TKyLabelObject* label = labels_->GetPrimaryLabel(element);
    return label ? KyQuoteText(label->GetLabelText(), '"') : std::string();
  }
  // A missing bus is written as 0. The name and kV text is quoted so that it stays one item, and
  // in label style a bus without a label falls back to its number.
  std::string Bus(const TBus* bus) const {
    if (!bus) return "0";
    if (style_ == KyKeyIdentifierSecondary) return KyQuoteText(bus->GetNameNomVoltText(), '"');
    const std::string label = Label(bus);
    return label.empty() ? std::to_string(bus->GetBusNum()) : label;
  }
  // An ID or circuit without its blanks (a look-up trims them); quoted when empty or when
  // it holds a character that would split or cut the line.
  std::string Id(const std::string& id) const {
    const std::string trimmed = TrimCopy(id);
    // Outer blanks are dropped, so " 1" is written as 1. An ID such as A/B, or one holding the
    // delimiter, is quoted to stay one item; an empty one is quoted to keep its place on the line.
    if (!trimmed.empty() && trimmed.find_first_of(std::string("\"/") + delimiter_) == std::string::npos)
      return trimmed;
    return KyQuoteText(trimmed, '"');
  }
  char Delimiter() const { return delimiter_; }

 private:
  TKyLabelObjectManager* labels_;
  int style_;
  char delimiter_;
};

std::string Percent(float percent) { return FormatRealWithDecimalsDot(5, 1, percent); }

// This owner's share of the device: the first share of its number; a default-owned device
// is its bus's owner's at 100 percent. False when the owner holds none.
bool ShareOf(const TDeviceOwnerList* list, bool defaultOwned, std::int32_t busOwner,
             std::int32_t owner, float& percent) {
  // The list is not touched for a default-owned device, so the branch case may pass null for it.
  // With bus owner 7, owner 7 gets true and 100 percent, another owner gets false.
  if (defaultOwned) {
    percent = 100;
    return busOwner == owner;
  }
  for (const TDeviceOwner& share : list->Entries())
    if (share.Number == owner) {
      percent = share.Percent;
      return true;
    }
  return false;
}

}  // namespace

std::vector<std::string> TOwnerObject::WriteSubData(const TKyObjectClass& cls, char delimiter,
                                                    int indent) const {
  const TBlock block = BlockOf(cls);
  std::vector<std::string> lines;
  if (block == TBlock::None) return lines;
  const TLineWriter w(*this, delimiter);
  // A negative indent counts as none; cast as it is, it would become a huge length.
  const std::string pad(static_cast<std::size_t>(std::max(indent, 0)), ' ');
  const std::string d(1, delimiter);
  auto add = [&](const std::string& text) { lines.push_back(pad + "  " + text); };
  auto busOwner = [](const TBus* bus) {
    return bus ? static_cast<std::int32_t>(static_cast<std::uint16_t>(bus->GetOwnerNum())) : 0;
  };
  switch (block) {
    case TBlock::Bus:
      for (int i = 1; i <= BusCount(); ++i) add(w.Bus(GetBus(i)));
      break;
    case TBlock::Load:
      for (int i = 1; i <= LoadCount(); ++i) {
        const TBusLoad* load = GetLoad(i);
        if (load->GetOwnerNum() == 0) continue;  // follows its bus's owner
        const std::string label = w.Label(load);
        add(!label.empty() ? label : w.Bus(load->GetBus()) + d + w.Id(load->GetID()));
      }
      break;
    case TBlock::Gen:
      for (int i = 1; i <= GenCount(); ++i) {
        const TGen* gen = GetGen(i);
        float percent = 0;
        if (!ShareOf(gen->GetOwnerList(), gen->HasDefaultOwner(), busOwner(gen->GetBus()),
                     GetNumber(), percent))
          continue;
        const std::string label = w.Label(gen);
        // A 40 percent share of unit 1 at bus 5 gives the items 5, 1 and the percentage: three,
        // the count by which ReadBlock knows the key form. With a label there are two.
        add((!label.empty() ? label : w.Bus(gen->GetBus()) + d + w.Id(gen->GetID())) + d +
            Percent(percent));
      }
      break;
    case TBlock::Branch:
      for (int i = 1; i <= BranchCount(); ++i) {
        const TTRLine* branch = GetBranch(i);
        float percent = 0;
        const bool defaultOwned = HasDefaultOwner(*branch);
        // A default-owned branch belongs to the owner of its from bus, and its own list is left
        // out of play.
        if (!ShareOf(defaultOwned ? nullptr : branch->OwnerList(), defaultOwned,
                     busOwner(branch->GetFromBus()), GetNumber(), percent))
          continue;
        const std::string label = w.Label(branch);
        add((!label.empty() ? label
                            : w.Bus(branch->GetFromBus()) + d + w.Bus(branch->GetToBus()) + d +
                                  w.Id(branch->GetCircuit())) +
            d + Percent(percent));
      }
      break;
    case TBlock::None:
      break;
  }
  // Without lines the tags are left out as well, so the caller gets an empty result rather than an
  // empty block.
  if (lines.empty()) return lines;
  lines.insert(lines.begin(), pad + "<SUBDATA " + cls.objectName() + ">");
  lines.push_back(pad + "</SUBDATA>");
  return lines;
}

}  // namespace ky
