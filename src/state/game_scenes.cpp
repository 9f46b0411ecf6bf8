// What the game hands the engine at start: its scene list, its product's name and the
// product's lines in the build's settings.
#include "state/game_scenes.h"

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/settings.h"
#include "platform/services/ads_sdk.h"
#include "state/product.h"

namespace state {
namespace {

const platform::SceneListRegistration scene_list_registration(std::vector<std::string>{
    std::string(kMainMenuScene), std::string(kLoadingScene), std::string(kMapScenes[0]),
    std::string(kMapScenes[1]), std::string(kMapScenes[2]), std::string(kMapScenes[3])});

// The advert network's own adverts advertise this game: its diamond, and a coin, jars of
// each shape and the lamp (pictures of feedback/pictures.h).
const bool house_advert_named = [] {
  platform::ad_network::set_house_advert({std::string(kProductTitle),
                                          std::string(kProductLine),
                                          std::string(kBannerHeadline),
                                          std::string(kBannerLine),
                                          "diamond",
                                          {"item:0", "item:5", "item:10", "item:15", "item:24"},
                                          std::string(kVideoLine)});
  return true;
}();

// The build's settings start from the product's own website, store page and credit line;
// assets/settings.json, once read, has the last word.
const bool product_settings = [] {
  platform::Settings& s = platform::settings();
  s.website = std::string(kWebsite);
  s.website_short = std::string(kWebsiteShort);
  s.credit_line = std::string(kCreditLine);
  s.store_page = std::string(kStorePage);
  return true;
}();

}  // namespace
}  // namespace state
