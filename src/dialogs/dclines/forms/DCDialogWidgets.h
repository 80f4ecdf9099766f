// Pieces the DC line dialogs' widgets share: a titled row of radio buttons and the pair of
// previous / next buttons.
#pragma once

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QToolButton>

#include <initializer_list>

namespace ky {

// A group box of the caption holding one radio button per item, in a row; the button group
// (named Name) numbers them from 0.
QGroupBox* RadioBox(QWidget* parent, const char* caption, const char* name, std::initializer_list<const char*> items,
                    QButtonGroup*& group);

// The buttons "SpinDown" and "SpinUp" side by side in a new row layout.
QHBoxLayout* SpinButtons(QWidget* parent, QToolButton*& down, QToolButton*& up);

}  // namespace ky
