// What the object chooser lists, free of any widget: the rows of an object type of a data
// model (filtered, without the excluded objects, by name, number or label), and the hooks
// through which the case's chooser (case/CaseChooserFill.h) lists near buses and far
// bus/circuit pairs, device kinds, nominal voltages and a diagram's display objects.
//
// A row's text is the object's description in style 3 (number first) or, with the Name sort,
// style 2 (name first), numbers right-aligned in the type's number width so that sorting the
// texts sorts by number or name; with the Label sort the object's primary label in single
// quotes (objects without a label are left out). An object whose text is empty is left out.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/ChooserModel.h"

namespace ky {

class TKyGenericDataModel;
class TKyObject;
class TKyObjectClass;

// The chooser window as the fill sees it.
class IKyChooserView {
 public:
  virtual ~IKyChooserView() = default;
  // Asks for the second list (or hides it); answers whether it is shown now (pair mode,
  // single-list-only, multiple selection and the Label sort decide with the wish).
  virtual bool AskSecondList(bool wanted) = 0;
  virtual bool SecondListIsShown() const = 0;
  virtual void SetChooserCaption(const std::u16string& caption) = 0;
  virtual void SetListCaptions(const std::u16string& nearCaption,
                               const std::u16string& farCaption) = 0;
  virtual void SetSecondListWidthDivisor(double divisor) = 0;
  // Diagram mode: the pre-filter check box has no meaning.
  virtual void HidePreFilter() = 0;
};

// A oneline window as the object chooser sees it (the diagram subsystem provides it).
class IKyChooserDiagram {
 public:
  virtual ~IKyChooserDiagram() = default;
  // The display objects in the window's order.
  virtual std::vector<TKyObject*> DisplayObjects() const = 0;
  // The case a case diagram shows; null for any other diagram.
  virtual TKyGenericDataModel* CaseModel() const = 0;
  // Visible at the present zoom.
  virtual bool IsVisibleAtZoom(const TKyObject& displayObject) const = 0;
  // The case element behind a branch or DC line display object (its from bus or first
  // terminal is the near object); null for other display objects.
  virtual TKyObject* ElementOf(const TKyObject& displayObject) const = 0;
  // The element type whose number width a display type takes (buses for bus objects,
  // branches for branch objects ...); null for the others.
  virtual const TKyObjectClass* NumberWidthClassOf(const TKyObjectClass& displayClass) const = 0;
};

// The chooser over any data model.
class TKyObjectChooserFill {
 public:
  virtual ~TKyObjectChooserFill();

  // The data model, or null.
  TKyGenericDataModel* Model = nullptr;
  // Objects never offered; owned here.
  std::unique_ptr<std::vector<TKyObject*>> ExcludedObjects;
  // The list filter (a filter or an object of the Device filter) and the pre-filter box.
  TKyObject* Filter = nullptr;
  bool PreFilter = false;
  int SortChoice = KySortByNumber;
  // Objects that miss this filter get " | not shown".
  TKyObject* NotShownFilter = nullptr;
  bool NotShownFlag = false;

  virtual void SetModel(TKyGenericDataModel* model);
  // Right-aligned width of numbers in the row texts; 0 here.
  virtual int GetNumberWidth(const TKyObjectClass& cls) const;
  // " | not shown" for an object that misses the not-shown filter.
  virtual std::u16string GetObjectSuffix(const TKyObject& object) const;
  // The Label sort is offered: a data object type that takes labels and has a labelled
  // object in the model.
  virtual bool AllowsLabelSort(const TKyGenericDataModel* model, const TKyObjectClass& cls) const;
  // The rows of the class into List (the chooser sorts them); nothing without a model.
  virtual void FillFirstList(IKyChooserView& view, const TKyObjectClass& cls,
                             TKyChooserStrings& list);
  // The rows that belong to the near object (the current first-list row); nothing here.
  virtual void FillSecondList(IKyChooserView& view, const TKyObjectClass& cls,
                              const TKyObject* nearObject, TKyChooserStrings& list);
  // The near object of a far-list object; null here.
  virtual TKyObject* GetFirstObjectOf(const TKyObject* object) const;
  // Every object of the class in the model (the Device filter's offer); none without a
  // model.
  std::optional<std::vector<TKyObject*>> GetDeviceFilterObjects(const TKyObjectClass& cls) const;

  bool IsExcluded(const TKyObject* object) const;
  // The row text of an object by the sort choice (see the file comment); empty to leave it
  // out.
  std::u16string RowText(const TKyObject& object, int width) const;

 protected:
  // The rows of every object of the class that passes the filter: text and suffix.
  void FillObjectsOfClass(const TKyObjectClass& cls, TKyChooserStrings& list);
};

}  // namespace ky
