// Records of default drawing values that older files hold and the program no longer uses:
// they are read past and nothing of them is kept. Each answers false, the stream then being
// where the record ran short, when the stream ends inside the record.
#pragma once

namespace ky {

class TKyStream;

// The diagram file's default positions record: an int16 flag; while it is not 0, an int16
// count and that many entries of 16 bytes, then the next flag.
bool SkipObsoleteDefaultPositions(TKyStream& stream);
// The case file's default drawing record: an int32, an int16 marker, and one more int32 when
// the marker is 21411.
bool SkipObsoleteDefaultDrawRecord(TKyStream& stream);
// The case file's default drawing value: one int32.
bool SkipObsoleteDefaultDrawValue(TKyStream& stream);

}  // namespace ky
