// The diagram file (.kyd) and the clipboard stream of a window: the container around the
// objects' own records. A file is four header words and then records to its end, each a
// 16-bit code and a body whose length is not stored; the window's file-code table says which
// class reads a code. The same framing carries copied objects between windows.
#include <algorithm>
#include <cmath>
#include <map>

#include "foundation/BufferedMemoryStream.h"
#include "foundation/CaptionLookup.h"
#include "foundation/SafeFileWrite.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "objects/KyObjectText.h"
#include "oneline/GroupObject.h"
#include "oneline/OnelineRecord.h"
#include "oneline/OnelineWindow.h"
#include "oneline/PokeObject.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

// Files written in format index 30 or older hold unstretched Y; their readers stretch.
constexpr int kLastUnstretchedFormat = 30;
constexpr double kDefaultStretch = 0.75;
// Records older than this gave no sequence numbers to objects of one record.
constexpr std::int32_t kSequencedAuxiliaryIDsFrom = OnelineVersionFromDate(2005, 9, 1);
constexpr std::size_t kSaveCapacity = 250000;
constexpr std::size_t kClipboardCapacity = 100000;

std::string RecordError(std::int16_t code, std::int64_t offset, const std::string& reason) {
  return "Diagram record " + std::to_string(code) + " at offset " + std::to_string(offset) + ": " +
         reason;
}

// The window text (format index above 11) and the layer list (above 20).
void WriteWindowRecords(TOnelineWriter& writer, const TNWin& window, int formatIndex) {
  if (formatIndex > 11) {
    writer.Int16(KyOnelineCodeWindowText);
    writer.ShortString(window.WindowText);
  }
  if (formatIndex > 20) {
    writer.Int16(KyOnelineCodeLayerList);
    window.Layers().WriteLayerList(writer, formatIndex);
  }
}

}  // namespace

TOnelineClipboardBuffer& OnelineClipboard() {
  static TOnelineClipboardBuffer buffer;
  return buffer;
}

int TBWin::GetScaledClientWidth() const {
  return static_cast<int>(std::lround(ClientWidth * static_cast<double>(SizeFactor)));
}

int TBWin::GetScaledClientHeight() const {
  return static_cast<int>(std::lround(ClientHeight * static_cast<double>(SizeFactor)));
}

// ---------------------------------------------------------------------------------------
// Writing

bool TNWin::SaveToFile(const std::string& fileName, int formatIndex, int settings, TKyStream* stream,
                       std::string* errorText) {
  // Old formats hold unstretched Y: the stretch is taken off for the writing, and the stretched
  // values are kept and put back exactly afterwards (applying the stretch again would move each
  // value by its last digit on every such save).
  DeleteEmptyGroupObjects();
  std::optional<TStretchedState> stretched;
  if (formatIndex <= kLastUnstretchedFormat && VerticalStretchApplied) {
    stretched = KeepStretchedState();
    RemoveYStretch();
  }

  // The file is written in memory first, in a stream that grows in large steps.
  TBufferedMemoryStream own(static_cast<std::int32_t>(kSaveCapacity));
  TBufferedMemoryStream* memory = nullptr;
  TKyStream* target = stream;
  if (!target) {
    memory = &own;
    target = &own;
  }
  TOnelineWriter writer(*target);
  for (std::int16_t word : KyOnelineFileHeader) writer.Int16(word);
  WriteWindowSettings(writer, settings, formatIndex);
  objects_->BuildPositionIndex();
  WriteWindowRecords(writer, *this, formatIndex);
  int dropped = 0;
  objects_->ForEach([&](TScreenObject* o) {
    if (!o->KeptInFiles()) ++dropped;
    if (memory) memory->GrowIfFull();
    WriteObjectRecord(writer, *o, formatIndex);
  });
  objects_->ResetPositionIndex();
  // Objects the file has no record for (arcs) are not saved silently: one counted line.
  if (dropped > 0) {
    WideString text = GetLogText("GraphObj", "KYS_Log_ObjectsNotKeptInDiagramFile:1");
    text += UTF8ToWide(std::to_string(dropped));
    text += GetLogText("GraphObj", "KYS_Log_ObjectsNotKeptInDiagramFile:2");
    AddMessageToLog(text, false);
  }

  bool ok = !writer.Failed();
  std::string error = writer.ErrorText();
  if (ok && memory) {
    own.SetSize(own.Position());
    const std::vector<std::uint8_t>& bytes = own.Bytes();
    ok = WriteFileSafely(fileName,
                         std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error);
    if (ok) Modified = false;
  }
  if (stretched) RestoreStretchedState(*stretched);
  if (!ok && errorText) *errorText = error.empty() ? "The diagram could not be written." : error;
  return ok;
}

void TNWin::WriteObject(TKyStream& stream, const TScreenLList& group, int formatIndex) {
  TOnelineWriter writer(stream);
  WriteWindowRecords(writer, *this, formatIndex);
  group.ForEach([&](TScreenObject* o) { WriteObjectRecord(writer, *o, formatIndex); });
  stream.SetSize(stream.Position());
}

void TNWin::WriteObjectText(std::vector<std::string>& lines, const TScreenObject& object,
                            const std::string& word) {
  static const std::map<std::string, std::string> words{
      {"TBasicPoint", "BASICPOINT"},   {"TLine", "LINEOBJECT"},
      {"TScreenObject", "SCREENOBJECT"}, {"TPokeObject", "POKEOBJECT"},
      {"TRectangleObject", "RECTANGLEOBJECT"}, {"TEllipseObject", "ELLIPSEOBJECT"},
      {"TTextObject", "TEXTOBJECT"},   {"TAnalogObject", "ANALOGOBJECT"},
      {"TSpinAnalogObject", "SPINANALOGOBJECT"}};
  const auto it = words.find(object.Class().ClassName());
  const std::string type = it != words.end() ? it->second : word;
  if (type.empty()) return;
  lines.push_back(type);
  object.WriteText(lines);
  lines.emplace_back("ENDOBJECT");
}

// ---------------------------------------------------------------------------------------
// Reading

bool TNWin::ReadObject(TOnelineReader& reader, std::int16_t code) {
  bool cont = true;
  std::unique_ptr<TScreenObject> object = CreateObjectFromStream(reader, code, cont);
  if (object && !reader.Failed()) objects_->Add(object.release(), false);
  return cont;
}

bool TNWin::LoadFromFile(const std::string& fileName, bool repaint, TKyStream* stream,
                         std::string* errorText) {
  const bool recording = UndoRecording;
  UndoRecording = false;
  TKyMemoryStream own;
  TKyStream* source = stream;
  std::string error;
  bool ok = true;
  if (!source) {
    ok = own.LoadFromFile(fileName, &error);
    source = &own;
  }
  objects_->Loading = true;
  VerticalStretchApplied = false;
  bool stretchRecord = false;
  std::int32_t firstVersion = 0;
  if (ok) {
    TOnelineReader reader(*source);
    for (int i = 0; i < 4; ++i) reader.Int16();
    if (reader.Failed()) {
      ok = false;
      error = "The diagram file ends inside its header.";
    }
    bool cont = true;
    while (ok && cont && reader.Remaining() > 0) {
      const std::int64_t offset = source->Position();
      const std::int16_t code = reader.Int16();
      if (reader.Failed()) {
        ok = false;
        error = "The diagram file ends inside a record code at offset " + std::to_string(offset) + ".";
        break;
      }
      TScreenLListRec* last = objects_->Last();
      cont = ReadObject(reader, code);
      if (reader.Failed()) {
        ok = false;
        error = RecordError(code, offset, reader.ErrorText());
        break;
      }
      if (firstVersion == 0 && objects_->Last() != last && objects_->Last())
        firstVersion = objects_->Last()->Item->VersionCode;
      // A window-settings record that stops the read (a newer file) fails the load.
      if (!cont) {
        ok = false;
        error = RecordError(code, offset, "the window's settings stop the read of this file");
      }
    }
    stretchRecord = VerticalStretchApplied;
  }
  objects_->Loading = false;
  if (!stretchRecord) {
    // No window record set the stretch: files of old formats are stretched now; newer
    // files hold the stretched Y already (the window writes them so), which only needs
    // the stretch to be known for a later save in an old format.
    if (firstVersion == 0 || firstVersion <= OnelineVersionByIndex(kLastUnstretchedFormat)) {
      ApplyYStretch(true, kDefaultStretch);
    } else {
      VerticalStretchFactor = kDefaultStretch;
      VerticalStretchApplied = true;
    }
  }
  if (repaint && ok) RepaintView();
  LoadFactor = 1.0;
  UndoRecording = recording;
  if (!ok && errorText) *errorText = error;
  return ok;
}

bool TNWin::OpenFile(const std::string& fileName, TKyStream* stream, std::string* errorText) {
  const bool ok = LoadFromFile(fileName, true, stream, errorText);
  RelinkEnabled = false;
  if (ok) {
    BeforeAfterLoad();
    objects_->BuildPositionIndex();
    RelinkAllObjects();
    // Anchors from the positions their records stored.
    objects_->ForEach([this](TScreenObject* o) {
      if (!o->HasValidLink() || !o->IsAnchored()) return;
      auto anchorAt = [&](std::int32_t position) -> TScreenObject* {
        if (position < 0) return nullptr;
        TScreenObject* anchor = objects_->ItemAt(position);
        if (!anchor) return nullptr;
        anchor = anchor->GetFormatSource();
        // An object never hangs on itself.
        return anchor == o || anchor == o->GetFormatSource() ? nullptr : anchor;
      };
      if (TScreenObject* first = anchorAt(o->PendingAnchorIndex1)) o->AttachToAnchor(first, false);
      if (TScreenObject* second = anchorAt(o->PendingAnchorIndex2)) o->AttachToSecondAnchor(second);
    });
    // Boxes their records did not carry.
    objects_->ForEach([](TScreenObject* o) {
      if (auto* poke = dynamic_cast<TPokeObject*>(o))
        if (!poke->StoresBounds()) poke->SetPokeRegion();
    });
    objects_->ResetPositionIndex();
  }
  objects_->ForEach([](TScreenObject* o) {
    if (o->IsAnchored()) o->GetFormatSource()->AnchorPositionStale = true;
  });
  RebuildAnchoredLists();
  AfterLoad(1);
  // Objects their classes marked for removal while loading.
  std::vector<TScreenObject*> marked;
  objects_->ForEach([&marked](TScreenObject* o) {
    if (o->RemoveAfterLoad) marked.push_back(o);
  });
  for (TScreenObject* o : marked) DeleteObject(o, true, false);
  Modified = false;
  RelinkEnabled = true;
  if (!ok) return false;
  FileName = UTF8ToWide(fileName);
  // Files from before sequence numbers: objects sharing an identifier get 1, 2, ...
  const TScreenLListRec* first = objects_->First();
  if (first && first->Item->VersionCode < kSequencedAuxiliaryIDsFrom) {
    std::vector<std::pair<std::string, TScreenObject*>> all;
    objects_->ForEach([&all](TScreenObject* o) {
      all.emplace_back(AsciiUpperText(o->GetKeyTextBase()), o);
    });
    std::stable_sort(all.begin(), all.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < all.size();) {
      std::size_t j = i;
      while (j < all.size() && all[j].first == all[i].first) ++j;
      if (j - i > 1)
        for (std::size_t k = i; k < j; ++k) all[k].second->AuxiliaryID = std::to_string(k - i + 1);
      i = j;
    }
  }
  return true;
}

// ---------------------------------------------------------------------------------------
// Clipboard

void TNWin::CopyToClipboard(const TGroup& group, bool withExtras) {
  if (group.IsEmpty()) return;
  TOnelineClipboardBuffer& buffer = OnelineClipboard();
  buffer.Objects.reset();
  buffer.Extras.reset();
  buffer.Count = 0;
  const auto observers = observers_;
  for (IKyOnelineWindowObserver* o : observers) o->ClipboardCopied(*this, group);
  buffer.Objects = std::make_unique<TBufferedMemoryStream>(static_cast<std::int32_t>(kClipboardCapacity));
  buffer.Extras = std::make_unique<TKyMemoryStream>();
  if (withExtras) {
    WriteClipboardExtras(group, *buffer.Extras);
  } else {
    TOnelineWriter extras(*buffer.Extras);
    extras.Int32(0);
    extras.Int16(0);
  }
  objects_->BuildPositionIndex();
  WriteObject(*buffer.Objects, group, CurrentFormatIndex());
  objects_->ResetPositionIndex();
  buffer.Objects->SetPosition(0);
  buffer.Extras->SetPosition(0);
  buffer.Count = group.Count();
  NotifySelectionChanged(0);
}

bool TNWin::PasteFromStream(TKyStream& stream, int count, const std::vector<TOnelineKeyChange>* keyChanges,
                            bool keepPositions, std::string* errorText) {
  const bool notices = UserNotices;
  UserNotices = false;
  selection_->Clear();
  if (count > 0) BuildKeyIndex();
  TOnelineReader reader(stream);
  bool any = false;
  std::string error;
  auto readOne = [&](TScreenLListRec*& last) {
    const std::int64_t offset = stream.Position();
    last = objects_->Last();
    const std::int16_t code = reader.Int16();
    if (!reader.Failed()) ReadObject(reader, code);
    if (reader.Failed() && error.empty()) error = RecordError(code, offset, reader.ErrorText());
    return !reader.Failed();
  };
  TScreenLListRec* before = nullptr;
  // The window text and the layers lead the stream when its format carries them (a window
  // that copies at a format index of 20 or less writes fewer or none). The window keeps its
  // own text: a paste brings objects, not another window's caption.
  for (int i = 0; i < 2 && error.empty(); ++i) {
    const std::int64_t offset = stream.Position();
    std::int16_t code = 0;
    if (!stream.ReadValue(code)) break;
    stream.SetPosition(offset);
    if (code != KyOnelineCodeWindowText && code != KyOnelineCodeLayerList) break;
    const std::string text = WindowText;
    readOne(before);
    WindowText = text;
  }
  double refX = 0, refY = 0;
  const double targetX = SnapX(LastDownX);
  const double targetY = SnapY(LastDownY);
  for (int i = 1; i <= count && error.empty(); ++i) {
    if (!readOne(before)) break;
    TScreenLListRec* last = objects_->Last();
    if (!last || last == before) continue;
    TScreenObject* object = last->Item;
    any = true;
    if (i == 1) {
      refX = object->X;
      refY = object->Y;
    }
    if (!keepPositions) object->MoveTo(false, true, object->X + targetX - refX, object->Y + targetY - refY);
    if (auto* poke = dynamic_cast<TPokeObject*>(object)) poke->SetPokeRegion();
    selection_->Add(object, true);
    if (keyChanges)
      for (const TOnelineKeyChange& change : *keyChanges)
        if (object->MatchesRecord(change)) break;
    object->LinkObject();
    object->MakeAuxiliaryIDUnique();
    if (count <= 4) object->VerifyOverlappingObject();
  }
  if (count > 0) FreeKeyIndex();
  UserNotices = notices;
  if (any) Modified = true;
  if (!error.empty() && errorText) *errorText = error;
  return any;
}

// ---------------------------------------------------------------------------------------
// dBase tables, group objects and anchors

TOnelineDBaseTable* TNWin::FindOrAddDBaseTable(const std::string& name) {
  for (const auto& table : dBaseTables_)
    if (AsciiSameText(table->Name, name)) return table.get();
  dBaseTables_.push_back(std::make_unique<TOnelineDBaseTable>(name));
  return dBaseTables_.back().get();
}

void TNWin::WriteDBaseTableNames(TOnelineWriter& writer) {
  std::vector<const TOnelineDBaseTable*> used;
  auto note = [&used](const TScreenObject* o) {
    if (o->ShapeFileTable) used.push_back(o->ShapeFileTable);
  };
  ForEachObjectAndMember(*objects_, note);
  for (const TUndoStackRec& entry : undoStack_->Entries())
    if (entry.Object) note(entry.Object);
  // Objects refer to tables by position: unused tables go before the positions are taken.
  std::erase_if(dBaseTables_, [&used](const std::unique_ptr<TOnelineDBaseTable>& t) {
    return std::find(used.begin(), used.end(), t.get()) == used.end();
  });
  writer.Int16(static_cast<std::int16_t>(std::min<std::size_t>(dBaseTables_.size(), 32767)));
  for (std::size_t i = 0; i < dBaseTables_.size() && i < 32767; ++i) writer.ShortString(dBaseTables_[i]->Name);
}

bool TNWin::ReadDBaseTableNames(TOnelineReader& reader) {
  const std::int16_t n = reader.Int16();
  if (!reader.CheckCount(n, 2, "dBase table names")) return false;
  for (int i = 0; i < n; ++i) {
    const std::string name = reader.ShortString();
    if (reader.Failed()) return false;
    FindOrAddDBaseTable(name);
  }
  return true;
}

void TNWin::DeleteEmptyGroupObjects() {
  std::vector<TScreenObject*> empty;
  objects_->ForEach([&empty](TScreenObject* o) {
    if (auto* group = dynamic_cast<TMultiplePokeObject*>(o)) {
      group->RemoveEmptyNestedGroups();
      if (group->MemberCount() == 0) empty.push_back(group);
    }
  });
  for (TScreenObject* group : empty) DeleteObject(group, true, false);
}

TMultiplePokeObject* TNWin::FindGroupObject(std::string_view auxiliaryID) const {
  const std::string wanted = AsciiUpperText(TrimCopy(auxiliaryID));
  TMultiplePokeObject* found = nullptr;
  std::function<void(TScreenObject*)> visit = [&](TScreenObject* o) {
    auto* group = dynamic_cast<TMultiplePokeObject*>(o);
    if (!group || found) return;
    if (AsciiUpperText(TrimCopy(group->AuxiliaryID)) == wanted) {
      found = group;
      return;
    }
    for (TScreenObject* m : group->Members()) visit(m);
  };
  objects_->ForEach(visit);
  return found;
}

void TNWin::RefreshAnchors() {
  ForEachObjectAndMember(*objects_, [](TScreenObject* o) {
    if (o->IsAnchored()) o->GetFormatSource()->AnchorPositionStale = true;
  });
  RebuildAnchoredLists();
  RepaintView();
}

void TNWin::RebuildAnchoredLists() {
  // The members of groups too: a grouped object keeps its anchor, and the anchor's list
  // must know it, or the anchor's end would leave the member pointing at freed memory.
  std::vector<TScreenObject*> all;
  const auto take = [&all](TScreenObject* o) {
    all.push_back(o);
    if (const auto* group = dynamic_cast<const TMultiplePokeObject*>(o)) group->CollectMembers(nullptr, all, 0);
  };
  objects_->ForEach(take);
  for (const TUndoStackRec& entry : undoStack_->Entries())
    if (entry.Kind == KyUndoRemoved && entry.Object) take(entry.Object);
  for (TScreenObject* o : all) o->GetFormatSource()->AnchoredList.clear();
  for (TScreenObject* o : all) {
    TScreenObject* source = o->GetFormatSource();
    if (source->AnchorObject) source->AnchorObject->AddAnchored(o);
    if (source->SecondAnchorObject && source->SecondAnchorObject != source->AnchorObject)
      source->SecondAnchorObject->AddAnchored(o);
  }
}

// ---------------------------------------------------------------------------------------
// The key index

void TNWin::BuildKeyIndex() {
  keyIndex_ = std::make_unique<std::vector<std::pair<std::string, TScreenObject*>>>();
  auto add = [this](TScreenObject* o) {
    keyIndex_->emplace_back(AsciiUpperText(TrimCopy(o->GetIdentifierText())), o);
  };
  ForEachObjectAndMember(*objects_, add);
  std::stable_sort(keyIndex_->begin(), keyIndex_->end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
}

void TNWin::IndexObjectKey(TScreenObject* object) {
  if (!keyIndex_ || !object) return;
  UnindexObjectKey(object);
  std::string key = AsciiUpperText(TrimCopy(object->GetIdentifierText()));
  const auto it = std::upper_bound(keyIndex_->begin(), keyIndex_->end(), key,
                                   [](const std::string& k, const auto& e) { return k < e.first; });
  keyIndex_->insert(it, {std::move(key), object});
}

void TNWin::UnindexObjectKey(TScreenObject* object) {
  if (!keyIndex_) return;
  std::erase_if(*keyIndex_, [object](const auto& e) { return e.second == object; });
}

std::vector<TScreenObject*> TNWin::FindObjectsByIdentifier(std::string_view text) const {
  const std::string key = AsciiUpperText(TrimCopy(text));
  std::vector<TScreenObject*> found;
  if (keyIndex_) {
    auto range = std::equal_range(keyIndex_->begin(), keyIndex_->end(), std::make_pair(key, nullptr),
                                  [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto it = range.first; it != range.second; ++it) found.push_back(it->second);
    return found;
  }
  auto test = [&](TScreenObject* o) {
    if (AsciiUpperText(TrimCopy(o->GetIdentifierText())) == key) found.push_back(o);
  };
  ForEachObjectAndMember(*objects_, test);
  return found;
}

}  // namespace ky
