// Start-up of the program: it loads its caption file from its own folder and reports what it
// loaded, then opens the example case beside it (ieee14.aux) and lists what it read.
// Without a readable caption file it can show no text and stops.
#include <array>
#include <charconv>
#include <cstdio>
#include <memory>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include "case/PowerSystem.h"
#include "files/AuxFileLoader.h"
#include "files/CaseFileDispatch.h"
#include "formats/CaseFormats.h"
#include "foundation/CaptionList.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "grids/ExpressionServices.h"
#include "grids/FilterList.h"
#include "network/groups/Area.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/Substation.h"
#include "network/groups/SuperArea.h"
#include "network/buses/SwitchedShunt.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFormer.h"
#include "network/groups/Zone.h"
#include "objects/KyDataModelHolder.h"
#include "options/ApplicationOptions.h"
#include "ui/LogSink.h"

namespace {

std::string LogText(std::string_view key) { return ky::WideToUTF8(ky::GetLogText("KyMain", key)); }

// The message log of the headless program: every line goes to the standard output.
class TConsoleLog : public ky::IKyLogSink {
 public:
  void AddLine(const ky::WideString& text, bool) override { Print(text); }
  void AddLineEx(const ky::WideString& text, std::int32_t, std::int32_t, bool) override {
    Print(text);
  }
  void RaiseNestingLevel() override {}
  void LowerNestingLevel() override {}
  void AppendToLastLine(const ky::WideString& text, bool) override { Print(text); }

 private:
  static void Print(const ky::WideString& text) { std::puts(("  " + ky::WideToUTF8(text)).c_str()); }
};

// A number with fixed decimals, independent of the locale.
std::string Fixed(double value, int decimals) {
  std::array<char, 64> buffer{};
  const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                       std::chars_format::fixed, decimals);
  return ec == std::errc() ? std::string(buffer.data(), end) : std::string("?");
}

std::string Column(std::string text, std::size_t width, bool right) {
  if (text.size() >= width) return text;
  const std::string pad(width - text.size(), ' ');
  return right ? pad + text : text + pad;
}

// The case's objects as the case lists them.
std::vector<ky::TKyObject*> Objects(ky::TPowerSystem& powerCase, const ky::TKyObjectClass& cls) {
  return powerCase.GetObjectList(cls).value_or(std::vector<ky::TKyObject*>{});
}

void ListCase(ky::TPowerSystem& powerCase) {
  std::puts("Objects read:");
  const ky::TKyObjectClass* const types[] = {
      &ky::TBus::StaticClass(),       &ky::TGen::StaticClass(),
      &ky::TBusLoad::StaticClass(),   &ky::TSwitchedSHunt::StaticClass(),
      &ky::TTRLine::StaticClass(),    &ky::TXFormer::StaticClass(),
      &ky::TArea::StaticClass(),      &ky::TZone::StaticClass(),
      &ky::TSubstation::StaticClass(), &ky::TSuperArea::StaticClass(),
      &ky::TOwnerObject::StaticClass(),
  };
  for (const ky::TKyObjectClass* type : types)
    if (const std::size_t count = Objects(powerCase, *type).size(); count > 0)
      std::puts(("  " + Column(type->objectName(), 12, false) + std::to_string(count)).c_str());

  std::puts("Buses:");
  std::puts("  Number  Name            Area  Zone  Volt (pu)  Angle (deg)");
  for (const ky::TKyObject* object : Objects(powerCase, ky::TBus::StaticClass())) {
    const auto* bus = static_cast<const ky::TBus*>(object);
    const std::string line = "  " + Column(std::to_string(bus->GetBusNum()), 6, true) + "  " +
                             Column(bus->GetName(), 14, false) + "  " +
                             Column(std::to_string(bus->GetAreaNum()), 4, true) + "  " +
                             Column(std::to_string(bus->GetZoneNum()), 4, true) + "  " +
                             Column(Fixed(bus->GetVoltPU(), 4), 9, true) + "  " +
                             Column(Fixed(bus->GetAngleRad() * 180.0 / std::numbers::pi, 2), 11, true);
    std::puts(line.c_str());
  }
}

// Opens the example case beside the program (an auxiliary file) through the open
// dispatcher, which installs it in the full-case slot.
int ReadExampleCase() {
  ky::RegisterAuxFileServices();
  TConsoleLog log;
  ky::IKyLogSink* previousLog = ky::SetKyLogSink(&log);
  const std::string fileName = ky::ProgramFolder() + "ieee14.aux";
  std::puts(("Reading the example case " + fileName).c_str());
  ky::TCaseOpenRequest request;
  request.Name = "ieee14";
  request.FileName = fileName;
  request.FileType = 17;  // "Korvantine Auxiliary Data (*.aux)"
  request.Log = &log;
  ky::TCaseOpenResult result;
  const bool ok = ky::OpenCaseDispatch(request, result);
  if (ok) ListCase(*result.Case);
  ky::FreeModelAt(ky::KyFullCaseSlot);
  ky::SetKyLogSink(previousLog);
  if (!ok) {
    std::fputs(("The example case could not be read: " + result.ErrorText + "\n").c_str(), stderr);
    return 1;
  }
  return 0;
}

}  // namespace

int main() {
  std::puts("Korvanto 14");
  const ky::TCaptionFileLoadResult loaded = ky::InitializeCaptionStore();
  std::string reason;
  if (!ky::CheckTranslationFiles(reason) || !loaded.Ok) {
    if (reason.empty()) reason = loaded.Message;
    std::fputs(("Korvantine Tessarine could not be initiated: " + reason + "\n").c_str(), stderr);
    ky::FinalizeCaptionStore();
    return 1;
  }
  const std::string report =
      LogText("KYS_Log_Captionfileversionloaded:1") + ky::CaptionFileSettings().DefaultCaptionFile +
      LogText("KYS_Log_Captionfileversionloaded:2") + std::to_string(loaded.Version) +
      LogText("KYS_Log_Captionfileversionloaded:3") + loaded.Message + "\n" +
      LogText("KYS_Log_Captionsintotal:1") + std::to_string(ky::CaptionStore()->TotalCount());
  std::puts(report.c_str());
  // The tools' option classes first: the case offers their options as object types; so it
  // does its advanced filters.
  ky::RegisterAllOptionClasses();
  ky::RegisterFilterServices();
  // Cases own their model expressions and criteria from the first case on.
  ky::RegisterExpressionServices();
  ky::RegisterForeignCaseFormats();
  const int result = ReadExampleCase();
  ky::FinalizeCaptionStore();
  return result;
}
