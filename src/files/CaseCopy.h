// A whole case copied through a memory stream in the native case format: the analyses that
// work on a private copy of the case (the second contingency worker, the OPF) make it so.
#pragma once

#include <memory>
#include <string>

namespace ky {

class TOPFSystem;
class TPowerSystem;

// Initial size of the stream of a case copy.
inline constexpr std::size_t KyCaseCopyStreamSize = 250000;

// A new case holding what the source holds: every element with its keys and fields, as
// the native case file of the present version keeps them. The program's settings are
// shared, not copied. Null with the reason when the source cannot be written or the copy
// not read.
std::unique_ptr<TOPFSystem> CopyCaseThroughStream(TPowerSystem& source, std::string* errorText = nullptr);

}  // namespace ky
