// The fight's feedback layer: reads the hero's health, death and pickups from the game
// state, the soldiers' hurt clips from their animators, and turns them into edge glows, a
// dim, and sparks that fly and fade in real time.
#include "feedback/feedback.h"

#include <algorithm>
#include <cmath>

#include "carpet/CarpetBehaviour.h"
#include "carpet/CarpetWind.h"
#include "feedback/pictures.h"
#include "feedback/win_card.h"
#include "onfoot/PlayerBehaviour.h"
#include "platform/animation/animator.h"
#include "platform/core/engine.h"
#include "platform/core/moments.h"
#include "platform/core/scene.h"
#include "platform/services/device.h"
#include "platform/services/prefs.h"
#include "state/GameManager.h"
#include "state/saved_keys.h"

namespace app {
namespace {

namespace render = platform::render;
using render::Color;
using render::Rect;

constexpr float kFlashSeconds = 0.45f;
constexpr float kLowHealth = 30;  // of 100
constexpr float kDimSeconds = 1.6f;
constexpr float kGravity = 900;    // canvas units per second squared, for the sparks
constexpr float kWinCardWait = 5;  // the collection panel's wait before the next mission
constexpr int kStreakStep = 4;     // speed steps from here on show streaks

// The flying carpet of a carpet map, if this scene has one.
carpet::CarpetBehaviour* find_carpet(platform::Scene& scene) {
  platform::GameObject* o = scene.find("Player");
  return o != nullptr ? o->get_component<carpet::CarpetBehaviour>() : nullptr;
}

float unit(std::uint32_t& seed) {
  seed = seed * 1664525u + 1013904223u;
  return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
}

Color mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

}  // namespace

std::vector<render::Tint> Feedback::tints(platform::Scene& scene) const {
  std::vector<render::Tint> out;
  const carpet::CarpetBehaviour* c = find_carpet(scene);
  if (c == nullptr || !c->pause_collision) return out;
  // Passing through obstacles: the carpet and its riders glow gold and flicker, faster
  // towards the end of the spell so the player sees it running out.
  const float beat = std::sin(time_ * 16.0f);
  out.push_back({c->game_object().handle(), Color{1.5f, 1.25f, 0.45f, 1}, 0.36f + 0.26f * beat});
  return out;
}

// The device's buzz goes with the sound: a player who switched the sound off wants a
// silent phone too.
void Feedback::buzz(int milliseconds) {
  if (platform::prefs().get_int(state::keys::kSoundConfig, 0) == 1) return;
  platform::vibrate(milliseconds);
}

void Feedback::reset() {
  health_ = -1;
  win_showings_ = 0;  // the moments begin their count again with the scene
  streaks_.clear();
  flash_ = 0;
  dim_ = 0;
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
  const platform::Moments& moments = platform::moments();
  const Rect window{screen.window.x, screen.window.y, screen.window.w, screen.window.h};
  platform::GameObject* hero = scene.find("Tarvosh");
  const auto* player = hero != nullptr ? hero->get_component<onfoot::PlayerBehaviour>() : nullptr;

  if (player != nullptr) {
    // Hit: the health went down since the last frame.
    const float health = state::GameManager::Player_Health;
    // A blow: the shown health dropped (a soldier's contact costs it in small steps; each
    // whole point lost is one blow landing, with one flash and one buzz).
    if (health_ >= 0 && std::trunc(health) < std::trunc(health_)) {
      flash_ = kFlashSeconds;
      buzz(kHitBuzzMs);
    }
    health_ = health;

    // The last pickup of a mission: gold bursts out of the hero as the win card shows.
    platform::Vec2 at;
    if (const std::uint64_t n = moments.showings(feedback::kWinCard); n != win_showings_) {
      win_showings_ = n;
      buzz(kWinBuzzMs);
      if (r.project(hero->position() + platform::Vec3{0, 1.2f, 0}, at)) {
        burst(at, 70, 520, Color::hex(0xffd23f), Color::hex(0xfff6d0), 1.3f);
        burst(at, 30, 300, Color::hex(0x7fe0ff), Color::hex(0xffffff), 1.0f);
      }
    }

    // A soldier starting its hurt clip has just taken a punch: sparks where it was hit.
    for (const platform::ObjectHandle& h : soldiers_.get(scene)) {
      platform::GameObject* o = h.get();
      if (o == nullptr || !o->active_in_hierarchy()) continue;
      const auto* anim = o->get_component<platform::Animator>();
      if (anim == nullptr) continue;
      const std::string& clip = anim->current_clip();
      std::string& before = clips_[o->handle().key()];
      if (clip != before && clip.find("Hit") != std::string::npos &&
          r.project(o->position() + platform::Vec3{0, 1.3f, 0}, at)) {
        burst(at, 18, 380, Color::hex(0xfff3b0), Color::hex(0xff8a3d), 0.45f);
      }
      before = clip;
    }
  }

  // The carpet: the winning pickup, the speed streaks, the glow's sparkle.
  if (carpet::CarpetBehaviour* c = find_carpet(scene)) {
    platform::Vec2 at;
    if (const std::uint64_t n = moments.showings(feedback::kWinCard); n != win_showings_) {
      win_showings_ = n;
      buzz(kWinBuzzMs);
      if (r.project(c->game_object().position() + platform::Vec3{0, 1.0f, 0}, at)) {
        burst(at, 70, 520, Color::hex(0xffd23f), Color::hex(0xfff6d0), 1.3f);
      }
    }
    const int step = carpet::CarpetWind::step_for_speed(c->forward_speed);
    const bool flying = carpet::CarpetWind::flying(*c);
    // Streaks come from the point ahead the carpet flies towards.
    const platform::Vec3 ahead =
        c->game_object().position() + c->game_object().forward() * 60.0f + platform::Vec3{0, 2, 0};
    platform::Vec2 centre{window.x + window.w * 0.5f, window.y + window.h * 0.45f};
    if (r.project(ahead, at)) centre = at;
    const float strength =
        flying && step >= kStreakStep ? std::min(1.0f, 0.45f + 0.15f * (step - kStreakStep)) : 0.0f;
    draw_streaks(r, window, centre, strength, dt);
    if (c->pause_collision && r.project(c->game_object().position(), at) && unit(seed_) < dt * 30) {
      burst(at, 3, 260, Color::hex(0xfff3b0), Color::hex(0xffd23f), 0.5f);
    }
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

  if (moments.shown(feedback::kWinCard)) {
    if (painted_for_ != &r) {
      painted_for_ = &r;
      pictures_.flag = r.create_texture(feedback::paint_ui_picture(feedback::UiPicture::Flag));
      pictures_.coin = r.create_texture(feedback::paint_item_icon(5));
      pictures_.life = r.create_texture(feedback::paint_ui_picture(feedback::UiPicture::Life));
      pictures_.diamond =
          r.create_texture(feedback::paint_ui_picture(feedback::UiPicture::Diamond));
    }
    // The card's age is on the game clock: a frozen game (a gate, an advert) holds it where
    // it is, as it holds the wait before the next mission.
    draw_win_card(r, screen, moments.age(feedback::kWinCard));
  }
}

void Feedback::draw_streaks(render::Renderer& r, Rect window, platform::Vec2 centre, float strength,
                            float dt) {
  // Wind lines rushing out of the point the carpet flies towards: each is a row of small
  // dots (the UI pass draws upright rectangles only) that slides outwards and fades in
  // and out along the way. More, longer and faster lines at the faster steps.
  const std::size_t want = static_cast<std::size_t>(std::lround(strength * 46));
  while (streaks_.size() < want) {
    Streak s;
    s.angle = unit(seed_) * 6.2831853f;
    s.from = 0.15f + unit(seed_) * 0.7f;
    s.speed = 0.9f + unit(seed_) * 0.8f;
    s.length = 0.08f + unit(seed_) * 0.1f;
    streaks_.push_back(s);
  }
  if (streaks_.size() > want) streaks_.resize(want);
  const float reach = std::hypot(window.w, window.h) * 0.6f;
  for (Streak& s : streaks_) {
    s.from += dt * s.speed * (0.8f + strength);
    if (s.from > 1.1f) {
      s.angle = unit(seed_) * 6.2831853f;
      s.from = 0.18f + unit(seed_) * 0.2f;
    }
    const float dx = std::cos(s.angle), dy = std::sin(s.angle);
    const float start = s.from * reach, len = s.length * reach * (0.6f + strength);
    // Faint near the middle (the course must stay clear), strongest near the edges.
    const float alpha = 0.7f * strength * std::clamp((s.from - 0.2f) * 2.5f, 0.0f, 1.0f);
    // Dots close enough to join into a line, thicker towards the outer end.
    const int dots = std::clamp(static_cast<int>(len / 2.5f), 4, 80);
    for (int i = 0; i < dots; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(dots - 1);
      const float d = start + len * t;
      const float size = 2.5f + 3.5f * t * strength;
      const platform::Vec2 p{centre.x + dx * d, centre.y + dy * d};
      if (p.x < window.x - 10 || p.y < window.y - 10 || p.x > window.x + window.w + 10 ||
          p.y > window.y + window.h + 10) {
        break;
      }
      // A blue-grey core under a white one: white alone is lost on snow, grey on stone.
      const float a = alpha * (0.35f + 0.65f * t);
      r.draw_rect({p.x - size * 0.8f, p.y - size * 0.8f, size * 1.6f, size * 1.6f},
                  Color{0.32f, 0.4f, 0.55f, a * 0.55f}, size * 0.8f);
      r.draw_rect({p.x - size * 0.4f, p.y - size * 0.4f, size * 0.8f, size * 0.8f},
                  Color{1, 1, 1, a}, size * 0.4f);
    }
  }
}

void Feedback::draw_win_card(render::Renderer& r, const platform::UiScreen& screen, float t) {
  // A mission won: a gold medallion with the mission's flag, and under it what the player
  // carries on (points, lives, diamonds) as pictures and numbers. It pops in, glows with a
  // slowly turning ring of light, and fades out as the next mission loads.
  const float in = std::clamp(t / 0.35f, 0.0f, 1.0f);
  const float pop = 1 + 0.12f * std::sin(in * 3.14159f);
  const float fade = std::clamp((kWinCardWait + 0.6f - t) / 0.6f, 0.0f, 1.0f) * in;
  if (fade <= 0) return;
  const Rect safe{screen.safe.x, screen.safe.y, screen.safe.w, screen.safe.h};
  const float k = std::min(safe.w / 1280.0f, safe.h / 720.0f) * pop * 0.85f;
  const platform::Vec2 mid{safe.x + safe.w * 0.5f, safe.y + safe.h * 0.47f};
  auto at = [&](float x, float y, float w, float h) {
    return Rect{mid.x + (x - w * 0.5f) * k, mid.y + (y - h * 0.5f) * k, w * k, h * k};
  };
  // The turning ring of light behind the medallion.
  for (int i = 0; i < 24; ++i) {
    const float a = t * 0.8f + static_cast<float>(i) * 6.2831853f / 24;
    for (int j = 0; j < 5; ++j) {
      const float d = (92 + 16.0f * static_cast<float>(j)) * k;
      const float size = (9 - 1.4f * static_cast<float>(j)) * k;
      r.draw_rect({mid.x + std::cos(a) * d - size * 0.5f,
                   mid.y - 70 * k + std::sin(a) * d - size * 0.5f, size, size},
                  Color::hex(0xffe27a, 0.55f * fade * (1 - 0.17f * static_cast<float>(j))),
                  size * 0.5f);
    }
  }
  // The card and its medallion.
  r.draw_rect(at(0, 40, 460, 150), Color::hex(0x141a33, 0.82f * fade), 26 * k);
  r.draw_rect_outline(at(0, 40, 460, 150), Color::hex(0xffd23f, fade), 4 * k, 26 * k);
  r.draw_rect(at(0, -70, 150, 150), Color::hex(0xb8860b, fade), 75 * k);
  r.draw_rect(at(0, -70, 130, 130), Color::hex(0xffd23f, fade), 65 * k);
  r.draw_rect(at(0, -70, 104, 104), Color::hex(0xfff0b3, fade), 52 * k);
  r.draw_texture(pictures_.flag, at(-16, -78, 70, 70), Color{1, 1, 1, fade});
  render::TextStyle number;
  number.size = 40 * k;
  number.color = Color::hex(0x4a3000, fade);
  number.align = render::HAlign::Left;
  r.draw_text(std::to_string(state::GameManager::general_mission_number), at(40, -78, 60, 50),
              number);
  // Points, lives, diamonds.
  const platform::render::TextureId icons[3] = {pictures_.coin, pictures_.life, pictures_.diamond};
  const int values[3] = {state::GameManager::Player_Points, state::GameManager::Life_Count,
                         state::GameManager::Diamond_Count};
  number.color = Color::hex(0xfff6d0, fade);
  number.size = 34 * k;
  for (int i = 0; i < 3; ++i) {
    const float x = -150 + 150.0f * static_cast<float>(i);
    r.draw_texture(icons[i], at(x - 34, 60, 52, 52), Color{1, 1, 1, fade});
    r.draw_text(std::to_string(values[i]), at(x + 34, 60, 80, 50), number);
  }
}

}  // namespace app
