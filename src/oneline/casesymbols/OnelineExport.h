// The case diagram written for outside viewers: the Java-compatible oneline (".kyj", most
// significant byte first) and the interactive 3D oneline (".ky3", native byte order). Each
// file is a header of the window's view and display settings followed by the records of the
// window's objects by stack level, base to top; an object is written when its class has a
// code in the file's table and a record writer, and it links to the case.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace ky {

class TKyFormGeneric;
class TKyStream;
class TScreenObject;
class TTextObject;

// Writes an object's own record (after its code) for the version.
using TKyExportRecordWriter = std::function<void(const TScreenObject& object, TKyStream& stream, int version)>;
// The record writers of the classes (by class name), registered at start-up by the
// libraries of the classes.
void RegisterJavaRecordWriter(const std::string& className, TKyExportRecordWriter writer);
void Register3DRecordWriter(const std::string& className, TKyExportRecordWriter writer);
// The codes of the exact classes in the two files (0: not written).
std::int16_t JavaObjectCode(const std::string& className);
std::int16_t ThreeDObjectCode(const std::string& className);

// The whole file into the stream. With a version above 0 the Java file starts with the
// version and the MVA base. A text longer than the 255 characters its length byte allows
// refuses the Java file: false with the reason, and nothing is written to the stream.
bool WriteJavaOnelineStream(TKyFormGeneric& window, int version, TKyStream& stream, std::string& errorText);
void Write3DOnelineStream(TKyFormGeneric& window, int version, TKyStream& stream);
// The same into the file (replaced only once the whole file is written); false with the
// reason.
bool WriteJavaOneline(TKyFormGeneric& window, const std::string& fileName, int version, std::string& errorText);
bool Write3DOneline(TKyFormGeneric& window, const std::string& fileName, int version, std::string& errorText);

// Installs the record writers of the bus, device and AC line symbols, and those of texts,
// the bus and device fields and background lines.
void RegisterCaseSymbolExportRecords();
void RegisterTextAndLineExportRecords();
// A text's Java record: its X and the box's bottom (singles), a flag byte (1, +2 with a colour
// other than 0, +4 with a fill), the font size (int16, at most 32767) and style (byte), the
// colour and the fill colour as the flag says, then the text given as shown.
void WriteJavaTextRecord(const TTextObject& text, const std::string& shown, TKyStream& s);

}  // namespace ky
