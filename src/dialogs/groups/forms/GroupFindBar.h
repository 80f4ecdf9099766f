// The row at the top of the group dialogs: the number box with its spin buttons and Find By
// Number, the name box and Find By Name.
#pragma once

#include <QString>

class QBoxLayout;
class QComboBox;
class QPushButton;
class QToolButton;
class QWidget;

namespace ky {

struct TGroupFindBar {
  QComboBox* Number = nullptr;
  QToolButton* Up = nullptr;
  QToolButton* Down = nullptr;
  QPushButton* FindByNumber = nullptr;
  QComboBox* Name = nullptr;
  QPushButton* FindByName = nullptr;
};
// Adds the row to the layout; Enter in either box runs its Find.
TGroupFindBar AddGroupFindBar(QWidget* parent, QBoxLayout* layout, const QString& numberCaption,
                              const QString& nameCaption);

}  // namespace ky
