// The name of the window property that holds a window's identification name: the name window
// events find the window by.
#pragma once

namespace ky {

inline constexpr const char* KyEventWindowNameProperty = "kyEventWindowName";

}  // namespace ky
