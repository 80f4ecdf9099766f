// The lists in which case elements hold their model records, the family bases the lists
// take, the catalogue row of a model type, the model summary of a case, the validation rows
// of a check and the tree of model types the model dialogs offer.
//
// A generator keeps a machine, an exciter, a governor, a stabilizer and an other-model
// list; loads, buses, owners, zones, areas and the case keep a load-characteristic and a
// load-relay list; a DC line keeps a DC line model list. A list keeps at most one model of
// its kind active (the one simulated), except the other-model and load-relay lists, which
// allow several.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "stability/records/TSAttachments.h"

namespace ky {

class TPowerSystem;

// ---- Family bases ----
// The record classes of a family derive from its base. Each base answers ModelType
// "Generic", its kind name and its id, no parameters, this program only, not fully
// supported.

class TTSGenericExciter : public TTSGenObject {
 public:
  using TTSGenObject::TTSGenObject;
  static const TTSModelClass& StaticClass();
  const TKyObjectClass& Class() const override;
};

// The governor base (GovernorRecords.cpp): the generator's post-contingency AGC setting
// (GenPostCTGPreventAGC) is shown on every governor and belongs to the generator.
class TTSGenericGovernor : public TTSGenObject {
 public:
  using TTSGenObject::TTSGenObject;
  static const TTSModelClass& StaticClass();
  const TKyObjectClass& Class() const override;
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;
  bool Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
              std::u16string& yesCaption, std::u16string& noCaption, const std::string& text) override;

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override;
};

// The stabilizer base (StabilizerRecords.cpp): it answers the family's headers and
// descriptions.
class TTSGenericStabilizer : public TTSGenObject {
 public:
  using TTSGenObject::TTSGenObject;
  static const TTSModelClass& StaticClass();
  const TKyObjectClass& Class() const override;
};

class TTSGenericGenOtherModel : public TTSGenObject {
 public:
  using TTSGenObject::TTSGenObject;
  static const TTSModelClass& StaticClass();
  const TKyObjectClass& Class() const override;
};

class TTSGenericLoadCharacteristicModel : public TTSLoadModelObject {
 public:
  using TTSLoadModelObject::TTSLoadModelObject;
  static const TTSModelClass& StaticClass();
  const TKyObjectClass& Class() const override;
};

class TTSGenericLoadRelayModel : public TTSLoadModelObject {
 public:
  using TTSLoadModelObject::TTSLoadModelObject;
  static const TTSModelClass& StaticClass();
  const TKyObjectClass& Class() const override;
};

class TTSGenericDCLineModel : public TTSDCLineObject {
 public:
  using TTSDCLineObject::TTSDCLineObject;
  static const TTSModelClass& StaticClass();
  const TKyObjectClass& Class() const override;
};

// The machine family base is TTSGenericMachineModel (MachineModels.h).
const TTSModelClass& TTSGenericMachineModelClass();

// ---- Lists ----

class TTSGenericObjectList {
 public:
  TTSGenericObjectList() = default;
  virtual ~TTSGenericObjectList();
  TTSGenericObjectList(const TTSGenericObjectList&) = delete;
  TTSGenericObjectList& operator=(const TTSGenericObjectList&) = delete;

  // The record class the list holds (its family base).
  virtual const TTSModelClass& ItemClass() const;
  virtual bool AllowsMultipleActive() const { return false; }
  // The family's kind in texts ("machine model", "exciter" ...).
  virtual std::string FamilyText() const { return "model"; }

  int GetCount() const { return static_cast<int>(items_.size()); }
  // 0-based; null outside the list.
  TTSGenericObject* GetItem(int index) const;
  bool Contains(const TTSGenericObject* record) const;

  // Adds the record unless one of the same model type is there: with Replace that one is
  // removed (freed) and the record appended. True when added; false leaves the list as it
  // was and the record with the caller. Records of another family are never added.
  bool AddModel(std::unique_ptr<TTSGenericObject>& record, bool replace);
  // AddModel with Replace.
  bool Add(std::unique_ptr<TTSGenericObject> record);
  // Removes and frees the record; false when it is not in the list.
  bool RemoveModel(const TTSGenericObject* record);
  // The first record whose ModelType equals the name (both trimmed, any case).
  TTSGenericObject* FindByModelType(std::string_view name) const;
  TTSGenericObject* GetActiveModel() const;
  TTSGenericObject* GetFirstInactive() const;
  // Active records that may not coexist with others.
  int CountActiveExclusive() const;
  // The N-th active record (1-based); null when there are fewer.
  TTSGenericObject* GetNthActive(int n) const;
  // With Keep: Keep becomes active and every other record not active unless it or Keep may
  // coexist. Without: the first active record that may not coexist stays; later ones become
  // not active and, with Report, are logged.
  void EnforceOneActive(bool report, TTSGenericObject* keep);
  // Makes not active every active record that may not coexist (every active record with
  // All); answers how many changed.
  int DeactivateActive(bool all);
  // Every record when Class is the list's ItemClass, else those whose class is exactly it.
  void GetRecordsOfClass(const TTSModelClass& cls, std::vector<TTSGenericObject*>& list) const;
  void AddActiveRecordsTo(std::vector<TTSGenericObject*>& list) const;
  // The framed record of every record in list order, active or not.
  bool WriteRecords(TKyStream& stream, int version, std::string* errorText = nullptr) const;
  void Clear();
  // Exchanges the records (each record's list is set to its new list).
  void Swap(TTSGenericObjectList& other);

  // ---- Load-model searches ----
  TTSLoadModelObject* FirstActivePlain() const;
  TTSLoadModelObject* FirstActiveMotor() const;
  TTSLoadModelObject* FirstActiveWithMotorPart() const;
  TTSLoadModelObject* FirstActiveFrequency() const;

 private:
  std::vector<std::unique_ptr<TTSGenericObject>> items_;
};

class TTSMachineModelList : public TTSGenericObjectList {
 public:
  const TTSModelClass& ItemClass() const override;
  std::string FamilyText() const override { return "machine model"; }
};
class TTSExciterList : public TTSGenericObjectList {
 public:
  const TTSModelClass& ItemClass() const override;
  std::string FamilyText() const override { return "exciter"; }
};
class TTSGovernorList : public TTSGenericObjectList {
 public:
  const TTSModelClass& ItemClass() const override;
  std::string FamilyText() const override { return "governor"; }
};
class TTSStabilizerList : public TTSGenericObjectList {
 public:
  const TTSModelClass& ItemClass() const override;
  std::string FamilyText() const override { return "stabilizer"; }
};
class TTSGenOtherModelList : public TTSGenericObjectList {
 public:
  const TTSModelClass& ItemClass() const override;
  bool AllowsMultipleActive() const override { return true; }
  std::string FamilyText() const override { return "other generator model"; }
};
class TTSLoadCharacteristicModelList : public TTSGenericObjectList {
 public:
  const TTSModelClass& ItemClass() const override;
  std::string FamilyText() const override { return "load characteristic"; }
};
class TTSLoadRelayModelList : public TTSGenericObjectList {
 public:
  const TTSModelClass& ItemClass() const override;
  bool AllowsMultipleActive() const override { return true; }
  std::string FamilyText() const override { return "load relay"; }
};
class TTSDCLineList : public TTSGenericObjectList {
 public:
  const TTSModelClass& ItemClass() const override;
  std::string FamilyText() const override { return "DC line model"; }
};

// The two load-model lists of a load, bus, owner, zone, area or the whole case.
struct TTSLoadModelLists {
  TTSLoadCharacteristicModelList Characteristics;
  TTSLoadRelayModelList Relays;
};

// ---- Catalogue ----

// One row of the model-type grid and the model choosers: a model type, answered from the
// class alone.
class TTSGenericObjectClassContainer : public TKyObject {
 public:
  explicit TTSGenericObjectClassContainer(const TTSModelClass& cls) : modelClass_(&cls) {}
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  const TTSModelClass& ModelClass() const { return *modelClass_; }

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;

 private:
  const TTSModelClass* modelClass_;
};

// The model types the program knows (each once, with a model type text and a maker), in the
// groups' order.
std::vector<const TTSModelClass*> ListTSModelClasses();
// The catalogue rows of the classes, in their order.
std::vector<std::unique_ptr<TTSGenericObjectClassContainer>> BuildModelCatalogue(
    const std::vector<const TTSModelClass*>& classes);

// Flags: 8 BPA IPF, 4 GE PSLF, 2 PTI PSS/E, 1 this program alone.
bool SupportFilter(const TTSModelClass& cls, unsigned flags);

// ---- Model summary ----

class TTSModelSummaryObject : public TKyObject {
 public:
  TTSModelSummaryObject(const TTSModelClass& cls, int active, int inactive)
      : modelClass_(&cls), active_(active), inactive_(inactive) {}
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  const TTSModelClass& ModelClass() const { return *modelClass_; }
  int ActiveCount() const { return active_; }
  int InactiveCount() const { return inactive_; }

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;

 private:
  const TTSModelClass* modelClass_;
  int active_;
  int inactive_;
};

using TTSModelSummaryVector = std::vector<std::unique_ptr<TTSModelSummaryObject>>;

// Every model record list of the case: the generators' families, the DC lines', then the load
// characteristic and relay lists of loads, buses, owners, zones, areas and (WithSystem) the
// system.
void ForEachTSModelList(const TPowerSystem& ps, const std::function<void(const TTSGenericObjectList&)>& visit,
                        bool withSystem = true);
// The case's records of the class in that order; a family base class gives every record of
// its family.
std::vector<TTSGenericObject*> CollectTSModels(const TPowerSystem& ps, const TTSModelClass& cls);

// One row per model id (1 .. 10000) used by the case's elements (the system-wide load models
// are not counted), in increasing id order, with the
// counts of active and not active records.
void BuildModelSummary(TTSModelSummaryVector& vector, const TPowerSystem& ps);
// 1-based; null outside.
TTSModelSummaryObject* GetSummaryRow(const TTSModelSummaryVector& vector, int index);

// ---- Validation rows ----

class TKyTSValidationObject : public TKyObject {
 public:
  TKyTSValidationObject(TKyObject* object, std::string message)
      : object_(object), message_(std::move(message)) {}
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  TKyObject* GetObject() const { return object_; }
  // The element is about to be freed; the row keeps its message.
  void ForgetObject() { object_ = nullptr; }
  const std::string& GetMessage() const { return message_; }

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;

 private:
  TKyObject* object_;
  std::string message_;
};

using TKyTSValidationObjectVector = std::vector<std::unique_ptr<TKyTSValidationObject>>;

void AddValidationRow(TKyTSValidationObjectVector& vector, TKyObject* object, std::string text);
// 1-based; null (empty text) outside.
TKyTSValidationObject* GetValidationRow(const TKyTSValidationObjectVector& vector, int index);
std::string GetValidationMessage(const TKyTSValidationObjectVector& vector, int index);
// Who a validation row is about, as its grid, the log and the message boxes all name it:
// "Generator " and the generator's description, a model record or other object by its own
// description ("Generator 12 (3) #1, Machine Model: GENROU"), "General" without one.
std::string ValidationObjectText(const TKyObject* object);

// ---- Model-type trees ----

struct TTSModelTreeNode {
  std::string Text;
  int Image = 0;  // 0 model types and "All", 1 owner levels
  std::vector<TTSModelTreeNode> Children;
};

// The model types of the record's family that pass the support filter, sorted by name,
// with "All" first when asked.
std::vector<TTSModelTreeNode> FillModelTypeTree(const TTSGenericObject& record, unsigned flags,
                                                bool addAll);
// The same for a list of classes.
std::vector<TTSModelTreeNode> FillModelTypeTreeOf(const std::vector<const TTSModelClass*>& classes,
                                                  unsigned flags, bool addAll);
// Load characteristic and relay types: "All" and the types, then one node per owner level
// ("<load>-Specific", "<bus>-Specific", "<owner>-Specific", "<zone>-Specific",
// "<area>-Specific", "System-Specific") with the types under each.
std::vector<TTSModelTreeNode> FillLoadModelTypeTree(const std::vector<const TTSModelClass*>& classes,
                                                    unsigned flags, bool addAll);

}  // namespace ky
