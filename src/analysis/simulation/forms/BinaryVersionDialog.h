// The choice of the native binary case version for a save in an older version: a list of
// the older versions' file-type names, newest first.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace ky {

class TfrmWideMultipleChoice;

// The rows of the list: the file type code and its trimmed name, newest first.
struct TBinaryVersionRow {
  std::uint8_t Code = 0;
  std::u16string Name;
};
std::vector<TBinaryVersionRow> BinaryVersionRows();

// The wide multiple-choice dialog with the rows (empty caption and explanation), shown as a
// list.
std::unique_ptr<TfrmWideMultipleChoice> NewBinaryVersionDialog(QWidget* owner);
// The code of the dialog's chosen row, none without a choice.
std::optional<std::uint8_t> ChosenBinaryVersion(const TfrmWideMultipleChoice& dialog);

// Installs the question of the save dispatcher: the dialog shown modally over Owner.
void InstallBinaryVersionChooser(QWidget* owner);

}  // namespace ky
