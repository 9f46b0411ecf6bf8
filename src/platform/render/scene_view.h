// Draws a scene's 3D world: every MeshHint of an active object (figures posed from their
// animators' clips, see figure_pose.h), bare colliders as floors and walls, under the look
// of the scene's SceneLook, seen by a camera that follows the hero or the carpet.
// Leans on Renderer for the drawing and on the engine's objects; UI objects (those with a
// RectTransform) are left to UiView.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/render/renderer.h"

namespace platform {
class Scene;
class SceneLook;
}  // namespace platform

namespace platform::render {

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

  // The camera jumps to its place at the next draw instead of easing there.
  void snap_camera() { snap_ = true; }
  const SceneViewStats& stats() const { return stats_; }
  platform::Vec3 eye() const { return eye_; }

 private:
  struct Figure;
  void place_camera(Renderer& renderer, const Scene& scene, const SceneLook* look, float real_dt);
  void draw_object(Renderer& r, const GameObject& o, const platform::Mat4& parent,
                   const Figure* figure, const SceneLook* look);
  void draw_shape(Renderer& r, MeshKind kind, const platform::Mat4& model, Color color);
  float figure_fade(const GameObject& o, platform::Vec3 feet);

  static constexpr float kFadeRadius = 0.95f;  // metres from the line of sight

  SceneViewStats stats_;
  ObjectHandle followed_;
  bool snap_ = true;
  float yaw_ = 0;   // degrees, the camera's heading
  float pull_ = 1;  // how far out along its arm the camera is (a wall may pull it in)
  platform::Vec3 target_;
  platform::Vec3 eye_;
  platform::Vec3 view_dir_{0, 0, 1};
  platform::Vec3 aim_;
  bool has_aim_ = false;
  float fade_ = 1;                    // of the figure being drawn
  Surface surface_ = Surface::Plain;  // of the floor or wall being drawn
  float frame_dt_ = 0;
  std::unordered_map<std::uint64_t, float> fades_;  // by object, how solid each figure shows
  float cull_distance_ = 1e9f;
  int width_ = 1280, height_ = 720;
};

}  // namespace platform::render
