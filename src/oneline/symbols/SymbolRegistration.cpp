// The file codes of the power-system symbols in the generic case window's table.
#include "oneline/OnelineLink.h"
#include "oneline/OnelineRecord.h"
#include "oneline/symbols/BranchSymbols.h"
#include "oneline/symbols/BusSymbol.h"
#include "oneline/symbols/DeviceSymbols.h"
#include "oneline/symbols/KyFormGeneric.h"
#include "oneline/symbols/LineSymbols.h"
#include "oneline/symbols/PwrflowObject.h"
#include "oneline/symbols/SeriesSymbols.h"

namespace ky {

namespace {

// Ties one file code to the class T and a maker. The maker is captured by value, so the table's
// entry holds its own copy and can build objects long after this call has returned.
template <class T, class Make>
void RegisterSymbol(std::int16_t code, Make make) {
  // The entry builds an object for the window it is handed at reading time, so the same table
  // serves several windows.
  CaseSymbolFileCodes().Register({code, &T::StaticClass(), 0, [make](TOnelineReader& reader, TNWin& window) {
                                    return ReadRecordInto(make(window), reader);
                                  }});
}

// Fits the classes whose constructor takes exactly this argument list. The size and position are
// zeros because the object is built before its record is read. The ones are typed as int16 since
// make_unique deduces its argument types from what it is given.
template <class T>
std::unique_ptr<TScreenObject> NewDevice(TNWin& window) {
  return std::make_unique<T>(&window, KyObjectModeIdle, 0, 0.0, 0.0, 0.0, 0.0, std::int16_t{1}, std::int16_t{1});
}

// Returns the concrete type rather than TScreenObject, because the old transformer form sets a
// field of its class before the reading starts.
template <class T>
std::unique_ptr<T> NewLine(TNWin& window) {
  return std::make_unique<T>(&window, 0.0, 0.0, 0, 0, std::string("1"));
}

}  // namespace

// Classes whose constructors fit neither NewDevice nor NewLine bring a lambda with their own
// starting arguments. A new symbol class needs an entry here before its records can be read
// through the table.
void RegisterCaseSymbolClasses() {
  RegisterOnelineObjectClasses();
  RegisterSymbol<TBasicPwrflowObject>(KyCodeBasicPwrflowObject, NewDevice<TBasicPwrflowObject>);
  RegisterSymbol<TBusGenericObject>(10110, [](TNWin& window) {
    return std::make_unique<TBusGenericObject>(&window, KyObjectModeIdle, 0, 0.0, 0.0, 0.0, 0.0, 1, 1, 0);
  });
  RegisterSymbol<TSwitchedShuntGenericObject>(10120, NewDevice<TSwitchedShuntGenericObject>);
  RegisterSymbol<TLoadGenericObject>(10130, NewDevice<TLoadGenericObject>);
  RegisterSymbol<TGenGenericObject>(10142, NewDevice<TGenGenericObject>);
  RegisterSymbol<TCBGenericObject>(10170, [](TNWin& window) {
    return std::make_unique<TCBGenericObject>(&window, KyObjectModeIdle, 0.0, 0.0, 1.0, 1, "1", 0, 0);
  });
  RegisterSymbol<TMultiLineGenericObject>(10163, NewLine<TMultiLineGenericObject>);
  RegisterSymbol<TDCLineGenericObject>(10164, NewLine<TDCLineGenericObject>);
  RegisterSymbol<TTransformerGenericObject>(10167, NewLine<TTransformerGenericObject>);
  RegisterSymbol<TMSLineGenericObject>(10168, NewLine<TMSLineGenericObject>);
  RegisterSymbol<TACSeriesCapacitorGenericObject>(10215, NewLine<TACSeriesCapacitorGenericObject>);
  RegisterSymbol<TInterfaceGenericObject>(10150, [](TNWin& window) {
    return std::make_unique<TInterfaceGenericObject>(&window, 0.0, 0.0, std::string{});
  });
  RegisterSymbol<T3WXformerGenericObject>(10176, [](TNWin& window) {
    return std::make_unique<T3WXformerGenericObject>(&window, 0.0, 0.0, 0.0, 0.0, std::int16_t{1});
  });
  RegisterSymbol<TOnelinePokeGenericObject>(KyCodeOnelineLink, [](TNWin& window) {
    return std::make_unique<TOnelinePokeGenericObject>(&window, KyObjectModeIdle, 0.0, 0.0);
  });
  // The old transformer record is read only: its body is the stored box turned into two points.
  CaseSymbolFileCodes().Register({10165, nullptr, 0, [](TOnelineReader& reader, TNWin& window) {
                                    auto transformer = NewLine<TTransformerGenericObject>(window);
                                    // The flag has to be set before the reading, which depends on
                                    // the form, and before the move, which leaves this pointer
                                    // empty.
                                    transformer->OldForm = true;
                                    return ReadRecordInto(std::move(transformer), reader);
                                  }});
}

}  // namespace ky
