// The bot's senses on the engine: one walk over the scene per frame for what is drawn,
// labels read as the window shows them, drawn extents from the shapes the window draws, and
// taps, the joystick, sliders and fields worked as the window's input layer works them.
#include "harness/bot_senses.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "platform/animation/animator.h"
#include "platform/core/engine.h"
#include "platform/input/joystick.h"
#include "platform/navigation/nav_agent.h"
#include "platform/physics/physics.h"
#include "platform/render/shape_hint.h"
#include "platform/services/ads_sdk.h"
#include "platform/ui/ui.h"

namespace harness {
namespace {

// Depth first, a parent before its children, so the list keeps the scene's own order. An object
// switched off or destroyed ends the walk there, and its whole subtree stays out; that is why
// testing each object's own flag is enough.
void gather(platform::GameObject& o, std::vector<platform::GameObject*>& drawn) {
  if (!o.active_self() || o.destroyed()) return;
  drawn.push_back(&o);
  for (platform::GameObject* c : o.children()) gather(*c, drawn);
}

}  // namespace

const Senses::Look& Senses::look() const {
  const platform::Scene* s = engine_.scene();
  if (look_.scene == s && look_.frame == engine_.frame_count() && look_.drawn) return look_;
  look_.scene = s;
  look_.frame = engine_.frame_count();
  look_.widgets_seen = false;  // a button's flags may change without the tree changing
  // What is drawn changes only with the tree or an active flag: while neither has, the last
  // look (and what was picked out of it) still shows the screen.
  const std::uint64_t serial = s != nullptr ? s->serial() : 0;
  const std::uint64_t structure = s != nullptr ? s->structure_version() : 0;
  const std::uint64_t activity = s != nullptr ? s->activity_version() : 0;
  if (look_.drawn && look_.serial == serial && look_.structure == structure &&
      look_.activity == activity) {
    return look_;
  }
  look_.serial = serial;
  look_.structure = structure;
  look_.activity = activity;
  // A walk still going over the last look keeps it; this one is gathered beside it.
  if (!look_.drawn || look_.drawn.use_count() > 1) look_.drawn = std::make_shared<Drawn>();
  Drawn& d = *look_.drawn;
  d.all.clear();
  static std::uint64_t looks = 0;
  d.look = ++looks;
  if (s != nullptr) {
    for (platform::GameObject* r : s->roots()) gather(*r, d.all);
  }
  return look_;
}

const std::vector<platform::GameObject*>& Senses::Drawn::pick(std::string_view key, bool by_tag) {
  auto p = std::find_if(picks.begin(), picks.end(),
                        [&](const Pick& q) { return q.by_tag == by_tag && q.key == key; });
  if (p == picks.end()) {
    picks.push_back({std::string(key), by_tag, 0, {}});
    p = picks.end() - 1;
  }
  if (p->look != look) {
    p->look = look;
    p->objects.clear();
    for (platform::GameObject* o : all) {
      if ((by_tag ? o->tag : o->name) == key) p->objects.push_back(o);
    }
  }
  return p->objects;
}

// Buttons are looked for only when asked (most frames no panel asks).
const Senses::Look& Senses::look_at_widgets() const {
  const Look& l = look();
  if (l.widgets_seen) return l;
  look_.widgets_seen = true;
  look_.buttons.clear();
  for (platform::GameObject* o : l.drawn->all) {
    for (auto* b : o->get_components<platform::Button>()) {
      if (b->enabled && b->interactable) look_.buttons.push_back(b);
    }
  }
  return look_;
}

platform::VirtualJoystick* Senses::pad() const {
  const platform::Scene* s = engine_.scene();
  if (s == nullptr || s->roots().empty()) return nullptr;
  const platform::ObjectHandle first = s->roots().front()->handle();
  // The whole scene is searched for a joystick once, and the result, even none, is kept until the
  // scene's first root is a different object.
  if (!(first == pad_scene_)) {
    pad_scene_ = first;
    pad_ = nullptr;
    s->for_each([&](platform::GameObject& o) {
      if (pad_.get() == nullptr) {
        if (auto* j = o.get_component<platform::VirtualJoystick>()) pad_ = j;
      }
    });
  }
  platform::VirtualJoystick* j = pad_.get();
  // Tested at each call, not at the search, since a panel may hide the joystick or bring it back
  // while the kept pointer stays the same.
  return j != nullptr && j->enabled && j->game_object().active_in_hierarchy() ? j : nullptr;
}

platform::Button* Senses::button(std::string_view handler) const {
  for (platform::Button* b : look_at_widgets().buttons) {
    if (b->bound_to(handler)) return b;
  }
  return nullptr;
}

std::string Senses::scene_name() const {
  const platform::Scene* s = engine_.scene();
  return s != nullptr ? s->name() : std::string();
}

double Senses::time() const {
  return engine_.time();
}

platform::GameObject* Senses::visible(std::string_view name) const {
  const std::vector<platform::GameObject*>& named = look().drawn->pick(name, false);
  return named.empty() ? nullptr : named.front();
}

// Each walks the look it began with, which it holds: the caller may tap, which looks again.
void Senses::each_tagged(std::string_view tag,
                         const std::function<void(platform::GameObject&)>& f) const {
  const std::shared_ptr<Drawn> drawn = look().drawn;
  for (platform::GameObject* o : drawn->pick(tag, true)) f(*o);
}

void Senses::each_named(std::string_view name,
                        const std::function<void(platform::GameObject&)>& f) const {
  const std::shared_ptr<Drawn> drawn = look().drawn;
  for (platform::GameObject* o : drawn->pick(name, false)) f(*o);
}

std::string Senses::text_on(std::string_view name) const {
  platform::GameObject* o = visible(name);
  if (o == nullptr) return {};
  auto* label = o->get_component<platform::Label>();
  return label != nullptr ? label->text : std::string();
}

// Reads the first run of digits and ignores what surrounds it: "3/10" gives 3, and a minus sign is
// skipped like any other character. A hidden label or one without digits gives nothing rather than
// 0, which lets the pilot on foot keep its last health and diamond counts.
std::optional<int> Senses::number_on(std::string_view name) const {
  const std::string text = text_on(name);
  std::size_t i = 0;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) == 0) ++i;
  if (i == text.size()) return std::nullopt;
  long value = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) != 0; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > 1'000'000'000) break;
  }
  return static_cast<int>(value);
}

// Nothing means the panel is hidden, 0 that it is shown with no pictures. Only the panel's direct
// children count as slots.
std::optional<int> Senses::items_in_panel() const {
  platform::GameObject* panel = visible("inventory_panel");
  if (panel == nullptr) return std::nullopt;
  int n = 0;
  for (platform::GameObject* slot : panel->children()) {
    auto* image = slot->get_component<platform::Image>();
    if (image != nullptr && slot->active_self() && !image->picture.empty() &&
        image->picture != "slot_empty") {
      ++n;
    }
  }
  return n;
}

const platform::NavMesh* Senses::walkable() const {
  return platform::current_nav_mesh();
}

bool Senses::frozen() const {
  return engine_.time_scale() == 0.0f;
}

bool Senses::advert_showing() const {
  return platform::ad_network::overlay().showing != platform::ad_network::Showing::Nothing;
}

bool Senses::advert_may_close() const {
  const platform::ad_network::Overlay ad = platform::ad_network::overlay();
  // An interstitial needs only the offer to close; any other kind must also have been watched.
  return ad.close_offered &&
         (ad.showing == platform::ad_network::Showing::Interstitial || ad.watched);
}

void Senses::close_advert() const {
  platform::ad_network::close();
}

bool Senses::tap(std::string_view handler) const {
  platform::Button* b = button(handler);
  if (b == nullptr) return false;
  // No real frame carries this number, so the next look() walks the scene again even within the
  // same frame. The button list itself is left alone until then, so b can still be clicked below.
  look_.frame = ~std::uint64_t{0};  // what the tap changes shows at the next look
  return b->click();
}

// The thumb goes on the joystick drawn on screen, so its knob shows where the bot pushes
// (the attract mode); with none drawn it is the arrow keys' axes and a held touch.
void Senses::stick(float h, float v) const {
  if (platform::VirtualJoystick* j = pad()) {
    // Offsets over a unit radius, screen y downwards.
    if (j->held()) {
      // A press starts the touch and later calls only move it, so calling this each frame keeps
      // one continuous hold until let_go(). Pushing forward, v = 1, becomes y = -1 on screen.
      j->drag(h, -v, 1);
    } else {
      j->press(h, -v, 1);
    }
    return;
  }
  engine_.input().set_stick(h, v);
}

void Senses::let_go() const {
  if (platform::VirtualJoystick* j = pad(); j != nullptr && j->held()) {
    j->release();
    return;
  }
  engine_.input().release_stick();
}

bool Senses::slide(std::string_view name, float value) const {
  platform::GameObject* o = visible(name);
  auto* slider = o != nullptr ? o->get_component<platform::Slider>() : nullptr;
  if (slider == nullptr) return false;
  // True tells that the slider was found, even if it already stood at the value and nothing was
  // set.
  if (slider->value != value) slider->set_value(value);
  return true;
}

bool Senses::type(std::string_view name, std::string_view text) const {
  platform::GameObject* o = visible(name);
  auto* field = o != nullptr ? o->get_component<platform::InputField>() : nullptr;
  if (field == nullptr) return false;
  field->set_text(std::string(text));
  return true;
}

platform::PoseKind Senses::pose(const platform::GameObject& figure) const {
  const auto* anim = figure.get_component<platform::Animator>();
  // A figure without an animator counts as standing, so the pilot takes such a soldier for a live
  // one.
  return anim != nullptr ? platform::pose_for_clip(anim->current_clip()).kind
                         : platform::PoseKind::Stand;
}

// Degrees from where the figure faces to the target, positive from +z towards +x; the pilot pushes
// the stick to the positive side for a positive result. Height plays no part.
float bearing(const platform::GameObject& from, platform::Vec3 to) {
  const platform::Vec3 f = from.forward();
  const platform::Vec3 p = from.position();
  const float want = std::atan2(to.x - p.x, to.z - p.z);
  const float have = std::atan2(f.x, f.z);
  // The raw difference can reach almost a full turn, so it is wrapped to the short way round: want
  // 170 and have -170 give 340, which becomes -20.
  float d = (want - have) * 180.0f / 3.14159265f;
  while (d > 180) d -= 360;
  while (d < -180) d += 360;
  return d;
}

// Height is ignored, so callers that care about the ledge compare y themselves.
float flat_distance(platform::Vec3 a, platform::Vec3 b) {
  return std::hypot(a.x - b.x, a.z - b.z);
}

int bot_trace_level() {
  static const int level = [] {
    const char* v = std::getenv("TARVOSH_BOT_TRACE");
    // Read once per run. Any value that is set gives at least 1, even "0" or a word that is no
    // number; only an unset variable turns tracing off.
    return v == nullptr ? 0 : std::max(1, std::atoi(v));
  }();
  return level;
}

// --- drawn extents ---

namespace {

// A unit shape (half sizes `h` in its own axes) placed by `m`, as a box on the world's axes.
Senses::Extent world_box(const platform::Mat4& m, platform::Vec3 h) {
  Senses::Extent e;
  e.center = {m.at(0, 3), m.at(1, 3), m.at(2, 3)};
  float* out[3] = {&e.half.x, &e.half.y, &e.half.z};
  // Each world half size adds up the absolute shares of the three turned axes, which gives the
  // smallest box holding the turned one. A unit cube turned 45 degrees about y reaches 0.707 * 0.5
  // + 0.707 * 0.5 = 0.707 along x and z.
  for (int i = 0; i < 3; ++i) {
    *out[i] =
        std::fabs(m.at(i, 0)) * h.x + std::fabs(m.at(i, 1)) * h.y + std::fabs(m.at(i, 2)) * h.z;
  }
  return e;
}

// The smallest box around both. Along one axis, centre 0 half 1 and centre 3 half 0.5 span -1 to
// 3.5, so the result is centre 1.25 half 2.25.
Senses::Extent merged(const Senses::Extent& a, const Senses::Extent& b) {
  const platform::Vec3 lo{std::min(a.center.x - a.half.x, b.center.x - b.half.x),
                          std::min(a.center.y - a.half.y, b.center.y - b.half.y),
                          std::min(a.center.z - a.half.z, b.center.z - b.half.z)};
  const platform::Vec3 hi{std::max(a.center.x + a.half.x, b.center.x + b.half.x),
                          std::max(a.center.y + a.half.y, b.center.y + b.half.y),
                          std::max(a.center.z + a.half.z, b.center.z + b.half.z)};
  return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

}  // namespace

// What is drawn decides: colliders are measured only when no enabled mesh hint was found, and with
// neither there is no extent. Children are not included.
std::optional<Senses::Extent> Senses::extent_of(const platform::GameObject& o) const {
  std::optional<Extent> out;
  for (const auto* hint : o.get_components<platform::MeshHint>()) {
    if (!hint->enabled) continue;
    // Capsules and cylinders are two units tall before their size; the rest one.
    const bool tall = hint->mesh == "cylinder" || hint->mesh == "capsule";
    const Extent e = world_box(hint->model_matrix(), {0.5f, tall ? 1.0f : 0.5f, 0.5f});
    out = out ? merged(*out, e) : e;
  }
  if (out) return out;
  const platform::Mat4 world = o.world_matrix();
  for (const auto* box : o.get_components<platform::BoxCollider>()) {
    // The size is applied first, then the shift, then the object's own placing, so the centre is
    // not multiplied by the size.
    const Extent e = world_box(
        world * platform::Mat4::translation(box->center) * platform::Mat4::scaling(box->size),
        {0.5f, 0.5f, 0.5f});
    out = out ? merged(*out, e) : e;
  }
  for (const auto* ball : o.get_components<platform::SphereCollider>()) {
    // The ball is measured as the cube around it, so on a turned object the box comes out larger
    // than the ball, up to 1.41 times the radius along x and z at 45 degrees about y.
    const Extent e = world_box(world * platform::Mat4::translation(ball->center),
                               {ball->radius, ball->radius, ball->radius});
    out = out ? merged(*out, e) : e;
  }
  return out;
}

std::optional<float> Senses::slider_value(std::string_view name) const {
  platform::GameObject* o = visible(name);
  auto* slider = o != nullptr ? o->get_component<platform::Slider>() : nullptr;
  // Nothing, rather than 0, tells a missing or hidden slider from one standing at zero.
  if (slider == nullptr) return std::nullopt;
  return slider->value;
}

}  // namespace harness
