// The UI layer: layout of the RectTransform tree (handed to the pointer routing as well),
// and the drawing of every widget and advert.
//
// Index: helpers | layout | drawing | adverts
#include "platform/render/ui_view.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <utility>

#include "platform/animation/animator.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/input/joystick.h"
#include "platform/render/pictures.h"
#include "platform/services/ads_sdk.h"
#include "platform/ui/ui.h"

namespace platform::render {
namespace {

// ---- helpers --------------------------------------------------------------------------------

constexpr Color kAccent = Color::hex(0xf4c430);
constexpr float kPressDrop = 3;  // canvas units a pressed button sinks

// Widget components store platform::Color, while the renderer has its own Color; the four channels
// carry over unchanged.
Color from_ui(const platform::Color& c) {
  return {c.r, c.g, c.b, c.a};
}

// Up to 1 the channels are multiplied down; above 1 they move towards white by k - 1 of the
// remaining distance, so none can pass 1. A channel of 0.5 becomes 0.39 at k = 0.78 and 0.56 at k
// = 1.12. From k = 2 on the result is white. Alpha is kept.
Color scaled(Color c, float k) {
  if (k <= 1) return {c.r * k, c.g * k, c.b * k, c.a};
  const float t = std::min(k - 1, 1.0f);
  return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a};
}

// Takes the brightness y with weights that add up to 1, then squeezes it into 0.22 to 0.72, so
// black and white buttons both end up as a middling grey. The blue channel is 5% stronger, and
// alpha drops to 60%.
Color greyed(Color c) {
  const float y = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
  const float g = y * 0.5f + 0.22f;
  return {g, g, g * 1.05f, c.a * 0.6f};
}

// The left and top edges count as inside, the right and bottom ones do not, so two touching
// rectangles never share a point and an empty one contains nothing.
bool contains(Rect r, Vec2 p) {
  return p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h;
}

// The size stops at zero instead of going negative, though the corner still moves: a width of 10
// inset by 12 gives width 0 at x + 12.
Rect inset(Rect r, float dx, float dy) {
  return {r.x + dx, r.y + dy, std::max(r.w - 2 * dx, 0.0f), std::max(r.h - 2 * dy, 0.0f)};
}

// Left and Right map directly; whatever else the label asks for is centred.
HAlign to_halign(TextAlign a) {
  switch (a) {
    case TextAlign::Left:
      return HAlign::Left;
    case TextAlign::Right:
      return HAlign::Right;
    default:
      return HAlign::Center;
  }
}

// Null for a component that is missing and for one that is disabled, so callers treat both alike.
// It does not look at whether the object is active; layout() has already dropped inactive objects.
template <class T>
T* live(const GameObject& o) {
  T* c = o.get_component<T>();
  return c != nullptr && c->enabled ? c : nullptr;
}

// Builds the cache key of fitted_size(). "Play" at size 28 in a 200 x 40 box, unwrapped, at canvas
// scale 1.5, gives "Play", the separator and "280,200,40,0,150". Fractions are cut off, so boxes
// of 200.2 and 200.9 share one entry.
std::string fit_key(const std::string& text, float size, Rect box, bool wrap, float scale) {
  std::string key = text;
  // A control character between the text and the numbers keeps a label that ends in digits from
  // running into the size.
  key += '\x1f';
  key += std::to_string(static_cast<int>(size * 10)) + ',' +
         std::to_string(static_cast<int>(box.w)) + ',' + std::to_string(static_cast<int>(box.h)) +
         ',' + (wrap ? '1' : '0') + ',' + std::to_string(static_cast<int>(scale * 100));
  return key;
}

}  // namespace

// The height of the banner strip in window pixels: a 1080 pixel window gives 96. Below a height of
// 450 the minimum of 40 takes over.
float banner_pixels(int window_height) {
  return std::max(40.0f, std::round(static_cast<float>(window_height) * 32.0f / 360.0f));
}

// A 68 unit square, 24 units from the top and right edges of the visible area (92 = 68 + 24).
// pointer_down() tests this same rectangle and draw_ads() draws it, so what is seen and what can
// be touched stay together.
Rect ad_close_rect(Rect visible) {
  return {visible.x + visible.w - 92, visible.y + 24, 68, 68};
}

// One laid-out object. The pointers lead straight into the scene, so a list of nodes is made
// afresh for a touch or a frame and must not be kept past a change to the scene.
struct UiView::Node {
  GameObject* obj = nullptr;
  Rect rect;                // on the canvas, after any panel animation
  Button* owner = nullptr;  // the button this object belongs to (itself or an ancestor)
  float scale = 1;          // of a popping panel and what is in it
  float alpha = 1;
};

UiView::UiView() : pointers_(*this) {
  pointers_.on_text_entry = [this](bool on, UiRect field) {
    if (on_text_entry) on_text_entry(on, {field.x, field.y, field.w, field.h});
  };
}
UiView::~UiView() = default;

// ---- layout ---------------------------------------------------------------------------------

namespace {

// How a panel's animation clip shows it: popping in ("show"), shrinking away ("hide") or
// not at all ("hidden"), as the panel animators name their clips.
struct PanelLook {
  bool hidden = false;
  float scale = 1, alpha = 1;
};
// The clip's name decides, by a case-sensitive search for a part of it. A name that matches
// nothing leaves the panel at full size and fully opaque.
PanelLook panel_look(const Animator& anim) {
  const std::string& clip = anim.current_clip();
  // Holds the look at its final state when the time runs past the end; otherwise a finished "hide"
  // would go on to a negative alpha.
  const float t = std::clamp(anim.normalized_time(), 0.0f, 1.0f);
  PanelLook look;
  if (clip.find("hidden") != std::string::npos) {
    look.hidden = true;
  } else if (clip.find("show") != std::string::npos) {
    // Overshoots a little before settling, like a pop.
    const float u = t - 1;
    // With u running from -1 to 0, this curve starts at 0, peaks at about 1.05 near t = 0.64 and
    // ends at exactly 1.
    look.scale = 1 + 2.2f * u * u * u + 1.2f * u * u;
    // Narrows the curve to the last fifth of the size: the panel starts at 0.8, swells to about
    // 1.01 and settles at 1.
    look.scale = 0.8f + 0.2f * look.scale;
    // Fading in is over at t = 0.4, well before the size has settled.
    look.alpha = std::min(1.0f, t * 2.5f);
  } else if (clip.find("hide") != std::string::npos) {
    // Ends at scale 0.8 and alpha 0. The panel keeps its nodes through this clip; the "hidden"
    // look is what takes them out of the layout.
    look.scale = 1 - 0.2f * t;
    look.alpha = 1 - t;
  }
  return look;
}

}  // namespace

// Walks the tree depth first, so a parent comes before its children and earlier siblings before
// later ones. draw() paints in this order and hit() searches it backwards, which makes the topmost
// object the one that is touched. It relies on screen_, which draw() sets each frame.
std::vector<UiView::Node> UiView::layout(Scene& scene) const {
  std::vector<Node> out;
  // Each rectangle is placed in the nearest ancestor that has one (RectTransform), as its
  // anchor says; the top ones in the safe area of the screen. A panel's animation scales
  // it and everything in it about its centre: canvas points map to k * p + (ox, oy).
  struct Map {
    // The default values are the identity: points stay where they are, at full opacity.
    float k = 1, ox = 0, oy = 0, alpha = 1;
  };
  struct Parent {
    platform::UiRect at;  // where it was laid out
    // The RectTransform's own width and height, handed to place() beside the rectangle it really
    // got, since the two can differ.
    float design_w, design_h;
  };
  struct Walk {
    std::vector<Node>& out;
    platform::UiRect window;
    void operator()(GameObject& o, Parent parent, Button* owner, Map m) const {
      // Returning before the loop over the children drops the whole subtree, not just this object.
      if (!o.active_self() || o.destroyed()) return;
      // An object without a RectTransform gets no node, and a Button or Animator on it is not
      // looked at, but its children are still walked inside the rectangle of the ancestor above.
      if (const auto* rt = o.get_component<RectTransform>()) {
        // Placing works in unscaled coordinates; the animation's map is applied when the node is
        // stored. Anchors therefore give the same result in the middle of a pop as at rest.
        const platform::UiRect r = rt->place(parent.at, parent.design_w, parent.design_h, window);
        parent = {r, rt->width, rt->height};
        if (const auto* anim = o.get_component<Animator>(); anim != nullptr && anim->enabled) {
          const PanelLook look = panel_look(*anim);
          if (look.hidden) return;
          const float cx = r.x + r.w * 0.5f, cy = r.y + r.h * 0.5f;
          // Scaling about the centre c is s * p + (1 - s) * c, here passed through the outer map.
          // With s = 0.8, k = 1 and cx = 640, ox grows by 128: the centre stays at 640 and an edge
          // at 440 moves to 480. Both offsets need the outer k, so they come before k is
          // multiplied.
          m.ox += m.k * (1 - look.scale) * cx;
          m.oy += m.k * (1 - look.scale) * cy;
          m.k *= look.scale;
          // Fades multiply down the tree: a half-faded panel inside another half-faded one shows
          // at a quarter.
          m.alpha *= look.alpha;
        }
        // The nearest button wins. A disabled one counts too, so that draw_node() can dim what it
        // contains.
        if (auto* b = o.get_component<Button>()) owner = b;
        out.push_back(
            {&o, {m.k * r.x + m.ox, m.k * r.y + m.oy, m.k * r.w, m.k * r.h}, owner, m.k, m.alpha});
      }
      // parent, owner and m are this call's own copies, so what was changed above reaches the
      // children but not the siblings.
      for (GameObject* c : o.children()) (*this)(*c, parent, owner, m);
    }
  };
  const Walk walk{out, screen_.window};
  const Parent top{screen_.safe, kCanvasWidth, kCanvasHeight};
  for (GameObject* root : scene.roots()) walk(*root, top, nullptr, Map{});
  return out;
}

// The same rectangles in the same order for callers outside, without the owning button.
std::vector<UiView::Placed> UiView::placed(Scene& scene) const {
  std::vector<Placed> out;
  for (const Node& n : layout(scene)) out.push_back({n.obj, n.rect, n.scale, n.alpha});
  return out;
}

std::vector<PlacedWidget> UiView::widgets(Scene& scene) const {
  std::vector<PlacedWidget> out;
  for (const Node& n : layout(scene)) {
    out.push_back({n.obj, {n.rect.x, n.rect.y, n.rect.w, n.rect.h}, n.owner});
  }
  return out;
}

UiRect UiView::advert_close() const {
  const Rect r = ad_close_rect(visible_);
  return {r.x, r.y, r.w, r.h};
}

// ---- drawing --------------------------------------------------------------------------------

bool UiView::known_picture(const std::string& name) {
  const PictureSource& source = picture_source();
  return source.knows && source.knows(name);
}

TextureId UiView::picture(Renderer& r, const std::string& name) {
  if (!pictures_ || &pictures_->renderer() != &r) {
    // Drawn on another renderer now: the last one's textures are left to it.
    if (pictures_) pictures_->release();
    pictures_ = std::make_unique<PictureBook>(r);
  }
  return pictures_->get(name);
}

// Finds a size at which the text fits, in steps of 10%: 30, 27, 24.3, 21.87 and so on, at most ten
// of them, which is about 35% of the start. Measuring is costly, so results are cached. At the
// floor the size is returned even if the text still does not fit.
float UiView::fitted_size(Renderer& r, const std::string& text, float size, Rect box, bool wrap) {
  const std::string key = fit_key(text, size, box, wrap, r.canvas().scale);
  if (const auto it = fit_cache_.find(key); it != fit_cache_.end()) return it->second;
  // Long translations shrink until they fit their box, never below a size that reads on
  // this screen (a label asking for less than that keeps its own size).
  const float floor = std::min(size, platform::min_readable_text(screen_));
  float s = size;
  for (int i = 0; i < 10 && s > floor; ++i) {
    TextStyle style;
    style.size = s;
    style.wrap = wrap;
    const Vec2 m = r.measure_text(text, style, wrap ? box.w : 0);
    // Half a unit of tolerance keeps rounding in the measurement from costing a whole step.
    if (m.x <= box.w + 0.5f && m.y <= box.h + 0.5f) break;
    s = std::max(floor, s * 0.9f);
  }
  // Labels whose text keeps changing add a new entry per text. Past 4096 the cache is emptied and
  // the sizes are worked out again as needed.
  if (fit_cache_.size() > 4096) fit_cache_.clear();
  fit_cache_[key] = s;
  return s;
}

// The box is passed beside the node because a pressed button's contents are drawn lower than the
// node's own rectangle.
void UiView::draw_label(Renderer& r, const Node& n, Rect box, float alpha, bool placeholder) {
  const auto* label = live<Label>(*n.obj);
  if (label == nullptr) return;
  std::string text = label->text;
  Color colour = from_ui(label->color);
  // The placeholder borrows the label's colour, size and alignment at 45% opacity, so a field
  // without a Label shows none.
  if (placeholder) {
    const auto* f = n.obj->get_component<InputField>();
    if (f == nullptr || f->placeholder.empty()) return;
    text = f->placeholder;
    colour = colour.with_alpha(colour.a * 0.45f);
  }
  if (text.empty()) return;
  const float size = static_cast<float>(std::max(label->font_size, 1)) * n.scale;
  // Wraps when there is room for nearly two lines, from a height of 53.2 at size 28, or when the
  // text brings its own line breaks.
  const bool wrap = box.h >= size * 1.9f || text.find('\n') != std::string::npos;
  TextStyle style;
  style.color = colour.with_alpha(colour.a * alpha * n.alpha);
  style.align = to_halign(label->align);
  style.valign = VAlign::Center;
  style.wrap = wrap;
  const float pad = (style.align == HAlign::Center ? 4.0f : 12.0f) * n.scale;
  const Rect inner = inset(box, pad, 2 * n.scale);
  style.size = fitted_size(r, text, size, inner, wrap);
  // Applies once shrinking has cost over 20%. From size 30, one line at 24.3 is kept, while one at
  // 21.87 is tried again with wrapping, which wins if it allows more than about 24.06.
  if (!wrap && style.size < size * 0.8f) {
    // A long line in a box with room for two: two larger lines read better than one tiny.
    const float two = fitted_size(r, text, size, inner, true);
    if (two > style.size * 1.1f) {
      style.size = two;
      style.wrap = true;
    }
  }
  if (n.owner == nullptr && !placeholder) {
    // Labels straight on the 3D world (or a see-through panel) get a soft shadow to stand
    // out from whatever is behind them.
    TextStyle shadow = style;
    // The text's alpha already includes the panel's fade, so the shadow fades along with it.
    shadow.color = Color{0, 0, 0, 0.45f * style.color.a};
    const float d = std::max(1.5f, style.size * 0.06f);
    r.draw_text(text, {inner.x + d, inner.y + d, inner.w, inner.h}, shadow);
  }
  r.draw_text(text, inner, style);
}

// Draws for one node: sizes in canvas units scaled and colours faded like the node (a
// panel popping in or shrinking away scales and fades everything in it).
struct Pen {
  Renderer& r;
  float k, alpha;
  Color fade(Color c) const { return c.with_alpha(c.a * alpha); }
  // Rectangles arrive already scaled; only the radius and the thickness are multiplied by k.
  // Callers that derive a radius from a scaled rectangle divide it by the node's scale first, or
  // it would be scaled twice.
  void rect(Rect at, Color c, float radius) const { r.draw_rect(at, fade(c), radius * k); }
  void outline(Rect at, Color c, float thickness, float radius) const {
    r.draw_rect_outline(at, fade(c), thickness * k, radius * k);
  }
  void texture(TextureId t, Rect at, Color c) const { r.draw_texture(t, at, fade(c)); }
};

void UiView::draw_node(Renderer& r, const Node& n, double time) {
  GameObject& o = *n.obj;
  Rect rect = n.rect;
  const Pen pen{r, n.scale, n.alpha};
  const bool owner_pressed = n.owner != nullptr && pointers_.pressed(&n.owner->game_object());
  const bool owner_disabled = n.owner != nullptr && (!n.owner->interactable || !n.owner->enabled);
  if (owner_pressed) rect.y += kPressDrop * n.scale;

  if (const auto* panel = live<Panel>(o)) {
    const bool full = rect.w >= kCanvasWidth - 1 && rect.h >= kCanvasHeight - 90;
    const float radius = full ? 0.0f : 18.0f;
    const Color c = from_ui(panel->color);
    pen.rect(rect, c, radius);
    if (!full && c.a > 0.6f) pen.outline(rect, Color{1, 1, 1, 0.1f}, 2, radius);
  }

  const auto* button = live<Button>(o);
  if (auto* toggle = live<Toggle>(o)) {
    // A switch: a rounded track, green when on, with its knob at that end.
    const float h = std::min(rect.h, rect.w * 0.6f);
    const Rect track{rect.x, rect.y + (rect.h - h) * 0.5f, rect.w, h};
    pen.rect(track, toggle->is_on ? Color::hex(0x3fb95a) : Color::hex(0x5a5f6b),
             h * 0.5f / n.scale);
    pen.outline(track, Color{1, 1, 1, 0.25f}, 2, h * 0.5f / n.scale);
    const float gap = 5 * n.scale, k = h - 2 * gap;
    const float kx = toggle->is_on ? track.x + track.w - gap - k : track.x + gap;
    pen.rect({kx, track.y + gap, k, k}, Color::hex(0xf6f6f2), k * 0.5f / n.scale);
  } else if (const auto* image = live<platform::Image>(o)) {
    Color c = from_ui(image->color);
    if (!image->picture.empty()) {
      if (button != nullptr && !button->interactable) c = greyed(c);
      pen.texture(picture(r, image->picture), rect, c);
    } else if (button != nullptr) {
      const float radius = std::min(rect.h * 0.5f / n.scale, 16.0f);
      const bool pressed = pointers_.pressed(&o);
      if (!button->interactable) {
        c = greyed(c);
      } else if (pressed) {
        c = scaled(c, 0.78f);
      } else if (const auto at = pointers_.hovered(); at && contains(n.rect, *at)) {
        c = scaled(c, 1.12f);
      }
      // A darker lip under the face reads as a key that can be pushed down.
      if (!pressed) {
        pen.rect({rect.x, rect.y + (kPressDrop + 1) * n.scale, rect.w, rect.h}, scaled(c, 0.55f),
                 radius);
      }
      pen.rect(rect, c, radius);
      pen.outline(rect, Color{1, 1, 1, button->interactable ? 0.16f : 0.06f}, 2, radius);
    } else {
      pen.rect(rect, c, std::min(rect.h * 0.5f / n.scale, 12.0f));
    }
  }

  if (const auto* slider = live<Slider>(o)) {
    const float span = slider->max_value - slider->min_value;
    const float k =
        span > 0 ? std::clamp((slider->value - slider->min_value) / span, 0.0f, 1.0f) : 0.0f;
    const float th = std::max(8.0f, rect.h * 0.2f);
    const Rect track{rect.x, rect.y + (rect.h - th) * 0.5f, rect.w, th};
    pen.rect(track, Color::hex(0x2a3140), th * 0.5f / n.scale);
    pen.rect({track.x, track.y, track.w * k, th}, kAccent, th * 0.5f / n.scale);
    const float knob = std::min(rect.h, 44.0f * n.scale);
    pen.rect({track.x + track.w * k - knob * 0.5f, rect.y + (rect.h - knob) * 0.5f, knob, knob},
             Color::hex(0xf6f6f2), knob * 0.5f / n.scale);
  }

  if (const auto* j = live<VirtualJoystick>(o)) {
    const float radius = std::min(rect.w, rect.h) * 0.5f;
    const float cx = rect.x + rect.w * 0.5f, cy = rect.y + rect.h * 0.5f;
    const float round = radius / n.scale;
    // Two rims, dark outside and light inside, on a dark ground: the dark rim and ground
    // read on snow and a bright sky, the light rim in the dark cave. The knob likewise,
    // light with a dark edge, and marks at the four ways show what the pad is for.
    const Rect pad{cx - radius, cy - radius, radius * 2, radius * 2};
    pen.rect(pad, Color{0.03f, 0.04f, 0.09f, 0.42f}, round);
    pen.outline(pad, Color{0.03f, 0.04f, 0.09f, 0.8f}, 5, round);
    const float in = 5 * n.scale;
    pen.outline({pad.x + in, pad.y + in, pad.w - 2 * in, pad.h - 2 * in}, Color{1, 1, 1, 0.75f},
                2.5f, (radius - in) / n.scale);
    const float mark = radius * 0.09f, at = radius * 0.78f;
    for (const auto& [mx, my] :
         {std::pair{0.0f, -1.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {-1.0f, 0.0f}}) {
      pen.rect({cx + mx * at - mark, cy + my * at - mark, mark * 2, mark * 2}, Color{1, 1, 1, 0.7f},
               mark / n.scale);
    }
    const float knob = radius * 0.42f;
    const float kx = cx + j->knob_x() * radius * 0.58f, ky = cy - j->knob_y() * radius * 0.58f;
    const Rect kr{kx - knob, ky - knob, knob * 2, knob * 2};
    pen.rect(kr, Color{0.93f, 0.94f, 0.97f, j->held() ? 0.95f : 0.8f}, knob / n.scale);
    pen.outline(kr, Color{0.05f, 0.06f, 0.14f, 0.85f}, 3.5f, knob / n.scale);
    const float dot = knob * 0.32f;
    pen.rect({kx - dot, ky - dot, dot * 2, dot * 2}, Color::hex(0xe8b923, 0.9f), dot / n.scale);
  }

  const float alpha = owner_disabled ? 0.5f : 1.0f;
  if (live<InputField>(o)) {
    const bool focused = pointers_.field() == &o;
    pen.outline(rect, focused ? kAccent : Color{1, 1, 1, 0.35f}, focused ? 3.0f : 2.0f,
                std::min(rect.h * 0.5f / n.scale, 12.0f));
    const auto* label = live<Label>(o);
    const bool empty = label == nullptr || label->text.empty();
    draw_label(r, n, rect, alpha, empty && !focused);
    // The caret blinks after the text, steady for a moment after each key.
    if (focused && label != nullptr &&
        (std::fmod(time - pointers_.field_since(), 1.0) < 0.55 ||
         time - pointers_.field_since() < 0.6)) {
      TextStyle style;
      style.size = static_cast<float>(std::max(label->font_size, 1));
      const float w = label->text.empty() ? 0.0f : r.measure_text(label->text, style).x;
      float x = rect.x + rect.w * 0.5f + w * 0.5f + 2;
      if (label->align == TextAlign::Left) x = rect.x + 12 + w + 2;
      if (label->align == TextAlign::Right) x = rect.x + rect.w - 12 + 2;
      const float ch = style.size * 1.1f;
      pen.rect({std::min(x, rect.x + rect.w - 8), rect.y + (rect.h - ch) * 0.5f, 3, ch},
               from_ui(label->color), 0);
    }
    return;
  }
  draw_label(r, n, rect, alpha, false);
}

// Reserves the strip at the banner's edge, in pixels. With no banner both insets are zero and the
// canvas gets the room back. draw() reads the insets, so a change must come before it to count in
// that frame.
void UiView::place_banner(Renderer& renderer, int height) {
  const ad_network::Banner b = ad_network::banner();
  const float strip = b.shown ? banner_pixels(height) : 0.0f;
  const bool top = b.position == AdPosition::Top;
  renderer.set_canvas_insets(top ? strip : 0, top ? 0 : strip);
}

void UiView::draw(Renderer& renderer, Scene& scene, int width, int height, double real_time) {
  pointers_.set_time(real_time);
  screen_ = platform::ui_screen(width, height, renderer.canvas_inset_top(),
                                renderer.canvas_inset_bottom());
  visible_ = renderer.canvas().visible(width, height);
  if (!pointers_.editing()) pointers_.end_editing();  // the field went with its panel
  const std::vector<Node> nodes = layout(scene);
  for (const Node& n : nodes) draw_node(renderer, n, real_time);
  // The gamepad's focus: a gold frame that breathes, over everything but the adverts.
  if (const GameObject* f = pointers_.pad_focus()) {
    for (const Node& n : nodes) {
      if (n.obj != f) continue;
      const float pulse = 0.85f + 0.15f * std::sin(static_cast<float>(real_time) * 6.0f);
      const Rect ring = inset(n.rect, -6, -6);
      const float radius = std::min(ring.h * 0.5f, 18.0f);
      renderer.draw_rect_outline(ring, Color{0.05f, 0.05f, 0.1f, 0.55f * n.alpha}, 9, radius);
      renderer.draw_rect_outline(ring, Color{kAccent.r, kAccent.g, kAccent.b, pulse * n.alpha}, 6,
                                 radius);
    }
  }
  draw_ads(renderer, visible_, real_time);
}

// ---- adverts --------------------------------------------------------------------------------

void UiView::draw_ads(Renderer& r, Rect visible, double time) {
  const ad_network::Overlay ad = ad_network::overlay();
  const float t = static_cast<float>(time);
  if (ad.showing == ad_network::Showing::Nothing) {
    const ad_network::Banner banner = ad_network::banner();
    const float scale = r.canvas().scale > 0 ? r.canvas().scale : 1.0f;
    const bool top = banner.position == AdPosition::Top;
    const float h = (top ? r.canvas_inset_top() : r.canvas_inset_bottom()) / scale;
    if (!banner.shown || h <= 0) return;
    // Across the whole width of the window, in the strip kept free above (or below) the
    // canvas; its contents centred like a banner creative.
    const Rect b{visible.x, top ? visible.y : visible.y + visible.h - h, visible.w, h};
    r.draw_rect(b, Color::hex(0xfdf6e3), 0);
    r.draw_rect({b.x, top ? b.y + b.h - 3 : b.y, b.w, 3}, kAccent, 0);
    const float cx = b.x + b.w * 0.5f, k = h / 64.0f;
    const ad_network::HouseAdvert& house = ad_network::house_advert();
    if (!house.picture.empty())
      r.draw_texture(picture(r, house.picture), {cx - 330 * k, b.y + 6 * k, 52 * k, 52 * k});
    r.draw_text(house.banner_headline, {cx - 266 * k, b.y + 2 * k, 460 * k, 36 * k},
                TextStyle{25 * k, Color::hex(0x1d2433), HAlign::Left});
    r.draw_text(house.banner_line, {cx - 266 * k, b.y + 34 * k, 460 * k, 24 * k},
                TextStyle{16 * k, Color::hex(0x55607a), HAlign::Left});
    const Rect play{cx + 210 * k, b.y + 12 * k, 110 * k, 40 * k};
    r.draw_rect(play, Color::hex(0x2f9e4f), 20 * k);
    r.draw_text("PLAY", play, TextStyle{20 * k, Color{}, HAlign::Center});
    const Rect badge{b.x + b.w - 40 * k, b.y + 4 * k, 32 * k, 18 * k};
    r.draw_rect(badge, Color::hex(0x55607a), 4 * k);
    r.draw_text("Ad", badge, TextStyle{13 * k, Color{}, HAlign::Center});
    return;
  }

  // Full screen: the whole window, letterbox bars included.
  r.draw_rect(visible, Color::hex(0x05060a), 0);
  const Rect screen{visible.x + (visible.w - 1040) * 0.5f, visible.y + (visible.h - 585) * 0.5f,
                    1040, 585};
  if (ad.showing == ad_network::Showing::RewardedVideo) {
    // The "video": a dusk sky with dunes and the advert's picture rising and turning.
    r.draw_rect(screen, Color::hex(0x2b1f4d), 12);
    r.draw_rect({screen.x, screen.y + screen.h * 0.45f, screen.w, screen.h * 0.2f},
                Color::hex(0x5a3d7a, 0.8f), 0);
    // Dunes rolling gently, each inside its fifth of the screen.
    const float dune = screen.w / 5;
    for (int i = 0; i < 5; ++i) {
      const float rise = 14 * std::sin(t * 1.3f + static_cast<float>(i) * 1.7f);
      r.draw_rect({screen.x + dune * static_cast<float>(i), screen.y + screen.h * 0.6f - rise, dune,
                   screen.h * 0.3f},
                  Color::hex(i % 2 ? 0xd9a35c : 0xcf9550), dune * 0.5f);
    }
    r.draw_rect({screen.x, screen.y + screen.h * 0.8f, screen.w, screen.h * 0.2f},
                Color::hex(0xc28a45), 12);
    const float bob = std::sin(t * 2.2f) * 18;
    const float spin = 0.55f + 0.45f * std::fabs(std::cos(t * 1.6f));
    const float size = 170;
    if (const std::string& name = ad_network::house_advert().picture; !name.empty()) {
      r.draw_texture(picture(r, name), {screen.x + screen.w * 0.5f - size * spin * 0.5f,
                                        screen.y + 120 + bob, size * spin, size});
    }
    r.draw_text(ad_network::house_advert().video_line, {screen.x, screen.y + 20, screen.w, 60},
                TextStyle{34, Color::hex(0xfff3b8), HAlign::Center});
    const float progress = std::clamp(
        1.0f - static_cast<float>(ad.seconds_left / ad_network::kVideoSeconds), 0.0f, 1.0f);
    const Rect bar{screen.x + 40, screen.y + screen.h - 36, screen.w - 80, 10};
    r.draw_rect(bar, Color{1, 1, 1, 0.25f}, 5);
    r.draw_rect({bar.x, bar.y, bar.w * progress, bar.h}, kAccent, 5);
    const std::string count =
        ad.watched
            ? "Reward earned"
            : "Reward in " + std::to_string(static_cast<int>(std::ceil(ad.seconds_left))) + " s";
    r.draw_rect({screen.x + 24, screen.y + screen.h - 96, 260, 48}, Color{0, 0, 0, 0.55f}, 24);
    r.draw_text(count, {screen.x + 24, screen.y + screen.h - 96, 260, 48},
                TextStyle{24, Color{}, HAlign::Center});
  } else {
    r.draw_rect(screen, Color::hex(0x123a5c), 12);
    r.draw_rect({screen.x, screen.y, screen.w, 150}, Color::hex(0x1b5b8a), 12);
    const ad_network::HouseAdvert& house = ad_network::house_advert();
    r.draw_text(house.title, {screen.x, screen.y + 30, screen.w, 90},
                TextStyle{64, Color::hex(0xfff3b8), HAlign::Center});
    // Up to five pictures in a row, gently pulsing.
    for (std::size_t i = 0; i < house.pictures.size() && i < 5; ++i) {
      const float f = static_cast<float>(i);
      const float s = 110 + 12 * std::sin(t * 3 + f);
      r.draw_texture(picture(r, house.pictures[i]),
                     {screen.x + 120 + f * 180.0f, screen.y + 230 + (110 - s) * 0.5f, s, s});
    }
    r.draw_text(house.line, {screen.x, screen.y + 420, screen.w, 60},
                TextStyle{30, Color{}, HAlign::Center});
    if (!ad.close_offered) {
      r.draw_text(std::to_string(static_cast<int>(std::ceil(ad.seconds_left))),
                  ad_close_rect(visible), TextStyle{30, Color{1, 1, 1, 0.7f}, HAlign::Center});
    }
  }
  r.draw_rect({screen.x + 16, screen.y + 16, 46, 26}, Color::hex(0xf4c430), 6);
  r.draw_text("Ad", {screen.x + 16, screen.y + 16, 46, 26},
              TextStyle{18, Color::hex(0x1d2433), HAlign::Center});
  if (ad.close_offered) {
    const Rect c = ad_close_rect(visible);
    const bool down = pointers_.advert_close_held();
    r.draw_rect(c, down ? Color::hex(0x8a8f9c) : Color::hex(0xf6f6f2), c.w * 0.5f);
    r.draw_text("×", c, TextStyle{44, Color::hex(0x1d2433), HAlign::Center});
  }
}

}  // namespace platform::render
