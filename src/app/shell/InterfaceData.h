// The data transfer of the automation interface: it turns a client's arrays (object type
// name, field variable names, values, a filter text) into a field list, finds the objects
// through the data model's look-ups, reads and writes their fields through the object
// protocol (secret fields read as their mask) and builds the arrays that go back. One
// engine is made for one call.
#pragma once

#include <string>
#include <vector>

#include "app/shell/KyVariant.h"
#include "grids/BasicDataCustom.h"

namespace ky {

class TAuxRecordUndo;

class TKyGenericDataModel;
class TKyObject;

class TCustomInterfaceData : public TBasicDataCustom {
 public:
  // Fields and values as the client gave them (arrays; a single value counts as an array of
  // one).
  TCustomInterfaceData(TKyGenericDataModel* model, std::string objectTypeName,
                       TKyVariant fieldNames = {}, TKyVariant values = {});

  // The error text as UTF-8 (empty on success).
  std::string Error() const;
  // The remarks of the field list (a name that names no field fails every call).
  const std::vector<std::string>& Messages() const { return messages_; }

  // Finds the object by the key values among Values and writes every field.
  // With Undo, the values taken stay noted there (a caller that changes many objects as one
  // puts them back when a later one fails).
  bool DoChangeParameters(TAuxRecordUndo* undo = nullptr);
  // The texts of the fields of the object that the key values identify (bounds of Values).
  bool DoGetParameters(TKyVariant& result);
  // One array per field, each with one text per object that the filter selects.
  bool DoGetParametersMultiple(const std::string& filter, TKyVariant& result);
  // One flat array: empty, N, F, then the fields object by object.
  bool DoGetParametersMultipleFlat(const std::string& filter, TKyVariant& result);
  // The key columns of the objects the filter selects: typed, or texts.
  bool ListKeyFields(const std::string& filter, TKyVariant& result, bool asTexts);
  // Every field of the type: key mark, variable name, kind, description (rows x 4).
  bool BuildFieldTable(TKyVariant& result);
  // One DATA section of the objects the filter selects. An omitted field list (the missing
  // marker) writes the type's file-format fields.
  bool WriteAuxSection(const std::string& fileName, const std::string& filter, bool append,
                       const TKyVariant& fieldList);
  // The objects the filter selects as a new workbook (the field list or, omitted, the
  // type's file-format fields); Path names the workbook written (empty: no objects).
  bool SendToSpreadsheet(const std::string& filter, const TKyVariant& fieldList, std::string& path);

 private:
  bool FindType(bool nameInError);
  bool ParseFieldList();
  // False with the message of the first name in the field list that names no field.
  bool KnownFieldsOnly();
  bool ResolveObjects(const std::string& filter, std::vector<TKyObject*>& objects);
  TKyObject* FindObjectByValues(std::vector<std::string>& values);
  // Why no object was found: the extra key fields the list lacks, else "Object not found".
  std::string NotFoundText() const;
  std::vector<std::string> ValueTexts() const;
  std::string FieldText(const TKyObject& object, int index) const;
  bool Fail(std::string text);

  std::string objectTypeName_;
  TKyVariant fieldNames_;
  TKyVariant values_;
  std::vector<std::string> messages_;
  // Names that no field of the type carries (placeholders in the field list).
  std::vector<std::string> unknownNames_;
  inline static int sendCount_ = 0;
};

}  // namespace ky
