// The drawing layer: a 3D pass of lit, fogged primitive meshes and a 2D UI pass (rectangles,
// textures, text) on a 1280x720 reference canvas, both in GLSL ES 300 so the same shaders
// run on phones and WebGL2. Leans on Window (context, swap), MeshLibrary and TextEngine;
// knows nothing of game objects: the scene drives it with matrices, rectangles and strings.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/animation/figure_model.h"
#include "platform/core/math.h"
#include "platform/render/atlas.h"
#include "platform/render/lru_cache.h"
#include "platform/render/meshes.h"
#include "platform/render/render_types.h"
#include "platform/render/text.h"

namespace platform::render {

// One frame:  begin_frame -> set_camera / set_follow_camera -> draw_mesh ... ->
//             draw_rect / draw_texture / draw_text ... -> [read_pixels_png] -> end_frame
// Nothing is drawn at the call: meshes are queued and drawn together, one instanced draw
// per kind and detail level (round shapes that cover few pixels get lighter meshes),
// see-through ones (alpha < 1) after the opaque ones and farthest first; then the UI,
// batched, over the scene in call order. That happens when the frame ends or pixels are read
// (and, for meshes, when the camera changes), whatever order the calls came in.
//
// The canvas is letterboxed: one uniform scale, min(width / 1280, height / 720), with the
// 1280x720 area centred in the window. The 3D scene always fills the whole window, so in
// the bars beside (or above) the canvas the scene shows through; canvas coordinates below
// 0 or past 1280 / 720 reach into those bars (see CanvasMapping::visible()).

class Window;
class FigurePass;

// Builds a shader program from GLSL ES 300 sources; 0 (with an error line naming `name`)
// when they do not compile or link. For the passes the Renderer owns.
unsigned link_shader_program(const char* vertex, const char* fragment, const char* name);

inline constexpr float kCanvasWidth = 1280.0f;
inline constexpr float kCanvasHeight = 720.0f;

// Where a frame of the game goes in a window, in window pixels from the top left. The game
// is made for landscape screens (a phone build locks to landscape), so a window taller
// than wide shows the whole landscape game letterboxed: the window's width, 16:9, centred,
// black above and below. Any other window is filled.
struct FrameArea {
  int x = 0, y = 0, width = 1280, height = 720;
  static FrameArea fit(int window_width, int window_height);
  bool operator==(const FrameArea&) const = default;
};

// How the reference canvas sits in a window of a given pixel size.
struct CanvasMapping {
  float scale = 1;
  float offset_x = 0, offset_y = 0;  // window pixels of the canvas's top left corner

  static CanvasMapping fit(int width, int height);
  // The canvas fitted into the window less a strip of `top` pixels above it and `bottom`
  // below (where a banner advert sits), centred in what is left.
  static CanvasMapping fit(int width, int height, float top, float bottom);
  Rect to_pixels(Rect canvas) const;
  Vec2 to_canvas(Vec2 pixel) const;  // for touches and clicks
  // The part of the canvas coordinate space that covers the whole window.
  Rect visible(int width, int height) const;
};

// What a mesh's face is made of, painted in the shader from the world position through
// pictures baked in code when the renderer starts (no texture files): flat colour, cut
// stone blocks, or rough rock.
enum class Surface : std::uint8_t { Plain = 0, Stone = 1, Rock = 2 };

// The per-frame look of the 3D scene.
struct FrameLook {
  Color clear = Color::hex(0x8fb8de);
  Color fog_color = Color::hex(0x8fb8de);
  float fog_start = 40;  // distance from the eye where fog begins
  float fog_end = 160;   // ... and where it hides everything; fog_end <= fog_start turns fog off
  Vec3 light_dir{-0.35f, -1.0f, 0.45f};  // the way the sunlight travels
  Color ambient = Color::hex(0x59606e);  // light reaching surfaces facing away from the sun
  Color light_color = Color::hex(0xfff4e0);
};

// A camera behind and above a target, looking the way the target faces.
struct FollowCamera {
  float distance = 7;        // behind the target, along its flattened facing
  float height = 3.5f;       // eye above the target
  float look_height = 1.2f;  // point above the target the camera looks at
  float fov_y_degrees = 60;
  float near_plane = 0.1f;
  float far_plane = 600;
};

struct RendererDef {
  std::size_t text_cache_entries = 1024;     // glyph-run textures kept between frames
  std::size_t text_cache_bytes = 16u << 20;  // ... and their texture memory
  // The text atlas that holds the runs: pages of this many texels a side, at most this many
  // pages (0: as the platform suits); full, it starts over. Runs too big for a page get a
  // texture of their own, counted in the cache's memory.
  int text_atlas_side = 2048;
  std::size_t text_atlas_pages = 0;
  FontFiles fonts = find_fonts();
};

struct FrameStats {
  int mesh_draws = 0;       // draw_mesh calls
  int mesh_draw_calls = 0;  // instanced draws they became
  int ui_draw_calls = 0;
  int text_runs_rasterized = 0;  // cache misses this frame
  int atlas_restarts = 0;        // the text atlas filled up and started over
};

class Renderer {
 public:
  // Needs the window's context to be current; check ok() afterwards.
  explicit Renderer(Window& window, RendererDef def = {});
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // False when the shaders could not be built (the reason is in the log); then every draw
  // call does nothing.
  bool ok() const { return ok_; }

  // ---- 3D pass --------------------------------------------------------------------------
  // Starts a frame of `width` x `height` pixels: the whole window, or from then on the
  // area set_window_area() gave (which must have that size).
  void begin_frame(int width, int height, const FrameLook& look);
  // The window is `window_width` x `window_height` and frames go into `area` of it (the
  // rest is cleared to black). Until called, a frame is the whole window.
  void set_window_area(int window_width, int window_height, FrameArea area);
  void set_camera(const Mat4& view, const Mat4& projection);
  // Sets the view and a perspective projection for the current frame size.
  void set_follow_camera(Vec3 target, Vec3 facing, const FollowCamera& camera = {});
  static Mat4 follow_view(Vec3 target, Vec3 facing, const FollowCamera& camera);
  void draw_mesh(MeshKind kind, const Mat4& model, Color color, Surface surface = Surface::Plain);
  // A skinned figure (figures.h): `skin` from pose_figure, with the world placement in it.
  // Opaque ones are drawn after the opaque meshes; alpha < 1 makes a ghost, drawn last.
  void draw_figure(const FigureModel& model, const std::vector<Mat4>& skin, Color tint,
                   float tint_amount, float alpha);
  // A soft dark disc on the ground at `feet` (under a figure), `strength` 0..1 at its middle.
  void draw_contact_shadow(Vec3 feet, float radius, float strength);
  // Where a point of the world shows on the canvas under this frame's camera; false when
  // it is behind the camera.
  bool project(Vec3 world, Vec2& canvas) const;

  // ---- UI pass (canvas units) -----------------------------------------------------------
  const CanvasMapping& canvas() const { return canvas_; }
  // Strips of window pixels kept free of the canvas from the next begin_frame on (a banner
  // advert's place); the 3D scene still fills the whole window.
  void set_canvas_insets(float top, float bottom) {
    inset_top_ = top;
    inset_bottom_ = bottom;
  }
  float canvas_inset_top() const { return inset_top_; }
  float canvas_inset_bottom() const { return inset_bottom_; }
  void draw_rect(Rect rect, Color color, float corner_radius = 0);
  void draw_rect_outline(Rect rect, Color color, float thickness = 2, float corner_radius = 0);
  void draw_texture(TextureId texture, Rect rect, Color tint = {});
  // Draws the text in the rectangle as the style says; returns the size of the text block
  // in canvas units (it may overflow the rectangle when it does not fit).
  Vec2 draw_text(const std::string& utf8, Rect rect, const TextStyle& style);
  Vec2 measure_text(const std::string& utf8, const TextStyle& style, float max_width = 0);

  // ---- end of frame ---------------------------------------------------------------------
  // Reads the finished frame from the back buffer (UI included), the whole window with any
  // letterbox bars; call before end_frame.
  Image read_pixels();
  // The same frame written as a PNG file; only the desktop build has it (the browser's has
  // no PNG writer).
  bool read_pixels_png(const std::filesystem::path& path);
  void end_frame();  // draws the UI and presents the frame
  const FrameStats& stats() const { return stats_; }

  // ---- 3D view resolution ---------------------------------------------------------------
  // From the next begin_frame the 3D pass is drawn at this share of the frame's width and
  // height (clamped to 0.5..1; ViewScaler chooses it from frame times) into a buffer of its
  // own, then stretched over the frame with a linear filter before the UI, which is always
  // drawn at full resolution. At 1 the scene is drawn straight into the window.
  void set_view_scale(float scale);
  float view_scale() const { return view_scale_; }
  // The 3D pass's size in pixels in the current frame.
  int view_width() const { return view_width_; }
  int view_height() const { return view_height_; }
  // With `wait` set, end_frame waits for the frame to be drawn before presenting it, so
  // that frame_drawn_at() says when its pixels were done (what ViewScaler needs): before the
  // swap when the swap waits for the display, after it when it does not (then the swap is
  // work: a software renderer copies the frame there).
  void set_wait_for_drawing(bool wait) { wait_for_drawing_ = wait; }
  double frame_drawn_at() const { return drawn_at_; }  // seconds, on the steady clock

  // ---- textures -------------------------------------------------------------------------
  TextureId create_texture(const Image& image);  // straight-alpha RGBA; mipmapped
  void destroy_texture(TextureId texture);
  bool texture_alive(TextureId texture) const;

  TextEngine& text() { return text_; }

 private:
  struct UiVertex;
  struct Batch {
    unsigned texture;
    int first_quad, quads;
  };
  struct Slot {
    unsigned texture = 0;
    std::uint32_t generation = 1;
    bool used = false;
  };
  // A text run's bitmap: a place on an atlas page (`page` >= 0), or a texture of its own
  // for a run too big for a page.
  struct RunTexture {
    unsigned texture = 0;
    int width = 0, height = 0;
    int page = -1;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
  };
  // A page of the text atlas: one texture holding many runs and a white block for the
  // rectangles, so that labels and panels go to the GPU in one draw.
  struct AtlasPage {
    unsigned texture = 0;
    ShelfPacker packer;
    float white_u = 0, white_v = 0;  // the middle of its white block
  };

  // Per-instance data as the mesh shader reads it.
  struct MeshInstance {
    float model[16];
    float normal[9];
    float color[4];
  };
  struct Queued {
    float depth;  // distance along the view direction
    MeshInstance instance;
  };
  struct SeeThrough {
    MeshKind kind;
    int detail;
    int surface;
    float depth;
    MeshInstance instance;
  };
  static constexpr int kSurfaceCount = 3;
  // A mesh program for one surface and where its uniforms are; `stale` until this frame's
  // camera and look have been sent to it.
  struct MeshProgram {
    unsigned id = 0;
    int view = -1, projection = -1, to_light = -1, light_color = -1, ambient = -1, fog_color = -1,
        fog = -1;
    bool stale = true;
  };

  void flush_meshes();
  void draw_instances(MeshKind kind, int detail, std::size_t first, std::size_t count);
  int detail_for(MeshKind kind, const Mat4& model, float depth) const;
  void push_quad(unsigned texture, float x, float y, float w, float h, Color color, float radius,
                 float outline, float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1);
  // A part of a quad: `corners` (left, top, right, bottom) of the `whole` rectangle, whose
  // shape the shader draws; `uv` likewise as (u0, v0, u1, v1) over the part.
  void push_piece(unsigned texture, Rect whole, Rect corners, Color color, float radius,
                  float outline, Rect uv);
  void push_outline(unsigned texture, Rect rect, Color color, float radius, float thickness,
                    float u, float v);
  void flush_ui();
  bool bind_view_buffer();
  void stretch_view();
  void set_frame_viewport();
  void use_mesh_state();
  void use_mesh_program(int surface);
  const RunTexture* run_texture(const RunKey& key);
  bool place_on_atlas(const AlphaBitmap& bitmap, RunTexture& run);
  AtlasPage* new_atlas_page();
  // The texture and texture coordinates a plain rectangle reads white from: the atlas page
  // the UI is drawing from, so that it joins the batch of the text around it.
  void white_for_rect(unsigned& texture, float& u, float& v) const;

  Window& window_;
  bool ok_ = false;
  int width_ = 1280, height_ = 720;
  bool letterboxed_ = false;
  int window_width_ = 1280, window_height_ = 720;
  FrameArea area_;
  float inset_top_ = 0, inset_bottom_ = 0;
  CanvasMapping canvas_;
  FrameStats stats_;
  Mat4 view_, projection_;

  std::array<MeshProgram, kSurfaceCount> mesh_programs_{};
  int current_program_ = -1;  // the surface whose program is in use, -1 for none
  FrameLook look_;            // light_dir here points to the light
  unsigned ui_program_ = 0;
  struct UiUniforms {
    int screen, texture;
  } uu_{};
  bool mesh_state_ready_ = false;
  std::unique_ptr<MeshLibrary> meshes_;
  std::unique_ptr<FigurePass> figures_;
  std::array<std::vector<Queued>, kSurfaceCount * kMeshKindCount * kMeshDetailCount>
      opaque_;                       // by surface, kind, detail
  std::vector<std::size_t> groups_;  // the non-empty ones in drawing order
  std::vector<SeeThrough> see_through_;
  std::vector<MeshInstance> instances_;  // upload staging, kept to avoid reallocating
  unsigned instance_vbo_ = 0;
  unsigned stone_texture_ = 0, rock_texture_ = 0;  // baked materials (materials.h)

  unsigned ui_vao_ = 0, ui_vbo_ = 0, ui_ibo_ = 0, white_ = 0;
  std::vector<UiVertex> ui_vertices_;
  std::vector<Batch> batches_;
  std::vector<unsigned> deferred_deletes_;  // freed once the UI that may use them is drawn

  std::vector<Slot> slots_;  // slot 0 stays unused: TextureId{} is null
  std::vector<std::uint32_t> free_slots_;

  TextEngine text_;
  LruCache<RunKey, RunTexture, RunKeyHash> runs_;
  std::vector<AtlasPage> atlas_;
  int atlas_side_ = 2048;
  std::size_t atlas_pages_ = 1;

  float view_scale_ = 1;
  int view_width_ = 1280, view_height_ = 720;
  // The reduced 3D pass's buffer (colour and depth), made at the first frame that needs it
  // and again when its size changes; `view_pending_` while this frame's scene is in it and
  // not yet stretched over the window.
  unsigned view_fbo_ = 0, view_color_ = 0, view_depth_ = 0;
  int view_fbo_width_ = 0, view_fbo_height_ = 0;
  bool view_pending_ = false;
  bool view_failed_ = false;  // the driver refused the buffer: drawn at full size from then on
  bool wait_for_drawing_ = false;
  double drawn_at_ = 0;
};

}  // namespace platform::render
