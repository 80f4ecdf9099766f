/*
 * Keeps one process-wide set of contingency auto-insertion options and describes it to the option
 * framework as a table of rows. BuildRows ties numbered fields to members of the live values and
 * the factory values, and ClassInfo wraps those rows and the captions in a class description built
 * once. The static getters and setters work on the same live values, so a change made through a
 * row setter is what the next getter call returns. Fields with several locations check the
 * location before they touch their array.
 */
#include "options/CtgAutoInsertOptions.h"

#include <memory>
#include <optional>

#include "objects/FieldTypeTable.h"
#include "objects/KyObjectText.h"
#include "options/FieldTypeCaptionOptionsClass.h"
#include "options/OptionRowHelpers.h"

namespace ky {

// The values come from the member initialisers in the header, which also give the live values
// their start. The extern declaration there is what lets this const be seen by other source files.
const TCtgAutoInsertFactorySettings CtgAutoInsertFactorySettings{};

namespace {

// The single live copy. Every accessor is static and uses it without a lock, and option objects
// hold no values of their own.
TCtgAutoInsertDefaults gAuto;

using R = TCtgAutoInsertDefaults;
using O = TCtgAutoInsertOptions;
using namespace option_rows;

// The position of a name is the number stored for it, so reordering the list would change what
// stored values mean. The factory value 2 reads as BRANCH.
const std::vector<std::string>& ElementTypeNames() {
  static const std::vector<std::string> names{"LINE",      "TRANSFORMER", "BRANCH",
                                              "GENERATOR", "BUS",         "COMBINATION"};
  return names;
}

const std::vector<std::string>& BusIdentifierNames() {
  static const std::vector<std::string> names{"NUMBERS", "NAMES", "BOTH"};
  return names;
}

// The index of the trimmed, upper-cased text among the names; none when it is not one.
std::optional<int> IndexOfName(const std::vector<std::string>& names, const std::string& text) {
  // Only the text is folded, so the names in the list must themselves be upper case. " branch "
  // becomes "BRANCH" and gives 2.
  const std::string u = UpperTrim(text);
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == u) return static_cast<int>(i);
  return std::nullopt;
}

// The highest location is included, so an array of three passes 2. Callers test this before
// casting to size_t, where a negative location would turn into a huge index.
bool InRange(int location, int highest) { return location >= 0 && location <= highest; }

std::string LocationRefusal(const char* what, int highest) {
  return std::string(what) + " item value must be within 0 and " + std::to_string(highest);
}

std::vector<TOptionFieldDef> BuildRows() {
  TOptionDefs<R> d(gAuto, CtgAutoInsertFactorySettings);
  using enum TOptionReset;
  // Rows passed through this helper depart from the class-wide default toggle, which ClassInfo
  // sets to Never.
  const auto toggled = [](TOptionFieldDef& row) -> TOptionFieldDef& {
    return row.Toggling(TOptionToggle::AnswerSetter);
  };
  d.Add(1238, 0, &R::CtgAutoInsElementType, Init)
      .Enumeration(ElementTypeNames(), nullptr)
      .NamedBy([](std::int64_t v) {
        // Only the low seven bits choose the name: 130 (0x82) gives 2, BRANCH. Results from 6 to
        // 127 give empty text, which also keeps the index inside the list.
        const std::int64_t low = v & 0x7F;
        return low <= 5 ? ElementTypeNames()[static_cast<std::size_t>(low)] : std::string();
      })
      .Entered(AcceptedEntry([](const std::string& t) { return IndexOfName(ElementTypeNames(), t); },
                             [](int v) { O::setCtgAutoInsElementType(v); }));
  // One row per array element. The lambda captures loc by value because it is called after the
  // loop variable is gone.
  for (int loc = 0; loc < 3; ++loc)
    d.Add(1239, loc, &R::CtgAutoInsCombinationVal, static_cast<std::size_t>(loc), Init)
        .SetterInteger([loc](std::int64_t v, std::string& m) {
          return O::setCtgAutoInsCombinationVal(loc, ClampToInt(v), m);
        });
  for (int loc = 0; loc < 4; ++loc)
    d.Add(1240, loc, &R::CtgAutoInsPrefix, static_cast<std::size_t>(loc), Init)
        .SetterText([loc](const std::string& v, std::string& m) {
          return O::setCtgAutoInsPrefix(loc, v, m);
        });
  d.Add(1241, 0, &R::BusIdentifier, Init)
      .Enumeration(BusIdentifierNames(), nullptr)
      .Entered(AcceptedEntry(
          [](const std::string& t) { return IndexOfName(BusIdentifierNames(), t); },
          [](int v) { O::setBusIdentifier(v); }));
  toggled(d.Add(1242, 0, &R::IncludeNomVolt, Init));
  toggled(d.Add(1243, 0, &R::CtgAutoInsDeleteExistCtgs, Init));
  toggled(d.Add(1244, 0, &R::CtgAutoInsUseAreaZoneFilters, Init));
  for (int loc = 0; loc < 3; ++loc)
    toggled(d.Add(1245, loc, &R::CtgAutoInsUseElementFilter, static_cast<std::size_t>(loc), Init)
                .SetterBoolean([loc](bool v, std::string& m) {
                  return O::setCtgAutoInsUseElementFilter(loc, v, m);
                }));
  for (int loc = 0; loc < 3; ++loc)
    d.Add(1246, loc, &R::CtgAutoInsElementFilter, static_cast<std::size_t>(loc), Init)
        .SetterText([loc](const std::string& v, std::string& m) {
          return O::setCtgAutoInsElementFilter(loc, v, m);
        });
  toggled(d.Add(1247, 0, &R::CtgAutoInsOnlyIncludeWithin, Init));
  d.Add(1248, 0, &R::CtgAutoInsOnlyIncludeWithinNum, Init)
      .SetterInteger(IntSetter(&O::setCtgAutoInsOnlyIncludeWithinNum));
  d.Add(1259, 0, &R::CtgAutoInsOnlyIncludeWithinBus, Init);
  toggled(d.Add(3039, 0, &R::CtgAutoInsOpenBreakers, Never));
  return d.Take();
}

std::vector<TOptionFieldTexts> Captions() {
  std::vector<TOptionFieldTexts> texts;
  // Locations are numbered by the order of the suffixes, so each list must follow its array.
  // Location 2 means generators for 1239 and 1240 but buses for 1245 and 1246.
  const auto add = [&texts](std::uint16_t ft, std::initializer_list<const char16_t*> suffixes) {
    int loc = 0;
    for (const char16_t* suffix : suffixes)
      texts.push_back({ft, loc++, FieldTypeCaption(ft) + suffix, u"", u""});
  };
  add(1239, {u" for lines", u" for transformers", u" for generators"});
  add(1240, {u" for lines", u" for transformers", u" for generators", u" for buses"});
  add(1245, {u" for lines", u" for generators", u" for buses"});
  add(1246, {u" for lines", u" for generators", u" for buses"});
  return texts;
}

}  // namespace

TCtgAutoInsertOptions::TCtgAutoInsertOptions() : TApplicationOptions(ClassInfo()) {}

const TApplicationOptionsClass& TCtgAutoInsertOptions::ClassInfo() {
  // Built on the first call; later calls return the same object.
  static const TFieldTypeCaptionOptionsClass cls(
      [] {
        TApplicationOptionsClassSpec spec;
        spec.ClassName = "TCtgAutoInsertOptions";
        spec.Options = BuildRows();
        // The constructor calls ClassInfo, so creating an object while this static is still being
        // initialised would re-enter it. The lambda puts creation off until later.
        spec.Create = [] { return std::make_unique<TCtgAutoInsertOptions>(); };
        spec.DefaultToggle = TOptionToggle::Never;
        spec.ShowRefusalsAlways = true;
        spec.AcceptsOtherLocations = true;
        return spec;
      }(),
      Captions());
  return cls;
}

const TCtgAutoInsertDefaults& TCtgAutoInsertOptions::Values() { return gAuto; }

// ---- Getters ----

#define KY_GETTER(Type, Name) \
  Type O::get##Name() { return gAuto.Name; }
KY_GETTER(int, CtgAutoInsElementType)
KY_GETTER(int, BusIdentifier)
KY_GETTER(bool, IncludeNomVolt)
KY_GETTER(bool, CtgAutoInsDeleteExistCtgs)
KY_GETTER(bool, CtgAutoInsUseAreaZoneFilters)
KY_GETTER(bool, CtgAutoInsOnlyIncludeWithin)
KY_GETTER(int, CtgAutoInsOnlyIncludeWithinNum)
KY_GETTER(int, CtgAutoInsOnlyIncludeWithinBus)
KY_GETTER(bool, CtgAutoInsOpenBreakers)
#undef KY_GETTER

int O::getCtgAutoInsCombinationVal(int location) {
  // A location out of range reads as 0 without a message, whereas the setter refuses it.
  return InRange(location, 2) ? gAuto.CtgAutoInsCombinationVal[static_cast<std::size_t>(location)]
                              : 0;
}
std::string O::getCtgAutoInsPrefix(int location) {
  return InRange(location, 3) ? gAuto.CtgAutoInsPrefix[static_cast<std::size_t>(location)]
                              : std::string();
}
bool O::getCtgAutoInsUseElementFilter(int location) {
  return InRange(location, 2) && gAuto.CtgAutoInsUseElementFilter[static_cast<std::size_t>(location)];
}
std::string O::getCtgAutoInsElementFilter(int location) {
  // Empty text answers both a location out of range and a filter that has no name, so a caller
  // cannot tell them apart.
  return InRange(location, 2) ? gAuto.CtgAutoInsElementFilter[static_cast<std::size_t>(location)]
                              : std::string();
}

// ---- Setters ----

#define KY_PLAIN_SETTER(Name, Type) \
  bool O::set##Name(Type value) {   \
    gAuto.Name = value;             \
    return true;                    \
  }
KY_PLAIN_SETTER(BusIdentifier, int)
KY_PLAIN_SETTER(IncludeNomVolt, bool)
KY_PLAIN_SETTER(CtgAutoInsDeleteExistCtgs, bool)
KY_PLAIN_SETTER(CtgAutoInsUseAreaZoneFilters, bool)
KY_PLAIN_SETTER(CtgAutoInsOnlyIncludeWithin, bool)
KY_PLAIN_SETTER(CtgAutoInsOnlyIncludeWithinBus, int)
KY_PLAIN_SETTER(CtgAutoInsOpenBreakers, bool)
#undef KY_PLAIN_SETTER

bool O::setCtgAutoInsElementType(int value) {
  gAuto.CtgAutoInsElementType = static_cast<std::uint8_t>(value);
  return true;
}

bool O::setCtgAutoInsCombinationVal(int location, int value, std::string& message) {
  if (!InRange(location, 2)) return Refuse(message, LocationRefusal("Prefix", 2));
  gAuto.CtgAutoInsCombinationVal[static_cast<std::size_t>(location)] = value;
  return true;
}

bool O::setCtgAutoInsPrefix(int location, const std::string& value, std::string& message) {
  // Prefixes have a fourth location, 3 for buses. A refusal returns before the assignment, so the
  // earlier prefix stays.
  if (!InRange(location, 3)) return Refuse(message, LocationRefusal("Prefix", 3));
  gAuto.CtgAutoInsPrefix[static_cast<std::size_t>(location)] = value;
  return true;
}

bool O::setCtgAutoInsUseElementFilter(int location, bool value, std::string& message) {
  if (!InRange(location, 2)) return Refuse(message, LocationRefusal("Filter", 2));
  gAuto.CtgAutoInsUseElementFilter[static_cast<std::size_t>(location)] = value;
  return true;
}

bool O::setCtgAutoInsElementFilter(int location, const std::string& value,
                                   std::string& message) {
  if (!InRange(location, 2)) return Refuse(message, LocationRefusal("Filter", 2));
  gAuto.CtgAutoInsElementFilter[static_cast<std::size_t>(location)] = value;
  return true;
}

bool O::setCtgAutoInsOnlyIncludeWithinNum(int value, std::string& message) {
  // Zero is accepted; a negative number is refused and the earlier value is kept.
  if (value < 0)
    return Refuse(message, "Number of elements included must be equal or larger than zero.");
  gAuto.CtgAutoInsOnlyIncludeWithinNum = value;
  return true;
}

}  // namespace ky
