// Precompiled for every forms library: the core set and the Qt Widgets headers most forms
// include.
#pragma once

#include "ky_pch_core.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QVBoxLayout>
#include <QWidget>
