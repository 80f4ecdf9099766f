// The case's elements and the option objects written as auxiliary data and read back into a
// fresh case, in both forms: every field of the file format, and the SUBDATA blocks.
//
// The case does not yet find and create its elements from records itself; the test case
// below does it for the types written here, by their primary keys, the way records name them.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "files/CustomAuxFileData.h"
#include "foundation/StringClass.h"
#include "network/Bus.h"
#include "network/BusLoad.h"
#include "network/Gen.h"
#include "network/GenBid.h"
#include "network/GenVarLim.h"
#include "objects/KyObject.h"
#include "objects/KyObjectText.h"
#include "options/ApplicationOptions.h"
#include "options/SolutionOptions.h"
#include "ui/LogSink.h"

namespace ky {
namespace {

int ToInt(const std::string& text) {
  int value = 0;
  return StringClass::TryValToInt(TrimCopy(text), value) ? value : -1;
}

class TRecordCase : public TOPFSystem {
 public:
  TRecordCase() : TOPFSystem("AuxRoundTrip") {}

  void GetObjectClasses(TKyClassList& list) const override {
    TOPFSystem::GetObjectClasses(list);
    list.push_back(&TBusLoad::StaticClass());
    list.push_back(&TTesSolutionOptions::ClassInfo());
  }

  // Edit mode: elements may be created, options are always editable.
  int GetMaxAuthorityLevel() const override { return 100; }
  int GetClassAuthorityLevel(const TKyObjectClass& cls) const override {
    if (&cls == &TTesSolutionOptions::ClassInfo()) return 1000;
    if (&cls == &TBus::StaticClass() || &cls == &TGen::StaticClass() || &cls == &TBusLoad::StaticClass())
      return 100;
    return TOPFSystem::GetClassAuthorityLevel(cls);
  }

  TKyObject* FindOrCreateObject(const TKyKeyLayout& keys, const std::vector<std::string>& values,
                                std::string& errorText, bool& created,
                                std::uint8_t& creationMode) override {
    created = false;
    const TKyObjectClass* cls = keys.Class;
    if (cls == &TTesSolutionOptions::ClassInfo()) return &Options();
    if (keys.LookupKind != KyLookupPrimaryKey || !cls)
      return TOPFSystem::FindOrCreateObject(keys, values, errorText, created, creationMode);
    auto key = [&](int k) { return KyRecordValue(values, keys.KeyPositions[static_cast<std::size_t>(k)]); };
    const int number = ToInt(key(0));
    if (number <= 0) return nullptr;
    TBus* bus = GetBusByNumber(number);
    if (cls == &TBus::StaticClass()) {
      if (bus) return bus;
      if (!CanCreateObject(keys, values, errorText, creationMode)) return nullptr;
      created = true;
      return GetBus(InsertBus(new TBus(this, "", number, 1, 1, KyBusTypeLoad, 1.0, 0.0, 1.0F, 0, 0), false));
    }
    if (!bus) return nullptr;
    const std::string id = TrimCopy(key(1));
    if (cls == &TGen::StaticClass()) {
      if (TGen* gen = GetGenByBusAndID(number, id)) return gen;
      if (!CanCreateObject(keys, values, errorText, creationMode)) return nullptr;
      TGen* gen = GetGen(InsertGen(new TGen(id, bus, 1, 0, 0, 0, 0, 1, 0, 0)));
      BusAddGen(*bus, gen);
      created = true;
      return gen;
    }
    if (cls == &TBusLoad::StaticClass()) {
      if (TBusLoad* load = bus->FindLoad(id)) return load;
      if (!CanCreateObject(keys, values, errorText, creationMode)) return nullptr;
      created = true;
      return bus->AddLoad(new TBusLoad(id, 1, bus, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1), false);
    }
    return nullptr;
  }

  std::optional<std::vector<TKyObject*>> GetFilteredObjectList(const TKyObjectClass& cls,
                                                               std::uint8_t kind,
                                                               const TKyObject* filter) override {
    std::vector<TKyObject*> list;
    if (&cls == &TBus::StaticClass())
      for (TBus* b : Buses()) list.push_back(b);
    else if (&cls == &TGen::StaticClass())
      for (TGen* g : Gens()) list.push_back(g);
    else if (&cls == &TBusLoad::StaticClass())
      for (TBus* b : Buses())
        for (TBusLoad* l : b->Loads()) list.push_back(l);
    else if (&cls == &TTesSolutionOptions::ClassInfo())
      list.push_back(&Options());
    else
      return TOPFSystem::GetFilteredObjectList(cls, kind, filter);
    return list;
  }

  TKyObject& Options() {
    if (!options_) options_ = TTesSolutionOptions::ClassInfo().NewInstance();
    return *options_;
  }

 private:
  std::unique_ptr<TKyObject> options_;
};

class TLinesLog : public IKyLogSink {
 public:
  void AddLine(const WideString& text, bool) override { Lines.push_back(WideToUTF8(text)); }
  void AddLineEx(const WideString& text, std::int32_t, std::int32_t, bool) override {
    Lines.push_back(WideToUTF8(text));
  }
  void RaiseNestingLevel() override {}
  void LowerNestingLevel() override {}
  void AppendToLastLine(const WideString&, bool) override {}
  std::vector<std::string> Lines;
};

const TKyClassList& WrittenClasses() {
  static const TKyClassList classes{&TTesSolutionOptions::ClassInfo(), &TBus::StaticClass(),
                                    &TGen::StaticClass(), &TBusLoad::StaticClass()};
  return classes;
}

std::string WriteCase(TRecordCase& ps, int form) {
  std::ostringstream out;
  std::string error;
  TAuxWriteOptions options;
  options.Form = form;
  options.DefaultWidth = 20;
  options.DefaultDecimals = 9;
  TCustomAuxFileData::WriteBanner(out, "THE CASE");
  EXPECT_TRUE(TCustomAuxFileData::WriteAllDataSections(out, ps, error, options, &WrittenClasses()))
      << error;
  return out.str();
}

// Every field of the type's file format, as text, for each object in list order.
std::vector<std::string> FieldTexts(TRecordCase& ps, const TKyObjectClass& cls) {
  std::vector<std::string> texts;
  TSGFieldList fields;
  cls.addFileFormatFields(fields);
  const auto objects = ps.GetObjectList(cls);
  if (!objects) return texts;
  for (const TKyObject* o : *objects)
    for (const TSGFieldTypeBusLoc& f : fields)
      texts.push_back(KyObjectFieldVariableName(f.FieldType, f.Location) + "=" +
                      o->SGGetField(f.FieldType, f.Location, 20, 9));
  return texts;
}

class AuxCaseRoundTrip : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    TBus* b1 = source_.GetBus(source_.InsertBus(
        new TBus(&source_, "North \"1\", // }", 1, 1, 1, KyBusTypeLoad, 1.02, -3.5, 138.0F, 0.01F, -0.2F), false));
    TBus* b2 = source_.GetBus(source_.InsertBus(
        new TBus(&source_, "South\nTwo", 20, 1, 1, KyBusTypeLoad, 0.98, 1.25, 69.0F, 0, 0), false));
    TGen* g = source_.GetGen(source_.InsertGen(new TGen("1", b1, 1, 0.1F, 2.5F, -1.0F, 1.5F, 1.03F, 0.2F, 1.75F)));
    BusAddGen(*b1, g);
    g->AddCapabilityPoint(-0.3F, 0.5F, 0.0F);
    g->AddCapabilityPoint(-0.123456F, 0.654321F, 1.0000123F);
    g->BidCurve() = new TGenBid(g, 0.5F, 10.25F, nullptr);
    TGen* g2 = source_.GetGen(source_.InsertGen(new TGen("A", b2, 0, 0, 1, 0, 0, 1, 0, 0.25F)));
    BusAddGen(*b2, g2);
    b2->AddLoad(new TBusLoad("1", 1, b2, 1, 1, 0.5F, 0.1F, 0.02F, 0, 0, -0.01F, 1, 1), false);
    b2->AddLoad(new TBusLoad("2 ", 0, b2, 1, 1, 0.25F, 0, 0, 0, 0, 0, 1, 1), false);
  }

  TRecordCase source_;
  TRecordCase target_;
};

TEST_P(AuxCaseRoundTrip, EveryWrittenFieldComesBackEqual) {
  const std::string text = WriteCase(source_, GetParam());
  TLinesLog log;
  std::string error;
  TKyGenericDataModel* model = &target_;
  TAuxLoadResult result;
  ASSERT_TRUE(LoadAuxDataText(text, model, error, &log, {}, &result)) << error << "\n" << text;
  EXPECT_EQ(model, &target_);
  EXPECT_EQ(result.Refused, 0) << text;
  for (const std::string& line : log.Lines) ADD_FAILURE() << line;

  ASSERT_EQ(target_.BusCount(), 2);
  ASSERT_EQ(target_.GenCount(), 2);
  EXPECT_EQ(target_.GetBusByNumber(1)->GetName(), "North \"1\", // }");
  EXPECT_EQ(target_.GetBusByNumber(20)->GetName(), "South\nTwo");
  EXPECT_EQ(target_.GetBusByNumber(20)->Loads().size(), 2u);
  for (const TKyObjectClass* cls : WrittenClasses())
    EXPECT_EQ(FieldTexts(target_, *cls), FieldTexts(source_, *cls)) << cls->objectName();

  // The SUBDATA blocks: the curves come back point for point.
  const TGen* a = source_.GetGenByBusAndID(1, "1");
  const TGen* b = target_.GetGenByBusAndID(1, "1");
  ASSERT_EQ(b->CapabilityPointCount(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(a->GetCapabilityCurve()->GetItem(i)->GetMW(), b->GetCapabilityCurve()->GetItem(i)->GetMW());
    EXPECT_EQ(a->GetCapabilityCurve()->GetItem(i)->GetMvarMax(),
              b->GetCapabilityCurve()->GetItem(i)->GetMvarMax());
  }
  EXPECT_EQ(TGen::StaticClass().GetSubDataClasses().size(), 2u);
  EXPECT_NE(text.find("<SUBDATA " + TGenBid::StaticClass().objectName() + ">"), std::string::npos);
  // Written again, the fresh case gives the same file.
  EXPECT_EQ(WriteCase(target_, GetParam()), text);
}

TEST_P(AuxCaseRoundTrip, OptionObjectsComeBack) {
  TKyObject& options = source_.Options();
  TSGFieldList fields;
  options.Class().addFileFormatFields(fields);
  ASSERT_FALSE(fields.Empty());
  const std::string text = WriteCase(source_, GetParam());
  const std::vector<std::string> before = FieldTexts(source_, TTesSolutionOptions::ClassInfo());
  // Spoil every option the text can carry, then read the file.
  {
    const TKyUnknownValueMessagesOff quiet;
    for (const TSGFieldTypeBusLoc& f : fields) options.PutData(f.FieldType, "0", f.Location);
  }
  std::string error;
  TKyGenericDataModel* model = &target_;
  ASSERT_TRUE(LoadAuxDataText(text, model, error, nullptr)) << error;
  EXPECT_EQ(FieldTexts(target_, TTesSolutionOptions::ClassInfo()), before);
}

INSTANTIATE_TEST_SUITE_P(Forms, AuxCaseRoundTrip, ::testing::Values(AuxFormAuxDef, AuxFormAuxCsv),
                         [](const ::testing::TestParamInfo<int>& param) {
                           return param.param == AuxFormAuxDef ? std::string("AUXDEF") : std::string("AUXCSV");
                         });

}  // namespace
}  // namespace ky
