// How the camera frames the game's fights: on foot the nearest soldier in reach is framed
// with the hero (seen over one of his shoulders), a falling hero is shown from further back
// and higher, and on the carpet nothing is framed with it but its rug and riders are kept in
// sight. Handed to the engine's follow camera as its framing rule (platform/render/scene_look.h),
// registered here at start-up.
#pragma once

#include "platform/render/scene_look.h"

namespace feedback {

// The rule: `followed` is what the camera follows, `look` the scene's look (its fight_tag
// names the foes, fight_range how near they must be).
platform::Framing frame_the_fight(const platform::Scene& scene,
                                  const platform::GameObject& followed,
                                  const platform::SceneLook& look);

}  // namespace feedback
