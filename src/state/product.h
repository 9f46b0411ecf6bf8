// The product's name, as the window's title and the advert network's own adverts (the
// interstitial, the banner, the rewarded video) show it; and its website, store page and
// credit line as the build's settings have them when assets/settings.json does not.
#pragma once

#include <string_view>

namespace state {

inline constexpr std::string_view kProductTitle = "Tarvosh Game";
inline constexpr std::string_view kProductLine = "Cave, castle, city and winter: 100 missions";
inline constexpr std::string_view kBannerHeadline = "Collect every jar and lamp!";
inline constexpr std::string_view kBannerLine =
    "Tarvosh Game · 100 missions on foot and on the carpet";
inline constexpr std::string_view kVideoLine = "Watch to the end for a diamond";

inline constexpr std::string_view kWebsite = "https://tarvosh.example.org";
inline constexpr std::string_view kWebsiteShort = "tarvosh.example.org";
inline constexpr std::string_view kCreditLine = "Made by the Tarvosh Game team";
inline constexpr std::string_view kStorePage =
    "https://play.google.com/store/apps/details?id=org.example.tarvosh";

}  // namespace state
