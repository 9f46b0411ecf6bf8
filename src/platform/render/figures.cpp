// The skinned figure pass: its shaders, the per-model buffers and the contact shadows.
#include "platform/render/figures.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstddef>

#include "platform/render/renderer.h"

namespace platform::render {
namespace {

// Up to kMaxFigureJoints joints, three rows of an affine matrix each: 192 of the 256
// uniform vectors every OpenGL ES 3 vertex shader has.
constexpr const char* kFigureVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec4 a_joints;
layout(location = 4) in vec4 a_weights;
uniform vec4 u_joints[JOINT_ROWS];
uniform mat4 u_view;
uniform mat4 u_projection;
uniform vec4 u_tint;  // colour, amount
uniform float u_alpha;
out vec3 v_normal;
out vec3 v_eye;
out vec3 v_world;
out vec4 v_color;
void main() {
  vec4 p = vec4(a_position, 1.0);
  vec4 n = vec4(a_normal, 0.0);
  vec3 world = vec3(0.0);
  vec3 normal = vec3(0.0);
  float total = 0.0;
  for (int k = 0; k < 4; ++k) {
    float w = a_weights[k];
    if (w <= 0.0) continue;
    int j = int(a_joints[k]) * 3;
    world += w * vec3(dot(u_joints[j], p), dot(u_joints[j + 1], p), dot(u_joints[j + 2], p));
    normal += w * vec3(dot(u_joints[j], n), dot(u_joints[j + 1], n), dot(u_joints[j + 2], n));
    total += w;
  }
  world /= max(total, 1e-4);
  vec4 eye = u_view * vec4(world, 1.0);
  v_normal = normal;
  v_eye = eye.xyz;
  v_world = world;
  v_color = vec4(mix(a_color.rgb, u_tint.rgb, u_tint.a), a_color.a * u_alpha);
  gl_Position = u_projection * eye;
}
)";

// A disc on the ground, darkest in the middle and gone at its rim, thinning in the fog.
constexpr const char* kShadowVertex = R"(#version 300 es
layout(location = 0) in vec2 a_corner;
uniform mat4 u_view;
uniform mat4 u_projection;
uniform vec4 u_disc;  // centre, radius
out vec2 v_local;
out vec3 v_eye;
void main() {
  vec3 world = u_disc.xyz + vec3(a_corner.x * u_disc.w, 0.015, a_corner.y * u_disc.w);
  vec4 eye = u_view * vec4(world, 1.0);
  v_local = a_corner;
  v_eye = eye.xyz;
  gl_Position = u_projection * eye;
}
)";

// The quad's corners lie outside the unit circle and are discarded. Inside it the darkness falls
// as (1 - d2) squared: halfway to the rim d2 is 0.25, leaving 0.5625 of the strength, and the
// slope also reaches zero at the rim, so no edge shows. With fog from 10 to 30, a disc 20 away
// keeps half of that. A fog end not beyond its start means no fog, which also avoids dividing by
// zero.
constexpr const char* kShadowFragment = R"(#version 300 es
precision highp float;
in vec2 v_local;
in vec3 v_eye;
uniform float u_strength;
uniform vec2 u_fog;
out vec4 frag;
void main() {
  float d2 = dot(v_local, v_local);
  if (d2 >= 1.0) discard;
  float a = u_strength * (1.0 - d2) * (1.0 - d2);
  float dist = length(v_eye);
  float visible = u_fog.y > u_fog.x ? clamp((u_fog.y - dist) / (u_fog.y - u_fog.x), 0.0, 1.0)
                                    : 1.0;
  frag = vec4(0.0, 0.0, 0.0, a * visible);
}
)";

}  // namespace

// Returns early if either program is 0, leaving the locations at -1 and the shadow buffers at 0;
// ok() is then false and both queue methods drop what they are given.
FigurePass::FigurePass(const std::string& fragment) {
  std::string vertex = kFigureVertex;
  // The array size has to be a constant in the GLSL text, so it is written in before compiling; 10
  // is the length of the placeholder, which must match if the word changes.
  vertex.replace(vertex.find("JOINT_ROWS"), 10, std::to_string(kMaxFigureJoints * 3));
  program_ = link_shader_program(vertex.c_str(), fragment.c_str(), "figure");
  shadow_program_ = link_shader_program(kShadowVertex, kShadowFragment, "contact shadow");
  if (program_ == 0 || shadow_program_ == 0) return;
  auto loc = [](unsigned p, const char* n) { return glGetUniformLocation(p, n); };
  u_.view = loc(program_, "u_view");
  u_.projection = loc(program_, "u_projection");
  u_.joints = loc(program_, "u_joints");
  u_.tint = loc(program_, "u_tint");
  u_.alpha = loc(program_, "u_alpha");
  u_.to_light = loc(program_, "u_to_light");
  u_.light_color = loc(program_, "u_light_color");
  u_.ambient = loc(program_, "u_ambient");
  u_.fog_color = loc(program_, "u_fog_color");
  u_.fog = loc(program_, "u_fog");
  su_.view = loc(shadow_program_, "u_view");
  su_.projection = loc(shadow_program_, "u_projection");
  su_.disc = loc(shadow_program_, "u_disc");
  su_.strength = loc(shadow_program_, "u_strength");
  su_.fog = loc(shadow_program_, "u_fog");

  // Triangle-strip order. Corners run from -1 to 1 so that the vertex shader can scale them by the
  // radius and the fragment shader can read them as distance from the centre.
  const float corners[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
  glGenVertexArrays(1, &shadow_vao_);
  glGenBuffers(1, &shadow_vbo_);
  glBindVertexArray(shadow_vao_);
  glBindBuffer(GL_ARRAY_BUFFER, shadow_vbo_);
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glBindVertexArray(0);
}

// Needs the context still current. After a failed constructor some names are 0, which the GL
// delete calls ignore.
FigurePass::~FigurePass() {
  for (auto& [serial, g] : gpu_) {
    glDeleteVertexArrays(1, &g.vao);
    glDeleteBuffers(1, &g.vbo);
    glDeleteBuffers(1, &g.ibo);
  }
  glDeleteVertexArrays(1, &shadow_vao_);
  glDeleteBuffers(1, &shadow_vbo_);
  glDeleteProgram(program_);
  glDeleteProgram(shadow_program_);
}

// Buffers are made the first time a serial is seen and kept until the pass is destroyed, so a
// model changed under the same serial keeps its old geometry. The returned pointer stays valid as
// more models arrive, because unordered_map does not move its elements when it rehashes; Queued
// relies on that.
const FigurePass::Gpu* FigurePass::upload(const FigureModel& model) {
  if (const auto it = gpu_.find(model.serial); it != gpu_.end()) return &it->second;
  Gpu g;
  glGenVertexArrays(1, &g.vao);
  glGenBuffers(1, &g.vbo);
  glGenBuffers(1, &g.ibo);
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(model.vertices.size() * sizeof(FigureVertex)),
               model.vertices.data(), GL_STATIC_DRAW);
  // The index buffer binding is recorded in the vertex array, so this must happen while g.vao is
  // bound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(model.indices.size() * sizeof(std::uint16_t)),
               model.indices.data(), GL_STATIC_DRAW);
  const auto stride = static_cast<GLsizei>(sizeof(FigureVertex));
  auto attr = [&](GLuint i, GLint n, GLenum type, bool norm, std::size_t offset) {
    glEnableVertexAttribArray(i);
    glVertexAttribPointer(i, n, type, norm ? GL_TRUE : GL_FALSE, stride,
                          reinterpret_cast<const void*>(offset));
  };
  attr(0, 3, GL_FLOAT, false, offsetof(FigureVertex, position));
  attr(1, 3, GL_FLOAT, false, offsetof(FigureVertex, normal));
  attr(2, 4, GL_UNSIGNED_BYTE, true, offsetof(FigureVertex, color));
  // Not normalized: joint 7 reaches the shader as 7.0 and selects rows 21 to 23. Colours and
  // weights are normalized, so a byte of 255 reads as 1.0.
  attr(3, 4, GL_UNSIGNED_BYTE, false, offsetof(FigureVertex, joints));
  attr(4, 4, GL_UNSIGNED_BYTE, true, offsetof(FigureVertex, weights));
  glBindVertexArray(0);
  g.index_count = static_cast<int>(model.indices.size());
  return &gpu_.emplace(model.serial, g).first->second;
}

// Uploads the model on first use, so it needs the context current, and copies the matrices, so
// `skin` may be reused straight away. A model without joints, or a skin with fewer matrices than
// joints, is dropped silently; extra matrices are ignored.
void FigurePass::queue(const FigureModel& model, const std::vector<Mat4>& skin, Color tint,
                       float tint_amount, float alpha, float depth) {
  if (!ok() || skin.size() < model.joints.size() || model.joints.empty()) return;
  // The start is read before this figure's rows are appended, and kept as an offset because
  // joints_ may reallocate. After one figure of 20 joints the next starts at float 240.
  Queued q{upload(model),
           joints_.size(),
           static_cast<int>(model.joints.size()),
           {tint.r, tint.g, tint.b, std::clamp(tint_amount, 0.0f, 1.0f)},
           alpha,
           depth};
  // Each row becomes one vec4 that the shader dots with the position. The fourth row of an affine
  // matrix is constant, so it is left out.
  for (std::size_t j = 0; j < model.joints.size(); ++j) {
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 4; ++c) joints_.push_back(skin[j].at(r, c));
    }
  }
  (alpha < 1 ? ghosts_ : opaque_).push_back(q);
}

void FigurePass::queue_shadow(Vec3 feet, float radius, float strength) {
  if (!ok() || radius <= 0 || strength <= 0) return;
  shadows_.insert(shadows_.end(), {feet.x, feet.y, feet.z, radius, std::min(strength, 1.0f)});
}

// Sets what all figures of a draw share. It must run before draw_list, whose glUniform calls act
// on the program in use.
void FigurePass::use(const Mat4& view, const Mat4& projection, const FrameLook& look) {
  glUseProgram(program_);
  glUniformMatrix4fv(u_.view, 1, GL_FALSE, view.data());
  glUniformMatrix4fv(u_.projection, 1, GL_FALSE, projection.data());
  // The look's light_dir as the renderer keeps it: the way to the light.
  glUniform3f(u_.to_light, look.light_dir.x, look.light_dir.y, look.light_dir.z);
  glUniform3f(u_.light_color, look.light_color.r, look.light_color.g, look.light_color.b);
  glUniform3f(u_.ambient, look.ambient.r, look.ambient.g, look.ambient.b);
  glUniform3f(u_.fog_color, look.fog_color.r, look.fog_color.g, look.fog_color.b);
  glUniform2f(u_.fog, look.fog_start, look.fog_end);
}

int FigurePass::draw_list(const std::vector<Queued>& list) {
  for (const Queued& q : list) {
    // The count is in vec4s but `first` is in floats: 20 joints send 60 vectors, or 240 floats.
    glUniform4fv(u_.joints, q.joints * 3, joints_.data() + q.first);
    glUniform4fv(u_.tint, 1, q.tint);
    glUniform1f(u_.alpha, q.alpha);
    glBindVertexArray(q.gpu->vao);
    glDrawElements(GL_TRIANGLES, q.gpu->index_count, GL_UNSIGNED_SHORT, nullptr);
  }
  return static_cast<int>(list.size());
}

// Shadows come after the figures so that the depth test hides them where a figure stands in front.
// The queues are left filled; clear() empties them.
int FigurePass::draw_opaque(const Mat4& view, const Mat4& projection, const FrameLook& look) {
  int calls = 0;
  if (!opaque_.empty()) {
    // Smallest depth first, so near figures fill the depth buffer and hidden fragments behind them
    // can be rejected early.
    std::stable_sort(opaque_.begin(), opaque_.end(),
                     [](const Queued& a, const Queued& b) { return a.depth < b.depth; });
    use(view, projection, look);
    calls += draw_list(opaque_);
  }
  if (!shadows_.empty()) {
    glUseProgram(shadow_program_);
    glUniformMatrix4fv(su_.view, 1, GL_FALSE, view.data());
    glUniformMatrix4fv(su_.projection, 1, GL_FALSE, projection.data());
    glUniform2f(su_.fog, look.fog_start, look.fog_end);
    glEnable(GL_BLEND);
    // The source is black, so this only darkens: alpha 0.5 over 0.8 gives 0.4. The second pair
    // keeps the framebuffer's alpha unchanged.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    // Without depth writes, overlapping discs blend instead of cutting into each other.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);  // seen from above or, on a slope's far side, from below
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pulls the disc towards the viewer in depth, on top of the shader's small lift, so it does
    // not flicker against the ground.
    glPolygonOffset(-1.0f, -4.0f);
    glBindVertexArray(shadow_vao_);
    for (std::size_t i = 0; i + 5 <= shadows_.size(); i += 5) {
      glUniform4f(su_.disc, shadows_[i], shadows_[i + 1], shadows_[i + 2], shadows_[i + 3]);
      glUniform1f(su_.strength, shadows_[i + 4]);
      glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
      ++calls;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
  glBindVertexArray(0);
  glUseProgram(0);
  return calls;
}

int FigurePass::draw_ghosts(const Mat4& view, const Mat4& projection, const FrameLook& look) {
  if (ghosts_.empty()) return 0;
  // Largest depth first, since blending needs what lies behind to be drawn already.
  std::stable_sort(ghosts_.begin(), ghosts_.end(),
                   [](const Queued& a, const Queued& b) { return a.depth > b.depth; });
  use(view, projection, look);
  glEnable(GL_BLEND);
  // Alpha accumulates as coverage here: 0.4 over an opaque 1.0 stays 1.0.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  const int calls = draw_list(ghosts_);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
  glUseProgram(0);
  return calls;
}

// These lists go together, as queued figures hold offsets into joints_. Uploaded models stay.
// Without this call the same figures would be drawn again and joints_ would keep growing.
void FigurePass::clear() {
  opaque_.clear();
  ghosts_.clear();
  joints_.clear();
  shadows_.clear();
}

}  // namespace platform::render
