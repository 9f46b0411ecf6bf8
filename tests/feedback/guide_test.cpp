// The guide's fight timing: while a soldier in contact wears the hero's health down in small
// steps, his strike runs in step with it. Frame by frame, the blow (strike phase 0, the
// strike clip's impact point) and his hit sound come exactly in the frames where the shown
// health drops by one, and in no other.
#include "feedback/Guide.h"

#include <gtest/gtest.h>

#include <cmath>

#include "onfoot/Soldier.h"
#include "platform/audio/audio.h"
#include "platform/core/scene.h"
#include "state/GameManager.h"
#include "support/fixture.h"

namespace {

constexpr const char* kScene = R"({"objects": [
  {"name": "Tarvosh", "tag": "Player", "components": [{"type": "PlayerBehaviour"}]},
  {"name": "Pirate1", "tag": "Enemy", "position": [0.8, 0, 0.6],
   "components": [{"type": "man_cave_behaviour"},
                  {"type": "AudioSource", "clip": "soldier_punch"}]},
  {"name": "Guide", "components": [{"type": "Guide"}]}]})";

class GuideFightTest : public testing_support::EngineTest {};

TEST_F(GuideFightTest, EachBlowAndItsHitSoundLandInTheFrameTheShownHealthDrops) {
  load(kScene, "GameIIScene");
  frames(2);
  platform::Scene& scene = *engine().scene();
  auto* soldier = scene.find("Pirate1")->get_component<onfoot::SoldierBehaviour>();
  ASSERT_NE(soldier, nullptr);
  // The soldier stands still in contact; the test takes the contact's steps itself.
  soldier->enabled = false;
  soldier->this_attack_clip_title = "Zombie Attack";
  soldier->audio_enemy = scene.find("Pirate1")->get_component<platform::AudioSource>();
  const auto* guide = scene.find("Guide")->get_component<feedback::Guide>();
  platform::RecordingAudio* audio = platform::recording_audio();
  ASSERT_NE(audio, nullptr);
  auto hit_sounds = [&] {
    int n = 0;
    for (const auto& e : audio->recorded_events()) {
      n += e.kind == platform::AudioEvent::Kind::Play && e.clip == "soldier_punch" ? 1 : 0;
    }
    return n;
  };

  state::GameManager::GAME_STARTED = true;
  state::GameManager::Player_Health = 60.5f;
  frames(1);
  int ticks = 0, blows_seen = 0;
  for (int frame = 0; frame < 300; ++frame) {
    const float before = state::GameManager::Player_Health;
    // The contact's cost: 0.04 a physics step, about 0.07 a frame at 60 frames a second.
    state::GameManager::Player_Health -= 0.07f;
    const int sounds = hit_sounds();
    frames(1);
    const bool ticked = std::trunc(state::GameManager::Player_Health) < std::trunc(before);
    ticks += ticked ? 1 : 0;
    ASSERT_EQ(guide->strikes().size(), 1u) << "frame " << frame;
    const feedback::Guide::Strike& s = guide->strikes()[0];
    EXPECT_EQ(s.clip, "Zombie Attack");
    if (ticked) {
      ++blows_seen;
      EXPECT_EQ(s.phase, 0.0f) << "frame " << frame << ": the blow missed the tick";
      EXPECT_EQ(hit_sounds(), sounds + 1) << "frame " << frame << ": no hit sound on the blow";
    } else {
      EXPECT_GT(s.phase, 0.0f) << "frame " << frame << ": a blow without a tick";
      EXPECT_EQ(hit_sounds(), sounds) << "frame " << frame << ": a hit sound without a blow";
    }
  }
  EXPECT_GT(ticks, 15);
  EXPECT_EQ(guide->blows(), blows_seen);
  // Out of contact: no strike.
  scene.find("Pirate1")->set_position({6, 0, 0});
  frames(12);
  EXPECT_TRUE(guide->strikes().empty());
}

}  // namespace
