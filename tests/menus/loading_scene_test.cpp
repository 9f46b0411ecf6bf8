// The loading scene's direct-open handlers: each loads its scene in the very frame it is
// used, ahead of the delayed load, and leaves the game state as it was.
#include <gtest/gtest.h>

#include <string>

#include "menus/LoadingScene.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "state/GameManager.h"
#include "support/fixture.h"

namespace {

struct OpenCase {
  const char* handler;
  const char* scene;
};

void PrintTo(const OpenCase& c, std::ostream* os) {
  *os << c.handler;
}

const OpenCase kOpenCases[] = {
    {"openscene1", "GameIIScene"},  {"openscene2", "GameIIScene2"}, {"openscene3", "GameIIScene3"},
    {"openscene4", "GameIIScene4"}, {"openmenu", "MainMenu"},
};

class LoadingSceneOpen : public testing_support::EngineTest,
                         public testing::WithParamInterface<OpenCase> {};

TEST_P(LoadingSceneOpen, LoadsAtOnceWithoutTouchingTheGame) {
  using state::GameManager;
  GameManager::SceneMovement = GameManager::TraScene_Movement::From_Levels_to_Another_Level;
  GameManager::general_mission_number = 6;  // the delayed load would open GameIIScene2
  ASSERT_TRUE(engine().load_scene_now("LoadingScene"));
  GameManager::Life_Count = 1;
  auto* screen = engine().scene()->find("LoadingController")->get_component<state::LoadingScene>();
  ASSERT_NE(screen, nullptr);
  const auto* info = platform::Registry::instance().find("LoadingScene");
  ASSERT_NE(info, nullptr);
  info->handlers.at(GetParam().handler)(*screen);
  frames(1);
  EXPECT_EQ(engine().scene()->name(), GetParam().scene);
  EXPECT_EQ(GameManager::Life_Count, 1);
  EXPECT_EQ(GameManager::general_mission_number, 6);
  EXPECT_EQ(GameManager::SceneMovement,
            GameManager::TraScene_Movement::From_Levels_to_Another_Level);
}

INSTANTIATE_TEST_SUITE_P(Handlers, LoadingSceneOpen, testing::ValuesIn(kOpenCases),
                         [](const auto& p) { return std::string(p.param.handler); });

}  // namespace
