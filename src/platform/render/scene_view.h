// Draws a scene's 3D world: every MeshHint of an active object (figures posed from their
// animators' clips, see figure_pose.h), bare colliders as floors and walls, under the look
// of the scene's SceneLook, seen by a camera that follows the object the scene (or the game)
// names and frames with it what the game's framing rule says (scene_look.h).
// Leans on Renderer for the drawing and on the engine's objects; UI objects (those with a
// RectTransform) are left to UiView.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/render/renderer.h"

namespace platform {
class Scene;
class SceneLook;
class FigureLibrary;
struct FigureModel;
}  // namespace platform

namespace platform::render {

// A colour laid over an object and everything below it for one frame: the object's own
// colours move `amount` (0..1) of the way towards `color`. The game's cues use it (a vehicle
// glowing while it passes through obstacles); the view knows nothing of why.
struct Tint {
  ObjectHandle object;
  Color color;
  float amount = 0;
};

// A clip and a point in it (0..1) an object with an animator is drawn in for one frame,
// instead of what its animator plays: the game's cues keep a strike in step with what it
// does (a blow landing on a tick); the view knows nothing of why.
struct PoseOverride {
  ObjectHandle object;
  std::string clip;
  float normalized = 0;
};

struct SceneViewStats {
  int objects = 0;  // active 3D objects walked
  int meshes = 0;   // meshes handed to the renderer
  int culled = 0;   // meshes beyond the fog or behind the camera
};

// The frame look of a SceneLook (the default daylight look for null).
FrameLook frame_look(const SceneLook* look);
// The first SceneLook of an active object of the scene, or null.
const SceneLook* find_scene_look(const Scene& scene);

class SceneView {
 public:
  // Starts the frame on `renderer` (begin_frame) and queues the scene's meshes. `real_dt`
  // (seconds since the last frame) eases the camera after the object it follows.
  void draw(Renderer& renderer, const Scene& scene, int width, int height, float real_dt);

  // Figures with a file in `library` (figure_library.h) are drawn from it, skinned; null
  // (the default) draws every figure from its shapes. The library must outlive the view.
  void set_figures(FigureLibrary* library) { figures_ = library; }

  // The camera jumps to its place at the next draw instead of easing there.
  void snap_camera() { snap_ = true; }
  // Tints for the next draws (until set again).
  void set_tints(std::vector<Tint> tints) { tints_ = std::move(tints); }
  // Poses for the next draws (until set again).
  void set_poses(std::vector<PoseOverride> poses) { poses_ = std::move(poses); }
  const SceneViewStats& stats() const { return stats_; }
  platform::Vec3 eye() const { return eye_; }
  // Where the camera looks, and how far into framing a partner with the followed object it
  // is (0..1; Framing::partner).
  platform::Vec3 aim() const { return aim_; }
  float partner_weight() const { return partner_; }

 private:
  struct Figure;
  struct SolidBox {
    platform::Mat4 to_local;
    platform::Vec3 centre, half;
    platform::Vec3 world_centre;
    float reach = 0;  // from the world centre to its farthest corner
  };
  void place_camera(Renderer& renderer, const Scene& scene, const SceneLook* look, float real_dt);
  void gather_solids(const Scene& scene, const GameObject* followed);
  // Narrows the sight-line tests to the boxes within `radius` of `at`.
  void keep_near(platform::Vec3 at, float radius);
  // Where the segment from `a` to `b` first enters a solid box grown by `margin`, as a
  // fraction of the way (1 when nothing is in the way).
  float first_hit(platform::Vec3 a, platform::Vec3 b, float margin) const;
  void draw_object(Renderer& r, const GameObject& o, const platform::Mat4& parent,
                   const Figure* figure, const SceneLook* look);
  void draw_shape(Renderer& r, MeshKind kind, const platform::Mat4& model, Color color);
  float figure_fade(const GameObject& o, platform::Vec3 feet);
  // Draws `model` posed at `clip` (an index of its clips, -1 for its rest pose) and
  // `seconds`; false when it lies beyond the fog or behind the camera.
  bool draw_model(Renderer& r, const FigureModel& model, const platform::Mat4& world, int clip,
                  float seconds, bool shadow);
  bool inside_followed(const GameObject& o) const;

  static constexpr float kFadeRadius = 0.95f;  // metres from the line of sight
  static constexpr float kGhost = 0.3f;        // how solid scenery in the way shows
  static constexpr float kEyeRoom = 0.3f;      // metres the eye keeps from a shape it draws

  FigureLibrary* figures_ = nullptr;
  std::vector<platform::Mat4> skin_;  // kept between figures to avoid reallocating
  bool hide_hints_ = false;           // in the body of a figure drawn from its file
  float clock_ = 0;                   // seconds drawn, for figures with no animator
  SceneViewStats stats_;
  ObjectHandle followed_;
  bool snap_ = true;
  float yaw_ = 0;      // degrees, the camera's heading
  float pull_ = 1;     // how far out along its arm the camera is (a wall may pull it in)
  float lift_ = 0;     // degrees the arm is raised over the object (a wall close behind it)
  float swing_ = 0;    // degrees it is swung round it, for the same reason
  float partner_ = 0;  // 0..1, how far the camera has gone into framing a partner
  float down_ = 0;     // 0..1, how far it has pulled back over an object going down
  float side_ = 1;     // which shoulder a partner is seen over (+1 right of it, -1 left)
  platform::Vec3 partner_at_;
  std::vector<SolidBox> solids_;
  std::vector<const SolidBox*> near_;
  std::vector<Tint> tints_;
  std::vector<PoseOverride> poses_;
  Color tint_{1, 1, 1, 1};
  float tint_amount_ = 0;
  platform::Vec3 target_;
  platform::Vec3 eye_;
  platform::Vec3 view_dir_{0, 0, 1};
  platform::Vec3 aim_;
  bool has_aim_ = false;
  float fade_ = 1;                    // of the figure being drawn
  Surface surface_ = Surface::Plain;  // of the floor or wall being drawn
  float frame_dt_ = 0;
  std::unordered_map<std::uint64_t, float> fades_;  // by object, how solid each figure shows
  // The framing's low and high sights and the middle, this frame.
  std::array<platform::Vec3, 3> sights_{};
  bool scenery_ = false;  // the shapes being drawn are the map's own
  std::uint64_t scenery_key_ = 0;
  unsigned scenery_shape_ = 0;
  std::unordered_map<std::uint64_t, float> scenery_fades_;  // by shape, how solid it shows
  float cull_distance_ = 1e9f;
  int width_ = 1280, height_ = 720;
};

}  // namespace platform::render
