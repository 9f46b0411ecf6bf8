// The product's name, as the window's title and the advert network's own interstitial
// show it.
#pragma once

#include <string_view>

namespace state {

inline constexpr std::string_view kProductTitle = "Tarvosh Game";
inline constexpr std::string_view kProductLine = "Cave, castle, city and winter: 100 missions";

}  // namespace state
