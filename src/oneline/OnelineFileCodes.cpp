/*
 * Keeps the tables that tie a record's 16-bit code to a display class, so that a diagram file can
 * be read into objects and objects written back. Start-up code fills the one base table through
 * RegisterOnelineObjectClasses; a lookup begins at a window's own table and climbs through the
 * parents. Reading finds the entry by code and runs its reader, which makes an idle object and
 * hands it to ReadRecordInto. Writing goes the other way, from the exact class and the format
 * index to a code. Several classes also get a second factory, through RegisterDrawnDisplayClass,
 * that starts the object in the window's current mode.
 */
#include "oneline/OnelineFileCodes.h"

#include <algorithm>

#include "oneline/DocumentLink.h"
#include "oneline/GroupObject.h"
#include "oneline/OnelineRecord.h"
#include "oneline/OnelineWindow.h"
#include "oneline/Picture.h"
#include "oneline/Polyline.h"
#include "oneline/Shapes.h"
#include "oneline/TextBox.h"
#include "oneline/TextObject.h"
#include "oneline/ValueField.h"

namespace ky {

// Only this table's own entries are checked, so a child table may take a code its parent also has
// and hide the parent's entry. Entries with a null Class are compared by code alone, so several of
// them can stand side by side.
bool TOnelineFileCodeTable::Register(TOnelineFileCode entry) {
  for (const TOnelineFileCode& own : entries_)
    if (own.Code == entry.Code || (entry.Class && own.Class == entry.Class)) return false;
  // Growing the vector can move the entries, so a pointer got from FindCode must not be kept
  // across a later Register on the same table.
  entries_.push_back(std::move(entry));
  return true;
}

// A found entry may have an empty Reader, as the basic point has, and calling an empty
// std::function throws, so test Reader before the call. Null comes back only after the last parent
// has been asked.
const TOnelineFileCode* TOnelineFileCodeTable::FindCode(std::int16_t code) const {
  for (const TOnelineFileCode& own : entries_)
    if (own.Code == code) return &own;
  return parent_ ? parent_->FindCode(code) : nullptr;
}

std::int16_t TOnelineFileCodeTable::CodeOfClass(const TKyObjectClass& cls, int formatIndex) const {
  // An index out of range, such as -1, stands for the current format.
  if (formatIndex < 0 || formatIndex > KyOnelineCurrentFormatIndex)
    formatIndex = KyOnelineCurrentFormatIndex;
  // Classes are compared by address, so a derived class does not match its ancestor's entry. The
  // first entry of the class settles the answer: with MinFormatIndex 83 and format index 82 the
  // result is 0, and the parent is not asked.
  for (const TOnelineFileCode& own : entries_)
    if (own.Class == &cls) return formatIndex >= own.MinFormatIndex ? own.Code : 0;
  return parent_ ? parent_->CodeOfClass(cls, formatIndex) : 0;
}

TOnelineFileCodeTable& BaseOnelineFileCodes() {
  // Built on the first call, so start-up code elsewhere can register without depending on the
  // order of static initialisation. It has no parent, so every search that reaches it ends here.
  static TOnelineFileCodeTable table;
  return table;
}

std::unique_ptr<TScreenObject> ReadRecordInto(std::unique_ptr<TScreenObject> object,
                                              TOnelineReader& reader) {
  // On failure the half-read object is destroyed here and does not reach the window.
  if (!object || !object->ReadRecord(reader)) return nullptr;
  return object;
}

void RegisterOnelineObjectClasses() {
  // The results of Register are ignored on purpose: on a repeated call each entry is refused as a
  // duplicate and the table stays as it was.
  TOnelineFileCodeTable& table = BaseOnelineFileCodes();
  // Basic points are written (as parts of other objects) but never placed in a window.
  table.Register({KyOnelineCodeBasicPoint, &TBasicPoint::StaticClass(), 0, nullptr});
  table.Register({KyOnelineCodeScreenObject, &TScreenObject::StaticClass(), 0,
                  [](TOnelineReader& reader, TNWin& window) {
                    return ReadRecordInto(std::make_unique<TScreenObject>(&window, 0, 0.0, 0.0), reader);
                  }});
  table.Register({KyOnelineCodePokeObject, &TPokeObject::StaticClass(), 0,
                  [](TOnelineReader& reader, TNWin& window) {
                    return ReadRecordInto(std::make_unique<TPokeObject>(&window, 0, 0, 0.0, 0.0), reader);
                  }});
  table.Register({KyOnelineCodeLine, &TLine::StaticClass(), 0, [](TOnelineReader& reader, TNWin& window) {
                    // Objects from a file start idle whatever mode the window is in; the factory
                    // below passes window.Mode instead.
                    return ReadRecordInto(std::make_unique<TLine>(&window, KyObjectModeIdle, 0, 1, 0), reader);
                  }});
  RegisterDrawnDisplayClass(TLine::StaticClass(), [](TNWin& window) {
    return std::make_unique<TLine>(&window, window.Mode, 0, 1, 0);
  });
  table.Register({KyOnelineCodeMeasureLine, &TMeasureLine::StaticClass(), 0, [](TOnelineReader& reader, TNWin& window) {
                    // This constructor call takes no mode, so the idle mode is set separately,
                    // before the record is read.
                    auto line = std::make_unique<TMeasureLine>(&window, false);
                    line->SetMode(KyObjectModeIdle);
                    return ReadRecordInto(std::move(line), reader);
                  }});
  table.Register({KyOnelineCodeRectangle, &TRectangleObject::StaticClass(), 0,
                  [](TOnelineReader& reader, TNWin& window) {
                    return ReadRecordInto(std::make_unique<TRectangleObject>(&window, KyObjectModeIdle, 0, 0, 0, 0, 1, 5),
                                          reader);
                  }});
  table.Register({KyOnelineCodeEllipse, &TEllipseObject::StaticClass(), 0,
                  [](TOnelineReader& reader, TNWin& window) {
                    return ReadRecordInto(std::make_unique<TEllipseObject>(&window, KyObjectModeIdle, 0, 0, 0, 0, 1, 5),
                                          reader);
                  }});
  RegisterDrawnDisplayClass(TRectangleObject::StaticClass(), [](TNWin& window) {
    return std::make_unique<TRectangleObject>(&window, window.Mode, 0, 0, 10, 10, 1, 5);
  });
  RegisterDrawnDisplayClass(TEllipseObject::StaticClass(), [](TNWin& window) {
    return std::make_unique<TEllipseObject>(&window, window.Mode, 0, 0, 10, 10, 1, 5);
  });
  table.Register({KyOnelineCodeText, &TTextObject::StaticClass(), 0, [](TOnelineReader& reader, TNWin& window) {
                    return ReadRecordInto(std::make_unique<TTextObject>(&window, KyObjectModeIdle, 0, 0, ""), reader);
                  }});
  RegisterDrawnDisplayClass(TTextObject::StaticClass(), [](TNWin& window) {
    return std::make_unique<TTextObject>(&window, window.Mode, 0, 0, "");
  });
  table.Register({KyOnelineCodeValueField, &TAnalogObject::StaticClass(), 0,
                  [](TOnelineReader& reader, TNWin& window) {
                    return ReadRecordInto(std::make_unique<TAnalogObject>(&window, KyObjectModeIdle, 0, 0, "", 0, 0), reader);
                  }});
  table.Register({KyOnelineCodeSpinField, &TSpinAnalogObject::StaticClass(), 0,
                  [](TOnelineReader& reader, TNWin& window) {
                    // CodeOfClass looks for the exact class, so the spin field needs an entry of
                    // its own beside the value field.
                    return ReadRecordInto(std::make_unique<TSpinAnalogObject>(&window, KyObjectModeIdle, 0, 0, "", 0, 0),
                                          reader);
                  }});
  // Written from format index 83 on (older formats have no such field).
  table.Register({KyOnelineCodeSupplementalDataField, &TKySupplementalDataFieldObject::StaticClass(), 83,
                  [](TOnelineReader& reader, TNWin& window) {
                    // MinFormatIndex limits writing only. FindCode does not look at it, so a
                    // record with this code is read whatever the format.
                    return ReadRecordInto(
                        std::make_unique<TKySupplementalDataFieldObject>(&window, KyObjectModeIdle, 0, 0, "", 0, 0), reader);
                  }});
  table.Register({KyOnelineCodeDocumentLink, &THTMLLinkObject::StaticClass(), 0,
                  [](TOnelineReader& reader, TNWin& window) {
                    return ReadRecordInto(std::make_unique<THTMLLinkObject>(&window, KyObjectModeIdle, 0, 0), reader);
                  }});
  RegisterDrawnDisplayClass(THTMLLinkObject::StaticClass(), [](TNWin& window) {
    return std::make_unique<THTMLLinkObject>(&window, window.Mode, 0, 0);
  });
  // Written from format index 1 on.
  table.Register({KyOnelineCodeTextBox, &TTextBoxObject::StaticClass(), 1, [](TOnelineReader& reader, TNWin& window) {
                    return ReadRecordInto(std::make_unique<TTextBoxObject>(&window, KyObjectModeIdle, 0, 0), reader);
                  }});
  RegisterDrawnDisplayClass(TTextBoxObject::StaticClass(), [](TNWin& window) {
    return std::make_unique<TTextBoxObject>(&window, window.Mode, 0, 0);
  });
  table.Register({KyOnelineCodePicture, &TImageObject::StaticClass(), 0, [](TOnelineReader& reader, TNWin& window) {
                    return ReadRecordInto(std::make_unique<TImageObject>(&window, KyObjectModeIdle, 0, 0), reader);
                  }});
  // Auxiliary files make pictures from the files they name.
  RegisterDrawnDisplayClass(TImageObject::StaticClass(), [](TNWin& window) {
    return std::make_unique<TImageObject>(&window, window.Mode, 0, 0);
  });
  table.Register({KyOnelineCodeGroupObject, &TMultiplePokeObject::StaticClass(), 0,
                  [](TOnelineReader& reader, TNWin& window) {
                    return ReadRecordInto(std::make_unique<TMultiplePokeObject>(&window, 0, 0.0, 0.0),
                                          reader);
                  }});
  RegisterDrawnDisplayClass(TMultiplePokeObject::StaticClass(), [](TNWin& window) {
    return std::make_unique<TMultiplePokeObject>(&window, window.Mode, 0.0, 0.0);
  });
  // The empty group record: read and dropped.
  table.Register({KyOnelineCodeSelectionGroup, nullptr, 0,
                  [](TOnelineReader& reader, TNWin&) -> std::unique_ptr<TScreenObject> {
                    // The record's one 16-bit value must still be consumed, or the next record
                    // would be read two bytes too early. The null answer looks the same as a
                    // failed read, so the caller has to ask the reader which it was.
                    reader.Int16();
                    return nullptr;
                  }});
}

}  // namespace ky
