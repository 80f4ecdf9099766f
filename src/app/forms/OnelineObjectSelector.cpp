/*
 * Keeps one tool window per oneline over its list of found objects, and puts a oneline's question
 * with several choices to the user in a modal dialog. TOnelineChoiceEvents opens, refreshes and
 * discards the windows through the map in FoundWindows(), keyed by the oneline's address. The
 * windows hold no copy of the objects: Refresh() and ChooseEntry() both read the oneline's
 * FoundObjects(), so a row number is an index into that list. Recent transfers come in through
 * three callbacks that walk the open onelines to add, show and clear found objects.
 */
#include "app/forms/OnelineObjectSelector.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <map>
#include <vector>

#include "app/forms/MainWindow.h"
#include "case/forms/EquipmentTransferForm.h"
#include "dialogs/forms/ModalRunner.h"
#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "oneline/OpenWindows.h"
#include "oneline/SelectionGroup.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/caseview/KyForm.h"
#include "ui/forms/MultChoice.h"

namespace ky {

namespace {

// A QPointer turns null once its dialog is destroyed, so an entry may be present without a window;
// callers test the pointer as well as the key.
std::map<const TKyForm*, QPointer<TfrmFoundObjects>>& FoundWindows() {
  static std::map<const TKyForm*, QPointer<TfrmFoundObjects>> windows;
  return windows;
}

std::vector<TKyForm*> OpenKyForms() {
  std::vector<TKyForm*> forms;
  // Windows that AsKyForm() does not recognise are left out, so the callers need no null test.
  for (TNWin* window : OpenOnelineWindows())
    if (TKyForm* form = AsKyForm(window)) forms.push_back(form);
  return forms;
}

bool ShowsBus(const TKyForm& form, const TBus& bus) {
  bool shown = false;
  // ForEach visits the remaining objects after a match too; the flag keeps the first hit.
  form.Objects().ForEach([&](TScreenObject* object) {
    const auto* symbol = dynamic_cast<const TBusObject*>(object);
    shown = shown || (symbol && symbol->LinkedBus() == &bus);
  });
  return shown;
}

// The onelines' questions to the user and their found-object windows; the events installed
// before get the rest.
class TOnelineChoiceEvents : public QObject, public TKyChainedCaseOnelineEvents {
 public:
  // The main window is the QObject parent and deletes this object, so nobody needs to keep the
  // pointer from new.
  explicit TOnelineChoiceEvents(TKyMainWindow& window) : QObject(&window), window_(window) {}
  ~TOnelineChoiceEvents() override {
    for (auto& [form, shown] : FoundWindows()) Discard(shown);
    FoundWindows().clear();
  }

  void ShowObjectSelector(TKyForm& form) override {
    // Indexing the map adds an empty entry for a oneline seen for the first time, which the test
    // below then fills.
    QPointer<TfrmFoundObjects>& shown = FoundWindows()[&form];
    if (!shown) {
      shown = new TfrmFoundObjects(&window_, form);
      shown->setAttribute(Qt::WA_DeleteOnClose);
      // Closed by the user: the oneline's list goes with the window.
      connect(shown.data(), &QDialog::finished, this, [target = &form] { WindowClosed(*target); });
    }
    // Runs for a window already open as well, so its rows follow the list as it is now.
    shown->Refresh();
    shown->show();
    shown->raise();
  }
  void CloseObjectSelector(TKyForm& form) override {
    const auto at = FoundWindows().find(&form);
    if (at == FoundWindows().end()) return;
    // The pointer is copied out because erasing the entry destroys the one in the map.
    QPointer<TfrmFoundObjects> shown = at->second;
    FoundWindows().erase(at);
    Discard(shown);
  }
  int ChooseFromList(TKyForm& form, const std::u16string& caption, const std::u16string& explanation,
                     const std::vector<std::u16string>& choices) override {
    (void)form;
    QWidget* owner = QApplication::activeWindow();
    TfrmMultipleChoice dialog(owner ? owner : &window_);
    std::vector<TKyChooserItem> items;
    for (const std::u16string& text : choices) items.push_back(TKyChooserItem{text, nullptr});
    dialog.SetChoices(items);
    dialog.SetCaptionAndExplanation(QString::fromStdU16String(caption), QString::fromStdU16String(explanation));
    // A cancelled dialog answers -1, which cannot be mistaken for the first choice, index 0.
    if (RunModalDialog(dialog) != QDialog::Accepted) return -1;
    return dialog.GetChoiceIndex();
  }

 private:
  // A window closed for its oneline: its closing tells nobody.
  void Discard(const QPointer<TfrmFoundObjects>& shown) {
    if (!shown) return;
    // Without this, a finished signal from the dialog would run WindowClosed() and clear the list
    // of the oneline.
    QObject::disconnect(shown.data(), nullptr, this, nullptr);
    delete shown.data();
  }
  // A window the user closed: the oneline forgets its list, if the oneline is still open.
  static void WindowClosed(TKyForm& form) {
    // The entry goes first, so a CloseObjectSelector() reached while the list is cleared finds no
    // window to delete.
    FoundWindows().erase(&form);
    // The reference may outlive its oneline, so its address is looked up among the open ones
    // before the oneline is used.
    for (TKyForm* open : OpenKyForms())
      if (open == &form) form.ClearFoundObjects(true);
  }

  TKyMainWindow& window_;
};

}  // namespace

TfrmFoundObjects::TfrmFoundObjects(QWidget* owner, TKyForm& oneline) : QDialog(owner), oneline_(oneline) {
  setObjectName("frmFoundObjects");
  setWindowFlag(Qt::Tool, true);
  setWindowTitle(QString::fromStdU16String(u"Recently Transferred Objects - " + oneline.GetFileName()));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel("Choose an object to select it on the oneline:", this));
  entries_ = new QListWidget(this);
  entries_->setObjectName("FoundObjects");
  layout->addWidget(entries_, 1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(entries_, &QListWidget::currentRowChanged, this, [this](int row) { ChooseEntry(row); });
  resize(380, 260);
}

void TfrmFoundObjects::Refresh() {
  // Clearing and filling the list can change the current row, which would select and centre
  // symbols without a click.
  const QSignalBlocker quiet(entries_);
  entries_->clear();
  for (const auto& [description, object] : oneline_.FoundObjects())
    entries_->addItem(QString::fromStdString(description));
}

int TfrmFoundObjects::ChooseEntry(int row) {
  const auto& found = oneline_.FoundObjects();
  // Qt reports row -1 when no row is current; 0 means nothing was selected.
  if (row < 0 || row >= static_cast<int>(found.size())) return 0;
  const TKyObject* object = found[static_cast<std::size_t>(row)].second;
  std::vector<TScreenObject*> symbols;
  oneline_.Objects().ForEach([&](TScreenObject* symbol) {
    if (symbol->GetLinkedObject() == object) symbols.push_back(symbol);
  });
  if (symbols.empty()) return 0;
  // The first symbol replaces the former selection and the rest are added to it: three linked
  // symbols give one SelectOnly(), two Add() calls and the answer 3.
  oneline_.Selection().SelectOnly(symbols.front());
  for (std::size_t k = 1; k < symbols.size(); ++k) oneline_.Selection().Add(symbols[k], true);
  oneline_.CenterOn(true, symbols.front()->X, symbols.front()->Y);
  return static_cast<int>(symbols.size());
}

TfrmFoundObjects* FoundObjectsWindowOf(const TKyForm& oneline) {
  const auto at = FoundWindows().find(&oneline);
  return at == FoundWindows().end() ? nullptr : at->second.data();
}

void InstallOnelineObjectSelector(TKyMainWindow& window) {
  new TOnelineChoiceEvents(window);
  TKyRecentTransfers transfers;
  // What moved joins the lists of the onelines that show the origin or the destination.
  transfers.Note = [](const std::vector<TKyObject*>& moved, TBus& origin, TBus& destination) {
    for (TKyForm* form : OpenKyForms()) {
      // A oneline showing just one of the two buses still takes part; one showing neither keeps
      // its list unchanged.
      if (!ShowsBus(*form, origin) && !ShowsBus(*form, destination)) continue;
      form->RelinkAllObjects();
      for (TKyObject* object : moved) form->AddFoundObject(object);
    }
  };
  transfers.Show = [] {
    for (TKyForm* form : OpenKyForms())
      if (!form->FoundObjects().empty()) form->ShowFoundObjects();
  };
  transfers.Close = [] {
    for (TKyForm* form : OpenKyForms()) form->ClearFoundObjects(true);
  };
  SetKyRecentTransfers(std::move(transfers));
}

}  // namespace ky
