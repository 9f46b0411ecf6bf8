// The Renderer: shaders, the 3D mesh pass, the batched UI pass, textures and screenshots.
// Leans on OpenGL ES 3.0, MeshLibrary, TextEngine (glyph runs, cached here as textures)
// and the PNG writer.
//
// Index: shaders | canvas mapping | construction | 3D pass | UI pass | textures | frame end
#include "platform/render/renderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <future>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/render/figures.h"
#include "platform/render/materials.h"
#include "platform/render/png.h"
#include "platform/render/window.h"

namespace platform::render {
namespace {

// ---- shaders ------------------------------------------------------------------------------

constexpr const char* kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
// Per instance: model matrix columns, normal matrix columns, colour.
layout(location = 2) in vec4 i_model0;
layout(location = 3) in vec4 i_model1;
layout(location = 4) in vec4 i_model2;
layout(location = 5) in vec4 i_model3;
layout(location = 6) in vec3 i_normal0;
layout(location = 7) in vec3 i_normal1;
layout(location = 8) in vec3 i_normal2;
layout(location = 9) in vec4 i_color;
uniform mat4 u_view;
uniform mat4 u_projection;
out vec3 v_normal;
out vec3 v_eye;  // position seen from the camera
out vec3 v_world;
out vec4 v_color;
void main() {
  mat4 model = mat4(i_model0, i_model1, i_model2, i_model3);
  vec4 world = model * vec4(a_position, 1.0);
  vec4 eye = u_view * world;
  v_normal = mat3(i_normal0, i_normal1, i_normal2) * a_normal;
  v_eye = eye.xyz;
  v_world = world.xyz;
  v_color = i_color;
  gl_Position = u_projection * eye;
}
)";

// One program per surface, SURFACE defined ahead of this text as 0 (plain), 1 (stone) or
// 2 (rock): a branch per pixel would cost every pixel all of them on renderers that run
// both sides of it. highp: fog distances of a few hundred units overflow mediump's squares.
constexpr const char* kMeshFragment = R"(
precision highp float;
in vec3 v_normal;
in vec3 v_eye;
in vec3 v_world;
in vec4 v_color;
uniform vec3 u_to_light;
uniform vec3 u_light_color;
uniform vec3 u_ambient;
uniform vec3 u_fog_color;
uniform vec2 u_fog;  // start, end
out vec4 frag;

// Surfaces from the world position, so that a box of any size gets the same scale of
// stone, each read with one fetch from pictures baked at start (materials.h): a face is
// mapped in its own plane, floors in x-z and walls in whichever of z-y or x-y they face.
// WALL_TILE, FLOOR_TILE and ROCK_TILE (metres a picture covers) come from materials.h.
uniform mediump sampler2DArray u_stone;  // layer 0 walls, 1 floors: r stone, g shade, b grain
uniform sampler2D u_rock;                // r lumps, g detail and grit
vec2 face_plane(vec3 p, vec3 n, out bool level, out float along) {
  vec3 a = abs(n);
  level = a.y > 0.7;
  along = level ? p.y : (a.x > a.z ? p.x : p.z);
  return level ? p.xz : (a.x > a.z ? p.zy : p.xy);
}
// Cut stone: courses of blocks in running bond on walls, flagstones on floors, each block
// a shade of its own, dark mortar between them and a grain over all.
vec3 stone(vec3 base, vec3 p, vec3 n) {
  bool level;
  float along;
  vec2 face = face_plane(p, n, level, along);
  vec3 s = texture(u_stone, vec3(face / (level ? FLOOR_TILE : WALL_TILE), level ? 1.0 : 0.0)).rgb;
  return base * mix(0.45, (0.82 + 0.3 * s.g) * (0.85 + 0.3 * s.b), s.r);
}
// Rough rock: large lumps, a finer grit over them, and strata that run along the walls. The
// distance along the normal shifts the picture, so that parallel faces differ.
vec3 rock(vec3 base, vec3 p, vec3 n) {
  bool level;
  float along;
  vec2 q = face_plane(p, n, level, along) + along * vec2(0.71, 0.37);
  vec2 r = texture(u_rock, q / ROCK_TILE).rg;
  float strata = 0.5 + 0.5 * sin(p.y * 5.0 + r.r * 6.0);
  return base * (0.55 + 0.55 * r.r + 0.33 * r.g) * (0.9 + 0.1 * strata);
}

void main() {
  vec3 n = normalize(v_normal);
  float diffuse = max(dot(n, u_to_light), 0.0);
  // A little more ambient from the sky than from the ground keeps shapes readable in shade.
  vec3 ambient = u_ambient * (0.85 + 0.15 * n.y);
  vec3 base = v_color.rgb;
#if SURFACE == 1
  base = stone(base, v_world, n);
#elif SURFACE == 2
  base = rock(base, v_world, n);
#endif
  vec3 lit = base * (ambient + u_light_color * diffuse);
  // Distance per fragment, not per vertex: a ground plane's corners are all far away.
  float dist = length(v_eye);
  float visible = u_fog.y > u_fog.x ? clamp((u_fog.y - dist) / (u_fog.y - u_fog.x), 0.0, 1.0)
                                    : 1.0;
  frag = vec4(mix(u_fog_color, lit, visible), v_color.a);
}
)";

// Multiplies the colour by its alpha, to match the premultiplied textures and the blending set in
// flush_ui. Pixels become clip coordinates with y turned over: on a screen 1280 wide, x = 320
// gives 0.25 * 2 - 1 = -0.5, and y = 0 gives 1, the top edge.
constexpr const char* kUiVertex = R"(#version 300 es
layout(location = 0) in vec2 a_position;  // window pixels, y down
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;     // straight alpha
layout(location = 3) in vec2 a_local;     // pixels from the rectangle's centre
layout(location = 4) in vec4 a_shape;     // half width, half height, corner radius, outline
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
out vec2 v_local;
out vec4 v_shape;
void main() {
  v_uv = a_uv;
  v_color = vec4(a_color.rgb * a_color.a, a_color.a);
  v_local = a_local;
  v_shape = a_shape;
  gl_Position = vec4(a_position.x / u_screen.x * 2.0 - 1.0, 1.0 - a_position.y / u_screen.y * 2.0,
                     0.0, 1.0);
}
)";

// rounded_box gives the distance to the rectangle's edge in pixels, negative inside, and coverage
// fades over one pixel around it. An outline also fades out on its inner side: with an outline of
// 3, a point 1 pixel inside (d = -1) has full coverage, and one 5 pixels inside gets 0.5 - 5 + 3,
// clamped to 0. With radius and outline both 0 the test is skipped, so text and pictures keep
// their own alpha.
constexpr const char* kUiFragment = R"(#version 300 es
precision highp float;
in vec2 v_uv;
in vec4 v_color;
in vec2 v_local;
in vec4 v_shape;
uniform sampler2D u_texture;  // premultiplied alpha
out vec4 frag;
float rounded_box(vec2 p, vec2 half_size, float r) {
  vec2 q = abs(p) - half_size + r;
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
void main() {
  vec4 c = texture(u_texture, v_uv) * v_color;
  if (v_shape.z > 0.0 || v_shape.w > 0.0) {
    float d = rounded_box(v_local, v_shape.xy, v_shape.z);
    float coverage = clamp(0.5 - d, 0.0, 1.0);
    if (v_shape.w > 0.0) coverage *= clamp(0.5 + d + v_shape.w, 0.0, 1.0);
    c *= coverage;
  }
  frag = c;
}
)";

// Returns 0 after logging the driver's message, so callers can test the name itself.
GLuint compile(GLenum type, const char* source, const char* name) {
  GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char info[1024] = {};
    glGetShaderInfoLog(shader, sizeof info, nullptr, info);
    log::error(std::string("renderer: the ") + name + " shader does not compile: " + info);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

GLuint link(const char* vertex, const char* fragment, const char* name) {
  // Both stages are compiled before either is checked, so one run logs the errors of both.
  const GLuint vs = compile(GL_VERTEX_SHADER, vertex, name);
  const GLuint fs = compile(GL_FRAGMENT_SHADER, fragment, name);
  if (!vs || !fs) {
    // One of the two may be 0 here; glDeleteShader ignores that value.
    glDeleteShader(vs);
    glDeleteShader(fs);
    return 0;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // An attached shader is merely marked for deletion, so the program stays usable and the shaders
  // go away with it.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char info[1024] = {};
    glGetProgramInfoLog(program, sizeof info, nullptr, info);
    log::error(std::string("renderer: the ") + name + " shaders do not link: " + info);
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

// Baked material pictures as repeating, mipmapped textures (RG8 and RGBA8: both filter and
// make mipmaps on every OpenGL ES 3 and WebGL2 device). `target` is GL_TEXTURE_2D for one
// picture, GL_TEXTURE_2D_ARRAY for layers of one size.
GLuint material_texture(GLenum target, const std::vector<MaterialImage>& layers) {
  const MaterialImage& first = layers.front();
  const bool rg = first.channels == 2;
  const GLenum internal = rg ? GL_RG8 : GL_RGBA8, format = rg ? GL_RG : GL_RGBA;
  GLuint tex = 0;
  glGenTextures(1, &tex);
  glBindTexture(target, tex);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (target == GL_TEXTURE_2D_ARRAY) {
    const auto count = static_cast<GLsizei>(layers.size());
    glTexImage3D(target, 0, static_cast<GLint>(internal), first.width, first.height, count, 0,
                 format, GL_UNSIGNED_BYTE, nullptr);
    for (GLsizei i = 0; i < count; ++i) {
      glTexSubImage3D(target, 0, 0, 0, i, first.width, first.height, 1, format, GL_UNSIGNED_BYTE,
                      layers[static_cast<std::size_t>(i)].pixels.data());
    }
  } else {
    glTexImage2D(target, 0, static_cast<GLint>(internal), first.width, first.height, 0, format,
                 GL_UNSIGNED_BYTE, first.pixels.data());
  }
  glGenerateMipmap(target);
  glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(target, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(target, GL_TEXTURE_WRAP_T, GL_REPEAT);
  return tex;
}

// The tiles' sizes in metres, for the mesh shaders.
std::string material_defines() {
  auto vec2 = [](float x, float y) {
    return "vec2(" + std::to_string(x) + ", " + std::to_string(y) + ")";
  };
  return "#define WALL_TILE " + vec2(kWallStone.tile_width(), kWallStone.tile_height()) +
         "\n#define FLOOR_TILE " + vec2(kFloorStone.tile_width(), kFloorStone.tile_height()) +
         "\n#define ROCK_TILE " + std::to_string(kRockTile) + "\n";
}

// The web build has no threads: there the pictures bake one after the other.
#if defined(__EMSCRIPTEN__)
constexpr auto kBakeLaunch = std::launch::deferred;
#else
constexpr auto kBakeLaunch = std::launch::async | std::launch::deferred;
#endif

// Texture units of the baked materials; the UI pass keeps unit 0 to itself.
constexpr GLint kStoneUnit = 1, kRockUnit = 2;

constexpr int kMaxQuads = 16384;  // per UI draw; 4 vertices each stay within 16-bit indices

// The text atlas: pages of coverage (2048 a side by default, what every OpenGL ES 3 draws),
// up to a budget like that of the run textures it replaces; a full atlas starts over.
#if defined(__EMSCRIPTEN__)
constexpr std::size_t kAtlasPages = 2;  // RGBA there: 16 MB a page
#else
constexpr std::size_t kAtlasPages = 4;  // one byte a texel: 4 MB a page
#endif
constexpr int kAtlasGap = 1;   // cleared texels right of and below each run
constexpr int kWhiteSide = 4;  // the rectangles' white block, read in its middle

// Coverage (one byte a texel) into a texture at (x, y): a red channel that the texture's
// swizzle makes premultiplied white, or on WebGL, which has no swizzle, RGBA itself.
void upload_coverage(int x, int y, int width, int height, const std::uint8_t* alpha) {
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
#ifdef __EMSCRIPTEN__
  const std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  std::vector<unsigned char> rgba(n * 4);
  for (std::size_t i = 0; i < n; ++i) {
    std::fill_n(rgba.begin() + static_cast<std::ptrdiff_t>(i * 4), 4, alpha[i]);
  }
  glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
#else
  glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RED, GL_UNSIGNED_BYTE, alpha);
#endif
}

// A coverage texture of this size, all zero, filtered linearly and clamped.
GLuint coverage_texture(int width, int height, const std::uint8_t* alpha) {
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
#ifdef __EMSCRIPTEN__
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
#else
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
  // Coverage in red becomes premultiplied white, which the vertex colour then tints.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_RED);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_RED);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
#endif
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  if (alpha != nullptr) upload_coverage(0, 0, width, height, alpha);
  return t;
}

}  // namespace

unsigned link_shader_program(const char* vertex, const char* fragment, const char* name) {
  return link(vertex, fragment, name);
}

// Uploaded byte for byte, so the constructor's attribute offsets and types must follow any change
// here. Members read as one attribute have to stay adjacent: x and y, u and v, lx and ly, and the
// four from half_w to outline.
struct Renderer::UiVertex {
  float x, y, u, v;
  std::uint8_t rgba[4];
  float lx, ly;
  float half_w, half_h, radius, outline;
};

// ---- canvas mapping -----------------------------------------------------------------------

CanvasMapping CanvasMapping::fit(int width, int height) {
  return fit(width, height, 0, 0);
}

// Takes the largest uniform scale at which the whole canvas fits between the insets, then centres
// it. For 1920x1200 without insets the ratios are 1.5 and 1.67, so the scale is 1.5, offset_x is 0
// and offset_y is (1200 - 1080) / 2 = 60.
CanvasMapping CanvasMapping::fit(int width, int height, float top, float bottom) {
  CanvasMapping m;
  top = std::max(top, 0.0f);
  bottom = std::max(bottom, 0.0f);
  const float h = static_cast<float>(height) - top - bottom;
  // With no room left the mapping keeps its default values, since to_canvas divides by the scale.
  if (width <= 0 || h <= 0) return m;
  m.scale = std::min(static_cast<float>(width) / kCanvasWidth, h / kCanvasHeight);
  m.offset_x = (static_cast<float>(width) - kCanvasWidth * m.scale) * 0.5f;
  m.offset_y = top + (h - kCanvasHeight * m.scale) * 0.5f;
  return m;
}

Rect CanvasMapping::to_pixels(Rect c) const {
  return {offset_x + c.x * scale, offset_y + c.y * scale, c.w * scale, c.h * scale};
}

// The inverse of to_pixels for a point. With scale 1.5 and offsets 0 and 60, the pixel (150, 210)
// is the canvas point (100, 100).
Vec2 CanvasMapping::to_canvas(Vec2 p) const {
  return {(p.x - offset_x) / scale, (p.y - offset_y) / scale};
}

// The window's full area in canvas units, including the bars beside the fitted canvas. A 1920x1200
// window gives x = 0, y = -40, width 1280 and height 800.
Rect CanvasMapping::visible(int width, int height) const {
  const Vec2 a = to_canvas({0, 0});
  return {a.x, a.y, static_cast<float>(width) / scale, static_cast<float>(height) / scale};
}

// ---- construction -------------------------------------------------------------------------

Renderer::Renderer(Window& window, RendererDef def)
    : window_(window),
      text_(std::move(def.fonts)),
      runs_(def.text_cache_entries, def.text_cache_bytes, [this](const RunKey&, RunTexture& t) {
        if (t.page < 0) deferred_deletes_.push_back(t.texture);
      }) {
  atlas_side_ = std::clamp(def.text_atlas_side, 64, 2048);
  atlas_pages_ = def.text_atlas_pages > 0 ? def.text_atlas_pages : kAtlasPages;
  auto loc = [](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
  const char* names[kSurfaceCount] = {"plain mesh", "stone mesh", "rock mesh"};
  for (int i = 0; i < kSurfaceCount; ++i) {
    const std::string fragment = "#version 300 es\n#define SURFACE " + std::to_string(i) + "\n" +
                                 material_defines() + kMeshFragment;
    MeshProgram& m = mesh_programs_[static_cast<std::size_t>(i)];
    m.id = link(kMeshVertex, fragment.c_str(), names[i]);
    if (!m.id) return;
    m.view = loc(m.id, "u_view");
    m.projection = loc(m.id, "u_projection");
    m.to_light = loc(m.id, "u_to_light");
    m.light_color = loc(m.id, "u_light_color");
    m.ambient = loc(m.id, "u_ambient");
    m.fog_color = loc(m.id, "u_fog_color");
    m.fog = loc(m.id, "u_fog");
  }
  ui_program_ = link(kUiVertex, kUiFragment, "UI");
  if (!ui_program_) return;
  figures_ = std::make_unique<FigurePass>("#version 300 es\n#define SURFACE 0\n" +
                                          material_defines() + kMeshFragment);
  if (!figures_->ok()) return;
  uu_ = {loc(ui_program_, "u_screen"), loc(ui_program_, "u_texture")};

  {
    // The three pictures bake side by side (a tenth of a second on one core); the textures
    // are made here, on the thread that owns the context.
    auto wall = std::async(kBakeLaunch, [] { return bake_stone(kWallStone); });
    auto flag = std::async(kBakeLaunch, [] { return bake_stone(kFloorStone); });
    // 2 cm a texel: the grit's cells (6 cm) stay three texels wide.
    const MaterialImage rock = bake_rock(1024);
    stone_texture_ = material_texture(GL_TEXTURE_2D_ARRAY, {wall.get(), flag.get()});
    rock_texture_ = material_texture(GL_TEXTURE_2D, {rock});
  }
  for (const MeshProgram& m : mesh_programs_) {
    glUseProgram(m.id);
    glUniform1i(loc(m.id, "u_stone"), kStoneUnit);  // -1 where a program has no use for it
    glUniform1i(loc(m.id, "u_rock"), kRockUnit);
  }
  glUseProgram(0);

  meshes_ = std::make_unique<MeshLibrary>();
  glGenBuffers(1, &instance_vbo_);

  glGenVertexArrays(1, &ui_vao_);
  glGenBuffers(1, &ui_vbo_);
  glGenBuffers(1, &ui_ibo_);
  glBindVertexArray(ui_vao_);
  glBindBuffer(GL_ARRAY_BUFFER, ui_vbo_);
  std::vector<std::uint16_t> indices;
  indices.reserve(kMaxQuads * 6);
  for (int q = 0; q < kMaxQuads; ++q) {
    const auto b = static_cast<std::uint16_t>(q * 4);
    indices.insert(indices.end(),
                   {b, static_cast<std::uint16_t>(b + 1), static_cast<std::uint16_t>(b + 2), b,
                    static_cast<std::uint16_t>(b + 2), static_cast<std::uint16_t>(b + 3)});
  }
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ui_ibo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 2), indices.data(),
               GL_STATIC_DRAW);
  const auto stride = static_cast<GLsizei>(sizeof(UiVertex));
  auto attr = [&](GLuint i, GLint n, GLenum type, bool norm, std::size_t offset) {
    glEnableVertexAttribArray(i);
    glVertexAttribPointer(i, n, type, norm ? GL_TRUE : GL_FALSE, stride,
                          reinterpret_cast<const void*>(offset));
  };
  attr(0, 2, GL_FLOAT, false, offsetof(UiVertex, x));
  attr(1, 2, GL_FLOAT, false, offsetof(UiVertex, u));
  attr(2, 4, GL_UNSIGNED_BYTE, true, offsetof(UiVertex, rgba));
  attr(3, 2, GL_FLOAT, false, offsetof(UiVertex, lx));
  attr(4, 4, GL_FLOAT, false, offsetof(UiVertex, half_w));
  glBindVertexArray(0);

  const std::uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  new_atlas_page();  // the rectangles read their white from it from the first frame on

  slots_.resize(1);
  ok_ = true;
}

Renderer::~Renderer() {
  runs_.clear();
  for (const Slot& s : slots_) {
    if (s.used) deferred_deletes_.push_back(s.texture);
  }
  if (!deferred_deletes_.empty()) {
    glDeleteTextures(static_cast<GLsizei>(deferred_deletes_.size()), deferred_deletes_.data());
  }
  glDeleteTextures(1, &white_);
  for (const AtlasPage& page : atlas_) glDeleteTextures(1, &page.texture);
  glDeleteTextures(1, &stone_texture_);
  glDeleteTextures(1, &rock_texture_);
  glDeleteBuffers(1, &instance_vbo_);
  glDeleteBuffers(1, &ui_vbo_);
  glDeleteBuffers(1, &ui_ibo_);
  glDeleteVertexArrays(1, &ui_vao_);
  meshes_.reset();
  figures_.reset();
  for (const MeshProgram& m : mesh_programs_) glDeleteProgram(m.id);
  glDeleteProgram(ui_program_);
  if (view_fbo_ != 0) glDeleteFramebuffers(1, &view_fbo_);
  if (view_color_ != 0) glDeleteRenderbuffers(1, &view_color_);
  if (view_depth_ != 0) glDeleteRenderbuffers(1, &view_depth_);
}

// ---- 3D pass ------------------------------------------------------------------------------

FrameArea FrameArea::fit(int window_width, int window_height) {
  const int w = std::max(window_width, 1), h = std::max(window_height, 1);
  if (h <= w) return {0, 0, w, h};
  const int height = std::max(1, static_cast<int>(std::lround(w * kCanvasHeight / kCanvasWidth)));
  return {0, (h - height) / 2, w, height};
}

void Renderer::set_window_area(int window_width, int window_height, FrameArea area) {
  window_width_ = std::max(window_width, 1);
  window_height_ = std::max(window_height, 1);
  area_ = area;
  letterboxed_ = !(area == FrameArea{0, 0, window_width_, window_height_});
}

void Renderer::begin_frame(int width, int height, const FrameLook& look) {
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
  if (!letterboxed_) {
    window_width_ = width_;
    window_height_ = height_;
    area_ = {0, 0, width_, height_};
  }
  canvas_ = CanvasMapping::fit(width_, height_, inset_top_, inset_bottom_);
  stats_ = {};
  ui_vertices_.clear();
  batches_.clear();
  for (auto& list : opaque_) list.clear();
  see_through_.clear();
  if (figures_) figures_->clear();
  if (!ok_) return;

  glDepthMask(GL_TRUE);
  glDisable(GL_SCISSOR_TEST);
  if (letterboxed_) {
    // The bars (GL counts rows from the bottom).
    glViewport(0, 0, window_width_, window_height_);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  view_width_ = width_;
  view_height_ = height_;
  if (view_scale_ < 1 && bind_view_buffer()) {
    glViewport(0, 0, view_width_, view_height_);
  } else {
    set_frame_viewport();
  }
  glClearColor(look.clear.r, look.clear.g, look.clear.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  mesh_state_ready_ = false;
  look_ = look;
  look_.light_dir = (-look.light_dir).normalized();  // kept as the way to the light
  for (MeshProgram& m : mesh_programs_) m.stale = true;
  set_follow_camera({0, 0, 0}, {0, 0, 1});
}

// The frame's own area of the window, clipped to it when the window has bars.
void Renderer::set_frame_viewport() {
  if (letterboxed_) {
    const int gl_y = window_height_ - (area_.y + height_);
    glViewport(area_.x, gl_y, width_, height_);
    glScissor(area_.x, gl_y, width_, height_);
    glEnable(GL_SCISSOR_TEST);
  } else {
    glViewport(0, 0, width_, height_);
  }
}

void Renderer::set_view_scale(float scale) {
  view_scale_ = std::isnan(scale) ? 1.0f : std::clamp(scale, 0.5f, 1.0f);
}

// Makes (or resizes) the reduced 3D pass's buffer and draws into it from now on; false, and
// the window's own buffer kept, when the driver refuses it.
bool Renderer::bind_view_buffer() {
  if (view_failed_) return false;
  const int w =
      std::max(1, static_cast<int>(std::lround(static_cast<float>(width_) * view_scale_)));
  const int h =
      std::max(1, static_cast<int>(std::lround(static_cast<float>(height_) * view_scale_)));
  if (view_fbo_ == 0) {
    glGenFramebuffers(1, &view_fbo_);
    glGenRenderbuffers(1, &view_color_);
    glGenRenderbuffers(1, &view_depth_);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, view_fbo_);
  if (w != view_fbo_width_ || h != view_fbo_height_) {
    glBindRenderbuffer(GL_RENDERBUFFER, view_color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, view_depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, view_color_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, view_depth_);
    view_fbo_width_ = w;
    view_fbo_height_ = h;
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      log::warning("renderer: the driver refused a buffer for the 3D view at " + std::to_string(w) +
                   "x" + std::to_string(h) + "; the scene is drawn at full resolution");
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      view_failed_ = true;
      return false;
    }
  }
  view_width_ = w;
  view_height_ = h;
  view_pending_ = true;
  return true;
}

// The reduced 3D pass, stretched over the frame's area of the window with a linear filter;
// what is drawn after it (the UI) goes straight into the window at full resolution.
void Renderer::stretch_view() {
  view_pending_ = false;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, view_fbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glDisable(GL_SCISSOR_TEST);  // a blit is clipped by the scissor too
  const int gl_y = window_height_ - (area_.y + height_);
  glBlitFramebuffer(0, 0, view_width_, view_height_, area_.x, gl_y, area_.x + width_,
                    gl_y + height_, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  set_frame_viewport();
}

// The 3D pass's state, set once per frame and again only after a UI flush: redundant state
// changes cost real time on software renderers.
void Renderer::use_mesh_state() {
  if (mesh_state_ready_) return;
  current_program_ = -1;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // Meshes are wound counter-clockwise about their outward normal; seen through the
  // left-handed camera that is clockwise on screen.
  glFrontFace(GL_CW);
  glDisable(GL_BLEND);
  glActiveTexture(GL_TEXTURE0 + kStoneUnit);
  glBindTexture(GL_TEXTURE_2D_ARRAY, stone_texture_);
  glActiveTexture(GL_TEXTURE0 + kRockUnit);
  glBindTexture(GL_TEXTURE_2D, rock_texture_);
  glActiveTexture(GL_TEXTURE0);
  mesh_state_ready_ = true;
}

// The surface's program, its frame uniforms sent the first time it draws under this camera.
void Renderer::use_mesh_program(int surface) {
  MeshProgram& m = mesh_programs_[static_cast<std::size_t>(surface)];
  if (current_program_ != surface) {
    glUseProgram(m.id);
    current_program_ = surface;
  }
  if (!m.stale) return;
  glUniformMatrix4fv(m.view, 1, GL_FALSE, view_.data());
  glUniformMatrix4fv(m.projection, 1, GL_FALSE, projection_.data());
  const FrameLook& l = look_;
  glUniform3f(m.to_light, l.light_dir.x, l.light_dir.y, l.light_dir.z);
  glUniform3f(m.light_color, l.light_color.r, l.light_color.g, l.light_color.b);
  glUniform3f(m.ambient, l.ambient.r, l.ambient.g, l.ambient.b);
  glUniform3f(m.fog_color, l.fog_color.r, l.fog_color.g, l.fog_color.b);
  glUniform2f(m.fog, l.fog_start, l.fog_end);
  m.stale = false;
}

// Takes a world point through the matrices of the last set_camera to canvas units. Points outside
// the window still return true, with coordinates beyond its edges; on false, `canvas` is left
// untouched.
bool Renderer::project(Vec3 w, Vec2& canvas) const {
  float eye[4], clip[4];
  for (int r = 0; r < 4; ++r)
    eye[r] = view_.at(r, 0) * w.x + view_.at(r, 1) * w.y + view_.at(r, 2) * w.z + view_.at(r, 3);
  for (int r = 0; r < 4; ++r) {
    clip[r] = projection_.at(r, 0) * eye[0] + projection_.at(r, 1) * eye[1] +
              projection_.at(r, 2) * eye[2] + projection_.at(r, 3) * eye[3];
  }
  // Clip w is the depth in front of a perspective camera. At zero the division fails, and behind
  // the camera it would give a mirrored position.
  if (clip[3] <= 1e-4f) return false;
  // From -1..1 to pixels: 0.5 in a window 1280 wide gives 0.75 * 1280 = 960. The next line turns y
  // over, so 0.5 at height 720 gives 180 from the top.
  const float px = (clip[0] / clip[3] * 0.5f + 0.5f) * static_cast<float>(width_);
  const float py = (0.5f - clip[1] / clip[3] * 0.5f) * static_cast<float>(height_);
  canvas = canvas_.to_canvas({px, py});
  return true;
}

void Renderer::set_camera(const Mat4& view, const Mat4& projection) {
  flush_meshes();  // what was queued belongs to the previous camera
  view_ = view;
  projection_ = projection;
  for (MeshProgram& m : mesh_programs_) m.stale = true;
}

Mat4 Renderer::follow_view(Vec3 target, Vec3 facing, const FollowCamera& camera) {
  // The height part of the facing is dropped, so looking up or down does not move the camera. With
  // the target at the origin, facing +z, distance 6 and height 3, the eye is at (0, 3, -6).
  Vec3 flat = Vec3{facing.x, 0, facing.z}.normalized();
  // A zero or purely vertical facing has no horizontal direction to follow.
  if (flat.length_squared() == 0) flat = Vec3::forward();
  const Vec3 eye = target - flat * camera.distance + Vec3{0, camera.height, 0};
  return Mat4::look_at(eye, target + Vec3{0, camera.look_height, 0});
}

void Renderer::set_follow_camera(Vec3 target, Vec3 facing, const FollowCamera& camera) {
  // Uses the size given to begin_frame, so a camera set before that call would get the previous
  // frame's aspect.
  const float aspect = static_cast<float>(width_) / static_cast<float>(height_);
  set_camera(follow_view(target, facing, camera),
             Mat4::perspective(camera.fov_y_degrees, aspect, camera.near_plane, camera.far_plane));
}

// The detail level a shape needs: its projected radius in pixels, from the largest axis of
// its model matrix (unit shapes reach 0.5 from their centre, capsules and cylinders 1
// along y) and its depth. Small and far shapes get the lighter meshes; on software
// renderers the vertices are most of the frame.
int Renderer::detail_for(MeshKind kind, const Mat4& model, float depth) const {
  // Boxes and planes have no lighter versions. A centre at or behind the camera gets the full
  // mesh, which also keeps the division by depth below valid.
  if (kind == MeshKind::Box || kind == MeshKind::Plane || depth <= 0.01f) return 0;
  // The length of a matrix column is the scale along that axis, whatever the rotation.
  auto axis = [&](int c) {
    return std::sqrt(model.at(0, c) * model.at(0, c) + model.at(1, c) * model.at(1, c) +
                     model.at(2, c) * model.at(2, c));
  };
  const float tall = kind == MeshKind::Capsule || kind == MeshKind::Cylinder ? 1.0f : 0.5f;
  const float radius = std::max({axis(0) * 0.5f, axis(1) * tall, axis(2) * 0.5f});
  // Element (1, 1) of the projection is 1 / tan(fov / 2). A unit sphere at depth 10 with a 60
  // degree view and height 720 gives 0.5 * 1.732 / 10 * 360 = 31 pixels, level 1; at depth 5 it
  // gives 62, level 0, and at depth 30 about 10, level 2.
  const float pixels = radius * projection_.at(1, 1) / depth * static_cast<float>(height_) * 0.5f;
  if (pixels >= 40) return 0;
  return pixels >= 12 ? 1 : 2;
}

void Renderer::draw_mesh(MeshKind kind, const Mat4& model, Color color, Surface surface) {
  if (!ok_) return;
  MeshInstance inst;
  std::copy(std::begin(model.m), std::end(model.m), inst.model);
  const auto normal = model.normal_matrix();
  std::copy(normal.begin(), normal.end(), inst.normal);
  inst.color[0] = color.r, inst.color[1] = color.g, inst.color[2] = color.b,
  inst.color[3] = color.a;
  const Vec3 centre = view_.transform_point({model.at(0, 3), model.at(1, 3), model.at(2, 3)});
  const int detail = detail_for(kind, model, centre.z);
  const int s = std::clamp(static_cast<int>(surface), 0, kSurfaceCount - 1);
  if (color.a < 1.0f) {
    see_through_.push_back({kind, detail, s, centre.z, inst});
  } else {
    opaque_[static_cast<std::size_t>(
                (s * kMeshKindCount + static_cast<int>(kind)) * kMeshDetailCount + detail)]
        .push_back({centre.z, inst});
  }
  ++stats_.mesh_draws;
}

// Draws `count` instances starting at `first` of the instance buffer with mesh `kind`.
void Renderer::draw_instances(MeshKind kind, int detail, std::size_t first, std::size_t count) {
  const int indices = meshes_->bind(kind, detail);
  const auto stride = static_cast<GLsizei>(sizeof(MeshInstance));
  const std::size_t base = first * sizeof(MeshInstance);
  glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
  for (GLuint c = 0; c < 4; ++c) {
    glEnableVertexAttribArray(2 + c);
    glVertexAttribPointer(
        2 + c, 4, GL_FLOAT, GL_FALSE, stride,
        reinterpret_cast<const void*>(base + offsetof(MeshInstance, model) + c * 16));
    glVertexAttribDivisor(2 + c, 1);
  }
  for (GLuint c = 0; c < 3; ++c) {
    glEnableVertexAttribArray(6 + c);
    glVertexAttribPointer(
        6 + c, 3, GL_FLOAT, GL_FALSE, stride,
        reinterpret_cast<const void*>(base + offsetof(MeshInstance, normal) + c * 12));
    glVertexAttribDivisor(6 + c, 1);
  }
  glEnableVertexAttribArray(9);
  glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(base + offsetof(MeshInstance, color)));
  glVertexAttribDivisor(9, 1);
  glDrawElementsInstanced(GL_TRIANGLES, indices, GL_UNSIGNED_SHORT, nullptr,
                          static_cast<GLsizei>(count));
  ++stats_.mesh_draw_calls;
}

void Renderer::flush_meshes() {
  std::size_t total = see_through_.size();
  for (const auto& list : opaque_) total += list.size();
  if (!ok_ || (total == 0 && figures_->empty())) return;
  use_mesh_state();

  // One buffer for the whole flush. Opaque instances go nearest first, so that the depth
  // test turns away the pixels of what is hidden before they are shaded: each group (one
  // instanced draw per surface, kind and detail) is sorted by depth, and the groups by their
  // nearest member. Then the see-through ones, farthest first so that nearer ones blend
  // over them.
  auto nearer = [](const Queued& a, const Queued& b) { return a.depth < b.depth; };
  groups_.clear();
  for (std::size_t k = 0; k < opaque_.size(); ++k) {
    if (opaque_[k].empty()) continue;
    std::stable_sort(opaque_[k].begin(), opaque_[k].end(), nearer);
    groups_.push_back(k);
  }
  std::stable_sort(groups_.begin(), groups_.end(), [&](std::size_t a, std::size_t b) {
    return opaque_[a].front().depth < opaque_[b].front().depth;
  });
  std::stable_sort(see_through_.begin(), see_through_.end(),
                   [](const SeeThrough& a, const SeeThrough& b) { return a.depth > b.depth; });
  instances_.clear();
  instances_.reserve(total);
  for (const std::size_t k : groups_) {
    for (const Queued& q : opaque_[k]) instances_.push_back(q.instance);
  }
  for (const SeeThrough& t : see_through_) instances_.push_back(t.instance);
  glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(MeshInstance)),
               instances_.data(), GL_STREAM_DRAW);

  std::size_t at = 0;
  constexpr std::size_t per_surface = kMeshKindCount * kMeshDetailCount;
  for (const std::size_t k : groups_) {
    use_mesh_program(static_cast<int>(k / per_surface));
    const std::size_t shape = k % per_surface;
    draw_instances(static_cast<MeshKind>(shape / kMeshDetailCount),
                   static_cast<int>(shape % kMeshDetailCount), at, opaque_[k].size());
    at += opaque_[k].size();
    opaque_[k].clear();
  }
  if (!figures_->empty()) {
    // The figures and their shadows after the ground they stand on, before what shows
    // through.
    stats_.mesh_draw_calls += figures_->draw_opaque(view_, projection_, look_);
    current_program_ = -1;
  }
  if (!see_through_.empty()) {
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (std::size_t i = 0; i < see_through_.size();) {
      const SeeThrough& first = see_through_[i];
      std::size_t j = i + 1;  // neighbours of one surface, kind and detail go in one call
      while (j < see_through_.size() && see_through_[j].kind == first.kind &&
             see_through_[j].detail == first.detail && see_through_[j].surface == first.surface) {
        ++j;
      }
      use_mesh_program(first.surface);
      draw_instances(first.kind, first.detail, at + i, j - i);
      i = j;
    }
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    see_through_.clear();
  }
  if (!figures_->empty()) {
    stats_.mesh_draw_calls += figures_->draw_ghosts(view_, projection_, look_);
    current_program_ = -1;
    figures_->clear();
  }
  glBindVertexArray(0);
}

void Renderer::draw_figure(const FigureModel& model, const std::vector<Mat4>& skin, Color tint,
                           float tint_amount, float alpha) {
  if (!ok_) return;
  const Vec3 centre = view_.transform_point(
      skin.empty() ? Vec3{} : Vec3{skin[0].at(0, 3), skin[0].at(1, 3), skin[0].at(2, 3)});
  figures_->queue(model, skin, tint, tint_amount, alpha, centre.z);
  ++stats_.mesh_draws;
}

void Renderer::draw_contact_shadow(Vec3 feet, float radius, float strength) {
  if (!ok_) return;
  figures_->queue_shadow(feet, radius, strength);
}

// ---- UI pass ------------------------------------------------------------------------------

void Renderer::push_quad(unsigned texture, float x, float y, float w, float h, Color color,
                         float radius, float outline, float u0, float v0, float u1, float v1) {
  push_piece(texture, {x, y, w, h}, {x, y, x + w, y + h}, color, radius, outline, {u0, v0, u1, v1});
}

void Renderer::push_piece(unsigned texture, Rect whole, Rect corners, Color color, float radius,
                          float outline, Rect uv) {
  if (whole.w <= 0 || whole.h <= 0 || corners.w <= corners.x || corners.h <= corners.y ||
      color.a <= 0) {
    return;
  }
  if (ui_vertices_.size() / 4 >= static_cast<std::size_t>(kMaxQuads)) flush_ui();
  const int quad = static_cast<int>(ui_vertices_.size() / 4);
  if (batches_.empty() || batches_.back().texture != texture) {
    batches_.push_back({texture, quad, 0});
  }
  ++batches_.back().quads;
  auto byte = [](float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
  };
  const std::uint8_t rgba[4] = {byte(color.r), byte(color.g), byte(color.b), byte(color.a)};
  const float hw = whole.w * 0.5f, hh = whole.h * 0.5f;
  const float xs[4] = {corners.x, corners.w, corners.w, corners.x};
  const float ys[4] = {corners.y, corners.y, corners.h, corners.h};
  const float us[4] = {uv.x, uv.w, uv.w, uv.x};
  const float vs[4] = {uv.y, uv.y, uv.h, uv.h};
  for (int i = 0; i < 4; ++i) {
    UiVertex v{xs[i],
               ys[i],
               us[i],
               vs[i],
               {rgba[0], rgba[1], rgba[2], rgba[3]},
               xs[i] - whole.x - hw,
               ys[i] - whole.y - hh,
               hw,
               hh,
               radius,
               outline};
    ui_vertices_.push_back(v);
  }
}

// An outline covers only a ring, yet its rectangle would be shaded whole (a joystick's ring,
// a bar's frame across the screen). The part well inside the ring's inner edge, where its
// coverage is zero, is left out: the rest goes up as four strips that keep the whole
// rectangle's shape and edges, so every pixel comes out as before.
void Renderer::push_outline(unsigned texture, Rect p, Color color, float radius, float thickness,
                            float u, float v) {
  // The inset whose rectangle lies inside the inner edge by a pixel: a rounded box's distance
  // is convex, so the inner rectangle's corners are its farthest points from the hole's edge.
  float a = thickness + 1;
  if (radius > a) a = std::max(a, radius - (radius - a) / std::sqrt(2.0f));
  a = std::ceil(a);
  const float x0 = p.x, x1 = p.x + a, x2 = p.x + p.w - a, x3 = p.x + p.w;
  const float y0 = p.y, y1 = p.y + a, y2 = p.y + p.h - a, y3 = p.y + p.h;
  const Rect uv{u, v, u, v};
  if (x2 - x1 < 8 || y2 - y1 < 8) {
    push_piece(texture, p, {x0, y0, x3, y3}, color, radius, thickness, uv);
    return;
  }
  // Corners as (left, top, right, bottom): shared edges are the same numbers.
  for (const Rect& piece :
       {Rect{x0, y0, x3, y1}, Rect{x0, y2, x3, y3}, Rect{x0, y1, x1, y2}, Rect{x2, y1, x3, y2}}) {
    push_piece(texture, p, piece, color, radius, thickness, uv);
  }
}

void Renderer::white_for_rect(unsigned& texture, float& u, float& v) const {
  texture = white_;
  u = v = 0.5f;
  if (atlas_.empty()) return;
  const AtlasPage* page = &atlas_.front();
  if (!batches_.empty()) {
    for (const AtlasPage& p : atlas_) {
      if (p.texture == batches_.back().texture) page = &p;
    }
  }
  texture = page->texture;
  u = page->white_u;
  v = page->white_v;
}

void Renderer::draw_rect(Rect rect, Color color, float corner_radius) {
  const Rect p = canvas_.to_pixels(rect);
  const float r = std::clamp(corner_radius * canvas_.scale, 0.0f, std::min(p.w, p.h) * 0.5f);
  unsigned texture;
  float u, v;
  white_for_rect(texture, u, v);
  push_quad(texture, p.x, p.y, p.w, p.h, color, r, 0, u, v, u, v);
}

void Renderer::draw_rect_outline(Rect rect, Color color, float thickness, float corner_radius) {
  const Rect p = canvas_.to_pixels(rect);
  const float r = std::clamp(corner_radius * canvas_.scale, 0.0f, std::min(p.w, p.h) * 0.5f);
  const float t = std::max(thickness * canvas_.scale, 0.5f);
  unsigned texture;
  float u, v;
  white_for_rect(texture, u, v);
  push_outline(texture, p, color, r, t, u, v);
}

void Renderer::draw_texture(TextureId texture, Rect rect, Color tint) {
  // Also protects the slot lookup below, since texture_alive checks the range.
  if (!texture_alive(texture)) return;
  const Rect p = canvas_.to_pixels(rect);
  push_quad(slots_[texture.slot].texture, p.x, p.y, p.w, p.h, tint, 0, 0);
}

Renderer::AtlasPage* Renderer::new_atlas_page() {
  if (atlas_.size() >= atlas_pages_) return nullptr;
  AtlasPage page{coverage_texture(atlas_side_, atlas_side_, nullptr),
                 ShelfPacker(atlas_side_, kAtlasGap)};
  // The page starts as all zero: what a run's filter reads beside it.
  const auto side = static_cast<std::size_t>(atlas_side_);
  const std::vector<std::uint8_t> zero(side * side, 0);
  upload_coverage(0, 0, atlas_side_, atlas_side_, zero.data());
  atlas_.push_back(std::move(page));
  AtlasPage& p = atlas_.back();
  const std::optional<AtlasSpot> spot = p.packer.place(kWhiteSide, kWhiteSide);
  const std::vector<std::uint8_t> white(kWhiteSide * kWhiteSide, 255);
  upload_coverage(spot->x, spot->y, kWhiteSide, kWhiteSide, white.data());
  p.white_u = static_cast<float>(spot->x + kWhiteSide / 2) / atlas_side_;
  p.white_v = static_cast<float>(spot->y + kWhiteSide / 2) / atlas_side_;
  return &p;
}

// Puts a run's bitmap on a page of the atlas, with its gap cleared; false when it is too big
// for one. A full atlas draws what is queued and starts over, empty.
bool Renderer::place_on_atlas(const AlphaBitmap& bitmap, RunTexture& run) {
  const int w = bitmap.width + kAtlasGap, h = bitmap.height + kAtlasGap;
  if (w > atlas_side_ || h > atlas_side_ - kWhiteSide - kAtlasGap) return false;
  AtlasPage* page = nullptr;
  std::optional<AtlasSpot> spot;
  for (AtlasPage& p : atlas_) {
    if ((spot = p.packer.place(bitmap.width, bitmap.height))) {
      page = &p;
      break;
    }
  }
  if (!spot && (page = new_atlas_page()) != nullptr) {
    spot = page->packer.place(bitmap.width, bitmap.height);
  }
  if (!spot) {
    // Quads queued this frame still read the pages as they are.
    flush_ui();
    runs_.clear();
    for (AtlasPage& p : atlas_) {
      p.packer.reset();
      p.packer.place(kWhiteSide, kWhiteSide);  // the white block stays where it was
    }
    page = &atlas_.front();
    spot = page->packer.place(bitmap.width, bitmap.height);
    ++stats_.atlas_restarts;
  }
  // The run with its gap, so what an earlier run left there is cleared.
  std::vector<std::uint8_t> padded(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
  for (int y = 0; y < bitmap.height; ++y) {
    std::copy_n(bitmap.alpha.begin() + static_cast<std::ptrdiff_t>(y) * bitmap.width, bitmap.width,
                padded.begin() + static_cast<std::ptrdiff_t>(y) * w);
  }
  glBindTexture(GL_TEXTURE_2D, page->texture);
  upload_coverage(spot->x, spot->y, w, h, padded.data());
  const auto side = static_cast<float>(atlas_side_);
  run.texture = page->texture;
  run.page = static_cast<int>(page - atlas_.data());
  run.u0 = static_cast<float>(spot->x) / side;
  run.v0 = static_cast<float>(spot->y) / side;
  run.u1 = static_cast<float>(spot->x + bitmap.width) / side;
  run.v1 = static_cast<float>(spot->y + bitmap.height) / side;
  return true;
}

const Renderer::RunTexture* Renderer::run_texture(const RunKey& key) {
  if (const RunTexture* hit = runs_.find(key)) return hit;
  const AlphaBitmap bitmap = text_.rasterize(key);
  if (bitmap.width <= 0 || bitmap.height <= 0) return nullptr;
  RunTexture t{0, bitmap.width, bitmap.height};
  std::size_t cost = 0;  // a run on the atlas takes none of the texture budget: its page is paid
  if (!place_on_atlas(bitmap, t)) {
    t.texture = coverage_texture(bitmap.width, bitmap.height, bitmap.alpha.data());
    cost = bitmap.alpha.size();
  }
  ++stats_.text_runs_rasterized;
  return &runs_.insert(key, t, cost);
}

Vec2 Renderer::draw_text(const std::string& utf8, Rect rect, const TextStyle& style) {
  if (!ok_ || utf8.empty()) return {};
  const Rect p = canvas_.to_pixels(rect);
  const int px = static_cast<int>(std::lround(style.size * canvas_.scale));
  const int ox = static_cast<int>(std::lround(p.x)), oy = static_cast<int>(std::lround(p.y));
  const TextLayout layout = text_.layout(utf8, style, px, static_cast<int>(std::lround(p.w)),
                                         static_cast<int>(std::lround(p.h)));
  for (const PlacedRun& run : layout.runs) {
    const RunTexture* t = run_texture(run.key);
    if (!t) continue;
    // Whole pixels keep glyph edges as sharp as FreeType made them.
    push_quad(t->texture, static_cast<float>(ox + run.x), static_cast<float>(oy + run.y),
              static_cast<float>(t->width), static_cast<float>(t->height), style.color, 0, 0, t->u0,
              t->v0, t->u1, t->v1);
  }
  return {static_cast<float>(layout.width) / canvas_.scale,
          static_cast<float>(layout.height) / canvas_.scale};
}

// Lays the text out as draw_text would but makes no textures. It uses the canvas scale of the
// current frame, so the result can shift slightly with the window size.
Vec2 Renderer::measure_text(const std::string& utf8, const TextStyle& style, float max_width) {
  const int px = static_cast<int>(std::lround(style.size * canvas_.scale));
  const int w = max_width > 0 ? static_cast<int>(std::lround(max_width * canvas_.scale)) : 0;
  TextStyle s = style;
  // Wrapping needs a width. With none given it is turned off, on a copy so that the caller's style
  // stays as it was.
  s.wrap = style.wrap && w > 0;
  const TextLayout layout = text_.layout(utf8, s, px, w, 0);
  return {static_cast<float>(layout.width) / canvas_.scale,
          static_cast<float>(layout.height) / canvas_.scale};
}

void Renderer::flush_ui() {
  flush_meshes();  // the scene goes under the UI
  // Meshes queued after this (a frame read before its end, then drawn on) go straight into
  // the window.
  if (ok_ && view_pending_) stretch_view();
  if (ok_ && !ui_vertices_.empty()) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(ui_program_);
    mesh_state_ready_ = false;
    current_program_ = -1;
    glUniform2f(uu_.screen, static_cast<float>(width_), static_cast<float>(height_));
    glUniform1i(uu_.texture, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(ui_vao_);
    glBindBuffer(GL_ARRAY_BUFFER, ui_vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(ui_vertices_.size() * sizeof(UiVertex)),
                 ui_vertices_.data(), GL_STREAM_DRAW);
    for (const Batch& b : batches_) {
      glBindTexture(GL_TEXTURE_2D, b.texture);
      glDrawElements(GL_TRIANGLES, b.quads * 6, GL_UNSIGNED_SHORT,
                     reinterpret_cast<const void*>(static_cast<std::size_t>(b.first_quad) * 12));
      ++stats_.ui_draw_calls;
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
  }
  ui_vertices_.clear();
  batches_.clear();
  if (!deferred_deletes_.empty()) {
    glDeleteTextures(static_cast<GLsizei>(deferred_deletes_.size()), deferred_deletes_.data());
    deferred_deletes_.clear();
  }
}

// ---- textures -----------------------------------------------------------------------------

TextureId Renderer::create_texture(const Image& image) {
  // The byte count must match the size exactly, because glTexImage2D reads width * height * 4
  // bytes from the copy.
  if (!ok_ || image.width <= 0 || image.height <= 0 ||
      image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
    log::warning("renderer: create_texture got an empty or malformed picture; nothing created");
    return {};
  }
  // Premultiplied alpha keeps filtered edges from turning dark.
  std::vector<std::uint8_t> pre(image.rgba.size());
  // Adding 127 rounds to the nearest value: 200 at alpha 128 gives (25600 + 127) / 255 = 100.
  for (std::size_t i = 0; i < pre.size(); i += 4) {
    const unsigned a = image.rgba[i + 3];
    for (int c = 0; c < 3; ++c)
      pre[i + c] = static_cast<std::uint8_t>((image.rgba[i + c] * a + 127) / 255);
    pre[i + 3] = static_cast<std::uint8_t>(a);
  }
  GLuint tex = 0;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               pre.data());
  // Comes after the upload, since the smaller levels are computed from level 0.
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

  std::uint32_t slot;
  // A reused slot has had its generation raised by destroy_texture, so ids of its former texture
  // do not match the new one.
  if (!free_slots_.empty()) {
    slot = free_slots_.back();
    free_slots_.pop_back();
  } else {
    slot = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  slots_[slot].texture = tex;
  slots_[slot].used = true;
  return {slot, slots_[slot].generation};
}

// The range checks come first, so an id with an unknown slot is rejected before the slot is read.
// Slot 0 fails at once.
bool Renderer::texture_alive(TextureId t) const {
  return t.slot > 0 && t.slot < slots_.size() && slots_[t.slot].used &&
         slots_[t.slot].generation == t.generation;
}

void Renderer::destroy_texture(TextureId t) {
  // Makes a second destroy of the same id harmless; otherwise the slot would enter the free list
  // twice and be given to two textures.
  if (!texture_alive(t)) return;
  Slot& s = slots_[t.slot];
  deferred_deletes_.push_back(s.texture);  // the UI queued this frame may still draw it
  s.texture = 0;
  s.used = false;
  // Outdates the ids already handed out: after slot 3 of generation 0 is destroyed, its next
  // texture is {3, 1} and {3, 0} no longer matches.
  ++s.generation;
  free_slots_.push_back(t.slot);
}

// ---- frame end ----------------------------------------------------------------------------

Image Renderer::read_pixels() {
  flush_ui();
  const int w = window_width_, h = window_height_;
  Image image(w, h);
  if (!ok_) return image;
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  std::vector<std::uint8_t> raw(image.rgba.size());
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  // OpenGL reads bottom row first.
  const std::size_t row = static_cast<std::size_t>(w) * 4;
  for (int y = 0; y < h; ++y) {
    std::copy_n(raw.begin() + static_cast<std::ptrdiff_t>(row * (h - 1 - y)), row,
                image.rgba.begin() + static_cast<std::ptrdiff_t>(row * y));
  }
  for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
  return image;
}

#ifndef __EMSCRIPTEN__
bool Renderer::read_pixels_png(const std::filesystem::path& path) {
  const Image image = read_pixels();
  std::vector<std::uint8_t> rgb;
  rgb.reserve(static_cast<std::size_t>(image.width) * image.height * 3);
  for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
    rgb.insert(rgb.end(), image.rgba.begin() + static_cast<std::ptrdiff_t>(i),
               image.rgba.begin() + static_cast<std::ptrdiff_t>(i + 3));
  }
  return png::write_file(path, image.width, image.height, 3, rgb);
}
#endif

void Renderer::end_frame() {
  flush_ui();
  if (wait_for_drawing_ && ok_) glFinish();
  drawn_at_ =
      std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  window_.swap();
}

}  // namespace platform::render
