// A user draws the IEEE 14-bus oneline by automatic insertion and opens the option dialogs of
// its fields and symbols: in Edit mode (the script word EnterMode) a double click on a field of
// each kind, a gauge, a three-winding transformer, an area or an injection group symbol opens
// its dialog, Cancel leaves the object as it was, OK writes what was changed; in Run mode the
// field's options item opens the same dialog.
#include "journeys/JourneyTestCase.h"
#include "journeys/JourneyOnelines.h"
#include "journeys/AnsweringFileDialogs.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <QtTest/QTest>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "case/PowerSystem.h"
#include "dialogs/forms/ModalRunner.h"
#include "foundation/KyEvent.h"
#include "files/CaseFileDispatch.h"
#include "objects/FileClass.h"
#include "network/branches/TRLine.h"
#include "network/branches/ThreeWindingXFormer.h"
#include "network/buses/Bus.h"
#include "network/groups/Area.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/Substation.h"
#include "network/groups/SuperArea.h"
#include "network/groups/Zone.h"
#include "network/groups/OwnerObject.h"
#include "oneline/casegroups/AreaZoneSymbols.h"
#include "oneline/casegroups/SubstationSymbol.h"
#include "oneline/casegroups/SubsystemSymbols.h"
#include "oneline/casepies/CaseElementPies.h"
#include "oneline/casesymbols/CaseBusField.h"
#include "oneline/casesymbols/CaseThreeWindingSymbol.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/casesymbols/CaseFieldSupport.h"
#include "oneline/caseview/ActiveOneline.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/busview/BusView.h"
#include "oneline/busview/BusViewSettings.h"
#include "oneline/busview/forms/AutoViewWindows.h"
#include "oneline/fieldoptions/forms/BusViewCustomizationForm.h"
#include "oneline/fieldoptions/forms/ElementPieDialog.h"
#include "oneline/fieldoptions/forms/FieldOptionsDialog.h"
#include "oneline/fieldoptions/forms/FieldPositionsDialog.h"
#include "oneline/fieldoptions/forms/GroupSymbolDialogs.h"
#include "oneline/fieldoptions/forms/ThreeWindingSymbolDialog.h"
#include "oneline/forms/OnelineWidget.h"
#include "oneline/forms/PieChartGaugeDialog.h"
#include "oneline/insert/InsertTools.h"
#include "script/ScriptCommands.h"
#include "support/TestTempPath.h"

namespace ky {
namespace field_dialogs_journey {

class FieldDialogsJourney : public test::JourneyTestCase {
 protected:
  void TearDown() override {
    SetModalRunner(nullptr);
    JourneyTestCase::TearDown();
  }
  TOnelineWidget* View(TKyForm* form) const {
    for (TOnelineWidget* view : window_->findChildren<TOnelineWidget*>())
      if (&view->Window() == form) return view;
    return nullptr;
  }
  // The ieee14 oneline: a bus symbol per bus, five to a row, then lines, generators, loads
  // and shunts with their default fields by automatic insertion.
  TKyForm* DrawIeee14Oneline() {
    if (!OpenSharedCaseOrFail("cases/raw/ieee14_v32_andes.raw")) return nullptr;
    return test::DrawOnelineByAutomaticInsertion(*window_, 5, 3.5);
  }
  // The first symbol of the bus on the oneline.
  static const TScreenObject* BusSymbolOf(TKyForm& form, const TBus* bus) {
    const TScreenObject* found = nullptr;
    form.Objects().ForEach([&](TScreenObject* o) {
      if (!found && dynamic_cast<TBusObject*>(o) && o->GetLinkedObject() == bus) found = o;
    });
    return found;
  }
  // A tool that places an object of a group: its command, its dialog's title, the group the
  // placed object links to after OK, the dialog's key box text and the picture to save.
  struct TGroupToolRow {
    const char* Command;
    const char* Title;
    const TKyObject* Group;
    std::string Shown;
    const char* Picture;
  };
  // Each row's tool clicked at the point; Answer reads the dialog's key box and answers it.
  void PlaceWithGroupTools(TKyForm& form, double x, double y, const std::vector<TGroupToolRow>& rows,
                           const std::function<int(QDialog&, std::string&)>& answer) {
    for (const TGroupToolRow& row : rows) {
      SCOPED_TRACE(row.Command);
      std::vector<std::string> opened;
      std::string shown;
      SetModalRunner([&](QDialog& dialog) {
        opened.push_back(dialog.windowTitle().toStdString());
        if (row.Picture) {
          dialog.show();
          QApplication::processEvents();
          dialog.grab().save(QString::fromStdString(ky::test::TestFolder().string() + "/" + row.Picture));
        }
        return answer(dialog, shown);
      });
      const int before = form.Objects().Count();
      ASSERT_TRUE(RunByName(row.Command));
      QTest::mouseClick(View(&form), Qt::LeftButton, Qt::NoModifier, QPoint(form.XToPixel(x), form.YToPixel(y)));
      QApplication::processEvents();
      ASSERT_EQ(opened.size(), 1U);
      EXPECT_EQ(opened[0], row.Title);
      EXPECT_EQ(shown.substr(0, row.Shown.size()), row.Shown);
      ASSERT_EQ(form.Objects().Count(), before + 1);
      TScreenObject* placed = nullptr;
      form.Objects().ForEach([&](TScreenObject* o) { placed = o; });
      ASSERT_NE(placed, nullptr);
      EXPECT_EQ(placed->GetLinkedObject(), row.Group);
    }
  }
  // A double click in the middle of the object, as the mouse gives it.
  void DoubleClickOn(TKyForm& form, TScreenObject& object) {
    form.Selection().Clear();
    form.Selection().Add(&object, true);
    TIntRect r;
    ASSERT_TRUE(object.GetBoundsRect(r));
    const QPoint middle((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    QTest::mouseDClick(View(&form), Qt::LeftButton, Qt::NoModifier, middle);
    QApplication::processEvents();
  }
  static std::vector<std::string> Text(const TScreenObject& o) {
    std::vector<std::string> lines;
    o.WriteText(lines);
    return lines;
  }
};

TEST_F(FieldDialogsJourney, ADoubleClickOnAFieldOfEachKindOpensItsDialog) {
  TKyForm* form = DrawIeee14Oneline();
  ASSERT_NE(form, nullptr);
  // A voltage field of bus 1 beside the ones the insertion made.
  auto* voltage = form->AddObject(std::make_unique<TBusAnaObject>(form, form->XMin() + 2, form->YMax() - 2, 1, 0, 6, 3, 0.0F));
  voltage->LinkObject();
  form->RepaintView();
  QApplication::processEvents();
  // One field of each kind on the oneline.
  std::map<std::string, TScreenObject*> fields;
  form->Objects().ForEach([&](TScreenObject* o) {
    const std::string name = o->Class().objectName();
    if (FieldDialogKindOf(*o) && !fields.count(name)) fields[name] = o;
  });
  EXPECT_GE(fields.size(), 3U) << "bus, generator, line fields at least";
  std::vector<std::string> opened;
  SetModalRunner([&](QDialog& dialog) {
    opened.push_back(dialog.windowTitle().toStdString());
    return static_cast<int>(QDialog::Rejected);
  });
  for (const auto& [name, field] : fields) {
    const std::vector<std::string> before = Text(*field);
    const std::size_t count = opened.size();
    DoubleClickOn(*form, *field);
    ASSERT_EQ(opened.size(), count + 1) << name;
    EXPECT_EQ(opened.back(), FieldDialogInfo(*FieldDialogKindOf(*field)).Caption);
    EXPECT_EQ(Text(*field), before) << name << ": Cancel leaves the field as it was";
  }
  // OK with a new prefix and a typed voltage: the field takes the prefix, the bus the voltage.
  SetModalRunner([&](QDialog& dialog) {
    auto& d = dynamic_cast<TFieldOptionsDialog&>(dialog);
    d.show();
    QApplication::processEvents();
    d.grab().save(QString::fromStdString(ky::test::TestFolder().string() + "/bus_field_options.png"));
    d.fFieldPrefix->setText("V1=");
    d.FieldValue->setText("1.055");
    emit d.FieldValue->textEdited("1.055");
    return static_cast<int>(QDialog::Accepted);
  });
  DoubleClickOn(*form, *voltage);
  EXPECT_EQ(static_cast<TBusAnaObject*>(voltage)->Prefix, "V1=");
  EXPECT_NEAR(GetPowerSystem()->GetBusByNumber(1)->GetVoltPU(), 1.055, 1e-9);
  // Run mode: the field's options item opens the same dialog.
  std::string error;
  ASSERT_TRUE(RunTypedScriptCommands("EnterMode(RUN);", nullptr, error)) << error;
  QApplication::processEvents();
  opened.clear();
  SetModalRunner([&](QDialog& dialog) {
    opened.push_back(dialog.windowTitle().toStdString());
    return static_cast<int>(QDialog::Rejected);
  });
  EXPECT_FALSE(CaseObjectUi().ShowFieldOptions(*voltage));
  ASSERT_EQ(opened.size(), 1U);
  EXPECT_EQ(opened[0], "Bus Field Options");
}

TEST_F(FieldDialogsJourney, ADoubleClickOnAGeneratorGaugeOpensItsDialog) {
  TKyForm* form = DrawIeee14Oneline();
  ASSERT_NE(form, nullptr);
  std::string error;
  ASSERT_TRUE(RunTypedScriptCommands("EnterMode(EDIT);", nullptr, error)) << error;
  auto* gauge = form->AddObject(std::make_unique<TCaseElementPie>(TElementPieChartGaugeObject::Generator, form,
                                                                  form->XMin() + 4, form->YMax() - 4, 6));
  gauge->DeviceNumber = 1;
  gauge->DeviceID = "1 ";
  ASSERT_TRUE(gauge->LinkObject());
  gauge->ObjectType = 1;
  form->RepaintView();
  QApplication::processEvents();
  const std::vector<std::string> before = Text(*gauge);
  std::vector<std::string> opened;
  QStringList stylesShown;
  SetModalRunner([&](QDialog& dialog) {
    opened.push_back(dialog.windowTitle().toStdString());
    // The style dialog a "Show Style Dialog" opens: a style is added there, and it closes.
    if (dynamic_cast<TPieChartGaugeDialog*>(&dialog)) {
      form->PieGaugeStyles.Add(form->PieGaugeStyles.CreateStyle("Journey style", false));
      return static_cast<int>(QDialog::Accepted);
    }
    auto& d = dynamic_cast<TElementPieGaugeDialog&>(dialog);
    // When the style dialog closes the gauge's dialog lists the styles again.
    d.btnShowStyleDialog->click();
    for (int i = 0; i < d.Controls.Style->count(); ++i) stylesShown << d.Controls.Style->itemText(i);
    d.show();
    QApplication::processEvents();
    d.grab().save(QString::fromStdString(ky::test::TestFolder().string() + "/generator_gauge_options.png"));
    // Help shows the guide's page on the options of objects.
    std::vector<std::string> pages;
    window_->SetHelpPageShower([&pages](const std::string& page) {
      pages.push_back(page);
      return true;
    });
    d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Help)->click();
    window_->SetHelpPageShower({});
    EXPECT_EQ(pages.size(), 1U);
    if (!pages.empty()) {
      EXPECT_NE(pages[0].find("onelines.html#object-options"), std::string::npos) << pages[0];
    }
    // A new high limit is tried, then Cancel.
    d.Controls.HighLimit->setText("77");
    emit d.Controls.HighLimit->textEdited("77");
    return static_cast<int>(QDialog::Rejected);
  });
  DoubleClickOn(*form, *gauge);
  ASSERT_EQ(opened.size(), 2U);
  EXPECT_EQ(opened[0], "Generator Pie Chart/Gauge Dialog ");
  EXPECT_TRUE(stylesShown.contains("Journey style")) << stylesShown.join(" | ").toStdString();
  EXPECT_EQ(Text(*gauge), before) << "Cancel leaves the gauge as it was";
  // OK with another high limit stores it.
  SetModalRunner([&](QDialog& dialog) {
    auto& d = dynamic_cast<TElementPieGaugeDialog&>(dialog);
    d.Controls.HighLimit->setText("3");
    emit d.Controls.HighLimit->textEdited("3");
    d.OKClicked();
    return d.result();
  });
  DoubleClickOn(*form, *gauge);
  EXPECT_FLOAT_EQ(gauge->OwnHighLimit, 3.0F);
}

// A group pie tool clicked beside bus 5's symbol: the area pie's dialog opens on bus 5's
// area (the oneline has no area symbol), the owner and injection group pies' on the group
// of the owner or injection group symbol drawn there; OK leaves the pie linked to it.
TEST_F(FieldDialogsJourney, AGroupPiePlacedBesideASymbolOpensOnItsGroup) {
  TKyForm* form = DrawIeee14Oneline();
  ASSERT_NE(form, nullptr);
  std::string error;
  ASSERT_TRUE(RunTypedScriptCommands("EnterMode(EDIT);", nullptr, error)) << error;
  TPowerSystem* ps = GetPowerSystem();
  const TBus* five = ps->GetBusByNumber(5);
  ASSERT_NE(five, nullptr);
  ASSERT_NE(five->GetArea(), nullptr);
  const TScreenObject* fiveSymbol = BusSymbolOf(*form, five);
  ASSERT_NE(fiveSymbol, nullptr);
  // An owner and an injection group symbol beside bus 5, others far off.
  TOwnerObject* owner = ps->FindOrAddOwner(41);
  ASSERT_NE(ps->FindOrAddOwner(42), nullptr);
  ps->AddInjectionGroup(std::make_unique<TInjectionGroup>("Journey group", ps));
  ps->AddInjectionGroup(std::make_unique<TInjectionGroup>("Far group", ps));
  TInjectionGroup* group = ps->FindInjectionGroupByName("Journey group");
  const double x = fiveSymbol->X, y = fiveSymbol->Y;
  const double farX = form->XMin() + 1, farY = form->YMin() + 3;
  std::vector<TScreenObject*> symbols;
  symbols.push_back(form->AddObject(std::make_unique<TKyOwnerObject>(form, 41, x + 2, y + 5, 2, 4)));
  symbols.push_back(form->AddObject(std::make_unique<TKyOwnerObject>(form, 42, farX, farY, 2, 4)));
  symbols.push_back(form->AddObject(std::make_unique<TInjectionGroupObject>(form, 0, x + 2, y + 3, 2, 4, "Journey group")));
  symbols.push_back(form->AddObject(std::make_unique<TInjectionGroupObject>(form, 0, farX, farY + 3, 2, 4, "Far group")));
  for (TScreenObject* symbol : symbols) ASSERT_TRUE(symbol->LinkObject());
  PlaceWithGroupTools(
      *form, x + 1, y + 4,
      {{"dxBarButtonInsertAreaPieChart", "Area Pie Chart/Gauge Dialog", five->GetArea(),
        std::to_string(five->GetArea()->GetNumber()), "area_pie_on_nearest_area.png"},
       {"dxBarButtonInsertOwnerPieChart", "Owner Pie Chart/Gauge Dialog", owner, "41", "owner_pie_on_nearest_owner.png"},
       {"dxBarButtonInsertInjectionGroupPieChart", "Injection Group Pie Chart/Gauge Dialog", group, "Journey group",
        "injection_group_pie_on_nearest_group.png"}},
      [](QDialog& dialog, std::string& shown) {
        auto& d = dynamic_cast<TElementPieGaugeDialog&>(dialog);
        shown = (d.BusNumber ? d.BusNumber : d.BusName)->currentText().trimmed().toStdString();
        d.OKClicked();
        return d.result();
      });
}

// A group field tool clicked beside bus 5's symbol: the new area and zone fields' dialogs
// propose bus 5's area and zone, the super area field's its area's super area, the
// substation field's the substation whose symbol lies there; OK links the field to it.
TEST_F(FieldDialogsJourney, AGroupFieldPlacedBesideABusOpensOnItsGroup) {
  TKyForm* form = DrawIeee14Oneline();
  ASSERT_NE(form, nullptr);
  std::string error;
  ASSERT_TRUE(RunTypedScriptCommands("EnterMode(EDIT);", nullptr, error)) << error;
  TPowerSystem* ps = GetPowerSystem();
  TBus* five = ps->GetBusByNumber(5);
  ASSERT_NE(five, nullptr);
  ASSERT_NE(five->GetArea(), nullptr);
  ASSERT_NE(five->GetZone(), nullptr);
  TSuperArea* superArea = ps->AddSuperArea(new TSuperArea(ps, "Journey SA"));
  superArea->AddArea(five->GetArea());
  TSubstation* substation = ps->SetBusSubstationByNumber(five, 25, false, 0, "S25", "Journey sub");
  ASSERT_NE(substation, nullptr);
  const TScreenObject* fiveSymbol = BusSymbolOf(*form, five);
  ASSERT_NE(fiveSymbol, nullptr);
  const double x = fiveSymbol->X, y = fiveSymbol->Y;
  ASSERT_TRUE(form->AddObject(std::make_unique<TSubstationObject>(form, 25, x + 2, y + 6, 2, 4))->LinkObject());
  PlaceWithGroupTools(
      *form, x + 1, y + 4,
      {{"AreaFields1", "Area Field Options", five->GetArea(), std::to_string(five->GetArea()->GetNumber()),
        "area_field_on_nearest_area.png"},
       {"ZoneFields1", "Zone Field Options", five->GetZone(), std::to_string(five->GetZone()->GetNumber()), nullptr},
       {"SuperAreaField1", "Super Area Field Options", superArea, "Journey SA", nullptr},
       {"dxBarBtnSubstationFields", "Substation Field Options", substation, "25", "substation_field_on_nearest.png"}},
      [](QDialog& dialog, std::string& shown) {
        auto& d = dynamic_cast<TFieldOptionsDialog&>(dialog);
        shown = (d.BusNumber ? d.BusNumber : d.BusName)->currentText().trimmed().toStdString();
        return static_cast<int>(QDialog::Accepted);
      });
}

TEST_F(FieldDialogsJourney, ADoubleClickOnAThreeWindingSymbolOpensItsOptions) {
  TKyForm* form = DrawIeee14Oneline();
  ASSERT_NE(form, nullptr);
  std::string error;
  ASSERT_TRUE(RunTypedScriptCommands("EnterMode(EDIT);", nullptr, error)) << error;
  // A three-winding transformer from buses 4, 9 and 8 to the star bus 7.
  TPowerSystem* ps = GetPowerSystem();
  TTRLine* windings[3] = {};
  const int terminals[3] = {4, 9, 8};
  for (int k = 0; k < 3; ++k) {
    windings[k] = new TTRLine(ps->GetBusByNumber(terminals[k]), ps->GetBusByNumber(7), "3", 1, KyBranchDeviceTransformer);
    windings[k]->SetX(0.1);
    ASSERT_TRUE(ps->InsertBranch(windings[k]));
  }
  T3WXFormer* xf = ps->AddThreeWindingXF(
      std::make_unique<T3WXFormer>(windings[0], windings[1], windings[2], "1", T3WXFormerData{}));
  ASSERT_NE(xf, nullptr);
  auto* symbol = form->AddObject(std::make_unique<T3WXformerObject>(form, form->XMin() + 5, form->YMax() - 5, 3, 3,
                                                                    4, 9, 8, "1"));
  ASSERT_TRUE(symbol->LinkObject());
  form->RepaintView();
  QApplication::processEvents();
  std::vector<std::string> opened;
  SetModalRunner([&](QDialog& dialog) {
    opened.push_back(dialog.windowTitle().toStdString());
    auto& d = dynamic_cast<TXF3WDisplayOptions&>(dialog);
    d.show();
    QApplication::processEvents();
    d.grab().save(QString::fromStdString(ky::test::TestFolder().string() + "/three_winding_options.png"));
    // A tertiary of 0 matches the transformer on its other two buses: refused, still open.
    d.Number[2]->setText("0");
    d.btnOKClick();
    EXPECT_NE(d.result(), QDialog::Accepted);
    d.Number[2]->setText("8");
    d.Size->setValue(6);
    d.btnOKClick();
    return d.result();
  });
  DoubleClickOn(*form, *symbol);
  ASSERT_EQ(opened.size(), 1U);
  EXPECT_EQ(opened[0], "Three-Winding Transformer");
  EXPECT_DOUBLE_EQ(symbol->GetSize(), 6);
  EXPECT_EQ(symbol->LinkedTransformer(), xf);
}

TEST_F(FieldDialogsJourney, ADoubleClickOnAGroupSymbolOpensItsOptions) {
  TKyForm* form = DrawIeee14Oneline();
  ASSERT_NE(form, nullptr);
  std::string error;
  ASSERT_TRUE(RunTypedScriptCommands("EnterMode(EDIT);", nullptr, error)) << error;
  TPowerSystem* ps = GetPowerSystem();
  ps->AddInjectionGroup(std::make_unique<TInjectionGroup>("Wind", ps));
  auto* area = form->AddObject(std::make_unique<TAreaObject>(form, 1, form->XMin() + 4, form->YMax() - 4, 4, 8));
  ASSERT_TRUE(area->LinkObject());
  auto* points = form->AddObject(
      std::make_unique<TInjectionGroupObject>(form, 0, form->XMin() + 16, form->YMax() - 4, 4, 8, "Wind"));
  ASSERT_TRUE(points->LinkObject());
  form->RepaintView();
  QApplication::processEvents();
  std::vector<std::string> opened;
  SetModalRunner([&](QDialog& dialog) {
    opened.push_back(dialog.windowTitle().toStdString());
    dialog.show();
    QApplication::processEvents();
    if (auto* d = dynamic_cast<TAreaZoneDisplayOptions*>(&dialog)) {
      // An area the case gains meanwhile (its data changed, as a grid paste tells) is listed.
      const int listed = d->Number->count();
      ps->AddArea(nullptr, 97, 0, 0, nullptr, 0, "Joined");
      std::make_shared<TKyPSChangeEvent>(TKyPSChangeEvent::kCaseDataChanged)->Fire();
      EXPECT_TRUE(QTest::qWaitFor([&] { return d->Number->count() == listed + 1; }, kStepDeadlineSeconds * 1000));
      EXPECT_NE(d->Name->findText("Joined"), -1);
      d->grab().save(QString::fromStdString(ky::test::TestFolder().string() + "/area_symbol_options.png"));
      d->txtPrefix->setText("Area ");
      d->OKClick();
    } else if (auto* p = dynamic_cast<TPPointsDisplayOptions*>(&dialog)) {
      p->Width->setValue(5);
      p->Height->setValue(8);
      emit p->Width->editingFinished();
      p->OKClick();
    }
    return dialog.result();
  });
  DoubleClickOn(*form, *area);
  DoubleClickOn(*form, *points);
  ASSERT_EQ(opened.size(), 2U);
  EXPECT_EQ(opened[0], "Area Display Options");
  EXPECT_EQ(opened[1], "Injection Group Display Options");
  EXPECT_EQ(area->PrefixText, "Area ");
  EXPECT_DOUBLE_EQ(points->Width, 8) << "participation points 5 by 8 become 8 by 8";
}

TEST_F(FieldDialogsJourney, AddFieldsAroundTheSelectionOpensTheFieldPositionsDialog) {
  TKyForm* form = DrawIeee14Oneline();
  ASSERT_NE(form, nullptr);
  std::vector<TBusObject*> buses;
  form->Objects().ForEach([&](TScreenObject* o) {
    if (auto* bus = dynamic_cast<TBusObject*>(o); bus && buses.size() < 3) buses.push_back(bus);
  });
  ASSERT_EQ(buses.size(), 3U);
  auto angleFields = [form] {
    std::set<std::int32_t> numbers;
    form->Objects().ForEach([&](TScreenObject* o) {
      if (auto* field = dynamic_cast<TBusAnaObject*>(o); field && field->ANATYPE == 12) numbers.insert(field->DeviceNumber);
    });
    return numbers;
  };
  EXPECT_TRUE(angleFields().empty());
  // Bus angles at position 2 of every selected bus, through the selection menu's "Add New
  // Fields around Selection" (the ribbon's "Add Fields Around..." runs the same window call).
  std::vector<std::string> opened;
  SetModalRunner([&](QDialog& dialog) {
    opened.push_back(dialog.windowTitle().toStdString());
    if (auto* positions = dynamic_cast<TfrmFieldPositions*>(&dialog)) {
      positions->show();
      QApplication::processEvents();
      positions->PositionLabel(TFieldPositionsPage::Bus, 2)->click();
      positions->grab().save(QString::fromStdString(ky::test::TestFolder().string() + "/field_positions.png"));
      return static_cast<int>(QDialog::Accepted);
    }
    auto& field = dynamic_cast<TFieldOptionsDialog&>(dialog);
    field.AnalogType->button(FieldDialogItemOfCode(TFieldDialogKind::Bus, 12))->setChecked(true);
    return static_cast<int>(QDialog::Accepted);
  });
  form->Selection().Clear();
  for (TBusObject* bus : buses) form->Selection().Add(bus, true);
  form->RunMenuCommand(TNWin::CmdAddFieldsAroundSelection);
  ASSERT_EQ(opened.size(), 2U);
  EXPECT_EQ(opened[0], "Insert New Fields Around");
  EXPECT_EQ(opened[1], "Bus Field Options");
  std::set<std::int32_t> expected;
  for (TBusObject* bus : buses) expected.insert(bus->DeviceNumber);
  EXPECT_EQ(angleFields(), expected);
  // Cancel adds nothing.
  opened.clear();
  SetModalRunner([&](QDialog& dialog) {
    opened.push_back(dialog.windowTitle().toStdString());
    return static_cast<int>(QDialog::Rejected);
  });
  const int count = form->Objects().Count();
  form->RunMenuCommand(TNWin::CmdAddFieldsAroundSelection);
  ASSERT_EQ(opened.size(), 1U);
  EXPECT_EQ(opened[0], "Insert New Fields Around");
  EXPECT_EQ(form->Objects().Count(), count);
}

TEST_F(FieldDialogsJourney, ABusViewInCustomisingModeShowsTheCustomisationAndSwitchesToItsSet) {
  ASSERT_TRUE(OpenSharedCase("cases/raw/ieee14_v32_andes.raw"));
  ASSERT_TRUE(Press("BusRecords1"));
  ASSERT_TRUE(Press("BusViewOneLine1"));
  auto* window = window_->findChild<TBusViewWindow*>();
  ASSERT_NE(window, nullptr);
  TBusViewOneLine& view = window->BusView();
  view.ChooseViewKind(KyBusViewDefineCustom);
  QApplication::processEvents();
  TBusViewCustomizationForm& customization = window->Customization();
  EXPECT_TRUE(customization.isVisibleTo(window));
  Snapshot("bus_view_customization");
  // A generator field at the first generator position, then the switch under a new name.
  customization.List(TBusViewPlace::Gen)->setCurrentRow(0);
  SetModalRunner([](QDialog& dialog) {
    auto& field = dynamic_cast<TFieldOptionsDialog&>(dialog);
    field.AnalogType->button(1)->setChecked(true);
    return static_cast<int>(QDialog::Accepted);
  });
  customization.Modify(TBusViewPlace::Gen);
  ASSERT_NE(view.FieldSet.List(TBusViewPlace::Gen).FindByPosition(0), nullptr);
  customization.AskName = [](const std::string&) { return std::optional<std::string>("Gen Mvar"); };
  customization.cbBusViewOptions->setCurrentText("Gen Mvar");
  window->SwitchToCustomButton().click();
  EXPECT_EQ(view.ViewKind, KyBusViewCustom);
  ASSERT_NE(KyBusViewOptionSets().FindByName("GEN MVAR"), nullptr);
  EXPECT_EQ(KyBusViewOptionSets().FindByName("gen mvar")->List(TBusViewPlace::Gen).FindByPosition(0)->FieldType, 1);
  // "Save To File" writes the sets; after they are gone "Load From File" brings them back.
  test::TAnsweringFileDialogs files;
  const std::string file = ky::test::TestFolder().string() + "/bus_view_sets.aux";
  files.File = file;
  IKyFileDialogs* previousDialogs = SetKyFileDialogs(&files);
  const auto press = [&customization](const char* text) {
    for (QPushButton* b : customization.findChildren<QPushButton*>())
      if (b->text() == text) b->click();
  };
  press("Save To File");
  ASSERT_TRUE(std::filesystem::exists(file));
  KyBusViewOptionSets().Delete(KyBusViewOptionSets().FindByName("Gen Mvar"));
  press("Load From File");
  SetKyFileDialogs(previousDialogs);
  EXPECT_EQ(files.Asked, 2);
  ASSERT_NE(KyBusViewOptionSets().FindByName("gen mvar"), nullptr);
  EXPECT_EQ(KyBusViewOptionSets().FindByName("gen mvar")->List(TBusViewPlace::Gen).FindByPosition(0)->FieldType, 1);
  EXPECT_NE(customization.cbBusViewOptions->findText("Gen Mvar"), -1);
}

}  // namespace field_dialogs_journey
}  // namespace ky
