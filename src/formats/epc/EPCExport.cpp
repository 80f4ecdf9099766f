// Chosen records written as an EPC fragment: the data sections that hold them, without the
// header sections and without "end". The record class picks the sections; the lists they
// take are built from the chosen elements.
#include <algorithm>
#include <array>
#include <sstream>
#include <ostream>
#include <set>

#include "case/PowerSystem.h"
#include "case/RegulatedBusSides.h"
#include "formats/epc/EPCContext.h"
#include "foundation/SafeFileWrite.h"
#include "network/branches/MSLine.h"
#include "network/branches/TRLine.h"
#include "network/branches/ThreeWindingXFormer.h"
#include "network/branches/XFCorrection.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/buses/GenVarLim.h"
#include "network/buses/SwitchedShunt.h"
#include "network/ge/GERecords.h"
#include "network/groups/Area.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/StudyTrans.h"
#include "network/groups/Zone.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/InterfaceElement.h"
#include "objects/KyObject.h"
#include "options/SolutionOptions.h"

namespace ky {

namespace {

// The names are compared with the class's objectName(), and each needs its own case in
// WriteSelection. A name added only here would be accepted and then write no records; one added
// only there would be refused before it is reached. The array size has to grow with the list.
constexpr std::array<std::string_view, 22> kExportable = {
    "Bus",        "Branch",   "3WXFormer", "Gen",       "Load",
    "Shunt",      "LineShunt", "Area",     "Zone",      "Interface",
    "InterfaceElement", "StudyMWTransactions", "Owner", "GEMotor", "ReactiveCapability",
    "MultiSectionLine", "XFCorrection", "DCTransmissionLine", "MTDCRecord", "MTDCBus",
    "MTDCConverter", "MTDCTransmissionLine"};

// The classes that share the last case of WriteSelection; each of them must also stand in
// kExportable.
constexpr std::array<std::string_view, 5> kDCClasses = {"DCTransmissionLine", "MTDCRecord", "MTDCBus",
                                                        "MTDCConverter", "MTDCTransmissionLine"};

// Keeps the order and any duplicates of the chosen list, and drops null entries and objects of
// other classes. The pointers are borrowed; the case still owns the objects.
template <class T>
std::vector<T*> Chosen(const std::vector<TKyObject*>& chosen) {
  std::vector<T*> list;
  for (TKyObject* object : chosen)
    if (auto* typed = dynamic_cast<T*>(object)) list.push_back(typed);
  return list;
}

// Turns a typed list back into the general one that the registered record writers take.
template <class T>
std::vector<const TKyObject*> Objects(const std::vector<T*>& list) {
  return std::vector<const TKyObject*>(list.begin(), list.end());
}

// Writes through the record writer registered for the section (nothing when none is).
void WriteThrough(TEPCWriteContext& c, std::string_view section, const std::vector<const TKyObject*>& list) {
  if (const TEPCRecordWriter writer = FindEPCRecordWriter(section)) writer(c, list);
}

// Ignores null and keeps the order of first appearance. The search is linear, which suits short
// lists.
template <class T>
void AddOnce(std::vector<T*>& list, T* item) {
  if (item && std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

// The branch list as the branch, transformer and line data sections take it: a winding of a
// three-winding transformer stands for its transformer once, by its first winding.
void WriteBranchSections(TEPCWriteContext& c, const std::vector<TTRLine*>& branches) {
  std::vector<const TTRLine*> lines;
  std::vector<const TKyObject*> transformers;
  std::vector<const TKyObject*> lineData;
  std::set<const T3WXFormer*> marked;
  for (const TTRLine* branch : branches) {
    // Tested before IsTransformer, so that a winding is never taken for a two-winding transformer
    // and written under its own record.
    if (const T3WXFormer* xf = branch->GetThreeWindingXF()) {
      // insert reports true only for the first winding met. If the secondary and the tertiary of
      // one transformer are chosen, the list gets its primary once, though the primary itself was
      // not chosen. A transformer without a primary adds nothing.
      if (marked.insert(xf).second && xf->GetPrimary()) transformers.push_back(xf->GetPrimary());
      continue;
    }
    // A transformer that is a section of a multi-section line does not stop here; it goes on to
    // the branch list below.
    if (branch->IsTransformer() && !branch->GetMSLine()) {
      transformers.push_back(branch);
      continue;
    }
    lines.push_back(branch);
    // Line data comes in addition to the branch record, so one branch can stand in both lists.
    if (const TGEBranch* ge = branch->GetGEBranch(); ge && ge->HasLineData) lineData.push_back(branch);
  }
  if (!lines.empty()) WriteEPCBranchRecords(c, lines);
  if (!transformers.empty()) {
    // Works on the case, not on the list, and has to come before the transformer records are
    // written. It is skipped when there are none.
    DetermineXFRegulatedBusSidesKeepingGroups(c.Case, true, 2);
    WriteThrough(c, "transformer data", transformers);
  }
  if (!lineData.empty()) WriteThrough(c, "line data", lineData);
}

// The lines of the chosen branches that are not plain and the transformers whose windings
// disagree, each once.
void UnwritableOf(const std::vector<TTRLine*>& branches, std::vector<TMSLine*>& lines,
                  std::vector<T3WXFormer*>& transformers) {
  // Several chosen branches can belong to the same line or transformer, hence AddOnce. The lists
  // may already hold entries from the caller, which are kept.
  for (const TTRLine* branch : branches) {
    if (TMSLine* line = branch->GetMSLine(); line && !EPCMSLineIsPlain(*line)) AddOnce(lines, line);
    if (T3WXFormer* xf = branch->GetThreeWindingXF(); xf && !EPC3WXFStatusesAgree(*xf)) AddOnce(transformers, xf);
  }
}

// Picks the sections by class name and passes each writer a list in the form it takes. Most cases
// skip a secondary section whose list is empty, so that no header without records is written for
// it.
void WriteSelection(TEPCWriteContext& c, const std::string& name, const std::vector<TKyObject*>& chosen) {
  if (name == "Bus") {
    const std::vector<TBus*> buses = Chosen<TBus>(chosen);
    WriteEPCBusRecords(c, buses);
    std::vector<const TKyObject*> withShunt;
    // Either value alone is enough, and negative values count too: G = 0 with B = -0.5 gives a
    // shunt record.
    for (const TBus* bus : buses)
      if (bus->GetShuntG() != 0 || bus->GetShuntB() != 0) withShunt.push_back(bus);
    if (!withShunt.empty()) WriteThrough(c, "shunt data", withShunt);
  } else if (name == "Branch" || name == "MultiSectionLine") {
    std::vector<TTRLine*> branches;
    std::vector<TMSLine*> lines;
    std::vector<T3WXFormer*> transformers;
    if (name == "Branch") {
      branches = Chosen<TTRLine>(chosen);
    } else {
      for (TMSLine* line : Chosen<TMSLine>(chosen)) {
        // Added directly from the line, so that it is found even when GetSection returns null for
        // its sections. UnwritableOf meets the same line again through its sections, and AddOnce
        // keeps it single.
        if (!EPCMSLineIsPlain(*line)) AddOnce(lines, line);
        // Sections are numbered from 1 to the count inclusive: a line of three sections is read at
        // 1, 2 and 3.
        for (int i = 1; i <= line->GetSectionCount(); ++i)
          if (TTRLine* section = line->GetSection(i)) branches.push_back(section);
      }
    }
    // Line and transformer membership is gathered here, before the object below is built from the
    // two lists.
    UnwritableOf(branches, lines, transformers);
    // Must be a named local: it has to live until WriteBranchSections returns, and a temporary
    // would be destroyed at the end of its own statement.
    const TEPCUnwritableLines detached(c, lines, transformers);
    WriteBranchSections(c, branches);
  } else if (name == "3WXFormer") {
    std::vector<T3WXFormer*> transformers;
    std::vector<const TKyObject*> windings;
    for (T3WXFormer* xf : Chosen<T3WXFormer>(chosen)) {
      // A transformer whose winding statuses disagree is listed for the object below and gives
      // each winding it has, up to three. One whose statuses agree gives only its primary, which
      // stands for the whole transformer.
      if (!EPC3WXFStatusesAgree(*xf) && std::find(transformers.begin(), transformers.end(), xf) == transformers.end()) {
        transformers.push_back(xf);
        for (const TTRLine* winding : {xf->GetPrimary(), xf->GetSecondary(), xf->GetTertiary()})
          if (winding) windings.push_back(winding);
      } else if (xf->GetPrimary()) {
        windings.push_back(xf->GetPrimary());
      }
    }
    const TEPCUnwritableLines detached(c, {}, transformers);
    if (!windings.empty()) {
      DetermineXFRegulatedBusSidesKeepingGroups(c.Case, true, 2);
      WriteThrough(c, "transformer data", windings);
    }
  } else if (name == "Gen") {
    const std::vector<TGen*> gens = Chosen<TGen>(chosen);
    WriteThrough(c, "generator data", Objects(gens));
    std::vector<const TGen*> curves;
    // The reactive curve table takes only generators with at least one capability point; the
    // others appear in the generator data alone.
    for (const TGen* gen : gens)
      if (gen->CapabilityPointCount() >= 1) curves.push_back(gen);
    if (!curves.empty()) WriteEPCQTableRecords(c, curves);
  } else if (name == "Load") {
    WriteThrough(c, "load data", std::vector<const TKyObject*>(chosen.begin(), chosen.end()));
  } else if (name == "Shunt") {
    // Bus shunt mode goes to shunt data (taken from the last chosen to the first), the rest
    // to svd data.
    std::vector<TSwitchedSHunt*> rest = Chosen<TSwitchedSHunt>(chosen);
    std::vector<const TKyObject*> busShunts;
    // Walks backwards so that erasing is harmless to the loop: erase returns the position after
    // the removed item, and the next decrement lands on the item before it. With A and C in bus
    // shunt mode and B not, busShunts becomes C, A and rest keeps B.
    for (auto it = rest.end(); it != rest.begin();) {
      --it;
      if ((*it)->GetControlMode() == KySSModeBusShunt) {
        busShunts.push_back(*it);
        it = rest.erase(it);
      }
    }
    if (!busShunts.empty()) WriteThrough(c, "shunt data", busShunts);
    if (!rest.empty()) WriteThrough(c, "svd data", Objects(rest));
  } else if (name == "LineShunt") {
    // The writer registered for this section picks out the line shunts itself and leaves out those
    // whose branch lacks a bus at either end.
    WriteThrough(c, "shunt data", std::vector<const TKyObject*>(chosen.begin(), chosen.end()));
  } else if (name == "Area") {
    WriteEPCAreaRecords(c, Chosen<TArea>(chosen));
  } else if (name == "Zone") {
    WriteEPCZoneRecords(c, Chosen<TZone>(chosen));
  } else if (name == "Interface" || name == "InterfaceElement") {
    std::vector<const TInterfaceElement*> elements;
    if (name == "Interface") {
      std::vector<const TInterface*> interfaces;
      for (const TInterface* interface : Chosen<TInterface>(chosen)) {
        interfaces.push_back(interface);
        // The elements stay owned by their interface; the list only borrows them. Interfaces alone
        // get interface records, while chosen elements go straight to the branch records below.
        for (const auto& element : interface->Elements())
          if (element) elements.push_back(element.get());
      }
      WriteEPCInterfaceRecords(c, interfaces);
    } else {
      for (const TInterfaceElement* element : Chosen<TInterfaceElement>(chosen)) elements.push_back(element);
    }
    std::vector<const TTRLine*> branches;
    std::vector<const TInterfaceElement*> expanded;
    ExpandEPCInterfaceElements(elements, c.Options.Subset, branches, expanded);
    WriteEPCInterfaceBranchRecords(c, branches, expanded);
  } else if (name == "StudyMWTransactions") {
    const std::vector<TStudyTrans*> list = Chosen<TStudyTrans>(chosen);
    WriteEPCTransactionRecords(c, std::vector<const TStudyTrans*>(list.begin(), list.end()));
  } else if (name == "Owner") {
    const std::vector<TOwnerObject*> list = Chosen<TOwnerObject>(chosen);
    WriteEPCOwnerRecords(c, std::vector<const TOwnerObject*>(list.begin(), list.end()));
  } else if (name == "GEMotor") {
    WriteThrough(c, "motor data", std::vector<const TKyObject*>(chosen.begin(), chosen.end()));
  } else if (name == "ReactiveCapability") {
    // The case's generators that own a chosen point, in the case's order.
    std::set<const TGen*> owning;
    // The set folds the points of one generator together: three chosen points of the same
    // generator lead to one entry. The writer receives the generator, not the single points.
    for (const TGenVarLim* point : Chosen<TGenVarLim>(chosen))
      if (point->GetGenerator()) owning.insert(point->GetGenerator());
    std::vector<const TGen*> gens;
    // A set of pointers has no useful order, so it serves only for the membership test while the
    // case's list sets the sequence.
    for (const TGen* gen : c.Case.Gens())
      if (owning.count(gen)) gens.push_back(gen);
    if (!gens.empty()) WriteEPCQTableRecords(c, gens);
  } else if (name == "XFCorrection") {
    WriteEPCZTableRecords(c, Chosen<TXFCorrection>(chosen));
  } else if (std::find(kDCClasses.begin(), kDCClasses.end(), name) != kDCClasses.end()) {
    // The case's whole DC data (dc bus, dc line and dc converter data): the chosen records
    // only select this.
    for (int order : {12, 13, 14}) WriteEPCSection(c, order);
  }
}

}  // namespace

// The comparison is exact, including upper and lower case.
bool IsEPCExportableClass(const TKyObjectClass& recordClass) {
  const std::string name = recordClass.objectName();
  return std::find(kExportable.begin(), kExportable.end(), name) != kExportable.end();
}

// An unsupported class or an empty choice returns at once, with the stream untouched and no error.
// A stream that has failed by the end raises ios_base::failure.
void WriteEPCSelectedRecords(std::ostream& out, TPowerSystem& ownerCase, const TKyObjectClass& recordClass,
                             const std::vector<TKyObject*>& chosen, int version, bool baseLoadFlagMeaning) {
  if (!IsEPCExportableClass(recordClass) || chosen.empty()) return;
  // The export's own writer state: no filter, the whole case.
  TEPCWriteOptions options;
  options.Version = version;
  options.BaseLoadFlagMeaning = baseLoadFlagMeaning;
  TEPCWriteContext c(out, ownerCase, options);
  c.SBase = TTesSolutionOptions::getSBase();
  // Written as a negated test so that NaN is caught along with zero and negative values; each of
  // them becomes 100.
  if (!(c.SBase > 0)) c.SBase = 100;
  {
    // The block ties this object's life to the writing: it is built before the first record and
    // destroyed before the flush and the check of the stream. It needs the context's name width,
    // so the options have to be set earlier.
    const TEPCShortenedNames names(ownerCase, c.NameWidth());
    WriteSelection(c, recordClass.objectName(), chosen);
  }
  // Flushing first brings out errors still hidden in the buffer, so that the test below sees them.
  out.flush();
  if (!out) throw std::ios_base::failure("the EPC file could not be written");
}

// The whole fragment is built in memory before the file is touched. Only ios_base::failure is
// turned into errorText and false; other exceptions pass to the caller.
bool SaveEPCSelectedRecords(const std::string& fileName, bool append, TPowerSystem& ownerCase,
                            const TKyObjectClass& recordClass, const std::vector<TKyObject*>& chosen, int version,
                            bool baseLoadFlagMeaning, std::string& errorText) {
  // Cleared first, so that a message from an earlier call does not outlive a successful one.
  errorText.clear();
  std::ostringstream file;
  // An appended fragment starts after an empty line.
  if (append) file << '\n';
  try {
    WriteEPCSelectedRecords(file, ownerCase, recordClass, chosen, version, baseLoadFlagMeaning);
  } catch (const std::ios_base::failure&) {
    errorText = "The file " + fileName + " could not be written.";
    return false;
  }
  // Through a temporary file: a write that fails leaves the old file as it was.
  return WriteTextFileSafely(fileName, file.str(), append, errorText);
}

}  // namespace ky
