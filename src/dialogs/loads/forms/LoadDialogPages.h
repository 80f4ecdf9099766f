// The parts both load dialogs show alike: the base load model's six edits and the OPF
// benefit page (model choice, MW control and the benefit-curve grid).
#pragma once

#include <QString>

#include <functional>

class QCheckBox;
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

}  // namespace ky
