// The parts both load dialogs show alike: the base load model's six edits and the OPF
// benefit page (model choice, MW control and the benefit-curve grid).
#pragma once

#include <QString>

#include <functional>
#include <string>

class QCheckBox;
class QComboBox;
class QGridLayout;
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
struct TLoadPlaceEntries;

// The up and down arrows that walk through the loads; OnSpin gets true for up.
QWidget* BuildLoadSpin(QWidget* parent, QObject* context, std::function<void(bool)> onSpin);
// The message of a find that found no load, from the unit's pieces: the bus as typed
// (trimmed) and the ID.
std::u16string LoadNotFoundText(const char* unit, const QString& where, const QString& id);
// The place edits: number and name of the area, zone, owner and substation, in pairs.
inline constexpr const char* KyLoadPlaceControls[8] = {"AreaNumber",  "AreaName",  "ZoneNumber", "ZoneName",
                                                       "OwnerNumber", "OwnerName", "SubNumber",  "SubName"};
// The place edits, read-only, in rows of Grid from Row on (caption, number, name).
void AddLoadPlaceRows(QWidget* parent, QGridLayout& grid, int row);
void ShowLoadPlaceEntries(const QWidget& dialog, const TLoadPlaceEntries& e);

// The status, base-model and benefit texts of Entries into the dialog's controls, and back.
void ShowLoadModel(const QWidget& dialog, const TBenefitPage& page, QComboBox& status, const TLoadModelEntries& e);
void ReadLoadModel(const QWidget& dialog, const TBenefitPage& page, const QComboBox& status, TLoadModelEntries& e);

}  // namespace ky
