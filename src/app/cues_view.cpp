// The guide drawn: light columns and rings projected from the items and the carpet, an edge
// arrow, a hand painted once on the CPU and moved over the control it points at, and the
// lives cards made of the life picture the top bar uses.
#include "app/cues_view.h"

#include <algorithm>
#include <cmath>

#include "feedback/Guide.h"
#include "feedback/pictures.h"
#include "platform/core/engine.h"
#include "platform/core/moments.h"
#include "platform/core/scene.h"
#include "state/GameManager.h"

namespace app {
namespace {

namespace render = platform::render;
using platform::Vec2;
using platform::Vec3;
using render::Color;
using render::Rect;

constexpr float kTau = 6.2831853f;
constexpr float kColumnHeight = 3.2f;  // metres of light over an item

float smooth(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

// Distance from p to the segment a-b, less r: a capsule's signed distance.
float capsule(float px, float py, float ax, float ay, float bx, float by, float r) {
  const float vx = bx - ax, vy = by - ay, wx = px - ax, wy = py - ay;
  const float t = std::clamp((wx * vx + wy * vy) / std::max(vx * vx + vy * vy, 1e-6f), 0.0f, 1.0f);
  return std::hypot(wx - vx * t, wy - vy * t) - r;
}

// A hand pointing up with its index finger, light skin with a dark edge, so it reads on the
// dark joystick, the red punch and the blue jump button alike.
render::Image paint_hand(int size) {
  render::Image img(size, size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float px = (static_cast<float>(x) + 0.5f) / static_cast<float>(size);
      const float py = (static_cast<float>(y) + 0.5f) / static_cast<float>(size);
      float d = capsule(px, py, 0.46f, 0.12f, 0.46f, 0.55f, 0.085f);         // index finger
      d = std::min(d, capsule(px, py, 0.46f, 0.66f, 0.64f, 0.70f, 0.17f));   // palm
      d = std::min(d, capsule(px, py, 0.58f, 0.50f, 0.60f, 0.58f, 0.075f));  // curled fingers
      d = std::min(d, capsule(px, py, 0.70f, 0.53f, 0.72f, 0.60f, 0.07f));
      d = std::min(d, capsule(px, py, 0.80f, 0.58f, 0.80f, 0.64f, 0.065f));
      d = std::min(d, capsule(px, py, 0.33f, 0.68f, 0.22f, 0.52f, 0.065f));  // thumb
      d = std::min(d, capsule(px, py, 0.50f, 0.80f, 0.62f, 0.92f, 0.15f));   // wrist
      const float edge = 0.028f, aa = 1.5f / static_cast<float>(size);
      std::uint8_t* p = img.pixel(x, y);
      const float inside = std::clamp(0.5f - d / aa, 0.0f, 1.0f);
      const float outline = std::clamp(0.5f - (d - edge) / aa, 0.0f, 1.0f);
      const float skin = inside;
      const float r = 0.99f * skin + 0.18f * (1 - skin), g = 0.86f * skin + 0.1f * (1 - skin),
                  b = 0.72f * skin + 0.08f * (1 - skin);
      p[0] = static_cast<std::uint8_t>(r * 255);
      p[1] = static_cast<std::uint8_t>(g * 255);
      p[2] = static_cast<std::uint8_t>(b * 255);
      p[3] = static_cast<std::uint8_t>(std::max(inside, outline) * 255);
    }
  }
  return img;
}

const feedback::Guide* find_guide(platform::Scene& scene) {
  platform::GameObject* o = scene.find("Guide");
  return o != nullptr ? o->get_component<feedback::Guide>() : nullptr;
}

const render::UiView::Placed* placed_of(const std::vector<render::UiView::Placed>& placed,
                                        const char* name) {
  for (const auto& p : placed) {
    if (p.obj != nullptr && p.obj->name == name) return &p;
  }
  return nullptr;
}

}  // namespace

std::vector<render::PoseOverride> CuesView::poses(platform::Scene& scene) const {
  std::vector<render::PoseOverride> out;
  const feedback::Guide* g = find_guide(scene);
  if (g == nullptr) return out;
  for (const feedback::Guide::Strike& s : g->strikes()) {
    out.push_back({s.soldier, s.clip, std::fmod(s.phase + feedback::Guide::kStrikeImpact, 1.0f)});
  }
  return out;
}

void CuesView::health_trail(render::Renderer& r, const feedback::Guide& g,
                            const std::vector<render::UiView::Placed>& placed) {
  // Under the health number: a bar of what is left, and the part a blow just took as a
  // pale segment that holds a moment and then slides away.
  const render::UiView::Placed* p = placed_of(placed, "txt_heart");
  if (p == nullptr) return;
  const float health = std::clamp(state::GameManager::Player_Health, 0.0f, 100.0f);
  const float trail = std::clamp(g.health_trail(), health, 100.0f);
  const Rect box = p->rect;
  const Rect bar{box.x - box.h * 0.9f, box.y + box.h * 0.92f, box.w + box.h * 0.9f, box.h * 0.12f};
  r.draw_rect(bar, Color::hex(0x000000, 0.55f), bar.h / 2);
  r.draw_rect({bar.x, bar.y, bar.w * health / 100, bar.h}, Color::hex(0xe8283c), bar.h / 2);
  if (trail > health + 0.05f) {
    r.draw_rect({bar.x + bar.w * health / 100, bar.y, bar.w * (trail - health) / 100, bar.h},
                Color::hex(0xfff0c0, 0.95f), 0);
  }
}

void CuesView::reset() {
  time_ = 0;
}

void CuesView::paint(render::Renderer& r) {
  if (painted_for_ == &r) return;
  painted_for_ = &r;
  pictures_.hand = r.create_texture(paint_hand(128));
  pictures_.life = r.create_texture(feedback::paint_ui_picture(feedback::UiPicture::Life));
}

void CuesView::ring(render::Renderer& r, Vec2 at, float radius, float filled, Color on, Color off,
                    float dot) {
  // A ring of dots clockwise from the top; the first `filled` share of them lit.
  constexpr int kDots = 28;
  for (int i = 0; i < kDots; ++i) {
    const float t = static_cast<float>(i) / kDots;
    const float a = -kTau / 4 + t * kTau;
    const bool lit = t < filled;
    const float s = lit ? dot : dot * 0.7f;
    r.draw_rect({at.x + std::cos(a) * radius - s / 2, at.y + std::sin(a) * radius - s / 2, s, s},
                lit ? on : off, s / 2);
  }
}

void CuesView::draw_world(render::Renderer& r, platform::Scene& scene,
                          const platform::UiScreen& screen, float dt) {
  time_ += std::clamp(dt, 0.0f, 0.1f);
  const feedback::Guide* g = find_guide(scene);
  if (g == nullptr) return;
  paint(r);
  // The 3D view below the top bar, where a beacon counts as seen.
  const Rect view{screen.window.x, screen.window.y + 64 * screen.scale, screen.window.w,
                  screen.window.h - 64 * screen.scale};
  bool any_in_view = false;
  const platform::Moments& moments = platform::moments();
  if (state::GameManager::GAME_STARTED && !g->items().empty()) {
    for (const feedback::Guide::Item& item : g->items()) {
      Vec2 base, top;
      if (!r.project(item.position + Vec3{0, 0.25f, 0}, base) ||
          !r.project(item.position + Vec3{0, kColumnHeight, 0}, top)) {
        continue;
      }
      const bool seen = base.x >= view.x && base.x <= view.x + view.w && base.y >= view.y &&
                        base.y <= view.y + view.h;
      any_in_view = any_in_view || seen;
      const float tall = base.y - top.y;
      if (tall <= 1) continue;
      const float width = std::clamp(tall * 0.22f, 16.0f, 70.0f);
      const float dim = g->locked() ? 0.35f : 1.0f;
      const float pulse = 0.8f + 0.2f * std::sin(time_ * 3.0f + item.position.x);
      // The column: stacked soft bands, brightest at the item, fading upwards.
      constexpr int kBands = 14;
      for (int i = 0; i < kBands; ++i) {
        const float t = static_cast<float>(i) / kBands;
        const float y = base.y - tall * t;
        const float h = tall / kBands + 1;
        const float a = 0.45f * (1 - t * 0.8f) * (1 - t * 0.8f) * pulse * dim;
        r.draw_rect({base.x - width / 2, y - h, width, h}, Color::hex(0xfff0b0, a), width * 0.4f);
        r.draw_rect({base.x - width / 5, y - h, width * 0.4f, h}, Color::hex(0xffffff, a * 0.8f),
                    width * 0.2f);
      }
      // A glow round the item itself, and a sparkle rising up the column.
      const float glow = width * 1.6f;
      r.draw_rect({base.x - glow / 2, base.y - glow / 2, glow, glow},
                  Color::hex(0xffd86a, 0.28f * pulse * dim), glow / 2);
      const float rise = std::fmod(time_ * 0.6f + item.position.z * 0.13f, 1.0f);
      const float sp = width * 0.35f;
      r.draw_rect({base.x - sp / 2, base.y - tall * rise - sp / 2, sp, sp},
                  Color::hex(0xffffff, 0.8f * (1 - rise) * dim), sp / 2);
      if (moments.shown("lock-ring")) {
        // The lock: a ring round the item that fills as it runs out.
        ring(r, base, std::max(18.0f, width * 1.1f), g->lock_progress(),
             Color::hex(0xfff3c4, 0.95f), Color::hex(0x202030, 0.55f), 6.0f * screen.scale + 2);
      }
    }
    if (!any_in_view) arrow(r, *g, view);
  }

  if (moments.shown("shield-ring")) {
    // The carpet's shield: a gold ring round it whose lit share is the time left.
    platform::GameObject* carpet = scene.find("Player");
    Vec2 at, edge;
    if (carpet != nullptr && r.project(carpet->position() + Vec3{0, 0.6f, 0}, at) &&
        r.project(carpet->position() + Vec3{0, 0.6f, 0} + carpet->right() * 2.2f, edge)) {
      const float radius = std::max(40.0f, std::hypot(edge.x - at.x, edge.y - at.y));
      const float beat = 0.75f + 0.25f * std::sin(time_ * 10.0f);
      ring(r, at, radius, g->shield_left(), Color::hex(0xffd23f, beat), Color::hex(0x302010, 0.35f),
           9.0f * screen.scale + 3);
    }
  }
}

void CuesView::arrow(render::Renderer& r, const feedback::Guide& g, render::Rect view) {
  const feedback::Guide::Item* n = g.nearest();
  if (n == nullptr) return;
  // Up the screen is ahead of the hero; the arrow points the way he must turn.
  const float a = g.nearest_bearing() / 57.29578f;
  const Vec2 dir{std::sin(a), -std::cos(a)};
  const Vec2 mid{view.x + view.w / 2, view.y + view.h / 2};
  const float margin = 56;
  const float kx = dir.x != 0 ? (view.w / 2 - margin) / std::fabs(dir.x) : 1e9f;
  const float ky = dir.y != 0 ? (view.h / 2 - margin) / std::fabs(dir.y) : 1e9f;
  const float k = std::min(kx, ky);
  const Vec2 tip{mid.x + dir.x * k, mid.y + dir.y * k};
  const float bob = 6 * std::sin(time_ * 6.0f);
  const Vec2 at{tip.x + dir.x * bob, tip.y + dir.y * bob};
  // A chevron of dots: two arms back from the tip, on a dark halo so it reads on snow.
  const Vec2 side{-dir.y, dir.x};
  r.draw_rect({at.x - dir.x * 22 - 30, at.y - dir.y * 22 - 30, 60, 60}, Color::hex(0x000000, 0.35f),
              30);
  for (int i = 2; i < 9; ++i) {  // the shaft
    const float t = static_cast<float>(i) * 6.0f;
    r.draw_rect({at.x - dir.x * t - 6, at.y - dir.y * t - 6, 12, 12}, Color::hex(0xffe27a, 0.95f),
                6);
  }
  for (int i = 0; i < 7; ++i) {
    const float t = static_cast<float>(i) * 5.5f;
    for (int s = -1; s <= 1; s += 2) {
      const Vec2 p{at.x - dir.x * t + side.x * t * static_cast<float>(s) * 0.9f,
                   at.y - dir.y * t + side.y * t * static_cast<float>(s) * 0.9f};
      r.draw_rect({p.x - 6, p.y - 6, 12, 12}, Color::hex(0xffe27a, 0.95f), 6);
    }
  }
}

void CuesView::draw_over(render::Renderer& r, platform::Scene& scene,
                         const platform::UiScreen& screen,
                         const std::vector<render::UiView::Placed>& placed, bool pad) {
  const feedback::Guide* g = find_guide(scene);
  if (g == nullptr) return;
  paint(r);
  health_trail(r, *g, placed);
  const platform::Moments& moments = platform::moments();
  if (g->hint() != feedback::Hint::None && moments.shown(feedback::hint_moment(g->hint()))) {
    hint(r, *g, placed, pad);
  }
  if (moments.shown("death-card") || moments.shown("game-over-card")) lives_card(r, *g, screen);
}

void CuesView::hint(render::Renderer& r, const feedback::Guide& g,
                    const std::vector<render::UiView::Placed>& placed, bool pad) {
  const char* target = nullptr;
  const char* button = nullptr;  // the pad's control for it
  bool circle = false;           // the hand circles (a stick) instead of tapping
  switch (g.hint()) {
    case feedback::Hint::Joystick:
    case feedback::Hint::CarpetJoystick:
      target = "joystick";
      button = "L";
      circle = true;
      break;
    case feedback::Hint::Punch:
      target = "btn_punch";
      button = "X";
      break;
    case feedback::Hint::Jump:
      target = "btn_jump";
      button = "A";
      break;
    case feedback::Hint::SpeedSlider:
      target = "sliderUI";
      button = "RB";
      break;
    case feedback::Hint::None:
      return;
  }
  const render::UiView::Placed* p = placed_of(placed, target);
  if (p == nullptr) return;
  const Rect box = p->rect;
  const Vec2 mid{box.x + box.w / 2, box.y + box.h / 2};
  const float size = std::clamp(std::min(box.w, box.h) * 0.7f, 60.0f, 130.0f);
  if (pad) {
    // The pad's button, pulsing over the on-screen control it stands for.
    const float s = size * (0.8f + 0.08f * std::sin(time_ * 6.0f));
    r.draw_rect({mid.x - s / 2, mid.y - s / 2, s, s}, Color::hex(0x101018, 0.85f), s / 2);
    r.draw_rect_outline({mid.x - s / 2, mid.y - s / 2, s, s}, Color::hex(0xffe27a), 4, s / 2);
    render::TextStyle style;
    style.size = s * 0.45f;
    style.color = Color::hex(0xffffff);
    style.align = render::HAlign::Center;
    r.draw_text(button, {mid.x - s / 2, mid.y - s / 2, s, s}, style);
    return;
  }
  Vec2 finger = mid;
  float press = 0;
  if (circle) {
    // Round the stick's ring, as a thumb would push it.
    const float a = time_ * 2.4f;
    finger = {mid.x + std::cos(a) * box.w * 0.22f, mid.y + std::sin(a) * box.h * 0.22f};
  } else if (g.hint() == feedback::Hint::SpeedSlider) {
    // Along the slider, up and back.
    const float t = 0.5f + 0.5f * std::sin(time_ * 2.0f);
    finger = {box.x + box.w * (0.2f + 0.6f * t), mid.y};
  } else {
    // A tap: down, a ripple, up.
    const float t = std::fmod(time_, 1.2f) / 1.2f;
    press = t < 0.25f ? smooth(t / 0.25f) : t < 0.45f ? 1 : 1 - smooth((t - 0.45f) / 0.3f);
    if (t > 0.25f && t < 0.8f) {
      const float k = (t - 0.25f) / 0.55f;
      const float rr = size * (0.3f + 0.5f * k);
      r.draw_rect_outline({mid.x - rr, mid.y - rr, rr * 2, rr * 2},
                          Color::hex(0xffffff, 0.7f * (1 - k)), 4, rr);
    }
  }
  // The fingertip (the picture's top middle) rests on the point; pressing, it comes closer.
  const float s = size * (1.0f - 0.1f * press);
  const float lift = (1 - press) * size * 0.12f;
  r.draw_texture(pictures_.hand, {finger.x - s * 0.46f, finger.y - s * 0.1f + lift, s, s},
                 Color{1, 1, 1, 0.95f});
}

void CuesView::lives_card(render::Renderer& r, const feedback::Guide& g,
                          const platform::UiScreen& screen) {
  // The lives before the death in a row, the last one cracking in two and falling away; the
  // game over is the same card with the last life, and the row left empty and grey.
  const platform::Moments& moments = platform::moments();
  const float t = std::max(moments.age("death-card"), moments.age("game-over-card"));
  const float in = smooth(t / 0.4f);
  if (in <= 0) return;
  const Rect safe{screen.safe.x, screen.safe.y, screen.safe.w, screen.safe.h};
  const float k = std::min(safe.w / 1280.0f, safe.h / 720.0f);
  const Vec2 mid{safe.x + safe.w / 2, safe.y + safe.h * 0.45f};
  const int lives = std::clamp(g.lives_before_death(), 1, 9);
  const float icon = 84 * k, gap = 24 * k;
  const float w = static_cast<float>(lives) * icon + static_cast<float>(lives - 1) * gap + 80 * k;
  const float h = icon + 80 * k;
  const bool over = g.game_over_card();
  r.draw_rect({mid.x - w / 2, mid.y - h / 2, w, h},
              over ? Color::hex(0x1a0508, 0.9f * in) : Color::hex(0x141a33, 0.86f * in), 24 * k);
  r.draw_rect_outline({mid.x - w / 2, mid.y - h / 2, w, h},
                      over ? Color::hex(0xb01828, in) : Color::hex(0xffd23f, in), 4 * k, 24 * k);
  const float breaking = smooth((t - 0.6f) / 0.9f);  // the last life's break, 0..1
  for (int i = 0; i < lives; ++i) {
    const float x = mid.x - w / 2 + 40 * k + static_cast<float>(i) * (icon + gap);
    const float y = mid.y - icon / 2;
    if (i < lives - 1) {
      r.draw_texture(pictures_.life, {x, y, icon, icon}, Color{1, 1, 1, in});
      continue;
    }
    // The one lost: its slot stays as a faint outline; its halves part and drop.
    r.draw_rect_outline({x, y, icon, icon}, Color::hex(0x8090a0, 0.5f * in), 3 * k, icon / 2);
    const float drop = breaking * breaking * 60 * k, apart = breaking * 26 * k;
    const float fade = in * (1 - smooth((t - 1.3f) / 0.6f));
    if (fade <= 0) continue;
    // It shakes, flashes red, then shrinks and drops away, grey, in a puff of sparks.
    const float shake = t < 0.6f ? 0 : std::sin(t * 70.0f) * 5 * k * (1 - breaking);
    const float shrink = 1 - 0.45f * breaking;
    const float sz = icon * shrink;
    const Color tint{1, 1 - 0.6f * breaking, 1 - 0.6f * breaking, fade};
    r.draw_texture(pictures_.life,
                   {x + (icon - sz) / 2 + shake + apart * 0.3f, y + (icon - sz) / 2 + drop, sz, sz},
                   tint);
    if (breaking > 0 && breaking < 1) {
      for (int s = 0; s < 8; ++s) {
        const float a = static_cast<float>(s) * kTau / 8 + 0.4f;
        const float d = breaking * 70 * k;
        r.draw_rect({x + icon / 2 + std::cos(a) * d - 4, y + icon / 2 + std::sin(a) * d - 4, 8, 8},
                    Color::hex(0xffd0a0, 1 - breaking), 4);
      }
    }
  }
}

}  // namespace app
