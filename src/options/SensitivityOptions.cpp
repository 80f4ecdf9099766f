/*
 * Defines the option classes of PTDF, LODF and TLR over three program-wide value sets, gPTDF,
 * gLODF and gTLR. ClassInfo describes a class on its first call: a row ties an option to a member
 * of the value set and, where a limit applies, to the setter that checks it. The static getters
 * and setters work on those same sets, so no options object is needed to read or change a value.
 * The linear calculation row is the exception, having no member here and going through
 * TATCOptions.
 */
#include "options/SensitivityOptions.h"

#include <memory>
#include <optional>

#include "objects/KyObjectText.h"
#include "options/ATCOptions.h"
#include "options/FieldTypeCaptionOptionsClass.h"
#include "options/OptionRowHelpers.h"

namespace ky {

// The extern declarations in the header give these constants external linkage; a namespace-scope
// const would otherwise be private to this file. They take their values from the member
// initialisers, so PTDFShowAbovePercent is 2.0 here.
const TPTDFFactorySettings PTDFFactorySettings{};
const TLODFFactorySettings LODFFactorySettings{};
const TTLRFactorySettings TLRFactorySettings{};

namespace {

// The current values. They are of the same types as the factory settings, so a default changed in
// the header moves both the starting value and the factory value.
TPTDFDefaults gPTDF;
TLODFDefaults gLODF;
TTLRDefaults gTLR;

using namespace option_rows;

// The position is the stored value: 3 is shown as OI, and OI entered reads back as 3. The TLR row
// below counts on exactly six entries in this order.
constexpr const char* kMultDeviceCodes[] = {"SL", "SI", "OL", "OI", "CL", "CI"};

// The linear calculation method of the ATC options, as these classes offer it: the stored
// value as it is; an entry outside 0 to 2 is refused with the ATC options' text.
template <class R>
void AddLinCalcMethod(TOptionDefs<R>& d) {
  // Add needs a pointer to a member of R, and R has none for this value, so the row is given its
  // own reader and setter instead.
  d.AddExternal(664, 0, TOptionKind::Integer)
      .ReadInteger([] { return static_cast<std::int64_t>(TATCOptions::StoredLinCalcMethod()); })
      .SetterInteger(IntSetter(&TATCOptions::setATC_LinCalcMethod));
}

TApplicationOptionsClassSpec Spec(const char* className, std::vector<TOptionFieldDef> rows,
                                  std::function<std::unique_ptr<TApplicationOptions>()> create) {
  TApplicationOptionsClassSpec spec;
  spec.ClassName = className;
  spec.Options = std::move(rows);
  spec.Create = std::move(create);
  // TLROnlyAGCGens names a toggle of its own through Toggling; the other rows here name none.
  spec.DefaultToggle = TOptionToggle::Never;
  spec.ShowRefusalsAlways = true;
  return spec;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// PTDF

TPTDFOptions::TPTDFOptions() : TApplicationOptions(ClassInfo()) {}

// The static is built once, on the first call, which the constructor makes too. The Create lambda
// is only stored at that point: creating an object inside the initialiser would enter ClassInfo
// again before cls exists, which the language leaves undefined.
const TApplicationOptionsClass& TPTDFOptions::ClassInfo() {
  static const TFieldTypeCaptionOptionsClass cls(
      [] {
        using R = TPTDFDefaults;
        TOptionDefs<R> d(gPTDF, PTDFFactorySettings);
        using enum TOptionReset;
        d.Add(0, 0, &R::PTDFAutoUpdate, Case, "PTDFAutoUpdate");
        d.Add(0, 0, &R::PTDFUseDisplayFilters, Case, "PTDFUseDisplayFilters");
        // Naming the setter holds a value that comes in through the row to the same limit as a
        // direct call.
        d.Add(0, 0, &R::PTDFShowAbovePercent, Case, "PTDFShowAbovePercent")
            .SetterReal(RealSetter(&TPTDFOptions::setPTDFShowAbovePercent));
        d.Add(0, 0, &R::PTDFType, Init, "PTDFType")
            .SetterInteger(IntSetter(&TPTDFOptions::setPTDFType));
        // These two have getters but no setters in the class.
        d.Add(0, 0, &R::PTDFDiagramFlag, Case, "PTDFDiagramFlag").NotPersisted();
        d.Add(0, 0, &R::PTDFDiagramMode, Case, "PTDFDiagramMode").NotPersisted();
        AddLinCalcMethod(d);
        return Spec("TPTDFOptions", d.Take(), [] { return std::make_unique<TPTDFOptions>(); });
      }(),
      {});
  return cls;
}

bool TPTDFOptions::getPTDFAutoUpdate() { return gPTDF.PTDFAutoUpdate; }
bool TPTDFOptions::getPTDFUseDisplayFilters() { return gPTDF.PTDFUseDisplayFilters; }
float TPTDFOptions::getPTDFShowAbovePercent() { return gPTDF.PTDFShowAbovePercent; }
int TPTDFOptions::getPTDFType() { return gPTDF.PTDFType; }
bool TPTDFOptions::getPTDFDiagramFlag() { return gPTDF.PTDFDiagramFlag; }
int TPTDFOptions::getPTDFDiagramMode() { return gPTDF.PTDFDiagramMode; }

bool TPTDFOptions::setPTDFAutoUpdate(bool value) {
  gPTDF.PTDFAutoUpdate = value;
  return true;
}

bool TPTDFOptions::setPTDFUseDisplayFilters(bool value) {
  gPTDF.PTDFUseDisplayFilters = value;
  return true;
}

bool TPTDFOptions::setPTDFShowAbovePercent(double value, std::string& message) {
  // Written as a negated comparison so that NaN is refused too, since it fails every ordering
  // test; value < 0 would let it through. Zero is accepted.
  if (!(value >= 0)) return Refuse(message, "Show above percentage cannot be negative");
  gPTDF.PTDFShowAbovePercent = static_cast<float>(value);
  return true;
}

bool TPTDFOptions::setPTDFType(int value, std::string& message) {
  // The check comes before the assignment, so a refused value leaves the earlier type in place.
  if (value != 0 && value != 1) return Refuse(message, "Invalid setting for PTDF Type");
  gPTDF.PTDFType = value;
  return true;
}

// ---------------------------------------------------------------------------------------
// LODF

TLODFOptions::TLODFOptions() : TApplicationOptions(ClassInfo()) {}

const TApplicationOptionsClass& TLODFOptions::ClassInfo() {
  static const TFieldTypeCaptionOptionsClass cls(
      [] {
        using R = TLODFDefaults;
        TOptionDefs<R> d(gLODF, LODFFactorySettings);
        d.Add(0, 0, &R::LODFGenFreeze, TOptionReset::Init, "LODFGenFreeze");
        AddLinCalcMethod(d);
        return Spec("TLODFOptions", d.Take(), [] { return std::make_unique<TLODFOptions>(); });
      }(),
      {});
  return cls;
}

bool TLODFOptions::getLODFGenFreeze() { return gLODF.LODFGenFreeze; }

bool TLODFOptions::setLODFGenFreeze(bool value) {
  gLODF.LODFGenFreeze = value;
  return true;
}

// ---------------------------------------------------------------------------------------
// TLR

TTLROptions::TTLROptions() : TApplicationOptions(ClassInfo()) {}

const TApplicationOptionsClass& TTLROptions::ClassInfo() {
  static const TFieldTypeCaptionOptionsClass cls(
      [] {
        using R = TTLRDefaults;
        TOptionDefs<R> d(gTLR, TLRFactorySettings);
        using enum TOptionReset;
        AddLinCalcMethod(d);
        // No setter is named, as both values of a flag are allowed.
        d.Add(53, 0, &R::TLROnlyAGCGens, Init).Toggling(TOptionToggle::AnswerFalse);
        d.Add(858, 0, &R::TLRCalcOptions, Init)
            .SetterInteger(IntSetter(&TTLROptions::setTLRCalcOptions))
            .Shown([](int, int) { return std::string(gTLR.TLRCalcOptions == 1 ? "APPEND" : "CLEAR"); })
            .Entered(AcceptedEntry(
                [](const std::string& text) -> std::optional<int> {
                  // Only the first character left by UpperTrim decides: APPEND and A give 1, CLEAR
                  // and C give 0. The empty test must come first, because there is no first
                  // character to compare in an empty text.
                  const std::string u = UpperTrim(text);
                  if (!u.empty() && u[0] == 'A') return 1;
                  if (!u.empty() && u[0] == 'C') return 0;
                  return std::nullopt;
                },
                [](int v) {
                  // The message can go unread: the reader above yields only 0 or 1, and the setter
                  // accepts both.
                  std::string m;
                  TTLROptions::setTLRCalcOptions(v, m);
                }));
        d.Add(1273, 0, &R::TLRMultDevice, Init)
            .SetterInteger(IntSetter(&TTLROptions::setTLRMultDevice))
            .Shown([](int, int) {
              // The member is unsigned, so the upper bound is the only test needed to keep the
              // index inside the six codes; a larger value is shown as an empty text.
              return gTLR.TLRMultDevice <= 5 ? std::string(kMultDeviceCodes[gTLR.TLRMultDevice])
                                             : std::string();
            })
            .Entered(AcceptedEntry(
                [](const std::string& text) -> std::optional<int> {
                  const std::string u = UpperTrim(text);
                  // The digits are consecutive in the character set, so '3' - '0' gives 3.
                  if (!u.empty() && u[0] >= '0' && u[0] <= '5') return u[0] - '0';
                  // The codes the field is written with read back as their values.
                  for (int v = 0; v < 6; ++v)
                    if (u == kMultDeviceCodes[v]) return v;
                  // Neither a digit in range nor a known code: the entry yields no value rather
                  // than falling back to 0.
                  return std::nullopt;
                },
                [](int v) {
                  std::string m;
                  TTLROptions::setTLRMultDevice(v, m);
                }));
        return Spec("TTLROptions", d.Take(), [] { return std::make_unique<TTLROptions>(); });
      }(),
      {});
  return cls;
}

bool TTLROptions::getTLROnlyAGCGens() { return gTLR.TLROnlyAGCGens; }
int TTLROptions::getTLRCalcOptions() { return gTLR.TLRCalcOptions; }
int TTLROptions::getTLRMultDevice() { return gTLR.TLRMultDevice; }

bool TTLROptions::setTLROnlyAGCGens(bool value) {
  gTLR.TLROnlyAGCGens = value;
  return true;
}

bool TTLROptions::setTLRCalcOptions(int value, std::string& message) {
  // The range is tested on the int, before it is narrowed to eight bits. Cast first, 257 would
  // become 1 and pass.
  if (value < 0 || value > 1) return Refuse(message, "Invalid Calculation Options setting (0 or 1)");
  gTLR.TLRCalcOptions = static_cast<std::uint8_t>(value);
  return true;
}

bool TTLROptions::setTLRMultDevice(int value, std::string& message) {
  // Keeps the stored value within kMultDeviceCodes, whose last index is 5.
  if (value < 0 || value > 5) return Refuse(message, "Invalid Multiple Device Type");
  gTLR.TLRMultDevice = static_cast<std::uint8_t>(value);
  return true;
}

}  // namespace ky
