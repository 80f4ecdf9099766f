// Time actions: writing a schedule value into its field.
#include "network/schedules/TimeAction.h"

#include "foundation/DateTimeText.h"
#include "foundation/NumberFormat.h"
#include "network/groups/Area.h"
#include "network/groups/Zone.h"
#include "network/schedules/TimeSchedule.h"
#include "objects/BasicObj.h"
#include "options/SolutionOptions.h"

namespace ky {

namespace {

// Builds the field table that StaticClass hands to the class spec. The accessors cast the object
// to TTimeAction without a check, so these rows must only serve objects of that class.
std::vector<TKyFieldDef> ActionRows() {
  std::vector<TKyFieldDef> rows;
  TKyFieldDef who;
  who.FieldType = KyFieldTypeWhoAmI;
  who.ValueType = TKyFieldValueType::Text;
  who.AuthorityLevel = KyAuthorityNever;
  who.GetText = [](const TKyObject& o, int) { return o.whoAmI(0, 0); };
  rows.push_back(std::move(who));
  // Both fields read and write the whole of Time, so setting either one replaces date and hour
  // together.
  for (const std::uint16_t field : {KyFieldTypeDate, KyFieldTypeHour}) {
    TKyFieldDef d;
    d.FieldType = field;
    d.ValueType = TKyFieldValueType::Text;
    d.GetText = [](const TKyObject& o, int) {
      return DateTimeCText(static_cast<const TTimeAction&>(o).Time);
    };
    d.SetText = [](TKyObject& o, int, const std::string& v) {
      // Text that does not parse leaves Time unchanged, and the setter reports nothing.
      if (const std::optional<TDateTime> t = ParseDateTimeText(v))
        static_cast<TTimeAction&>(o).Time = *t;
    };
    rows.push_back(std::move(d));
  }
  return rows;
}

}  // namespace

TTimeAction::TTimeAction(std::uint8_t valueType, int location, double time,
                         std::string audioValue, std::string textValue, bool yesNoValue,
                         float numericValue, std::uint16_t field, TKyObject* object)
    : ValueType(valueType), Object(object), Field(field), NumericValue(numericValue),
      YesNoValue(yesNoValue), TextValue(std::move(textValue)), AudioValue(std::move(audioValue)),
      Time(time), Location(location) {}

const TKyObjectClass& TTimeAction::StaticClass() {
  // Built once, on the first call; taking the parent's StaticClass inside the lambda ensures the
  // parent exists first.
  static const TKyObjectClass cls([] {
    TKyObjectClassSpec spec;
    spec.ClassName = "TTimeAction";
    spec.Parent = &TKyObject::StaticClass();
    spec.Fields = ActionRows();
    return spec;
  }());
  return cls;
}

const TKyObjectClass& TTimeAction::Class() const { return StaticClass(); }

std::string TTimeAction::whoAmI(int style, int width) const {
  // Without an object the text is just the "_@:" suffix and the time.
  return (Object ? Object->whoAmI(style, width) : std::string()) + "_@:" + DateTimeCText(Time);
}

bool TTimeAction::PutDataText(std::uint16_t fieldType, const std::string& value,
                              const std::string& extraText, int location) {
  return TKyObject::PutDataText(fieldType, value, extraText, location);
}

// Copies the object pointer, not the object, so both actions then write to the same case object.
void TTimeAction::Assign(const TTimeAction& other) {
  ValueType = other.ValueType;
  Object = other.Object;
  Field = other.Field;
  NumericValue = other.NumericValue;
  YesNoValue = other.YesNoValue;
  TextValue = other.TextValue;
  AudioValue = other.AudioValue;
  Time = other.Time;
  Location = other.Location;
}

bool TTimeAction::Apply() const {
  if (!Object) return false;
  switch (ValueType) {
    case KySchedNumeric: {
      const bool areaLoad = Field == KyFieldOPFBGLoadMW;
      const bool zoneLoad = Field == KyFieldOPFBGLoadMWZone;
      if (areaLoad || zoneLoad) {
        // The group's load is brought to the value: every in-service load of the group is
        // scaled by one factor (MW and Mvar), so the group's total MW meets the value.
        auto* group = areaLoad ? static_cast<TBusGroup*>(dynamic_cast<TArea*>(Object))
                               : static_cast<TBusGroup*>(dynamic_cast<TZone*>(Object));
        // A mismatched object or a value of 0 leaves the loads as they are and still counts as
        // success.
        if (!group || NumericValue == 0) return true;
        const double total = group->GetTotalLoad(1, true);
        // Guards the division below.
        if (total == 0) return true;
        // The total is multiplied by the system base to match the value's MW. With a total of 2.0,
        // a base of 100 and a value of 250, the factor is 250 / 200 = 1.25.
        const double factor = NumericValue / (total * GetSBase());
        group->ScaleLoads(false, false, factor, factor);
        return true;
      }
      return Object->PutData(Field, FormatRealWithDecimalsDot(8, 4, NumericValue), Location);
    }
    case KySchedBoolean:
      return Object->PutData(Field, KyBooleanToYesNo(YesNoValue), Location);
    case KySchedText:
      return Object->PutData(Field, TextValue, Location);
    // Every value type other than numeric, boolean and text ends up here.
    default:
      return Object->PutData(Field, AudioValue, Location);
  }
}

bool ApplyTimeActions(TTimeActionList& actions) {
  bool result = true;
  // A refused write does not stop the later actions, and when two actions target the same field
  // the later one wins.
  for (const auto& action : actions) result = action->Apply();
  // The list owns its actions, so pointers to them dangle after this.
  actions.clear();
  return result;
}

}  // namespace ky
