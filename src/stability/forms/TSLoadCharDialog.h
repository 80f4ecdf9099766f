// "Load Characteristic Information": a load owner's characteristic or relay models on the
// load pages, for a given element, or (without one) for the element chosen here by its type
// ("System" first: the system-wide models).
#pragma once

#include <optional>

#include "stability/run/TSLoadModelEditing.h"
#include "ui/forms/RootDialogForm.h"

class QButtonGroup;
class QLabel;
class QWidget;

namespace ky {

class TKyObject;
class TKyObjectClass;
class TLoadTSOptionsBasic;
class TPowerSystem;
class TfrmReturnObject;

class TLoadCharTSOptions : public TRootDialogForm {
  Q_OBJECT

 public:
  // Kind: the family's tab; Element: whose models (none: chosen here, starting on the
  // radio item of OwnerClass, "System" for none).
  TLoadCharTSOptions(QWidget* owner, std::optional<TTSLoadModelKind> kind, TKyObject* element,
                     const TKyObjectClass* ownerClass, TPowerSystem& ps);

  // "Save": the page's model stored and shown again.
  bool SaveModels();
  // The class of the chosen element type; none for "System".
  const TKyObjectClass* ElementTypeClass() const;
  void ElementTypeClick();
  void ChooserSelectionChanged();

  TLoadTSOptionsBasic& Page() const { return *page_; }
  TfrmReturnObject* Chooser() const { return chooser_; }
  QWidget* SystemText() const { return allPowerSystem_; }

 private:
  TPowerSystem& ps_;
  TKyObject* element_;
  TLoadTSOptionsBasic* page_ = nullptr;
  TfrmReturnObject* chooser_ = nullptr;
  QButtonGroup* elementType_ = nullptr;
  QWidget* allPowerSystem_ = nullptr;
};

}  // namespace ky
