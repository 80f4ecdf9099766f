// TZone, a zone of the case: a bus group kept by the case in its zone table, always in
// zone-number order.
//
// The zone's record in the native case file is written by SaveToStream and read by
// CreateFromStream for every file version (ZoneRecord.cpp).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "network/groups/BusGroup.h"

namespace ky {

class TKyStream;
class TPowerSystem;

// Case-file versions at which the zone record changed.
inline constexpr int KyZoneVersionElement = 17;       // the group part
inline constexpr int KyZoneVersionTextName = 58;      // a text name (before: 8 characters)
inline constexpr int KyZoneVersionFlags = 64;         // the flags byte
inline constexpr int KyZoneVersionUCInclude = 108;    // flag 2: include in unit commitment
inline constexpr int KyZoneVersionInt32Number = 198;  // 32-bit number and both schedule values

class TZone : public TBusGroup {
 public:
  TZone(std::int32_t number, TPowerSystem* ownerCase, std::string_view name);
  ~TZone() override;

  static const TPSElementClass& StaticClass();
  const TKyObjectClass& Class() const override;
  const TTSResultInputClass* GetTSResultInputClass() const override;

  // ---- Native record (ZoneRecord.cpp) ----

  // Reads one record of the version with its label trailer. Null with the reason when the
  // record is damaged or ends early.
  static std::unique_ptr<TZone> CreateFromStream(TKyStream& stream, int version,
                                                 TPowerSystem* ownerCase, std::string* errorText);
  // Writes the record for the version, with the label trailer. False with the reason when
  // the zone cannot be written in that version (a number the 16-bit field cannot hold);
  // nothing is written then.
  bool SaveToStream(TKyStream& stream, int version, std::string* errorText) const override;

  // ---- Field protocol (ZoneFields.cpp) ----
  bool AnswerGroupField(std::uint16_t fieldType, int location, int valueKind,
                        TGroupFieldAnswer& answer) const override;
  int CheckValidity(int mode, std::uint16_t fieldType, int location,
                    std::string& reason) const override;

 protected:
  bool ReadRecord(TKyStream& stream, int version, std::string* errorText);
  bool WriteRecord(TKyStream& out, int version, std::string* errorText) const;
  bool PutDataText(std::uint16_t fieldType, const std::string& value,
                   const std::string& extraText, int location) override;
};

}  // namespace ky
