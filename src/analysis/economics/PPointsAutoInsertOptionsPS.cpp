/*
 * Describes the automatic insertion options as a table of numbered fields, so that generic code
 * can read, set, show and parse them. BuildRows ties each field number to callbacks on the static
 * getters and setters of the base class; no option value is kept here. ClassInfo builds the table
 * on its first call and returns the same object afterwards. The text functions turn stored codes
 * into the words shown, and the Entered callbacks turn typed words back into codes.
 */
#include "analysis/economics/PPointsAutoInsertOptionsPS.h"

#include <array>
#include <memory>
#include <optional>

#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyObjectText.h"
#include "options/FieldTypeCaptionOptionsClass.h"

namespace ky {

namespace {

using O = TPPointsAutoInsertOptions;

constexpr int kAuthority = 1000;
// The position of a name is its stored code, so reordering either list would change the meaning of
// values already stored.
const std::array<const char*, 5> kGroupBy{"Area", "Zone", "SuperArea", "Owner", "CUSTOMFLOAT"};
const std::array<const char*, 3> kBusIdentifier{"NUMBERS", "NAMES", "BOTH"};

// Both sides pass through UpperTrim, so the mixed-case table names match whatever the case of the
// typed text: "superarea" gives 2. No match gives nullopt, and the caller decides whether that is
// an error.
std::optional<int> IndexIn(const auto& names, const std::string& text) {
  const std::string u = UpperTrim(text);
  for (std::size_t i = 0; i < names.size(); ++i)
    if (UpperTrim(names[i]) == u) return static_cast<int>(i);
  return std::nullopt;
}

// The linked and the unlinked code of a device kind count as the same kind. Codes 6 and 7, the
// injection groups, belong to none of these three tests.
bool IsGenType(int type) { return type == 0 || type == 2; }
bool IsLoadType(int type) { return type == 1 || type == 3; }
bool IsShuntType(int type) { return type == 4 || type == 5; }


// Adds a yes/no row on a getter and setter pair. The row sets its own toggle behaviour because the
// class default in ClassInfo is Never. The setter's result is passed on, so a refused value is
// reported as refused.
TOptionFieldDef& Boolean(TOptionDefs<TPPointsAutoInsertDefaults>& d, std::uint16_t field,
                         bool (*get)(), bool (*set)(bool)) {
  TOptionFieldDef& row = d.AddExternal(field, 0, TOptionKind::Boolean);
  row.Read(get).SetterBoolean([set](bool v, std::string&) { return set(v); });
  row.Toggling(TOptionToggle::Default);
  return row.Authority(kAuthority);
}

std::vector<TOptionFieldDef> BuildRows() {
  TPPointsAutoInsertDefaults dummy;
  // The definition list needs a defaults object to be constructed, but the rows are all external:
  // their callbacks go to the static option storage and capture nothing of this local.
  TOptionDefs<TPPointsAutoInsertDefaults> d(dummy, dummy);
  d.AddExternal(1316, 0, TOptionKind::Integer)
      .ReadInteger([] { return static_cast<std::int64_t>(O::getGroupBy()); })
      .SetterInteger([](std::int64_t v, std::string&) { return O::setGroupBy(static_cast<int>(v)); })
      .Shown([](int, int) { return TPPointsAutoInsertOptionsPS::GroupByText(O::getGroupBy()); })
      .Entered([](const std::string& text, std::string& message) {
        // A text that names no grouping is refused rather than taken silently.
        const std::optional<int> code = IndexIn(kGroupBy, text);
        if (!code) {
          message = "GroupBy must be Area, Zone, SuperArea, Owner or CUSTOMFLOAT, not \"" +
                    std::string(TrimBlankView(text)) + "\"";
          return false;
        }
        // Reached with a code of 0 to 4, the index of the matched name.
        O::setGroupBy(*code);
        return true;
      })
      .Authority(kAuthority);
  Boolean(d, 1317, &O::getOnlySelected, &O::setOnlySelected);
  d.AddExternal(1318, 0, TOptionKind::Text)
      .ReadText([] { return O::getPrefix(); })
      .SetterText([](const std::string& v, std::string&) { return O::setPrefix(v); })
      .Entered([](const std::string& text, std::string&) { return O::setPrefix(text); })
      .Authority(kAuthority);
  Boolean(d, 1319, &O::getDeleteExisting, &O::setDeleteExisting);
  d.AddExternal(1320, 0, TOptionKind::Integer)
      .ReadInteger([] { return static_cast<std::int64_t>(O::getStartAt()); })
      .SetterInteger([](std::int64_t v, std::string&) { return O::setStartAt(static_cast<int>(v)); })
      .Shown([](int, int) { return std::to_string(O::getStartAt()); })
      .Entered([](const std::string& text, std::string&) {
        std::int32_t v = 0;
        // Text that is not a number leaves the old value in place, and the entry still counts as
        // accepted.
        if (StringClass::TryValToInt(std::string(TrimBlankView(text)), v)) O::setStartAt(v);
        return true;
      })
      .Authority(kAuthority);
  // One field number serves two options, told apart by the location. The callbacks capture loc by
  // value because they outlive the loop.
  for (int loc = 0; loc < 2; ++loc)
    d.AddExternal(1321, loc, TOptionKind::Integer)
        .ReadInteger([loc] { return static_cast<std::int64_t>(O::getUseField(loc)); })
        .SetterInteger([loc](std::int64_t v, std::string&) { return O::setUseField(loc, static_cast<int>(v)); })
        .Shown([loc](int, int) { return std::to_string(O::getUseField(loc)); })
        .Entered([loc](const std::string& text, std::string&) {
          std::int32_t v = 0;
          if (StringClass::TryValToInt(std::string(TrimBlankView(text)), v)) O::setUseField(loc, v);
          return true;
        })
        .Authority(kAuthority);
  d.AddExternal(1241, 0, TOptionKind::Integer)
      .ReadInteger([] { return static_cast<std::int64_t>(O::getBusIdentifier()); })
      .SetterInteger([](std::int64_t v, std::string&) { return O::setBusIdentifier(static_cast<int>(v)); })
      .Shown([](int, int) {
        const int v = O::getBusIdentifier();
        // A stored code outside the table shows as empty text instead of indexing past the array.
        return v >= 0 && v < 3 ? std::string(kBusIdentifier[static_cast<std::size_t>(v)]) : std::string();
      })
      .Entered([](const std::string& text, std::string&) {
        // Unlike the grouping field, an unknown word is accepted without a message and changes
        // nothing.
        if (const std::optional<int> code = IndexIn(kBusIdentifier, text)) O::setBusIdentifier(*code);
        return true;
      })
      .Authority(kAuthority);
  d.AddExternal(292, 0, TOptionKind::Integer)
      .ReadInteger([] { return static_cast<std::int64_t>(O::getPPntType()); })
      .SetterInteger([](std::int64_t v, std::string&) { return O::setPPntType(static_cast<int>(v)); })
      .Shown([](int, int) { return TPPointsAutoInsertOptionsPS::PointTypeText(O::getPPntType()); })
      .Entered([](const std::string& text, std::string&) {
        const std::string u = UpperTrim(text);
        O::setPPntType(u == "LOAD" ? 1 : u == "SHUNT" ? 4 : u == "INJECTIONGROUP" ? 6 : 0);
        return true;
      })
      .Authority(kAuthority);
  // The option is stored in single precision, so both the setter and the text entry narrow their
  // value to float.
  d.AddExternal(294, 0, TOptionKind::Real)
      .KeptAsSingle()
      .ReadReal([] { return static_cast<long double>(O::getPPntParFac()); })
      .SetterReal([](long double v, std::string&) { return O::setPPntParFac(static_cast<float>(v)); })
      .Shown([](int width, int decimals) {
        return FormatRealWithDecimals(width, decimals, O::getPPntParFac());
      })
      .Entered([](const std::string& text, std::string&) {
        double v = 0;
        if (StringClass::TryValToDouble(std::string(TrimBlankView(text)), v))
          O::setPPntParFac(static_cast<float>(v));
        return true;
      })
      .Authority(kAuthority);
  // The text of this field depends on two options, the point type and the initialisation code.
  // Code 1 shows as "LOAD MW" for a load and as "SPECIFIED PRESENT" for a generator.
  d.AddExternal(371, 0, TOptionKind::Integer)
      .ReadInteger([] { return static_cast<std::int64_t>(O::getPPntPFInit()); })
      .SetterInteger([](std::int64_t v, std::string&) { return O::setPPntPFInit(static_cast<int>(v)); })
      .Shown([](int, int) { return TPPointsAutoInsertOptionsPS::PFInitText(O::getPPntType(), O::getPPntPFInit()); })
      .Entered([](const std::string& text, std::string&) {
        const std::string u = UpperTrim(text);
        int code = 0;
        // -1 means that the text does not settle the point type, which then stays as it is.
        // "SPECIFIED FLOAT" is such a text, and so is any unlisted one, which also stores code 0.
        int type = -1;
        if (u == "SPECIFIED PRESENT") {
          code = 1;
          type = 0;
        } else if (u == "SPECIFIED FLOAT") {
          code = 5;
        } else if (u == "MAX GEN INC" || u == "MAX GEN DEC" || u == "MAX GEN MW") {
          // "MAX GEN DEC" stores code 3 and point type 0, which PFInitText turns back into the
          // same words.
          code = u == "MAX GEN INC" ? 2 : u == "MAX GEN DEC" ? 3 : 4;
          type = 0;
        } else if (u == "LOAD MW") {
          code = 1;
          type = 1;
        }
        O::setPPntPFInit(code);
        // The type has to follow the code where the words imply it: "LOAD MW" and "SPECIFIED
        // PRESENT" both store code 1 and differ only in the type.
        if (type >= 0) O::setPPntType(type);
        return true;
      })
      .Authority(kAuthority);
  Boolean(d, 373, &O::getPPntUseFixedParFac, &O::setPPntUseFixedParFac);
  return d.Take();
}

// Both locations of field 1321 share a base caption, so each gets a suffix that tells them apart.
std::vector<TOptionFieldTexts> Captions() {
  return {{1321, 0, FieldTypeCaption(1321) + u" when grouping", u"", u""},
          {1321, 1, FieldTypeCaption(1321) + u" for PF value", u"", u""}};
}

}  // namespace

TPPointsAutoInsertOptionsPS::TPPointsAutoInsertOptionsPS() : TPPointsAutoInsertOptions(ClassInfo()) {}

const TApplicationOptionsClass& TPPointsAutoInsertOptionsPS::ClassInfo() {
  // The function static is built once, on the first call. The spec comes from a lambda called on
  // the spot, and its parent is the class info of the base options.
  static const TFieldTypeCaptionOptionsClass cls(
      [] {
        TApplicationOptionsClassSpec spec;
        spec.ClassName = "TPPointsAutoInsertOptionsPS";
        spec.ObjectName = "PPointsAutoInsertOptionsPS";
        spec.Parent = &TPPointsAutoInsertOptions::ClassInfo();
        spec.Options = BuildRows();
        spec.Create = [] { return std::make_unique<TPPointsAutoInsertOptionsPS>(); };
        spec.DefaultToggle = TOptionToggle::Never;
        spec.AcceptsOtherLocations = true;
        return spec;
      }(),
      Captions());
  return cls;
}

std::string TPPointsAutoInsertOptionsPS::GroupByText(int code) {
  return code >= 0 && code < 5 ? std::string(kGroupBy[static_cast<std::size_t>(code)]) : std::string();
}

// Codes outside 0 to 7 fall through to "GEN". Code 5 gives "SHUNT UNLINKED" and code 6 gives
// "INJECTIONGROUP".
std::string TPPointsAutoInsertOptionsPS::PointTypeText(int code) {
  std::string text;
  if (IsLoadType(code)) text = "LOAD";
  else if (IsShuntType(code)) text = "SHUNT";
  else if (code == 6 || code == 7) text = "INJECTIONGROUP";
  else text = "GEN";
  if (code == 2 || code == 3 || code == 5 || code == 7) text += " UNLINKED";
  return text;
}

std::string TPPointsAutoInsertOptionsPS::PFInitText(int pointType, int code) {
  // The wording shared by the point types. Codes other than 0, 1 and 5 leave the bare word
  // "SPECIFIED".
  const auto specified = [code] {
    std::string text = "SPECIFIED";
    if (code == 0) text += " VALUE";
    else if (code == 1) text += " PRESENT";
    else if (code == 5) text += " FLOAT";
    return text;
  };
  if (IsGenType(pointType)) {
    if (code == 2) return "MAX GEN INC";
    if (code == 3) return "MAX GEN DEC";
    if (code == 4) return "MAX GEN MW";
    return specified();
  }
  if (IsLoadType(pointType)) return code == 1 ? "LOAD MW" : specified();
  // Codes 2 to 4 are the generator maximum choices and have no text for a shunt. An injection
  // group gets "SPECIFIED" for them from the line below.
  if (IsShuntType(pointType) && code >= 2 && code <= 4) return {};
  return specified();
}

}  // namespace ky
