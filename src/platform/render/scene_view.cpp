// The scene view: the look, the follow camera and the walk over the scene's objects that
// turns MeshHints (posed for figures) and bare colliders into renderer meshes.
// The scene and the renderer share platform/math.h's types and conventions.
#include "platform/render/scene_view.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "platform/animation/animator.h"
#include "platform/animation/figure_library.h"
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

// A smooth step of 0..1.
float ease(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

}  // namespace

struct SceneView::Figure {
  FigurePose pose;
  bool modelled = false;  // drawn from its file: its parts' shapes are not drawn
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
  clock_ = std::fmod(clock_ + frame_dt_, 3600.0f);
  hide_hints_ = false;
  if (fades_.size() > 512) fades_.clear();
  if (scenery_fades_.size() > 8192) scenery_fades_.clear();
  renderer.begin_frame(width, height, frame);
  place_camera(renderer, scene, look, real_dt);
  // Beyond the end of the fog nothing shows, so nothing there is worth drawing.
  cull_distance_ = frame.fog_end > frame.fog_start ? frame.fog_end : FollowCamera{}.far_plane;
  for (const GameObject* root : scene.roots()) {
    draw_object(renderer, *root, Mat4::identity(), nullptr, look);
  }
}

void SceneView::gather_solids(const Scene& scene, const GameObject* followed) {
  // The walls, floors, ledges and rocks of the maps are solid boxes; once a frame they are
  // put in their own frames so the camera can test many sight lines against them.
  solids_.clear();
  scene.for_each([&](GameObject& o) {
    const auto* box = o.get_component<BoxCollider>();
    if (box == nullptr || box->is_trigger || !box->enabled || !o.active_in_hierarchy()) return;
    // The followed object's own box (a vehicle's) is not a wall between it and the camera.
    for (const GameObject* p = &o; p != nullptr; p = p->parent()) {
      if (p == followed) return;
    }
    const Mat4 world = o.world_matrix();
    const Vec3 half = box->size * 0.5f;
    const float reach = (Vec3{half.x * column_length(world, 0), half.y * column_length(world, 1),
                              half.z * column_length(world, 2)})
                            .length();
    solids_.push_back(
        {world.inverse(), box->center, half, world.transform_point(box->center), reach});
  });
  near_.clear();
}

void SceneView::keep_near(Vec3 at, float radius) {
  near_.clear();
  for (const SolidBox& b : solids_) {
    if ((b.world_centre - at).length() <= radius + b.reach) near_.push_back(&b);
  }
}

float SceneView::first_hit(Vec3 a, Vec3 b, float margin) const {
  float best = 1;
  for (const SolidBox* near : near_) {
    const SolidBox& box = *near;
    const Vec3 p = box.to_local.transform_point(a) - box.centre;
    const Vec3 d = box.to_local.transform_point(b) - box.centre - p;
    const Vec3 half = box.half + Vec3{margin, margin, margin};
    best = std::min(best, segment_box_entry(p, d, half, best));
  }
  return best;
}

void SceneView::place_camera(Renderer& renderer, const Scene& scene, const SceneLook* look,
                             float real_dt) {
  FollowCamera cam;
  SceneLook rules;  // the defaults, for a scene with no look
  if (look != nullptr) {
    rules = *look;
    cam.distance = look->camera_distance;
    cam.height = look->camera_height;
    cam.look_height = look->look_height;
  }
  const GameObject* target = nullptr;
  if (look != nullptr && !look->follow.empty()) target = scene.find(look->follow);
  if (target == nullptr && !default_follow().empty()) target = scene.find(default_follow());
  if (target == nullptr) {
    for (GameObject* o : scene.find_all_with_tag("Player")) {
      if (o->active_in_hierarchy() && !is_ui(*o)) {
        target = o;
        break;
      }
    }
  }
  const float aspect =
      static_cast<float>(std::max(width_, 1)) / static_cast<float>(std::max(height_, 1));

  if (target == nullptr) {
    // A menu, or a map without the object to follow: stand where the scene's camera stands.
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
    renderer.set_camera(
        Mat4::look_at(eye, eye + forward),
        Mat4::perspective(cam.fov_y_degrees, aspect, cam.near_plane, cam.far_plane));
    return;
  }

  const float dt = std::clamp(real_dt, 0.0f, 0.25f);
  const bool flying = rules.look_ahead > 0;  // a vehicle on a course: the course ahead
  const Vec3 pos = target->position();
  Vec3 facing = target->forward();
  facing.y = 0;
  const float own_yaw = facing.length_squared() > 1e-8f ? yaw_of(facing) : yaw_;
  const bool snapped = snap_ || followed_ != target->handle();
  gather_solids(scene, target);

  // What the game frames with the object this frame: a partner beside it, or the object
  // going down (drawn back and up to show the fall and where it lies).
  const Framing framing = framing_rule() ? framing_rule()(scene, *target, rules) : Framing{};
  const bool down = framing.down;
  const std::optional<Vec3>& partner = framing.partner;
  if (snapped) {
    yaw_ = own_yaw;
    target_ = pos;
    snap_ = false;
    followed_ = target->handle();
    partner_ = partner ? 1.0f : 0.0f;
    down_ = down ? 1.0f : 0.0f;
    lift_ = 0;
    if (partner) partner_at_ = *partner;
  } else {
    down_ = std::clamp(down_ + (down ? dt / 1.2f : -dt * 2), 0.0f, 1.0f);
    if (partner) {
      // A new partner is framed where it stands; a change of partner slides over.
      partner_at_ =
          partner_ < 0.05f ? *partner : lerp(partner_at_, *partner, 1 - std::exp(-dt * 6));
    }
    partner_ = std::clamp(partner_ + (partner ? dt * 2.5f : -dt * 1.2f), 0.0f, 1.0f);
    if (flying) {
      // A vehicle moves far every frame: the camera keeps up with it along the course and
      // eases only in height (climbs and dives).
      target_ = {pos.x, target_.y + (pos.y - target_.y) * (1 - std::exp(-dt * 6)), pos.z};
    } else {
      target_ = lerp(target_, pos, 1 - std::exp(-dt * 12.0f));
    }
  }
  const float pair = ease(partner_), fall = ease(down_);

  // Heading: the object's own, or with a partner the line to it seen over one shoulder, so
  // the partner stands beside the object on screen and not behind its back. The camera
  // follows with a lag and a top speed, so a held turn key turns the view steadily, never
  // whips it.
  Vec3 to_partner = partner_at_ - target_;
  to_partner.y = 0;
  const float partner_dist = to_partner.length();
  float want_yaw = own_yaw;
  if (pair > 0 && partner_dist > 0.05f) {
    const float bearing = yaw_of(to_partner);
    // Keep the shoulder the camera is already nearest to; swap only when far round.
    const float from_bearing = angle_between(bearing, yaw_);
    if (partner_ < 0.05f || std::fabs(from_bearing) > 70) side_ = from_bearing >= 0 ? 1.0f : -1.0f;
    const float framed = bearing + side_ * 42.0f;
    want_yaw = own_yaw + angle_between(own_yaw, framed) * pair;
  }
  if (snapped) {
    yaw_ = want_yaw;
  } else {
    const float rate = flying ? 3.0f : 2.2f;
    const float max_turn = flying ? 240.0f : 110.0f;  // degrees a second
    const float step = angle_between(yaw_, want_yaw) * (1 - std::exp(-dt * rate));
    yaw_ += std::clamp(step, -max_turn * dt, max_turn * dt);
  }

  // The arm from the pivot (above the object, or between it and its partner) to the eye.
  const float look_h = lerp(cam.look_height, 0.6f, fall);
  const Vec3 body = target_ + Vec3{0, look_h, 0};
  Vec3 pivot = body;
  if (pair > 0) pivot = pivot + to_partner * (0.4f * pair);
  const float back =
      cam.distance * (1 + 0.55f * fall) + pair * std::clamp(partner_dist * 0.45f, 0.0f, 2.0f);
  const float up = cam.height - cam.look_height + 0.5f * pair + 2.6f * fall;
  const float arm_len = std::sqrt(back * back + up * up);
  const float base_pitch = std::atan2(up, back) * kRadToDeg;
  auto eye_at = [&](float swing, float lift, float pull) {
    const float pitch = std::min(base_pitch + lift, 80.0f) * kDegToRad;
    return pivot + (heading(yaw_ + swing) * -std::cos(pitch) + Vec3{0, std::sin(pitch), 0}) *
                       (arm_len * pull);
  };
  // What the camera must see past: the framing's low and high sights and the middle. A
  // wall or a ledge in any of those lines brings the camera in along the arm, or, when that
  // would press it into the object's back, raises the arm over it.
  const std::array<Vec3, 3> sights{target_ + Vec3{0, framing.low_sight, 0}, body,
                                   target_ + Vec3{0, framing.high_sight, 0}};
  sights_ = sights;
  constexpr float kMargin = 0.3f;  // the eye keeps this clear of rock (the near plane's room)
  keep_near(pivot, arm_len + 2);
  auto clear_pull = [&](float swing, float lift) {
    // The farthest place out along the arm from which all three lines are clear.
    for (float pull = 1; pull > 0.12f; pull -= 0.04f) {
      const Vec3 e = eye_at(swing, lift, pull);
      bool clear = true;
      for (const Vec3& s : sights) {
        if (first_hit(s, e, kMargin) < 1) {
          clear = false;
          break;
        }
      }
      if (clear) return pull;
    }
    return 0.12f;
  };
  const float min_pull = std::min(1.0f, rules.min_distance / std::max(arm_len, 0.01f));
  float want_lift = 0, want_swing = 0, want_pull = clear_pull(0, 0);
  if (!flying && want_pull < min_pull) {
    // Too close: look for the nearest way round that keeps the distance, swinging the arm
    // to either side (the side the camera is on first) and raising it, cheapest first.
    struct Way {
      float swing, lift, cost;
    };
    std::vector<Way> ways;
    for (float swing : {0.0f, 30.0f, -30.0f, 60.0f, -60.0f, 90.0f, -90.0f}) {
      for (float lift : {0.0f, 15.0f, 30.0f, 45.0f}) {
        const float signed_swing = swing * (swing_ < 0 ? -1.0f : 1.0f);
        ways.push_back({signed_swing, lift, std::fabs(swing) + lift * 1.5f});
      }
    }
    std::stable_sort(ways.begin(), ways.end(),
                     [](const Way& a, const Way& b) { return a.cost < b.cost; });
    float best_pull = want_pull;
    for (const Way& w : ways) {
      const float pull = clear_pull(w.swing, w.lift);
      if (pull > best_pull + 0.01f) {
        best_pull = pull;
        want_swing = w.swing;
        want_lift = w.lift;
      }
      if (pull >= min_pull) break;
    }
    want_pull = best_pull;
  }
  if (snapped) {
    pull_ = want_pull;
    lift_ = want_lift;
    swing_ = want_swing;
  } else {
    // In quickly (a wall is coming), out slowly (no pumping as it goes past rocks);
    // all eased, so the camera glides along its sight line instead of jumping.
    pull_ += (want_pull - pull_) * (1 - std::exp(-dt * (want_pull < pull_ ? 14.0f : 2.0f)));
    lift_ += (want_lift - lift_) * (1 - std::exp(-dt * (want_lift > lift_ ? 8.0f : 1.5f)));
    swing_ += (want_swing - swing_) * (1 - std::exp(-dt * 3.0f));
  }
  eye_ = eye_at(swing_, lift_, pull_);
  if (!flying) eye_.y = std::max(eye_.y, target_.y + rules.min_height);
  Vec3 aim = pivot;
  if (flying) aim = body + heading(yaw_) * rules.look_ahead;
  aim_ = flying ? body : aim;  // what must stay in sight: the object itself
  has_aim_ = true;
  view_dir_ = (aim - eye_).normalized();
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
  if (scenery_ && has_aim_) {
    // Scenery between the camera and the followed object (a pillar, a rock, the lip of a
    // ledge) fades
    // to a ghost while it is in the way, as figures do; a shape the eye is inside (or
    // closer to than the near plane) is left out, so no frame is a wall seen from within.
    const Vec3 seg = sights_[1] - eye_;
    const float len2 = std::max(seg.length_squared(), 1e-6f);
    const float t = std::clamp(dot(centre - eye_, seg) / len2, 0.0f, 1.0f);
    const bool near_line = (centre - (eye_ + seg * t)).length() < radius + 1.0f;
    float want = 1;
    if (near_line) {
      const Mat4 inv = model.inverse();
      const Vec3 pe = inv.transform_point(eye_);
      const Vec3 room{kEyeRoom / std::max(a, 1e-4f), kEyeRoom / std::max(b, 1e-4f),
                      kEyeRoom / std::max(c, 1e-4f)};
      if (std::fabs(pe.x) < 0.5f + room.x && std::fabs(pe.y) < 0.5f + room.y &&
          std::fabs(pe.z) < 0.5f + room.z) {
        ++stats_.culled;
        return;
      }
      for (const Vec3& sight : sights_) {
        const Vec3 d = inv.transform_point(sight) - pe;
        if (segment_box_entry(pe, d, Vec3{0.5f, 0.5f, 0.5f}) < 0.97f) want = kGhost;
      }
    }
    float& shown = scenery_fades_[scenery_key_ * 64 + (scenery_shape_++ & 63)];
    if (shown <= 0) shown = 1;
    shown += (want - shown) * std::min(1.0f, frame_dt_ * 10.0f);
    if (shown < 0.99f) color.a *= shown;
  }
  if (fade_ < 1) color.a *= fade_;
  if (tint_amount_ > 0) {
    color.r += (tint_.r - color.r) * tint_amount_;
    color.g += (tint_.g - color.g) * tint_amount_;
    color.b += (tint_.b - color.b) * tint_amount_;
  }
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
  const bool outer_hide = hide_hints_;
  const float outer_fade = fade_;
  const Color outer_tint = tint_;
  const float outer_tint_amount = tint_amount_;
  for (const Tint& tint : tints_) {
    if (tint.object == o.handle() && tint.amount > 0) {
      tint_ = tint.color;
      tint_amount_ = std::min(tint.amount, 1.0f);
    }
  }
  if (const auto* anim = o.get_component<Animator>(); anim != nullptr && anim->enabled) {
    // A pose handed in for this frame (the game keeps a strike in step with its blows)
    // stands in for the animator's own clip and time.
    const PoseOverride* held = nullptr;
    for (const PoseOverride& p : poses_) {
      if (p.object == o.handle()) held = &p;
    }
    const std::string& clip_name = held != nullptr ? held->clip : anim->current_clip();
    PoseChoice choice = pose_for_clip(clip_name);
    if (choice.kind == PoseKind::Death && has_aim_ && followed_ != o.handle()) {
      // A figure falls away from the followed one, never through it towards the camera: one
      // facing the followed figure (or the camera) takes the backward fall, one facing away
      // the forward.
      const Vec3 feet{world.at(0, 3), world.at(1, 3), world.at(2, 3)};
      Vec3 ahead{world.at(0, 2), 0, world.at(2, 2)};
      Vec3 away = feet - Vec3{aim_.x, feet.y, aim_.z};
      if (away.length_squared() < 0.01f) away = feet - Vec3{eye_.x, feet.y, eye_.z};
      choice.variant = dot(ahead, away) < 0 ? 1 : 0;
    }
    const FigureModel* model =
        figures_ != nullptr ? figures_->find(anim->controller, o.template_name, o.name) : nullptr;
    hide_hints_ = false;  // a figure riding in another's body (or on a rug) is its own
    figure = &own;
    if (model != nullptr) {
      // The file's clip moves the whole figure, root included.
      fade_ = inside_followed(o)
                  ? 1.0f
                  : figure_fade(o, Vec3{world.at(0, 3), world.at(1, 3), world.at(2, 3)});
      own.modelled = true;
      const int clip = model->find_clip(clip_name);
      float seconds = anim->clip_time();
      if (held != nullptr && clip >= 0) {
        seconds = held->normalized * model->clips[static_cast<std::size_t>(clip)].length;
      }
      draw_model(r, *model, world, clip, seconds, true);
    } else {
      own.pose = figure_pose(choice, held != nullptr ? held->normalized : anim->normalized_time());
      world = world * own.pose.root.matrix();
      fade_ = inside_followed(o)
                  ? 1.0f
                  : figure_fade(o, Vec3{world.at(0, 3), world.at(1, 3), world.at(2, 3)});
    }
  } else if (figure != nullptr) {
    if (const auto part = figure_part(o.name)) {
      if (figure->modelled) {
        hide_hints_ = true;
      } else {
        const PartPose& p = figure->pose.part(*part);
        if (!p.is_rest()) world = world * p.matrix();
      }
    }
  } else if (figures_ != nullptr && !hide_hints_ && figures_->names(o.template_name, o.name)) {
    // A thing with a file of its own and no animator (a rug): its rest pose, or its first
    // clip looping.
    if (const FigureModel* model = figures_->find({}, o.template_name, o.name)) {
      const int clip = model->clips.empty() ? -1 : 0;
      const float length = clip < 0 ? 0.0f : model->clips[0].length;
      draw_model(r, *model, world, clip, length > 0 ? std::fmod(clock_, length) : 0.0f, false);
      hide_hints_ = true;
    }
  }
  if (own.modelled) hide_hints_ = true;

  // Shapes of the map itself (not a figure, not what the camera follows) may ghost.
  const bool outer_scenery = scenery_;
  scenery_ = figure == nullptr && !inside_followed(o);
  scenery_key_ = o.handle().key();
  scenery_shape_ = 0;
  bool has_hint = false;
  for (const auto& c : o.components()) {
    if (const auto* h = dynamic_cast<const MeshHint*>(c.get())) {
      has_hint = true;
      if (!h->enabled || hide_hints_) continue;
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

  if (own.modelled) hide_hints_ = false;  // its other children (not body parts) are drawn
  scenery_ = false;
  for (const GameObject* child : o.children()) draw_object(r, *child, world, figure, look);
  scenery_ = outer_scenery;
  hide_hints_ = outer_hide;
  fade_ = outer_fade;
  tint_ = outer_tint;
  tint_amount_ = outer_tint_amount;
}

bool SceneView::draw_model(Renderer& r, const FigureModel& model, const Mat4& world, int clip,
                           float seconds, bool shadow) {
  const Vec3 feet{world.at(0, 3), world.at(1, 3), world.at(2, 3)};
  const float scale =
      std::max({column_length(world, 0), column_length(world, 1), column_length(world, 2)});
  const Vec3 size = model.high - model.low;
  const float radius = std::max({size.x, size.y, size.z}) * scale;
  const Vec3 centre = world.transform_point((model.low + model.high) * 0.5f);
  const Vec3 to = centre - eye_;
  if (to.length() - radius > cull_distance_ || dot(to, view_dir_) < -radius) {
    ++stats_.culled;
    return false;
  }
  pose_figure(model, clip, seconds, world, skin_);
  r.draw_figure(model, skin_, tint_, tint_amount_, fade_);
  if (shadow) {
    const float across = std::max(size.x, size.z) * scale;
    r.draw_contact_shadow(feet, std::clamp(across * 0.75f, 0.3f, 1.2f), 0.5f * fade_);
  }
  ++stats_.meshes;
  return true;
}

bool SceneView::inside_followed(const GameObject& o) const {
  // What rides on the followed object (a vehicle's riders) is part of it: it never fades.
  for (const GameObject* p = &o; p != nullptr; p = p->parent()) {
    if (p->handle() == followed_) return true;
  }
  return false;
}

float SceneView::figure_fade(const GameObject& o, Vec3 feet) {
  // A figure standing between the camera and the followed one would hide it (someone coming
  // from behind, a crowd): it fades to a ghost while it is in the way, and comes back as it
  // steps out. The followed figure itself never fades.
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
