// Skinned figures read from glTF 2.0 binary files (.glb, through tinygltf): one mesh skinned
// to one skeleton, and its clips (one glTF animation each, named like the animation
// controller's clips). The model is converted to the engine's axes when it is read: glTF's
// figure faces +z with its right at -x, ours has its right at +x, so x is mirrored (and the
// triangles' winding with it). Pure data and math; the renderer uploads and draws it.
//
// A file is refused, with one line saying why, when it is not a glb, is cut short, has no
// skinned triangles, more joints or vertices than a figure may have, an accessor reaching
// outside its buffer, an index past the vertices, or an animation channel that moves a node
// that is not one of the skeleton's joints. Scale keys are ignored (figures never stretch).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace platform {

// Limits of one figure: the joints fit the skinning shader's uniforms, the vertices 16-bit
// indices; the rest bounds what a damaged file can make us allocate.
inline constexpr int kMaxFigureJoints = 64;
inline constexpr std::size_t kMaxFigureVertices = 65535;
inline constexpr std::size_t kMaxFigureIndices = 3 * 60000;
inline constexpr std::size_t kMaxFigureKeys = 200000;  // keys over all of a file's clips
inline constexpr std::size_t kMaxFigureFileBytes = 16u << 20;

struct FigureVertex {
  Vec3 position;  // in the bind pose, engine axes, metres from between the feet
  Vec3 normal;
  std::uint8_t color[4];    // material colour times vertex colour, RGBA8
  std::uint8_t joints[4];   // into FigureModel::joints
  std::uint8_t weights[4];  // summing to about 255
};

struct FigureJoint {
  std::string name;
  int parent = -1;  // an earlier joint, or -1
  // The joint's own transform in glTF axes, as at rest.
  Vec3 translation;
  Quat rotation = Quat::identity();
  Vec3 scale = Vec3::one();
  Mat4 inverse_bind;  // glTF axes
  Mat4 base;          // for a joint with no parent joint: the nodes above it
};

struct FigureTrack {
  int joint = 0;
  bool rotation = true;  // else translation
  bool step = false;     // STEP interpolation, else linear
  std::vector<float> times;
  std::vector<float> values;  // 4 (x, y, z, w) or 3 a key
};

struct FigureClip {
  std::string name;
  float length = 0;  // seconds, the last key's time
  std::vector<FigureTrack> tracks;
};

struct FigureModel {
  std::string name;
  std::vector<FigureVertex> vertices;
  std::vector<std::uint16_t> indices;  // triangles, wound like platform/render/meshes.h's
  std::vector<FigureJoint> joints;     // parents before children
  std::vector<FigureClip> clips;
  Vec3 low, high;            // the bind pose's bounds
  std::uint64_t serial = 0;  // tells models apart for GPU caches, never reused

  int find_clip(std::string_view clip_name) const;
  std::size_t triangles() const { return indices.size() / 3; }
};

struct FigureLoad {
  std::optional<FigureModel> model;
  std::string error;  // why it was refused, when it was
};

// Reads a .glb from memory. `name` is what the model (and an error) is called.
FigureLoad load_figure(std::string_view bytes, std::string name);
// Reads assets/figures/FILE or any path (a missing file is an error like any other).
FigureLoad load_figure_file(const std::string& path, std::string name);

// The skinning matrices of clip `clip` (-1: the rest pose) at `seconds` (held within the
// clip's keys), in engine axes, each multiplied after `world` (the figure's place): a bind
// pose vertex v goes to skin[v.joints[i]] * v.position, blended by its weights.
void pose_figure(const FigureModel& model, int clip, float seconds, const Mat4& world,
                 std::vector<Mat4>& skin);

}  // namespace platform
