// The question which key identifies objects in exported data (numbers, names or labels),
// asked with the multiple-choice dialog as a radio group.
#pragma once

class QWidget;

namespace ky {

// Shows "Primary (Number)", "Secondary (Name)" and, when labels are allowed, "Label (Use
// Primary if no label)" with the present choice preselected (a label choice becomes the
// primary key when labels are not allowed) and stores the answer in KeyIdentifierChoice.
// Closing the dialog keeps the present choice; in automation mode nothing is asked. True
// when a choice was made.
bool KyChooseKeyIdentifier(bool allowLabel, QWidget* owner = nullptr);

}  // namespace ky
