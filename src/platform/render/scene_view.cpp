// The scene view: the look, the follow camera and the walk over the scene's objects that
// turns MeshHints (posed for figures) and bare colliders into renderer meshes.
// The scene and the renderer share platform/math.h's types and conventions.
#include "platform/render/scene_view.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/animation/animator.h"
#include "platform/animation/figure_pose.h"
#include "platform/core/scene.h"
#include "platform/physics/physics.h"
#include "platform/render/scene_look.h"
#include "platform/render/shape_hint.h"
#include "platform/ui/ui.h"

namespace platform::render {
namespace {

Color to_color(Vec3 c, float alpha = 1) {
  return {c.x, c.y, c.z, alpha};
}

std::optional<MeshKind> mesh_kind(const std::string& name) {
  if (name == "box") return MeshKind::Box;
  if (name == "sphere") return MeshKind::Sphere;
  if (name == "capsule") return MeshKind::Capsule;
  if (name == "cylinder") return MeshKind::Cylinder;
  if (name == "cone") return MeshKind::Cone;
  if (name == "plane") return MeshKind::Plane;
  return std::nullopt;
}

bool is_ui(const GameObject& o) {
  return o.get_component<RectTransform>() != nullptr;
}

bool dressed(const GameObject& o) {
  if (o.get_component<MeshHint>() != nullptr) return true;
  return std::any_of(o.children().begin(), o.children().end(),
                     [](const GameObject* c) { return dressed(*c); });
}

float column_length(const Mat4& m, int col) {
  return std::sqrt(m.at(0, col) * m.at(0, col) + m.at(1, col) * m.at(1, col) +
                   m.at(2, col) * m.at(2, col));
}

Surface surface_named(const std::string& name) {
  if (name == "stone") return Surface::Stone;
  if (name == "rock") return Surface::Rock;
  return Surface::Plain;
}

float yaw_of(Vec3 dir) {
  return std::atan2(dir.x, dir.z) * kRadToDeg;
}

Vec3 heading(float yaw_degrees) {
  return {std::sin(yaw_degrees * kDegToRad), 0, std::cos(yaw_degrees * kDegToRad)};
}

// The shorter way round from `from` to `to`, in degrees (-180..180].
float angle_between(float from, float to) {
  float d = std::fmod(to - from, 360.0f);
  if (d > 180) d -= 360;
  if (d <= -180) d += 360;
  return d;
}

// Where the segment from `a` to `b` first enters a solid box collider, as a fraction of the
// way (1 when nothing is in the way). Boxes are the walls, floors and rocks of the maps.
float first_hit(const Scene& scene, Vec3 a, Vec3 b, const GameObject* followed) {
  float best = 1;
  scene.for_each([&](GameObject& o) {
    const auto* box = o.get_component<BoxCollider>();
    if (box == nullptr || box->is_trigger || !box->enabled || !o.active_in_hierarchy()) return;
    // The followed object's own box (the carpet's) is not a wall between it and the camera.
    for (const GameObject* p = &o; p != nullptr; p = p->parent()) {
      if (p == followed) return;
    }
    const Mat4 to_local = o.world_matrix().inverse();
    const Vec3 p = to_local.transform_point(a) - box->center;
    const Vec3 d = to_local.transform_point(b) - box->center - p;
    const Vec3 half = box->size * 0.5f;
    float enter = 0, leave = best;
    const float ps[3] = {p.x, p.y, p.z}, ds[3] = {d.x, d.y, d.z}, hs[3] = {half.x, half.y, half.z};
    for (int i = 0; i < 3 && enter <= leave; ++i) {
      if (std::fabs(ds[i]) < 1e-8f) {
        if (ps[i] < -hs[i] || ps[i] > hs[i]) enter = 2;  // parallel and outside
        continue;
      }
      float t0 = (-hs[i] - ps[i]) / ds[i], t1 = (hs[i] - ps[i]) / ds[i];
      if (t0 > t1) std::swap(t0, t1);
      enter = std::max(enter, t0);
      leave = std::min(leave, t1);
    }
    if (enter <= leave && enter < best) best = enter;
  });
  return best;
}

}  // namespace

struct SceneView::Figure {
  FigurePose pose;
};

FrameLook frame_look(const SceneLook* look) {
  FrameLook f;
  if (look == nullptr) return f;
  f.clear = to_color(look->clear_color);
  f.fog_color = to_color(look->fog_color);
  f.fog_start = look->fog_start;
  f.fog_end = look->fog_end;
  f.light_dir = look->light_direction;
  f.light_color = to_color(look->light_color);
  f.ambient = to_color(look->ambient_color);
  return f;
}

const SceneLook* find_scene_look(const Scene& scene) {
  const SceneLook* found = nullptr;
  // The look sits near the top of a scene file; stop walking once it is found.
  for (const GameObject* root : scene.roots()) {
    if (!root->active_in_hierarchy()) continue;
    if (const auto* l = root->get_component<SceneLook>(); l != nullptr && l->enabled) return l;
  }
  scene.for_each([&](GameObject& o) {
    if (found != nullptr || !o.active_in_hierarchy()) return;
    if (const auto* l = o.get_component<SceneLook>(); l != nullptr && l->enabled) found = l;
  });
  return found;
}

void SceneView::draw(Renderer& renderer, const Scene& scene, int width, int height, float real_dt) {
  stats_ = {};
  const SceneLook* look = find_scene_look(scene);
  const FrameLook frame = frame_look(look);
  width_ = width;
  height_ = height;
  frame_dt_ = std::clamp(real_dt, 0.0f, 0.25f);
  if (fades_.size() > 512) fades_.clear();
  renderer.begin_frame(width, height, frame);
  place_camera(renderer, scene, look, real_dt);
  // Beyond the end of the fog nothing shows, so nothing there is worth drawing.
  cull_distance_ = frame.fog_end > frame.fog_start ? frame.fog_end : FollowCamera{}.far_plane;
  for (const GameObject* root : scene.roots()) {
    draw_object(renderer, *root, Mat4::identity(), nullptr, look);
  }
}

void SceneView::place_camera(Renderer& renderer, const Scene& scene, const SceneLook* look,
                             float real_dt) {
  FollowCamera cam;
  if (look != nullptr) {
    cam.distance = look->camera_distance;
    cam.height = look->camera_height;
    cam.look_height = look->look_height;
  }
  const GameObject* target = nullptr;
  if (look != nullptr && !look->follow.empty()) target = scene.find(look->follow);
  if (target == nullptr) target = scene.find("Tarvosh");
  if (target == nullptr) {
    for (GameObject* o : scene.find_all_with_tag("Player")) {
      if (o->active_in_hierarchy() && !is_ui(*o)) {
        target = o;
        break;
      }
    }
  }

  if (target == nullptr) {
    // A menu or a map without its hero: stand where the scene's camera stands.
    followed_ = {};
    has_aim_ = false;
    snap_ = true;
    Vec3 eye{0, 3, -8}, forward{0, -0.3f, 1};
    if (const GameObject* c = scene.find("Main Camera")) {
      eye = c->position();
      forward = c->forward();
    }
    eye_ = eye;
    view_dir_ = forward.normalized();
    const float aspect =
        static_cast<float>(std::max(width_, 1)) / static_cast<float>(std::max(height_, 1));
    renderer.set_camera(
        Mat4::look_at(eye, eye + forward),
        Mat4::perspective(cam.fov_y_degrees, aspect, cam.near_plane, cam.far_plane));
    return;
  }

  const Vec3 pos = target->position();
  Vec3 facing = target->forward();
  facing.y = 0;
  const float want_yaw = facing.length_squared() > 1e-8f ? yaw_of(facing) : yaw_;
  const bool snapped = snap_ || followed_ != target->handle();
  if (snapped) {
    yaw_ = want_yaw;
    target_ = pos;
    snap_ = false;
    followed_ = target->handle();
  } else {
    // Ease after the turn (a stick flick would otherwise swing the world round) and a
    // little after the position, whatever the frame rate.
    const float dt = std::clamp(real_dt, 0.0f, 0.25f);
    yaw_ += angle_between(yaw_, want_yaw) * (1 - std::exp(-dt * 3.0f));
    target_ = lerp(target_, pos, 1 - std::exp(-dt * 12.0f));
  }
  // A wall between the hero and the camera pulls the camera in front of it at once; it
  // eases back out once the way is clear.
  const Vec3 aim = target_ + Vec3{0, cam.look_height, 0};
  const Vec3 wanted = target_ - heading(yaw_) * cam.distance + Vec3{0, cam.height, 0};
  const float reach = (wanted - aim).length();
  const float margin = reach > 0 ? 0.35f / reach : 0.0f;
  const float clear = std::clamp(first_hit(scene, aim, wanted, target) - margin, 0.15f, 1.0f);
  if (clear < pull_ || snapped) {
    pull_ = clear;
  } else {
    pull_ = std::min(clear, pull_ + std::clamp(real_dt, 0.0f, 0.25f) * 1.5f);
  }
  eye_ = lerp(aim, wanted, pull_);
  aim_ = aim;
  has_aim_ = true;
  view_dir_ = (aim - eye_).normalized();
  const float aspect =
      static_cast<float>(std::max(width_, 1)) / static_cast<float>(std::max(height_, 1));
  renderer.set_camera(Mat4::look_at(eye_, aim),
                      Mat4::perspective(cam.fov_y_degrees, aspect, cam.near_plane, cam.far_plane));
}

void SceneView::draw_shape(Renderer& r, MeshKind kind, const Mat4& model, Color color) {
  const Vec3 centre{model.at(0, 3), model.at(1, 3), model.at(2, 3)};
  const float a = column_length(model, 0), b = column_length(model, 1), c = column_length(model, 2);
  const float radius = std::sqrt(a * a + b * b + c * c);
  const Vec3 to = centre - eye_;
  if (to.length() - radius > cull_distance_ || dot(to, view_dir_) < -radius) {
    ++stats_.culled;
    return;
  }
  if (fade_ < 1) color.a *= fade_;
  r.draw_mesh(kind, model, color, surface_);
  ++stats_.meshes;
}

void SceneView::draw_object(Renderer& r, const GameObject& o, const Mat4& parent,
                            const Figure* figure, const SceneLook* look) {
  if (!o.active_self() || o.destroyed() || is_ui(o)) return;
  ++stats_.objects;
  const Transform& t = o.transform;
  Mat4 world = parent * Mat4::trs(t.local_position, t.local_rotation, t.local_scale);

  Figure own;
  const float outer_fade = fade_;
  if (const auto* anim = o.get_component<Animator>(); anim != nullptr && anim->enabled) {
    own.pose = figure_pose(anim->current_clip(), anim->normalized_time());
    world = world * own.pose.root.matrix();
    figure = &own;
    fade_ = figure_fade(o, Vec3{world.at(0, 3), world.at(1, 3), world.at(2, 3)});
  } else if (figure != nullptr) {
    if (const auto part = figure_part(o.name)) {
      const PartPose& p = figure->pose.part(*part);
      if (!p.is_rest()) world = world * p.matrix();
    }
  }

  bool has_hint = false;
  for (const auto& c : o.components()) {
    if (const auto* h = dynamic_cast<const MeshHint*>(c.get())) {
      has_hint = true;
      if (!h->enabled) continue;
      const auto kind = mesh_kind(h->mesh);
      const Mat4 model = world * Mat4::translation(h->offset) * Mat4::scaling(h->size);
      if (!h->surface.empty()) {
        surface_ = surface_named(h->surface);
      } else if (figure == nullptr && look != nullptr && !look->surface.empty() &&
                 (kind == MeshKind::Box || kind == MeshKind::Plane) &&
                 std::max({column_length(model, 0), column_length(model, 1),
                           column_length(model, 2)}) >= 2.5f) {
        // The map's floors, walls and rocks take the look's material; props stay painted.
        surface_ = surface_named(look->surface);
      }
      draw_shape(r, kind.value_or(MeshKind::Box), model, to_color(h->color));
      surface_ = Surface::Plain;
    }
  }
  if (!has_hint && figure == nullptr) {
    // Bare solid colliders are floors and walls; figures (their solid capsules included)
    // and props are dressed by hints.
    bool checked = false, bare = false;
    for (const auto& c : o.components()) {
      const auto* col = dynamic_cast<const Collider*>(c.get());
      if (col == nullptr || col->is_trigger || !col->enabled) continue;
      if (!checked) {
        checked = true;
        bare = !dressed(o);
      }
      if (!bare) break;
      const Color colour =
          to_color(look == nullptr ? Vec3{0.5f, 0.5f, 0.5f}
                                   : (col->walkable ? look->ground_color : look->wall_color));
      const Mat4 at = world * Mat4::translation(col->center);
      if (const auto* box = dynamic_cast<const BoxCollider*>(col)) {
        surface_ = look == nullptr ? Surface::Plain : surface_named(look->surface);
        draw_shape(r, MeshKind::Box, at * Mat4::scaling(box->size), colour);
        surface_ = Surface::Plain;
      } else if (const auto* ball = dynamic_cast<const SphereCollider*>(col)) {
        const float d = ball->radius * 2;
        draw_shape(r, MeshKind::Sphere, at * Mat4::scaling({d, d, d}), colour);
      } else if (const auto* cap = dynamic_cast<const CapsuleCollider*>(col)) {
        const float d = cap->radius * 2;
        draw_shape(r, MeshKind::Capsule, at * Mat4::scaling({d, cap->height * 0.5f, d}), colour);
      }
    }
  }

  for (const GameObject* child : o.children()) draw_object(r, *child, world, figure, look);
  fade_ = outer_fade;
}

float SceneView::figure_fade(const GameObject& o, Vec3 feet) {
  // A figure standing between the camera and the hero would hide him (a soldier coming
  // from behind, an ally in a crowd): it fades to a ghost while it is in the way, and
  // comes back as it steps out. The hero himself never fades.
  float want = 1;
  if (has_aim_ && followed_ != o.handle()) {
    const Vec3 seg = aim_ - eye_;
    const float len2 = seg.length_squared();
    // The body from the knees to the head: in the way if the line of sight passes within
    // a body's width of any of it.
    for (const float h : {0.5f, 1.1f, 1.7f}) {
      if (len2 <= 1e-6f) break;
      const Vec3 body = feet + Vec3{0, h, 0};
      const float t = dot(body - eye_, seg) / len2;
      const Vec3 nearest = eye_ + seg * std::clamp(t, 0.0f, 1.0f);
      if (t > 0 && t < 0.97f && (body - nearest).length() < kFadeRadius) want = 0.28f;
    }
  }
  float& shown = fades_[o.handle().key()];
  if (shown <= 0) shown = 1;  // first seen
  shown += (want - shown) * std::min(1.0f, frame_dt_ * 8.0f);
  return shown > 0.99f ? 1.0f : shown;
}

}  // namespace platform::render
