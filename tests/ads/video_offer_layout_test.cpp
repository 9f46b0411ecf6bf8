// The video offer opens over the panel that asked for it (a diamond gate's, or the carpet's
// continue panel) in every map: its box is opaque, and no word of the panel beneath shows
// half under its edge.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/scene.h"
#include "platform/ui/ui.h"
#include "state/GameManager.h"
#include "support/fixture.h"

namespace {

// Loads each on-foot and carpet map and compares plain canvas rectangles: the offer's box against
// every label of the panel that asks for it. A label passes when it lies wholly inside the box or
// wholly apart from it. each_label walks the panel's tree, under leaves out the offer's own words,
// and box_of supplies the rectangles with anchors ignored.
struct Box {
  float x, y, w, h;
  bool inside(const Box& o) const {
    return x >= o.x && y >= o.y && x + w <= o.x + o.w && y + h <= o.y + o.h;
  }
  // Touching edges count as apart: a label ending at x = 300 passes beside a box that starts
  // there.
  bool apart(const Box& o) const {
    return x + w <= o.x || o.x + o.w <= x || y + h <= o.y || o.y + o.h <= y;
  }
};

Box box_of(const platform::GameObject& o) {
  Box b{};
  o.get_component<platform::RectTransform>()->canvas_rect(b.x, b.y, b.w, b.h);
  return b;
}

// The root counts as under itself. A null root matches nothing, so no label would be left out.
bool under(const platform::GameObject* o, const platform::GameObject* root) {
  for (; o != nullptr; o = o->parent()) {
    if (o == root) return true;
  }
  return false;
}

void each_label(platform::GameObject& o, const auto& visit) {
  if (o.get_component<platform::Label>() != nullptr) visit(o);
  for (platform::GameObject* c : o.children()) each_label(*c, visit);
}

class VideoOffer : public testing_support::EngineTest,
                   public testing::WithParamInterface<const char*> {};

TEST_P(VideoOffer, CoversTheWordsBeneathWholeOrNotAtAll) {
  state::GameManager::general_mission_number = 3;
  ASSERT_TRUE(engine().load_scene_now(GetParam()));
  platform::Scene& scene = *engine().scene();
  platform::GameObject* asking = scene.find_any("Panel_diamond");
  platform::GameObject* offer = scene.find_any("offer_box");
  ASSERT_NE(asking, nullptr);
  ASSERT_NE(offer, nullptr);
  ASSERT_NE(offer->get_component<platform::Panel>(), nullptr);
  EXPECT_EQ(offer->get_component<platform::Panel>()->color.a, 1.0f);
  const Box cover = box_of(*offer);
  int checked = 0;
  each_label(*asking, [&](const platform::GameObject& label) {
    if (under(&label, scene.find_any("offervideopanel"))) return;
    const Box b = box_of(label);
    EXPECT_TRUE(b.inside(cover) || b.apart(cover)) << label.name << " lies half under the offer";
    ++checked;
  });
  // Without this, a panel in which no label was found would pass with nothing compared.
  EXPECT_GT(checked, 0);
}

INSTANTIATE_TEST_SUITE_P(Maps, VideoOffer,
                         testing::Values("GameIIScene", "GameIIScene2", "GameIIScene3",
                                         "GameIIScene4"));

}  // namespace
