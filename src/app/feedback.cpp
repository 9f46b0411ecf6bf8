// The fight's feedback layer: reads the hero's health, death and pickups from the game
// state, the soldiers' hurt clips from their animators, and turns them into edge glows, a
// dim, and sparks that fly and fade in real time.
#include "app/feedback.h"

#include <algorithm>
#include <cmath>

#include "onfoot/PlayerBehaviour.h"
#include "onfoot/playerinventory.h"
#include "platform/animation/animator.h"
#include "platform/core/scene.h"
#include "state/GameManager.h"

namespace app {
namespace {

namespace render = platform::render;
using render::Color;
using render::Rect;

constexpr float kFlashSeconds = 0.45f;
constexpr float kLowHealth = 30;  // of 100
constexpr float kDimSeconds = 1.6f;
constexpr float kGravity = 900;  // canvas units per second squared, for the sparks

float unit(std::uint32_t& seed) {
  seed = seed * 1664525u + 1013904223u;
  return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
}

Color mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

}  // namespace

void Feedback::reset() {
  health_ = -1;
  flash_ = 0;
  dim_ = 0;
  collected_ = -1;
  clips_.clear();
  sparks_.clear();
}

void Feedback::burst(platform::Vec2 at, int count, float speed, Color a, Color b, float life) {
  for (int i = 0; i < count; ++i) {
    const float angle = unit(seed_) * 6.2831853f;
    const float v = speed * (0.35f + 0.65f * unit(seed_));
    Spark s;
    s.at = at;
    s.velocity = {std::cos(angle) * v, std::sin(angle) * v - speed * 0.25f};
    s.life = life * (0.6f + 0.4f * unit(seed_));
    s.size = 6 + 8 * unit(seed_);
    s.color = mix(a, b, unit(seed_));
    sparks_.push_back(s);
  }
}

void Feedback::edge_glow(render::Renderer& r, Rect window, Color color, float strength) {
  // Nested outlines, thick and strong at the edge, fading inwards: a soft vignette made of
  // the UI pass's own rectangles.
  constexpr int kRings = 18;
  const float band = std::min(window.w, window.h) * 0.01f;
  for (int i = 0; i < kRings; ++i) {
    const float k = 1 - static_cast<float>(i) / kRings;
    const float in = band * static_cast<float>(i);
    r.draw_rect_outline({window.x + in, window.y + in, window.w - 2 * in, window.h - 2 * in},
                        color.with_alpha(color.a * strength * k * k * 0.3f), band, 0);
  }
}

void Feedback::draw(render::Renderer& r, platform::Scene& scene, const platform::UiScreen& screen,
                    float dt) {
  dt = std::clamp(dt, 0.0f, 0.1f);
  time_ += dt;
  const Rect window{screen.window.x, screen.window.y, screen.window.w, screen.window.h};
  platform::GameObject* hero = scene.find("Tarvosh");
  const auto* player = hero != nullptr ? hero->get_component<onfoot::PlayerBehaviour>() : nullptr;

  if (player != nullptr) {
    // Hit: the health went down since the last frame.
    const float health = state::GameManager::Player_Health;
    if (health_ >= 0 && health < health_ - 0.01f) flash_ = kFlashSeconds;
    health_ = health;

    // The last pickup of a mission: gold bursts out of the hero.
    const int collected = onfoot::playerinventory::inventory_collected_in_current_mission;
    const int wanted = state::GameManager::inventory_wanted_in_this_mission;
    platform::Vec2 at;
    if (collected_ >= 0 && collected != collected_ && wanted > 0 && collected >= wanted &&
        r.project(hero->position() + platform::Vec3{0, 1.2f, 0}, at)) {
      burst(at, 70, 520, Color::hex(0xffd23f), Color::hex(0xfff6d0), 1.3f);
      burst(at, 30, 300, Color::hex(0x7fe0ff), Color::hex(0xffffff), 1.0f);
    }
    collected_ = collected;

    // A soldier starting its hurt clip has just taken a punch: sparks where it was hit.
    scene.for_each([&](platform::GameObject& o) {
      if (o.tag != "Enemy" || !o.active_in_hierarchy()) return;
      const auto* anim = o.get_component<platform::Animator>();
      if (anim == nullptr) return;
      const std::string& clip = anim->current_clip();
      std::string& before = clips_[o.handle().key()];
      if (clip != before && clip.find("Hit") != std::string::npos &&
          r.project(o.position() + platform::Vec3{0, 1.3f, 0}, at)) {
        burst(at, 18, 380, Color::hex(0xfff3b0), Color::hex(0xff8a3d), 0.45f);
      }
      before = clip;
    });
  }

  // The fall: the world dims while the hero drops and lies, then lifts with the respawn.
  const bool dying =
      player != nullptr && (player->in_death_mode || state::GameManager::Player_is_Dead);
  dim_ = std::clamp(dim_ + (dying ? dt / kDimSeconds : -dt * 2), 0.0f, 1.0f);
  if (dim_ > 0) {
    const float k = dim_ * dim_ * (3 - 2 * dim_);
    r.draw_rect(window, Color{0.08f, 0.0f, 0.02f, 0.6f * k}, 0);
    edge_glow(r, window, Color::hex(0x6a0010), k);
  }

  if (flash_ > 0) {
    const float k = flash_ / kFlashSeconds;
    r.draw_rect(window, Color::hex(0xff2030, 0.16f * k), 0);
    edge_glow(r, window, Color::hex(0xff1a2a), k);
    flash_ = std::max(0.0f, flash_ - dt);
  } else if (player != nullptr && !dying && health_ > 0 && health_ < kLowHealth) {
    const float pulse = 0.45f + 0.25f * std::sin(time_ * 5.0f);
    edge_glow(r, window, Color::hex(0xd01020), pulse * (1.2f - health_ / kLowHealth));
  }

  for (Spark& s : sparks_) {
    s.age += dt;
    s.velocity.y += kGravity * dt * 0.5f;
    s.at.x += s.velocity.x * dt;
    s.at.y += s.velocity.y * dt;
  }
  sparks_.erase(std::remove_if(sparks_.begin(), sparks_.end(),
                               [](const Spark& s) { return s.age >= s.life; }),
                sparks_.end());
  for (const Spark& s : sparks_) {
    const float k = 1 - s.age / s.life;
    const float size = s.size * (0.5f + 0.5f * k);
    r.draw_rect({s.at.x - size * 0.5f, s.at.y - size * 0.5f, size, size},
                s.color.with_alpha(s.color.a * std::min(1.0f, k * 1.5f)), size * 0.5f);
  }
}

}  // namespace app
