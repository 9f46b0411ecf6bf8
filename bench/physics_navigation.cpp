// Cost of one on-foot map frame: 50 soldiers chasing the hero on a 100 x 100 m map with
// walls and pillars: destinations set each frame, one crowd update, the soldiers' kinematic
// capsules moved to their agents, one physics step with a few trigger volumes. Also the
// navigation mesh build for that map. Leans on platform/physics_world.h and navigation.h.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/core/random.h"
#include "platform/navigation/navigation.h"
#include "platform/physics/physics_world.h"

namespace {

using namespace platform;

constexpr float kDt = 1.0f / 50.0f;  // one physics step per frame at the game's rate
constexpr int kSoldiers = 50;

struct Box {
  Vec3 center;
  Vec3 half;
};

// Floor top at y = 0; four long walls with gaps at alternate ends, two cross walls and a
// grid of pillars.
std::vector<Box> walls() {
  std::vector<Box> w;
  for (int i = 0; i < 4; ++i) {
    const float z = -30.0f + 20.0f * static_cast<float>(i);
    w.push_back({{i % 2 ? 10.0f : -10.0f, 1.0f, z}, {30.0f, 1.0f, 0.3f}});
  }
  w.push_back({{-35.0f, 1.0f, 0.0f}, {0.3f, 1.0f, 8.0f}});
  w.push_back({{35.0f, 1.0f, 0.0f}, {0.3f, 1.0f, 8.0f}});
  for (int x = -45; x <= 45; x += 10)
    for (int z = -45; z <= 45; z += 10)
      w.push_back(
          {{static_cast<float>(x), 1.0f, static_cast<float>(z) + 5.0f}, {0.4f, 1.0f, 0.4f}});
  return w;
}

NavMeshDef map_def() {
  NavMeshDef d;
  d.walkable.push_back({{0.0f, -0.5f, 0.0f}, {50.0f, 0.5f, 50.0f}, {}});
  for (const Box& b : walls()) d.obstacles.push_back({b.center, b.half, {}});
  return d;
}

void BM_NavMeshBuild100x100(benchmark::State& state) {
  const NavMeshDef def = map_def();
  int polys = 0;
  for (auto _ : state) {
    auto mesh = NavMesh::build(def);
    polys = mesh->polygon_count();
    benchmark::DoNotOptimize(mesh);
  }
  state.counters["polygons"] = polys;
}
BENCHMARK(BM_NavMeshBuild100x100)->Unit(benchmark::kMillisecond);

struct Scene {
  std::shared_ptr<NavMesh> mesh = NavMesh::build(map_def());
  PhysicsWorld world;
  NavCrowd crowd{mesh};
  std::vector<AgentHandle> agents;
  std::vector<BodyHandle> bodies;
  BodyHandle hero;
  float time = 0.0f;
  std::size_t events = 0;

  explicit Scene(bool auto_braking) {
    BodyDef floor;
    floor.shape = ShapeDef::box({50.0f, 0.5f, 50.0f});
    floor.position = {0.0f, -0.5f, 0.0f};
    world.add_body(floor);
    for (const Box& b : walls()) {
      BodyDef d;
      d.shape = ShapeDef::box(b.half);
      d.position = b.center;
      world.add_body(d);
    }
    // Gates and pickups: static trigger volumes on the way.
    for (const Vec3 p : {Vec3{0, 1, -20}, Vec3{0, 1, 0}, Vec3{20, 1, 20}, Vec3{-20, 1, 20}}) {
      BodyDef t;
      t.shape = ShapeDef::box({2.0f, 1.0f, 2.0f});
      t.is_trigger = true;
      t.position = p;
      world.add_body(t);
    }
    BodyDef capsule;
    capsule.type = BodyType::Kinematic;
    capsule.shape = ShapeDef::capsule(0.4f, 1.8f);
    capsule.center = {0.0f, 0.9f, 0.0f};
    hero = world.add_body(capsule);

    Random rng;
    rng.seed(7);
    AgentDef def;
    def.speed = 4.0f;
    def.stopping_distance = 1.0f;
    def.auto_braking = auto_braking;
    while (agents.size() < kSoldiers) {
      const Vec3 p{rng.range(-48.0f, 48.0f), 0.0f, rng.range(-48.0f, 48.0f)};
      const auto on_mesh = mesh->nearest_point(p);
      if (!on_mesh) continue;
      agents.push_back(crowd.add_agent(*on_mesh, def));
      capsule.position = *on_mesh;
      bodies.push_back(world.add_body(capsule));
    }
  }

  void frame() {
    time += kDt;
    // The hero runs round a 15 m circle in the middle of the map at 3 m/s.
    const float a = time * 0.2f;
    const Vec3 hero_pos{15.0f * std::cos(a), 0.0f, 15.0f * std::sin(a)};
    for (const AgentHandle h : agents) crowd.set_destination(h, hero_pos);
    crowd.update(kDt);
    world.move_kinematic(hero, hero_pos, Quat::identity());
    for (std::size_t i = 0; i < agents.size(); ++i)
      world.move_kinematic(bodies[i], crowd.position(agents[i]), Quat::identity());
    world.step(kDt);
    events += world.events().size();
    // What the soldiers read every frame.
    float sum = 0.0f;
    for (const AgentHandle h : agents)
      sum += crowd.remaining_distance(h) + crowd.desired_velocity(h).x;
    benchmark::DoNotOptimize(sum);
  }
};

void BM_ChaseFrame(benchmark::State& state) {
  Scene scene(state.range(0) != 0);
  for (int i = 0; i < 100; ++i) scene.frame();  // everyone has a path and is on the move
  scene.events = 0;
  for (auto _ : state) scene.frame();
  state.counters["events/frame"] =
      static_cast<double>(scene.events) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ChaseFrame)->ArgName("auto_braking")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The two halves of the frame on their own.
void BM_PhysicsStepOnly(benchmark::State& state) {
  Scene scene(false);
  for (int i = 0; i < 100; ++i) scene.frame();
  for (auto _ : state) {
    for (std::size_t i = 0; i < scene.agents.size(); ++i)
      scene.world.move_kinematic(scene.bodies[i], scene.crowd.position(scene.agents[i]),
                                 Quat::identity());
    scene.world.step(kDt);
  }
}
BENCHMARK(BM_PhysicsStepOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
