// Skinned figures on the GPU: each FigureModel uploaded once, posed in the vertex shader
// from its skinning matrices (four joints a vertex), and lit and fogged by the same fragment
// shader as every other mesh; a soft round contact shadow on the ground under each.
// The Renderer owns one and draws what was queued when it draws its meshes: opaque figures
// after the opaque meshes, then the shadows, then (after the see-through meshes) the
// figures that fade as ghosts.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/animation/figure_model.h"
#include "platform/core/math.h"
#include "platform/render/render_types.h"

namespace platform::render {

struct FrameLook;

class FigurePass {
 public:
  // Needs a current OpenGL ES 3.0 context; `fragment` is the mesh pass's plain-surface
  // fragment shader text, so figures take the scene's light and fog from the same code.
  explicit FigurePass(const std::string& fragment);
  ~FigurePass();
  FigurePass(const FigurePass&) = delete;
  FigurePass& operator=(const FigurePass&) = delete;
  bool ok() const { return program_ != 0 && shadow_program_ != 0; }

  // `skin` from pose_figure (world included). The colours move `tint_amount` of the way to
  // `tint`; alpha below 1 draws the figure as a ghost. `depth` orders the ghosts.
  void queue(const FigureModel& model, const std::vector<Mat4>& skin, Color tint, float tint_amount,
             float alpha, float depth);
  // A dark soft disc of `radius` on the ground at `feet`, `strength` (0..1) at its middle.
  void queue_shadow(Vec3 feet, float radius, float strength);
  bool empty() const { return opaque_.empty() && ghosts_.empty() && shadows_.empty(); }

  // Both leave the mesh pass's state as they found it (depth test on, culling, program
  // unbound). They return the draw calls made.
  int draw_opaque(const Mat4& view, const Mat4& projection, const FrameLook& look);
  int draw_ghosts(const Mat4& view, const Mat4& projection, const FrameLook& look);
  void clear();

 private:
  struct Gpu {
    unsigned vao = 0, vbo = 0, ibo = 0;
    int index_count = 0;
  };
  struct Queued {
    const Gpu* gpu;
    std::size_t first;  // into joints_, 3 vec4 a joint
    int joints;
    float tint[4];
    float alpha;
    float depth;
  };
  const Gpu* upload(const FigureModel& model);
  void use(const Mat4& view, const Mat4& projection, const FrameLook& look);
  int draw_list(const std::vector<Queued>& list);

  unsigned program_ = 0, shadow_program_ = 0;
  unsigned shadow_vao_ = 0, shadow_vbo_ = 0;
  struct {
    int view = -1, projection = -1, joints = -1, tint = -1, alpha = -1, to_light = -1,
        light_color = -1, ambient = -1, fog_color = -1, fog = -1;
  } u_;
  struct {
    int view = -1, projection = -1, disc = -1, strength = -1, fog = -1;
  } su_;
  std::unordered_map<std::uint64_t, Gpu> gpu_;  // by FigureModel::serial
  std::vector<Queued> opaque_, ghosts_;
  std::vector<float> joints_;   // rows 0..2 of each skinning matrix
  std::vector<float> shadows_;  // x, y, z, radius, strength
};

}  // namespace platform::render
