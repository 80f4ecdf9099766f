/*
 * Connects the numeric type codes of oneline records to the field classes that read them. Each
 * entry made here pairs a code with a class descriptor and a reader function, which makes a blank
 * object for the window and has ReadRecordInto fill it from the stream. Two helper templates cover
 * the classes that share a constructor signature; the two interface classes pass factories of
 * their own.
 */
#include "oneline/OnelineFileCodes.h"
#include "oneline/OnelineWindow.h"
#include "oneline/fields/ElementFieldKinds.h"
#include "oneline/fields/PieChartKinds.h"
#include "oneline/symbols/KyFormGeneric.h"

namespace ky {

namespace {

template <class T, class Make>
void RegisterField(TOnelineFileCodeTable& table, std::int16_t code, Make make) {
  // The factory is captured by value because the reader function goes into the table and can run
  // after this call has returned.
  table.Register({code, &T::StaticClass(), 0, [make](TOnelineReader& reader, TNWin& window) {
                    return ReadRecordInto(make(window), reader);
                  }});
}

template <class T>
void RegisterAnalogKind(TOnelineFileCodeTable& table, std::int16_t code) {
  // The zeros and the empty text are placeholders until the record is read.
  RegisterField<T>(table, code, [](TNWin& window) { return std::make_unique<T>(&window, 0, 0, "", 0, 0, 0.0f); });
}

template <class T>
void RegisterLineKind(TOnelineFileCodeTable& table, std::int16_t code) {
  RegisterField<T>(table, code, [](TNWin& window) { return std::make_unique<T>(&window, 0, 0, "", 0, 0, 0, 0, ""); });
}

}  // namespace

void RegisterElementFieldClasses() {
  RegisterCaseSymbolClasses();
  TOnelineFileCodeTable& table = CaseSymbolFileCodes();
  RegisterAnalogKind<TBusAnaGenericObject>(table, 10112);
  RegisterAnalogKind<TGenAnaGenericObject>(table, 10113);
  RegisterAnalogKind<TLoadAnaGenericObject>(table, 10114);
  RegisterAnalogKind<TShuntAnaGenericObject>(table, 10115);
  RegisterAnalogKind<TAreaAnaGenericObject>(table, 10180);
  RegisterAnalogKind<TSubstationAnaGenericObject>(table, 10211);
  RegisterLineKind<TLineAnaGenericObject>(table, 10162);
  RegisterLineKind<TMSLineAnaGenericObject>(table, 10169);
  RegisterLineKind<TDCLineAnaGenericObject>(table, 10173);
  RegisterField<TInterfaceFieldGenericObject>(table, 10155, [](TNWin& window) {
    return std::make_unique<TInterfaceFieldGenericObject>(&window, 0, 0, "", 0, 0, "");
  });
  RegisterField<TInterfacePieGenericObject>(table, 10156, [](TNWin& window) {
    return std::make_unique<TInterfacePieGenericObject>(&window, 0, 0, 0, "");
  });
}

}  // namespace ky
