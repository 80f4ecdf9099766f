#include "files/AuxRecordValues.h"

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "files/AuxNumberWords.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/GenBid.h"
#include "network/groups/StudyTrans.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyGenericDataModel.h"
#include "objects/KyObject.h"
#include "objects/SGFieldList.h"
#include "objects/StatusText.h"
#include "objects/PutDataRefusals.h"
#include "objects/ScriptRunner.h"

namespace ky {

namespace {

// A text that a number field takes although it is no number: a reference to another field
// ("@...") or to a model expression ("&..."), and the texts numbers that are not finite are
// written as.
bool TakenAsNumber(std::string_view text) {
  if (text.front() == '@' || text.front() == '&') return true;
  std::string upper = AsciiUpperText(text);
  if (upper.front() == '-' || upper.front() == '+') upper.erase(0, 1);
  return upper == "INF" || upper == "NAN";
}

bool IsNumberText(std::string_view text) {
  text = TrimBlankView(text);
  return !text.empty() && (TakenAsNumber(text) || StrictRealText(text));
}

bool HoldsControlCharacter(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u < 32 && c != '\t' && c != '\n' && c != '\r') || u == 127;
  });
}

bool IsKeyPosition(const TKyKeyLayout* keys, int position) {
  if (!keys) return false;
  const auto end = keys->KeyPositions.begin() + keys->KeyCount;
  return std::find(keys->KeyPositions.begin(), end, position) != end;
}

bool IsAnyKeyPosition(const TKyKeyLayout* keys, int position) {
  return IsKeyPosition(keys, position) ||
         (keys && std::find(keys->ExtraKeyPositions.begin(), keys->ExtraKeyPositions.end(), position) !=
                      keys->ExtraKeyPositions.end());
}

std::string PresentText(const TKyObject& object, const TSGFieldTypeBusLoc& field) {
  return object.SGGetField(field.FieldType, field.Location, 0, static_cast<std::uint8_t>(KyRoundTripDecimals));
}

// The real fields whose shown value is their object's state, not the number last written:
// a branch's flows (computed from its buses' voltages; a written flow is kept for a case
// read without its solution), an owner's share (the shares of an element's owners are
// scaled to 100 percent together) and a model expression's value (its expression's).
bool ShowsObjectState(std::uint16_t fieldType) {
  const std::string_view name = KyFieldCapRec(fieldType).VariableName;
  return name == "LineMW" || name == "LineMVR" || name == "OwnPercent" || name == "CustomExpression";
}

// Whether a real field that was given a number shows it: within the precision of a single
// (two units of its last place), the precision most fields keep.
bool ShowsTheNumber(double given, double shown) {
  constexpr double kSingle = 2.0 / (1 << 23);
  return std::fabs(given - shown) <= kSingle * std::max(1.0, std::fabs(given));
}

// Why a real field that took a number shows another (its setter said nothing): a whole
// number for a fraction, or the number it shows instead.
std::string OtherNumberShownReason(double given, double shown, double old) {
  if (ShowsTheNumber(old, shown)) return "the field does not take this number";
  if (shown == std::trunc(shown) && given != std::trunc(given) && std::fabs(given - shown) < 1)
    return "the field holds whole numbers";
  return "the field would hold " + FormatRealRoundTrip(shown) + " instead";
}

std::string ControlCharacterText(const TFieldPlace& place, std::string_view text) {
  return FieldValueProblemText(place, text, "holds a control character");
}

// What is wrong with a number a number field is given ("INF", "NAN" and "1e39" read as
// numbers but no field holds them); empty when the field may take it. A reference ('@', '&')
// is the referred field's value and is not looked at here.
std::string NumberRangeProblem(std::uint16_t kind, std::string_view text) {
  text = TrimBlankView(text);
  if (text.front() == '@' || text.front() == '&') return {};
  return FieldNumberProblem(text, kind == KyFieldKindInteger ? KyWholeFieldRange : KyRealFieldRange);
}

// The digits of a number text whose value is whole but that is written otherwise ("5e1",
// "7.0", "+2", "1E3"); none for a text that is its digits already, for a fraction and for a
// reference. (Every whole number a field holds is below 2^53, so the digits are exact.)
std::optional<std::string> WholeNumberDigits(std::string_view text) {
  text = TrimBlankView(text);
  if (text.empty() || text.front() == '@' || text.front() == '&') return std::nullopt;
  const std::optional<double> x = StrictRealText(text);
  if (!x || *x != std::trunc(*x) || std::fabs(*x) > KyLargestFieldNumber) return std::nullopt;
  // A negative zero stays as it was written ("-0"): a message that names it quotes it so.
  std::string digits = *x == 0 && std::signbit(*x) ? "-0" : std::to_string(static_cast<std::int64_t>(*x));
  if (digits == text) return std::nullopt;
  return digits;
}

// The field's present text is a number: a value that is none (a word, a blank) is no value
// of it. A field that shows words ("YES", a date) takes them itself.
bool PresentTextIsNumber(const TKyObject& object, const TSGFieldTypeBusLoc& field) {
  const std::string present =
      object.SGGetField(field.FieldType, field.Location, 0, static_cast<std::uint8_t>(KyRoundTripDecimals));
  return !TrimBlankView(present).empty() && IsNumberText(present);
}

// The field's present text is "YES" or "NO": the field takes yes or no.
bool PresentTextIsYesOrNo(const TKyObject& object, const TSGFieldTypeBusLoc& field) {
  const std::string_view present = TrimBlankView(
      object.SGGetField(field.FieldType, field.Location, 0, static_cast<std::uint8_t>(KyRoundTripDecimals)));
  return present == "YES" || present == "NO";
}

// The field's present text is a number with a fraction: a field the table counts whole that
// holds fractions (a display style's overhang).
bool PresentTextIsFraction(const TKyObject& object, const TSGFieldTypeBusLoc& field) {
  const std::string present =
      object.SGGetField(field.FieldType, field.Location, 0, static_cast<std::uint8_t>(KyRoundTripDecimals));
  const std::optional<double> x = StrictRealText(TrimBlankView(present));
  return x && *x != std::trunc(*x);
}

// A number field's value that is the number it shows (written at another precision or in
// another form): no change of it.
bool SameNumberText(std::uint16_t fieldType, std::string_view value, std::string_view shown) {
  const auto& cap = KyFieldCapRec(fieldType);
  if (cap.Kind != KyFieldKindReal && cap.Kind != KyFieldKindInteger) return false;
  const std::optional<double> a = StrictRealText(TrimBlankView(value));
  const std::optional<double> b = StrictRealText(TrimBlankView(shown));
  if (!a || !b) return false;
  if (*a == *b) return true;
  // A single is the same single as it is, times 100 (a percentage, the usual MVA base) or
  // times the MVA base shown.
  const auto sameThrough = [&](double scale) {
    return scale > 0 && static_cast<float>(*a / scale) == static_cast<float>(*b / scale);
  };
  return cap.Single && (sameThrough(1.0) || sameThrough(100.0) || sameThrough(KySingleFieldScale()));
}

// True when the field shows the value a file gave it: the same text, or the same number to
// the 15 significant digits a decimal text keeps of a double (a result written at the
// writer's precision).
bool ShowsTheFileValue(std::uint16_t fieldType, std::string_view value, std::string_view shown) {
  if (TrimBlankView(value) == TrimBlankView(shown) || SameNumberText(fieldType, value, shown)) return true;
  if (KyFieldCapRec(fieldType).Kind != KyFieldKindReal) return false;
  const std::optional<double> a = StrictRealText(TrimBlankView(value));
  const std::optional<double> b = StrictRealText(TrimBlankView(shown));
  if (!a || !b) return false;
  char first[32];
  char second[32];
  std::snprintf(first, sizeof first, "%.15g", *a);
  std::snprintf(second, sizeof second, "%.15g", *b);
  return std::string_view(first) == std::string_view(second);
}

// The other field of a limit pair (GenMWMax and GenMWMin, SSVHigh and SSVLow), with whether
// the field given is the upper one; none for a field of no pair.
std::optional<std::pair<std::uint16_t, bool>> LimitPartner(std::uint16_t fieldType) {
  const std::string_view name = KyFieldCapRec(fieldType).VariableName;
  static constexpr std::pair<std::string_view, std::string_view> kSuffixes[] = {{"Max", "Min"}, {"High", "Low"}};
  for (const auto& [upper, lower] : kSuffixes) {
    for (const bool isUpper : {true, false}) {
      const std::string_view own = isUpper ? upper : lower;
      if (!name.ends_with(own) || name.size() == own.size()) continue;
      const std::string other = std::string(name.substr(0, name.size() - own.size())) +
                                std::string(isUpper ? lower : upper);
      if (const std::optional<std::uint16_t> partner = FindFieldTypeByVariableName(other))
        return std::pair{*partner, isUpper};
    }
  }
  return std::nullopt;
}

}  // namespace

std::string AuxRefusedRecordValue(const TKyObjectClass& cls, const TSGFieldList& fields, const TKyKeyLayout* keys,
                                  std::vector<std::string>& values, const TKyObject* object,
                                  const TAuxValuePlace& place, bool blankRefused) {
  for (int p = 0; p < fields.Count() && static_cast<std::size_t>(p) < values.size(); ++p) {
    std::string& value = values[static_cast<std::size_t>(p)];
    const bool control = HoldsControlCharacter(value);
    const TSGFieldTypeBusLoc* field = fields.GetField(p);
    const std::uint16_t kind = field && field->FieldType != 0 ? KyFieldCapRec(field->FieldType).Kind : KyFieldKindText;
    if (kind == KyFieldKindReal || kind == KyFieldKindInteger) {
      // A control character anywhere (a NUL after the digits, which a trim would pass over)
      // makes the value no number.
      if (control) return NotANumberText(place(p), value);
      if (IsNumberText(value)) {
        std::string problem = NumberRangeProblem(kind, value);
        // A field the table counts whole that shows a fraction holds fractions (a display
        // style's overhang): only a field that shows a whole number refuses one.
        if (problem.rfind("is not a whole number", 0) == 0 &&
            (object ? PresentTextIsFraction(*object, *field) : !IsKeyPosition(keys, p)))
          problem.clear();
        if (!problem.empty()) return FieldValueProblemText(place(p), value, problem);
        if (std::optional<std::string> digits = WholeNumberDigits(value)) value = std::move(*digits);
        continue;
      }
      if (TrimBlankView(value).empty()) {
        if (blankRefused && object && !IsKeyPosition(keys, p) && PresentTextIsNumber(*object, *field))
          return MissingNumberText(place(p));
        continue;
      }
      if (IsAuxNumberFieldWord(cls, field->FieldType, value)) continue;
      if (!IsKeyPosition(keys, p) && (!object || !PresentTextIsNumber(*object, *field))) continue;
      return NotANumberText(place(p), value);
    }
    // A blank is neither yes nor no: a yes-or-no field (one that shows "YES" or "NO") would
    // read it as no without a word.
    if (object && kind == KyFieldKindText && !IsAnyKeyPosition(keys, p) && IsBlankFieldText(value) &&
        PresentTextIsYesOrNo(*object, *field))
      return RefusedValueText(place(p), value, std::string("a blank is neither yes nor no; ") + KyYesNoWordsReason);
    if (control) return ControlCharacterText(place(p), value);
  }
  return {};
}

void TAuxRecordUndo::Note(TKyObject& object, std::uint16_t fieldType, int location, std::string text) {
  notes_.push_back({&object, fieldType, location, std::move(text), {}});
}

void TAuxRecordUndo::NoteAction(std::function<void()> putBack) {
  notes_.push_back({nullptr, 0, 0, {}, std::move(putBack)});
}

void TAuxRecordUndo::PutBack() {
  for (auto note = notes_.rbegin(); note != notes_.rend(); ++note) {
    if (note->Action) note->Action();
    else note->Object->PutData(note->FieldType, note->Text, note->Location);
  }
  notes_.clear();
}

namespace {

// The head of the chain of points of the curve the object owns (a unit's bid curve, a load's
// benefit curve, a transaction's curve); null for an object without one.
TGenBid** CurveHeadOf(TKyObject& object) {
  if (auto* gen = dynamic_cast<TGen*>(&object)) return &gen->BidCurve();
  if (auto* load = dynamic_cast<TBusLoad*>(&object)) return &load->BenefitCurve();
  if (auto* transaction = dynamic_cast<TStudyTrans*>(&object)) return &transaction->BidCurve();
  return nullptr;
}

// What puts the curve's points back as they are now: a write of a point past the end appends
// one, and a count of points adds or removes them, which no point's text takes back. The
// points still there keep their place and take their MW and price again; those added go, and
// those removed come back as points of the kind of the first one.
std::function<void()> CurvePutBack(TKyObject& owner, TGenBid*& head) {
  std::vector<std::pair<float, float>> points;
  for (const TGenBid* p = head; p; p = p->Next()) points.emplace_back(p->GetMW(), p->GetStoredPrice());
  const TGenBidClass* kind = head ? dynamic_cast<const TGenBidClass*>(&head->Class()) : nullptr;
  return [&owner, &head, points = std::move(points), kind] {
    const int count = static_cast<int>(points.size());
    TGenBid::Truncate(head, count);
    TGenBid* last = nullptr;
    for (int n = 1; n <= count; ++n) {
      TGenBid* p = TGenBid::GetNthPoint(head, n);
      if (!p) {
        p = (kind ? *kind : TGenBid::StaticClass()).NewPoint(&owner, 0.0F, 0.0F, nullptr);
        if (last) last->SetNext(p);
        else head = p;
      }
      p->SetMW(points[static_cast<std::size_t>(n - 1)].first);
      p->SetPrice(points[static_cast<std::size_t>(n - 1)].second);
      last = p;
    }
  };
}

}  // namespace

std::string AuxApplyRecordValues(TKyObject& object, const TSGFieldList& fields, const TKyKeyLayout* keys,
                                 const std::vector<std::string>& values, int level, bool allowKeyFields,
                                 const std::vector<int>* order, const TAuxValuePlace& place, TAuxRecordUndo* undo,
                                 std::vector<int>* loggedRefusals, std::vector<std::string>* loggedReasons,
                                 std::vector<std::string>* warnings, std::vector<int>* readOnlyPassedOver) {
  TAuxRecordUndo own;
  TAuxRecordUndo& taken = undo ? *undo : own;
  // The curve's points go back last, once the values of its points are back.
  if (TGenBid** head = CurveHeadOf(object)) taken.NoteAction(CurvePutBack(object, *head));
  // The texts before, by position.
  std::vector<std::string> before(values.size());
  for (int p = 0; p < fields.Count() && static_cast<std::size_t>(p) < values.size(); ++p)
    if (const TSGFieldTypeBusLoc* field = fields.GetField(p); field && field->FieldType != 0)
      before[static_cast<std::size_t>(p)] = PresentText(object, *field);
  std::vector<int> refused;
  std::vector<std::string> reasons;
  KyPutDataFromListsNotingRefusals(object, fields, values, nullptr, level, allowKeyFields, order, &refused,
                                   &reasons);
  // The reason the setter gave for the value it did not take.
  const auto reasonOf = [&](int p) { return reasons[static_cast<std::size_t>(p)]; };
  const auto logRefusal = [&](int p, std::string reason) {
    loggedRefusals->push_back(p);
    if (loggedReasons) loggedReasons->push_back(std::move(reason));
  };
  // How many of the record's values ask a field for a change.
  int changing = 0;
  for (int p = 0; p < fields.Count() && static_cast<std::size_t>(p) < values.size(); ++p) {
    const TSGFieldTypeBusLoc* field = fields.GetField(p);
    const std::string& value = values[static_cast<std::size_t>(p)];
    if (field && field->FieldType != 0 && !IsBlankFieldText(value) && !IsAnyKeyPosition(keys, p) &&
        TrimBlankView(value) != TrimBlankView(before[static_cast<std::size_t>(p)]))
      ++changing;
  }
  std::string refusal;
  for (int p = 0; p < fields.Count() && static_cast<std::size_t>(p) < values.size(); ++p) {
    const TSGFieldTypeBusLoc* field = fields.GetField(p);
    if (!field || field->FieldType == 0) continue;
    const std::string& value = values[static_cast<std::size_t>(p)];
    const std::string& old = before[static_cast<std::size_t>(p)];
    const bool wasRefused = std::find(refused.begin(), refused.end(), p) != refused.end();
    // Only a field the record may enter is written (KyPutDataFromListsNotingRefusals).
    const int authority = object.EnterAuthorityLevel(field->FieldType, field->Location);
    const bool entered = authority != KyAuthorityNever &&
                         (authority >= level || (allowKeyFields && authority == KyAuthorityKeyField));
    const bool changes = !IsBlankFieldText(value) && !IsAnyKeyPosition(keys, p) &&
                         TrimBlankView(value) != TrimBlankView(old) && value.front() != '@' && value.front() != '&';
    // A field no user writes (a count, a result) refuses a value other than the one it shows:
    // a statement or a call that asks for it changes nothing. A DATA record passes over it: the
    // files of results (and of the program's own file-format fields) carry such values beside
    // the data they are read for.
    if (!entered && changes && !loggedRefusals && !SameNumberText(field->FieldType, value, old)) {
      const std::string reason = authority == KyAuthorityNever ? "the field is read-only"
                                 : authority == KyAuthorityKeyField
                                     ? "the field is a key, set only where the key values name one object"
                                     : "the field cannot be changed in this mode";
      if (refusal.empty()) refusal = RefusedValueText(place(p), value, reason);
      continue;
    }
    // A value of a read-only field that the object, with the record applied, shows otherwise
    // (a result the record's own values do not give) is noted for the section's line.
    if (readOnlyPassedOver && authority == KyAuthorityNever && changes &&
        !ShowsTheFileValue(field->FieldType, value, PresentText(object, *field)))
      readOnlyPassedOver->push_back(p);
    const bool asks = entered && changes;
    // A setter that answers it did not take the value, while the field shows it, took it (an
    // object's memo does so).
    bool fault = wasRefused && asks && TrimBlankView(PresentText(object, *field)) != TrimBlankView(value);
    const bool passedOver =
        loggedRefusals && object.PassesOverRefusedFileValue(field->FieldType, field->Location, TrimBlankView(value));
    if (fault && passedOver) {
      logRefusal(p, reasonOf(p));
      fault = false;
    }
    std::string otherReason;
    // A whole-number field that took a number shows it: one that shows another kept its value
    // without a word (a setter that drops what it does not take).
    if (!fault && asks && !wasRefused && KyFieldCapRec(field->FieldType).Kind == KyFieldKindInteger) {
      const std::optional<double> given = StrictRealText(value);
      const std::optional<double> shown = StrictRealText(TrimBlankView(PresentText(object, *field)));
      fault = given && shown && *given != *shown &&
              !object.ShowsTakenValueOtherwise(field->FieldType, field->Location, TrimBlankView(value));
      if (fault && passedOver) {
        logRefusal(p, reasonOf(p));
        fault = false;
      }
      // (A setter that said nothing: what the field would show is the reason.)
      const std::optional<double> was = StrictRealText(TrimBlankView(old));
      if (fault && reasonOf(p).empty() && was) otherReason = OtherNumberShownReason(*given, *shown, *was);
    }
    // A real field that a statement gave a number shows it (within the precision it keeps):
    // one that shows another stored something else without a word (a bound it clamped to, a
    // value it dropped), and the statement is refused. Where the statement changes other
    // fields too, or in a DATA record (a file of results writes a unit's output beside its
    // status, a tap beside the voltages it is relative to), what one field shows may follow
    // another's value, and the fields stand as the object took them.
    if (!fault && asks && !wasRefused && !loggedRefusals && changing == 1 &&
        KyFieldCapRec(field->FieldType).Kind == KyFieldKindReal && !ShowsObjectState(field->FieldType)) {
      const std::optional<double> given = StrictRealText(TrimBlankView(value));
      const std::string shownText = PresentText(object, *field);
      const std::optional<double> shown = StrictRealText(TrimBlankView(shownText));
      const std::optional<double> was = StrictRealText(TrimBlankView(old));
      if (given && was && (!shown || !ShowsTheNumber(*given, *shown))) {
        otherReason = reasonOf(p);
        if (otherReason.empty())
          otherReason = shown ? OtherNumberShownReason(*given, *shown, *was) : "the field does not take this number";
        fault = true;
      }
    }
    if (!wasRefused && old != PresentText(object, *field)) taken.Note(object, field->FieldType, field->Location, old);
    if (fault && refusal.empty())
      refusal = RefusedValueText(place(p), value, otherReason.empty() ? reasonOf(p) : otherReason);
  }
  // A record that leaves its object unusable as a whole (a formula that does not compile over
  // the variables the record defines, which may follow it) is refused at its end, at the
  // field at fault.
  if (refusal.empty()) {
    std::uint16_t faultType = 0;
    int faultLocation = 0;
    if (const std::string why = object.AppliedValuesProblem(faultType, faultLocation); !why.empty()) {
      int at = -1;
      for (int p = 0; p < fields.Count() && static_cast<std::size_t>(p) < values.size() && at < 0; ++p)
        if (const TSGFieldTypeBusLoc* field = fields.GetField(p);
            field && field->FieldType == faultType && field->Location == faultLocation)
          at = p;
      if (at >= 0) {
        refusal = RefusedValueText(place(at), values[static_cast<std::size_t>(at)], why);
      } else {
        TFieldPlace where = place(0);
        where.Field = KyObjectFieldVariableName(faultType, faultLocation);
        refusal = RefusedValueText(
            where, std::string(TrimBlankView(object.SGGetField(faultType, faultLocation, 0, 0))), why);
      }
    }
  }
  if (!refusal.empty()) {
    taken.PutBack();
    return refusal;
  }
  // A limit that the record put on the other side of its pair's is kept, as the object takes
  // it, and said.
  if (warnings)
    for (int p = 0; p < fields.Count() && static_cast<std::size_t>(p) < values.size(); ++p) {
      const TSGFieldTypeBusLoc* field = fields.GetField(p);
      if (!field || field->FieldType == 0) continue;
      const std::string shown = PresentText(object, *field);
      if (shown == before[static_cast<std::size_t>(p)]) continue;
      const std::optional<std::pair<std::uint16_t, bool>> partner = LimitPartner(field->FieldType);
      if (!partner || object.EnterAuthorityLevel(partner->first, field->Location) == KyAuthorityNever) continue;
      const std::optional<double> mine = StrictRealText(TrimBlankView(shown));
      const std::optional<double> other =
          StrictRealText(TrimBlankView(object.SGGetField(partner->first, field->Location, 0,
                                                         static_cast<std::uint8_t>(KyRoundTripDecimals))));
      if (!mine || !other || (partner->second ? *mine >= *other : *mine <= *other)) continue;
      const std::string otherName = KyObjectFieldVariableName(partner->first, field->Location);
      warnings->push_back("Warning: " + FieldValueProblemText(place(p), values[static_cast<std::size_t>(p)],
                                                              std::string(partner->second ? "lies below " : "lies above ") +
                                                                  otherName + " (" + FormatRealRoundTrip(*other) +
                                                                  "); the object keeps both"));
    }
  return refusal;
}

namespace {
thread_local int tSlipsLoggedOnly = 0;
}  // namespace

TAuxSlipsLoggedOnly::TAuxSlipsLoggedOnly() { ++tSlipsLoggedOnly; }
TAuxSlipsLoggedOnly::~TAuxSlipsLoggedOnly() { --tSlipsLoggedOnly; }
bool TAuxSlipsLoggedOnly::Active() { return tSlipsLoggedOnly > 0; }

TFieldPlace ScriptValuePlace(std::string record, std::string field) {
  const TScriptStatementPlace at = GetScriptStatementPlace();
  return {at.File, at.Line, std::move(record), std::move(field)};
}

}  // namespace ky
