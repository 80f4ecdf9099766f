// A small object type for the protocol tests: a generator-like record with two key fields
// (bus number and ID), real, integer, text and Boolean fields, a read-only field, a custom
// real field with locations and a secret field; plus a fake data model and a fake custom
// expression list.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/CaptionList.h"
#include "objects/KyObject.h"

namespace ky::test {

// The tests in SGFieldListTest.cpp write these numbers as literals, for example 93 for GenMW or
// 351 with location 2, so a number changed here must be changed there too. FtLabel is not among
// the fields of TTestGen, which the tests use as a name that must be reported as unknown.
inline constexpr std::uint16_t FtBusNum = 1;
inline constexpr std::uint16_t FtBusName = 2;
inline constexpr std::uint16_t FtAreaNum = 33;
inline constexpr std::uint16_t FtGenID = 91;
inline constexpr std::uint16_t FtGenMW = 93;
inline constexpr std::uint16_t FtGenMWMax = 95;
inline constexpr std::uint16_t FtGenAGCAble = 101;
inline constexpr std::uint16_t FtCustomSingle = 351;
inline constexpr std::uint16_t FtCustomExpression = 436;
inline constexpr std::uint16_t FtSelected = 505;
inline constexpr std::uint16_t FtLabel = 867;
inline constexpr std::uint16_t FtExpPassword = 1720;  // a secret field

// The data model services the tests need.
class TTestModel : public IKyObjectDataModel {
 public:
  int ModelMode() const override { return mode; }
  bool NotifyObjectDeleted() const override { return notify; }
  // Keeps the bare address without owning the object. An entry can outlive what it points to, so
  // compare it but do not dereference it.
  void ObjectDeleted(TKyObject* object) override { deleted.push_back(object); }
  // An empty label means that the object has none: the answer is false and quoted is left as it
  // was.
  bool PrimaryLabelQuoted(const TKyObject&, std::string& quoted) const override {
    if (label.empty()) return false;
    quoted = "'" + label + "'";
    return true;
  }
  // Appends the width and decimals it was called with, so a test can check what was passed on: the
  // text "E" asked with 10 and 16 gives "E/10/16". An unknown name gives an empty string.
  std::string ModelExpressionText(std::string_view name, int width,
                                  int decimals) const override {
    auto it = expressions.find(std::string(name));
    if (it == expressions.end()) return {};
    return it->second + "/" + std::to_string(width) + "/" + std::to_string(decimals);
  }
  // The stored text is not evaluated. A known name is worth 4.5, and an unknown one gives 0 with
  // valid set to false.
  double ModelExpressionValue(std::string_view name, bool& valid) const override {
    valid = expressions.count(std::string(name)) > 0;
    return valid ? 4.5 : 0;
  }
  const IKyConditionalFormatList* ConditionalFormats() const override { return formats; }

  int mode = 0;
  bool notify = true;
  std::string label;
  std::map<std::string, std::string> expressions;
  std::vector<TKyObject*> deleted;
  const IKyConditionalFormatList* formats = nullptr;
};

class TTestGen : public TKyObject {
 public:
  static const TKyObjectClass& ClassInfo();
  const TKyObjectClass& Class() const override { return ClassInfo(); }
  IKyObjectDataModel* GetDataModel() const override { return model; }
  // BeforeDestruction is called here because virtual calls such as Class and GetDataModel still
  // reach TTestGen at this point; from the base destructor they no longer would. The model is not
  // owned, so it should outlive the object.
  ~TTestGen() override { BeforeDestruction(); }

  int busNum = 0;
  std::string id;
  double mw = 0;
  double mwMax = 0;
  int area = 0;
  std::string name;
  bool agc = false;
  // Values of the custom field by location. A location without an entry reads as 0.
  std::map<int, double> custom;
  std::string password;
  IKyObjectDataModel* model = nullptr;
};

class TTestGenClass : public TKyObjectClass {
 public:
  using TKyObjectClass::TKyObjectClass;
  std::unique_ptr<TKyObject> NewInstance() const override { return std::make_unique<TTestGen>(); }
  // AreaNum is applied before all other fields.
  TSGFieldList NewExtraFieldList() const override {
    TSGFieldList l;
    l.AddField(FtAreaNum, 0);
    return l;
  }
  TSGFieldList NewRequiredFieldList() const override {
    TSGFieldList l;
    l.AddField(FtGenMW, 0);
    return l;
  }
};

// Defined after TTestGenClass because it creates one, and that class in turn needs the complete
// TTestGen for NewInstance. The static is built on the first call and shared from then on.
inline const TKyObjectClass& TTestGen::ClassInfo() {
  static const TTestGenClass cls([] {
    TKyObjectClassSpec s;
    s.ClassName = "TTestGen";
    s.Parent = &TKyObject::StaticClass();
    s.Fields.push_back(KyIntegerField(FtBusNum, &TTestGen::busNum, KyAuthorityKeyField));
    s.Fields.push_back(KyTextField(FtGenID, &TTestGen::id, KyAuthorityKeyField));
    s.Fields.push_back(KyRealField(FtGenMW, &TTestGen::mw));
    // KyAuthorityNever makes this the read-only field, so tests set mwMax through the member, as
    // MakeGen does.
    s.Fields.push_back(KyRealField(FtGenMWMax, &TTestGen::mwMax, KyAuthorityNever));
    s.Fields.push_back(KyIntegerField(FtAreaNum, &TTestGen::area));
    s.Fields.push_back(KyTextField(FtBusName, &TTestGen::name));
    s.Fields.push_back(KyBooleanField(FtGenAGCAble, &TTestGen::agc));
    s.Fields.push_back(KyTextField(FtExpPassword, &TTestGen::password));
    // This field is described by hand because its values sit in a map by location, not in one
    // plain member that a pointer to member could name. Locations 0 to 2 count as three fields in
    // the lists.
    TKyFieldDef customField;
    customField.FieldType = FtCustomSingle;
    customField.ValueType = TKyFieldValueType::Real;
    customField.HighestLocation = 2;
    customField.AllowsAnyLocation = true;
    // Uses find because the object is const and reading must not add an entry. The cast is
    // unchecked, so this getter may only be given a TTestGen.
    customField.GetReal = [](const TKyObject& o, int loc) {
      const auto& g = static_cast<const TTestGen&>(o);
      auto it = g.custom.find(loc);
      return it == g.custom.end() ? 0.0 : it->second;
    };
    customField.SetReal = [](TKyObject& o, int loc, double v) { static_cast<TTestGen&>(o).custom[loc] = v; };
    s.Fields.push_back(std::move(customField));
    // Bus number and ID also carry KyAuthorityKeyField above; keep the two places in step. BusName
    // is a key only in the secondary key and has no such mark.
    s.PrimaryKeyFields = {{FtBusNum, 0}, {FtGenID, 0}};
    s.SecondaryKeyFields = {{FtBusName, 0}, {FtGenID, 0}};
    return s;
  }());
  return cls;
}

// One custom expression ("Twice MW") defined for TestGen objects.
class TFakeExpressions : public IKyCustomExpressionList {
 public:
  // The type is named without the leading T of the class name. Only location 0 has a caption, so
  // highest is 0 for other types as well.
  std::u16string FieldCaption(std::string_view type, int location, int& highest) const override {
    highest = 0;
    if (type != "TestGen") return {};
    return location == 0 ? u"Twice MW" : u"";
  }
  // Adds one character to '1', so location 0 reads "Cust Expr 1"; only locations 0 to 8 give a
  // digit.
  std::u16string FieldHeader(std::string_view, int location) const override {
    return u"Cust Expr " + std::u16string(1, static_cast<char16_t>(u'1' + location));
  }
  // The value is cut to a whole number and followed by the format asked for: 12.5 MW with width 8
  // and 2 decimals gives "25/8/2".
  std::string FieldText(const TKyObject& o, int location, int width, int decimals) const override {
    bool valid = false;
    const double v = FieldValue(o, location, valid);
    return valid ? std::to_string(static_cast<int>(v)) + "/" + std::to_string(width) + "/" +
                       std::to_string(decimals)
                 : std::string();
  }
  // The cast gives null for an object of another type, and testing g first keeps g->mw from being
  // reached then.
  double FieldValue(const TKyObject& o, int location, bool& valid) const override {
    const auto* g = dynamic_cast<const TTestGen*>(&o);
    valid = g && location == 0;
    return valid ? 2 * g->mw : 0;
  }
};

// Installs the expression list for the lifetime of the guard.
class TExpressionsInstalled {
 public:
  TExpressionsInstalled() : previous_(SetKyCustomExpressionList(&list_)) {}
  // Runs before list_ is destroyed, so the installed pointer does not dangle. Nested guards must
  // end in reverse order, or an older list is put back too early.
  ~TExpressionsInstalled() { SetKyCustomExpressionList(previous_); }

 private:
  TFakeExpressions list_;
  IKyCustomExpressionList* previous_;
};

// Loads the caption file the build made into a store of the tests for their lifetime.
class TCaptionsLoaded {
 public:
  TCaptionsLoaded() {
    auto store = std::make_unique<TKyCaptionList>();
    // The store is installed even when loading fails, so a test has to ask Ok() before it relies
    // on captions.
    ok_ = LoadCaptionFile(std::string(KY_BIN_DIR) + "/KyLang_EN.BIN", *store).Ok;
    previous_ = SetCaptionStore(std::move(store));
  }
  // Hands the earlier store back; the one loaded for the tests is released by the same statement.
  ~TCaptionsLoaded() { SetCaptionStore(std::move(previous_)); }
  bool Ok() const { return ok_; }

 private:
  bool ok_ = false;
  std::unique_ptr<TKyCaptionList> previous_;
};

// A generator with bus 5, ID "1 ", 12.5 MW.
inline std::unique_ptr<TTestGen> MakeGen() {
  auto g = std::make_unique<TTestGen>();
  g->busNum = 5;
  // The blank after the 1 is deliberate: the tests expect the ID to come out as "1" in field
  // values and key texts.
  g->id = "1 ";
  g->mw = 12.5;
  g->mwMax = 100;
  g->area = 3;
  g->name = "North";
  // Only location 2 is set, so locations 0 and 1 read as 0.
  g->custom[2] = 1.25;
  return g;
}

}  // namespace ky::test
