// Display auxiliary files into a diagram window: added objects follow their stack levels
// after the old ones; a missing file is reported and changes nothing, nor the process's
// folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "oneline/OnelineTestSupport.h"
#include <sstream>
#include "plots/grids/PlotRecordServices.h"
#include "oneline/CustomColors.h"
#include "files/AuxFileLoader.h"
#include "case/OPFSystem.h"
#include "oneline/io/DisplayAuxFile.h"
#include "support/ScriptTestServices.h"
#include "support/TestCaptions.h"
#include "support/TestLogSinks.h"
#include "support/TestMessageSinks.h"
#include "files/CustomAuxFileData.h"
#include "objects/SubDataLineSource.h"
#include "oneline/DisplayFieldTypes.h"
#include "oneline/Picture.h"
#include "oneline/Polyline.h"
#include "oneline/TextObject.h"
#include "oneline/symbols/LineSymbols.h"
#include "support/TestTempPath.h"

namespace ky::display_aux_file_test {

using namespace ky::oneline_test;

// Drawn display types of the test at a fixed stack level.
template <int Level>
class TLevelBox : public TPokeObject {
 public:
  // The window is handed to the base with a zero place, and the level is cast to the 16-bit
  // StackLevel. A display file's fields are applied after construction, so a record that names no
  // level leaves the one set here.
  explicit TLevelBox(TNWin* window) : TPokeObject(window, KyObjectModeIdle, 0, 0, 0) {
    StackLevel = static_cast<std::int16_t>(Level);
  }
  // The class record is a function-local static, built once on first use and separately for each
  // Level. TTopBox and TBaseBox therefore register as two display types although they share this
  // template.
  static const TKyObjectClass& StaticClass() {
    static const TScreenObjectClass cls(
        [] {
          TKyObjectClassSpec spec;
          // Only the top level gets the name TTopBox; another Level would also be called TBaseBox.
          // The DATA blocks below name these types without the leading T.
          spec.ClassName = Level == KyStackLevelTop ? "TTopBox" : "TBaseBox";
          spec.Parent = &TPokeObject::StaticClass();
          return spec;
        }(),
        TScreenObjectClassSpec{KyScreenObjectFormatKinds, nullptr, {}});
    return cls;
  }
  const TKyObjectClass& Class() const override { return StaticClass(); }
};
using TTopBox = TLevelBox<KyStackLevelTop>;
using TBaseBox = TLevelBox<KyStackLevelBase>;

TEST(DisplayAuxFileTest, AddedObjectsFollowTheirStackLevelsAfterTheOldOnes) {
  test::RegisterScriptServices();
  RegisterOnelineObjectClasses();
  // The factory gives the loader a way to make a box for a CREATE record. It has to be registered
  // before the load, since the file refers to the type by name only.
  RegisterDrawnDisplayClass(TTopBox::StaticClass(), [](TNWin& w) { return std::make_unique<TTopBox>(&w); });
  RegisterDrawnDisplayClass(TBaseBox::StaticClass(), [](TNWin& w) { return std::make_unique<TBaseBox>(&w); });
  auto window = NewWindow();
  TPokeObject* old = AddBox(*window, 0, 0, 5, 5);
  // The old box is put at the top level on purpose. If the load sorted the whole window by level,
  // the base box B1 would land before it and the expected order would fail.
  old->StackLevel = KyStackLevelTop;
  const std::string file = test::UniqueTempPath("display.axd").string();
  {
    std::ofstream out(file);
    // The top box is written first, so plain file order would give T1, B1. The expected B1, T1 can
    // come only from the stack levels.
    out << "DATA (TopBox, [SOAuxiliaryID, SOX, SOY], AUXCSV, CREATE)\n{\n\"T1\", 1, 2\n}\n"
           "DATA (BaseBox, [SOAuxiliaryID, SOX, SOY], AUXCSV, CREATE)\n{\n\"B1\", 3, 4\n}\n";
  }
  // Taken before the load, so that a change of the process's folder left behind by the loader
  // shows in the comparison after it.
  const auto folder = std::filesystem::current_path();
  ASSERT_TRUE(LoadDisplayAuxFile(file, *window, 1));
  EXPECT_EQ(std::filesystem::current_path(), folder);
  std::vector<std::string> order;
  // The old box is recognised by its pointer, because the test gives it no auxiliary identifier.
  window->Objects().ForEach([&](TScreenObject* o) { order.push_back(o == old ? "old" : o->AuxiliaryID); });
  EXPECT_EQ(order, (std::vector<std::string>{"old", "B1", "T1"}));
}

TEST(DisplayAuxFileTest, AMissingFileIsReportedAndChangesNothing) {
  test::RegisterScriptServices();
  test::TProgramCaptions captions;
  test::TQueuedAnswerSink sink;
  // The sink is a local object installed in a process-wide place, so the previous one is kept and
  // must be put back before this function ends.
  IKyMessageSink* previous = SetKyMessageSink(&sink);
  auto window = NewWindow();
  AddBox(*window, 0, 0, 5, 5);
  const bool loaded = LoadDisplayAuxFile(test::UniqueTempPath("missing.axd").string(), *window, 1);
  // Restored before the first check: a failing ASSERT returns from the test at once and would
  // otherwise leave the global pointing at a destroyed sink.
  SetKyMessageSink(previous);
  EXPECT_FALSE(loaded);
  EXPECT_EQ(window->Objects().Count(), 1);
  // Exactly one message box is expected: the failure is told to the user once, not silently and
  // not repeatedly.
  ASSERT_EQ(sink.boxes.size(), 1u);
}

TEST(DisplayAuxFileTest, LinesTakeTheirVertexBlocksAndTextsTheirText) {
  test::RegisterScriptServices();
  test::TProgramCaptions captions;
  RegisterOnelineObjectClasses();
  auto window = NewWindow();
  const std::string file = test::UniqueTempPath("lines.axd").string();
  {
    std::ofstream out(file);
    // L1 is well formed and has a comment line inside its block. L2 has an empty place between two
    // commas, L3 has three bare numbers and so no partner for the last, and L4 has a bracket of
    // three numbers.
    out << "DATA (Line, [SOAuxiliaryID], AUXCSV, CREATE)\n{\n"
           "\"L1\"\n<SUBDATA Line>\n// Coordinates are x,y\n[1, 2], [3, 4]\n</SUBDATA>\n"
           "\"L2\"\n<SUBDATA Line>\n[1, 2],, [3, 4]\n</SUBDATA>\n"
           "\"L3\"\n<SUBDATA Line>\n1 2 3\n</SUBDATA>\n"
           "\"L4\"\n<SUBDATA Line>\n[5, 6], [7, 8, 9]\n</SUBDATA>\n}\n"
           "DATA (Text, [SOAuxiliaryID, SOX, SOY, TextObjectFullText, TextObjectRotationAngle], AUXCSV, CREATE)\n{\n"
           "\"T1\", 1, 2, \"North yard\", 45\n}\n";
  }
  test::TRecordingLog log;
  // The result is not checked here; what matters is which records survive. The damaged lines must
  // not stop the Text block that follows them from being read.
  LoadDisplayAuxFile(file, *window, 1, &log);
  std::vector<std::string> ids;
  window->Objects().ForEach([&](TScreenObject* o) { ids.push_back(o->AuxiliaryID); });
  // A line with a damaged block is dropped whole instead of being kept with part of its vertices.
  // This is an ASSERT because First() and Last() are dereferenced below.
  ASSERT_EQ(ids, (std::vector<std::string>{"L1", "T1"}));
  const auto* text = dynamic_cast<const TTextObject*>(window->Objects().Last()->Item);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->Text, "North yard");
  EXPECT_EQ(text->Rotation, 45);
  const auto* line = dynamic_cast<const TLine*>(window->Objects().First()->Item);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->Vertices, (std::vector<TLinePoint>{{1, 2}, {3, 4}}));
  // Each kind of damage has its own wording in the log, so a reader of the log can tell the three
  // faults apart.
  for (const char* warning : {"invalid delimiter", "odd number", "exactly two"})
    EXPECT_TRUE(log.Has(warning)) << warning;
}

TEST(DisplayAuxFileTest, PicturesLoadTheirFilesAndThoseWithNothingToShowGo) {
  test::RegisterScriptServices();
  test::TProgramCaptions captions;
  RegisterOnelineObjectClasses();
  const std::filesystem::path folder = test::UniqueTempPath("aux-pictures");
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "yard.bmp", std::ios::binary) << "BM-bytes";
  std::ofstream(folder / "notes.txt") << "no picture";
  // A file's bytes must be of the kind its extension names.
  std::ofstream(folder / "renamed.gif", std::ios::binary) << "BM-bytes";
  // The bytes begin with the GIF signature that the extension promises, which makes this the
  // accepted counterpart of renamed.gif.
  std::ofstream(folder / "crest.gif", std::ios::binary) << "GIF89a-bytes";
  auto window = NewWindow();
  // A picture held in the diagram without a file keeps its own when a file changes it.
  auto* held = window->AddObject(std::make_unique<TImageObject>(window.get(), KyObjectModeIdle, 0, 0));
  // The identifier matches the first record of the file, so that record changes this picture and
  // does not add a second one.
  held->AuxiliaryID = "P0";
  held->Encoded = {1, 2};
  {
    std::ofstream out(folder / "pictures.axd");
    // The rows cover an existing picture with an empty file name, a good file, a file that does
    // not exist, an extension that is no picture, bytes that contradict the extension, and a good
    // GIF. File names are bare, and the files lie beside the auxiliary file.
    out << "DATA (Picture, [SOAuxiliaryID, SOX, SOY, FileName, SOCrop:0, SOQuality:1], AUXCSV, CREATE)\n{\n"
           "\"P0\", 5, 5, \"\", 0, 50\n"
           "\"P1\", 0, 0, \"yard.bmp\", 25, 60\n"
           "\"P2\", 0, 0, \"missing.bmp\", 0, 50\n"
           "\"P3\", 0, 0, \"notes.txt\", 0, 50\n"
           "\"P4\", 0, 0, \"renamed.gif\", 0, 50\n"
           "\"P5\", 0, 0, \"crest.gif\", 0, 50\n}\n";
  }
  test::TRecordingLog log;
  LoadDisplayAuxFile((folder / "pictures.axd").string(), *window, 1, &log);
  std::vector<std::string> ids;
  window->Objects().ForEach([&](TScreenObject* o) { ids.push_back(o->AuxiliaryID); });
  // P2, P3 and P4 end with nothing to show and are gone after the load, while the good records
  // around them stay in file order.
  ASSERT_EQ(ids, (std::vector<std::string>{"P0", "P1", "P5"}));
  EXPECT_TRUE(log.Has("renamed.gif\" does not hold a .gif picture"));
  EXPECT_FALSE(log.Has("crest.gif"));

  // The new X proves that the record was applied to the held picture, so the unchanged bytes below
  // are kept by rule and not because the row was skipped.
  EXPECT_EQ(held->X, 5);
  EXPECT_EQ(held->Encoded, (std::vector<std::uint8_t>{1, 2}));
  const TImageObject* loaded = nullptr;
  window->Objects().ForEach([&](TScreenObject* o) {
    // Found by identifier, not by position; the pointer stays null when P1 is absent or is not a
    // picture, which the ASSERT below catches.
    if (o->AuxiliaryID == "P1") loaded = dynamic_cast<const TImageObject*>(o);
  });
  ASSERT_NE(loaded, nullptr);
  const std::string bytes = "BM-bytes";
  // The file's eight bytes are stored as they are, with no decoding, which is why text that merely
  // starts like a bitmap is enough here.
  EXPECT_EQ(loaded->Encoded, (std::vector<std::uint8_t>(bytes.begin(), bytes.end())));
  EXPECT_EQ(loaded->Format, TImageObject::Bitmap);
  // The file gives crops in percent and the object keeps a fraction: 25 becomes 0.25, and reading
  // the field back gives 25.0 again.
  EXPECT_FLOAT_EQ(loaded->CropLeft, 0.25f);
  EXPECT_EQ(loaded->Contrast, 60);
  EXPECT_EQ(loaded->SGGetField(KyFieldTypeSOCrop, 0, 0, 1), "25.0");

  // Files name the picture's file first and its quality and crops last.
  TSGFieldList fields;
  TImageObject::StaticClass().addFileFormatFields(fields);
  // Guards the index Count() - 6 below, which would be negative or fall on the file name field in
  // a shorter list.
  ASSERT_GT(fields.Count(), 6);
  EXPECT_EQ(fields.GetField(0)->FieldType, KyFieldTypeFileName);
  EXPECT_EQ(fields.GetField(fields.Count() - 6)->FieldType, KyFieldTypeSOQuality);
  EXPECT_EQ(fields.GetField(fields.Count() - 1)->FieldType, KyFieldTypeSOCrop);
  // The crop fields share one field type and differ by Location; the one at location 3 closes the
  // list.
  EXPECT_EQ(fields.GetField(fields.Count() - 1)->Location, 3);
  std::filesystem::remove_all(folder);
}

// A display file written with pictures saves each beside it (a name of its own, never over a
// file there, never outside the folder), and the file read into another window brings them
// back.
TEST(DisplayAuxFileTest, PicturesWrittenWithADisplayFileGoBesideItAndComeBack) {
  test::RegisterScriptServices();
  test::TProgramCaptions captions;
  RegisterOnelineObjectClasses();
  const std::filesystem::path folder = test::UniqueTempPath("aux-picture-write");
  std::filesystem::create_directories(folder);
  // This takes the first generated name beforehand, so the picture without a name must move on to
  // Image_2.bmp.
  std::ofstream(folder / "Image_1.bmp") << "kept";
  auto window = NewWindow();
  // The third byte differs between the two pictures, so the comparison at the end also notices
  // swapped or duplicated contents.
  const std::vector<std::vector<std::uint8_t>> bytes = {{'B', 'M', 1}, {'B', 'M', 2}};
  // One picture has no stored name, the other a name that climbs out of the folder. Only the last
  // part of the second, outside.bmp, may be used.
  for (const char* stored : {"", "../outside.bmp"}) {
    auto* picture = window->AddObject(std::make_unique<TImageObject>(window.get(), KyObjectModeIdle, 0, 0));
    picture->FileName = stored;
    // Count() already includes the picture just added, so the index is 0 for the first and 1 for
    // the second.
    picture->Encoded = bytes[window->Objects().Count() - 1];
  }
  std::string error;
  ASSERT_TRUE(WriteDisplayAuxFile(*window->GetDisplayModel(), (folder / "yard.axd").string(), false, error)) << error;
  std::ifstream kept(folder / "Image_1.bmp");
  std::string text;
  kept >> text;
  // The old file still has its own text, so the writer did not replace it.
  EXPECT_EQ(text, "kept");
  EXPECT_TRUE(std::filesystem::exists(folder / "Image_2.bmp"));
  EXPECT_TRUE(std::filesystem::exists(folder / "outside.bmp"));
  EXPECT_FALSE(std::filesystem::exists(folder.parent_path() / "outside.bmp"));

  auto second = NewWindow();
  LoadDisplayAuxFile((folder / "yard.axd").string(), *second, 1);
  std::vector<std::vector<std::uint8_t>> read;
  second->Objects().ForEach([&](TScreenObject* o) {
    if (const auto* picture = dynamic_cast<const TImageObject*>(o)) read.push_back(picture->Encoded);
  });
  // Both pictures must return with the same bytes and in the order in which they stood in the
  // first window.
  EXPECT_EQ(read, bytes);
  std::filesystem::remove_all(folder);
}

// The program's custom colours are a record of every data model: an auxiliary file's
// CustomColors block adds its colours to the set, a written one carries them, and the
// overwrite field written true empties the set.
TEST(DisplayAuxFileTest, CustomColoursTravelInTheirRecordsBlock) {
  test::RegisterScriptServices();
  test::TProgramCaptions captions;
  RegisterPlotRecordServices();
  RegisterDisplayAuxSubDataHandlers();
  // The set is shared by the whole process, so it is emptied first; colours left by an earlier
  // test would upset the counts below.
  ProgramCustomColors().Clear();
  const std::filesystem::path folder = test::UniqueTempPath("custom-colours");
  std::filesystem::create_directories(folder);
  {
    std::ofstream out(folder / "colours.aux");
    // The third entry is not a number. It is passed over without failing the load, so two colours
    // are counted and not three.
    out << "DATA (CustomColors, [CustomColorsOverwrite])\n{\n\"NO\"\n<SUBDATA CustomColors>\n  255\n  65280\n"
           "  word\n</SUBDATA>\n}\n";
  }
  auto ps = std::make_unique<TOPFSystem>("Colours");
  TKyGenericDataModel* model = ps.get();
  test::TRecordingLog log;
  std::string error;
  ASSERT_TRUE(LoadAuxFile((folder / "colours.aux").string(), model, 0, &log, error)) << error;
  ASSERT_EQ(ProgramCustomColors().Count(), 2);
  // Slots are numbered from 1 and follow the order of the block.
  EXPECT_EQ(ProgramCustomColors().Slot(1), 255);
  EXPECT_EQ(ProgramCustomColors().Slot(2), 65280);
  // Written back, the record carries the set.
  const std::optional<std::vector<TKyObject*>> records =
      model->GetFilteredObjectList(TCustomColorsRecord::StaticClass(), KyFilterKindAll, nullptr);
  // The whole set is one record, however many colours it holds. The optional is tested first
  // because it is empty when no list could be had.
  ASSERT_TRUE(records && records->size() == 1U);
  std::ostringstream written;
  ASSERT_TRUE(TCustomAuxFileData::WriteDataSection(written, *model, error, TAuxWriteOptions{}, *records, nullptr,
                                                   TCustomColorsRecord::StaticClass()))
      << error;
  EXPECT_NE(written.str().find("<SUBDATA CustomColors>"), std::string::npos) << written.str();
  EXPECT_NE(written.str().find("65280"), std::string::npos);
  // Overwrite YES empties the set.
  {
    std::ofstream out(folder / "clear.aux");
    // There is no colour block here, so the emptying must come from the YES field alone.
    out << "DATA (CustomColors, [CustomColorsOverwrite])\n{\n\"YES\"\n}\n";
  }
  ASSERT_TRUE(LoadAuxFile((folder / "clear.aux").string(), model, 0, &log, error)) << error;
  EXPECT_EQ(ProgramCustomColors().Count(), 0);
  std::filesystem::remove_all(folder);
}

TEST(DisplayAuxFileTest, OneRecordTypeIsWrittenOnlyWhenTheDisplayHoldsRecordsOfIt) {
  test::RegisterScriptServices();
  RegisterOnelineObjectClasses();
  auto window = NewWindow();
  const std::filesystem::path file = test::UniqueTempPath("one-type.axd");
  struct Case {
    const char* type;
    bool written;
    const char* expected;  // in the file, or in the reason
  };
  // A new window already has a layer to write, a known type may have no records, and an unknown
  // type is refused with a reason of its own.
  const Case cases[] = {
      {"ScreenLayer", true, "Default Layer"},
      {"Text", false, "no Text records"},
      {"NoSuchType", false, "no records of type \"NoSuchType\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // Removed before each case, so that a file found afterwards was made by this very call.
    // Removing a file that is not there is no error.
    std::filesystem::remove(file);
    std::string error;
    EXPECT_EQ(WriteDisplayAuxRecordsOfType(*window->GetDisplayModel(), c.type, file.string(), error), c.written);
    EXPECT_EQ(std::filesystem::exists(file), c.written);
    if (c.written) {
      std::ifstream in(file);
      const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      EXPECT_NE(text.find(std::string("DATA (") + c.type), std::string::npos);
      EXPECT_NE(text.find(c.expected), std::string::npos);
    } else {
      EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
  }
  // Objects sharing an identifier are told apart first, so that each record names one object.
  for (const char* text : {"a", "b"})
    window->AddObject(std::make_unique<TTextObject>(window.get(), KyObjectModeIdle, 0, 0, text))->AuxiliaryID = "1";
  std::string error;
  // Writing changes the identifiers of the window's own objects, not just the text written: both
  // start as "1" and are read back from the window below.
  ASSERT_TRUE(WriteDisplayAuxRecordsOfType(*window->GetDisplayModel(), "Text", file.string(), error)) << error;
  std::vector<std::string> ids;
  window->Objects().ForEach([&](TScreenObject* o) { ids.push_back(o->AuxiliaryID); });
  ASSERT_EQ(ids.size(), 2U);
  EXPECT_NE(ids[0], ids[1]);
  std::ifstream in(file);
  const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The quotes are part of the search, so that an identifier such as 1 is not found inside a
  // longer one.
  for (const std::string& id : ids) EXPECT_NE(written.find("\"" + id + "\""), std::string::npos) << written;
  std::filesystem::remove(file);
}

// A branch symbol's record carries its body's vertex block: written with the symbol and read
// back into a new symbol's body, whose box the symbol takes.
TEST(DisplayAuxFileTest, BranchSymbolsCarryTheirBodysVertices) {
  test::RegisterScriptServices();
  RegisterOnelineObjectClasses();
  // The factory passes no body and blank ends, so the vertices found after the load can come only
  // from the file.
  RegisterDrawnDisplayClass(TACLineGenericObject::StaticClass(), [](TNWin& w) {
    return std::make_unique<TACLineGenericObject>(&w, 0, 0, 0, 0, "");
  });
  auto source = NewWindow();
  auto body = std::make_unique<TLine>(source.get(), KyObjectModeIdle, 0, 1, 0);
  // A fraction and a negative value are included, and all of them are exact in binary, so the
  // vertices can be compared for equality after the trip through text.
  for (const TLinePoint& p : {TLinePoint{1, 2}, TLinePoint{3.5, 4}, TLinePoint{10, -6.25}}) body->AddPoint(p.X, p.Y);
  source->AddObject(std::make_unique<TACLineGenericObject>(source.get(), 0, 0, 1, 2, "1", std::move(body)))
      ->AuxiliaryID = "B1";
  const std::filesystem::path file = test::UniqueTempPath("branch.axd");
  std::string error;
  ASSERT_TRUE(WriteDisplayAuxRecordsOfType(*source->GetDisplayModel(), "DisplayBranch", file.string(), error)) << error;
  std::ifstream in(file);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("<SUBDATA Line>"), std::string::npos) << text;

  auto target = NewWindow();
  ASSERT_TRUE(LoadDisplayAuxFile(file.string(), *target, 1));
  ASSERT_EQ(target->Objects().Count(), 1);
  const auto* line = dynamic_cast<const TACLineGenericObject*>(target->Objects().First()->Item);
  ASSERT_NE(line, nullptr);
  ASSERT_NE(line->GetLineBody(), nullptr);
  EXPECT_EQ(line->GetLineBody()->Vertices, (std::vector<TLinePoint>{{1, 2}, {3.5, 4}, {10, -6.25}}));
  const TLine& read = *line->GetLineBody();
  // The symbol keeps a box apart from its body's, and the two must agree after a load or the
  // symbol would have the extent of its old shape.
  EXPECT_EQ(std::vector<double>({line->XMIN, line->YMIN, line->XMAX, line->YMAX}),
            std::vector<double>({read.XMIN, read.YMIN, read.XMAX, read.YMAX}));
  // Two boxes that were both never updated would also agree; the vertex at x = 10 rules that out.
  EXPECT_GE(line->XMAX, 10);
  std::filesystem::remove(file);
}

// A branch symbol's block that leaves its body fewer than two vertices, or that is damaged,
// is refused and the body keeps its vertices (and the symbol its recorded anchor bus); a good
// one replaces them and clears the recorded bus.
TEST(DisplayAuxFileTest, BranchBlocksThatLeaveNoLineAreRefused) {
  RegisterDisplayAuxSubDataHandlers();
  auto window = NewWindow();
  auto body = std::make_unique<TLine>(window.get(), KyObjectModeIdle, 0, 1, 0);
  body->AddPoint(1, 2);
  body->AddPoint(3, 4);
  // The symbol stays on the stack and is not added to the window. It is declared after the window,
  // so it is destroyed before the window it points to.
  TACLineGenericObject line(window.get(), 0, 0, 1, 2, "1", std::move(body));
  // The handler is looked up by a pair, the class of the owner and the class of the block, because
  // a Line block can sit inside a record that is not a line.
  const TAuxSubDataHandler* handler = FindAuxSubDataHandler(line.Class(), TLine::StaticClass());
  ASSERT_NE(handler, nullptr);
  // The lines are taken by value, so the source has a list of its own that lives until the handler
  // has returned.
  const auto read = [&](std::vector<std::string> lines) {
    TSubDataLineList source(lines);
    return handler->Read(line, source, ',', nullptr);
  };
  const std::vector<TLinePoint> before{{1, 2}, {3, 4}};
  // A nonzero value makes clearing visible: it must still be 2 after each refused block and 0
  // after the accepted one.
  line.CachedBranchKey = 2;
  // The blocks give no vertex, one vertex, and one good vertex followed by a damaged one. The last
  // shows that points read before the damage must not reach the body.
  for (const std::vector<std::string>& lines : std::vector<std::vector<std::string>>{
           {"</SUBDATA>"}, {"[5, 6]", "</SUBDATA>"}, {"[5, 6], [7, x]", "</SUBDATA>"}}) {
    EXPECT_FALSE(read(lines)) << lines[0];
    EXPECT_EQ(line.GetLineBody()->Vertices, before) << lines[0];
    EXPECT_EQ(line.CachedBranchKey, 2) << lines[0];
  }
  // Two vertices are the least a body may have. They replace the old pair; if they were appended,
  // the body would hold four.
  EXPECT_TRUE(read({"[5, 6], [70, 8]", "</SUBDATA>"}));
  EXPECT_EQ(line.CachedBranchKey, 0);
  EXPECT_EQ(line.GetLineBody()->Vertices, (std::vector<TLinePoint>{{5, 6}, {70, 8}}));
  // The box follows the new vertices here too, where the handler is called directly and no file
  // load has run.
  EXPECT_EQ(line.XMAX, line.GetLineBody()->XMAX);
}

}  // namespace ky::display_aux_file_test
