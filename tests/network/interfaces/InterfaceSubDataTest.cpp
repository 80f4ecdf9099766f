// Element texts of interfaces: resolving identifiers, the SUBDATA block's lines, unlinked
// elements and their relinking, and the block written back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/KyStream.h"
#include "network/branches/MSLine.h"
#include "network/interfaces/InterfaceCase.h"
#include "network/interfaces/InterfaceSubDataText.h"
#include "network/interfaces/Nomogram.h"
#include "objects/BasicObj.h"
#include "objects/KyLabels.h"
#include "objects/SubDataLineSource.h"

namespace ky::test {
namespace interface_subdata_test {

using InterfaceSubDataTest = InterfaceCaseTest;

// One line of a SUBDATA block and the element it must give. FarEnd stands for the YES or NO item
// and is false when the line has none, and Weight is 1 when the line gives no number. Direction is
// true when the buses stand in the object's own from-to order, and it is not compared for rows
// kept unlinked.
struct TLineRow {
  std::string Line;
  std::uint8_t Type;  // 255: kept unlinked
  bool FarEnd;
  float Weight;
  bool Direction;
};

// Each row gets an interface named "Block" again. The count of one after reading shows that it
// starts without the element of the row before.
TEST_F(InterfaceSubDataTest, BlockLinesGiveElements) {
  // In the third row the keyword is in lower case, the circuit is quoted and the buses are
  // reversed: it still finds branch 1-2, with direction false and weight -2. The last three rows
  // name equal zones or objects the case does not have. They stay as unlinked elements and keep
  // their weight, 4 for branch 1-3.
  const std::vector<TLineRow> rows{
      {"\"BRANCH 1 2 1\" NO 0.500000", KyIntElemBranch, false, 0.5F, true},
      {"\"BRANCH 1 2 1\" YES", KyIntElemBranch, true, 1.0F, true},
      {"\"branch 2 1 '1'\" no -2", KyIntElemBranch, false, -2.0F, false},
      {"\"BRANCH 'B1_138' 'B2_138' 2\"", KyIntElemBranch, false, 1.0F, true},
      {"\"BRANCHOPEN 2 3 1\" YES 3", KyIntElemBranchOpen, true, 3.0F, true},
      {"\"AREA 1 2\" 2", KyIntElemArea, false, 2.0F, false},
      {"\"AREA 1 0\"", KyIntElemArea, false, 1.0F, false},
      {"\"ZONE 11 13\" 0.5", KyIntElemZone, false, 0.5F, false},
      {"\"DCLINE 5 2 1\" NO", KyIntElemDCLine, false, 1.0F, false},
      {"\"GEN 1 1\" 0.25", KyIntElemGen, false, 0.25F, false},
      {"\"LOAD 4 '1'\"", KyIntElemLoad, false, 1.0F, false},
      {"\"INJECTIONGROUP 'sources'\"", KyIntElemInjGroup, false, 1.0F, false},
      {"\"ZONE 11 11\"", KyIntElemUnlinked, false, 1.0F, false},
      {"\"MSLINE 1 2 1\" NO", KyIntElemUnlinked, false, 1.0F, false},
      {"\"BRANCH 1 3 1\" NO 4", KyIntElemUnlinked, false, 4.0F, false},
  };
  for (const TLineRow& row : rows) {
    SCOPED_TRACE(row.Line);
    TInterface* i = Add("Block");
    // Leading blanks and a trailing comment must not disturb the element. The line without a known
    // keyword and the empty line add nothing, not even an unlinked element, and the closing tag
    // makes the answer true.
    const std::vector<std::string> lines{"  " + row.Line + "  // comment", "NONSENSE 1 2",
                                         "", "</SUBDATA>"};
    TSubDataLineList source(lines);
    ASSERT_TRUE(i->ReadSubData(TInterfaceElement::StaticClass(), source, ' ', &log_));
    ASSERT_EQ(i->ElementCount(), 1);
    const TInterfaceElement& e = *i->GetElement(0);
    EXPECT_EQ(e.GetElementType(), row.Type);
    EXPECT_EQ(e.GetMeasureFarEnd(), row.FarEnd);
    EXPECT_FLOAT_EQ(e.GetWeight(), row.Weight);
    if (row.Type != KyIntElemUnlinked) {
      EXPECT_EQ(e.GetDirection(), row.Direction);
    }
  }
  // The second area of "AREA 1 0" is none; a block that never closes answers false.
  TInterface* i = Add("Open block");
  // The source runs out before a closing tag. The answer is false, but the generator read up to
  // then stays in the interface, so a caller must not take false to mean that nothing was added.
  const std::vector<std::string> lines{"\"GEN 1 1\""};
  TSubDataLineList source(lines);
  EXPECT_FALSE(i->ReadSubData(TInterfaceElement::StaticClass(), source, ' ', nullptr));
  EXPECT_EQ(i->ElementCount(), 1);
}

// Keyword and identifiers go to ResolveElementText in this order, with an empty text where the
// keyword needs fewer. The error is compared whole, so a change of wording in the messages has to
// be made here too.
struct TErrorRow {
  const char* Keyword;
  const char* Id1;
  const char* Id2;
  const char* Id3;
  std::string Error;
};

// A multi-section line element: found by its end buses in either order, measured at its end
// section, kept by the interface record and found again when read.
TEST_F(InterfaceSubDataTest, MultiSectionLineElementsResolveMeasureAndComeBack) {
  // Read before the line exists: kept unlinked, then linked once the line is made.
  TInterface* later = Add("Later");
  const std::vector<std::string> block{"\"MSLINE 3 5 1\" NO", "</SUBDATA>"};
  TSubDataLineList source(block);
  ASSERT_TRUE(later->ReadSubData(TInterfaceElement::StaticClass(), source, ' ', &log_));
  ASSERT_EQ(later->GetElement(0)->GetElementType(), KyIntElemUnlinked);
  auto made = std::make_unique<TMSLine>(&ps_, nullptr, "1", "Ridge");
  made->SetFromBus(B(3));
  made->SetToBus(B(5));
  // Bus 4 goes between the ends, so the line runs 3-4-5 over the sections l34_ and l45_.
  made->SetBus(1, B(4));
  TMSLine* line = ps_.AddMSLine(std::move(made));
  ASSERT_TRUE(line->LinkSections());
  TInterface* i = Add("Lines");
  // Resolving only looks up and reports: the interface gets its element from the AddElement call
  // below, which is fed with the fields of this result.
  const TInterface::TResolvedElement r = i->ResolveElementText("MSLINE", "5", "3", "1", "YES", "2", nullptr);
  ASSERT_FALSE(r.NotFound) << r.ErrorText;
  EXPECT_EQ(r.Type, KyIntElemMSLine);
  EXPECT_EQ(r.Element, line);
  EXPECT_FALSE(r.Direction);  // measured from bus 5, the line's last bus
  EXPECT_TRUE(r.FarEnd);
  TInterfaceElement* e = i->AddElement(r.Type, r.Element, nullptr, r.FarEnd, r.Direction, r.Weight);
  ASSERT_NE(e, nullptr);
  TBus* at = nullptr;
  // Direction false makes bus 5 the near bus, and measuring at the far end moves the point to bus
  // 3. The section that touches bus 3 is 3-4.
  EXPECT_EQ(e->GetMeasuredMSLineSection(&at), l34_);  // far end of the near bus 5
  EXPECT_EQ(at, B(3));
  EXPECT_EQ(e->GetNearBus(), B(5));
  TBus* monitored = nullptr;
  // Only the section where the flow is measured counts as monitored; 4-5 belongs to the same line
  // but is not.
  EXPECT_TRUE(e->MonitorsBranch(l34_, &monitored));
  EXPECT_FALSE(e->MonitorsBranch(l45_, &monitored));
  EXPECT_TRUE(i->InvolvesObject(load_));  // the load at the intermediate bus
  // The text begins with the near bus, so a reversed element keeps its direction when the text is
  // read again.
  EXPECT_EQ(e->BuildIdentifierText(KyKeyIdentifierPrimary), "MSLINE 5 3 1");
  // Adding the line left the element of "Later" unlinked; this call links it and returns how many
  // were linked. Its text names 3 before 5, so its direction is true, the opposite of the element
  // in "Lines".
  EXPECT_EQ(ps_.RelinkInterfaceElements(line), 1);
  EXPECT_EQ(later->GetElement(0)->GetElementType(), KyIntElemMSLine);
  EXPECT_TRUE(later->GetElement(0)->GetDirection());

  TKyMemoryStream stream;
  std::string error;
  ASSERT_TRUE(i->SaveToStream(stream, KyCaseFileVersion, &error)) << error;
  // Writing leaves the position behind the record, so it goes back to the start before reading.
  stream.SetPosition(0);
  // Reading against the same case is what lets the element come back with the very same line
  // object.
  auto read = TInterface::CreateFromStream(stream, KyCaseFileVersion, &ps_, false, &error);
  ASSERT_NE(read, nullptr) << error;
  ASSERT_EQ(read->ElementCount(), 1);
  EXPECT_EQ(read->GetElement(0)->GetElementType(), KyIntElemMSLine);
  EXPECT_EQ(read->GetElement(0)->GetElement(), line);
  EXPECT_FALSE(read->GetElement(0)->GetDirection());
}

TEST_F(InterfaceSubDataTest, ResolvingReportsWhatIsMissing) {
  TInterface* i = Add("Resolve");
  // Each missing side of an area pair has its own wording, and so has the case where both are
  // missing. Equal areas are refused although area 2 exists. Names of groups and interfaces appear
  // in upper case in the message, "none" as NONE.
  const std::vector<TErrorRow> rows{
      {"AREA", "1", "7", "", "Tie lines from Area 1 to Area 7 not found because To Areas does not exist in case."},
      {"AREA", "8", "2", "", "Tie lines from Area 8 to Area 2 not found because From Area does not exist in case."},
      {"AREA", "8", "9", "", "Tie lines from Area 8 to Area 9 not found because From and To Areas do not exist in case."},
      {"AREA", "2", "2", "", "From and To Areas can not be the same."},
      {"ZONE", "11", "19", "", "Tie lines from Zone 11 to Zone 19 not found because To Zones does not exist in case."},
      {"BRANCH", "1", "3", "1", "Branch 1 3 1 not found."},
      {"DCLINE", "2", "5", "7", "DC Line 2 5 7 not found."},
      {"MSLINE", "1", "2", "A", "Multi-Section Line 1 2 A not found."},
      {"GEN", "4", "1", "", "Generator 4 1 not found."},
      {"LOAD", "1", "1", "", "Load 1 1 not found."},
      {"INJECTIONGROUP", "none", "", "", "Injection Group NONE not found."},
      {"INTERFACE", "later", "", "", "Interface LATER not found."},
  };
  for (const TErrorRow& row : rows) {
    const TInterface::TResolvedElement r =
        i->ResolveElementText(row.Keyword, row.Id1, row.Id2, row.Id3, "", "", nullptr);
    EXPECT_TRUE(r.NotFound) << row.Error;
    EXPECT_EQ(r.ErrorText, row.Error);
    EXPECT_EQ(r.Type, KyIntElemUnlinked);
  }
  // Matching mode: the texts must name the given object.
  EXPECT_FALSE(i->ResolveElementText("BRANCH", "1", "2", "1", "", "", l12_).NotFound);
  // Branch 1-2 exists, yet the answer is not found because the object given is l23_.
  EXPECT_TRUE(i->ResolveElementText("BRANCH", "1", "2", "1", "", "", l23_).NotFound);
  // Labels: a bus by its label, an element by its own.
  ps_.CreateLabelManager();
  // The label manager has to be created before labels can be added. A bus label can stand beside a
  // plain bus number, while an element's own label needs no further identifiers.
  ps_.LabelManager()->AddLabel("North", B(1), true);
  ps_.LabelManager()->AddLabel("Feeder", l23_, true);
  EXPECT_EQ(i->ResolveElementText("BRANCH", "North", "2", "1", "", "", nullptr).Element, l12_);
  EXPECT_EQ(i->ResolveElementText("BRANCH", "Feeder", "", "", "", "", nullptr).Element, l23_);
}

TEST_F(InterfaceSubDataTest, UnlinkedElementsLinkWhenTheirObjectComes) {
  TInterface* early = Add("Early");
  // Neither object exists yet: "Later" is added further down, area 7 never is.
  const std::vector<std::string> lines{"\"INTERFACE 'Later'\" 0.5", "\"AREA 1 7\"", "</SUBDATA>"};
  TSubDataLineList source(lines);
  ASSERT_TRUE(early->ReadSubData(TInterfaceElement::StaticClass(), source, ' ', &log_));
  ASSERT_EQ(early->ElementCount(), 2);
  EXPECT_TRUE(early->HasUnlinkedElements());
  // One warning per element not found, the last ending with the reason.
  ASSERT_GE(log_.lines.size(), 2U);
  const std::string last = log_.lines.back();
  const std::string reason = "To Areas does not exist in case.";
  // Only the end of the warning is compared, so the text before the reason may change freely.
  EXPECT_EQ(last.substr(last.size() - reason.size()), reason);
  TInterface* later = Add("Later");
  later->AddElement(KyIntElemBranch, l34_, nullptr, false, true, 1.0F);
  const TInterfaceElement& nested = *early->GetElement(0);
  // No relink call was needed: making "Later" turned the element into a nested interface in its
  // old place, with the weight 0.5 from its text.
  EXPECT_EQ(nested.GetElementType(), KyIntElemInterface);
  EXPECT_EQ(nested.GetElement(), later);
  EXPECT_FLOAT_EQ(nested.GetWeight(), 0.5F);
  EXPECT_EQ(early->GetElement(1)->GetElementType(), KyIntElemUnlinked);
  // Relinking with an object tries only the elements whose keyword fits it.
  EXPECT_EQ(early->Relink(gen_), 0);
  // Null stands for no particular object. The element left over asks for area 7, so nothing is
  // linked here either.
  EXPECT_EQ(ps_.RelinkInterfaceElements(nullptr), 0);
}

TEST_F(InterfaceSubDataTest, TheBlockWrittenBack) {
  TInterface* i = Add("Written");
  i->AddElement(KyIntElemBranch, l12_, nullptr, false, true, 1.0F);
  i->AddElement(KyIntElemDCLine, dc_, nullptr, true, false, 0.1234567F);
  i->AddElement(KyIntElemBranchOpen, l23_, nullptr, false, true, 2.0F);
  i->AddElement(KyIntElemArea, Area(1), nullptr, false, false, 1.0F);
  TInterfaceElement* unlinked = i->AddElement(KyIntElemUnlinked, nullptr, nullptr, false, false, 1.0F);
  unlinked->SetUnlinkedTexts("\"BRANCH 7 8 '1'\" NO", {"BRANCH", "7", "8", "1"});
  // Tags are indented by 3 and elements by 5. A weight of 1 is left out, but a branch still gets
  // its NO and the blank after it. An opening is written without the far end item, an area without
  // a partner gets 0 as its second number, and the unlinked element is missing.
  const std::vector<std::string> expected{
      "   <SUBDATA InterfaceElement>",
      "     \"BRANCH 1 2 1\" NO ",
      "     \"DCLINE 5 2 1\" YES 0.1234567",
      "     \"BRANCHOPEN 2 3 1\" 2",
      "     \"AREA 1 0\"",
      "   </SUBDATA>"};
  EXPECT_EQ(i->WriteSubData(TInterfaceElement::StaticClass(), ' ', 3), expected);
  EXPECT_EQ(i->WriteSubData(TInterfaceAElement::StaticClass(), ' ', 0).front(),
            "<SUBDATA InterfaceAElement>");
  // A class whose objects an interface does not hold gives no lines at all, not even an empty pair
  // of tags.
  EXPECT_TRUE(i->WriteSubData(TNomogramBreakPoint::StaticClass(), ' ', 0).empty());
  // An unlinked element goes out only when asked for, its text quoted item by item.
  const TSaveUnlinkedElementsScope save(true);
  const std::vector<std::string> lines = i->WriteSubData(TInterfaceElement::StaticClass(), ',', 0);
  // Two tags and five elements make seven lines, with the unlinked element last before the closing
  // tag.
  ASSERT_EQ(lines.size(), 7U);
  EXPECT_EQ(lines[5], "  \"BRANCH 7 8 '1'\",\"NO\"");
  // A stored text that would end the block is written as a value.
  unlinked->SetUnlinkedTexts("</SUBDATA> // x", {"</SUBDATA>"});
  // Unquoted, this text would close the block on the next reading and cut off the elements after
  // it. The trailing comment is not written.
  EXPECT_EQ(i->ElementSubDataText(*unlinked, ' ', 0), "\"</SUBDATA>\"");
}

}  // namespace interface_subdata_test
}  // namespace ky::test
