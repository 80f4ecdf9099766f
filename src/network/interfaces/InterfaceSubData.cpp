// Element texts of interfaces: splitting an element line, resolving its keyword and
// identifiers against the case (or testing them against one object), and the SUBDATA block
// of the elements in auxiliary files.
#include <algorithm>
#include <charconv>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/ElementKeyFields.h"
#include "network/branches/MSLine.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/dc/DCLine.h"
#include "network/groups/Area.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/Zone.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/InterfaceElementText.h"
#include "network/interfaces/InterfaceLinks.h"
#include "network/interfaces/InterfaceSubDataText.h"
#include "objects/KyLabels.h"
#include "objects/KyObjectText.h"
#include "objects/SGFieldList.h"
#include "objects/SubDataLineSource.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

// Takes the text as a number only if all of it is one: "12" gives 12, while "12A", a lone "+" and
// a value too large for int give nothing. The lookups below then treat the text as a name.
std::optional<int> InterfaceSubDataWholeNumber(std::string_view text) {
  if (text.empty()) return std::nullopt;
  int value = 0;
  // from_chars does not accept a leading plus sign, so it is stepped over.
  const char* begin = text.data() + (text.front() == '+' ? 1 : 0);
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(begin, end, value);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

// Trims each item and takes off its outer quotes. Blank items are dropped, so the items after them
// move up one place; an item written as "" is kept as an empty text and holds its place.
std::vector<std::string> CleanItems(std::vector<std::string> items) {
  std::vector<std::string> out;
  for (std::string& raw : items) {
    std::string item = TrimCopy(raw);
    if (item.empty()) continue;
    if (item.size() > 1 && item.front() == '"' && item.back() == '"') {
      const std::string inner = item.substr(1, item.size() - 2);
      item.clear();
      // Inside quotes a doubled quote stands for one. The second is skipped, so "A ""B""" becomes
      // A "B".
      for (std::size_t k = 0; k < inner.size(); ++k) {
        item += inner[k];
        if (inner[k] == '"' && k + 1 < inner.size() && inner[k + 1] == '"') ++k;
      }
    }
    out.push_back(std::move(item));
  }
  return out;
}

// These types have a far end, so their lines carry a far-end item before the weight. For the
// others the weight comes second.
bool IsBranchLikeKeyword(std::uint8_t type) {
  return type == KyIntElemBranch || type == KyIntElemBranchOpen ||
         type == KyIntElemBranchClose || type == KyIntElemDCLine || type == KyIntElemMSLine;
}

// The reverse of the unquoting in CleanItems: inner quotes are doubled, so the text comes back
// unchanged when it is split again.
std::string DoubleQuoted(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    out += c;
    if (c == '"') out += '"';
  }
  out += '"';
  return out;
}

}  // namespace

// The line "BRANCH 1 2 1" YES 0.5 gives keyword BRANCH, identifiers 1, 2 and 1, far end YES and
// weight 0.5. An empty Keyword tells the caller that the keyword is not known; Items and Tokens
// are filled even then, and the reader of unlinked elements uses them. Text after // is left out.
TElementLineParts SplitElementLine(std::string_view line, std::string_view delimiters) {
  TElementLineParts parts;
  parts.Items = CleanItems(StringClass::SplitQuotedStopAt(line, delimiters, "//", '"'));
  if (parts.Items.empty()) return parts;
  for (std::string& token : interfacetext::SplitIdentifier(UpperTrim(parts.Items[0])))
    parts.Tokens.push_back(std::move(token));
  if (parts.Tokens.empty()) return parts;
  const std::uint8_t type = InterfaceElementTypeOfKeyword(parts.Tokens[0]);
  if (type == KyIntElemUnlinked) return parts;
  parts.Keyword = parts.Tokens[0];
  // Missing identifiers stay empty, and tokens after the fourth are not used as identifiers but
  // remain in Tokens.
  for (std::size_t k = 0; k < 3; ++k)
    if (k + 1 < parts.Tokens.size()) parts.Id[k] = parts.Tokens[k + 1];
  const std::size_t n = parts.Items.size();
  if (IsBranchLikeKeyword(type)) {
    if (n >= 2) parts.FarEndText = parts.Items[1];
    if (n > 2) parts.WeightText = parts.Items[2];
  } else if (n >= 2) {
    parts.WeightText = parts.Items[1];
  }
  return parts;
}

// Splits at blanks and commas alike, because a stored line may have come from a file with either,
// and joins the items with the wanted delimiter. With a comma, "AREA 1 2" 0.5 becomes "AREA 1
// 2","0.5".
std::string RequoteElementLine(std::string_view line, char delimiter) {
  const std::vector<std::string> items =
      CleanItems(StringClass::SplitQuotedStopAt(line, " ,", "//", '"'));
  std::string out;
  for (std::size_t k = 0; k < items.size(); ++k) {
    if (k > 0) out += delimiter;
    out += DoubleQuoted(items[k]);
  }
  return out;
}

// ---------------------------------------------------------------------------------------
// Resolving

namespace {

// The resolution of one identifier text against a case.
class TElementResolver {
 public:
  using TResult = TInterface::TResolvedElement;

  explicit TElementResolver(TPowerSystem* ps) : ps_(ps) {}

  // A bus by number, name_kV text or label.
  TBus* Bus(const std::string& text) const {
    if (!ps_ || text.empty()) return nullptr;
    // A whole number is looked up as a number and nothing else. If no bus has it, the result is
    // null, even if a name or label has the same digits. Area and Zone do the same.
    if (const auto n = InterfaceSubDataWholeNumber(text)) return ps_->GetBusByNumber(*n);
    if (TBus* bus = ps_->GetBusByNameKV(text)) return bus;
    return dynamic_cast<TBus*>(Labelled(text, "Bus"));
  }

  // The buses that a non-numeric text may name as a name_kV key (one bus for a number or a
  // label).
  std::vector<TBus*> BusCandidates(const std::string& text) const {
    std::vector<TBus*> list;
    if (!ps_ || text.empty()) return list;
    if (!InterfaceSubDataWholeNumber(text)) ps_->GetBusesByNameKV(text, list);
    if (list.empty())
      if (TBus* bus = Bus(text)) list.push_back(bus);
    return list;
  }

  TKyObject* Labelled(const std::string& label, std::string_view typeName) const {
    // Covers a missing case, a missing label manager and an empty label, so callers can use it as
    // a last try without tests of their own.
    if (!ps_ || !ps_->LabelManager() || label.empty()) return nullptr;
    return ps_->LabelManager()->FindObjectByLabel(label, typeName);
  }

  TBusGroup* Area(const std::string& text) const {
    if (!ps_) return nullptr;
    if (const auto n = InterfaceSubDataWholeNumber(text)) return ps_->GetAreaByNumber(*n);
    if (TArea* area = ps_->GetAreaByName(text)) return area;
    return dynamic_cast<TArea*>(Labelled(text, "Area"));
  }

  TBusGroup* Zone(const std::string& text) const {
    if (!ps_) return nullptr;
    if (const auto n = InterfaceSubDataWholeNumber(text)) return ps_->GetZoneByNumber(*n);
    if (TZone* zone = ps_->GetZoneByName(text)) return zone;
    return dynamic_cast<TZone*>(Labelled(text, "Zone"));
  }

  // Tries each pair of candidate buses and takes the first pair joined by a branch with this
  // circuit. Failing that, the first identifier is tried as the label of the branch itself.
  void Branch(std::uint8_t type, const std::string& id1, const std::string& id2,
              const std::string& id3, const std::string& farEnd, TResult& r) const {
    TTRLine* found = nullptr;
    TBus* fromBus = nullptr;
    for (TBus* from : BusCandidates(id1)) {
      for (TBus* to : BusCandidates(id2)) {
        // With names that match several buses, both lists can hold the same one. A bus is not
        // paired with itself.
        if (from == to) continue;
        if ((found = from->FindBranch(to, id3))) {
          fromBus = from;
          break;
        }
      }
      if (found) break;
    }
    if (!found) {
      found = dynamic_cast<TTRLine*>(Labelled(id1, "Branch"));
      // A label says nothing about the order of the buses, so the branch's own from bus is used
      // and the direction comes out true.
      if (found) fromBus = found->GetFromBus();
    }
    if (!found) {
      r.ErrorText = "Branch " + id1 + " " + id2 + " " + id3 + " not found.";
      return;
    }
    Found(r, type, found);
    r.FarEnd = TextToBoolean(farEnd);
    // The direction tells whether the text names the buses in the branch's own order. For a branch
    // from bus 1 to bus 2, "1 2" gives true and "2 1" gives false.
    r.Direction = found->GetFromBus() == fromBus;
  }

  void DCLine(const std::string& id1, const std::string& id2, const std::string& id3,
              const std::string& farEnd, TResult& r) const {
    TBus* first = Bus(id1);
    TBus* second = Bus(id2);
    TDCLine* found = nullptr;
    // Unlike Branch, this uses one bus for each text. Only the first character of the circuit
    // counts, as a DC line has a one-character ID.
    if (first && second) found = first->FindDCLine(second, id3.empty() ? std::string() : id3.substr(0, 1));
    if (!found) {
      found = dynamic_cast<TDCLine*>(Labelled(id1, "DCLine"));
      // Found by label, the line is taken from its rectifier end, so the comparison below gives
      // true.
      if (found) first = found->GetRectifierBus();
    }
    if (!found) {
      r.ErrorText = "DC Line " + id1 + " " + id2 + " " + id3 + " not found.";
      return;
    }
    Found(r, KyIntElemDCLine, found);
    r.FarEnd = TextToBoolean(farEnd);
    r.Direction = found->GetRectifierBus() == first;
  }

  void MSLine(const std::string& id1, const std::string& id2, const std::string& id3,
              const std::string& farEnd, TResult& r) const {
    TBus* first = Bus(id1);
    TBus* second = Bus(id2);
    TMSLine* found = first && second ? first->FindMSLine(second, id3) : nullptr;
    if (!found) {
      found = dynamic_cast<TMSLine*>(Labelled(id1, "MultiSectionLine"));
      // As with a branch, a label gives no bus order, so the line's own from bus stands in and the
      // direction is true.
      if (found) first = found->GetFromBus();
    }
    if (!found) {
      r.ErrorText = "Multi-Section Line " + id1 + " " + id2 + " " + id3 + " not found.";
      return;
    }
    Found(r, KyIntElemMSLine, found);
    r.FarEnd = TextToBoolean(farEnd);
    r.Direction = found->GetFromBus() == first;
  }

  // Areas and zones follow the same rules and differ only in the lookup and the words of the
  // messages.
  void Groups(std::uint8_t type, const std::string& id1, const std::string& id2,
              TResult& r) const {
    const bool areas = type == KyIntElemArea;
    const std::string kindWord = areas ? "Area" : "Zone";
    TBusGroup* first = areas ? Area(id1) : Zone(id1);
    // "0" (or nothing) names no second group: the first group's ties to every group.
    const bool noSecond = id2.empty() || id2 == "0";
    TBusGroup* second = noSecond ? nullptr : (areas ? Area(id2) : Zone(id2));
    if (first && (noSecond || second)) {
      // Ties from a group to itself make no sense, so this is an error even though both texts were
      // found. Two different texts can lead here, for example the number and the name of one area.
      if (first == second) {
        r.ErrorText = "From and To " + kindWord + "s can not be the same.";
        return;
      }
      Found(r, type, first);
      r.OtherGroup = second;
      return;
    }
    std::string why;
    // Reached when the first group is missing or a named second one is. A second group that was
    // never named is not reported as missing.
    if (!first && !second && !noSecond)
      why = "From and To " + kindWord + "s do not exist in case.";
    else if (!first)
      why = "From " + kindWord + " does not exist in case.";
    else
      why = "To " + kindWord + "s does not exist in case.";
    r.ErrorText = "Tie lines from " + kindWord + " " + id1 + " to " + kindWord + " " + id2 +
                  " not found because " + why;
  }

  void Device(std::uint8_t type, const std::string& id1, const std::string& id2,
              TResult& r) const {
    const bool gen = type == KyIntElemGen;
    TKyObject* found = nullptr;
    if (TBus* bus = Bus(id1))
      found = gen ? static_cast<TKyObject*>(bus->FindGen(id2))
                  : static_cast<TKyObject*>(bus->FindLoad(id2));
    // The label is also tried when the bus exists but has no such device, since the first text may
    // be the label of the device and not a bus.
    if (!found) found = Labelled(id1, gen ? "Gen" : "Load");
    if (!found) {
      r.ErrorText = (gen ? "Generator " : "Load ") + id1 + " " + id2 + " not found.";
      return;
    }
    Found(r, type, found);
  }

  void InjectionGroup(const std::string& id1, TResult& r) const {
    TKyObject* found = interfacelinks::FindInjectionGroupByName(ps_, id1);
    if (!found) found = Labelled(id1, "InjectionGroup");
    if (!found) {
      r.ErrorText = "Injection Group " + id1 + " not found.";
      return;
    }
    Found(r, KyIntElemInjGroup, found);
  }

  void Interface(const std::string& id1, TResult& r) const {
    TKyObject* found = ps_ ? ps_->FindInterfaceByName(id1) : nullptr;
    if (!found) found = Labelled(id1, "Interface");
    if (!found) {
      r.ErrorText = "Interface " + id1 + " not found.";
      return;
    }
    Found(r, KyIntElemInterface, found);
  }

 private:
  // NotFound is cleared only here, so a lookup that fails has just to set its message. The far end
  // and direction are not touched; the line types set them after this call.
  static void Found(TResult& r, std::uint8_t type, TKyObject* element) {
    r.Type = type;
    r.Element = element;
    r.NotFound = false;
    r.ErrorText.clear();
  }

  TPowerSystem* ps_;
};

}  // namespace

// Cleans the texts, picks the lookup by keyword and adds the weight. An unknown keyword returns a
// result that is not found and has no error text. When an object is given, the call tests whether
// the texts mean that object.
TInterface::TResolvedElement TInterface::ResolveElementText(
    std::string_view keyword, std::string_view id1, std::string_view id2, std::string_view id3,
    std::string_view farEndText, std::string_view weightText, const TKyObject* object) const {
  TResolvedElement r;
  const std::string k = UpperTrim(keyword);
  const std::string a = UpperTrim(id1);
  const std::string b = UpperTrim(id2);
  const std::string c = UpperTrim(id3);
  const std::string f = UpperTrim(farEndText);
  const std::string w = UpperTrim(weightText);
  const TElementResolver resolve(case_);
  const std::uint8_t type = InterfaceElementTypeOfKeyword(k);
  switch (type) {
    case KyIntElemBranch:
    case KyIntElemBranchOpen:
    case KyIntElemBranchClose:
      resolve.Branch(type, a, b, c, f, r);
      break;
    case KyIntElemArea:
    case KyIntElemZone:
      resolve.Groups(type, a, b, r);
      break;
    case KyIntElemDCLine:
      resolve.DCLine(a, b, c, f, r);
      break;
    case KyIntElemMSLine:
      resolve.MSLine(a, b, c, f, r);
      break;
    case KyIntElemGen:
    case KyIntElemLoad:
      resolve.Device(type, a, b, r);
      break;
    case KyIntElemInjGroup:
      resolve.InjectionGroup(a, r);
      break;
    case KyIntElemInterface:
      resolve.Interface(a, r);
      break;
    default:
      return r;
  }
  // Matching mode: the texts must name the given object.
  if (object && !r.NotFound && r.Element != object && r.OtherGroup != object) {
    const TResolvedElement none;
    return none;
  }
  if (!r.NotFound && !w.empty()) {
    double weight = 1.0;
    // A weight that is no number leaves the default in place and does not make the element fail.
    if (StringClass::TryValToDouble(w, weight)) r.Weight = static_cast<float>(weight);
  }
  return r;
}

TInterface::TResolvedElement TInterface::ParseElementText(std::string_view text,
                                                          char delimiter) const {
  // The items are the keyword and the identifiers themselves.
  std::vector<std::string> tokens;
  // With a blank as delimiter the whole text is one identifier and is split by the identifier
  // rules. With another delimiter each item is one token, so BRANCH,1,2,1 gives four.
  if (delimiter == ' ') {
    const std::vector<std::string> items = CleanItems({std::string(text)});
    if (!items.empty()) tokens = interfacetext::SplitIdentifier(items[0]);
  } else {
    for (const std::string& item :
         CleanItems(StringClass::SplitQuotedStopAt(text, std::string_view(&delimiter, 1), "//", '"'))) {
      const std::vector<std::string> token = interfacetext::SplitIdentifier(item);
      // The split takes off quotes inside the item. An empty item still adds an empty token, so
      // the ones after it keep their places.
      tokens.push_back(token.empty() ? std::string() : token.front());
    }
  }
  if (tokens.empty() || InterfaceElementTypeOfKeyword(tokens[0]) == KyIntElemUnlinked) return {};
  // The call below reads four tokens, so a short text is filled up with empty ones. Without this,
  // "AREA 1" would read past the end of the list.
  tokens.resize(std::max<std::size_t>(tokens.size(), 4));
  return ResolveElementText(tokens[0], tokens[1], tokens[2], tokens[3], {}, {}, nullptr);
}

TInterfaceElement* TInterface::FindElementByText(std::string_view text, char delimiter) const {
  const TResolvedElement r = ParseElementText(text, delimiter);
  if (r.NotFound) return nullptr;
  // The direction is not compared, so a branch named with its buses in the other order finds the
  // same element.
  return FindElement(r.Type, r.Element, r.OtherGroup);
}

TInterfaceElement* TInterface::AddElementFromText(std::string_view text, char delimiter) {
  const TResolvedElement r = ParseElementText(text, delimiter);
  if (r.NotFound) return nullptr;
  // This text form has no far end or weight, so the element starts with false and 1. The direction
  // follows from the order of the buses.
  return AddElement(r.Type, r.Element, r.OtherGroup, false, r.Direction, 1.0F);
}

// ---------------------------------------------------------------------------------------
// SUBDATA

namespace {

bool IsElementBlockClass(const TKyObjectClass& cls) {
  // Classes are compared by address, as each has one static class object.
  return &cls == &TInterfaceElement::StaticClass() || &cls == &TInterfaceAElement::StaticClass() ||
         &cls == &TInterfaceBElement::StaticClass();
}

}  // namespace

bool TInterface::AcceptsSubData(const TKyObjectClass& cls) const {
  // Narrower than the test in ReadSubData and WriteSubData, which also take the A and B element
  // classes when called with them.
  return &cls == &TInterfaceElement::StaticClass();
}

int TInterface::SubDataWriteMode(const TKyObjectClass& cls) const {
  return &cls == &TInterfaceElement::StaticClass() ? 0 : 1;
}

bool TInterface::ReadSubData(const TKyObjectClass& cls, TSubDataLineSource& source,
                             char delimiter, IKyLogSink* log) {
  if (!IsElementBlockClass(cls)) return false;
  bool closed = false;
  ReadElementsFromBlock(cls, source, delimiter, log, closed);
  // False means that the source ran out before the end line. The elements read up to then stay in
  // the interface.
  return closed;
}

void TInterface::ReadElementsFromBlock(const TKyObjectClass& /*cls*/, TSubDataLineSource& source,
                                       char delimiter, IKyLogSink* log, bool& closed) {
  // A block replaces the elements and does not add to them, so with two blocks for one interface
  // the second wins. The old elements are gone even if the new block turns out empty or is never
  // closed.
  ClearElements();
  std::string raw;
  closed = false;
  while (source.ReadStatement(raw)) {
    const std::string line = TrimCopy(raw);
    if (IsSubDataEndLine(line)) {
      closed = true;
      return;
    }
    AddElementFromSubDataLine(line, delimiter, log);
  }
}

bool TInterface::AddElementFromSubDataLine(std::string_view line, char delimiter, IKyLogSink* log) {
  const TElementLineParts parts = SplitElementLine(line, std::string_view(&delimiter, 1));
  // Blank lines, comments and unknown keywords end here without an element or a message. Only a
  // known keyword whose object is missing is kept as unlinked below.
  if (parts.Keyword.empty()) return false;
  const TResolvedElement r = ResolveElementText(parts.Keyword, parts.Id[0], parts.Id[1], parts.Id[2],
                                                parts.FarEndText, parts.WeightText, nullptr);
  if (!r.NotFound) {
    AddElement(r.Type, r.Element, r.OtherGroup, r.FarEnd, r.Direction, r.Weight);
    return true;
  }
  // The log may be null. The message is put together from three stored texts with the interface,
  // the element's key and the reason between them; the element is kept with or without it.
  if (log) {
    const std::string key = "KYS_Log_WarningElementofinterfacelabelednotfound";
    WideString text = GetLogText("Globals2", key + ":1");
    text += UTF8ToWide(whoAmI(2, 0));
    text += GetLogText("Globals2", key + ":2");
    text += UTF8ToWide(UpperTrim(parts.Items[0]));
    text += GetLogText("Globals2", key + ":3");
    text += UTF8ToWide(r.ErrorText);
    log->AddLine(text, false);
  }
  float weight = 1.0F;
  double w = 1.0;
  if (!parts.WeightText.empty() && StringClass::TryValToDouble(TrimCopy(parts.WeightText), w))
    weight = static_cast<float>(w);
  if (TInterfaceElement* e = AddElement(KyIntElemUnlinked, nullptr, nullptr, false, false, weight))
    e->SetUnlinkedTexts(std::string(line), parts.Tokens);
  return true;
}

// An empty result means that the element gets no line: an unlinked one while saving these is
// turned off, or one without an identifier in this key style.
std::string TInterface::ElementSubDataText(const TInterfaceElement& element, char delimiter, int keyStyle) const {
  if (element.GetElementType() == KyIntElemUnlinked) {
    if (!SaveUnlinkedInterfaceElements()) return {};
    return RequoteElementLine(element.GetStoredLine(), delimiter);
  }
  const std::string id = element.BuildIdentifierText(keyStyle);
  if (id.empty()) return {};
  bool direction = false;
  float weight = 1.0F;
  bool farEnd = false;
  // The values are asked for in the chosen key style and not read straight from the element, so
  // they fit the identifier built above.
  element.LabelStyleView(keyStyle, direction, weight, farEnd);
  std::string text = "\"" + id + "\"";
  // Written even when it is no, because the reader takes the second item of these types as the far
  // end. Leaving it out would put the weight in its place.
  if (IsBranchLikeElementType(element.GetElementType()))
    text += delimiter + KyBooleanToYesNo(farEnd);
  // A weight of 1 is what the reader assumes, so it is left out. Other weights are written so that
  // they read back as the same value.
  if (weight != 1.0F) text += delimiter + FormatSingleRoundTrip(weight);
  return text;
}

std::vector<std::string> TInterface::WriteSubData(const TKyObjectClass& cls, char delimiter,
                                                  int indent) const {
  if (!IsElementBlockClass(cls)) return {};
  // A negative indent counts as 0; turned into an unsigned size it would ask for a huge string.
  const std::string pad(static_cast<std::size_t>(std::max(indent, 0)), ' ');
  std::vector<std::string> lines;
  // The block bears the name of the class asked for, but its lines come from the same element list
  // for all three classes. An interface without elements still gets an opening and a closing line,
  // which clears the list when read back.
  lines.push_back(pad + "<SUBDATA " + cls.objectName() + ">");
  const int keyStyle = AuxKeyIdentifierStyle();
  for (const auto& e : elements_) {
    const std::string text = ElementSubDataText(*e, delimiter, keyStyle);
    if (!text.empty()) lines.push_back(pad + "  " + text);
  }
  lines.push_back(pad + "</SUBDATA>");
  return lines;
}

}  // namespace ky
