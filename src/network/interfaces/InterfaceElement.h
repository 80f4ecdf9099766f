// The elements of an interface: each one measures one network object (an AC branch, the tie
// lines of an area or zone, a DC line, an injection group, a generator, a load, another
// interface) or stands for the switching of a branch as a contingency. The interface's flow
// is the weighted sum of its elements' flows.
//
// An element refers to, never owns, the object it measures; the interface owns its
// elements and is the only one that makes them (TInterface::AddElement). Elements whose
// object could not be found when they were read keep their text (type 255) until the
// interface relinks them.
//
// Flows, PTDFs and contingent flows are per unit of the system MVA base.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "objects/KyObject.h"

namespace ky {

class TBus;
class TBusGroup;
class TDCLine;
class TGen;
class TBusLoad;
class TInjectionGroup;
class TInterface;
class TPowerSystem;
class TTRLine;
class TMSLine;

// Element type codes (the same in files, dialogs and every interface routine).
inline constexpr std::uint8_t KyIntElemBranch = 0;
inline constexpr std::uint8_t KyIntElemArea = 1;
inline constexpr std::uint8_t KyIntElemZone = 2;
inline constexpr std::uint8_t KyIntElemBranchOpen = 3;
inline constexpr std::uint8_t KyIntElemBranchClose = 4;
inline constexpr std::uint8_t KyIntElemDCLine = 5;
inline constexpr std::uint8_t KyIntElemInjGroup = 6;
inline constexpr std::uint8_t KyIntElemGen = 7;
inline constexpr std::uint8_t KyIntElemLoad = 8;
inline constexpr std::uint8_t KyIntElemMSLine = 9;
inline constexpr std::uint8_t KyIntElemInterface = 10;
inline constexpr std::uint8_t KyIntElemUnlinked = 255;

// Quantities of flow getters.
inline constexpr int KyFlowMVA = 0;
inline constexpr int KyFlowMW = 1;
inline constexpr int KyFlowMvar = 2;

// The keyword of a type code ("BRANCH" ...); empty for 255 and codes that do not occur.
std::string_view InterfaceElementKeyword(std::uint8_t type);
// The type code of a keyword (upper-cased, trimmed); 255 for an unknown keyword.
std::uint8_t InterfaceElementTypeOfKeyword(std::string_view keyword);
// The caption of the element dialog for a type code ("Line/Transformer" ...).
std::string_view InterfaceElementCaption(std::uint8_t type);
// Types 3 and 4.
inline bool IsContingentElementType(std::uint8_t type) { return type == 3 || type == 4; }
// Types 0, 5 and 9: the element is measured at a terminal and has a far end.
inline bool IsBranchLikeElementType(std::uint8_t type) {
  return type == 0 || type == 5 || type == 9;
}

// The identifier style of the description field (IntElementDesc location 0): the interface
// dialog's "Element Identifiers" choice as an identifier style (2 "Name (Number)", 3
// "Number (Name)", 0 "Name", 1 "Number"). Process-wide; 2 at start.
int InterfaceElementIdentifierStyle();
void SetInterfaceElementIdentifierStyle(int style);

// Whether unlinked elements are written to auxiliary files: the user's answer for one save
// of the interface grid, held while a TSaveUnlinkedElementsScope lives. False otherwise.
bool SaveUnlinkedInterfaceElements();
class TSaveUnlinkedElementsScope {
 public:
  explicit TSaveUnlinkedElementsScope(bool save);
  ~TSaveUnlinkedElementsScope();
  TSaveUnlinkedElementsScope(const TSaveUnlinkedElementsScope&) = delete;
  TSaveUnlinkedElementsScope& operator=(const TSaveUnlinkedElementsScope&) = delete;

 private:
  bool saved_;
};

// The descriptor of the element types. The general ones (the base "InterfaceElement" and
// the nomogram's "InterfaceAElement" and "InterfaceBElement") answer type code -1; each
// specific class answers its code and the class of its element object, and offers the
// fields of that class besides its own.
class TInterfaceElementClass : public TKyObjectClass {
 public:
  TInterfaceElementClass(TKyObjectClassSpec spec, std::string typeName, std::u16string prettyName,
                         std::u16string path, int typeCode,
                         const TKyObjectClass* (*elementClass)() = nullptr);

  std::string objectName() const override;
  std::u16string objectNamePretty() const override;
  std::u16string objectPathPretty() const override;

  // -1 for a general class.
  int GetElementTypeCode() const { return typeCode_; }
  bool IsSpecific() const { return typeCode_ >= 0; }
  // The class of the element object; null for the general classes and for types whose
  // class the program does not have.
  const TKyObjectClass* GetElementClass() const;

  bool UsesAreaZoneFilter() const override;
  std::vector<TKyFieldAddress> GetPrimaryKeyFields() const override;
  std::u16string SGGetFieldAvail(std::uint16_t fieldType, int location, int& highestLocation,
                                 const IKyObjectDataModel* model) const override;
  std::u16string SGGetColHeader(std::uint16_t fieldType, int location,
                                const IKyObjectDataModel* model) const override;
  // A field of the element object is described as the element's class describes it.
  std::u16string sgGetFieldDescription(std::uint16_t fieldType, int location) const override;
  void GetUniqueKeyFieldList(TSGFieldList& list, std::string& message) const override;

  // Whether a field is one of the element's own (183, 481, 482, 880, 1237, 3230).
  static bool IsOwnField(std::uint16_t fieldType);

 private:
  std::u16string OwnCaption(std::uint16_t fieldType, int location, int& highestLocation,
                            const IKyObjectDataModel* model, bool header) const;

  std::string typeName_;
  std::u16string prettyName_;
  std::u16string path_;
  int typeCode_;
  const TKyObjectClass* (*elementClass_)();
};

// What the stored base case keeps of an element (the base-case tool makes and owns it).
struct TBCInterfaceElementValues {
  float MWFlow = 0;
};

class TInterfaceElement : public TKyObject {
 public:
  TInterfaceElement(TInterface* owner, std::uint8_t type, TKyObject* element,
                    TBusGroup* otherGroup, bool measureFarEnd, bool direction, float weight);
  ~TInterfaceElement() override;

  static const TInterfaceElementClass& StaticClass();
  // The descriptor of the class that a type code makes (the base for 1, 2 and 255).
  static const TInterfaceElementClass& ClassOfType(std::uint8_t type);
  const TKyObjectClass& Class() const override;
  IKyObjectDataModel* GetDataModel() const override;

  // Type, element, other group, far end, direction, weight and interface of another
  // element; the contingent flow, base-case values, texts and GE data stay.
  void Assign(const TInterfaceElement& source);

  // ---- Data ----

  TInterface* GetInterface() const { return interface_; }
  void SetInterface(TInterface* owner) { interface_ = owner; }
  TPowerSystem* GetCase() const;
  float GetWeight() const { return weight_; }
  void SetWeight(float weight) { weight_ = weight; }
  std::uint8_t GetElementType() const { return type_; }
  void SetElementType(std::uint8_t type) { type_ = type; }
  TKyObject* GetElement() const { return element_; }
  void SetElement(TKyObject* element) { element_ = element; }
  TBusGroup* GetOtherGroup() const { return otherGroup_; }
  void SetOtherGroup(TBusGroup* group) { otherGroup_ = group; }
  bool GetDirection() const { return direction_; }
  void SetDirection(bool direction) { direction_ = direction; }
  bool GetMeasureFarEnd() const { return measureFarEnd_; }
  void SetMeasureFarEnd(bool value) { measureFarEnd_ = value; }
  void SetElementData(std::uint8_t type, TKyObject* element, TBusGroup* otherGroup,
                      bool measureFarEnd, bool direction);
  float GetContingentFlow() const { return contingentFlow_; }
  void SetContingentFlow(double value) { contingentFlow_ = static_cast<float>(value); }
  // The contingency column of an element in force while the matrices are built (1..k);
  // 0 for every other element.
  int GetContingencyColumn() const { return contingencyColumn_; }
  void SetContingencyColumn(int column) { contingencyColumn_ = column; }
  const TBCInterfaceElementValues* GetBaseCaseValues() const { return baseCase_; }
  void SetBaseCaseValues(const TBCInterfaceElementValues* values) { baseCase_ = values; }
  // The element has a record of GE EPC fields.
  bool HasGEData() const { return geData_; }
  void SetHasGEData(bool value) { geData_ = value; }
  // What an appended EPC file did to it (GE records' modification status; not stored).
  std::uint8_t GetGEModificationStatus() const { return geModification_; }
  void SetGEModificationStatus(std::uint8_t status) { geModification_ = status; }

  // An unlinked element keeps its line as read (text 0) and the keyword and three
  // identifier tokens (texts 1-4, upper-cased and trimmed).
  const std::array<std::string, 5>& Texts() const { return texts_; }
  const std::string& GetStoredLine() const { return texts_[0]; }
  void SetUnlinkedTexts(const std::string& line, const std::vector<std::string>& tokens);
  void ClearTexts();

  // ---- Typed element objects (null when the element measures something else) ----

  TTRLine* GetBranch() const;
  TBusGroup* GetGroup() const;
  TDCLine* GetDCLine() const;
  TInjectionGroup* GetInjectionGroup() const;
  TGen* GetGen() const;
  TBusLoad* GetLoad() const;
  TInterface* GetNestedInterface() const;
  TMSLine* GetMSLine() const;
  // The near terminal of a branch, DC line or multi-section line (by Direction only) and
  // the far one; null for other elements.
  TBus* GetNearBus() const;
  TBus* GetFarBus() const;
  // The bus at which the flow is taken: the near one, or the far one with the far-end flag.
  TBus* GetMeasuringBus() const;

  // ---- Behaviour ----

  // Branches, DC lines, multi-section lines and interfaces invert Direction; area and zone
  // elements swap their two groups; other elements are left alone.
  void ReverseDirection();
  // Types 3 and 4; with ActiveOnly only when the switching would change the branch's state
  // (an open element of a closed branch, a close element of an open one).
  bool IsContingencyElement(bool activeOnly) const;
  // The element's flow in per unit (value kind 0 present, 1 base case, 2 present minus
  // base case; quantity 0 MVA, 1 MW, 2 Mvar).
  double GetFlow(int kind, bool includeContingent, int quantity, bool useDC) const;
  // The weighted PTDF of the last transfer calculation.
  double GetPTDF() const;
  // Adds the element's derivatives (angle, magnitude) by bus slot - 1 to the rows.
  void AddACFlowDerivatives(int quantity, bool useDC, std::vector<std::array<double, 2>>& rows,
                            bool withContingent) const;
  // Adds the element's DC flow sensitivity: index slot - 1 for buses, bus count + control
  // index - 1 for the phase variables of controlled transformers.
  void AddDCFlowSensitivity(int quantity, bool useDC, std::vector<double>& row) const;
  // Whether the flow is measured on the branch, and at which bus.
  bool MonitorsBranch(const TTRLine* branch, TBus** bus) const;
  // The measured section of a multi-section line element (its end section at the measuring
  // bus) and that bus; null for other elements.
  TTRLine* GetMeasuredMSLineSection(TBus** bus) const;
  // Contingent flow := contingent flow x b / a.
  void ScaleContingentFlow(double a, double b);
  bool MeetsAreaZoneFilter() const override;
  void MarkAreaZoneMembership(bool value);
  // "Line MW flow from bus ..." and the like, object texts in the identifier style.
  std::string DescribeElement(int style) const;
  // The keyword and identifier tokens in the key style (0 primary, 1 secondary, 2 label).
  std::string BuildIdentifierText(int keyStyle) const;
  // The direction, weight and far-end flag as the key style writes them. A label names a
  // branch, DC line or multi-section line without an order of its terminals, so with the
  // label key style an element of type 0, 5 or 9 whose object has a label and whose
  // Direction is 0 is written as measured from its first terminal: Direction 1, weight
  // negated, far end inverted, which gives the same flow and PTDF. The element itself is
  // left as it is.
  void LabelStyleView(int keyStyle, bool& direction, float& weight, bool& farEnd) const;

  // ---- Field protocol ----

  long double SGGetValue(std::uint16_t fieldType, int location, int mode,
                         bool& valid) const override;
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;
  bool Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
              std::u16string& yesCaption, std::u16string& noCaption,
              const std::string& text) override;

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value,
                   const std::string& extraText, int location) override;

 private:
  // Whether the element's field access goes to the element object (a specific class and a
  // field that is not one of the element's own).
  bool PassesToElement(std::uint16_t fieldType) const;
  // The element flow field's value in display units (location 1 divides by the weight).
  double ElementFlowValue(int location) const;

  TInterface* interface_;
  float contingentFlow_ = 0;
  float weight_ = 1.0F;
  std::uint8_t type_;
  TKyObject* element_;
  TBusGroup* otherGroup_;
  bool direction_;
  bool measureFarEnd_;
  bool geData_ = false;
  std::uint8_t geModification_ = 0;
  int contingencyColumn_ = 0;
  const TBCInterfaceElementValues* baseCase_ = nullptr;
  std::array<std::string, 5> texts_;
};

// The elements of a nomogram's interface A and B: plain elements under their own names.
class TInterfaceAElement {
 public:
  static const TInterfaceElementClass& StaticClass();
};
class TInterfaceBElement {
 public:
  static const TInterfaceElementClass& StaticClass();
};

}  // namespace ky
