// The diamond gate in a small scene built from the real templates: who opens it, paying
// with and without diamonds, the 15 s lock counted in play only, the shared captions, the
// video offer and its refresher, and a carpet that holds still with the world under the gate.
// Also the placement of the gates in the on-foot maps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "ads/DiamondGate.h"
#include "carpet/CarpetBehaviour.h"
#include "localization/Localization.h"
#include "platform/core/assets.h"
#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/physics/physics.h"
#include "platform/render/ui_view.h"
#include "platform/services/ads_sdk.h"
#include "platform/ui/rtl_text.h"
#include "platform/ui/ui.h"
#include "state/DiamondRefresher.h"
#include "state/saved_keys.h"
#include "support/fixture.h"

namespace {

namespace net = platform::ad_network;
using state::GameManager;

// Two gates sharing one panel set, the HUD counter, the advert controller, and a walker
// (a kinematic body) whose tag each test picks. The walker starts well away from both.
std::string gate_scene(const std::string& walker_tag) {
  // The tag is spliced between two raw strings. The floor's top lies at y = 0 (centre -0.5, half
  // height 0.5), and the gates stand 10 apart on z. The counter starts as "?", so a test can tell
  // whether anything has written to it.
  return R"({"objects": [
    {"name": "Floor", "position": [0, -0.5, 0],
     "components": [{"type": "BoxCollider", "size": [60, 1, 60]}]},
    {"name": "txt_diamond", "components": [{"type": "Label", "text": "?"}]},
    {"name": "Walker", "tag": ")" +
         walker_tag + R"(", "position": [0, 0, -20], "components": [
      {"type": "CapsuleCollider", "radius": 0.4, "height": 2, "center": [0, 1, 0]},
      {"type": "Rigidbody", "is_kinematic": true, "use_gravity": false}]},
    {"name": "DiamondGates", "children": [
      {"template": "DiamondGate", "name": "DiamondGate_1", "position": [0, 0, 0]},
      {"template": "DiamondGate", "name": "DiamondGate_2", "position": [0, 0, 10]}]},
    {"template": "DiamondGatePanel", "name": "DiamondGatePanel"},
    {"template": "AdsController", "name": "AdsController",
     "set": {"z_Ads": {"txt_diamond": "txt_diamond"}}}
  ]})";
}

// Diamonds, the caption flag and the saved preferences live outside the scene, so tests set what
// they depend on before loading. The helpers dereference what they look up, so a scene holding the
// named object must be loaded first.
class DiamondGate : public testing_support::EngineTest {
 protected:
  // The advert network is reached through free functions rather than the fixture, so it is reset
  // on both sides of a test: an advert left showing or a fill switched on must not reach the next
  // one.
  void SetUp() override {
    EngineTest::SetUp();
    net::reset();
  }
  void TearDown() override {
    EngineTest::TearDown();
    net::reset();
  }
  // The running count and the saved one are set to the same value before the load, so start-up
  // code finds them in agreement whichever it reads. Two frames then let start-up finish before
  // the walker moves.
  void open_scene(const std::string& tag = "Player", int diamonds = 3) {
    GameManager::Diamond_Count = diamonds;
    prefs().set_int(state::keys::kDiamondCount, diamonds);
    load(gate_scene(tag), "GameIIScene");
    frames(2);
  }
  platform::GameObject* obj(const std::string& name) { return engine().scene()->find_any(name); }
  ads::DiamondGate& gate(int n = 1) {
    return *obj("DiamondGate_" + std::to_string(n))->get_component<ads::DiamondGate>();
  }
  // A panel's child counts as shown only while its parents are active too, so this also turns
  // false when the whole panel closes.
  bool shown(const std::string& name) { return obj(name)->active_in_hierarchy(); }
  std::string text(const std::string& name) {
    return obj(name)->get_component<platform::Label>()->text;
  }
  // The walker is placed outright, not moved along the way, so going to the second gate never
  // crosses the first. The frames that follow give physics time to notice the body entering or
  // leaving a trigger.
  void walk_to(float z) {
    obj("Walker")->set_position({0, 0, z});
    frames(3);
  }
  // 0 and 10 are the z positions of the two gates in gate_scene; change them together.
  void walk_in(int n = 1) { walk_to(n == 1 ? 0.0f : 10.0f); }
  void walk_out() { walk_to(-20); }
  // The default of -1 keeps a key that was never saved apart from a saved count of zero.
  int saved_diamonds() { return prefs().get_int(state::keys::kDiamondCount, -1); }
  float scale() { return engine().time_scale(); }
};

TEST_F(DiamondGate, OnlyTheHeroOpensIt) {
  struct Case {
    const char* tag;
    bool opens;
  };
  // The lower-case "player" shows that the tag comparison is case-sensitive.
  for (Case c : {Case{"Player", true}, Case{"Enemy", false}, Case{"Ally", false},
                 Case{"player", false}, Case{"Untagged", false}}) {
    SCOPED_TRACE(c.tag);
    open_scene(c.tag);
    walk_in();
    EXPECT_EQ(shown("Panel_diamond"), c.opens);
    EXPECT_FLOAT_EQ(scale(), c.opens ? 0.0f : 1.0f);
    EXPECT_EQ(gate().disable_script, c.opens);
    // The case that opens the gate leaves the game frozen, and the cases after it expect a scale
    // of 1.
    engine().set_time_scale(1);
  }
}

TEST_F(DiamondGate, PayingTakesOneDiamondOrNothingAndAlwaysOpensTheWay) {
  struct Case {
    int diamonds;
    bool pay_shown;
    int after;
  };
  // The cases cover a count with some to spare, the last diamond, and none. With 3 the count ends
  // at 2, with 1 it reaches 0, and with 0 it must stay at 0 rather than go negative.
  for (Case c : {Case{3, true, 2}, Case{1, true, 0}, Case{0, false, 0}}) {
    SCOPED_TRACE(c.diamonds);
    open_scene("Player", c.diamonds);
    // Without this, a "less than 1" message logged earlier could satisfy the check below.
    platform::log::clear();
    walk_in();
    ASSERT_TRUE(shown("Panel_diamond"));
    EXPECT_EQ(shown("btnpay"), c.pay_shown);
    EXPECT_TRUE(shown("btnmorediamond"));
    EXPECT_TRUE(shown("btnendgame"));
    // A hidden pay button whose handler runs all the same takes nothing.
    gate().pay_a_diamond();
    EXPECT_EQ(GameManager::Diamond_Count, c.after);
    EXPECT_EQ(saved_diamonds(), c.after);
    EXPECT_EQ(platform::log::contains("Diamond_Count less than 1"), c.diamonds == 0);
    // With no diamond nothing is paid and the counter keeps the scene's "?". Otherwise it shows
    // the new count, such as "2" after paying from 3.
    EXPECT_EQ(text("txt_diamond"), c.diamonds == 0 ? "?" : std::to_string(c.after));
    EXPECT_FALSE(shown("Panel_diamond"));
    EXPECT_FLOAT_EQ(scale(), 1.0f);
  }
}

TEST_F(DiamondGate, TheLockCountsOnlyPlayFromTheMomentTheGateOpened) {
  open_scene();
  walk_in();
  // However long the panel waits, the lock's 15 s have not begun.
  seconds(30);
  // Only the time spent under the panel has passed here. If the lock ran on real time, 30 s would
  // already have released it.
  EXPECT_TRUE(gate().disable_script);
  gate().pay_a_diamond();
  walk_out();
  seconds(14.5);
  walk_in();
  EXPECT_FALSE(shown("Panel_diamond")) << "still shut 14.5 s of play after";
  EXPECT_FLOAT_EQ(scale(), 1.0f);
  // The walker steps out before the lock ends, so the next walk_in is a fresh entry and not a body
  // already standing inside. The 14.5 s and 0.5 s, plus the few frames of walking, just pass the
  // 15 s.
  walk_out();
  seconds(0.5);
  EXPECT_FALSE(gate().disable_script);
  walk_in();
  EXPECT_TRUE(shown("Panel_diamond")) << "asks again for another diamond";
  gate().pay_a_diamond();
  EXPECT_EQ(saved_diamonds(), 1);
}

TEST_F(DiamondGate, EachGateHasItsOwnLockButTheyShareThePanel) {
  open_scene();
  walk_in(1);
  gate(1).pay_a_diamond();
  // No time is allowed for the first gate's lock to run out, so a lock shared between gates would
  // keep the panel shut here. Two payments then take the saved count from 3 to 1.
  walk_in(2);
  EXPECT_TRUE(shown("Panel_diamond")) << "the second gate is not locked by the first";
  EXPECT_TRUE(gate(2).disable_script);
  gate(2).pay_a_diamond();
  EXPECT_EQ(saved_diamonds(), 1);
}

TEST_F(DiamondGate, TheFirstGateToStartFillsTheSharedCaptions) {
  struct Case {
    const char* code;
  };
  for (Case c : {Case{"DEU"}, Case{"ARA"}, Case{"xx"}}) {
    SCOPED_TRACE(c.code);
    prefs().set_string(state::keys::kLanguageCode, c.code);
    // The flag is static and outlives a scene load. Left set by the previous language, it would
    // stop the gates from filling the captions again.
    GameManager::z_Adpoint_is_loaded = false;
    open_scene();
    EXPECT_TRUE(GameManager::z_Adpoint_is_loaded);
    const auto& table = localization::Select_Text_Table(c.code);
    const std::pair<const char*, localization::TextKey> captions[] = {
        {"txthead_diamond_query", localization::TextKey::txtDiamondHead},
        {"txtbtn_pay", localization::TextKey::Pay},
        {"txtbtn_morediamond", localization::TextKey::txtGetMoreDiamonds},
        {"txtbtn_endgame", localization::TextKey::EndGame},
        {"txtwatchvide", localization::TextKey::txtWatchVideo},
        {"txtwatch", localization::TextKey::Watch},
        {"txtback", localization::TextKey::Back},
    };
    for (const auto& [name, key] : captions) {
      SCOPED_TRACE(name);
      const std::string& want = localization::entry(table, key);
      // For a right-to-left language the label holds the shaped text, which differs from the
      // table's entry. The raw text is therefore compared through RtlText's input and the label
      // against the shaped form.
      if (localization::is_rtl_code(c.code)) {
        EXPECT_EQ(obj(name)->get_component<platform::RtlText>()->input(), want);
        EXPECT_EQ(text(name), platform::shape_rtl(want));
      } else {
        EXPECT_EQ(text(name), want);
      }
    }
  }
  EXPECT_EQ(text("txtbtn_pay"), "Pay a Diamond") << "an unknown code reads English";

  // With the flag already set (a later gate of the same map), the scene's own captions stay.
  prefs().set_string(state::keys::kLanguageCode, "DEU");
  // The last pass of the loop left z_Adpoint_is_loaded true and it is deliberately not cleared, so
  // the German code set above must have no effect on the captions.
  open_scene();
  EXPECT_EQ(text("txtbtn_pay"), "Pay a Diamond");
}

TEST_F(DiamondGate, TheVideoOfferOpensAndClosesOverTheGatePanel) {
  open_scene("Player", 0);
  walk_in();
  gate().Get_More_Diamond();
  EXPECT_TRUE(shown("offervideopanel"));
  EXPECT_TRUE(shown("Panel_diamond"));
  gate().close_offervideopanel();
  EXPECT_FALSE(shown("offervideopanel"));
  EXPECT_TRUE(shown("Panel_diamond"));
  // Closing the offer only returns to the gate panel; the game must stay frozen until the gate
  // itself is settled.
  EXPECT_FLOAT_EQ(scale(), 0.0f);
}

TEST_F(DiamondGate, AWatchedVideoShowsOnTheCounterAndLeavesThePayButtonAsItWas) {
  open_scene("Player", 0);
  net::set_fill(true);
  // This second of play comes before the gate is entered, so that an advert can be ready by the
  // time the panel opens.
  seconds(1);
  walk_in();
  ASSERT_EQ(net::overlay().showing, net::Showing::Interstitial) << "shown as the gate opens";
  // The interstitial has to be gone before the rewarded video is asked for, since the overlay
  // reports one advert at a time.
  ASSERT_TRUE(net::close());
  frames(1);
  EXPECT_FALSE(net::overlay().showing == net::Showing::Interstitial);

  gate().Get_More_Diamond();
  gate().Watch_video();
  auto* refresher = obj("txt_z_fixBug")->get_component<state::DiamondRefresher>();
  EXPECT_TRUE(refresher->enabled);
  ASSERT_EQ(net::overlay().showing, net::Showing::RewardedVideo);
  ASSERT_TRUE(net::finish());
  frames(2);
  // Finishing the video raises the saved count from 0 to 1, and the counter label follows even
  // though the game is frozen.
  EXPECT_EQ(saved_diamonds(), 1);
  EXPECT_EQ(text("txt_diamond"), "1");
  EXPECT_FALSE(shown("btnpay")) << "decided when the gate opened";
  EXPECT_TRUE(shown("offervideopanel"));

  // The refresher's 10 s wait starts only once play goes on; it never resumes the game.
  seconds(20);
  EXPECT_FLOAT_EQ(scale(), 0.0f);
  EXPECT_TRUE(refresher->enabled);
  gate().close_offervideopanel();
  // The button is still hidden, but its handler pays with the diamond just earned, taking the
  // count from 1 back to 0. Paying also unfreezes the game, which starts the refresher's wait.
  gate().pay_a_diamond();
  EXPECT_EQ(saved_diamonds(), 0);
  // The two waits bracket the 10 s limit: still enabled at 9.9 s, switched off by 10.1 s.
  seconds(9.9);
  EXPECT_TRUE(refresher->enabled);
  seconds(0.2);
  EXPECT_FALSE(refresher->enabled);
  EXPECT_FLOAT_EQ(scale(), 1.0f);
}

TEST_F(DiamondGate, EndGameGoesToTheMenuThroughTheLoadingScene) {
  open_scene();
  walk_in();
  gate().end_game();
  EXPECT_FLOAT_EQ(scale(), 1.0f);
  // Leaving records the kind of move in SceneMovement and queues LoadingScene rather than the
  // menu. No frame is played after end_game, so the scene is still pending, and no diamond is
  // taken.
  EXPECT_EQ(GameManager::SceneMovement,
            GameManager::TraScene_Movement::From_Levels_to_MainMenu_EndedByUser);
  EXPECT_EQ(engine().pending_scene(), std::optional<std::string>("LoadingScene"));
  EXPECT_EQ(saved_diamonds(), 3);
}

// The carpet's forward step is per frame and blind to the time scale, so the flight stops
// itself while the game is frozen: under a gate's panel the carpet holds still with the world,
// and flies on once the gate is paid.
TEST_F(DiamondGate, OnACarpetMapTheCarpetHoldsStillWithTheWorldUnderTheGate) {
  // One diamond is enough for the single payment. The carpet carries the "Player" tag, so it opens
  // the gate as the walker does elsewhere. The stone drifts without gravity and serves as the
  // witness that physics has stopped.
  GameManager::Diamond_Count = 1;
  load(R"({"objects": [
    {"name": "carpet", "tag": "Player", "position": [0, 1, -3], "components": [
      {"type": "BoxCollider", "size": [2, 0.2, 3]},
      {"type": "Rigidbody", "is_kinematic": true, "use_gravity": false},
      {"type": "CarpetBehaviour", "forward_speed": 0.1}]},
    {"name": "stone", "position": [20, 5, 0], "components": [
      {"type": "SphereCollider", "radius": 0.5}, {"type": "Rigidbody", "use_gravity": false}]},
    {"name": "txt_diamond", "components": [{"type": "Label"}]},
    {"template": "DiamondGate", "name": "DiamondGate_1"},
    {"template": "DiamondGatePanel", "name": "DiamondGatePanel"},
    {"template": "AdsController", "name": "AdsController"}
  ]})",
       "GameIIScene3");
  GameManager::GAME_STARTED = true;
  obj("stone")->get_component<platform::Rigidbody>()->set_velocity({0, 0, 2});
  // From z = -3 at 0.1 per frame the carpet's front edge, 1.5 ahead of its centre, comes to the
  // gate well within this second.
  seconds(1);
  ASSERT_TRUE(shown("Panel_diamond"));
  EXPECT_FLOAT_EQ(scale(), 0.0f);
  const float stone = obj("stone")->position().z;
  const float carpet = obj("carpet")->position().z;
  seconds(1);
  EXPECT_FLOAT_EQ(obj("stone")->position().z, stone) << "the world holds still";
  EXPECT_FLOAT_EQ(obj("carpet")->position().z, carpet) << "and the carpet with it";
  gate().pay_a_diamond();
  frames(60);
  // 60 frames at 0.1 each make 6 units, counted from where the carpet was held.
  EXPECT_NEAR(obj("carpet")->position().z, carpet + 6, 0.01) << "paid: it flies on";
}

// --- the gates in the maps ---------------------------------------------------------------

struct Box {
  float x0, x1, z0, z1, y0, y1;
  bool overlaps(const Box& o) const {
    // The comparisons are strict, so boxes that merely touch do not overlap: 0 to 1 and 1 to 2 on
    // one axis are apart. All three axes must overlap.
    return x0 < o.x1 && o.x0 < x1 && z0 < o.z1 && o.z0 < z1 && y0 < o.y1 && o.y0 < y1;
  }
  // Height is ignored. On each axis the gap is 0 while the point lies between the edges, so a
  // point inside gives 0. For a box of x 0 to 2 and z 0 to 1, the point (5, 5) has gaps 3 and 4,
  // hence distance 5.
  float distance_xz(float x, float z) const {
    const float dx = std::max({x0 - x, 0.0f, x - x1});
    const float dz = std::max({z0 - z, 0.0f, z - z1});
    return std::hypot(dx, dz);
  }
};

// The world box of a box trigger on `o` (the maps keep their gates and spawn points
// unturned).
Box trigger_box(const platform::GameObject& o) {
  // The first trigger found is used and solid boxes are skipped. Only position and centre are
  // added up, so a turned or scaled object would give a wrong box.
  for (auto* c : o.get_components<platform::BoxCollider>()) {
    if (!c->is_trigger) continue;
    const platform::Vec3 p = o.position() + c->center;
    const platform::Vec3 h = c->size * 0.5f;
    return {p.x - h.x, p.x + h.x, p.z - h.z, p.z + h.z, p.y - h.y, p.y + h.y};
  }
  // This marks the test as failed but lets it run on with an all-zero box, so later checks on that
  // object mean nothing.
  ADD_FAILURE() << o.path() << " has no box trigger";
  return {};
}

TEST_F(DiamondGate, TheOnFootMapsHoldGatesClearOfItemsSpawnPointsAndTheStart) {
  for (const char* name : {"GameIIScene", "GameIIScene2"}) {
    SCOPED_TRACE(name);
    // Cleared for each map, so that an error from the first does not count against the second.
    platform::log::clear();
    ASSERT_TRUE(engine().load_scene_now(name));
    EXPECT_FALSE(platform::log::contains("scene '")) << "the scene loads without errors";
    platform::GameObject* gates = engine().scene()->find("DiamondGates");
    ASSERT_NE(gates, nullptr);
    EXPECT_GE(gates->children().size(), 2u);
    for (platform::GameObject* g : gates->children()) {
      SCOPED_TRACE(g->name);
      auto* gate = g->get_component<ads::DiamondGate>();
      ASSERT_NE(gate, nullptr);
      // These references are filled in by the scene, and a name that does not resolve would
      // otherwise show only once the gate is used.
      for (auto ref : {gate->Panel_diamond, gate->offervideopanel, gate->btnpay, gate->txt_diamond,
                       gate->Ads_obj, gate->refresher_label}) {
        EXPECT_TRUE(ref) << "a field the scene leaves unset";
      }
      const Box box = trigger_box(*g);
      for (platform::GameObject* p : engine().scene()->find("Points")->children()) {
        // An item stands 0.2 below its point; a margin keeps its pickup volume clear too.
        EXPECT_GT(box.distance_xz(p->position().x, p->position().z), 1.5f) << p->name;
      }
      for (platform::GameObject* s : engine().scene()->find("SpawnPoints")->children()) {
        // Unlike the distance checks, this one takes height into account: volumes one above the
        // other are allowed.
        EXPECT_FALSE(box.overlaps(trigger_box(*s))) << "spawn point " << s->name;
      }
      for (const char* start : {"StartPoint", "Markers/RespawnPoint", "Tarvosh"}) {
        platform::GameObject* o = engine().scene()->find_path(start);
        // The names mix a path with plain object names, so whatever find_path does not resolve is
        // tried again with find.
        if (o == nullptr) o = engine().scene()->find(start);
        ASSERT_NE(o, nullptr) << start;
        EXPECT_GT(box.distance_xz(o->position().x, o->position().z), 5.0f) << start;
      }
    }
  }
}

// While the gate panel is open its backdrop keeps touches off the game: the pause button
// (which would resume play from its own menu) and the joystick are out of reach.
TEST_F(DiamondGate, TheOpenPanelKeepsTouchesOffThePauseButtonAndTheJoystick) {
  ASSERT_TRUE(engine().load_scene_now("GameIIScene"));
  frames(2);
  // The real hero is put onto the gate in the shipped map, so the panel under test opens through
  // the trigger and not by a direct call.
  engine().find("Tarvosh")->set_position(engine().find("DiamondGate_1")->position());
  frames(3);
  ASSERT_TRUE(shown("Panel_diamond"));
  platform::render::UiView ui;
  for (platform::Vec2 at : {platform::Vec2{1220, 144}, platform::Vec2{212, 575}}) {
    // Each tap is a complete press and release, so a control would react whether it acts on the
    // press or on the release.
    ui.pointer_down(*engine().scene(), 0, at);
    ui.pointer_up(*engine().scene(), 0, at);
  }
  frames(1);
  EXPECT_FALSE(shown("pausepanel"));
  EXPECT_FLOAT_EQ(scale(), 0.0f);
  EXPECT_TRUE(shown("Panel_diamond"));
}

TEST_F(DiamondGate, TheCarpetMapsHoldNoGates) {
  for (const char* name : {"GameIIScene3", "GameIIScene4"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(engine().load_scene_now(name));
    bool any = false;
    engine().scene()->for_each([&](platform::GameObject& o) {
      // The visit cannot stop early, so the result is accumulated: once a gate is found, later
      // objects leave it true.
      any = any || o.get_component<ads::DiamondGate>() != nullptr;
    });
    EXPECT_FALSE(any);
  }
}

}  // namespace
