// The diagram file and the clipboard stream: the header and window records by format
// index, a diagram of every class saved and reopened, the vertical stretch of old formats,
// damaged files, and copy and paste between windows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>

#include "OnelineTestSupport.h"
#include "foundation/StringClass.h"
#include "oneline/Polyline.h"
#include "support/TestTempPath.h"

namespace ky::file_test {

using namespace ky::oneline_test;

// A failed save is only recorded as a test failure and the bytes written so far still come back.
// ASSERT_TRUE cannot stand here because it returns without a value, which a function with a result
// does not allow.
std::vector<std::uint8_t> Save(TNWin& window, int formatIndex) {
  TKyMemoryStream stream;
  EXPECT_TRUE(window.SaveToFile("", formatIndex, 1, &stream));
  return stream.Bytes();
}

// Loads the bytes into a new window; Error receives the reader's text.
std::unique_ptr<TNWin> Open(const std::vector<std::uint8_t>& bytes, bool& ok, std::string* error = nullptr) {
  // The window is returned whether or not the reading succeeded, so a test can count what a
  // damaged file left in it.
  auto window = NewWindow();
  TKyMemoryStream stream(bytes);
  ok = window->OpenFile("", &stream, error);
  return window;
}

// The pointers are borrowed from the window and stay usable only while it keeps its objects. They
// come in list order, so an index here can be compared with the order in which a test added the
// objects.
std::vector<TScreenObject*> ObjectsOf(const TNWin& window) {
  std::vector<TScreenObject*> list;
  window.Objects().ForEach([&list](TScreenObject* o) { list.push_back(o); });
  return list;
}

TEST(OnelineFileTest, AHeaderOnlyFileOpensAnEmptyDiagram) {
  bool ok = false;
  // Four 16-bit values make the whole header, 8 bytes, and nothing follows it.
  auto window = Open(TBytes().I16(50).I16(0).I16(200).I16(200).Data(), ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(window->Objects().Count(), 0);
  EXPECT_FALSE(window->Modified);
}

TEST(OnelineFileTest, TheFormatIndexDecidesTheWindowRecords) {
  auto window = NewWindow();
  window->WindowText = "North";
  // After the header: the first code, and whether a layer list follows the text.
  const struct {
    // The indexes stand in pairs on both sides of a change: 11 and 12 for the text record, 20 and
    // 21 for the layer list. 0 and 92 are the outer ends of the cases.
    int Index;
    // 0 stands for a file that ends right after its header.
    std::int16_t FirstCode;
    bool Layers;
  } cases[] = {{0, 0, false}, {11, 0, false}, {12, 10022, false}, {20, 10022, false}, {21, 10022, true}, {92, 10022, true}};
  for (const auto& c : cases) {
    const std::vector<std::uint8_t> bytes = Save(*window, c.Index);
    // The comparison below takes the first 8 bytes, so a shorter file has to stop the test here.
    ASSERT_GE(bytes.size(), 8u);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 8),
              TBytes().I16(50).I16(0).I16(200).I16(200).Data());
    if (c.FirstCode == 0) {
      EXPECT_EQ(bytes.size(), 8u) << c.Index;
      continue;
    }
    // Code 10022, its text, then the layer list record or the end.
    const std::vector<std::uint8_t> text = TBytes().I16(10022).Str("North").Data();
    // The text record takes 9 bytes: 2 for the code, 2 for the length and 5 for "North". A file
    // with text but no layer list is therefore 17 bytes long.
    ASSERT_GE(bytes.size(), 8 + text.size()) << c.Index;
    EXPECT_TRUE(std::equal(text.begin(), text.end(), bytes.begin() + 8)) << c.Index;
    const bool more = bytes.size() > 8 + text.size();
    EXPECT_EQ(more, c.Layers) << c.Index;
    if (more) {
      // The code is put together low byte first: 0x4C and 0x27 give 0x274C, which is 10060.
      EXPECT_EQ(bytes[8 + text.size()] | bytes[9 + text.size()] << 8, 10060) << c.Index;
    }
  }
}

TEST(OnelineFileTest, EveryClassSavedAt92ReopensFieldByFieldWithItsAnchors) {
  auto window = NewWindow();
  window->WindowText = "North";
  TScreenLayer* upper = window->FindLayer("Upper", true);
  upper->LowZoom = 0.5;
  // The order of adding fixes the positions checked at the end: this plain object is 0, the box 1,
  // the label 2 and the group 3.
  auto plain = std::make_unique<TScreenObject>(window.get(), KyObjectModeIdle, 3.5, 4.25);
  plain->Color = 0x00FF00;
  plain->SecondColor = 7;
  plain->FontColor = 9;
  plain->Thickness = 3;
  plain->MinZoom = 0.25;
  plain->SetLayer(0, upper);
  TScreenObject* screen = window->AddObject(std::move(plain));
  TPokeObject* box = AddBox(*window, 10, 5, 30, 20);
  box->FillColor = 0x123456;
  box->DeviceNumber = 7;
  box->Immobilized = true;
  box->AuxiliaryID = "B";
  TPokeObject* label = AddBox(*window, 40, 40, 44, 42);
  label->AttachToAnchor(box, true);
  // The two anchors are objects of different classes at different positions, 1 and 0, so a reader
  // that mixed them up would be noticed.
  label->AttachToSecondAnchor(screen);
  auto group = std::make_unique<TMultiplePokeObject>(window.get(), KyObjectModeIdle, 0, 0);
  auto member = std::make_unique<TPokeObject>(window.get(), KyObjectModeIdle, 1, 60, 70);
  member->XMAX = 65;
  // The unique_ptr lets go of the member as it is handed over, so that it does not delete an
  // object the group now holds.
  ASSERT_TRUE(group->AddMember(member.release(), true));
  group->AuxiliaryID = "G";
  window->AddObject(std::move(group));

  const std::vector<std::uint8_t> bytes = Save(*window, 92);
  bool ok = false;
  std::string error;
  auto reopened = Open(bytes, ok, &error);
  ASSERT_TRUE(ok) << error;
  EXPECT_EQ(reopened->WindowText, "North");
  // The layer is looked up with false here, while true was used above to make it; a layer made by
  // the lookup would prove nothing about the file.
  ASSERT_TRUE(reopened->FindLayer("Upper", false));
  EXPECT_EQ(reopened->FindLayer("Upper", false)->LowZoom, 0.5);

  const std::vector<TScreenObject*> before = ObjectsOf(*window);
  const std::vector<TScreenObject*> after = ObjectsOf(*reopened);
  // The loop and the checks after it index both lists alike, so unequal lengths must end the test
  // first.
  ASSERT_EQ(after.size(), before.size());
  // The records below are written object by object, outside a save of the whole window. Anchors go
  // into them as positions, so both windows need their position index built beforehand.
  window->Objects().BuildPositionIndex();
  reopened->Objects().BuildPositionIndex();
  for (std::size_t i = 0; i < before.size(); ++i) {
    // The class objects are compared by address: the reopened object must have the very same
    // class, not merely one with equal fields.
    EXPECT_EQ(&after[i]->Class(), &before[i]->Class()) << i;
    // The record holds every field (anchors as positions): equal records, equal objects.
    EXPECT_EQ(RecordBytes(*after[i], 92), RecordBytes(*before[i], 92)) << i;
  }
  // The anchors are the objects at the stored positions, and they know their followers.
  EXPECT_EQ(after[2]->GetAnchorObject(), after[1]);
  EXPECT_EQ(after[2]->GetSecondAnchorObject(), after[0]);
  EXPECT_EQ(after[1]->CountAnchored(), 1);
  // The cast gives null for an object of another class, which the next line catches before the
  // members are touched.
  auto* reread = dynamic_cast<TMultiplePokeObject*>(after[3]);
  ASSERT_TRUE(reread);
  ASSERT_EQ(reread->MemberCount(), 1);
  // Members are counted from 1, so with a count of 1 this is the only one.
  EXPECT_EQ(reread->Member(1)->X, 60);
}

TEST(OnelineFileTest, OldFormatsGetUnstretchedYAndTheWindowStaysStretched) {
  auto window = NewWindow();
  TPokeObject* box = AddBox(*window, 0, 8, 4, 12);
  window->ApplyYStretch(false, 0.75);
  // 12 * 0.75 = 9: the box now holds the stretched value, and the save must hand it back
  // unchanged.
  ASSERT_EQ(box->Y, 9);
  const std::vector<std::uint8_t> bytes = Save(*window, 30);
  EXPECT_EQ(box->Y, 9);
  EXPECT_TRUE(window->VerticalStretchApplied);
  EXPECT_EQ(window->VerticalStretchFactor, 0.75);
  // The record's float Y (item 2 of the last record, the box's) is unstretched.
  const std::size_t record = bytes.size() - RecordBytes(*box, 30).size();
  // The box is written once more only to learn how long its record is; nothing follows that record
  // in the file, so its start is the file size less this length. A 4-byte float X comes first,
  // hence the offset of 4 for Y, and 9 / 0.75 gives the 12 expected.
  float y = 0;
  std::memcpy(&y, bytes.data() + record + 4, sizeof y);
  EXPECT_EQ(y, 12.0F);
  // Reading an old format stretches it again; a newer one holds the stretched Y already.
  bool ok = false;
  auto old = Open(bytes, ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(old->Objects().First()->Item->Y, 9);
  auto newer = Open(Save(*window, 92), ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(newer->Objects().First()->Item->Y, 9);
}

// Saving in an older format takes the stretch off for the writing only: every stretched value
// and the view are the same bits afterwards, however often it is saved.
TEST(OnelineFileTest, SavingInAnOlderFormatKeepsTheStretchedValuesAndTheViewBitForBit) {
  auto window = NewWindow();
  // Most of these values, like the factor 0.7, have no exact binary form, so dividing by the
  // factor and multiplying again could change their last bits.
  for (double y : {0.1, -7.3, 12345.678, 1e-3, 33.3}) AddBox(*window, 0, y - 1.1, 1, y);
  auto* line = window->AddObject(std::make_unique<TLine>(window.get(), KyObjectModeIdle, 0, 1, 0));
  for (const TLinePoint& v : {TLinePoint{0, 0.7}, TLinePoint{5, -3.1}, TLinePoint{9, 987.654321}}) line->AddPoint(v.X, v.Y);
  line->SetPokeRegion();
  window->ApplyYStretch(true, 0.7);
  // Drawn after the stretch: values no stretch made, which dividing and multiplying again moves.
  AddBox(*window, 2, -53.134 - 1, 3, -53.134);
  AddBox(*window, 4, 98.198 - 1, 5, 98.198);
  const auto values = [&] {
    // The list starts with the four limits of the view, followed by each Y the objects count as
    // stretched. ForEachStretchedY hands out references that could be written to; here they are
    // only read.
    std::vector<double> all{window->XMin(), window->XMax(), window->YMin(), window->YMax()};
    window->Objects().ForEach([&](TScreenObject* o) { o->ForEachStretchedY([&](double& y) { all.push_back(y); }); });
    return all;
  };
  const std::vector<double> before = values();
  // Three saves in a row would let a small rounding error add up. The bytes themselves are not
  // needed.
  for (int i = 0; i < 3; ++i) Save(*window, 30);
  // The vectors are compared with plain equality and no tolerance, so a change in the last bit of
  // one value fails the test.
  EXPECT_EQ(values(), before);
  EXPECT_TRUE(window->VerticalStretchApplied);
  EXPECT_EQ(window->VerticalStretchFactor, 0.7);
}

TEST(OnelineFileTest, ADamagedFileFailsNamingTheRecordAndKeepsWhatWasRead) {
  auto window = NewWindow();
  AddBox(*window, 0, 0, 1, 1);
  TPokeObject* second = AddBox(*window, 2, 2, 3, 3);
  const std::vector<std::uint8_t> good = Save(*window, 92);
  // The file ends with the second record, and its 2-byte code stands before it. Taking both
  // lengths from the file size gives the offset of that code, which is the offset the error text
  // names.
  const std::size_t secondRecord = good.size() - 2 - RecordBytes(*second, 92).size();
  const struct {
    const char* What;
    std::vector<std::uint8_t> Bytes;
    // Objects read completely before the damage stay in the window; the one being read when it
    // failed does not count.
    std::size_t ObjectsKept;
    // Only a part of the message is given, as the check searches for it inside the whole text.
    std::string Error;
  } cases[] = {
      {"cut inside the second record", std::vector<std::uint8_t>(good.begin(), good.end() - 5), 1,
       "Diagram record 10010 at offset " + std::to_string(secondRecord)},
      {"an unknown code after the first record",
       [&] {
         // The copy stops just before the code of the second record, so the two bytes added next,
         // low byte first, are read as a record code.
         std::vector<std::uint8_t> b(good.begin(), good.begin() + static_cast<long>(secondRecord));
         b.push_back(0x39);  // 12345
         b.push_back(0x30);
         return b;
       }(),
       1, "Diagram record 12345 at offset " + std::to_string(secondRecord)},
      {"a lone byte after the records", [&] {
         // Both records are whole here, so both objects are kept, and the offset named is that of
         // the extra byte, the old file size.
         std::vector<std::uint8_t> b = good;
         b.push_back(1);
         return b;
       }(),
       2, "ends inside a record code at offset " + std::to_string(good.size())},
      {"cut inside the header", {50, 0, 0}, 0, "header"},
  };
  for (const auto& c : cases) {
    // It starts as true, so the false expected below can only come from the reader.
    bool ok = true;
    std::string error;
    auto damaged = Open(c.Bytes, ok, &error);
    EXPECT_FALSE(ok) << c.What;
    EXPECT_NE(error.find(c.Error), std::string::npos) << c.What << ": " << error;
    EXPECT_EQ(static_cast<std::size_t>(damaged->Objects().Count()), c.ObjectsKept) << c.What;
  }
}

// The number of damaged copies (the sanitizer build runs 2000).
int DamagedCopies() {
  const char* text = std::getenv("KY_ONELINE_DAMAGED_COPIES");
  // Text that is no number gives 0, and 0 or a negative number falls back to 200, as does a
  // variable that is not set: "2000" gives 2000, "abc" gives 200.
  const int n = text ? std::atoi(text) : 0;
  return n > 0 ? n : 200;
}

TEST(OnelineFileTest, DamagedCopiesOfAFixtureReadWithoutHarm) {
  auto window = NewWindow();
  window->WindowText = "Fixture";
  window->FindLayer("Second", true);
  TPokeObject* anchor = AddBox(*window, 0, 0, 10, 10);
  TPokeObject* follower = AddBox(*window, 20, 20, 30, 30);
  follower->AttachToAnchor(anchor, true);
  auto group = std::make_unique<TMultiplePokeObject>(window.get(), KyObjectModeIdle, 0, 0);
  group->AddMember(new TPokeObject(window.get(), KyObjectModeIdle, 3, 50, 50), true);
  window->AddObject(std::move(group));
  const std::vector<std::uint8_t> good = Save(*window, 92);

  // The seed is fixed and the standard lays down this generator's sequence, so the copy number in
  // a failure message leads back to the same damage on the next run.
  std::mt19937 random(20240611);
  const int copies = DamagedCopies();
  for (int i = 0; i < copies; ++i) {
    std::vector<std::uint8_t> bytes = good;
    // The kinds of damage take turns: 200 copies make 67 cuts, 67 with changed bytes and 66 with a
    // changed run.
    switch (i % 3) {
      case 0:  // cut anywhere
        // The new length runs from 0 to one less than the full size, so at least one byte is lost.
        bytes.resize(random() % bytes.size());
        break;
      case 1:  // a few bytes changed
        // The limit is drawn anew at each test of the loop, which gives one to four changes. The
        // same byte may be hit twice.
        for (int k = 0; k < 1 + static_cast<int>(random() % 4); ++k) bytes[random() % bytes.size()] = static_cast<std::uint8_t>(random());
        break;
      default:  // a run of bytes changed, then cut
        // The run ends before the next index that leaves 15 when divided by 16: starting at 20 it
        // changes bytes 20 to 30. A start on such an index changes nothing.
        for (std::size_t k = random() % bytes.size(); k < bytes.size() && k % 16 != 15; ++k)
          bytes[k] = static_cast<std::uint8_t>(random());
        bytes.resize(bytes.size() - random() % 8);
        break;
    }
    // A changed byte may still give a readable file, so the result itself is not checked, only
    // that it agrees with the error text.
    bool ok = false;
    std::string error;
    auto read = Open(bytes, ok, &error);
    // Failure always comes with its reason, success never with one.
    EXPECT_EQ(ok, error.empty()) << "copy " << i << ": " << error;
    // The fixture holds four objects in all: the anchor, the follower, the group and the group's
    // member. Damage may lose some but must not lead to more.
    ASSERT_LE(read->Objects().Count(), 4) << "copy " << i;
  }
}

TEST(OnelineFileTest, SavingToAFileWritesItWholeAndClearsModified) {
  auto window = NewWindow();
  AddBox(*window, 0, 0, 1, 1);
  const std::string name = ky::test::UniqueTempPath("ky_oneline_file_test.kyd").string();
  std::string error;
  // With a null stream the name decides where the bytes go, the reverse of the Save helper above.
  ASSERT_TRUE(window->SaveToFile(name, 92, 1, nullptr, &error)) << error;
  EXPECT_FALSE(window->Modified);
  auto reopened = NewWindow();
  EXPECT_TRUE(reopened->OpenFile(name, nullptr, &error)) << error;
  EXPECT_EQ(reopened->Objects().Count(), 1);
  EXPECT_EQ(reopened->GetFileName(), UTF8ToWide(name));
  // The file is gone before the last call, so opening by the same name must now fail.
  std::filesystem::remove(name);
  EXPECT_FALSE(reopened->OpenFile(name, nullptr, &error));
}

TEST(OnelineFileTest, TableNamesKeepOnlyTheTablesObjectsUse) {
  auto window = NewWindow();
  TPokeObject* box = AddBox(*window, 0, 0, 1, 1);
  // The unused table is entered first, so leaving it out also means that "roads.dbf" is not simply
  // the first entry of the list.
  window->FindOrAddDBaseTable("unused.dbf");
  box->ShapeFileTable = window->FindOrAddDBaseTable("roads.dbf");
  box->ShapeFileRecordNumber = 4;
  TKyMemoryStream stream;
  TOnelineWriter writer(stream);
  window->WriteDBaseTableNames(writer);
  // The record is a 16-bit count followed by the names, and the count covers only the names
  // written.
  EXPECT_EQ(stream.Bytes(), TBytes().I16(1).Str("roads.dbf").Data());
  auto other = NewWindow();
  // The same name in capitals is already there. The list still has one entry after the reading, so
  // names are matched without regard to case.
  other->FindOrAddDBaseTable("ROADS.DBF");
  stream.SetPosition(0);
  TOnelineReader reader(stream);
  ASSERT_TRUE(other->ReadDBaseTableNames(reader));
  EXPECT_EQ(other->DBaseTables().size(), 1u);
  // The count promises three names but the bytes hold one, so the reading must report failure.
  TKyMemoryStream cut(TBytes().I16(3).Str("a").Data());
  TOnelineReader cutReader(cut);
  EXPECT_FALSE(other->ReadDBaseTableNames(cutReader));
}

// ---- Clipboard ----

TEST(OnelineClipboardTest, CopyingAnEmptySelectionChangesNothing) {
  auto window = NewWindow();
  window->Selection().Add(AddBox(*window, 0, 0, 1, 1), true);
  window->CopyToClipboard(window->Selection(), false);
  // The address of the stream is kept as a mark: if the second copy replaced the clipboard's
  // stream, the check below would see another pointer.
  const TKyMemoryStream* copied = OnelineClipboard().Objects.get();
  ASSERT_TRUE(copied);
  TCountingObserver observer;
  window->AddObserver(&observer);
  window->Selection().Clear();
  // Clearing the selection may itself send a notice, so the list is emptied afterwards and holds
  // only what the copying causes.
  observer.selections.clear();
  window->CopyToClipboard(window->Selection(), false);
  EXPECT_EQ(OnelineClipboard().Objects.get(), copied);
  EXPECT_EQ(OnelineClipboard().Count, 1);
  EXPECT_TRUE(observer.selections.empty());
  // The observer is declared after the window and is destroyed first, so it has to be taken off
  // before the test ends.
  window->RemoveObserver(&observer);
}

TEST(OnelineClipboardTest, FourPastedObjectsCheckOverlapsFiveDoNotAndAllGetUniqueKeys) {
  // Pasting creates objects by their file code, so the code of this class has to be known before
  // the stream is read.
  TOverlapPoke::Register();
  // 4 is the largest number of objects that is still checked for overlaps and 5 the first that is
  // not.
  for (int n : {4, 5}) {
    auto source = NewWindow();
    for (int i = 0; i < n; ++i) {
      auto* box = source->AddObject(std::make_unique<TOverlapPoke>(source.get(), i * 10.0, 0));
      source->Selection().Add(box, true);
    }
    source->CopyToClipboard(source->Selection(), false);
    ASSERT_EQ(OnelineClipboard().Count, n);

    auto target = NewWindow();
    target->WindowText = "Target";
    target->AddObject(std::make_unique<TOverlapPoke>(target.get(), 0, 0));
    target->LastDownX = 100;
    target->LastDownY = 50;
    // The counter is shared by all objects of the class, so it is set back just before the paste
    // to leave out earlier checks.
    TOverlapPoke::Checks() = 0;
    // The paste reads from the stream's current position, so it is put back to the start first.
    OnelineClipboard().Objects->SetPosition(0);
    ASSERT_TRUE(target->PasteFromStream(*OnelineClipboard().Objects, n, nullptr, false));
    EXPECT_EQ(TOverlapPoke::Checks(), n <= 4 ? n : 0) << n;
    EXPECT_EQ(target->Selection().Count(), n);
    EXPECT_EQ(target->WindowText, "Target");
    // Moved to the last press, keeping their places to each other.
    EXPECT_EQ(target->Selection().First()->Item->X, 100);
    // The sources stand 10 apart from X = 0, and the first one lands on 100. The last is then at
    // 130 for four objects and at 140 for five.
    EXPECT_EQ(target->Selection().Last()->Item->X, 100 + (n - 1) * 10.0);
    std::vector<std::string> keys;
    target->Objects().ForEach([&keys](TScreenObject* o) { keys.push_back(o->GetIdentifierText()); });
    // Sorting brings equal keys next to each other, where adjacent_find can see them. The object
    // already in the target is among them, which makes n + 1 keys.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end()) << n;
    EXPECT_EQ(keys.size(), static_cast<std::size_t>(n + 1));
  }
}

}  // namespace ky::file_test
