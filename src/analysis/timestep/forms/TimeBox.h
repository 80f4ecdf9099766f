// A drop-down list of the case's time points by their date and hour texts.
#pragma once

class QComboBox;

namespace ky {

class TKyOPFTimePointList;

// Fills the box with the points' texts in list order (empty without a list). A box that
// already holds exactly those texts is left alone, so a refresh after each point keeps it
// as it is; a point whose time changed is shown anew.
void KyFillTimeBox(QComboBox& box, const TKyOPFTimePointList* list);

}  // namespace ky
