// The widgets the group dialogs share: the row at the top with the number box, its spin
// buttons and Find By Number, the name box and Find By Name; and the boxes of read-only
// figures.
#pragma once

#include <QString>

#include <array>
#include <span>

class QBoxLayout;
class QComboBox;
class QFormLayout;
class QGroupBox;
class QLabel;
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

// A box of MW and Mvar figures, a row per caption; Labels (as many as captions) get the
// row's two right-aligned labels.
QGroupBox* AddMWMvarBox(QWidget* parent, const QString& title, std::span<const char* const> captions,
                        std::span<std::array<QLabel*, 2>> labels);
// Rows of read-only figures in the form, a label per caption.
void AddFigureRows(QFormLayout* form, QWidget* parent, std::span<const char* const> captions,
                   std::span<QLabel*> labels);

}  // namespace ky
