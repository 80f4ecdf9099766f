// The object chooser of the case: the dialog behind the "Find..." buttons of the program's
// dialogs. It lists the objects of one element type of the case (or the display objects of
// a diagram), lets the user search, sort and filter, and answers one object, several, or a
// near bus with a far bus and circuit; what it lists is TKyCaseChooserFill's
// (case/CaseChooserFill.h).
#pragma once

#include <QAction>

#include <cstdint>
#include <string>
#include <vector>

#include "case/CaseChooserFill.h"
#include "ui/forms/ReturnKyObject.h"

namespace ky {

class TfrmReturnObject : public TfrmReturnKyObject {
  Q_OBJECT

 public:
  // DeviceKind: see TKyCaseChooserFill (255: every object of the type).
  TfrmReturnObject(QWidget* owner, TKyGenericDataModel* model, const TKyObjectClass* cls,
                   std::uint8_t deviceKind = 255);

  TKyCaseChooserFill& CaseFill() const { return static_cast<TKyCaseChooserFill&>(*fill_); }
  // Sets the kind and refills for the model and type.
  void SetDeviceKind(TKyGenericDataModel* model, const TKyObjectClass* cls, std::uint8_t kind);
  // True unless both equal the present ones.
  bool IsDifferentChoice(const TKyObjectClass* cls, std::uint8_t kind) const;
  void SetShowNominalVoltage(bool on);
  // Lists the diagram's display objects (its case becomes the model); null goes back.
  void SetDiagram(IKyChooserDiagram* diagram);
  void SetBusViewMode(bool on) { CaseFill().BusViewMode = on; }
  void SetOnlyVisibleAtZoom(bool on) { CaseFill().OnlyVisibleAtZoom = on; }
  // The chosen branch seen from its other end (the near object switches, the branch stays).
  void SwitchNearFar();

  void DataModelReplaced(TKyGenericDataModel* model, bool flag) override;
  void DataModelChanged(TKyGenericDataModel* model) override;

  static TKyObjectChooserFactory Factory(std::uint8_t deviceKind = 255);

  QAction* ShowNomVoltage1 = nullptr;
  QAction* SwitchNearFar1 = nullptr;
  QAction* ShowMultiSectionLines1 = nullptr;

 protected:
  void PopupMenu1Popup() override;

 private:
  void Refill();
};

// The same dialog over the list the caller hands in (it shows exactly those rows).
class TfrmReturnObjectFromExistingLists : public TfrmReturnObject {
  Q_OBJECT

 public:
  TfrmReturnObjectFromExistingLists(QWidget* owner, TKyGenericDataModel* model,
                                    const TKyObjectClass* cls,
                                    const std::vector<TKyChooserItem>& items);

 protected:
  void FillFirstList() override {}
  void FillSecondList() override {}
  void ClearFirstList(TKyChooserStrings& /*list*/) override {}
  void PopupMenu1Popup() override;
};

// The "Find..." chooser: an object of the type chosen from the model, null on Cancel.
TKyObject* ChooseObjectOfClass(TKyGenericDataModel* model, const TKyObjectClass* cls, QWidget* owner,
                               TKyChooserCallback callback = {}, std::uint8_t deviceKind = 255);
// The chooser limited to a list of types: a type box above the lists switches among them
// (the first type listed at the start). The object chosen, null on Cancel or without types.
TKyObject* ChooseObjectOfClasses(TKyGenericDataModel* model, const std::vector<const TKyObjectClass*>& classes,
                                 QWidget* owner);
// The chooser in bus-view mode (electrical nodes rather than buses), over a model or a
// diagram.
TKyObject* ChooseObjectForBusView(TKyGenericDataModel* model, IKyChooserDiagram* diagram,
                                  const TKyObjectClass* cls, QWidget* owner,
                                  TKyChooserCallback callback = {});
// Objects known by number (areas, zones, buses) chosen with multiple selection: the rows
// whose number lies in the start text (a range text such as 1-5,7) start selected; on OK
// Numbers becomes the range text of the chosen numbers, on Cancel the start text. Objects
// whose number description is not a whole number are left out of the answer.
void ChooseObjectNumbers(TKyGenericDataModel* model, const TKyObjectClass* cls, QWidget* owner,
                         const std::string& startText, std::string& numbers);

}  // namespace ky
