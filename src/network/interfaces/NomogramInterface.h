// TNomogramInterface, the interface of one segment of a nomogram's boundary (Nomogram.h).
// The case keeps it in its interface list beside the ordinary interfaces, so flows,
// percentages, limit monitoring, contingency analysis, transfer limits and the OPF treat it
// like any interface; only its identity (its nomogram and segment number), its editing
// (only its custom fields and selection flag) and its files differ: it keeps no labels and
// reads no elements from files, since it is made from its nomogram.
#pragma once

#include <cstdint>

#include "network/interfaces/Interface.h"

namespace ky {

class TNomogram;

class TNomogramInterface : public TInterface {
 public:
  TNomogramInterface(TPowerSystem* ownerCase, std::int32_t number, std::string_view name,
                     const std::array<float, 8>& limits, TNomogram* nomogram,
                     std::int16_t segment);

  static const TInterfaceClass& StaticClass();
  const TKyObjectClass& Class() const override;

  TNomogram* GetNomogram() const { return nomogram_; }
  void SetNomogram(TNomogram* nomogram) { nomogram_ = nomogram; }
  std::int16_t GetSegmentNumber() const { return segment_; }

  // Only from another segment interface, as an interface does; the nomogram and the
  // segment number stay.
  void AssignData(const TKyObject& source) override;
  // The nomogram percentage of the limit group.
  double GetLimitGroupPercent() const override;
  bool ReadSubData(const TKyObjectClass& cls, TSubDataLineSource& source, char delimiter,
                   IKyLogSink* log) override;
  bool IsInExternalSystem(int mode) const override;

  long double SGGetValue(std::uint16_t fieldType, int location, int mode,
                         bool& valid) const override;
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;
  bool Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
              std::u16string& yesCaption, std::u16string& noCaption,
              const std::string& text) override;

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value,
                   const std::string& extraText, int location) override;

 private:
  TNomogram* nomogram_;
  std::int16_t segment_;
};

}  // namespace ky
