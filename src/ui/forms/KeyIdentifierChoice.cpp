/*
 * Asks for the key identifier in a radio-group dialog and hands the chosen index to
 * KyStoreKeyIdentifierChoice.
 */
#include "ui/forms/KeyIdentifierChoice.h"

#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "objects/BasicObj.h"
#include "ui/MessageSink.h"
#include "ui/forms/MultChoice.h"

namespace ky {

bool KyChooseKeyIdentifier(bool allowLabel, QWidget* owner) {
  // Runs before the automation test, so the preparation takes place even when nothing is asked.
  const int present = KyPrepareKeyIdentifierChoice(allowLabel);
  if (RemotixServerMode) return false;
  TfrmMultipleChoice dialog(owner);
  std::vector<TKyChooserItem> choices;
  // The same allowLabel goes to the preparing, listing and storing calls, so that an index means
  // the same entry in each.
  for (const std::string& choice : KyKeyIdentifierChoices(allowLabel))
    choices.push_back({UTF8ToWide(choice), nullptr});
  dialog.SetChoices(choices);
  dialog.SetCaptionAndExplanation(
      QString::fromStdU16String(GetBmcText("BasicObj", "KYS_BMC_ChooseKeyIdentifiers:1")),
      QString::fromStdU16String(GetBmcText("BasicObj", "KYS_BMC_ChooseKeyIdentifiers:2")));
  dialog.SetUseRadioGroup(true);
  dialog.SetChoiceIndex(present);
  if (dialog.exec() != QDialog::Accepted) return false;
  return KyStoreKeyIdentifierChoice(dialog.GetChoiceIndex(), allowLabel);
}

}  // namespace ky
