// Model record types made for tests: a record of a generator family with a model type and
// a model id of its own, and a family reader that makes them by id.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "case/PowerSystem.h"
#include "network/buses/Gen.h"
#include "network/buses/GenTSModels.h"
#include "stability/records/MachineModels.h"
#include "stability/records/TSModelLists.h"

namespace ky::test {

template <class TFamily>
class TTestModelRecord : public TFamily {
 public:
  TTestModelRecord(const TTSModelClass& cls, TPowerSystem* system, TKyObject* owner)
      : TFamily(system, owner), class_(&cls) {}
  const TKyObjectClass& Class() const override { return *class_; }

 private:
  const TTSModelClass* class_;
};

// The class of the family with that model type (made on first use; the id of the first
// call stays). Two single parameters, so that records carry values.
template <class TFamily>
const TTSModelClass& TestModelClass(const std::string& type, int id) {
  static std::deque<TTSModelClass> classes;
  for (const TTSModelClass& cls : classes)
    if (cls.ModelType() == type) return cls;
  auto slot = std::make_shared<const TTSModelClass*>(nullptr);
  TTSModelInfo info;
  info.ModelType = type;
  info.ModelId = id;
  info.KindName = TFamily::StaticClass().ModelKindName();
  info.Attachment = TTSAttachment::Gen;
  info.SingleParameters = 2;
  info.Parameters = {{1816, 0, "A"}, {1817, 0, "B"}};
  info.Make = [slot](TPowerSystem* system, TKyObject* owner) -> std::unique_ptr<TTSGenericObject> {
    return std::make_unique<TTestModelRecord<TFamily>>(**slot, system, owner);
  };
  classes.emplace_back(TKyObjectClassSpec{"TTest" + type, &TFamily::StaticClass(), {}, {}, {}},
                       std::move(info));
  *slot = &classes.back();
  return classes.back();
}

template <class TFamily>
std::unique_ptr<TTSGenericObject> TestModel(const std::string& type, int id, TPowerSystem* system,
                                            TKyObject* owner) {
  return TestModelClass<TFamily>(type, id).Create(system, true, owner);
}

// A family reader that knows the classes given.
inline TTSModelReader TestModelReader(std::vector<const TTSModelClass*> classes) {
  return [classes](TKyStream& stream, int version, int count, TPowerSystem& ps, TGen& gen,
                   TTSGenericObjectList& list, std::string& errorText) {
    for (int i = 0; i < count; ++i) {
      std::unique_ptr<TTSGenericObject> record;
      const auto make = [&](int id) -> std::unique_ptr<TTSGenericObject> {
        for (const TTSModelClass* cls : classes)
          if (cls->KyModelID() == id) return cls->Create(&ps, false, &gen);
        return nullptr;
      };
      if (!ReadFramedModelRecord(stream, version, make, [](int) {}, record, errorText)) return false;
      if (record) list.Add(std::move(record));
    }
    return true;
  };
}

}  // namespace ky::test
