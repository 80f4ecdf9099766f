// TCustomAuxFileData: the reader and writer of auxiliary files. The reader applies DATA
// sections to a data model (finding, creating or refusing one record per statement by the
// section's creation option, its key fields and the model's authority), hands SUBDATA blocks
// to the record's object and passes SCRIPT sections, parsed into statements, to the script
// runner that is plugged in. The writer writes DATA sections of objects with their SUBDATA
// blocks. The grammar both use is in AuxGrammar.h.
#pragma once

#include <cstdint>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "files/AuxGrammar.h"
#include "foundation/NumberFormat.h"
#include "objects/KyGenericDataModel.h"
#include "objects/ScriptStatement.h"
#include "objects/SGFieldList.h"

namespace ky {

class IKyLogSink;
class TKyObject;
class TKyObjectClass;

// ---- Script sections ----

// Runs the statements of one SCRIPT section against the model (which a statement may
// replace); false with an error text stops the file. Plugged in by the script runner.
using TAuxScriptRunner = std::function<bool(TKyGenericDataModel*& model,
                                            const TScriptStatementList& statements,
                                            IKyLogSink* log, std::string& errorText)>;
// Installs the runner every load uses (an empty function removes it) and answers the former.
// Without a runner each statement is refused as an unknown command.
TAuxScriptRunner SetAuxScriptRunner(TAuxScriptRunner runner);
const TAuxScriptRunner& GetAuxScriptRunner();
// The text of an unknown command: the log text of KYS_Log_UnknownScriptCommand, the command
// word in double quotes and a full stop.
std::string AuxUnknownScriptCommandText(std::string_view commandWord);

// ---- SUBDATA hand-off ----

// How the objects of an owner type read and write the blocks of one SUBDATA type. Types
// register their handlers once (RegisterNetworkAuxSubDataHandlers does so for the case's
// element types); the first handler whose owner type the object inherits from is used.
struct TAuxSubDataHandler {
  const TKyObjectClass* OwnerClass = nullptr;
  const TKyObjectClass* SubDataClass = nullptr;
  // 0 write the block with every object, 1 leave it out, 2 ask (the default answer writes
  // it). Empty: 0.
  std::function<int(const TKyObject& owner)> WriteMode;
  // The block's lines, "<SUBDATA ...>" and "</SUBDATA>" included; none for an empty block.
  std::function<std::vector<std::string>(const TKyObject& owner, char delimiter, int indent)>
      Write;
  // Reads the block after its opening line, up to and including "</SUBDATA>"; false refuses it.
  std::function<bool(TKyObject& owner, TSubDataLineSource& source, char delimiter,
                     IKyLogSink* log)>
      Read;
  // In place of Read, for a block its record cannot do without (a filter's conditions): false
  // refuses the block at the line that stopped it, with why in Refusal, and its record with
  // it (the record's values go back, an object made for it goes again, the section fails).
  std::function<bool(TKyObject& owner, TSubDataLineSource& source, char delimiter,
                     IKyLogSink* log, std::string& refusal)>
      ReadWhole;
};
void RegisterAuxSubDataHandler(TAuxSubDataHandler handler);
// The handler for the owner object's type and the SUBDATA type; null when none.
const TAuxSubDataHandler* FindAuxSubDataHandler(const TKyObjectClass& ownerClass,
                                                const TKyObjectClass& subDataClass);
// Generators (reactive capability and bid curves), loads (benefit curves), limit sets (cost
// curves) and owners (their buses, loads, generators and branches), registered once; then
// the tools' option blocks (RegisterApplicationAuxSubDataHandlers).
void RegisterNetworkAuxSubDataHandlers();
// The SUBDATA blocks of the tools' application objects, one handler per block type that
// each tool's option class names; the option object reads and writes them, and a block
// whose type the option object accepts (AcceptsSubData) is written only when the caller
// names it. Follows the option classes registered at the time of the call.
void RegisterApplicationAuxSubDataHandlers();

// ---- Reading ----

// Finds or makes the object of one record in place of the model, for records read into results
// the model does not hold; the contract of TKyGenericDataModel::FindOrCreateObject.
using TAuxRecordFinder =
    std::function<TKyObject*(const TKyKeyLayout& keys, const std::vector<std::string>& values,
                             std::string& errorText, bool& created, std::uint8_t& creationMode)>;

struct TAuxLoadOptions {
  // Only the section of this name (any case); empty: every section.
  std::string SectionName;
  // AuxSectionScript, AuxSectionData or both (3).
  std::uint8_t SectionKinds = AuxSectionScript | AuxSectionData;
  // Only DATA sections of these types (others are passed over); null: all types.
  const TKyClassList* Classes = nullptr;
  // The creation option of a section whose header names none.
  std::uint8_t DefaultCreateMode = KyCreateWithoutAsking;
  // Kept for the outer loaders: after the load, the displays are to be refreshed. The core
  // reader itself does not look at it.
  bool Refresh = false;
  // Finds or makes the object of each record in place of the model. Empty: the model.
  TAuxRecordFinder FindRecord;
};

struct TAuxLoadResult {
  int Sections = 0;
  // Records applied to an object (found or created), of which Created were made.
  int Records = 0;
  int Created = 0;
  // The object types (by name) of which a record was applied.
  std::set<std::string> RecordTypes;
  // Of the records applied to objects that existed already, those of buses (an append says
  // how many buses took the file's values).
  int BusesFound = 0;
  // Records refused (not found and not created, or not writable).
  int Refused = 0;
  // SUBDATA blocks of applied records that no reader took or whose reader refused them.
  int SubDataRefused = 0;
  int ScriptStatements = 0;
  // SCRIPT sections reached (also one that failed or was not selected).
  int ScriptSections = 0;
};

// Which key a DATA field list carries: the label column (look-up kind 2), else every primary
// key field (0), else every secondary key field (1); the positions of the key, extra key and
// required fields in the list (-1 for one it lacks). False when no key set is complete.
bool MatchKeyFields(const TKyObjectClass& cls, const TSGFieldList& fields, TKyKeyLayout& keys);
// What keeps a field list from naming objects of the type by their keys, as the end of a
// sentence: "the field list holds BusNum but not GenID of the key fields BusNum, GenID (or
// BusName_NomVolt, GenID) that name one Gen object" (of the key set it holds most of), or
// "... holds none of the key fields ..."; empty when the list holds a whole key set or the
// label. Each key set is named with the type's extra key fields after it, as its field list
// marks them ("ObjectType, BusNum, LoadID" of a load model). A part of a key names no
// object, and never every object: each caller refuses it.
std::string MissingKeyFieldsText(const TKyObjectClass& cls, const TSGFieldList& fields);
// True when the list holds a key set but not every extra key field of the type (a coupling's
// first branch without its second); false for a list with a label. The types whose objects
// need them to be told apart find none so, and a record or statement that finds none says
// what it lacks (MissingKeyFieldsText) rather than that no object has its key values.
bool LacksExtraKeyField(const TKyObjectClass& cls, const TSGFieldList& fields);
// True when the list holds a key field of the type's key sets (with its extra key fields) but
// no whole key set.
bool HoldsPartOfKey(const TKyObjectClass& cls, const TSGFieldList& fields);

// Loads an auxiliary file into the model: its DATA sections (records found, created or
// refused; fields written with the model's authority capped at 1000) and SCRIPT sections
// (run through the plugged-in runner; the model may be replaced). False with an error text
// when the file cannot be read or a section is malformed or a script fails; the sections
// before stay applied. The error is not logged here (the caller reports it); the log gets a
// line per refused record, unknown field or type, and refused SUBDATA block. Never throws.
bool LoadAuxDataFile(const std::string& fileName, TKyGenericDataModel*& model,
                     std::string& errorText, IKyLogSink* log,
                     const TAuxLoadOptions& options = {}, TAuxLoadResult* result = nullptr);
// The same over a text (for scripts and tests) or any line source.
bool LoadAuxDataText(std::string_view text, TKyGenericDataModel*& model, std::string& errorText,
                     IKyLogSink* log, const TAuxLoadOptions& options = {},
                     TAuxLoadResult* result = nullptr);
bool LoadAuxDataSource(TAuxLineSource& source, TKyGenericDataModel*& model,
                       std::string& errorText, IKyLogSink* log,
                       const TAuxLoadOptions& options = {}, TAuxLoadResult* result = nullptr);

// Parses script statements ("Word;" or "Word(arg, ...);") from a text; comments and line
// breaks allowed. False with an error text (and the statements before the error kept) on a
// syntax error: an unclosed quote or bracket, a missing command word or ";", text after ")".
bool ParseScriptStatements(std::string_view text, TScriptStatementList& statements,
                           std::string& errorText, int firstLineNumber = 1);

// ---- Writing ----

struct TAuxWriteOptions {
  int Form = AuxFormAuxDef;
  // Width and decimals of numbers whose field does not give them: the shortest text that
  // reads back to the same value, so that a file read back gives the case it was written of.
  int DefaultWidth = 6;
  int DefaultDecimals = KyRoundTripDecimals;
  // Only the type's key fields are added in front of the list given (SaveData): not the
  // fields a new object needs nor those other values are stated on.
  bool OnlyKeyFields = false;
  // A list that holds all of the type's secondary key fields names its records by them
  // alone: the primary keys are not added in front (a reader would take those instead).
  bool SecondaryKeysSuffice = false;
  bool WithSubData = true;
  // The SUBDATA types to write with every object, without asking; null: each type's write
  // mode decides.
  const TKyClassList* SubDataClasses = nullptr;
  // The creation option written into the header; none leaves the reader's default.
  std::optional<std::uint8_t> CreateMode;
  std::string SectionName;
  // The indent of SUBDATA blocks.
  int SubDataIndent = 3;
  // Columns after the fields: each a header name and the value every record carries.
  std::vector<std::pair<std::string, std::string>> ExtraColumns;
};

class TCustomAuxFileData {
 public:
  // Opens a file for writing. An existing file asks Overwrite, Append or Cancel (in
  // automation mode: Overwrite); Append goes on after an empty line. False with the error
  // text "The following error occurred while trying to open the file for output: " and the
  // reason, or with an empty error text when cancelled.
  static bool OpenAuxFileForOutput(std::ofstream& file, const std::string& fileName,
                                   std::string& errorText);
  // Asks as OpenAuxFileForOutput, then writes what Write gives through a temporary file (an
  // append after an empty line), so that a write that fails leaves the old file as it was.
  // False with the reason naming the file, or with an empty error text when cancelled.
  static bool WriteAuxFileOutput(const std::string& fileName,
                                 const std::function<bool(std::ostream& out, std::string& errorText)>& write,
                                 std::string& errorText);
  // One DATA section for the objects (of the type Cls): header, one record per object, the
  // SUBDATA blocks the options choose, closer, empty line. Fields: the list given, else the
  // type's file-format fields; the key fields, the required fields and the extra fields are
  // put in front when missing (with OnlyKeyFields the key fields only). Nothing is written
  // (true) for an empty object list.
  static bool WriteDataSection(std::ostream& out, TKyGenericDataModel& model,
                               std::string& errorText, const TAuxWriteOptions& options,
                               const std::vector<TKyObject*>& objects,
                               const TSGFieldList* fields, const TKyObjectClass& cls);
  // The objects as plain comma-separated text (CSV: a line with the object type and a line
  // of the field variable names first; CSVNoHeader: the records alone); one line per object,
  // the fields as listed (fields the type does not offer left out).
  static bool WriteCsvSection(std::ostream& out, std::string& errorText, int form,
                              const std::vector<TKyObject*>& objects, const TSGFieldList& fields,
                              const TKyObjectClass& cls);
  // The banner lines of a block of sections.
  static void WriteBanner(std::ostream& out, std::string_view title);
  // For tests (the case's own whole-case writer orders and completes its sections itself):
  // every listed object of the model's registered types that have fields, one section each
  // (types without objects give nothing).
  static bool WriteAllDataSections(std::ostream& out, TKyGenericDataModel& model,
                                   std::string& errorText, const TAuxWriteOptions& options,
                                   const TKyClassList* classes = nullptr);
};

}  // namespace ky
