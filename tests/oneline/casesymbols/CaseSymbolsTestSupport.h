// Fixtures of the case-bound symbol tests: a case diagram window over a case (or none).
#pragma once

#include <complex>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "case/FaultSolverHook.h"
#include "case/PowerSystem.h"
#include "foundation/KyStream.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "oneline/Polyline.h"
#include "oneline/casesymbols/CaseBranchSymbols.h"
#include "oneline/OnelineRecord.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/casesymbols/CaseFieldSupport.h"
#include "oneline/caseview/KyForm.h"
#include "ui/MessageSink.h"

namespace ky::casesymbols_test {

// Buses 1 to Count ("B1", "B2" ...) of 138 kV, put into Buses.
inline void AddBuses(TPowerSystem& ps, TBus** buses, int count) {
  for (int number = 1; number <= count; ++number)
    buses[number - 1] = ps.GetBus(ps.InsertBus(
        new TBus(&ps, "B" + std::to_string(number), number, 1, 1, KyBusTypeLoad, 1.0, 0.0, 138.0F, 0, 0), true));
}

// The line symbol of the circuit between buses 1 and 2, drawn from (0, y) to (10, y) and
// linked (the window owns it).
inline TACTransmissionLineObject* AddLineSymbol(TNWin& window, double y, const char* circuit) {
  auto* symbol = new TACTransmissionLineObject(&window, 0.0, y, 1, 2, circuit);
  symbol->GetLineBody()->AddPoint(0, y);
  symbol->GetLineBody()->AddPoint(10, y);
  symbol->LinkObject();
  window.Objects().Add(symbol, false);
  return symbol;
}

class TCaseWindow : public TKyForm {
 public:
  explicit TCaseWindow(TKyGenericDataModel* model) : TKyForm({0, 100, 0, 100}, model) {}
};

// Writes the object at the format index (the current one unless given) and reads it back
// through the window; code receives the code written; null when the read fails or leaves
// bytes.
inline std::unique_ptr<TScreenObject> WriteAndReadBack(TKyForm& window, TScreenObject& object, std::int16_t& code,
                                                       int formatIndex = KyOnelineCurrentFormatIndex) {
  TKyMemoryStream stream;
  TOnelineWriter writer(stream);
  window.WriteObjectRecord(writer, object, formatIndex);
  stream.SetPosition(0);
  TOnelineReader reader(stream);
  code = reader.Int16();
  bool cont = true;
  auto read = window.CreateObjectFromStream(reader, code, cont);
  if (reader.Failed() || stream.Remaining() != 0) return nullptr;
  return read;
}

// The main window's requests sent while a test runs (the test installs the handler).
struct TSentRequest {
  std::uint32_t Message;
  std::intptr_t WParam;
  std::intptr_t LParam;
};
inline std::vector<TSentRequest>& SentRequests() {
  static std::vector<TSentRequest> sent;
  return sent;
}

// Buses 1 and 2 ("B1", "B2", 138 kV) joined by line 1 (X 0.1).
inline TTRLine* TwoBusesJoinedByLine(TPowerSystem& ps, TBus* (&buses)[2]) {
  for (int number : {1, 2})
    buses[number - 1] = ps.GetBus(ps.InsertBus(
        new TBus(&ps, "B" + std::to_string(number), number, 1, 1, KyBusTypeLoad, 1.0, 0.0, 138.0F, 0, 0), true));
  auto* line = new TTRLine(buses[0], buses[1], "1", 1, KyBranchDeviceLine);
  line->SetX(0.1);
  return ps.InsertBranch(line) ? line : nullptr;
}

// An answer standing for no user at all: no message sink is set.
inline constexpr int kNoUser = -1;

// A user who answers every question the same.
class TAnsweringSink : public IKyMessageSink {
 public:
  explicit TAnsweringSink(int answer) : answer_(answer) {}
  int ShowMessageBox(const TKyMessageBoxRequest& /*request*/) override {
    ++Questions;
    return answer_;
  }
  std::optional<std::string> InputQuery(const WideString&, const WideString&, const std::string&) override {
    return std::nullopt;
  }
  std::optional<std::string> InputString(const WideString&, const WideString&, const std::string&) override {
    return std::nullopt;
  }
  std::optional<int> ThreeOptionDlg(const TKyThreeOptionRequest&) override { return std::nullopt; }
  int Questions = 0;

 private:
  int answer_;
};

// Records the menus shown and the dialogs asked for.
class TRecordingUi : public IKyCaseObjectUi {
 public:
  void PopupMenu(TNWin& /*window*/, const std::vector<TKyCaseMenuItem>& items, int /*px*/, int /*py*/) override {
    Items = items;
  }
  // The object whose menu was shown (its items run only while it is still shown).
  void PopupObjectMenu(TNWin& window, const TScreenObject& object, const std::vector<TKyCaseMenuItem>& items, int px,
                       int py) override {
    MenuObject = &object;
    PopupMenu(window, items, px, py);
  }
  const TScreenObject* MenuObject = nullptr;
  bool ShowFieldOptions(TScreenObject& field) override {
    OptionsOf = &field;
    return true;
  }
  bool ShowRunModeDialog(TNWin& /*window*/, TKyObject& record, const std::string& /*page*/) override {
    DialogOf = &record;
    return true;
  }
  bool ShowSymbolDialog(TScreenObject& symbol) override {
    SymbolDialogOf = &symbol;
    return true;
  }
  void AddBusInformationMenu(TNWin& /*window*/, TKyObject& bus, TKyObject* /*secondBus*/,
                             std::vector<TKyCaseMenuItem>& /*items*/) override {
    BusItemsOf = &bus;
  }
  void AddCommonMenuItems(TNWin& /*window*/, TKyObject* element, const std::string& kindKey, bool /*allowAddFields*/,
                          int mode, std::vector<TKyCaseMenuItem>& /*items*/) override {
    CommonElement = element;
    CommonKind = kindKey;
    CommonMode = mode;
  }
  void InsertConnectedBuses(TNWin& /*window*/, TScreenObject& /*busSymbol*/, int then) override { InsertThen = then; }
  void ShowGeneratorCurve(TNWin& /*window*/, TKyObject& generator, int /*kind*/, const std::string& /*key*/) override {
    CurvesOf.push_back(&generator);
  }
  void ShowAreaCurves(TNWin& /*window*/, TKyObject& generator, bool /*supplyCurve*/) override {
    CurvesOf.push_back(&generator);
  }
  std::vector<TKyCaseMenuItem> Items;
  // The generator of each curve or area curve window asked for.
  std::vector<TKyObject*> CurvesOf;
  TKyObject* BusItemsOf = nullptr;
  TKyObject* CommonElement = nullptr;
  std::string CommonKind;
  int CommonMode = -1;
  int InsertThen = -1;
  TScreenObject* OptionsOf = nullptr;
  TKyObject* DialogOf = nullptr;
  TScreenObject* SymbolDialogOf = nullptr;
};

// Fault results with phase voltages 1.0, 0.9 and 0.8 pu at every bus (and a fault point
// bus when FaultPoint is set).
class TPhaseVoltages : public IKyFaultSolver {
 public:
  bool FaultResultsValid() const override { return true; }
  bool FaultCurrentsInAmps() const override { return false; }
  bool BusFaultVoltage(const TBus&, bool, int index, std::complex<double>& v) const override {
    v = std::polar(1.1 - 0.1 * index, 0.0);
    return true;
  }
  bool GenFaultCurrent(const TGen&, bool, int, std::complex<double>&) const override { return false; }
  bool BranchFaultCurrent(const TTRLine&, bool, int, std::complex<double>&) const override { return false; }
  bool LoadFaultCurrent(const TBus&, const TBusLoad*, int, std::complex<double>&) const override { return false; }
  bool ShuntFaultCurrent(const TBus&, const TSwitchedSHunt*, int, std::complex<double>&) const override {
    return false;
  }
  const TYBus* SequenceMatrixOf(int) const override { return nullptr; }
  std::complex<double> TotalFaultCurrent() const override { return {}; }
  const TBus* FaultedBusOfResults() const override { return nullptr; }
  int FaultPointBusNumber() const override { return FaultPoint; }
  void ClearFaultResults() override {}
  void BranchDeleted(const TTRLine&) override {}
  void ChangeSystemBase(double, double) override {}
  int FaultPoint = 0;
};

}  // namespace ky::casesymbols_test
