// The carpet's collection: one pickup per lock even when the carpet crosses several item
// volumes in one step, never more than the 8 slots, no picture read past the list, and the
// fixed English status line in every language.
#include <gtest/gtest.h>

#include "carpet_fixture.h"
#include "platform/core/engine.h"
#include "state/GameManager.h"

namespace {

using carpet::CarpetCollection;
using carpet_test::CarpetMapTest;
using state::GameManager;

platform::GameObject& add_item(const std::string& name, const std::string& tag, platform::Vec3 at) {
  platform::GameObject& o = platform::engine().scene()->create_object(name);
  o.tag = tag;
  o.set_position(at);
  o.add_component<platform::SphereCollider>().is_trigger = true;
  return o;
}

std::string picture(const CarpetCollection& inv, int slot) {
  return inv.slot_image(slot)->picture;
}

TEST_F(CarpetMapTest, SeveralVolumesInOneStepGiveOnePickup) {
  start_flying();
  auto& flight = this->flight();
  flight.pause_forward_move();
  const platform::ObjectHandle items[] = {
      add_item("jar_cup_red", "jar", {0, 6, 50}).handle(),
      add_item("lamp", "lamp", {0.5f, 6, 50.5f}).handle(),
      add_item("Coin_blue", "coin", {-0.5f, 6, 49.5f}).handle()};
  frames(1);
  carpet().set_position({0, 6, 50});
  frames(2);
  EXPECT_EQ(CarpetCollection::inventory_collected_in_current_mission, 1);
  EXPECT_EQ(picture(inventory(), 0), "item:16");
  int left = 0;
  for (const auto& item : items) left += item.alive() ? 1 : 0;
  EXPECT_EQ(left, 2);
  EXPECT_EQ(text("txt_Log"), "Player Collected jar");
}

// A ninth pickup (a scene with more collectibles than the panel holds) fills no slot and
// reads no picture past the list; an unknown name shows the empty picture.
TEST_F(CarpetMapTest, PickupsBeyondTheSlotsOrTheTableStayInside) {
  start_flying();
  flight().pause_forward_move();
  CarpetCollection::inventory_collected_in_current_mission = 7;
  GameManager::inventory_wanted_in_this_mission = 20;  // no completion while this runs
  add_item("mystery_jar", "jar", {0, 6, 50});
  frames(1);
  carpet().set_position({0, 6, 50});
  frames(2);
  EXPECT_EQ(CarpetCollection::inventory_collected_in_current_mission, 8);
  EXPECT_EQ(picture(inventory(), 7), "slot_empty");
  EXPECT_TRUE(obj("slot8")->active_self());

  seconds(7.2);
  const platform::ObjectHandle lamp = add_item("lamp", "lamp", {0, 6, 80}).handle();
  frames(1);
  carpet().set_position({0, 6, 80});
  frames(2);
  EXPECT_EQ(CarpetCollection::inventory_collected_in_current_mission, 9);
  EXPECT_FALSE(lamp.alive());
  for (int slot = 0; slot < 7; ++slot) EXPECT_EQ(picture(inventory(), slot), "slot_empty");
}

TEST_F(CarpetMapTest, TheStatusLineIsEnglishInEveryLanguageAndEmptiesAfter15Seconds) {
  prefs().set_string("Language_Code", "ARA");
  start_flying();
  flight().pause_forward_move();
  GameManager::inventory_wanted_in_this_mission = 20;
  add_item("Coin_red", "coin", {0, 6, 50});
  frames(1);
  carpet().set_position({0, 6, 50});
  frames(2);
  EXPECT_EQ(text("txt_Log"), "Player Collected coin");
  seconds(14.8);
  EXPECT_EQ(text("txt_Log"), "Player Collected coin");
  seconds(0.3);
  EXPECT_EQ(text("txt_Log"), "");
  EXPECT_TRUE(obj("txt_Log")->active_self());
}

}  // namespace
