// The display-object fields: which fields each class offers, how texts set them, the
// undo stack that every change through them empties, and auxiliary IDs.
#include <gtest/gtest.h>

#include "OnelineTestSupport.h"
#include "objects/FieldTypeTable.h"
#include "oneline/DisplayFieldTypes.h"
#include "objects/ClassLoadScope.h"
#include "oneline/NWinDataModel.h"
#include "oneline/Picture.h"
#include "oneline/Shapes.h"
#include "oneline/TextObject.h"
#include "oneline/ValueField.h"
#include "support/TestCaptions.h"
#include "support/TestMessageSinks.h"

namespace ky::display_fields_test {

using namespace ky::oneline_test;

// Sets and reads display objects through numbered fields as texts, and finds or creates them by
// key through the window's data model. The first tests list what each class offers by walking the
// field types in ascending order, each with its locations, so the expected strings fix the order
// as well as the names. The later ones put texts into fields and check the object, its group or
// layer and the undo stack. The model tests pass a creation mode by reference, which an answer or
// a refusal changes for the calls that follow.
std::string Catalogue(const TKyObjectClass& cls) {
  std::string text;
  for (int ft = 1; ft < KyFieldTypeCount; ++ft) {
    // Filled in by SGGetFieldAvail through a reference, so the bound of the inner loop can grow
    // after its first pass. A type with highest location 3 gives four names, such as SOCrop,
    // SOCrop:1, SOCrop:2 and SOCrop:3.
    int highest = 0;
    for (int loc = 0; loc <= highest; ++loc) {
      // An empty caption means the class does not offer the field here. The type ends there, even
      // if a higher location would have one.
      if (cls.SGGetFieldAvail(static_cast<std::uint16_t>(ft), loc, highest, nullptr).empty()) break;
      text += (text.empty() ? "" : " ") + KyObjectFieldVariableName(static_cast<std::uint16_t>(ft), loc);
    }
  }
  return text;
}

// The fields the subclasses of the screen object answer, offered by the base.
const std::string kSubclassFields =
    "NumericFieldIgnoreDynamicSizing NumericFieldAlwaysShowValue NumericFieldIgnoreDynamicOpenSizing "
    "SOPercent SOAlphaHighlight SOLevel SOSName SOSHighLimit SOSLowLimit SOSZeroDeadbandHigh "
    "SOSZeroDeadbandLow SOSShowHeader SOAuxiliaryID FileName SOShowTypePrefix SOCrop SOCrop:1 SOCrop:2 "
    "SOCrop:3 SOQuality SOQuality:1 SODashed IncrementValue ElementID UseConstantPF SOSymbolSegment "
    "SOAutoDetermineAngle SOShowTextAbove SOShowFlowType SOShowFlowType:1 SOShowFlowType:2 SOShowFlowType:3 "
    "SOShowSymbol SOShowSymbol:1 SOShowSymbol:2 SOShowSymbol:3 SOUseDeviceLimits SOUseStyleLimits "
    "SOUseStyleDeadband SelectableInEditMode SOSLimitRange SOBelongsToGroup SOListObjectsInGroup "
    "ShapeFileName SOSameLevelDisplayPriority SDClassification SDName GeoDataViewStyleName SOLinked";

TEST(DisplayFieldsTest, EachClassOffersItsCatalogue) {
  // The part that the screen object and the poke object share. They differ only in SOClass, which
  // the poke object leaves out, while the group class has a list of its own. A field type added to
  // the base has to be entered here at its place in the numbering.
  const std::string base =
      "SOX SOY SOZoomHigh SOZoomLow SOZoomCond SOAnchored SONumAnchored SOThickness SOSize SOID1 SOID2 "
      "SOIDString ObjectType SOOrientation SOColor SOFillColor SOFontSize SOData Selected SOUseFillColor "
      "MainOneLineFile FontName FontStyles FontColor MWTRID SLName SLShown SOImmobile TextObjectFullText "
      "ShapeFileRecordNumber " + kSubclassFields;
  EXPECT_EQ(Catalogue(TScreenObject::StaticClass()), "BGNum SOClass " + base);
  EXPECT_EQ(Catalogue(TPokeObject::StaticClass()), "BGNum " + base);
  EXPECT_EQ(Catalogue(TMultiplePokeObject::StaticClass()),
            "SOClass SOX SOY SOZoomHigh SOZoomHigh:1 SOZoomLow SOZoomLow:1 SOZoomCond SOAnchored SONumAnchored "
            "SOThickness SOWidth SOOrientation SOColor SOColor:1 SOFillColor SOFontSize Selected "
            "SOUseFillColor MainOneLineFile VariableName FontName FontStyles FontColor SLName SLShown "
            "SOImmobile SONoPan SONoZoom ShapeFileRecordNumber SOStyle TextObjectRotationAngle "
            "NumericFieldSuffix NumericFieldDigits NumericFieldDigitsROD SOAlphaHighlight SOLevel "
            "SOAuxiliaryID SODashed SOTransparency SOIncludeSuffix SelectableInEditMode SOBelongsToGroup "
            "SOListObjectsInGroup ShapeFileName SOSameLevelDisplayPriority SDClassification SDName "
            "GeoDataViewStyleName SOLinked");
  // A class with shape styles offers SOStyle.
  EXPECT_NE(Catalogue(TTestShape::StaticClass()).find("SOStyle"), std::string::npos);
  // The keys: the auxiliary ID after the record's keys (none without a record).
  EXPECT_TRUE(TPokeObject::StaticClass().GetPrimaryKeyFields().empty());
  // The auxiliary ID is an extra key and not a primary one, which is why the model tests give its
  // position apart from the record's keys.
  const std::optional<TSGFieldList> extra = TPokeObject::StaticClass().GetExtraKeyFieldList();
  ASSERT_TRUE(extra);
  ASSERT_EQ(extra->Count(), 1);
  EXPECT_EQ(extra->GetField(0)->FieldType, KyFieldTypeSOAuxiliaryID);
}

// A field a screen class declares is captioned by that class's display-field text; the
// classes below it share it.
TEST(DisplayFieldsTest, TextAndPictureFieldsTakeTheirClasssCaptions) {
  test::TProgramCaptions captions;
  const struct {
    const TKyObjectClass* Class;
    std::uint16_t FieldType;
    std::u16string Caption;
  } cases[] = {
      {&TTextObject::StaticClass(), KyFieldTypeTextObjectFullText, u"Full Text"},
      {&TAnalogObject::StaticClass(), KyFieldTypeTextObjectFullText, u"Full Text"},
      {&TImageObject::StaticClass(), 1697, u"File Name"},
      {&TImageObject::StaticClass(), KyFieldTypeSOTransparency, u"Transparency"},
  };
  // The analog object declares no caption of its own for the full text and must show the one of
  // the text class.
  for (const auto& c : cases) {
    int highest = 0;
    EXPECT_EQ(c.Class->SGGetFieldAvail(c.FieldType, 0, highest, nullptr), c.Caption) << c.Class->ClassName();
  }
}

TEST(DisplayFieldsTest, TextsSetTheFieldsByTheirRules) {
  auto window = NewWindow();
  auto* text = window->AddObject(std::make_unique<TTestText>(window.get(), 0, 0));
  text->StackLevel = KyStackLevelBase;
  const struct {
    const char* Text;
    int Level;
  } levels[] = {{"  top of all", KyStackLevelTop}, {"MIDDLE", KyStackLevelMiddle}, {"bottom", KyStackLevelMiddle},
                {"Background", KyStackLevelBackground}, {"", KyStackLevelBackground}, {"base", KyStackLevelBase}};
  // The cases build on each other, since all act on one object. Case, leading spaces and words
  // after the level are ignored. A text that names no level is accepted but changes nothing, so
  // "bottom" leaves the middle level and the empty text leaves the background level of the case
  // before.
  for (const auto& l : levels) {
    EXPECT_TRUE(text->PutData(KyFieldTypeSOLevel, l.Text));
    EXPECT_EQ(text->StackLevel, l.Level) << l.Text;
  }
  text->Style = KyFontItalic | KyFontUnderline;
  // The list replaces the whole style: italic and underline are gone because the text does not
  // name them.
  ASSERT_TRUE(text->PutData(KyFieldTypeFontStyles, "bold, strikeout"));
  EXPECT_EQ(text->Style, KyFontBold | KyFontStrikeout);
  EXPECT_EQ(text->SGGetField(KyFieldTypeFontStyles, 0, 0, 0), "Bold,Strikeout");
  text->Color = 77;
  // A negative colour is ignored, so 77 stays.
  text->PutData(KyFieldTypeSOColor, "-1");
  EXPECT_EQ(text->Color, 77);
  text->PutData(KyFieldTypeSOColor, "255");
  EXPECT_EQ(text->Color, 255);
  text->PutData(KyFieldTypeSOThickness, "0");
  EXPECT_EQ(text->Thickness, 0);  // no minimum through the fields
  // The third argument is a width: the 0 is padded on the left to four characters.
  EXPECT_EQ(text->SGGetField(KyFieldTypeSOThickness, 0, 4, 0), "   0");
  EXPECT_TRUE(text->PutData(KyFieldTypeSLName, "Overlay"));
  // The layer is found again although the name is written in another case.
  EXPECT_EQ(text->GetLayer(0), window->FindLayer("overlay", false));
  // Fields a class does not support are refused: the second colour needs kind 20.
  EXPECT_FALSE(text->PutData(KyFieldTypeSOColor, "5", 1));
  EXPECT_EQ(text->EnterAuthorityLevel(KyFieldTypeSOColor, 1), KyAuthorityNever);
  EXPECT_EQ(text->EnterAuthorityLevel(KyFieldTypeSOColor, 0), KyAuthorityEditable);
  std::string reason;
  // The object itself is not touched. Hiding its layer is enough to make the validity check return
  // -1 with a reason.
  window->FindLayer("Overlay", false)->Shown = false;
  EXPECT_EQ(text->CheckValidity(0, KyFieldTypeSOColor, 0, reason), -1);
  EXPECT_EQ(reason, "Object is not visible because the screen layer is not visible");
}

TEST(DisplayFieldsTest, AuxiliaryIDsStayUniqueAndEveryChangeEmptiesTheUndoStack) {
  auto window = NewWindow();
  TPokeObject* a = AddBox(*window, 0, 0, 1, 1);
  TPokeObject* b = AddBox(*window, 2, 2, 3, 3);
  // Assigned directly, which bypasses both the check for duplicates and the emptying of the undo
  // stack.
  b->AuxiliaryID = "2";
  // Puts one record on the undo stack, so that finding it empty afterwards proves that the change
  // emptied it.
  auto remember = [&] {
    window->AddUndoRecord(a, KyUndoFormat, std::make_unique<TUndoFormatInteger>(window.get(), 4, 1));
    ASSERT_FALSE(window->UndoStack().IsEmpty());
  };
  remember();
  // Trimmed, the text is "2", which the other box has. The ID is refused and stays "1", yet the
  // undo stack is emptied all the same.
  EXPECT_FALSE(a->PutData(KyFieldTypeSOAuxiliaryID, " 2 "));
  EXPECT_EQ(a->AuxiliaryID, "1");
  EXPECT_TRUE(window->UndoStack().IsEmpty());
  remember();
  EXPECT_TRUE(a->PutData(KyFieldTypeSOAuxiliaryID, " Main "));
  EXPECT_EQ(a->AuxiliaryID, "Main");
  EXPECT_TRUE(window->UndoStack().IsEmpty());
  // A third object of the same record (none here) takes the next number after the last.
  TPokeObject* c = AddBox(*window, 4, 4, 5, 5);
  c->AuxiliaryID = "Main";
  c->MakeAuxiliaryIDUnique();
  EXPECT_EQ(c->AuxiliaryID, "3");
  std::vector<std::string> ids{"BOX_1", "BOX_3"};
  // The sorted list holds the names in use in capitals. Number 1 is taken and 2 is free, so the
  // object becomes "Box_2", and "BOX_2" is inserted between the other two so that the next call
  // sees it.
  c->AssignAuxiliaryID("Box", ids);
  EXPECT_EQ(c->AuxiliaryID, "Box_2");
  EXPECT_EQ(ids, (std::vector<std::string>{"BOX_1", "BOX_2", "BOX_3"}));
}

TEST(DisplayFieldsTest, ObjectsJoinAndLeaveGroupsByName) {
  auto window = NewWindow();
  TPokeObject* a = AddBox(*window, 0, 0, 1, 1);
  TPokeObject* b = AddBox(*window, 5, 5, 6, 6);
  // No group is called G yet, so joining creates it.
  ASSERT_TRUE(a->PutData(KyFieldTypeSOBelongsToGroup, "G"));
  TMultiplePokeObject* group = window->FindGroupObject("g");
  ASSERT_TRUE(group);
  // The group stands in the window's list in place of its member: with both boxes inside, the list
  // has one entry.
  EXPECT_EQ(window->Objects().First()->Item, group);
  ASSERT_TRUE(b->PutData(KyFieldTypeSOBelongsToGroup, "g"));
  EXPECT_EQ(group->MemberCount(), 2);
  EXPECT_EQ(window->Objects().Count(), 1);
  // The extent grows with the second box, whose right edge is at 6.
  EXPECT_EQ(group->XMAX, 6);
  // A group cannot join itself.
  EXPECT_FALSE(group->PutData(KyFieldTypeSOBelongsToGroup, "G"));
  // An empty name takes the box out of its group and back to the end of the window's list. The
  // group stays with its one remaining member.
  ASSERT_TRUE(a->PutData(KyFieldTypeSOBelongsToGroup, ""));
  EXPECT_EQ(group->MemberCount(), 1);
  EXPECT_EQ(window->Objects().Count(), 2);
  EXPECT_EQ(window->Objects().Last()->Item, a);
}

TEST(WindowDataModelTest, DrawnObjectsAreFoundByKeyAndMadeWithTheirID) {
  auto window = NewWindow();
  TNWinDataModel* model = window->GetDisplayModel();
  TKyClassList classes;
  model->GetObjectClasses(classes);
  EXPECT_NE(std::find(classes.begin(), classes.end(), &TMultiplePokeObject::StaticClass()), classes.end());
  EXPECT_EQ(model->GetClassAuthorityLevel(TScreenObject::StaticClass()), KyAuthorityNever);
  TKyKeyLayout keys;
  keys.Class = &TMultiplePokeObject::StaticClass();
  // Position of the auxiliary ID among the texts of a record: 0 is the first one, -1 says that the
  // record has none.
  keys.ExtraKeyPositions = {0};
  std::string error;
  bool created = false;
  std::uint8_t mode = KyCreateNever;
  // With creation switched off a missing object is not made, and the result is null.
  EXPECT_EQ(model->FindOrCreateObject(keys, {"G7"}, error, created, mode), nullptr);
  mode = KyCreateWithoutAsking;
  TKyObject* made = model->FindOrCreateObject(keys, {"G7"}, error, created, mode);
  ASSERT_TRUE(made);
  EXPECT_TRUE(created);
  EXPECT_EQ(static_cast<TScreenObject*>(made)->AuxiliaryID, "G7");
  // The key is trimmed and compared without case, so " g7 " finds the object made as "G7".
  EXPECT_EQ(model->FindOrCreateObject(keys, {" g7 "}, error, created, mode), made);
  EXPECT_FALSE(created);
  // Without the ID the record is the object "1".
  keys.ExtraKeyPositions = {-1};
  EXPECT_EQ(model->BuildKeyText(TMultiplePokeObject::StaticClass(), keys, {}, 1, false, "1"), "Group '1'");
  auto list = model->GetFilteredObjectList(TScreenObject::StaticClass(), KyFilterKindAll, nullptr);
  ASSERT_TRUE(list);
  // Building a key text creates nothing, so G7 is still alone in the window.
  EXPECT_EQ(list->size(), 1u);
}

// A window model whose maximum level is above that of the display types, as a Run-mode
// case's would be.
class TRunModeWindowModel : public TNWinDataModel {
 public:
  using TNWinDataModel::TNWinDataModel;
  int GetMaxAuthorityLevel() const override { return 100000; }
};

TEST(WindowDataModelTest, RectanglesAreFoundByKeyAndIDAndCreationFollowsTheAnswers) {
  auto window = NewWindow();
  TNWinDataModel* model = window->GetDisplayModel();
  TKyKeyLayout keys;
  keys.Class = &TRectangleObject::StaticClass();
  keys.ExtraKeyPositions = {0};
  std::string error;
  bool created = false;
  std::uint8_t mode = KyCreateWithoutAsking;
  // Stays open over the next lookups: an object made during a load has to be found by its key
  // before the load ends.
  TKyClassLoadScope load(*model, TRectangleObject::StaticClass(), nullptr);
  TKyObject* first = model->FindOrCreateObject(keys, {"7"}, error, created, mode);
  ASSERT_TRUE(first && created);
  EXPECT_EQ(model->FindOrCreateObject(keys, {"7"}, error, created, mode), first);
  EXPECT_FALSE(created);
  TKyObject* second = model->FindOrCreateObject(keys, {"8"}, error, created, mode);
  EXPECT_TRUE(second && created && second != first);
  // A record without the ID field is the rectangle "1".
  TKyKeyLayout noID = keys;
  noID.ExtraKeyPositions.clear();
  TKyObject* one = model->FindOrCreateObject(noID, {}, error, created, mode);
  ASSERT_TRUE(one && created);
  EXPECT_EQ(static_cast<TScreenObject*>(one)->AuxiliaryID, "1");
  load.End();
  // The rectangles "7", "8" and "1". The repeated "7" made none.
  EXPECT_EQ(window->Objects().Count(), 3);

  // Asked per record: Yes makes one, No to All stops every later creation without asking.
  test::TQueuedAnswerSink sink;
  IKyMessageSink* former = SetKyMessageSink(&sink);
  // Two answers for three missing records. The second sets the mode to never, so the third lookup
  // returns null without a box.
  sink.answers = {KyResultYes, KyResultNoToAll};
  mode = KyCreateAsk;
  EXPECT_TRUE(model->FindOrCreateObject(keys, {"20"}, error, created, mode));
  EXPECT_FALSE(model->FindOrCreateObject(keys, {"21"}, error, created, mode));
  EXPECT_EQ(mode, KyCreateNever);
  EXPECT_FALSE(model->FindOrCreateObject(keys, {"22"}, error, created, mode));
  EXPECT_EQ(sink.boxes.size(), 2u);
  // The sink is local to the test, so the former one is put back while it still exists.
  SetKyMessageSink(former);
  EXPECT_EQ(window->Objects().Count(), 4);

  // A second model on the same window. Its level alone makes the creation fail, although the mode
  // allows it, and the refusal also sets the mode to never for later records.
  TRunModeWindowModel runModel(window.get());
  mode = KyCreateWithoutAsking;
  error.clear();
  EXPECT_FALSE(runModel.FindOrCreateObject(keys, {"30"}, error, created, mode));
  EXPECT_EQ(error, "Records can not be created in Run Mode");
  EXPECT_EQ(mode, KyCreateNever);
}

TEST(WindowDataModelTest, ALoadLeftByAnExceptionStillTurnsTheWindowsNoticesBackOn) {
  auto window = NewWindow();
  TNWinDataModel* model = window->GetDisplayModel();
  ASSERT_TRUE(window->UserNotices);
  try {
    TKyClassLoadScope load(*model, TRectangleObject::StaticClass(), nullptr);
    EXPECT_FALSE(window->UserNotices);
    EXPECT_TRUE(model->Loading());
    // Leaves the block without calling End, so the window's notices and the loading state are
    // restored by the scope's destructor while the stack unwinds.
    throw std::runtime_error("damaged record");
  } catch (const std::runtime_error&) {
  }
  EXPECT_TRUE(window->UserNotices);
  EXPECT_FALSE(model->Loading());
}

}  // namespace ky::display_fields_test
