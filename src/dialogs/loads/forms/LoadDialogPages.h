// The parts both load dialogs show alike: the base load model's six edits and the OPF
// benefit page (model choice, MW control and the benefit-curve grid).
#pragma once

#include <QString>

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QRadioButton;
class QTableWidget;
class QObject;
class QWidget;

namespace ky {

// The six base-model edits (smw, smvr, imw, imvr, zmw, zmvr) in the group Title.
QGroupBox* BuildBaseLoadModel(QWidget* parent, const QString& title);

struct TBenefitPage {
  QWidget* Page = nullptr;
  QGroupBox *ModelBox = nullptr, *MWBox = nullptr, *CurveBox = nullptr;
  QRadioButton* Model[2] = {};  // "None", "Piecewise Linear"
  QCheckBox* AGC = nullptr;
  QTableWidget* Bids = nullptr;
};
// The "OPF Load Dispatch" page; OnModel runs when a model is chosen.
TBenefitPage BuildBenefitPage(QWidget* parent, QObject* context, std::function<void()> onModel);

struct TLoadModelEntries;

// The status, base-model and benefit texts of Entries into the dialog's controls, and back.
void ShowLoadModel(const QWidget& dialog, const TBenefitPage& page, QComboBox& status, const TLoadModelEntries& e);
void ReadLoadModel(const QWidget& dialog, const TBenefitPage& page, const QComboBox& status, TLoadModelEntries& e);

}  // namespace ky
