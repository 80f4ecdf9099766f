// Fixtures of the case diagram tests: a small case, a case diagram window over it and a
// message sink that records every box.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "oneline/OnelineFileCodes.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/symbols/BusSymbol.h"
#include "ui/MessageSink.h"

namespace ky::caseview_test {

class TRecordingSink : public IKyMessageSink {
 public:
  TRecordingSink() { previous_ = SetKyMessageSink(this); }
  ~TRecordingSink() override { SetKyMessageSink(previous_); }
  int ShowMessageBox(const TKyMessageBoxRequest& request) override {
    Texts.push_back(WideToUTF8(request.Text));
    return Answer;
  }
  std::optional<std::string> InputQuery(const WideString&, const WideString&, const std::string&) override {
    return std::nullopt;
  }
  std::optional<std::string> InputString(const WideString&, const WideString&, const std::string&) override {
    return std::nullopt;
  }
  std::optional<int> ThreeOptionDlg(const TKyThreeOptionRequest&) override { return std::nullopt; }
  std::vector<std::string> Texts;
  int Answer = KyResultOK;

 private:
  IKyMessageSink* previous_ = nullptr;
};

// A case of buses 1 to 3 (named "One" ... at 138 kV) with a generator "1" at bus 1.
inline std::unique_ptr<TOPFSystem> SmallCase(const std::string& name = "Small case") {
  auto system = std::make_unique<TOPFSystem>(name);
  const char* names[] = {"One", "Two", "Three"};
  for (int number = 1; number <= 3; ++number)
    system->InsertBus(new TBus(system.get(), names[number - 1], number, 1, 1, KyBusTypeLoad, 1.0, 0.0, 138.0F, 0, 0),
                      false);
  system->InsertGen(new TGen("1", system->GetBusByNumber(1), 1, 0, 100, -50, 50, 1.0F, 0, 10));
  return system;
}

// A case-bound bus symbol for the file tests (the table's "TBusObject", code 10110, written
// from format 0).
class TTestCaseBus : public TBusGenericObject {
 public:
  TTestCaseBus(TNWin* window, std::int32_t number, double x, double y)
      : TBusGenericObject(window, KyObjectModeIdle, number, x, y, 2, 20, 1, 1, 0) {}
  static const TKyObjectClass& StaticClass() {
    static const TKyObjectClass cls([] {
      TKyObjectClassSpec spec;
      spec.ClassName = "TBusObject";
      spec.Parent = &TBusGenericObject::StaticClass();
      return spec;
    }());
    return cls;
  }
  const TKyObjectClass& Class() const override { return StaticClass(); }
  std::unique_ptr<TScreenObject> CreateCopy() const override { return std::make_unique<TTestCaseBus>(*this); }
  TTestCaseBus(const TTestCaseBus&) = default;
};

inline void RegisterTestCaseBus() {
  RegisterCaseOnelineClass(TTestCaseBus::StaticClass(), [](TOnelineReader& reader, TNWin& window) {
    return ReadRecordInto(std::make_unique<TTestCaseBus>(&window, 0, 0, 0), reader);
  });
}

// A case diagram window with one world unit per pixel.
inline std::unique_ptr<TKyForm> NewForm(TKyGenericDataModel* model) {
  RegisterCaseOnelineRecords();
  auto form = std::make_unique<TKyForm>(std::array<float, 4>{0, 100, 0, 100}, model);
  form->SetDrawWidth(100);
  form->SetDrawHeight(100);
  form->SetYPixelOffset(100);
  return form;
}

}  // namespace ky::caseview_test
