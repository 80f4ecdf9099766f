// The one way to read a secret field (password, digest, credentials) in clear. Every text
// output of the object protocol masks such fields; only code that must use the secret
// itself (checking a password, handing credentials to a connection) calls this, never to
// show, log or write the text.
#pragma once

#include <cstdint>
#include <string>

namespace ky {

class TKyObject;

// The field's text in clear, trimmed, without width or decimals formatting.
std::string KyReadSecretFieldText(const TKyObject& object, std::uint16_t fieldType,
                                  int location);

}  // namespace ky
