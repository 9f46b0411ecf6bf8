// The product's name, as the window's title and the advert network's own adverts (the
// interstitial, the banner, the rewarded video) show it.
#pragma once

#include <string_view>

namespace state {

inline constexpr std::string_view kProductTitle = "Tarvosh Game";
inline constexpr std::string_view kProductLine = "Cave, castle, city and winter: 100 missions";
inline constexpr std::string_view kBannerHeadline = "Collect every jar and lamp!";
inline constexpr std::string_view kBannerLine =
    "Tarvosh Game · 100 missions on foot and on the carpet";
inline constexpr std::string_view kVideoLine = "Watch to the end for a diamond";

}  // namespace state
