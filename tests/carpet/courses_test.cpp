// The two carpet scenes as the game code and a player need them: they load without errors,
// the manager's lists follow the item table, there are 8 respawn points each in its own band
// and in open air, item spots at reachable heights, an obstacle in every band, and the
// designers' flight line takes the carpet from the start through the finish gate without
// touching an obstacle, with the real colliders.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "carpet/CarpetBehaviour.h"
#include "carpet/CarpetCollection.h"
#include "carpet/CarpetLevelManager.h"
#include "carpet/ContinuePanel.h"
#include "mission/items.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/physics/physics.h"
#include "state/GameManager.h"
#include "support/fixture.h"

namespace {

using carpet::CarpetBehaviour;
using state::GameManager;

class CarpetScene : public testing_support::EngineTest,
                    public testing::WithParamInterface<const char*> {
 protected:
  platform::GameObject* obj(const std::string& name) { return engine().scene()->find_any(name); }
};

TEST_P(CarpetScene, LoadsWithWhatTheCarpetAndItsManagerLookFor) {
  GameManager::general_mission_number = 3;
  ASSERT_TRUE(engine().load_scene_now(GetParam()));
  for (const auto& line : platform::log::lines()) {
    EXPECT_NE(line.level, platform::log::Level::Error) << line.text;
  }
  auto* manager = obj("Scenemanager_obj")->get_component<carpet::CarpetLevelManager>();
  ASSERT_NE(manager, nullptr);
  ASSERT_EQ(manager->inventory_objs.size(), 25u);
  for (std::size_t i = 0; i < 25; ++i) {
    EXPECT_EQ(manager->inventory_objs[i].name, "Item_" + std::string(mission::kItemNames[i]));
  }
  platform::GameObject* carpet = obj("Player");
  ASSERT_EQ(manager->Player.get(), carpet);
  EXPECT_EQ(carpet->tag, "Player");
  EXPECT_NE(carpet->get_component<carpet::CarpetCollection>(), nullptr);
  EXPECT_NE(carpet->get_component<platform::Rigidbody>(), nullptr);
  EXPECT_NE(carpet->get_component<platform::BoxCollider>(), nullptr);
  EXPECT_NE(manager->Carbet_obj.get(), nullptr);
  EXPECT_NE(manager->Player_anim.get(), nullptr);
  EXPECT_NE(manager->Woman_anim.get(), nullptr);
  EXPECT_GE(manager->level_panel->child_count(), 3);
  EXPECT_EQ(obj("inventory_panel")->child_count(), 8);
  EXPECT_NE(obj("Carpetui_obj")->get_component<carpet::ContinuePanel>(), nullptr);

  auto* flight = carpet->get_component<CarpetBehaviour>();
  ASSERT_EQ(flight->RespawnPoints.size(), 8u);
  for (int i = 0; i < 8; ++i) {
    platform::GameObject* r = flight->RespawnPoints[static_cast<std::size_t>(i)].get();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(CarpetBehaviour::closest_z_to_RespawnPoints(r->position().z), i) << r->name;
  }
  EXPECT_GE(manager->Invent_Pos.size(), 8u);
  for (const auto& spot : manager->Invent_Pos) {
    EXPECT_GE(spot->position().y - 0.2f, 0.0f);
    EXPECT_LE(spot->position().y, 15.0f);
  }
  std::set<int> bands;
  for (auto* o : engine().scene()->find_all_with_tag("CarpetObstacle")) {
    bands.insert(CarpetBehaviour::closest_z_to_RespawnPoints(o->position().z));
  }
  EXPECT_EQ(bands.size(), 8u);
  const auto gates = engine().scene()->find_all_with_tag("carpet_gate");
  ASSERT_EQ(gates.size(), 1u);
  EXPECT_GT(gates[0]->position().z, 355.0f);
}

// The carpet is carried along the flight line a step a frame, as fast as it flies at slider
// step 4; every respawn point on the way is passed too. No death until the gate.
TEST_P(CarpetScene, TheFlightLineMissesEveryObstacleUpToTheGate) {
  GameManager::general_mission_number = 3;
  ASSERT_TRUE(engine().load_scene_now(GetParam()));
  seconds(2.6);
  ASSERT_TRUE(GameManager::GAME_STARTED);
  platform::GameObject* carpet = obj("Player");
  carpet->get_component<CarpetBehaviour>()->pause_forward_move();
  std::vector<platform::Vec3> line;
  for (auto* p : obj("FlightLine")->children()) line.push_back(p->position());
  ASSERT_GE(line.size(), 2u);
  const float step = 0.7f;
  for (std::size_t i = 0; i + 1 < line.size(); ++i) {
    const platform::Vec3 a = line[i], b = line[i + 1];
    const int n = std::max(1, static_cast<int>((b - a).length() / step));
    for (int k = 0; k < n; ++k) {
      const float t = static_cast<float>(k) / static_cast<float>(n);
      carpet->set_position(a + (b - a) * t);
      frames(1);
      ASSERT_FALSE(GameManager::Player_is_Dead) << "crashed at " << carpet->position().z;
      if (engine().scene()->name() != GetParam()) break;
    }
    if (engine().scene()->name() != GetParam()) break;
  }
  EXPECT_EQ(engine().scene()->name(), "LoadingScene");
  EXPECT_EQ(GameManager::general_mission_number, 4);
}

INSTANTIATE_TEST_SUITE_P(Maps, CarpetScene, testing::Values("GameIIScene3", "GameIIScene4"));

}  // namespace
