/*
 * Keeps one program-wide set of values for making injection groups automatically and describes
 * each value to the option base class. The first call of ClassInfo builds the rows, which tie the
 * live values to their factory settings; constructing an object triggers that call. Getters and
 * setters go straight to the live set, so objects of the class share it.
 */
#include "options/PPointsAutoInsertOptions.h"

#include <memory>

namespace ky {

const TPPointsAutoInsertFactorySettings PPointsAutoInsertFactorySettings{};

namespace {

TPPointsAutoInsertDefaults gPoints;

using R = TPPointsAutoInsertDefaults;
using O = TPPointsAutoInsertOptions;

// Options without fields: restored at program start and kept in the settings store.
std::vector<TOptionFieldDef> BuildRows() {
  // Ties each member pointer below to two objects: the live value and its factory setting.
  TOptionDefs<R> d(gPoints, PPointsAutoInsertFactorySettings);
  using enum TOptionReset;
  // These rows carry no field number, so the name is what tells them apart.
  d.Add(0, 0, &R::GroupBy, Init, "GroupBy");
  d.Add(0, 0, &R::OnlySelected, Init, "OnlySelected");
  d.Add(0, 0, &R::PPntParFac, Init, "PPntParFac");
  d.Add(0, 0, &R::UseField, 0, Init, "UseField");
  // The second element needs a name of its own, hence the suffix.
  d.Add(0, 0, &R::UseField, 1, Init, "UseField:1");
  d.Add(0, 0, &R::PPntType, Init, "PPntType");
  d.Add(0, 0, &R::PPntPFInit, Init, "PPntPFInit");
  d.Add(0, 0, &R::PPntUseFixedParFac, Init, "PPntUseFixedParFac");
  d.Add(0, 0, &R::Prefix, Init, "Prefix");
  d.Add(0, 0, &R::StartAt, Init, "StartAt");
  d.Add(0, 0, &R::BusIdentifier, Init, "BusIdentifier");
  d.Add(0, 0, &R::DeleteExisting, Init, "DeleteExisting");
  return d.Take();
}

}  // namespace

TPPointsAutoInsertOptions::TPPointsAutoInsertOptions() : TApplicationOptions(ClassInfo()) {}

// Hands the subclass's description to the base, in place of this class's own.
TPPointsAutoInsertOptions::TPPointsAutoInsertOptions(const TApplicationOptionsClass& cls)
    : TApplicationOptions(cls) {}

const TApplicationOptionsClass& TPPointsAutoInsertOptions::ClassInfo() {
  // Built once, on first use; later calls return the same object.
  static const TApplicationOptionsClass cls([] {
    TApplicationOptionsClassSpec spec;
    spec.ClassName = "TPPointsAutoInsertOptions";
    spec.Options = BuildRows();
    spec.Create = [] { return std::make_unique<TPPointsAutoInsertOptions>(); };
    return spec;
  }());
  return cls;
}

const TPPointsAutoInsertDefaults& TPPointsAutoInsertOptions::Values() { return gPoints; }

#define KY_GETTER(Type, Name) \
  Type O::get##Name() { return gPoints.Name; }
KY_GETTER(int, GroupBy)
KY_GETTER(bool, OnlySelected)
KY_GETTER(float, PPntParFac)
KY_GETTER(int, PPntType)
KY_GETTER(int, PPntPFInit)
KY_GETTER(bool, PPntUseFixedParFac)
KY_GETTER(const std::string&, Prefix)
KY_GETTER(int, StartAt)
KY_GETTER(int, BusIdentifier)
KY_GETTER(bool, DeleteExisting)
#undef KY_GETTER

int O::getUseField(int location) { return gPoints.UseField[location == 1 ? 1 : 0]; }

// The cast follows the field's width: PPntType is a byte, so 257 is stored as 1.
#define KY_PLAIN_SETTER(Name, Type)                                \
  bool O::set##Name(Type value) {                                  \
    gPoints.Name = static_cast<decltype(gPoints.Name)>(value);     \
    return true;                                                   \
  }
KY_PLAIN_SETTER(GroupBy, int)
KY_PLAIN_SETTER(OnlySelected, bool)
KY_PLAIN_SETTER(PPntParFac, float)
KY_PLAIN_SETTER(PPntType, int)
KY_PLAIN_SETTER(PPntPFInit, int)
KY_PLAIN_SETTER(PPntUseFixedParFac, bool)
KY_PLAIN_SETTER(Prefix, const std::string&)
KY_PLAIN_SETTER(StartAt, int)
KY_PLAIN_SETTER(BusIdentifier, int)
KY_PLAIN_SETTER(DeleteExisting, bool)
#undef KY_PLAIN_SETTER

bool O::setUseField(int location, int value) {
  // Any location but 1 selects element 0, which keeps the index inside the array.
  gPoints.UseField[location == 1 ? 1 : 0] = static_cast<std::int16_t>(value);
  return true;
}

}  // namespace ky
