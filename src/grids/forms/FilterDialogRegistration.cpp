// The start-up installation of the filter, criteria, calculated field and model field
// dialogs behind their grids, the choosers' Define Filter, the grids' cell field and font
// choosers, and the registration of the grid windows as case information displays.
#include <QApplication>
#include <QFontDialog>
#include <QSpinBox>
#include <QCheckBox>

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "foundation/CaptionLookup.h"
#include "grids/expressions/BGCalculatedField.h"
#include "grids/CaseInfoDisplays.h"
#include "grids/filters/Condition.h"
#include "grids/CustomCaseInfo.h"
#include "grids/expressions/CustomExpression.h"
#include "grids/expressions/ExpressionGrids.h"
#include "grids/filters/Filter.h"
#include "grids/filters/FilterGrids.h"
#include "grids/filters/FilterList.h"
#include "grids/stringgrid/KyStringGrid.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "grids/filters/ModelCriteria.h"
#include "grids/filters/ModelCriteriaGrids.h"
#include "grids/expressions/ModelExpression.h"
#include "grids/forms/CalculatedFieldDialog.h"
#include "grids/forms/CaseGridForms.h"
#include "grids/forms/CustomExpressionDialog.h"
#include "grids/forms/FilterDialog.h"
#include "grids/forms/KyGridContainerForm.h"
#include "grids/forms/ModelConditionDialog.h"
#include "grids/forms/ModelExpressionDialog.h"
#include "grids/forms/ModelFieldDialog.h"
#include "grids/forms/ModelFilterDialog.h"
#include "objects/FieldTypeTable.h"
#include "objects/SGFieldList.h"
#include "ui/MessageSink.h"
#include "ui/forms/ObjectTypeChooser.h"
#include "ui/forms/QtText.h"

namespace ky {

namespace {

// The fields of a grid's columns, in column order, each once: the filter dialog's "Limit
// Fields to Columns".
std::vector<TKyFieldAddress> FilterDialogRegistrationColumnFields(const TKyStringGridCust& layout) {
  // Field types of zero or less are skipped, and so is an address already in the result, so the
  // first column showing a field decides its place. Columns with the addresses (5, 0), (7, 0), (5,
  // 0) give (5, 0), (7, 0). An empty result means that no column has a usable field.
  std::vector<TKyFieldAddress> fields;
  // The list is held in a named local so that it outlives the loop over its items.
  const TSGFieldList columns = layout.GetFieldList();
  for (const TSGFieldTypeBusLoc& f : columns.Items()) {
    const TKyFieldAddress address{f.FieldType, f.Location};
    if (f.FieldType > 0 && std::find(fields.begin(), fields.end(), address) == fields.end()) fields.push_back(address);
  }
  return fields;
}

// Holds the one installed factory. The static is built on the first call and returned by
// reference, so SetKyCriteriaChooser can replace it and the condition editor reads the same
// object. It is default-constructed until something is installed, and the editor tests for that.
TKyObjectChooserFactory& FilterDialogRegistrationCriteriaChooser() {
  static TKyObjectChooserFactory factory;
  return factory;
}

}  // namespace

// Exchanges the installed factory with the argument and returns the former one, so a caller can
// install its own for a while and then put the old one back. Passing an empty factory returns the
// condition editor to the stock TfrmReturnKyObject chooser.
TKyObjectChooserFactory SetKyCriteriaChooser(TKyObjectChooserFactory factory) {
  std::swap(FilterDialogRegistrationCriteriaChooser(), factory);
  return factory;
}

// Fills the hook tables and registers the displays; no window opens here. Each callback looks up
// the active window when it runs, so a dialog gets the window in use at that moment as its owner,
// not the one present at start-up.
void RegisterFilterDialogs() {
  KyFilterGridHooks().ChooseObjectType = [](TKyGenericDataModel* model) -> const TKyObjectClass* {
    // A fresh local for each call, so no position in the tree is carried over from one choice to
    // the next.
    int treeIndex = 0;
    return ChooseObjectType(model, QApplication::activeWindow(), treeIndex);
  };
  KyFilterGridHooks().EditFilter = [](TKyGenericDataModel* model, const TKyObjectClass& cls, TFilter* filter) {
    TfrmFilter dialog(QApplication::activeWindow(), &KyFilterList(), &cls, KyFilterDialogModeFilter, 2007, model);
    dialog.LoadFilter(filter);
    // The result of exec is not looked at: the hook returns nothing, so a caller cannot tell from
    // it whether the user accepted or cancelled.
    dialog.exec();
  };
  // One hook serves two dialogs: with sort false the user picks the grid's row filter, with sort
  // true the definition of its advanced sort. A grid without a record class or a layout is left
  // alone, since both branches need the two.
  KyFilterGridHooks().EditGridFilter = [](TKyStringGrid& grid, bool sort) {
    const TKyObjectClass* cls = grid.GetRecordClass();
    TKyStringGridCust* layout = grid.Layout();
    if (!cls || !layout) return;
    if (!sort) {
      TfrmFilter dialog(QApplication::activeWindow(), &KyFilterList(), cls, KyFilterDialogModeFilter, 2007,
                        grid.GetDataModel(), FilterDialogRegistrationColumnFields(*layout));
      dialog.LoadFilter(grid.GetFilter(), 2);
      const int result = dialog.exec();
      // KyResultNo means "no filter" and has to be handled before the general exit, because it is
      // also not KyResultOK. After any other result but OK the grid keeps the filter it had.
      if (result == KyResultNo) grid.ClearFilter();
      if (result != KyResultOK) return;
      TKyObject* chosen = dialog.GetResult();
      // The result may be a filter or some other object. A TFilter is handed to the grid by its
      // name for this class; another object becomes the row filter itself; a null result changes
      // nothing.
      if (auto* filter = dynamic_cast<TFilter*>(chosen)) {
        grid.SetFilterByName(filter->GetNameForClass(cls));
      } else if (chosen) {
        // Filter By Device: the grid lists what the chosen object's device filter passes.
        layout->SetRowFilter(chosen);
        // The row filter was set on the layout and not through the grid, so the grid is told that
        // its records changed before it is asked to refresh.
        grid.MarkRecordsChanged();
        grid.RefreshData();
      }
      return;
    }
    // The sort is edited in an unnamed copy on the stack, so Cancel leaves the layout's own
    // definition as it was. The copy is declared before the dialog, which is given its address,
    // and therefore outlives it.
    TFilter working(cls, "");
    if (const TFilter* present = layout->AdvancedSort()) working.Assign(*present);
    TfrmFilter dialog(QApplication::activeWindow(), nullptr, cls, KyFilterDialogModeSort, 2008, grid.GetDataModel(),
                      FilterDialogRegistrationColumnFields(*layout));
    dialog.LoadFilter(&working);
    if (dialog.exec() != KyResultOK) return;
    // The return value is not used: the definition is taken from working just below. Keep this
    // call ahead of that Assign, so that the dialog has been asked for its result before the copy
    // is made.
    dialog.GetResult();
    // working dies with this call, so the layout gets a heap copy of its own, and the move hands
    // over ownership.
    auto definition = std::make_unique<TFilter>(cls, "");
    definition->Assign(working);
    layout->SetAdvancedSort(std::move(definition));
    // Storing a definition and selecting it are separate steps. This one makes the advanced sort
    // the current kind and passes the present direction back in, so that ascending or descending
    // is kept. Only then are the records sorted again and redrawn.
    layout->SetSort(KySortAdvanced, 0, layout->GetSortDirection());
    grid.ResortRecords();
    grid.RefreshDisplay();
  };
  // The counterpart of EditGridFilter for a matrix grid's columns. It works with the class the
  // columns stand for, so a grid that reports no such class is left alone.
  KyFilterGridHooks().EditGridColumnFilter = [](TKyStringGrid& grid, bool sort) {
    const TKyObjectClass* cls = grid.GetMatrixColumnClass();
    TKyStringGridCust* layout = grid.Layout();
    if (!cls || !layout) return;
    // The grid's column fields limit the rows when the columns stand for records of the
    // grid's own class.
    const std::vector<TKyFieldAddress> fields =
        cls == grid.GetRecordClass() ? FilterDialogRegistrationColumnFields(*layout) : std::vector<TKyFieldAddress>{};
    if (!sort) {
      TfrmFilter dialog(QApplication::activeWindow(), &KyFilterList(), cls, KyFilterDialogModeFilter, 2007,
                        grid.GetDataModel(), fields);
      dialog.LoadFilter(layout->ColumnFilter(), 2);
      const int result = dialog.exec();
      // Starts from the present column filter, so that each outcome ends in one value for the
      // common call below: Cancel keeps the present filter, KyResultNo turns it into null, and OK
      // replaces it with the dialog's result.
      TKyObject* filter = layout->ColumnFilter();
      if (result == KyResultNo) filter = nullptr;
      if (result == KyResultOK) filter = dialog.GetResult();
      // Also after Cancel the columns are filtered again and shown.
      grid.SetColumnFilterAndRefresh(filter);
      return;
    }
    // As for the row sort, a stack copy is edited, so leaving without OK returns before the
    // layout's column sort is touched.
    TFilter working(cls, "");
    if (const TFilter* present = layout->ColumnSort()) working.Assign(*present);
    TfrmFilter dialog(QApplication::activeWindow(), nullptr, cls, KyFilterDialogModeSort, 2008, grid.GetDataModel(),
                      fields);
    dialog.LoadFilter(&working);
    if (dialog.exec() != KyResultOK) return;
    dialog.GetResult();
    auto definition = std::make_unique<TFilter>(cls, "");
    definition->Assign(working);
    // Override cursors are kept on a stack, so this call needs exactly one matching restore after
    // the refresh. The cursor is set only once the dialog has been accepted, so the user never
    // works in it under a wait cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    grid.SetColumnSortAndRefresh(std::move(definition));
    QApplication::restoreOverrideCursor();
  };
  // Shared by the condition hook and by the model filter dialog's ModifyModelConditions. The
  // condition may be null: the filter dialog passes null to open the editor without a particular
  // condition.
  const auto editCondition = [](TKyGenericDataModel* model, TModelCondition* condition) {
    // Without a model the class list simply stays empty.
    TKyClassList classes;
    if (model) model->GetAuxObjectClasses(classes);
    // The factory is read each time the dialog opens, not when the hooks are registered, so one
    // installed later with SetKyCriteriaChooser still takes effect.
    const TKyObjectChooserFactory& installed = FilterDialogRegistrationCriteriaChooser();
    TfrmModelCondition dialog(QApplication::activeWindow(), model, installed ? installed : TfrmReturnKyObject::Factory(), classes,
                              ModelConditionsOf(model), &KyFilterList());
    dialog.LoadCondition(condition);
    dialog.exec();
  };
  KyModelCriteriaGridHooks().EditModelCondition = editCondition;
  // editCondition is captured by value because the local of that name is gone by the time the hook
  // runs, after RegisterFilterDialogs has returned.
  KyModelCriteriaGridHooks().EditModelFilter = [editCondition](TKyGenericDataModel* model, TModelFilter* filter) {
    TfrmModelFilter dialog(QApplication::activeWindow(), model, ModelConditionsOf(model), ModelFiltersOf(model));
    dialog.ModifyModelConditions = [model, editCondition] { editCondition(model, nullptr); };
    // Capturing the dialog by reference works because the function is stored in that same dialog
    // and is not needed after it. The chooser is owned by the dialog, so it opens over it. The
    // dynamic_cast yields null when nothing, or something other than a TModelCondition, comes
    // back.
    dialog.FindModelCondition = [model, &dialog]() -> TModelCondition* {
      return dynamic_cast<TModelCondition*>(TfrmReturnKyObject::ChooseObject(
          TfrmReturnKyObject::Factory(), model, &TModelCondition::StaticClass(), nullptr, &dialog));
    };
    dialog.LoadFilter(filter);
    dialog.exec();
  };
  // Both identifiers get the same factory, so their windows differ only in the id and key they are
  // registered under. The first entry spells out its pair type, and the braced second entry takes
  // its type from that.
  for (const auto& [id, key] : {std::pair<int, const char*>{68, "ModelConditions"}, {85, "ModelConditionsCTG"}})
    RegisterCaseInfoDisplay(id, key, &TModelCondition::StaticClass(),
                            [](void* owner, TKyGenericDataModel* model, void*, TGUINodeObject*) -> void* {
                              // The owner arrives as void*, so the caller must have converted it
                              // from a QWidget*; the static_cast cannot check this. In the same
                              // way the receiver must cast the returned void* back to
                              // TKyStringGridContainerForm*, not directly to one of its bases. The
                              // other displays registered here follow the same rule. Each call
                              // makes a new grid and a new window.
                              return new TKyStringGridContainerForm(
                                  static_cast<QWidget*>(owner), KyMakeGrid<TModelConditionGrid>(model),
                                  Q(KyDataModelGridCaption(model, GetBmcText("ModelConditionKyGrid", "KYS_BMC_ModelConditions"))));
                            });
  for (const auto& [id, key] : {std::pair<int, const char*>{69, "ModelFilters"}, {86, "ModelFiltersCTG"}})
    RegisterCaseInfoDisplay(id, key, &TModelFilter::StaticClass(),
                            [](void* owner, TKyGenericDataModel* model, void*, TGUINodeObject*) -> void* {
                              return new TKyStringGridContainerForm(
                                  static_cast<QWidget*>(owner), KyMakeGrid<TModelFilterGrid>(model),
                                  Q(KyDataModelGridCaption(model, GetBmcText("ModelFilterKyGrid", "KYS_BMC_ModelFilters"))));
                            });
  // Both pointers may be null: without an expression the dialog opens on none in particular, and
  // without a grid, or a grid with a layout, addColumn stays an empty function.
  KyExpressionGridHooks().EditCustomExpression = [](TKyGenericDataModel* model, const TKyObjectClass& cls,
                                                    TCustomExpression* expression, TKyStringGrid* grid) {
    // Add Column puts the chosen expression after the calling grid's last column.
    std::function<void(TCustomExpression&)> addColumn;
    if (grid && grid->Layout())
      addColumn = [grid](TCustomExpression& chosen) {
        const std::optional<std::uint16_t> field = FindFieldTypeByVariableName("CustomExpression");
        // The number counts from 1 while the field's location counts from 0, hence the subtraction
        // below: the third expression of its type gets location 2. A number below 1, or an unknown
        // field name, adds no column.
        const int number = KyProgramCustomExpressions()->NumberWithinType(&chosen);
        if (!field || number < 1) return;
        // Columns count from 0, so the column count is the index just past the last one: with
        // columns 0 to 4 the new one goes in at 5.
        grid->AddFieldsAtColumn({{*field, number - 1}}, grid->Layout()->ColumnCount());
        grid->RefreshDisplay();
      };
    TfrmExpression dialog(QApplication::activeWindow(), cls, KyProgramCustomExpressions(), addColumn, model);
    if (expression) dialog.ShowExpression(expression);
    dialog.exec();
  };
  KyExpressionGridHooks().EditModelExpression = [](TKyGenericDataModel* model, TCustomExpressionObject* expression) {
    TfrmExpressionObject dialog(QApplication::activeWindow(), model);
    if (expression) dialog.ShowExpression(expression);
    dialog.exec();
  };
  // A model is required here, because the linkable classes are taken from it by reference. Unlike
  // the two expression hooks, this one also passes a null field on to the dialog.
  KyExpressionGridHooks().EditCalculatedField = [](TKyGenericDataModel* model, TBGCalculatedField* field) {
    if (!model) return;
    TfrmBusGroupCalculatedField dialog(QApplication::activeWindow(), model, KyLinkableObjectClasses(*model),
                                       KyProgramCalculatedFields());
    dialog.ShowCalculatedField(field);
    dialog.exec();
  };
  RegisterCaseInfoDisplay(63, "BusGroupCalculatedField", &TBGCalculatedField::StaticClass(),
                          [](void* owner, TKyGenericDataModel* model, void*, TGUINodeObject*) -> void* {
                            return new TKyStringGridContainerForm(
                                static_cast<QWidget*>(owner), KyMakeGrid<TBGCalculatedFieldGrid>(model),
                                Q(KyDataModelGridCaption(model, GetBmcText("BusGroupCalcFieldKyGrid", "KYS_BMC_BusGroupCalculatedFields"))));
                          });
  RegisterCaseInfoDisplay(66, "CustomExpressions", &TCustomExpression::StaticClass(),
                          [](void* owner, TKyGenericDataModel* model, void*, TGUINodeObject*) -> void* {
                            return new TKyStringGridContainerForm(
                                static_cast<QWidget*>(owner), KyMakeGrid<TCustomExpressionGrid>(model),
                                Q(KyDataModelGridCaption(model, GetBmcText("ExpressionKyGrid", "KYS_BMC_CustomExpressions"))));
                          });
  for (const auto& [id, key] : {std::pair<int, const char*>{67, "CustomModelExpressions"}, {81, "CustomModelExpressionsCTG"}})
    RegisterCaseInfoDisplay(id, key, &TCustomExpressionObject::StaticClass(),
                            [](void* owner, TKyGenericDataModel* model, void*, TGUINodeObject*) -> void* {
                              return new TKyStringGridContainerForm(
                                  static_cast<QWidget*>(owner), KyMakeGrid<TCustomExpressionObjectGrid>(model),
                                  Q(KyDataModelGridCaption(model, GetBmcText("expressionobject", "KYS_BMC_CustomModelExpressions"))));
                            });
  // The callback answers with an empty optional for "no choice", so the caller can tell a
  // cancelled dialog from a chosen field and keep what the cell had.
  SetKyCellFieldChooser([](TKyGenericDataModel* model, const TKyCellFieldChoice& present) -> std::optional<TKyCellFieldChoice> {
    TKyClassList classes;
    if (model) model->GetAuxObjectClasses(classes);
    // This dialog takes the stock chooser directly, so a factory installed with
    // SetKyCriteriaChooser does not affect it.
    TfrmModelField dialog(QApplication::activeWindow(), model, TfrmReturnKyObject::Factory(), classes, false, true);
    if (present.Object)
      dialog.Preset(present.Object, present.FieldType, present.Location, present.Digits, present.Decimals);
    if (dialog.exec() != KyResultOK) return std::nullopt;
    const std::optional<TKyFieldAddress> field = dialog.ResultField();
    // OK without a field counts as no choice too.
    if (!field) return std::nullopt;
    TKyCellFieldChoice chosen;
    chosen.Object = dialog.ResultObject();
    chosen.FieldType = field->FieldType;
    chosen.Location = field->Location;
    // The number settings are read from the dialog's controls after exec has returned, which works
    // because the dialog lives on this function's stack until the return.
    chosen.Digits = dialog.TotalDigits->value();
    chosen.Decimals = dialog.DecimalPlaces->value();
    chosen.IncludeUnits = dialog.cbIncludeUnits->isChecked();
    return chosen;
  });
  SetKyFontChooser([](const TKyFontChoice& present) -> std::optional<TKyFontChoice> {
    QFont font(QString::fromStdString(present.Name), present.Size);
    // Styles is a bit set: 1 bold, 2 italic, 4 underline, 8 strike-out. A value of 5 sets bold and
    // underline, and the packing further down turns the same two back into 5. The two places must
    // keep the same bits.
    font.setBold(present.Styles & 1);
    font.setItalic(present.Styles & 2);
    font.setUnderline(present.Styles & 4);
    font.setStrikeOut(present.Styles & 8);
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, font, QApplication::activeWindow());
    // On Cancel getFont returns the initial font, so ok is the only sign that the user made a
    // choice.
    if (!ok) return std::nullopt;
    // Starting from the present choice keeps whatever is not overwritten below.
    TKyFontChoice answer = present;
    answer.Name = chosen.family().toStdString();
    // Qt reports a point size of -1 for a font whose size was set in pixels; the present size is
    // then kept.
    answer.Size = chosen.pointSize() > 0 ? chosen.pointSize() : present.Size;
    answer.Styles = static_cast<std::uint8_t>((chosen.bold() ? 1 : 0) | (chosen.italic() ? 2 : 0) |
                                              (chosen.underline() ? 4 : 0) | (chosen.strikeOut() ? 8 : 0));
    return answer;
  });
  RegisterCaseInfoDisplay(61, "AdvancedFilters", &TFilter::StaticClass(),
                          [](void* owner, TKyGenericDataModel* model, void*, TGUINodeObject*) -> void* {
                            return new TKyStringGridContainerForm(
                                static_cast<QWidget*>(owner), KyMakeGrid<TKyFilterListGrid>(model),
                                Q(KyDataModelGridCaption(model, GetBmcText("FilterKyGrid", "KYS_BMC_AdvancedFilters"))));
                          });
  RegisterCaseInfoDisplay(62, "FiltersConditions", &TCondition::StaticClass(),
                          [](void* owner, TKyGenericDataModel* model, void*, TGUINodeObject*) -> void* {
                            return new TKyStringGridContainerForm(
                                static_cast<QWidget*>(owner), KyMakeGrid<TKyFilterConditionListGrid>(model),
                                Q(KyDataModelGridCaption(model, GetBmcText("ConditionKyGrid", "KYS_BMC_FiltersConditions"))));
                          });
}

}  // namespace ky
