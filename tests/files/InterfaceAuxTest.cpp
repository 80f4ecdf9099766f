// Interfaces with elements of every type, nomograms with their breakpoints and transfer
// directions read from an auxiliary file into a case, written in each key style and read
// back into a fresh case of the same network.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "case/Direction.h"
#include "case/OPFSystem.h"
#include "files/CustomAuxFileData.h"
#include "network/interfaces/InterfaceCase.h"
#include "network/interfaces/Nomogram.h"
#include "network/interfaces/NomogramInterface.h"
#include "objects/BasicObj.h"
#include "objects/KyLabels.h"
#include "objects/KyObjectText.h"
#include "support/TestLogSinks.h"

namespace ky::test {
namespace interface_aux_test {

// Loads auxiliary text into a TNetworkCase and checks the interfaces, nomograms and directions
// that come out of it. The round trip loads kSource once, then for each key style runs Write,
// loads the text into a fresh case and compares what Texts collects from both cases.
// KeyIdentifierChoice is shared by both cases, so it is set before each Write and put back after
// the loop. The other test loads a short text of its own and looks at the log that Load filled.
const char* const kSource = R"(DATA (Interface, [FGName IntNum FGLimA FGLimA:1 FGLimA:2 IntMonDir IntMonDir:1 FGFlowOffset LSName IntMonEle PVFGMonMWFlow], CREATE)
{
"West" 1 120 130.5 0 "FROM -> TO" "NO" 5 "Default" "YES" "YES"
   <SUBDATA InterfaceElement>
     "BRANCH 1 2 1" NO
     "BRANCH 2 1 2" YES 0.5
     "BRANCHOPEN 2 3 1"
     "BRANCHCLOSE 3 4 1" 2
     "AREA 1 2" 2
     "ZONE 11 0"
     "DCLINE 5 2 1" NO
     "INJECTIONGROUP 'Sources'"
     "GEN 1 1" 0.5
     "LOAD 'B4_138' 1"
     "INTERFACE 'Zeta'"
   </SUBDATA>
"Zeta" 2 90 0 0 "TO -> FROM" "YES" 0 "Default" "NO" "NO"
   <SUBDATA InterfaceElement>
     "BRANCH 'Line 45'" NO
   </SUBDATA>
}
DATA (Nomogram, [FGName LSName IntMonEle], CREATE)
{
"Pair" "Default" "YES"
   <SUBDATA InterfaceAElement>
     "BRANCH 1 2 1" NO
   </SUBDATA>
   <SUBDATA InterfaceBElement>
     "AREA 2 3"
   </SUBDATA>
   <SUBDATA NomogramBreakPoint>
     // LimA       LimB
     0 100
     100 0
     50 -50
   </SUBDATA>
}
DATA (Direction, [DirName DirNum DirSource DirSink DirInclude], CREATE)
{
"West to East" 1 "Area <KEY1>1</KEY1>" "Area <KEY1>3</KEY1>" "YES"
"To slack" 2 "Bus 'North'" "Slack" "NO"
}
)";

// A case of the test network with the labels the texts use.
class TNetworkCase : public TOPFSystem {
 public:
  TNetworkCase() : TOPFSystem("InterfaceAux") {
    n_ = BuildInterfaceNetwork(*this, nullptr);
    CreateLabelManager();
    LabelManager()->AddLabel("North", GetBusByNumber(1), true);
    LabelManager()->AddLabel("Line 45", n_.L45, true);
    LabelManager()->AddLabel("Par 12", n_.L12b, true);
  }
  // A destructor's body runs before the base class is destroyed, so the interface data is released
  // while the TOPFSystem part is still whole.
  ~TNetworkCase() override { FreeInterfaceData(); }
  TInterfaceNetwork n_;
};

// ASSERT_TRUE needs a function returning void and leaves only this function, so after a failed
// load the calling test still runs on.
void Load(TNetworkCase& ps, const std::string& text, TRecordingLog& log) {
  std::string error;
  TKyGenericDataModel* model = &ps;
  ASSERT_TRUE(LoadAuxDataText(text, model, error, &log)) << error << "\n" << text;
}

std::string Write(TNetworkCase& ps) {
  std::ostringstream out;
  std::string error;
  TAuxWriteOptions options;
  // The casts give the braced list a single element type, which the range loop needs. Interfaces
  // are written first, then nomograms, then directions, all into one text.
  for (const TKyObjectClass* cls : {static_cast<const TKyObjectClass*>(&TInterface::StaticClass()),
                                    static_cast<const TKyObjectClass*>(&TNomogram::StaticClass()),
                                    static_cast<const TKyObjectClass*>(&TDirection::StaticClass())}) {
    // A class for which the case gives no object list counts as having no objects.
    const std::vector<TKyObject*> objects = ps.GetObjectList(*cls).value_or(std::vector<TKyObject*>());
    EXPECT_TRUE(TCustomAuxFileData::WriteDataSection(out, ps, error, options, objects, nullptr, *cls))
        << error;
  }
  return out.str();
}

// Every file-format field of the listed objects of the types, as text. Elements show their
// identifier, far end, weight and flow; with Measured only what the element measures (a
// labelled element written from its other terminal describes itself the other way round).
std::vector<std::string> Texts(TNetworkCase& ps, bool measured = false) {
  std::vector<std::string> texts;
  for (const TKyObjectClass* cls : {static_cast<const TKyObjectClass*>(&TInterface::StaticClass()),
                                    static_cast<const TKyObjectClass*>(&TNomogram::StaticClass()),
                                    static_cast<const TKyObjectClass*>(&TDirection::StaticClass()),
                                    static_cast<const TKyObjectClass*>(&TNomogramInterface::StaticClass()),
                                    static_cast<const TKyObjectClass*>(&TInterfaceElement::StaticClass())}) {
    TSGFieldList fields;
    // Elements get the short hand-picked list below instead of their file-format fields.
    if (cls != &TInterfaceElement::StaticClass()) cls->addFileFormatFields(fields);
    if (cls == &TInterfaceElement::StaticClass()) {
      fields.AddField(183, 0);
      fields.AddField(481, 1);
      fields.AddField(1237, 0);
      fields.AddField(880, 0);
      fields.AddField(482, 0);
      // Field 481 stays in at location 1 in both modes; only its location 0 and field 482 at
      // location 1 depend on the terminal an element was written from.
      if (!measured) {
        fields.AddField(481, 0);
        fields.AddField(482, 1);
      }
    }
    const std::vector<TKyObject*> objects = ps.GetObjectList(*cls).value_or(std::vector<TKyObject*>());
    // The texts follow class, object and field order, and the round trip compares them by
    // position, so objects read back in another order show up as differences.
    for (const TKyObject* o : objects)
      for (const TSGFieldTypeBusLoc& f : fields)
        texts.push_back(o->Class().objectName() + " " + KyObjectFieldVariableName(f.FieldType, f.Location) +
                        "=" + TrimCopy(o->SGGetField(f.FieldType, f.Location, 0, 4)));
  }
  return texts;
}

TEST(InterfaceAuxTest, EveryElementTypeNomogramAndDirectionComesBackInEachKeyStyle) {
  TNetworkCase source;
  TRecordingLog log;
  Load(source, kSource, log);
  // The nested interface named before it was read is reported, and links at the end.
  for (const std::string& line : log.lines)
    if (line.find("INTERFACE 'ZETA'") == std::string::npos) ADD_FAILURE() << line;
  TInterface* west = source.FindInterfaceByName("West");
  ASSERT_NE(west, nullptr);
  // One element for each line of West's SUBDATA, counted from 0: element 1 is "BRANCH 2 1 2" and
  // element 10 is "INTERFACE 'Zeta'".
  ASSERT_EQ(west->ElementCount(), 11);
  // The nested interface named before it was read linked at the end of the section.
  EXPECT_FALSE(west->HasUnlinkedElements());
  EXPECT_EQ(west->GetElement(10)->GetNestedInterface(), source.FindInterfaceByName("Zeta"));
  EXPECT_EQ(west->GetElement(1)->GetElement(), source.n_.L12b);
  // The text names bus 2 before bus 1 for this branch, so it is measured against the branch's own
  // direction.
  EXPECT_FALSE(west->GetElement(1)->GetDirection());
  EXPECT_EQ(source.NomogramCount(), 1);
  EXPECT_EQ(source.GetNomogram(0)->BreakPointCount(), 3);
  // Each pair of neighbouring breakpoints gives one segment: (0, 100) to (100, 0) and (100, 0) to
  // (50, -50), so three points make two.
  EXPECT_EQ(source.GetNomogram(0)->SegmentInterfaces().size(), 2U);
  ASSERT_EQ(source.DirectionCount(), 2);
  EXPECT_EQ(source.GetDirection(0)->GetSource(), source.GetAreaByNumber(1));
  EXPECT_EQ(source.GetDirection(1)->GetSource(), source.GetBusByNumber(1));
  // "Slack" names no object of the case, so the sink is null.
  EXPECT_EQ(source.GetDirection(1)->GetSink(), nullptr);
  const double westFlow = west->GetFlow(0, true, nullptr, KyFlowMW, false, 2);

  const int saved = KeyIdentifierChoice.load();
  for (const int style : {KyKeyIdentifierPrimary, KyKeyIdentifierSecondary, KyKeyIdentifierLabel}) {
    SCOPED_TRACE("key style " + std::to_string(style));
    // The choice stays in force through both Texts calls below, so source and target are described
    // under the same style.
    KeyIdentifierChoice.store(style);
    const std::string text = Write(source);
    TNetworkCase target;
    TRecordingLog targetLog;
    Load(target, text, targetLog);
    for (const std::string& line : targetLog.lines)
      if (line.find("INTERFACE 'ZETA'") == std::string::npos) ADD_FAILURE() << line;
    const bool label = style == KyKeyIdentifierLabel;
    const std::vector<std::string> expected = Texts(source, label);
    const std::vector<std::string> read = Texts(target, label);
    // Stops here on a mismatch, since the loop below indexes both lists by the same k.
    ASSERT_EQ(read.size(), expected.size()) << text;
    for (std::size_t k = 0; k < read.size(); ++k) EXPECT_EQ(read[k], expected[k]);
    TInterface* copy = target.FindInterfaceByName("West");
    ASSERT_NE(copy, nullptr);
    // The total must hold in the label style too, where element 1 comes back with its direction
    // turned.
    EXPECT_NEAR(copy->GetFlow(0, true, nullptr, KyFlowMW, false, 2), westFlow, 1e-5);
    // The labelled branch of Direction 0 comes back measured from its first terminal.
    EXPECT_EQ(copy->GetElement(1)->GetDirection(), style == KyKeyIdentifierLabel);
  }
  KeyIdentifierChoice.store(saved);
}

TEST(InterfaceAuxTest, AnElementOfAMissingAreaIsKeptUnlinkedWithItsReason) {
  TNetworkCase ps;
  TRecordingLog log;
  // The element's far end is area 7, which the network lacks. Load still expects success: the bad
  // element is reported in the log and does not fail the read.
  Load(ps,
       "DATA (Interface, [FGName IntNum IntMonDir FGLimA FGLimA:1 FGLimA:2], CREATE)\n{\n"
       "\"Broken\" 3 \"FROM -> TO\" 0 0 0\n  <SUBDATA InterfaceElement>\n"
       "  \"AREA 1 7\"\n  </SUBDATA>\n}\n",
       log);
  ASSERT_EQ(log.lines.size(), 1U);
  const std::string reason = "To Areas does not exist in case.";
  const std::string& line = log.lines.front();
  // Checked first because the unsigned subtraction below would wrap around on a line shorter than
  // the reason.
  ASSERT_GE(line.size(), reason.size());
  // Only the end of the line is compared, which leaves the wording in front of the reason free.
  EXPECT_EQ(line.substr(line.size() - reason.size()), reason);
  EXPECT_TRUE(ps.FindInterfaceByName("Broken")->HasUnlinkedElements());
}

}  // namespace interface_aux_test
}  // namespace ky::test
