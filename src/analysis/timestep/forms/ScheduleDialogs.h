// The schedule dialog ("Schedule Dialog") and the schedule subscription dialog ("Schedule
// Subscription Dialog") with its picker of several objects ("Add Schedule Subscribers").
// Their rules live in analysis/timestep/ScheduleEditing; the dialogs show the controls and
// hand the choices over. The schedule and subscription grids open them through
// KyInstallScheduleDialogs.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "analysis/timestep/ScheduleEditing.h"
#include "analysis/timestep/forms/TimePointDialog.h"
#include "ui/forms/RootDialogForm.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QTimeEdit;

namespace ky {

class TfrmReturnObject;
class TKySchedSubscriptionStringGrid;
class TKyScheduleStringGrid;
class TPowerSystem;

// The dialogs of the grids: set as their dialog hooks.
void KyInstallScheduleDialogs(TKyScheduleStringGrid& schedules, TKySchedSubscriptionStringGrid& subscriptions,
                              QWidget* owner);

class TfrmSchedule : public TRootDialogForm {
  Q_OBJECT

 public:
  // Index counts from 1 in the case's schedule list.
  TfrmSchedule(QWidget* owner, TPowerSystem& ps, bool isNew, int index);
  ~TfrmSchedule() override;

  TKyScheduleEditor& Editor() { return editor_; }
  // Save: checks and writes; true when written. OK saves and closes on success.
  bool SaveClick();
  void OKClick();
  void AddPointClick();
  void DeletePointClick();
  // The point grid's "Insert New Points" (from today 01:00, or an hour after the last point,
  // every hour unless changed) and "Change Time" of the current row's point, through the
  // time point dialog; a time already taken is reported and keeps its point.
  void InsertNewPointsClick();
  void ChangeTimeClick();
  // The time point dialog's answer (the dialog unless replaced).
  using TTimeAsker = std::function<bool(const TKyTimePointDialogTexts& texts, double& first, int& count, int& hours,
                                        int& minutes, int& seconds)>;
  void SetTimeAsker(TTimeAsker asker) { timeAsker_ = std::move(asker); }
  // Moves the selected points by Step days.
  void ShiftClick(double step);
  void ValueTypeClick(int type);
  // The controls into the editor and back.
  void ReadControls();
  void ShowControls();

  QLineEdit* NameEdit() const { return name_; }
  QLineEdit* SuffixEdit() const { return suffix_; }
  QCheckBox* RepeatEvery() const { return repeat_; }
  QSpinBox* PeriodEdit(int part) const { return period_[part]; }
  QCheckBox* Interpolate() const { return interpolate_; }
  QTableWidget* PointGrid() const { return points_; }
  QRadioButton* ValueType(int type) const { return types_[type]; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void UpdateEnabling();
  void FillPoints();
  std::vector<int> SelectedPositions() const;

  bool AskTime(const TKyTimePointDialogTexts& texts, double& first, int& count, int& hours, int& minutes, int& seconds);

  TKyScheduleEditor editor_;
  TTimeAsker timeAsker_;
  bool keepOpen_ = false;
  bool filling_ = false;
  QLineEdit* name_ = nullptr;
  QLineEdit* suffix_ = nullptr;
  QCheckBox* repeat_ = nullptr;
  QSpinBox* period_[4] = {};
  QLabel* periodLabel_ = nullptr;
  QCheckBox* validFrom_ = nullptr;
  QCheckBox* validUntil_ = nullptr;
  QDateEdit* startDate_ = nullptr;
  QTimeEdit* startTime_ = nullptr;
  QDateEdit* endDate_ = nullptr;
  QTimeEdit* endTime_ = nullptr;
  QRadioButton* types_[3] = {};
  QCheckBox* interpolate_ = nullptr;
  QCheckBox* asEvents_ = nullptr;
  QTableWidget* points_ = nullptr;
};

// Picks several objects of one type: the case's chooser of the type on the page of its own
// (the only page shown), the picked ones in a list beside it. Changes go into the list it was
// given at once.
class TfrmAddSubscribers : public TRootDialogForm {
  Q_OBJECT

 public:
  TfrmAddSubscribers(QWidget* owner, TPowerSystem& ps, const std::string& objectType, std::vector<TKyObject*>& picked);
  // The objects chosen (several, or the one of a branch or transaction) whose text the list
  // does not hold yet are added.
  void AddClick();
  void DeleteClick();
  // "Edit Area/Zone Filters": the case's area, zone and owner filters, modally; then the
  // chooser and the list anew.
  void EditFiltersClick();
  QTabWidget* Pages() const { return pages_; }
  TfrmReturnObject* Chooser() const { return chooser_; }
  QListWidget* Picked() const { return picked_; }
  QPushButton* AddButton() const { return add_; }

 private:
  void FillPicked();
  TPowerSystem& ps_;
  std::vector<TKyObject*>& list_;
  QTabWidget* pages_ = nullptr;
  TfrmReturnObject* chooser_ = nullptr;
  bool multiple_ = true;
  QListWidget* picked_ = nullptr;
  QPushButton* add_ = nullptr;
  QPushButton* delete_ = nullptr;
};

class TfrmSchedSubscription : public TRootDialogForm {
  Q_OBJECT

 public:
  // Index counts from 1 in the case's subscription list.
  TfrmSchedSubscription(QWidget* owner, TPowerSystem& ps, bool isNew, int index);
  ~TfrmSchedSubscription() override;

  // The type's objects, fields and schedules anew.
  void SelectType(int index);
  void SelectObject(int index);
  void SelectField(int index);
  // Selects the field entry of the field type and location; false when it is not listed.
  bool ChooseField(std::uint16_t field, int location);
  // The picked objects as "Select/View Objects" leaves them (the picker's OK).
  void TakePickedObjects(const std::vector<TKyObject*>& objects);
  void SelectViewObjectsClick();
  // The number of subscriptions added.
  int SaveClick();
  void OKClick();

  QComboBox* ObjectType() const { return type_; }
  QComboBox* ObjectList() const { return object_; }
  QComboBox* FieldList() const { return field_; }
  QComboBox* ScheduleList() const { return schedule_; }
  QLabel* FieldKind() const { return fieldKind_; }
  QRadioButton* Relative() const { return relative_; }
  QRadioButton* Advance() const { return advance_; }
  QSpinBox* ShiftEdit(int part) const { return shift_[part]; }
  QLineEdit* Multiplier() const { return multiplier_; }

 private:
  TKySubscriptionChoice Choice() const;
  void FillSchedules();

  TPowerSystem& ps_;
  TSchedSubscription* edited_ = nullptr;
  TKySubscriptionEditor editor_;
  std::vector<TKySubscriptionObject> objects_;
  std::vector<TKySubscriptionField> fields_;
  std::vector<TTSSchedule*> schedules_;
  std::vector<TKyObject*> picked_;
  bool pickedPrepared_ = false;
  bool filling_ = false;
  QComboBox* type_ = nullptr;
  QCheckBox* active_ = nullptr;
  QLabel* keyLabel_ = nullptr;
  QComboBox* object_ = nullptr;
  QComboBox* field_ = nullptr;
  QLabel* fieldKind_ = nullptr;
  QComboBox* schedule_ = nullptr;
  QRadioButton* delay_ = nullptr;
  QRadioButton* advance_ = nullptr;
  QSpinBox* shift_[4] = {};
  QRadioButton* absolute_ = nullptr;
  QRadioButton* relative_ = nullptr;
  QLineEdit* multiplier_ = nullptr;
  QLineEdit* valueShift_ = nullptr;
};

}  // namespace ky
