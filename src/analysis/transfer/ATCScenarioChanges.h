// Scenario changes of multiple-scenario transfer analysis: one element's value for every
// scenario of its kind (a branch's rating A or B, a generator's MW output, a zone's total
// MW load, an interface's limit A). Applying scenario s writes each change's value for s
// into the case; restoring writes back the value saved before.
//
// Three scenario kinds: RL (ratings and loads: branch and zone changes), G (generators) and
// I (interfaces). Each kind has one count for the process; a value written for a higher
// scenario index raises it. Values are kept in MW or MVA; the case holds per unit.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "objects/KyObject.h"
#include "ui/Persistent.h"

namespace ky {

class TBusLoad;
class TPowerSystem;

enum class TATCScenarioKind : std::uint8_t { RL = 0, G = 1, I = 2 };

// Scenario indexes per kind are 0 .. KyATCMaxScenarioIndex.
inline constexpr int KyATCMaxScenarioIndex = 1023;
// The most scenarios (RL x G x I) the counts may span together; each scenario is a full
// transfer capability run, so a larger grid is refused instead of being built.
inline constexpr int KyATCMaxScenarios = 10000;

int ATCScenarioCount(TATCScenarioKind kind);
// Sets the kind's count (at least 1). False, with the reason and nothing changed, when the
// count is above 1024 or the three counts would span more than KyATCMaxScenarios scenarios.
bool SetATCScenarioCount(TATCScenarioKind kind, int count, std::string* reason = nullptr);
// The three counts back to 1 (a new scenario list).
void ResetATCScenarioCounts();
// The stored name of the kind's scenario, or "RL", "G" or "I" and the index.
std::string ATCScenarioName(TATCScenarioKind kind, int index);

// Field type ids of the scenario records.
inline constexpr std::uint16_t KyFieldScenarioChange = 498;
inline constexpr std::uint16_t KyFieldWhoAmI = 499;

// A load as a zone change found it before scaling (per unit).
struct TATCLoadValueMWMvar {
  TBusLoad* Load = nullptr;
  double MW = 0;
  double Mvar = 0;
  bool Status = false;
  bool AGC = false;
};

class TATCScenarioChange : public TKyObject {
 public:
  explicit TATCScenarioChange(TKyObject* element) : element_(element) {}

  TKyObject* GetElement() const { return element_; }
  virtual TATCScenarioKind Kind() const = 0;
  // The MW change (per unit) the scenario's value causes.
  virtual double Apply(int scenario) = 0;
  virtual void Restore() = 0;
  virtual void SavePresentValue() = 0;

  // 0 at or above the kind's count (the values stay as they are); else the stored value,
  // the default value filling the entries up to it.
  double GetValue(int scenario);
  // Only below the kind's count.
  void SetValue(int scenario, double value);
  void PadValues(int count);
  void TrimValues();
  int ValueCount() const { return static_cast<int>(values_.size()); }
  double GetDefaultValue() const { return default_; }
  double GetSavedValue() const { return saved_; }

  IKyObjectDataModel* GetDataModel() const override;
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;
  long double SGGetValue(std::uint16_t fieldType, int location, int mode, bool& valid) const override;
  std::string whoAmI(int style, int width) const override;

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width, std::uint8_t decimals,
                             int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override;
  // The value a text gives, after the kind's input rule; none when the text is no number.
  virtual std::string InputText(const std::string& text) const;
  virtual std::string ValueText(double value, int width, int decimals) const;

  TKyObject* element_;
  float saved_ = 0;
  float default_ = 0;
  std::vector<float> values_;
};

class TATCLineChange : public TATCScenarioChange {
 public:
  explicit TATCLineChange(TKyObject* element);
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override { return StaticClass(); }
  TATCScenarioKind Kind() const override { return TATCScenarioKind::RL; }
  virtual int GetRatingIndex() const { return 1; }
  double Apply(int scenario) override;
  void Restore() override;
  void SavePresentValue() override;

 protected:
  TATCLineChange(TKyObject* element, int ratingIndex);
  std::string InputText(const std::string& text) const override;
};

class TATCLineChangeB final : public TATCLineChange {
 public:
  explicit TATCLineChangeB(TKyObject* element) : TATCLineChange(element, 2) {}
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override { return StaticClass(); }
  int GetRatingIndex() const override { return 2; }
};

class TATCGeneratorChange final : public TATCScenarioChange {
 public:
  explicit TATCGeneratorChange(TKyObject* element);
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override { return StaticClass(); }
  TATCScenarioKind Kind() const override { return TATCScenarioKind::G; }
  double Apply(int scenario) override;
  void Restore() override;
  void SavePresentValue() override;

 protected:
  std::string InputText(const std::string& text) const override;
  std::string ValueText(double value, int width, int decimals) const override;
};

class TATCZoneChange final : public TATCScenarioChange {
 public:
  explicit TATCZoneChange(TKyObject* element);
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override { return StaticClass(); }
  TATCScenarioKind Kind() const override { return TATCScenarioKind::RL; }
  double Apply(int scenario) override;
  void Restore() override;
  void SavePresentValue() override;
  const std::vector<TATCLoadValueMWMvar>& SavedLoads() const { return loads_; }

 private:
  std::vector<TATCLoadValueMWMvar> loads_;
};

class TATCInterfaceChange final : public TATCScenarioChange {
 public:
  explicit TATCInterfaceChange(TKyObject* element);
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override { return StaticClass(); }
  TATCScenarioKind Kind() const override { return TATCScenarioKind::I; }
  double Apply(int scenario) override;
  void Restore() override;
  void SavePresentValue() override;
};

enum class TATCChangeListKind : std::uint8_t { Lines, LinesB, Generators, Zones, Interfaces };

// The changes of one kind. A change whose element is destroyed goes with it.
class TATCScenarioChangeList : private IReferenceNotificationSubscriber {
 public:
  TATCScenarioChangeList(TPowerSystem* ps, TATCChangeListKind kind) : case_(ps), kind_(kind) {}
  ~TATCScenarioChangeList() override;
  TATCScenarioChangeList(const TATCScenarioChangeList&) = delete;
  TATCScenarioChangeList& operator=(const TATCScenarioChangeList&) = delete;

  TATCChangeListKind GetKind() const { return kind_; }
  TATCScenarioKind ScenarioKind() const;
  const TKyObjectClass& ChangeClass() const;
  // Whether the element is of the list's element class.
  bool AcceptsElement(const TKyObject* element) const;
  // Whether an accumulated change (per unit) asks for a solution before the next change:
  // 500 MW or more for generator and zone changes, never for ratings and limits.
  bool NeedsSolution(double change) const;

  int Count() const { return static_cast<int>(items_.size()); }
  TATCScenarioChange* Items(int index) const { return items_[static_cast<std::size_t>(index)].get(); }
  int IndexOfElement(const TKyObject* element) const;
  // Appends a change of the list's class for the element (none for an element of another
  // class).
  TATCScenarioChange* AddChange(TKyObject* element);
  bool Remove(const TATCScenarioChange* change);
  void Clear();

  void PadValues(int count);
  void TrimValues();
  void SavePresentValues();
  // Applies every change for the scenario, solving whenever NeedsSolution holds and after
  // the last change; false at a failed solution or when the running flag was set to 4.
  bool ApplyScenario(int scenario);
  void RestoreAll();
  int GetRunning() const { return running_; }
  void SetRunning(int value) { running_ = value; }

 private:
  void ElementFreed(TKyPersistentObject* controller) override;

  TPowerSystem* case_;
  TATCChangeListKind kind_;
  std::vector<std::unique_ptr<TATCScenarioChange>> items_;
  int running_ = 0;
};

// The power flow every scenario step solves with (the solution options' method, transfer
// caller kind); true when it solved.
bool SolveForTransferScenario(TPowerSystem& ps);

}  // namespace ky
