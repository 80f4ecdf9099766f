// Types shared by the data object, base-case record and equipment transfer tests: an
// element type with a switchable descriptor, a data model whose mode can be set, a
// base-case record, a message sink that keeps what it was asked to show, and a builder of
// little-endian byte fixtures.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "objects/BCKyObject.h"
#include "objects/KyDataObject.h"
#include "objects/KyGenericDataModel.h"
#include "support/TestMessageSinks.h"
#include "ui/MessageSink.h"

namespace ky::test {

// A descriptor whose label answers the tests choose.
class TTestElementClass : public TKyDataObjectClass {
 public:
  TTestElementClass(std::string className, bool labels, bool network)
      : TKyDataObjectClass([&] {
          TKyObjectClassSpec s;
          s.ClassName = std::move(className);
          s.Parent = &TKyDataObject::StaticClass();
          return s;
        }()),
        labels_(labels),
        network_(network) {}
  bool SupportsLabels(const TKyStream*, int) const override { return labels_; }
  bool IsNetworkElement() const override { return network_; }

 private:
  bool labels_;
  bool network_;
};

// "TestElement": keeps labels, not a network element.
inline const TTestElementClass& TestElementClass() {
  static const TTestElementClass cls("TTestElement", true, false);
  return cls;
}

class TTestDataModel : public TKyGenericDataModel {
 public:
  int GetModelMode() const override { return mode; }
  int mode = 0;
};

class TTestElement : public TKyDataObject {
 public:
  explicit TTestElement(std::string elementName = "E1", TKyGenericDataModel* dataModel = nullptr)
      : name(std::move(elementName)), model(dataModel) {}
  ~TTestElement() override { BeforeDestruction(); }
  const TKyObjectClass& Class() const override { return *cls; }
  IKyObjectDataModel* GetDataModel() const override { return model; }
  const TBCKyDataObject* GetBaseCaseRecord() const override { return baseCase; }
  std::string GetDescription(int, bool withTypeName) const override {
    return withTypeName ? "TestElement " + name : name;
  }

  std::string name;
  TKyGenericDataModel* model = nullptr;
  const TBCKyDataObject* baseCase = nullptr;
  const TKyObjectClass* cls = &TestElementClass();
};

class TTestBCRecord : public TBCKyDataObject {
 public:
  std::string GetLinkStatusText() const override {
    return GetLinkStatus() == 0 ? "valid" : "No Element";
  }
};

// Keeps the texts of the boxes it is asked to show; answers OK.
class TRecordingSink : public test::TBoxOnlySink {
 public:
  TRecordingSink() : previous_(SetKyMessageSink(this)) {}
  ~TRecordingSink() override { SetKyMessageSink(previous_); }
  int ShowMessageBox(const TKyMessageBoxRequest& request) override {
    texts.push_back(WideToUTF8(request.Text));
    return KyResultOK;
  }

  std::vector<std::string> texts;

 private:
  IKyMessageSink* previous_;
};

// Little-endian byte fixtures written field by field.
class TBytes {
 public:
  TBytes& U8(std::uint8_t v) { return Raw(&v, 1); }
  TBytes& U16(std::uint16_t v) { return Raw(&v, 2); }
  TBytes& I32(std::int32_t v) { return Raw(&v, 4); }
  TBytes& F32(float v) { return Raw(&v, 4); }
  TBytes& F64(double v) { return Raw(&v, 8); }
  // 16-bit length, then the bytes.
  TBytes& Str16(const std::string& s) {
    U16(static_cast<std::uint16_t>(s.size()));
    return Raw(s.data(), s.size());
  }
  // 32-bit length, then the bytes.
  TBytes& Str32(const std::string& s) {
    I32(static_cast<std::int32_t>(s.size()));
    return Raw(s.data(), s.size());
  }
  const std::vector<std::uint8_t>& Data() const { return data_; }

 private:
  TBytes& Raw(const void* p, std::size_t n) {
    const auto* b = static_cast<const std::uint8_t*>(p);
    data_.insert(data_.end(), b, b + n);
    return *this;
  }
  std::vector<std::uint8_t> data_;
};

}  // namespace ky::test
