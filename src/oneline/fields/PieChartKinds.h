// The pie charts and gauges of the element kinds (areas, buses, generators, injection
// groups, branches, owners, substations, super areas, switched shunts, zones) and of
// interfaces. Each kind adds its key and its part of the diagram record; the interface pie
// takes its percent from the interface's own loading fields, chosen by a selector.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "oneline/fields/PieChartGauge.h"

namespace ky {

// The key a symbol shows, for anchoring pies beside it.
struct TAnchorKey {
  std::int32_t Number = 0;
  std::string Id;
  std::int32_t From = 0;
  std::int32_t To = 0;
  std::string Circuit;
  std::string Name;
};
// Reads a symbol's key; false when the symbol has none.
using TAnchorKeyReader = std::function<bool(const TScreenObject& symbol, TAnchorKey& key)>;

// A pie chart kind without record fields of its own; the key is the device number or, for
// injection groups and super areas, the object's text.
class TElementPieChartGaugeObject : public TGenericPiechartGaugeObject {
 public:
  enum TKind : std::uint8_t {
    Area,
    Bus,
    Generator,
    InjectionGroup,
    Line,
    Owner,
    Substation,
    SuperArea,
    SwitchedShunt,
    Zone
  };
  TElementPieChartGaugeObject(TKind kind, TNWin* window, double x, double y, double size);
  std::unique_ptr<TScreenObject> CreateCopy() const override;
  bool ReadRecord(TOnelineReader& reader) override;
  void WriteToStream(TOnelineWriter& writer, int formatIndex) override;
  // The symbol class of a kind and how its key is read: the group symbols register theirs at
  // start-up; buses, generators, switched shunts and branches use the window's own searches
  // unless a class is registered for them.
  static void RegisterAnchorSymbol(TKind kind, const TKyObjectClass& symbolClass, TAnchorKeyReader reader);
  // Detaches, then anchors to the nearest symbol of the kind with the same key on a generic
  // case window (branches by their polyline, in either direction).
  void SetAnchorFromList() override;
  // Marks the object anchored when an anchor was found; an injection group without a name
  // never is.
  void TakeAnchor(TScreenObject* anchor);
  bool MatchesKey(const TAnchorKey& key) const;
  // A branch symbol of (from, to, circuit) in either direction matches.
  bool MatchesBranch(std::int32_t from, std::int32_t to, const std::string& circuit) const;

  TKind Kind;
  std::string DeviceID = "1 ";
  std::int32_t FromBus = 0;
  std::int32_t ToBus = 0;
  std::string Circuit = "1 ";

 protected:
  TElementPieChartGaugeObject(const TElementPieChartGaugeObject&) = default;
};

// Interface pie selectors: 0-3 real power loading, 4 contingency loading, 5 PTDF, 255 the
// window's interface pie style.
std::uint16_t InterfaceSelectorToFieldType(int selector);
int FieldTypeToInterfaceSelector(std::uint16_t fieldType);
std::string InterfaceSelectorCaption(std::uint16_t fieldType);
bool InterfaceFieldOfText(const std::string& text, std::uint16_t& fieldType, int& location);

class TInterfacePieGenericObject : public TGenericPiechartGaugeObject {
 public:
  TInterfacePieGenericObject(TNWin* window, double x, double y, double size, const std::string& name);
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::unique_ptr<TScreenObject> CreateCopy() const override;
  int GetHelpContext() const override { return 146; }
  bool ReadRecord(TOnelineReader& reader) override;
  void WriteToStream(TOnelineWriter& writer, int formatIndex) override;
  bool GetSGFieldTypeAndBusloc(std::uint16_t& fieldType, int& location) const override;
  void SetSGFieldTypeAndBusloc(std::uint16_t fieldType, int location) override;
  std::string LinkErrorMessage() const override;

  double GetPercent(int mode, bool& keepSign, bool& limitsRepaired) override;
  double GetFieldValue(int mode) const override;
  TPieLimits GetLimits(int mode, bool repair) const override;
  bool HasRelevantData() const override;
  // A field of the linked interface (0 and not valid without one).
  virtual double InterfaceValue(std::uint16_t fieldType, int location, int mode, bool& valid) const;

  std::uint8_t Selector = 255;
};

}  // namespace ky
