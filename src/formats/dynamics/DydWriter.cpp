// GE dynamic data files: the writer (one line per model record, two for the WSCC load
// records, then the out-of-service list).
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "case/PowerSystem.h"
#include "formats/CaseFormats.h"
#include "formats/dynamics/DydFile.h"
#include "foundation/NumberFormat.h"
#include "foundation/SafeFileWrite.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/GenTSModels.h"
#include "network/groups/Area.h"
#include "network/groups/Zone.h"
#include "objects/KyObjectText.h"
#include "stability/records/LoadModels.h"
#include "stability/records/TSModelLists.h"

namespace ky {

namespace {

// The text with its trailing decimal zeros (and a bare point) removed.
std::string DydWriterTrimZeros(std::string text) {
  // Without a point the zeros are significant ("100"), and with an "e" the last ones may belong to
  // the exponent, so both kinds of text stay as they are.
  if (text.find('.') != std::string::npos && text.find('e') == std::string::npos) {
    while (!text.empty() && text.back() == '0') text.pop_back();
    // "0.500000" becomes "0.5"; "2.000000" first shrinks to "2." and loses its point here.
    if (!text.empty() && text.back() == '.') text.pop_back();
  }
  return text;
}

// Compared as singles: "0.123457" does not give 0.1234567 back, while "0.100000" does give 0.1.
// Text that is no number, and a NaN value, answer false.
bool DydWriterGivesBack(const std::string& text, double value) {
  const std::optional<double> back = WholeTextToReal(TrimBlankView(text));
  return back && static_cast<float>(*back) == static_cast<float>(value);
}

// The leading blank belongs to the result, so callers append it straight to a model name or to a
// preceding field.
std::string DydWriterBusText(const TBus& bus) {
  return " " + LongIntToStrWidth(bus.GetBusNum(), 8) + " \"" + bus.GetName() + "\" " +
         FormatRealWithDecimalsDot(7, 4, bus.GetNomVolt());
}

// The WSCC value: 6 decimals in 8 characters, more when those do not give the single back.
std::string DydWriterWsccValue(double value) {
  const std::string text = FormatRealWithDecimalsDot(8, 6, value);
  return DydWriterGivesBack(text, value) ? text : KyTSSingleText(8, 6, static_cast<float>(value));
}

// The owner chooses the record name: none, a bus, a zone or an area. Empty text means that there
// is no record to write, which the callers rely on.
std::string DydWriterWsccLine(const TPowerSystem& ps, int version, bool outOfService, const TTSGenericObject& model) {
  if (version < KyDYDVersion) return {};
  const TKyObject* owner = model.GetOwner();
  const TBus* bus = nullptr;
  std::string name;
  if (!owner) {
    name = "WLWSCC";
    // The record always names a bus, so a model without an owner borrows the case's first one, and
    // a zone or area borrows the first of its own list.
    if (!ps.Buses().empty()) bus = ps.Buses().front();
  } else if (const auto* b = dynamic_cast<const TBus*>(owner)) {
    name = "BLWSCC";
    bus = b;
  } else if (const auto* group = dynamic_cast<const TBusGroup*>(owner)) {
    // A group that is neither zone nor area leaves the name empty and is turned away below, as is
    // a group without buses.
    name = dynamic_cast<const TZone*>(owner) ? "ZLWSCC" : (dynamic_cast<const TArea*>(owner) ? "ALWSCC" : "");
    const std::vector<TBus*> buses = group->GetBusList();
    if (!buses.empty()) bus = buses.front();
  }
  if (name.empty() || !bus) return {};
  std::string line = name + DydWriterBusText(*bus) + " \"1\" :";
  // The out-of-service form identifies the model and gives 0 after the colon, without any
  // parameters.
  if (outOfService) return line + " 0\n";
  line += " #9";
  // The break after the third value makes the record two lines: 3 values on the first, 8 on the
  // second.
  for (int i = 1; i <= 11; ++i) {
    line += " " + DydWriterWsccValue(model.GetParameterValue(i));
    if (i == 3) line += " /\n";
  }
  return line + "\n";
}

std::string DydWriterGenOrLoadLine(const TPowerSystem& ps, bool outOfService, const TTSGenericObject& model) {
  const auto* device = dynamic_cast<const TPSShuntObject*>(model.GetOwner());
  if (!device || !device->GetBus()) return {};
  const TTSModelClass& cls = model.ModelClass();
  std::string line = cls.ModelTypeInGEorPTI() + DydWriterBusText(*device->GetBus()) + " \"" + device->GetID() + "\"";
  // A second bus number that the case does not know is left out together with its ID; the record
  // itself is still written.
  if (cls.CanHaveSecondKyObjectClass() && model.GetSecondBusNumber() > 0) {
    if (const TBus* second = ps.GetBusByNumber(model.GetSecondBusNumber())) {
      line += DydWriterBusText(*second);
      if (cls.SecondElementIsBusDevice()) line += " \"" + model.GetSecondID() + "\"";
    }
  }
  line += " :";
  if (outOfService) return line + " 0\n";
  line += " #9";
  if (const auto* gen = dynamic_cast<const TGen*>(device)) {
    // At most one of the two bases is written, and for generators only: the class test for mva
    // wins, and mwcap needs a cap index above 0.
    if (DydUsesGeneratorMVABase(cls))
      line += " mva=" + TrimCopy(DydParameterText(gen->GetMVABase()));
    else if (const int w = cls.GEDYD_GetMWCapIndex(); w > 0)
      line += " mwcap=" + TrimCopy(DydParameterText(model.GetParameterValue(w)));
  }
  // These values go by the GE index, starting at 1, whereas the cap index above is used with
  // GetParameterValue.
  for (int i = 1; i <= cls.GEDYD_MaxParameters(); ++i) line += " " + DydParameterText(model.GetParameterValueByGEIndex(i));
  return line + "\n";
}

}  // namespace

std::string DydParameterText(double value) {
  const std::string text = TTSGenericObject::FormatParameterValue(value);
  // A value that is not finite keeps its first text, since more decimals would not help it and NaN
  // never compares equal.
  if (DydWriterGivesBack(text, value) || !std::isfinite(value)) return text;
  // The fixed decimals lose digits of this value: write as many as give it back.
  const int width = std::fabs(value) < 0.999999 ? 8 : 7;
  return DydWriterTrimZeros(KyTSSingleText(width, 6, static_cast<float>(value)));
}

// Empty text means the model has no record here. Whether it is empty does not depend on
// outOfService, because the writers make their owner and bus checks before looking at that flag.
std::string DydModelText(const TPowerSystem& ps, int version, bool outOfService, const TTSGenericObject& model) {
  if (!model.ModelClass().ModelSupport(KyTSProgramGE)) return {};
  // This test leads to a writer that accepts zones, areas and no owner at all; the device writer
  // below returns nothing for those.
  if (dynamic_cast<const TGEWSCCLoadCharacteristicModel*>(&model))
    return DydWriterWsccLine(ps, version, outOfService, model);
  // A load model qualifies only when it belongs to a single bus load.
  if (dynamic_cast<const TTSGenObject*>(&model) ||
      (dynamic_cast<const TTSLoadModelObject*>(&model) && dynamic_cast<const TBusLoad*>(model.GetOwner())))
    return DydWriterGenOrLoadLine(ps, outOfService, model);
  return {};
}

// Generator models come first, then load records, then the out-of-service list. notWritten may be
// null; otherwise its counts are added to, not cleared.
std::string DydFileText(const TPowerSystem& ps, int version, std::map<std::string, int>* notWritten) {
  std::string text;
  std::vector<const TTSGenericObject*> outOfService;
  auto write = [&](const TTSGenericObject& model) {
    const std::string line = DydModelText(ps, version, false, model);
    if (line.empty()) {
      if (notWritten) ++(*notWritten)[model.ModelType()];
      return;
    }
    // An inactive model still gets its full record in the body; it is remembered so that its short
    // form can follow at the end, in the same order.
    if (!model.IsActive()) outOfService.push_back(&model);
    text += line;
  };
  for (const TGen* gen : ps.Gens()) {
    const TGenTSModelLists* lists = gen->GetTSModels();
    if (!lists) continue;
    // This list fixes the order of a generator's records in the file.
    for (const TTSGenModelFamily family : {TTSGenModelFamily::Machine, TTSGenModelFamily::Exciter,
                                           TTSGenModelFamily::Governor, TTSGenModelFamily::Stabilizer,
                                           TTSGenModelFamily::Other}) {
      const TTSGenericObjectList& list = lists->Of(family);
      for (int i = 0; i < list.GetCount(); ++i) write(*list.GetItem(i));
    }
  }
  std::vector<TTSGenericObject*> loads;
  ps.GetLoadCharacteristicRecords(TTSGenericLoadCharacteristicModel::StaticClass(), loads, true, nullptr);
  // Load records without a GE form are dropped before write sees them, so notWritten counts
  // generator models only.
  for (const TTSGenericObject* model : loads)
    if (!DydModelText(ps, version, false, *model).empty()) write(*model);
  if (!outOfService.empty()) {
    text += "LIST OF OUT OF SERVICE MODELS\n";
    for (const TTSGenericObject* model : outOfService) text += DydModelText(ps, version, true, *model);
  }
  return text;
}

// The whole text is built before the file is touched. Models without a record do not make the call
// fail; they are only logged, and only after a successful write.
bool WriteDydCaseFile(const std::string& fileName, const TPowerSystem& ps, int version, std::string& errorText,
                      IKyLogSink* log) {
  std::map<std::string, int> notWritten;
  const std::string text = DydFileText(ps, version, &notWritten);
  if (!WriteFileSafely(fileName, text, errorText)) return false;
  if (!notWritten.empty()) {
    int count = 0;
    std::string kinds;
    // Two models of one type and one of another give a count of 3 and a list such as "A 2, B 1",
    // sorted by type name.
    for (const auto& [type, n] : notWritten) {
      count += n;
      kinds += (kinds.empty() ? "" : ", ") + type + " " + std::to_string(n);
    }
    LogFormatLine(log, "GE DYD file " + fileName + ": " + std::to_string(count) +
                           (count == 1 ? " model was" : " models were") +
                           " not written, the format having no record for them (" + kinds + ")");
  }
  return true;
}

}  // namespace ky
