// The contingency option pages' model (see CTGOptionPages.h).
#include "analysis/contingency/CTGOptionPages.h"

#include <algorithm>

#include "case/PowerSystem.h"
#include "options/CTGOptions.h"
#include "options/EnvironmentOptions.h"

namespace ky {

namespace {

using O = TCTGOptions;

// Only these two kinds are converted between per unit and percent; the other thresholds pass
// through unscaled.
bool IsVoltage(int kind) { return kind == KyCTGThresholdLowVolt || kind == KyCTGThresholdHighVolt; }

// "Do not report" stores this threshold in the four criteria.
constexpr double kNeverReported = 99999.9;

}  // namespace

// Items 0 and 1 are modes themselves. Any other item stands for the modes from 2 up, and the
// previous mode decides which: modes 0 and 1 become 2 and 3, and a higher mode stays. With item 2,
// mode 1 gives 3 and mode 3 gives 3 again.
int CTGReferenceModeOfItem(int item, int mode) {
  if (item == 0 || item == 1) return item;
  return mode == 0 || mode == 1 ? mode + 2 : mode;
}

// All modes other than 0 and 1 share item 2, so the item alone cannot restore the mode;
// CTGReferenceModeOfItem therefore also takes the old one.
int CTGReferenceItemOfMode(int mode) { return mode == 0 || mode == 1 ? mode : 2; }

// Copies the options into a plain structure that the pages can change freely; no option is written
// until ApplyCTGOptionControls. The reference mode is not among the options and comes from the
// caller.
TCTGOptionControls LoadCTGOptionControls(const TPowerSystem& /*ps*/, int referenceMode) {
  TCTGOptionControls c;
  // Modeling. A case solved by the DC approximation is studied with the full power flow.
  if (TPowerSystem::UseDCApprox()) {
    c.CalculationMethod = 0;
    // Apply skips the method while it is disabled, so the 0 shown here does not overwrite the
    // stored choice.
    c.CalculationMethodEnabled = false;
  } else {
    c.CalculationMethod = O::getCTG_CalculationMethod();
  }
  c.IncrementalTopology = O::getRTCTGAnaMode();
  c.AllowAmpLimits = O::getAllowAmpLimits();
  c.RetryRobust = O::getRetryRobustSolutionProcess();
  c.MakeUpPowerType = O::getUseAreaPartsMakeUpPower();
  // The option holds the tolerance per unit of the system base: 0.001 on a base of 100 shows as
  // 0.1 MW. Apply divides by the same base.
  c.MakeUpToleranceMW = O::getConvergenceTol() * GetDisplaySBase();
  c.SpecificSolutionOptions = !O::getSolutionOptionNames().empty();
  c.ReactivePowerModel = O::getReactivePowerModel();
  c.ConditionalActionStatus = O::getActionStatus();
  c.PostContingencyAuxFile = O::getCtgFileName(1);
  // Advanced limit monitoring.
  const int bc = O::getCTG_WhatToDoWithBC();
  // The choice is 0, 1 or 2; any other stored value is shown as 2, the choice that uses the
  // criteria thresholds.
  c.BaseCaseReporting = bc == 0 || bc == 1 ? bc : 2;
  c.NeverLess = O::getCTG_WhatToDoWithBCFlag(1);
  c.AlwaysMore = O::getCTG_WhatToDoWithBCFlag(2);
  c.VoltageInPercent = O::getCTG_WhatToDoWithBCFlag(3);
  // Voltage thresholds are multiplied by this factor for display and divided by it in Apply, so
  // the options keep one unit whatever the pages show.
  const double factor = CTGVoltageUnitFactor(c.VoltageInPercent);
  for (int kind = 0; kind < 4; ++kind)
    for (int location = 0; location < 3; ++location)
      c.Thresholds[kind][location] = O::getCTG_BCThreshold(kind, location) * (IsVoltage(kind) ? factor : 1.0);
  c.VoltSensReporting = O::getCTG_BCVoltSensReporting();
  c.DiscBusReporting = O::getCTG_BCDiscBusReporting();
  c.VoltSensThreshold = O::getCTG_BCVoltSensThreshold();
  c.VoltSensMonitorFilter = O::getCTG_BCVoltSensMonitorFilter();
  // Report writing.
  const int id = O::getCTG_ReportIDBusBy();
  // One number holds two settings: 0 to 3 is the identifier alone, and 4 is added when the nominal
  // voltage is shown. A stored 5 gives identifier 1 with the nominal voltage.
  c.BusIdentifierNominalVoltage = id > 3;
  c.BusIdentifier = id > 3 ? id - 4 : id;
  c.ReportAll = O::getCTG_ReportAll();
  const bool contents[] = {O::getCTG_ReportOptionSettings(),     O::getCTG_ReportMonitoredAreas(),
                           O::getCTG_ReportMonitoredZones(),     O::getCTG_ReportCaseSummary(),
                           O::getCTG_ReportBaseCaseOutages(),    O::getCTG_ReportLargestBranchFlow(),
                           O::getCTG_ReportLargestInterfaceFlow(), O::getCTG_ReportBusVoltageExtremes()};
  // While everything is reported, the single boxes are shown clear, whatever their options hold.
  for (std::size_t k = 0; k < c.ReportContents.size(); ++k) c.ReportContents[k] = contents[k] && !c.ReportAll;
  c.ReportLineFlow = O::getCTG_ReportLineFlow();
  c.ReportInterfaceFlow = O::getCTG_ReportInterfaceFlow();
  c.ReportBusHighVolt = O::getCTG_ReportBusHighVolt();
  c.ReportBusLowVolt = O::getCTG_ReportBusLowVolt();
  c.ReportOnlyNonZero = O::getCTG_ReportOnlyNonZero();
  c.ReportChangeViolations = {O::getCTG_ReportBranchChangeFlowVio(), O::getCTG_ReportInterfaceChangeFlowVio(),
                              O::getCTG_ReportVoltDecreaseVio(), O::getCTG_ReportVoltIncreaseVio()};
  c.MaxViolationsPerType = O::getCTG_ReportMaxVioPerType();
  c.ShowActions = !O::getCTG_ReportCondense();
  c.ReportOnlyViolations = O::getCTG_ReportOnlyViolations();
  c.ReportInactive = O::getCTG_ReportInactiveViolations();
  c.CreateTables = O::getCTG_ReportCreateTables();
  c.FieldSeparator = O::getCTG_ReportFieldSeparator();
  // Miscellaneous.
  c.FullSave = O::getCTGFullSave();
  c.FullSaveTypes = O::getCTGFullSaveTypes();
  c.ReferenceItem = CTGReferenceItemOfMode(referenceMode);
  c.AlwaysSaveResults = O::getCTG_AlwaysSaveResults();
  c.SaveInCaseFile = O::getCTGSaveInKYB();
  // Comes last because it needs both the thresholds and NeverLess in place.
  CoupleCTGThresholds(c);
  return c;
}

// Writes the controls to the options one by one. A refusal does not stop the rest, so part of the
// controls may be taken over while others are refused; an empty answer means that none was
// refused.
std::vector<std::string> ApplyCTGOptionControls(const TCTGOptionControls& c, const TPowerSystem& /*ps*/,
                                                int& referenceMode) {
  // A refused value keeps the option's; the refusal's text is answered.
  std::vector<std::string> refusals;
  std::string refused;
  // The setter runs as the argument, so refused already holds its text when the body starts. Equal
  // texts are kept once: a refusal repeated for all four threshold kinds is answered as one.
  // Clearing the text keeps it from being taken for the next setter's.
  const auto check = [&refusals, &refused](bool accepted) {
    if (!accepted && std::find(refusals.begin(), refusals.end(), refused) == refusals.end())
      refusals.push_back(refused);
    refused.clear();
  };
  if (c.CalculationMethodEnabled) check(O::setCTG_CalculationMethod(c.CalculationMethod, refused));
  O::setRTCTGAnaMode(c.IncrementalTopology);
  check(O::setReactivePowerModel(c.ReactivePowerModel, refused));
  check(O::setActionStatus(c.ConditionalActionStatus, refused));
  O::setAllowAmpLimits(c.AllowAmpLimits);
  O::setRetryRobustSolutionProcess(c.RetryRobust);
  check(O::setUseAreaPartsMakeUpPower(c.MakeUpPowerType, refused));
  // Without a positive base the division has no meaning, and the stored tolerance is kept.
  if (GetDisplaySBase() > 0) O::setConvergenceTol(c.MakeUpToleranceMW / GetDisplaySBase());
  // Unticking drops the names and the values together. When ticked nothing is written here, so the
  // stored options stay.
  if (!c.SpecificSolutionOptions) {
    O::setSolutionOptionNames(std::string());
    O::setSolutionOptionValues(std::string());
  }
  // Base-case re-reporting: the criteria follow the choice.
  check(O::setCTG_WhatToDoWithBC(c.BaseCaseReporting, refused));
  // Taken from the unit the controls are in, because that is the unit of the thresholds about to
  // be divided.
  const double factor = CTGVoltageUnitFactor(c.VoltageInPercent);
  for (int kind = 0; kind < 4; ++kind) {
    const double scale = IsVoltage(kind) ? factor : 1.0;
    // Choice 0 stores a criterion of 99999.9 and choice 1 stores 0.0, both directly in the
    // option's unit. Only choice 2 uses the entered threshold, which is first scaled back. Under
    // choices 0 and 1 the entered criteria are therefore not stored.
    const double criteria = c.BaseCaseReporting == 0   ? kNeverReported
                            : c.BaseCaseReporting == 1 ? 0.0
                                                       : c.Thresholds[kind][KyCTGCriteria] / scale;
    check(O::setCTG_BCThreshold(kind, KyCTGCriteria, criteria, refused));
  }
  O::setCTG_WhatToDoWithBCFlag(1, c.NeverLess);
  O::setCTG_WhatToDoWithBCFlag(2, c.AlwaysMore);
  O::setCTG_WhatToDoWithBCFlag(3, c.VoltageInPercent);
  O::setCTG_BCVoltSensReporting(c.VoltSensReporting);
  O::setCTG_BCDiscBusReporting(c.DiscBusReporting);
  // The never-report and always-report thresholds are written whatever the boxes say.
  for (int kind = 0; kind < 4; ++kind)
    for (int location : {KyCTGNeverLess, KyCTGAlwaysMore})
      check(O::setCTG_BCThreshold(kind, location, c.Thresholds[kind][location] / (IsVoltage(kind) ? factor : 1.0),
                                  refused));
  check(O::setCTG_BCVoltSensThreshold(c.VoltSensThreshold, refused));
  O::setCTG_BCVoltSensMonitorFilter(c.VoltSensMonitorFilter);
  O::setCTG_ReportIDBusBy(c.BusIdentifier, c.BusIdentifierNominalVoltage);
  O::setCTG_ReportAll(c.ReportAll);
  O::setCTG_ReportOptionSettings(c.ReportContents[0]);
  // The other contents are reported when ticked or when all are.
  const auto content = [&c](std::size_t k) { return c.ReportContents[k] || c.ReportAll; };
  O::setCTG_ReportMonitoredAreas(content(1));
  O::setCTG_ReportMonitoredZones(content(2));
  O::setCTG_ReportCaseSummary(content(3));
  O::setCTG_ReportBaseCaseOutages(content(4));
  O::setCTG_ReportLargestBranchFlow(content(5));
  O::setCTG_ReportLargestInterfaceFlow(content(6));
  O::setCTG_ReportBusVoltageExtremes(content(7));
  O::setCTG_ReportLineFlow(c.ReportLineFlow);
  O::setCTG_ReportInterfaceFlow(c.ReportInterfaceFlow);
  O::setCTG_ReportBusHighVolt(c.ReportBusHighVolt);
  O::setCTG_ReportBusLowVolt(c.ReportBusLowVolt);
  O::setCTG_ReportOnlyNonZero(c.ReportOnlyNonZero);
  O::setCTG_ReportBranchChangeFlowVio(c.ReportChangeViolations[0]);
  O::setCTG_ReportInterfaceChangeFlowVio(c.ReportChangeViolations[1]);
  O::setCTG_ReportVoltDecreaseVio(c.ReportChangeViolations[2]);
  O::setCTG_ReportVoltIncreaseVio(c.ReportChangeViolations[3]);
  check(O::setCTG_ReportMaxVioPerType(c.MaxViolationsPerType, refused));
  O::setCtgFileName(1, c.PostContingencyAuxFile);
  check(O::setCTGFullSave(c.FullSave, refused));
  O::setCTGFullSaveTypes(c.FullSaveTypes);
  // The old mode goes in and the new one comes out through the same variable, so it must still
  // hold the mode from before the dialog.
  referenceMode = CTGReferenceModeOfItem(c.ReferenceItem, referenceMode);
  // The option has the opposite sense of the control, here as in the loading.
  O::setCTG_ReportCondense(!c.ShowActions);
  O::setCTG_ReportOnlyViolations(c.ReportOnlyViolations);
  O::setCTG_ReportInactiveViolations(c.ReportInactive);
  O::setCTG_ReportCreateTables(c.CreateTables);
  // With tables off or no separator chosen, the stored separator is kept and no refusal can arise
  // from it.
  if (c.CreateTables && c.FieldSeparator != 0) check(O::setCTG_ReportFieldSeparator(c.FieldSeparator, refused));
  O::setCTG_AlwaysSaveResults(c.AlwaysSaveResults);
  O::setCTGSaveInKYB(c.SaveInCaseFile);
  return refusals;
}

// Converts the low and high voltage thresholds in place, at all three locations, and limits them
// to 200 percent or 2.0 per unit. Switching to percent turns 1.05 into 105, while 2.5 would give
// 250 and is cut to 200, which comes back as 2.0.
void SwitchCTGVoltageUnit(TCTGOptionControls& c, bool percent) {
  // Needed because the values carry no unit of their own: a second call for the same unit would
  // scale them again.
  if (percent == c.VoltageInPercent) return;
  const double scale = percent ? 100.0 : 0.01;
  const double most = percent ? 200.0 : 2.0;
  for (int kind : {KyCTGThresholdLowVolt, KyCTGThresholdHighVolt})
    for (double& value : c.Thresholds[kind]) value = std::min(value * scale, most);
  // The unit is recorded only after the values are converted, so the two agree again before the
  // thresholds are coupled.
  c.VoltageInPercent = percent;
  CoupleCTGThresholds(c);
}

// Raises the criteria and the always-more threshold of each kind to at least its never-less one.
// Never-less 5, criteria 2 and always-more 10 become 5, 5 and 10. Nothing is lowered, the criteria
// and always-more are not compared with each other, and a second call changes nothing.
void CoupleCTGThresholds(TCTGOptionControls& c) {
  // With the option off, the never-less values stay in the controls but have no effect on the
  // other two.
  if (!c.NeverLess) return;  // the minimums are 0: nothing is raised
  for (auto& kind : c.Thresholds)
    for (int location : {KyCTGCriteria, KyCTGAlwaysMore})
      kind[location] = std::max(kind[location], kind[KyCTGNeverLess]);
}

}  // namespace ky
