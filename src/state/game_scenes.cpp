// The game's scene list, handed to the engine.
#include "state/game_scenes.h"

#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace state {
namespace {

const platform::SceneListRegistration scene_list_registration(std::vector<std::string>{
    std::string(kMainMenuScene), std::string(kLoadingScene), std::string(kMapScenes[0]),
    std::string(kMapScenes[1]), std::string(kMapScenes[2]), std::string(kMapScenes[3])});

}  // namespace
}  // namespace state
