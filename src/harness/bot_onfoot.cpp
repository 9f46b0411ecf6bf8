// On foot, as a player plays it: walk to the items along the navigation mesh (the whole
// path, its corners taken wide of the walls, steering smoothly), take the ladder to an item
// up on the ledge, meet and punch the soldiers that come at the hero, and with little health
// left keep away from where soldiers gather. It waits while the screen is covered (the
// loading and level panels), and when the hero stands still against a pushed stick (a punch
// pressed while he ran only stops him) a press gives him back.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

#include "harness/bot_pilots.h"
#include "harness/bot_senses.h"
#include "platform/core/object.h"
#include "platform/navigation/navigation.h"

namespace harness {
namespace {

using platform::PoseKind;
using platform::Vec3;

constexpr float kPi = 3.14159265f;
// A full stick turns the hero 150 degrees a second and walks him 8 m a second. The stick is
// round, so turning and walking share its reach: pushed at an angle θ from straight ahead
// he walks a circle of radius kCircle · cot θ.
constexpr float kCircle = 8.0f / (150.0f * kPi / 180.0f);
constexpr float kLookAhead = 1.6f;   // how far along the path the walk aims
constexpr float kCornerRoom = 0.6f;  // the path's corners are moved this far off the walls
constexpr float kReach = 1.7f;       // a soldier this close is within a punch
constexpr float kEngage = 3.0f;      // a soldier this close is met rather than walked past
constexpr float kCrowdGap = 4.0f;    // two soldiers this close together make a crowd
constexpr float kCrowdFar = 8.0f;    // with little health, keep this far from a crowd
constexpr int kLowHealth = 40;
// After a pickup the items stay where they are for a while (the collection panel shows the
// new one meanwhile): walking into one then picks nothing up.
constexpr double kPickupPause = 7.2;
constexpr float kLedge = 1.5f;  // an item this much higher is up on the ledge

// TARVOSH_BOT_TRACE=1: a line at each choice of where to go; 2: a line each frame too.
bool tracing() {
  return bot_trace_level() > 0;
}

Vec3 flat(Vec3 v) {
  return {v.x, 0, v.z};
}
float flat_length(Vec3 v) {
  return std::hypot(v.x, v.z);
}
Vec3 flat_unit(Vec3 v) {
  const float l = flat_length(v);
  return l > 1e-5f ? Vec3{v.x / l, 0, v.z / l} : Vec3{};
}

// The mesh path from `from` to `to` with its corners moved into the open: a path corner
// lies on the mesh's border, as far from the wall as the hero is wide, so a hero who cuts
// it by a hand brushes the wall. `complete` tells whether the path reaches `to`.
std::vector<Vec3> route_between(const platform::NavMesh* mesh, Vec3 from, Vec3 to, bool* complete) {
  if (complete != nullptr) *complete = mesh == nullptr;
  if (mesh == nullptr) return {from, to};
  const platform::NavPath path = mesh->find_path(from, to);
  if (complete != nullptr) *complete = path.complete();
  if (path.points.size() < 2) return {from, to};
  std::vector<Vec3> out = path.points;
  for (std::size_t i = 1; i + 1 < path.points.size(); ++i) {
    const Vec3 c = path.points[i];
    const Vec3 inside =
        flat_unit(path.points[i - 1] - c) + flat_unit(path.points[i + 1] - c);  // toward the wall
    if (flat_length(inside) < 0.05f) continue;
    const Vec3 away = flat_unit(inside) * -1.0f;
    for (float room : {kCornerRoom, kCornerRoom * 0.6f, kCornerRoom * 0.3f}) {
      const Vec3 q = c + away * room;
      const auto on = mesh->nearest_point(q, {0.3f, 1.0f, 0.3f});
      if (on && flat_distance(*on, q) < 0.05f) {
        out[i] = *on;
        break;
      }
    }
  }
  return out;
}

float route_length(const std::vector<Vec3>& r) {
  float len = 0;
  for (std::size_t i = 1; i < r.size(); ++i) len += flat_distance(r[i - 1], r[i]);
  return len;
}

// The point kLookAhead further on along the route than the hero's own place on it.
Vec3 look_ahead(const std::vector<Vec3>& r, Vec3 p, float* left) {
  // Where the hero is along the route: the nearest point of its first few metres.
  float best = std::numeric_limits<float>::max(), at = 0, walked = 0;
  for (std::size_t i = 1; i < r.size() && walked < 6; ++i) {
    const Vec3 a = flat(r[i - 1]), b = flat(r[i]);
    const Vec3 ab = b - a;
    const float seg = flat_length(ab);
    float t = seg > 1e-5f ? platform::dot(flat(p) - a, ab) / (seg * seg) : 0;
    t = std::clamp(t, 0.0f, 1.0f);
    const float d = flat_distance(a + ab * t, p);
    if (d < best) best = d, at = walked + t * seg;
    walked += seg;
  }
  const float total = route_length(r);
  if (left != nullptr) *left = total - at;
  float want = at + kLookAhead;
  for (std::size_t i = 1; i < r.size(); ++i) {
    const float seg = flat_distance(r[i - 1], r[i]);
    if (want <= seg) return r[i - 1] + (r[i] - r[i - 1]) * (seg > 1e-5f ? want / seg : 0);
    want -= seg;
  }
  return r.back();
}

// The nearest distance from `q` to the route.
float distance_to_route(const std::vector<Vec3>& r, Vec3 q) {
  float best = r.empty() ? std::numeric_limits<float>::max() : flat_distance(r[0], q);
  for (std::size_t i = 1; i < r.size(); ++i) {
    const Vec3 a = flat(r[i - 1]), ab = flat(r[i]) - a;
    const float seg2 = platform::dot(ab, ab);
    const float t =
        seg2 > 1e-8f ? std::clamp(platform::dot(flat(q) - a, ab) / seg2, 0.0f, 1.0f) : 0;
    best = std::min(best, flat_distance(a + ab * t, q));
  }
  return best;
}

// A diamond gate's arch in its own frame: `along` from post to post, `across` through the
// arch. The gate's volume reaches a little past the posts' line on either side; a hero as
// wide as his capsule who keeps out of this box keeps out of it.
struct Arch {
  Vec3 mid, along, across;
  float half_width = 0, half_depth = 0;

  explicit Arch(const std::pair<Vec3, Vec3>& posts)
      : mid(flat((posts.first + posts.second) * 0.5f)),
        along(flat_unit(posts.second - posts.first)),
        across{-along.z, 0, along.x},
        half_width(flat_distance(posts.first, posts.second) / 2 + 0.7f),
        half_depth(1.2f) {}
  float u(Vec3 p) const { return platform::dot(flat(p) - mid, along); }
  float distance(Vec3 p) const {
    return std::hypot(std::max(std::fabs(u(p)) - half_width, 0.0f),
                      std::max(std::fabs(w(p)) - half_depth, 0.0f));
  }
  float w(Vec3 p) const { return platform::dot(flat(p) - mid, across); }
  Vec3 at(float u, float w) const { return mid + along * u + across * w; }

  // Whether the route enters the box (each leg clipped against it).
  bool entered_by(const std::vector<Vec3>& r) const {
    for (std::size_t i = 1; i < r.size(); ++i) {
      const float u0 = u(r[i - 1]), w0 = w(r[i - 1]), du = u(r[i]) - u0, dw = w(r[i]) - w0;
      float t0 = 0, t1 = 1;
      auto clip = [&](float p, float q) {  // keeps p·t <= q
        if (std::fabs(p) < 1e-7f) return q >= 0;
        const float t = q / p;
        if (p < 0) {
          t0 = std::max(t0, t);
        } else {
          t1 = std::min(t1, t);
        }
        return t0 <= t1;
      };
      if (clip(-du, u0 + half_width) && clip(du, half_width - u0) && clip(-dw, w0 + half_depth) &&
          clip(dw, half_depth - w0)) {
        return true;
      }
    }
    return false;
  }
};

bool busy(PoseKind pose) {
  return pose == PoseKind::Punch || pose == PoseKind::Hurt || pose == PoseKind::Jump ||
         pose == PoseKind::Death || pose == PoseKind::Fall;
}

}  // namespace

void OnFootPilot::reset() {
  *this = OnFootPilot{};
}

void OnFootPilot::push(const Senses& senses, float h, float v) {
  senses.stick(h, v);
  pushed_ = true;
}

void OnFootPilot::let_go(const Senses& senses) {
  senses.let_go();
  pushed_ = false;
}

std::vector<Vec3> OnFootPilot::plan(const platform::NavMesh* mesh, Vec3 from, Vec3 to,
                                    bool* complete, bool* through_gate) const {
  std::vector<Vec3> r = route_between(mesh, from, to, complete);
  if (through_gate != nullptr) *through_gate = false;
  for (const auto& posts : gates_) {
    const Arch arch(posts);
    if (!arch.entered_by(r)) continue;
    // Round one end of the arch by one or both of its corners there: the shortest way
    // that keeps out of it, if either end is open.
    std::vector<Vec3> best;
    bool best_complete = false;
    for (float end : {-1.0f, 1.0f}) {
      std::optional<Vec3> corner[2];
      for (int k = 0; k < 2; ++k) {
        const Vec3 c = arch.at(end * (arch.half_width + 0.9f),
                               (k == 0 ? 1.0f : -1.0f) * (arch.half_depth + 0.8f));
        const auto spot = mesh != nullptr ? mesh->nearest_point(c) : std::nullopt;
        if (spot && flat_distance(*spot, c) < 0.3f) corner[k] = spot;
      }
      const int orders[4][2] = {{0, -1}, {1, -1}, {0, 1}, {1, 0}};
      for (const auto& order : orders) {
        std::vector<Vec3> way{from};
        bool open = true, last_complete = false;
        for (int k : order) {
          if (k < 0) break;
          if (!corner[k]) {
            open = false;
            break;
          }
          const std::vector<Vec3> leg = route_between(mesh, way.back(), *corner[k], &last_complete);
          if (!last_complete) {
            open = false;
            break;
          }
          way.insert(way.end(), leg.begin() + 1, leg.end());
        }
        if (!open) continue;
        const std::vector<Vec3> rest = route_between(mesh, way.back(), to, &last_complete);
        way.insert(way.end(), rest.begin() + 1, rest.end());
        if (arch.entered_by(way)) continue;
        if (best.empty() || route_length(way) < route_length(best)) {
          best = std::move(way);
          best_complete = last_complete;
        }
      }
    }
    if (best.empty()) {
      if (through_gate != nullptr) *through_gate = true;
      continue;
    }
    r = std::move(best);
    if (complete != nullptr) *complete = best_complete;
  }
  return r;
}

// What the screen shows this frame: the health on the heart label, a new picture in the
// collection panel, the soldiers standing and which of them stand together.
void OnFootPilot::look(const Senses& senses, const platform::GameObject& hero) {
  if (auto h = senses.number_on("txt_heart")) health_ = *h;
  if (auto d = senses.number_on("txt_diamond")) diamonds_ = *d;
  // Each pickup shows the panel with one more picture (hidden, it counts none).
  const int items = senses.items_in_panel().value_or(0);
  if (items_seen_ >= 0 && items > items_seen_) last_pickup_ = senses.time();
  items_seen_ = items;

  const Vec3 p = hero.position();
  // Each left post with the right post nearest to it.
  gates_.clear();
  senses.each_named("gate_post_left", [&](platform::GameObject& left) {
    Vec3 right{};
    float best = 10;
    senses.each_named("gate_post_right", [&](platform::GameObject& o) {
      const float d = flat_distance(o.position(), left.position());
      if (d < best) best = d, right = o.position();
    });
    if (best < 10) gates_.emplace_back(left.position(), right);
  });
  foes_.clear();
  senses.each_tagged("Enemy", [&](platform::GameObject& o) {
    const PoseKind pose = senses.pose(o);
    if (pose == PoseKind::Death || pose == PoseKind::Fall) return;
    // A soldier up on the ledge (or below it) is no danger here.
    if (std::fabs(o.position().y - p.y) > 1.5f) return;
    foes_.push_back({o.position(), flat_distance(o.position(), p)});
  });
  for (Foe& a : foes_) {
    for (const Foe& b : foes_) {
      if (&a != &b && flat_distance(a.at, b.at) < kCrowdGap) a.in_crowd = true;
    }
  }
  crowd_near_ = false;
  if (health_ < kLowHealth) {
    for (const Foe& f : foes_) crowd_near_ = crowd_near_ || (f.in_crowd && f.distance < kCrowdFar);
  }
}

// Soldiers come at the hero: one in reach is punched (the hero must stand for a punch, so
// he stops first), one close by is faced and met. With little health a crowd is left to the
// walk, which keeps away from it. True when the hero's hands were taken.
bool OnFootPilot::answer_soldiers(const Senses& senses, const platform::GameObject& hero) {
  const Foe* f = nullptr;
  for (const Foe& e : foes_) {
    if (f == nullptr || e.distance < f->distance) f = &e;
  }
  if (f == nullptr || f->distance > kEngage) return false;
  if (crowd_near_) return false;
  const PoseKind pose = senses.pose(hero);
  const double now = senses.time();
  if (f->distance <= kReach) {
    if (pose == PoseKind::Stand && now - last_tap_ > 0.3) {
      senses.tap("hand_attack");
      last_tap_ = now;
    }
    let_go(senses);
    return true;
  }
  // A soldier that runs into the hero shoves him a few metres: not beside a diamond gate,
  // where that would carry him under its arch. The walk goes on, and the soldier, slower
  // than the hero, is met further on.
  for (const auto& posts : gates_) {
    if (Arch(posts).distance(hero.position()) < 4) return false;
  }
  // Close in on it, facing it, slowing to stop within reach.
  const float b = bearing(hero, f->at);
  if (std::fabs(b) > 60) {
    push(senses, b > 0 ? 1.0f : -1.0f, 0);
  } else {
    const float v = std::clamp((f->distance - kReach) / 2.0f + 0.2f, 0.2f, 1.0f);
    push(senses, std::clamp(b / 45.0f, -1.0f, 1.0f), v);
  }
  return true;
}

bool OnFootPilot::flee_goal(const platform::NavMesh* mesh, Vec3 p, Goal& goal) const {
  if (mesh == nullptr) return false;
  Vec3 centre{};
  int n = 0;
  for (const Foe& f : foes_) {
    if (f.in_crowd) centre = centre + f.at, ++n;
  }
  if (n == 0) return false;
  centre = centre * (1.0f / static_cast<float>(n));
  float best = -std::numeric_limits<float>::max();
  for (int k = 0; k < 12; ++k) {
    const float a = static_cast<float>(k) * kPi / 6;
    const auto spot = mesh->nearest_point(p + Vec3{std::sin(a), 0, std::cos(a)} * 10.0f);
    if (!spot) continue;
    bool complete = false;
    const std::vector<Vec3> r = plan(mesh, p, *spot, &complete, nullptr);
    const float len = route_length(r);
    if (!complete || len < 3 || len > 18) continue;
    // The way must lead away from the crowd, not through it.
    float nearest = std::numeric_limits<float>::max();
    for (const Foe& f : foes_) {
      if (f.in_crowd) nearest = std::min(nearest, flat_distance(*spot, f.at));
    }
    float pass = std::numeric_limits<float>::max();
    for (const Foe& f : foes_) {
      if (f.in_crowd) pass = std::min(pass, distance_to_route(r, f.at));
    }
    const float score = nearest - 0.3f * len - (pass < 2.5f ? 20.0f : 0.0f);
    if (score > best) {
      best = score;
      goal = Goal{*spot, 0, false, false, len};
    }
  }
  return best > -std::numeric_limits<float>::max();
}

// The cheapest item to go for: the shortest walk, by the ladder for one up on the ledge,
// off the ledge's edge for one below it; with little health, items by a crowd or past one
// cost more. With none worth it while a crowd is near, a place away from it.
bool OnFootPilot::choose_goal(const Senses& senses, Vec3 p, Goal& goal) const {
  const platform::NavMesh* mesh = senses.walkable();
  const platform::GameObject* ladder = senses.visible("Ladder");
  const double now = senses.time();
  bool found = false, have_current = false;
  Goal best, current;
  best.cost = std::numeric_limits<float>::max();
  for (const char* tag : {"coin", "jar", "lamp"}) {
    senses.each_tagged(tag, [&](platform::GameObject& o) {
      const std::uint64_t key = o.handle().key();
      if (auto it = skipped_.find(key); it != skipped_.end() && it->second > now) return;
      const Vec3 at = o.position();
      Goal g{at, key, false, false, 0};
      bool complete = false, gated = false;
      std::vector<Vec3> r;
      if (at.y - p.y > kLedge && ladder != nullptr) {
        g.by_ladder = true;
        r = plan(mesh, p, ladder->position(), &complete, &gated);
        g.cost = route_length(r) + flat_distance(ladder->position(), at) + 4;
      } else {
        r = plan(mesh, p, at, &complete, &gated);
        g.cost = route_length(r) + flat_distance(r.back(), at) * 3;
        if (!complete && p.y - at.y > kLedge) {
          g.step_down = true;
        } else if (!complete) {
          g.cost += 30;  // no way found: maybe only once the hero stands elsewhere
        }
      }
      // Under an arch only with a diamond to pay (the top bar shows how many are left).
      if (gated) g.cost += diamonds_ > 0 ? 10.0f : 60.0f;
      if (health_ < kLowHealth) {
        for (const Foe& f : foes_) {
          if (!f.in_crowd) continue;
          if (flat_distance(f.at, at) < kCrowdFar) g.cost += 40;
          if (distance_to_route(r, f.at) < 3) g.cost += 40;
        }
      }
      if (has_goal_ && key == goal_.item) current = g, have_current = true;
      if (g.cost < best.cost) best = g, found = true;
    });
  }
  // Keep to the item it is going for unless another is clearly nearer: no dithering
  // between two at about the same distance.
  if (have_current && current.cost < best.cost + 3) best = current;
  if (found && crowd_near_ && best.cost > 40) {
    Goal away;
    if (flee_goal(mesh, p, away)) {
      goal = away;
      return true;
    }
  }
  if (found) goal = best;
  return found;
}

void OnFootPilot::walk_to(const Senses& senses, const platform::GameObject& hero, const Goal& goal,
                          double dt) {
  const double now = senses.time();
  const Vec3 p = hero.position();
  if (backing_ > 0) {
    backing_ -= dt;
    push(senses, backing_turn_, -1);
    return;
  }
  const platform::NavMesh* mesh = senses.walkable();
  const platform::GameObject* ladder = senses.visible("Ladder");
  const Vec3 end = goal.by_ladder && ladder != nullptr ? ladder->position() : goal.at;
  if (route_.empty() || now - route_time_ > 0.3 || flat_distance(end, route_goal_) > 0.5f) {
    route_ = plan(mesh, p, end, nullptr, nullptr);
    route_time_ = now;
    route_goal_ = end;
  }
  float left = 0;
  Vec3 aim = look_ahead(route_, p, &left);
  const float to_end = flat_distance(p, end);
  // The last stretch goes straight at the item or the ladder's foot; at the end of a path
  // that stops at the ledge's edge it walks straight on, off the edge.
  if ((to_end < 2.0f && std::fabs(end.y - p.y) < 1.5f) || left < 0.4f) aim = end;

  if (goal.item != 0 && !goal.by_ladder) {
    const float d = flat_distance(p, goal.at);
    // Just picked one up: wait beside the next one until it can be had.
    if (now - last_pickup_ < kPickupPause && d < 2.2f) {
      if (d < 1.4f) {
        push(senses, 0, -0.6f);
      } else {
        let_go(senses);
      }
      return;
    }
    // On an item that stays: the pickup comes on walking in, so step out and in again;
    // one it cannot get after a few goes is left for a while.
    on_item_ = d < 0.8f ? on_item_ + dt : 0;
    if (on_item_ > 0.6) {
      on_item_ = 0;
      if (++item_tries_ >= 5) {
        skipped_[goal.item] = now + 30;
        item_tries_ = 0;
        has_goal_ = false;
      }
      backing_ = 0.35;
      backing_turn_ = 0;
      return;
    }
  }

  // Steer on the circle through the aim point (pure pursuit), as tight as the stick allows.
  const float b = bearing(hero, aim);
  const float d = std::max(flat_distance(p, aim), 0.3f);
  float h = 0, v = 0;
  if (std::fabs(b) > 100) {
    h = b > 0 ? 1.0f : -1.0f;
  } else {
    const float curve = 2 * std::sin(std::fabs(b) * kPi / 180) / d;
    const float theta = std::atan(kCircle * curve);
    h = (b > 0 ? 1.0f : -1.0f) * std::sin(theta);
    v = std::cos(theta);
  }
  push(senses, h, v);
  if (bot_trace_level() > 1) {
    std::fprintf(stderr, "bot: t %.2f at %.2f %.2f aim %.2f %.2f stick %.2f %.2f route %zu\n", now,
                 p.x, p.z, aim.x, aim.z, h, v, route_.size());
  }

  // No headway for a while against a pushed stick while he walks: something stands in the
  // way (a wall's corner, a figure). Step back, turned a little, and find the way again.
  if (now - progress_time_ >= 0.5) {
    const float moved = flat_distance(p, progress_at_);
    const bool walking = senses.pose(hero) == PoseKind::Walk || senses.pose(hero) == PoseKind::Run;
    blocked_ =
        (walking && v > 0.5f && moved < 0.8f && now - progress_time_ < 0.8) ? blocked_ + 1 : 0;
    progress_at_ = p;
    progress_time_ = now;
    if (blocked_ >= 2) {
      blocked_ = 0;
      backing_ = 0.4;
      backing_turn_ = (static_cast<int>(now * 10) % 2 == 0) ? 0.6f : -0.6f;
      route_.clear();
      if (tracing()) {
        std::fprintf(stderr, "bot: t %.1f blocked at %.1f %.1f %.1f, stepping back\n", now, p.x,
                     p.y, p.z);
      }
    }
  }
}

void OnFootPilot::step(const Senses& senses, double dt) {
  platform::GameObject* hero = senses.visible("Tarvosh");
  // Nothing to play while the screen is covered or the level card shows its countdown.
  if (hero == nullptr || senses.visible("loading_panel") != nullptr ||
      senses.visible("level_panel") != nullptr) {
    let_go(senses);
    unanswered_ = 0;
    return;
  }
  const double now = senses.time();
  const Vec3 p = hero->position();
  const Vec3 f = hero->forward();
  const float yaw = std::atan2(f.x, f.z) * 180 / kPi;
  const PoseKind pose = senses.pose(*hero);

  // A held stick the hero does not answer: he stands, neither turning nor walking (a punch
  // or jump pressed while he ran only stopped him). Another press gives him back.
  if (pushed_) {
    float turned = std::fabs(yaw - last_yaw_);
    if (turned > 180) turned = 360 - turned;
    const bool still = flat_distance(p, last_at_) < 0.005f && turned < 0.05f;
    unanswered_ = still && pose == PoseKind::Stand ? unanswered_ + dt : 0;
  } else {
    unanswered_ = 0;
  }
  last_at_ = p;
  last_yaw_ = yaw;
  if (unanswered_ > 0.5) {
    if (tracing()) std::fprintf(stderr, "bot: t %.1f the hero stands still: jump\n", now);
    senses.tap("jump");
    last_tap_ = now;
    unanswered_ = 0;
    let_go(senses);
    return;
  }

  look(senses, *hero);
  if (busy(pose)) {
    let_go(senses);  // a punch, a hurt, a jump or a fall plays out whatever the stick does
    return;
  }
  if (answer_soldiers(senses, *hero)) {
    if (bot_trace_level() > 1) {
      std::fprintf(stderr, "bot: t %.2f at %.2f %.2f %.2f meets a soldier (%.2f %.2f %.2f) %d\n",
                   now, p.x, p.y, p.z, foes_[0].at.x, foes_[0].at.y, foes_[0].at.z,
                   (int)senses.pose(*hero));
    }
    return;
  }

  if (now - goal_time_ > (has_goal_ ? 0.5 : 0.2)) {
    Goal g;
    has_goal_ = choose_goal(senses, p, g);
    if (has_goal_) {
      if (g.item != goal_.item) item_tries_ = 0;
      goal_ = g;
    }
    goal_time_ = now;
    if (tracing()) {
      std::fprintf(stderr,
                   "bot: t %.1f hero %.1f %.1f %.1f health %d foes %zu%s, goal %.1f %.1f %.1f%s "
                   "cost %.1f\n",
                   now, p.x, p.y, p.z, health_, foes_.size(), crowd_near_ ? " (crowd)" : "",
                   goal_.at.x, goal_.at.y, goal_.at.z,
                   !has_goal_        ? " none"
                   : goal_.by_ladder ? " by ladder"
                   : goal_.step_down ? " off the ledge"
                   : goal_.item == 0 ? " away"
                                     : "",
                   goal_.cost);
    }
  }
  if (!has_goal_) {
    let_go(senses);
    return;
  }
  walk_to(senses, *hero, goal_, dt);
}

}  // namespace harness
