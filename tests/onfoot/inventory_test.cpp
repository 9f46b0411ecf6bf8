// The collection panel: pickups when the hero walks into an item, the 7 s lock, slot
// pictures (an unknown item shows the empty slot), the 5 s panel with the completion check,
// the panel reset at each mission start and the status line in the player's language.
#include <gtest/gtest.h>

#include <string>

#include "localization/Localization.h"
#include "map_fixture.h"
#include "mission/items.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/ui/shaping.h"
#include "state/GameManager.h"

namespace {

using state::GameManager;

class Inventory : public onfoot_test::MapTest {
 protected:
  // Mission 3 with exactly `wanted` items wanted and the mission's own items removed, so
  // each test places the items it touches.
  void SetUp() override {
    MapTest::SetUp();
    start_mission(3);
    seconds(5.5);
    for (auto* item : items()) engine().destroy(item);
    frames(1);
  }
  void want(int n) { GameManager::inventory_wanted_in_this_mission = n; }
  platform::GameObject* place(const std::string& name, const std::string& tmpl,
                              platform::Vec3 where) {
    auto* o = engine().instantiate(platform::Prefab{tmpl}, where);
    o->name = name;
    frames(1);
    return o;
  }
  // Walks the hero onto a spot and gives physics a couple of steps.
  void touch(platform::Vec3 where) {
    obj("Tarvosh")->set_position(where);
    frames(3);
  }
  void step_away() { touch({0, 1, -10}); }
  bool slot_active(int i) const { return obj("slot" + std::to_string(i + 1))->active_self(); }
};

TEST_F(Inventory, APickupFillsTheNextSlotAndShowsTheWantedSlotsForFiveSeconds) {
  want(3);
  place("jar_small_red", "Item_jar_small_red", {10, 0.8f, 0});
  touch({10, 0.8f, 0});
  EXPECT_EQ(onfoot::HeroCollection::inventory_collected_in_current_mission, 1);
  EXPECT_EQ(obj("jar_small_red"), nullptr);
  EXPECT_TRUE(obj("inventory_panel")->active_self());
  EXPECT_EQ(picture(0), "item:22");
  EXPECT_EQ(picture(1), "slot_empty");
  EXPECT_EQ(picture(2), "slot_empty");
  for (int i = 0; i < 8; ++i) EXPECT_EQ(slot_active(i), i < 3) << "slot " << i;
  EXPECT_TRUE(platform::log::contains("Player got a jar"));
  EXPECT_EQ(text("txt_Log"), "Collected");
  seconds(5.1);
  EXPECT_FALSE(obj("inventory_panel")->active_self());
  EXPECT_FALSE(engine().pending_scene()) << "one of three is not a win";
}

TEST_F(Inventory, ASecondItemWithinSevenSecondsStaysUntilTouchedAgainAfterTheLock) {
  want(3);
  place("Coin_green", "Item_Coin_green", {10, 0.8f, 0});
  place("lamp", "Item_lamp", {15, 0.8f, 0});
  touch({10, 0.8f, 0});
  EXPECT_TRUE(platform::log::contains("Player earned coin"));
  touch({15, 0.8f, 0});
  EXPECT_NE(obj("lamp"), nullptr);
  EXPECT_EQ(onfoot::HeroCollection::inventory_collected_in_current_mission, 1);
  seconds(7);  // standing in the lamp all along does not pick it up
  EXPECT_NE(obj("lamp"), nullptr);
  step_away();
  touch({15, 0.8f, 0});
  EXPECT_EQ(obj("lamp"), nullptr);
  EXPECT_EQ(onfoot::HeroCollection::inventory_collected_in_current_mission, 2);
  EXPECT_EQ(picture(0), "item:2");
  EXPECT_EQ(picture(1), "item:24");
  EXPECT_TRUE(platform::log::contains("Player got a lamp"));
}

TEST_F(Inventory, OtherTagsAreIgnored) {
  want(1);
  auto* rock = place("Coin_blue", "Item_Coin_blue", {10, 0.8f, 0});
  rock->tag = "inventory";
  touch({10, 0.8f, 0});
  EXPECT_NE(obj("Coin_blue"), nullptr);
  EXPECT_EQ(onfoot::HeroCollection::inventory_collected_in_current_mission, 0);
  EXPECT_FALSE(obj("inventory_panel")->active_self());
}

// A collectible whose name is not in the item table has no picture of its own: the slot
// shows the empty picture, not a stale one, and an error line says why.
TEST_F(Inventory, AnUnknownItemShowsTheEmptySlotPictureAndAnErrorLine) {
  want(2);
  inventory().sprite_pos(5, 0);
  ASSERT_EQ(picture(0), "item:5");
  place("Coin_black", "Item_Coin_black_evil", {10, 0.8f, 0});
  EXPECT_EQ(inventory().index_of_inventory_type("Coin_black"), 999);
  touch({10, 0.8f, 0});
  EXPECT_EQ(onfoot::HeroCollection::inventory_collected_in_current_mission, 1);
  EXPECT_EQ(picture(0), "slot_empty");
  EXPECT_TRUE(slot_active(0));
  EXPECT_TRUE(platform::log::contains("no picture for item type 999"));
}

TEST_F(Inventory, TypeTableMatchesTheItemNamesExactly) {
  for (int i = 0; i < 25; ++i) {
    EXPECT_EQ(inventory().index_of_inventory_type(mission::kItemNames[i]), i);
  }
  EXPECT_EQ(inventory().index_of_inventory_type("LAMP"), 999);
  EXPECT_EQ(inventory().index_of_inventory_type("Coin_black"), 999);
  // Slots outside 0..7 change nothing.
  inventory().sprite_pos(3, 8);
  inventory().sprite_pos(3, -1);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(picture(i), "slot_empty");
}

TEST_F(Inventory, TheLastPickupWinsFiveSecondsLater) {
  want(2);
  place("jar_cup_blue", "Item_jar_cup_blue", {10, 0.8f, 0});
  place("jar_big_pink", "Item_jar_big_pink", {20, 0.8f, 0});
  touch({10, 0.8f, 0});
  seconds(7.1);
  EXPECT_FALSE(obj("inventory_panel")->active_self());
  touch({20, 0.8f, 0});
  EXPECT_TRUE(obj("inventory_panel")->active_self());
  EXPECT_EQ(picture(0), "item:13");
  EXPECT_EQ(picture(1), "item:9");
  seconds(4.8);
  EXPECT_FALSE(engine().pending_scene());
  seconds(0.3);
  EXPECT_EQ(engine().scene()->name(), "LoadingScene");
  EXPECT_EQ(GameManager::general_mission_number, 4);
}

TEST_F(Inventory, AMissionStartEmptiesAndHidesThePanel) {
  want(3);
  place("Coin_red", "Item_Coin_red", {10, 0.8f, 0});
  touch({10, 0.8f, 0});
  ASSERT_EQ(onfoot::HeroCollection::inventory_collected_in_current_mission, 1);
  // The next mission's start, as after a win (the count is shared by the class).
  start_mission(4);
  EXPECT_EQ(onfoot::HeroCollection::inventory_collected_in_current_mission, 0);
  EXPECT_FALSE(obj("inventory_panel")->active_self());
  for (int i = 0; i < 8; ++i) {
    EXPECT_FALSE(slot_active(i));
    EXPECT_EQ(picture(i), "slot_empty");
  }
}

struct LogCase {
  const char* code;
};

class StatusLine : public Inventory, public testing::WithParamInterface<LogCase> {};

// "Collected" in the saved language (shaped for Arabic and Urdu); each message empties the
// label 15 s after it was written, even while a later one is showing.
TEST_P(StatusLine, ShowsCollectedAndEmptiesFifteenSecondsAfterEachPickup) {
  prefs().set_string("Language_Code", GetParam().code);
  want(3);
  place("Coin_pink", "Item_Coin_pink", {10, 0.8f, 0});
  place("Coin_yellow", "Item_Coin_yellow", {15, 0.8f, 0});
  const std::string word = localization::entry(localization::Select_Text_Table(GetParam().code),
                                               localization::TextKey::Collected);
  const std::string shown =
      localization::is_rtl_code(GetParam().code) ? platform::shape_rtl(word) : word;
  EXPECT_EQ(inventory().getCollectedtxt(), word);
  touch({10, 0.8f, 0});
  EXPECT_EQ(text("txt_Log"), shown);
  seconds(8);
  step_away();
  touch({15, 0.8f, 0});
  EXPECT_EQ(onfoot::HeroCollection::inventory_collected_in_current_mission, 2);
  EXPECT_EQ(text("txt_Log"), shown);
  seconds(7);  // 15 s after the first pickup
  EXPECT_EQ(text("txt_Log"), "");
  EXPECT_TRUE(obj("txt_Log")->active_self());
}

INSTANTIATE_TEST_SUITE_P(Languages, StatusLine,
                         testing::Values(LogCase{"ENG"}, LogCase{"ARA"}, LogCase{"urd"},
                                         LogCase{"DEU"}),
                         [](const auto& p) { return std::string(p.param.code); });

}  // namespace
