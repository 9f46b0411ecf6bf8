// On the carpet: a line drawn ahead through the open air of the course, from where the
// carpet is to the finish gate, passing the items where that costs little, then flown with
// the stick (turn and climb) at a speed the slider picks for the way ahead.
//
// The line is a cheapest path over a grid of (x, height) cells, one layer every unit of z:
// a cell is shut where the carpet's box would touch an obstacle's drawn box (with some room
// to spare; wider when the line slants, since a turned carpet takes more room across),
// costs a little near one, and pays where it would sweep up an item. From one layer to the next the
// line may move sideways and up or down only as far as the carpet can follow at its flying speed;
// steeper moves cost more, so the line stays smooth unless the course asks for a sharp move. It is
// drawn again when the carpet is put back (a respawn, a retry), when new items show, and when the
// carpet has strayed from it.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>

#include "harness/bot_pilots.h"
#include "harness/bot_senses.h"
#include "platform/core/object.h"

namespace harness {
namespace {

using Box = CarpetPilot::Box;
using Waypoint = CarpetPilot::Waypoint;

// The grid of the line: x across the course, y the height band the carpet is held in.
constexpr float kX0 = -12.0f, kDX = 0.5f;
constexpr int kNX = 49;
constexpr float kY0 = 0.0f, kDY = 0.25f;
constexpr int kNY = 61;
constexpr float kDZ = 1.0f;
// A column of the grid is kept a little longer than its cells, so the passes below work on
// whole runs of cells at a time; the cells past the top are shut, and so never chosen.
constexpr int kPitch = 64;
constexpr int kCells = kNX * kPitch;
// How far one layer may move from the last, in cells, and what each move costs.
constexpr int kMaxDX = 2, kMaxDY = 2;
constexpr std::array<float, kMaxDX + 1> kSideCost = {0.0f, 0.4f, 1.6f};
constexpr std::array<float, kMaxDY + 1> kClimbCost = {0.0f, 0.4f, 2.0f};
constexpr float kNearCost = 3.0f, kCloseCost = 1.0f;  // within 0.75 and 1.5 of an obstacle
constexpr float kItemReward = 25.0f;
constexpr float kTouchCost = 200.0f;  // a touching cell, where touching is let through
constexpr float kInf = std::numeric_limits<float>::infinity();

// The slider's steps the pilot uses, and what each flies a frame (the game's table: what a
// player learns by watching the carpet go).
constexpr int kSlowStep = 1, kCruiseStep = 2, kFastStep = 5;
constexpr float kClimbRate = 8.0f;  // height a second at a full push of the stick
constexpr std::array<float, 11> kStepDistance = {0.05f, 0.1f, 0.3f, 0.5f, 0.7f, 1.0f,
                                                 3.0f,  4.0f, 5.0f, 7.0f, 10.0f};
constexpr float kSlowAhead = 6.0f;     // how far ahead a close pass slows the carpet
constexpr float kShapeSeconds = 0.8f;  // how far ahead the line's climbs and turns count

bool tracing() {
  return bot_trace_level() > 0;
}

float cell_x(int ix) {
  return kX0 + kDX * static_cast<float>(ix);
}
float cell_y(int iy) {
  return kY0 + kDY * static_cast<float>(iy);
}

Box box_of(const Senses::Extent& e) {
  Box b;
  const float c[3] = {e.center.x, e.center.y, e.center.z};
  const float h[3] = {e.half.x, e.half.y, e.half.z};
  for (int i = 0; i < 3; ++i) b.lo[i] = c[i] - h[i], b.hi[i] = c[i] + h[i];
  return b;
}

struct Item {
  float x, y, z, r;
};

// The carpet's room and the spare it keeps from obstacles.
struct Room {
  float half_w, half_l, below, above, spare;
  // Half the room it takes across and along the course, its heading anywhere from `lo` to
  // `hi` degrees off the course.
  float across(float lo, float hi) const { return widest(lo, hi, half_w, half_l); }
  float along(float lo, float hi) const { return widest(lo, hi, half_l, half_w); }

 private:
  static float widest(float lo, float hi, float a, float b) {
    float w = 0;
    for (float t = lo; t <= hi + 0.01f; t += 1.0f) {
      const float r = t * 3.14159265f / 180.0f;
      w = std::max(w, a * std::cos(r) + b * std::sin(r));
    }
    return w;
  }
};

// The two ways the line passes a layer: straight on (the carpet within a few degrees of the
// course) or slanting across it (up to 45 degrees and a little past, as the carpet swings).
enum Heading { kStraight = 0, kSlanting = 1 };

// What one layer of the grid costs to pass, for each heading: infinite where shut.
class Layer {
 public:
  explicit Layer(const Room& room) : room_(room) {
    across_[kStraight] = room.across(0, 12);
    along_[kStraight] = room.along(0, 12);
    across_[kSlanting] = room.across(14, 57);
    along_[kSlanting] = room.along(14, 57);
  }

  // What reaches the layer at z: for each obstacle, heading and ring of room around it that
  // reaches that far along the course (and whether it shuts), then each item in the layer,
  // as one code each in the order they are added. Two layers with the same marks cost the
  // same, to the bit.
  void marks_at(float z, const std::vector<Box>& obstacles, bool shut,
                const std::vector<Item>& items, std::vector<std::uint32_t>& out) const {
    out.clear();
    for (std::size_t i = 0; i < obstacles.size(); ++i) {
      const Box& b = obstacles[i];
      for (int h : {kStraight, kSlanting}) {
        for (int ring = 0; ring < 3; ++ring) {
          const float along = along_[h] + room_.spare + kGrow[static_cast<std::size_t>(ring)];
          if (z <= b.lo[2] - along || z >= b.hi[2] + along) continue;
          const auto code =
              static_cast<std::uint32_t>((i * 2 + std::size_t(h)) * 3 + std::size_t(ring));
          out.push_back(code * 2 + (ring == 2 && shut ? 1u : 0u));
        }
      }
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (std::fabs(items[i].z - z) > kDZ * 0.5f) continue;
      out.push_back(kItemMark | static_cast<std::uint32_t>(i));
    }
  }

  // The layer's costs from its marks.
  void build(const std::vector<std::uint32_t>& marks, const std::vector<Box>& obstacles,
             const std::vector<Item>& items) {
    for (auto& c : cost_) {
      for (int ix = 0; ix < kNX; ++ix) {
        const auto column = static_cast<std::size_t>(ix * kPitch);
        std::fill(c.data() + column, c.data() + column + kNY, 0.0f);
        std::fill(c.data() + column + kNY, c.data() + column + kPitch, kInf);
      }
    }
    for (auto& n : near_) n.fill(false);
    for (std::uint32_t m : marks) {
      if ((m & kItemMark) != 0) {
        add_item(items[m & ~kItemMark]);
        continue;
      }
      const bool shut = (m & 1u) != 0;
      const std::uint32_t code = m / 2;
      const int ring = static_cast<int>(code % 3);
      const int h = static_cast<int>(code / 3 % 2);
      add_obstacle(obstacles[code / 6], h, ring, shut);
    }
  }

 private:
  // The rings of room around an obstacle, widest first, and what a cell in each costs.
  static constexpr std::array<float, 3> kGrow = {1.5f, 0.75f, 0.0f};
  static constexpr std::uint32_t kItemMark = 0x80000000u;

  // An obstacle: the carpet's box, as wide as it is for the heading, must stay clear of its
  // sides by the spare, and its room above and below clear of its top and bottom.
  // Where `shut` is false the cells touching it only cost a lot (a way out for a carpet put
  // back right beside something).
  void add_obstacle(const Box& b, int h, int ring, bool shut) {
    const float grow = kGrow[static_cast<std::size_t>(ring)];
    const float add = ring == 0 ? kCloseCost : ring == 1 ? kNearCost : shut ? kInf : kTouchCost;
    const float across = across_[h] + room_.spare + grow;
    const float vspare = room_.spare * 0.8f + grow;
    mark(h, b.lo[0] - across, b.hi[0] + across, b.lo[1] - room_.above - vspare,
         b.hi[1] + room_.below + vspare, add, add >= kNearCost);
  }

  // An item sweeps up while the carpet's box reaches its ball; the cells a little inside
  // that pay.
  void add_item(const Item& it) {
    const float side = room_.half_w + it.r - 0.5f;
    const float mid = (room_.above - room_.below) / 2;  // the box's middle over the origin
    const float up = (room_.above + room_.below) / 2 + it.r - 0.45f;
    for (int h : {kStraight, kSlanting}) {
      mark(h, it.x - side, it.x + side, it.y - mid - up, it.y - mid + up, -kItemReward, false);
    }
  }

 public:
  float at(int heading, int cell) const {
    return cost_[static_cast<std::size_t>(heading)][static_cast<std::size_t>(cell)];
  }
  const float* costs(int heading) const { return cost_[static_cast<std::size_t>(heading)].data(); }
  const bool* nears(int heading) const { return near_[static_cast<std::size_t>(heading)].data(); }

 private:
  // Adds `add` to the cells strictly inside x0..x1, y0..y1.
  void mark(int heading, float x0, float x1, float y0, float y1, float add, bool near) {
    const int ix0 = std::max(0, static_cast<int>(std::floor((x0 - kX0) / kDX)) + 1);
    const int ix1 = std::min(kNX - 1, static_cast<int>(std::ceil((x1 - kX0) / kDX)) - 1);
    const int iy0 = std::max(0, static_cast<int>(std::floor((y0 - kY0) / kDY)) + 1);
    const int iy1 = std::min(kNY - 1, static_cast<int>(std::ceil((y1 - kY0) / kDY)) - 1);
    auto& cost = cost_[static_cast<std::size_t>(heading)];
    auto& close = near_[static_cast<std::size_t>(heading)];
    // A shut cell stays shut: infinity plus any cost here (never minus infinity) is infinity,
    // so every cell takes the sum, without a branch.
    for (int ix = ix0; ix <= ix1; ++ix) {
      for (int iy = iy0; iy <= iy1; ++iy) cost[static_cast<std::size_t>(ix * kPitch + iy)] += add;
      if (near && iy0 <= iy1) {
        std::fill(&close[static_cast<std::size_t>(ix * kPitch + iy0)],
                  &close[static_cast<std::size_t>(ix * kPitch + iy1)] + 1, true);
      }
    }
  }

  Room room_;
  float across_[2], along_[2];
  std::array<std::array<float, kCells>, 2> cost_;
  std::array<std::array<bool, kCells>, 2> near_;
};

// The cheapest line from (x0, y0) at z0 to the layer at z1; empty when every way is shut.
// Before `open_until` obstacles shut nothing, they only cost.
// The planner's two passes are most of a headless carpet mission: built to be vectorised.
// Where the processor has them, eight cells at a time (the same sums and comparisons, so the
// same line to the bit).
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__linux__)
__attribute__((optimize("tree-vectorize"), target_clones("avx2", "default")))
#elif defined(__GNUC__) && !defined(__clang__)
__attribute__((optimize("tree-vectorize")))
#endif
std::vector<Waypoint>
cheapest_line(const std::vector<Box>& obstacles, const std::vector<Item>& items, float x0, float y0,
              float z0, float z1, const Room& room, float open_until) {
  const int layers = std::max(1, static_cast<int>(std::ceil((z1 - z0) / kDZ)));
  std::vector<float> cost(kCells, kInf), climbed(kCells), next(kCells);
  // For each layer and cell, the move that led there: sideways (in cells), up or down
  // before it (kept per cell of the column it came from), and whether it passed close to
  // an obstacle. Each in a list of its own, so they are written a run of cells at a time.
  // Every cell of every layer is written before it is read, so the lists are kept from
  // one line to the next (a few megabytes, made and cleared again many times a mission).
  const std::size_t all = static_cast<std::size_t>(layers) * kCells;
  thread_local std::vector<signed char> came_dx, came_climb;
  thread_local std::vector<unsigned char> came_near;
  if (came_dx.size() < all) came_dx.resize(all), came_climb.resize(all), came_near.resize(all);
  auto layer_room = std::make_unique<Layer>(room);  // big for the stack
  Layer& layer = *layer_room;
  std::vector<std::uint32_t> marks, built_from;
  const int sx = std::clamp(static_cast<int>(std::lround((x0 - kX0) / kDX)), 0, kNX - 1);
  const int sy = std::clamp(static_cast<int>(std::lround((y0 - kY0) / kDY)), 0, kNY - 1);
  cost[static_cast<std::size_t>(sx * kPitch + sy)] = 0;
  auto at = [](int ix, int iy) { return static_cast<std::size_t>(ix * kPitch + iy); };
  for (int k = 0; k < layers; ++k) {
    const float z = z0 + kDZ * static_cast<float>(k + 1);
    // Most layers are made of what made the last one: built again only when that changes.
    layer.marks_at(z, obstacles, z >= open_until, items, marks);
    if (k == 0 || marks != built_from) {
      layer.build(marks, obstacles, items);
      built_from.swap(marks);
    }
    // Up or down first, then sideways, where the layer's cost depends on the heading the
    // sideways move gives: the two moves cost apart, so the two passes find the cheapest of
    // every combined move. Each pass runs a column at a time, one move after the other in
    // the order -2..2, so a tie goes to the same move as cell by cell; a shut cell costs
    // infinity and so never wins, as if it were skipped.
    // Moves kept as wide as the costs, and chosen without a branch, so that both can be
    // worked on several cells at once.
    std::array<float, kPitch> best;
    std::array<std::int32_t, kPitch> how;
    signed char* climb = &came_climb[static_cast<std::size_t>(k) * kCells];
    for (int ix = 0; ix < kNX; ++ix) {
      const float* column = &cost[at(ix, 0)];
      best.fill(kInf);
      how.fill(0);
      for (int d = -kMaxDY; d <= kMaxDY; ++d) {
        const float step = kClimbCost[static_cast<std::size_t>(std::abs(d))];
        for (int iy = std::max(0, d); iy < std::min(kPitch, kPitch + d); ++iy) {
          const auto i = static_cast<std::size_t>(iy);
          const float c = column[iy - d] + step;
          const std::int32_t lower = -static_cast<std::int32_t>(c < best[i]);
          best[i] = std::min(best[i], c);  // c when lower, as the move chosen
          how[i] = (how[i] & ~lower) | (d & lower);
        }
      }
      std::copy(best.begin(), best.end(), &climbed[at(ix, 0)]);
      for (int iy = 0; iy < kPitch; ++iy) {
        climb[at(ix, iy)] = static_cast<signed char>(how[static_cast<std::size_t>(iy)]);
      }
    }
    signed char* side = &came_dx[static_cast<std::size_t>(k) * kCells];
    unsigned char* tight = &came_near[static_cast<std::size_t>(k) * kCells];
    const bool* near_straight = layer.nears(kStraight);
    const bool* near_slanting = layer.nears(kSlanting);
    bool open = false;
    for (int ix = 0; ix < kNX; ++ix) {
      best.fill(kInf);
      how.fill(0);
      for (int d = -kMaxDX; d <= kMaxDX; ++d) {
        const int from = ix - d;
        if (from < 0 || from >= kNX) continue;
        const float* here = layer.costs(d == 0 ? kStraight : kSlanting) + at(ix, 0);
        const float* came_from = &climbed[at(from, 0)];
        const float step = kSideCost[static_cast<std::size_t>(std::abs(d))];
        for (int iy = 0; iy < kPitch; ++iy) {
          const auto i = static_cast<std::size_t>(iy);
          const float c = came_from[iy] + step + here[iy];
          const std::int32_t lower = -static_cast<std::int32_t>(c < best[i]);
          best[i] = std::min(best[i], c);  // c when lower, as the move chosen
          how[i] = (how[i] & ~lower) | (d & lower);
        }
      }
      std::copy(best.begin(), best.end(), &next[at(ix, 0)]);
      std::int32_t reached = 0;
      for (int iy = 0; iy < kPitch; ++iy) reached |= best[static_cast<std::size_t>(iy)] != kInf;
      open = open || reached != 0;
      // The move into every cell: one not reached is never followed back (what leads to a
      // reached cell was reached), so what it holds does not matter.
      for (int iy = 0; iy < kPitch; ++iy) {
        const std::int32_t d = how[static_cast<std::size_t>(iy)];
        const std::size_t cell = at(ix, iy);
        side[cell] = static_cast<signed char>(d);
        tight[cell] =
            static_cast<unsigned char>(d == 0 ? near_straight[cell] : near_slanting[cell]);
      }
    }
    if (!open) {
      if (tracing()) std::fprintf(stderr, "carpet: shut at z %.1f (spare %.2f)\n", z, room.spare);
      return {};
    }
    cost.swap(next);
  }
  // The cheapest cell of the last layer, followed back.
  int cell = static_cast<int>(std::min_element(cost.begin(), cost.end()) - cost.begin());
  std::vector<Waypoint> line(static_cast<std::size_t>(layers) + 1);
  for (int k = layers - 1; k >= 0; --k) {
    const int ix = cell / kPitch, iy = cell % kPitch;
    const std::size_t moves = static_cast<std::size_t>(k) * kCells;
    const int dx = came_dx[moves + static_cast<std::size_t>(cell)];
    const int dy = came_climb[moves + at(ix - dx, iy)];
    line[static_cast<std::size_t>(k) + 1] = {z0 + kDZ * static_cast<float>(k + 1), cell_x(ix),
                                             cell_y(iy), came_near[moves + std::size_t(cell)] != 0};
    cell = (ix - dx) * kPitch + (iy - dy);
  }
  line[0] = {z0, x0, y0, line.size() > 1 && line[1].tight};
  return line;
}

std::size_t items_in_sight(const Senses& senses) {
  std::size_t n = 0;
  for (const char* tag : {"coin", "jar", "lamp"}) {
    senses.each_tagged(tag, [&](platform::GameObject&) { ++n; });
  }
  return n;
}

}  // namespace

void CarpetPilot::reset() {
  *this = CarpetPilot{};
}

// The course as drawn: the obstacles' boxes, the finish gate, and the carpet's own room.
void CarpetPilot::look_at_course(const Senses& senses) {
  obstacles_.clear();
  senses.each_tagged("CarpetObstacle", [&](platform::GameObject& o) {
    if (auto e = senses.extent_of(o)) obstacles_.push_back(box_of(*e));
  });
  gate_seen_ = false;
  senses.each_tagged("carpet_gate", [&](platform::GameObject& o) {
    if (auto e = senses.extent_of(o); e && !gate_seen_) gate_ = box_of(*e), gate_seen_ = true;
  });
  if (platform::GameObject* carpet = senses.visible("Player")) {
    // Measured while it faces down the course, as it does at the start.
    const platform::Vec3 f = carpet->forward();
    if (auto e = senses.extent_of(*carpet); e && f.z > 0.9999f) {
      const platform::Vec3 p = carpet->position();
      half_w_ = e->half.x;
      half_l_ = e->half.z;
      below_ = p.y - (e->center.y - e->half.y);
      above_ = e->center.y + e->half.y - p.y;
    }
  }
  course_seen_ = true;
}

bool CarpetPilot::plan(const Senses& senses, float x, float y, float z) {
  std::vector<Item> items;
  for (const char* tag : {"coin", "jar", "lamp"}) {
    senses.each_tagged(tag, [&](platform::GameObject& o) {
      const platform::Vec3 c = o.position();
      float r = 0.5f;
      if (auto e = senses.extent_of(o)) r = std::min({e->half.x, e->half.y, e->half.z});
      if (c.z > z + 2) items.push_back({c.x, c.y, c.z, r});
    });
  }
  items_planned_ = items_in_sight(senses);
  // To just past the gate; with no gate in sight, a good way on.
  const float z1 = gate_seen_ ? gate_.hi[2] + half_l_ + 1.5f : z + 150;
  // With less room to spare when the roomy line is shut (the carpet put back close to
  // something), and at last letting it through what is right beside it.
  const std::pair<float, float> tries[] = {{0.35f, z}, {0.15f, z}, {0.02f, z}, {0.02f, z + 5}};
  for (const auto& [spare, open_until] : tries) {
    line_ = cheapest_line(obstacles_, items, x, y, z, z1, {half_w_, half_l_, below_, above_, spare},
                          open_until);
    if (tracing()) {
      std::fprintf(stderr,
                   "carpet: line from %.1f %.1f %.1f to z %.1f past %zu items, spare %.2f%s\n", x,
                   y, z, z1, items.size(), spare, line_.empty() ? ": shut" : "");
    }
    if (!line_.empty()) return true;
  }
  return false;
}

CarpetPilot::Waypoint CarpetPilot::line_at(float z) const {
  if (line_.empty()) return {z, 0, 6};
  if (z <= line_.front().z) return line_.front();
  if (z >= line_.back().z) return {z, line_.back().x, line_.back().y};
  const auto k = static_cast<std::size_t>((z - line_.front().z) / kDZ);
  const Waypoint& a = line_[std::min(k, line_.size() - 2)];
  const Waypoint& b = line_[std::min(k, line_.size() - 2) + 1];
  const float t = std::clamp((z - a.z) / (b.z - a.z), 0.0f, 1.0f);
  return {z, a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
}

// The fastest step at which the line ahead can be flown: slow past anything close; quicker
// only where the line climbs or dives no steeper than the carpet can at that speed, and for
// the fastest, keeps nearly straight on.
int CarpetPilot::speed_for(float z, double dt) const {
  if (line_.empty()) return kSlowStep;
  const float frames = dt > 0 ? static_cast<float>(1.0 / dt) : 60.0f;
  for (int step = kFastStep; step > kSlowStep; --step) {
    const float v = kStepDistance[static_cast<std::size_t>(step)] * frames;
    // A close pass slows the carpet a little before it; the line's shape matters as far as
    // the carpet flies in most of a second.
    const float close_ahead = kSlowAhead + v * 0.2f;
    const float shape_ahead = std::max(kSlowAhead, v * kShapeSeconds);
    bool ok = true;
    for (std::size_t k = 1; k < line_.size() && ok; ++k) {
      const Waypoint& a = line_[k - 1];
      const Waypoint& b = line_[k];
      if (b.z < z - 2 || a.z > z + std::max(close_ahead, shape_ahead)) continue;
      const float dz = std::max(0.01f, b.z - a.z);
      if (b.tight && a.z < z + close_ahead) ok = false;
      if (a.z > z + shape_ahead) continue;
      if (std::fabs(b.y - a.y) / dz * v > kClimbRate * 0.75f) ok = false;
      if (step > kCruiseStep && std::fabs(b.x - a.x) / dz > 0.55f) ok = false;
    }
    if (ok) return step;
  }
  return kSlowStep;
}

void CarpetPilot::step(const Senses& senses, double dt) {
  platform::GameObject* carpet = senses.visible("Player");
  if (carpet == nullptr) {
    senses.let_go();
    return;
  }
  if (!course_seen_) look_at_course(senses);
  const platform::Vec3 p = carpet->position();
  const double now = senses.time();

  // Put back somewhere else (a respawn, a retry): a new line from there.
  bool jumped = false;
  if (have_last_) {
    const float moved = std::hypot(p.x - last_[0], p.y - last_[1], p.z - last_[2]);
    jumped = moved > 3.0f;
    if (jumped) ++crashes_;
  }
  last_[0] = p.x, last_[1] = p.y, last_[2] = p.z;
  have_last_ = true;

  const std::size_t items = items_in_sight(senses);
  const Waypoint want = line_at(p.z);
  const bool strayed = std::fabs(want.x - p.x) > 0.8f || std::fabs(want.y - p.y) > 0.6f;
  // A line that could not be drawn is tried again a moment later, not every frame.
  if (jumped || items > items_planned_ || ((line_.empty() || strayed) && now >= replan_after_)) {
    plan(senses, p.x, p.y, p.z);
    replan_after_ = now + 0.3;
  }

  // The speed, dragged a step a frame towards the one the line ahead allows, as a finger
  // moves the slider.
  const int step_wanted = speed_for(p.z, dt);
  const float knob = senses.slider_value("sliderUI").value_or(0);
  const int at = static_cast<int>(std::lround(knob));
  if (at != step_wanted) {
    senses.slide("sliderUI", static_cast<float>(at + (step_wanted > at ? 1 : -1)));
  }
  const float per_frame = kStepDistance[static_cast<std::size_t>(std::clamp(at, 0, 10))];

  // Turn towards a point a little ahead on the line; climb or dive to the line's height a
  // few frames ahead.
  const platform::Vec3 f = carpet->forward();
  const float ahead = std::max(3.0f, 14.0f * per_frame);
  const Waypoint aim = line_at(p.z + ahead);
  const float heading = std::atan2(f.x, f.z) * 180.0f / 3.14159265f;
  float turn = std::atan2(aim.x - p.x, aim.z - p.z) * 180.0f / 3.14159265f - heading;
  while (turn > 180) turn -= 360;
  while (turn < -180) turn += 360;
  const float h = std::clamp(turn / 5.0f, -1.0f, 1.0f);
  const Waypoint soon = line_at(p.z + per_frame * 3);
  const float v = std::clamp((soon.y - p.y) / 0.25f, -1.0f, 1.0f);
  senses.stick(h, v);
  if (tracing()) {
    std::fprintf(stderr,
                 "carpet: t %.2f at %.2f %.2f %.2f heading %.1f line %.2f %.2f aim %.2f %.2f "
                 "stick %.2f %.2f step %d crashes %d\n",
                 now, p.x, p.y, p.z, heading, want.x, want.y, aim.x, aim.y, h, v, at, crashes_);
  }
}

}  // namespace harness
