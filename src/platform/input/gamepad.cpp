// Game controllers into the game's input: the modes and buttons are listed in gamepad.h.
#include "platform/input/gamepad.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/input/joystick.h"
#include "platform/input/pointer_router.h"
#include "platform/services/ads_sdk.h"
#include "platform/ui/ui.h"

namespace platform {
namespace {

constexpr float kDeadZone = 0.22f;    // of the stick's travel, ignored (pads rest off centre)
constexpr float kFlick = 0.6f;        // a stick pushed this far moves the focus in a menu
constexpr double kRepeatFirst = 0.4;  // seconds a direction is held before it repeats
constexpr double kRepeatNext = 0.16;

template <class T>
T* live(const GameObject& o) {
  T* c = o.get_component<T>();
  return c != nullptr && c->enabled ? c : nullptr;
}

bool focusable(const GameObject& o) {
  if (const auto* b = live<Button>(o)) return b->interactable;
  return live<Toggle>(o) != nullptr;
}

bool inside(const GameObject* o, const GameObject* ancestor) {
  for (; o != nullptr; o = o->parent()) {
    if (o == ancestor) return true;
  }
  return false;
}

bool under_a_panel(const GameObject& o) {
  for (const GameObject* p = o.parent(); p != nullptr; p = p->parent()) {
    if (live<Panel>(*p)) return true;
  }
  return false;
}

Vec2 centre(const PlacedWidget& p) {
  return {p.rect.x + p.rect.w * 0.5f, p.rect.y + p.rect.h * 0.5f};
}

}  // namespace

Gamepad::Gamepad(Engine& engine, PointerRouter& pointers) : engine_(engine), pointers_(pointers) {}

Gamepad::~Gamepad() {
  for (SDL_GameController* pad : pads_) SDL_GameControllerClose(pad);
}

int attach_virtual_pad(const char* name) {
  SDL_VirtualJoystickDesc desc;
  SDL_zero(desc);
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.name = name;
  return SDL_JoystickAttachVirtualEx(&desc);
}

void Gamepad::open_attached() {
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (!SDL_IsGameController(i)) continue;
    SDL_Event e{};
    e.type = SDL_CONTROLLERDEVICEADDED;
    e.cdevice.which = i;
    handle(e);
  }
}

bool Gamepad::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: {
      const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(e.cdevice.which);
      for (SDL_GameController* pad : pads_) {
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == id) return true;
      }
      if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
        pads_.push_back(pad);
        const char* name = SDL_GameControllerName(pad);
        log::info(std::string("Game controller connected: ") + (name != nullptr ? name : "?"));
      }
      return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      for (auto it = pads_.begin(); it != pads_.end(); ++it) {
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == e.cdevice.which) {
          SDL_GameControllerClose(*it);
          pads_.erase(it);
          break;
        }
      }
      if (pads_.empty()) {
        release_axes();
        set_in_use(false);
      }
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
      set_in_use(true);
      press(static_cast<SDL_GameControllerButton>(e.cbutton.button));
      return true;
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERAXISMOTION:
      return true;
    default:
      return false;
  }
}

void Gamepad::set_in_use(bool in_use) {
  in_use_ = in_use;
  if (!in_use) pointers_.set_pad_focus(nullptr);
}

Vec2 Gamepad::stick() const {
  Vec2 best{0, 0};
  for (SDL_GameController* pad : pads_) {
    const float x = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX) / 32767.0f;
    const float y = -SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY) / 32767.0f;
    if (std::hypot(x, y) > std::hypot(best.x, best.y)) best = {x, y};
  }
  const float m = std::hypot(best.x, best.y);
  if (m <= kDeadZone) return {0, 0};
  // What is left past the dead zone spans the whole range, in the same direction.
  const float k = std::min(1.0f, (m - kDeadZone) / (1 - kDeadZone)) / m;
  return {std::clamp(best.x * k, -1.0f, 1.0f), std::clamp(best.y * k, -1.0f, 1.0f)};
}

Vec2 Gamepad::d_pad() const {
  Vec2 d{0, 0};
  for (SDL_GameController* pad : pads_) {
    auto held = [&](SDL_GameControllerButton b) {
      return SDL_GameControllerGetButton(pad, b) != 0 ? 1.0f : 0.0f;
    };
    d.x += held(SDL_CONTROLLER_BUTTON_DPAD_RIGHT) - held(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    d.y += held(SDL_CONTROLLER_BUTTON_DPAD_UP) - held(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  }
  return {std::clamp(d.x, -1.0f, 1.0f), std::clamp(d.y, -1.0f, 1.0f)};
}

// The screen's buttons a pad reaches: those of the top-most panel that has any, with the
// loose buttons drawn over it (a pause button over the game); walking when the on-screen
// joystick is up and no such panel covers it; otherwise every button on the screen.
Gamepad::Group Gamepad::group(Scene& scene) {
  const std::vector<PlacedWidget> placed = pointers_.layout().widgets(scene);
  Group g;
  std::size_t panel = placed.size();
  for (std::size_t i = placed.size(); i-- > 0;) {
    if (!live<Panel>(*placed[i].obj)) continue;
    for (std::size_t j = i + 1; j < placed.size(); ++j) {
      if (focusable(*placed[j].obj) && inside(placed[j].obj, placed[i].obj)) {
        panel = i;
        break;
      }
    }
    if (panel != placed.size()) break;
  }
  const bool joystick_on_top = std::any_of(
      placed.begin() + static_cast<std::ptrdiff_t>(panel == placed.size() ? 0 : panel + 1),
      placed.end(), [](const PlacedWidget& p) { return live<VirtualJoystick>(*p.obj); });
  if (joystick_on_top) {
    g.mode = Mode::Walk;
    return g;
  }
  for (std::size_t j = panel == placed.size() ? 0 : panel + 1; j < placed.size(); ++j) {
    GameObject* o = placed[j].obj;
    // A panel popping in (faint in its first frames) already takes the pad.
    if (!focusable(*o)) continue;
    if (panel == placed.size() || inside(o, placed[panel].obj) || !under_a_panel(*o)) {
      g.widgets.push_back(o);
    }
  }
  if (panel == placed.size()) return g;
  // The cancel button may be named by the panel holding the buttons or by one around it
  // (the one the game shows and hides); the nearest that names one counts.
  for (GameObject* p = placed[panel].obj; p != nullptr; p = p->parent()) {
    const auto* pn = live<Panel>(*p);
    if (pn == nullptr || !pn->cancel_button) continue;
    GameObject* c = pn->cancel_button.get();
    if (std::find(g.widgets.begin(), g.widgets.end(), c) != g.widgets.end()) {
      g.cancel = c;
      g.focus_on_cancel = pn->focus_on_cancel;
    }
    break;
  }
  return g;
}

Gamepad::Mode Gamepad::mode() {
  Scene* scene = engine_.scene();
  return scene != nullptr ? group(*scene).mode : Mode::Menu;
}

void Gamepad::keep_focus(const Group& g) {
  GameObject* f = focus_.get();
  const bool there =
      f != nullptr && std::find(g.widgets.begin(), g.widgets.end(), f) != g.widgets.end();
  if (there && chosen_) return;
  // A panel that opens starts on its first button, the one its maker put first (or on its
  // cancel button when it asks for that); until the player moves, the focus follows that (a
  // panel may open its buttons a frame later).
  chosen_ = false;
  GameObject* start = g.focus_on_cancel && g.cancel != nullptr ? g.cancel
                      : g.widgets.empty()                      ? nullptr
                                                               : g.widgets.front();
  focus_ = start != nullptr ? start->handle() : ObjectHandle{};
}

void Gamepad::move_focus(Scene& scene, Vec2 d) {
  const Group g = group(scene);
  keep_focus(g);
  const std::vector<PlacedWidget> placed = pointers_.layout().widgets(scene);
  auto find = [&](const GameObject* o) -> const PlacedWidget* {
    for (const auto& p : placed) {
      if (p.obj == o) return &p;
    }
    return nullptr;
  };
  const PlacedWidget* from = find(focus_.get());
  if (from == nullptr) return;
  // Canvas y grows downwards; a push up means smaller y.
  const Vec2 way{d.x, -d.y};
  const Vec2 c = centre(*from);
  GameObject* best = nullptr;
  float best_score = 0;
  for (GameObject* o : g.widgets) {
    const PlacedWidget* p = find(o);
    if (p == nullptr || o == focus_.get()) continue;
    const Vec2 to = centre(*p);
    const float vx = to.x - c.x, vy = to.y - c.y;
    const float along = vx * way.x + vy * way.y;
    if (along <= 1) continue;
    const float across = std::fabs(vx * way.y - vy * way.x);
    const float score = along + 2.5f * across;  // straight on beats nearer but to the side
    if (best == nullptr || score < best_score) {
      best = o;
      best_score = score;
    }
  }
  if (best != nullptr) {
    focus_ = best->handle();
    chosen_ = true;
  }
}

void Gamepad::release_axes() {
  if (!driving_axes_) return;
  driving_axes_ = false;
  Input& in = engine_.input();
  in.set_axis_key(false);
  if (!in.touched()) in.set_axes(0, 0);
}

void Gamepad::step_slider(Scene& scene, int steps) {
  for (const PlacedWidget& p : pointers_.layout().widgets(scene)) {
    auto* s = live<Slider>(*p.obj);
    if (s == nullptr) continue;
    const float step = s->whole_numbers ? 1.0f : (s->max_value - s->min_value) / 10;
    s->set_value(
        std::clamp(s->value + step * static_cast<float>(steps), s->min_value, s->max_value));
    return;
  }
}

void Gamepad::press(SDL_GameControllerButton button) {
  Scene* scene = engine_.scene();
  if (scene == nullptr || pointers_.editing()) return;
  const bool back = button == SDL_CONTROLLER_BUTTON_B || button == SDL_CONTROLLER_BUTTON_BACK;
  const ad_network::Overlay ad = ad_network::overlay();
  if (ad.showing != ad_network::Showing::Nothing) {
    // A full-screen advert takes every button; only its close does anything.
    if ((button == SDL_CONTROLLER_BUTTON_A || back) && ad.close_offered) ad_network::close();
    return;
  }
  const Group g = group(*scene);
  if (g.mode == Mode::Walk) {
    switch (button) {
      case SDL_CONTROLLER_BUTTON_A:
        pointers_.tap_handler(*scene, "jump");
        break;
      case SDL_CONTROLLER_BUTTON_X:
        pointers_.tap_handler(*scene, "hand_attack");
        break;
      case SDL_CONTROLLER_BUTTON_Y:
        pointers_.tap_handler(*scene, "ui_pause_move");
        break;
      case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        step_slider(*scene, -1);
        break;
      case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        step_slider(*scene, 1);
        break;
      case SDL_CONTROLLER_BUTTON_START:
        if (!pointers_.tap_handler(*scene, "pause")) engine_.input().press_escape();
        break;
      default:
        if (back) engine_.input().press_escape();
        break;
    }
    return;
  }
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
      keep_focus(g);
      if (GameObject* f = focus_.get()) pointers_.tap(*f);
      break;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      move_focus(*scene, {0, 1});
      break;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      move_focus(*scene, {0, -1});
      break;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      move_focus(*scene, {-1, 0});
      break;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      move_focus(*scene, {1, 0});
      break;
    case SDL_CONTROLLER_BUTTON_START:
      engine_.input().press_escape();
      break;
    default:
      // B on a panel answers it as its cancel button would; with none, it is the back key.
      if (back && g.cancel != nullptr) {
        pointers_.tap(*g.cancel);
      } else if (back) {
        engine_.input().press_escape();
      }
      break;
  }
  // The D-pad repeats from its own press (update() sees it held).
  if (button >= SDL_CONTROLLER_BUTTON_DPAD_UP && button <= SDL_CONTROLLER_BUTTON_DPAD_RIGHT) {
    held_ = d_pad();
    repeat_in_ = kRepeatFirst;
  }
}

void Gamepad::update(double dt) {
  Scene* scene = engine_.scene();
  if (pads_.empty() || scene == nullptr) return;
  const Group g = group(*scene);
  const Vec2 s = stick(), d = d_pad();
  if (s.x != 0 || s.y != 0) set_in_use(true);
  if (g.mode == Mode::Walk) {
    pointers_.set_pad_focus(nullptr);
    held_ = {0, 0};
    const Vec2 axes = (d.x != 0 || d.y != 0) ? d : s;
    Input& in = engine_.input();
    if (axes.x != 0 || axes.y != 0) {
      driving_axes_ = true;
      in.set_axis_key(true);
      // A finger on the on-screen joystick wins, as over the keys.
      if (!in.touched()) in.set_axes(axes.x, axes.y);
    } else {
      release_axes();
    }
    return;
  }
  release_axes();
  keep_focus(g);
  // Menus: the stick flicks like the D-pad; a direction held repeats.
  Vec2 want = d;
  if (want.x == 0 && want.y == 0 && std::hypot(s.x, s.y) > kFlick) {
    want = std::fabs(s.x) > std::fabs(s.y) ? Vec2{s.x > 0 ? 1.0f : -1.0f, 0}
                                           : Vec2{0, s.y > 0 ? 1.0f : -1.0f};
  }
  if (want.x == 0 && want.y == 0) {
    held_ = {0, 0};
  } else if (!(want == held_)) {
    held_ = want;
    repeat_in_ = kRepeatFirst;
    move_focus(*scene, want);
  } else if ((repeat_in_ -= dt) <= 0) {
    repeat_in_ = kRepeatNext;
    move_focus(*scene, want);
  }
  pointers_.set_pad_focus(in_use_ ? focus_.get() : nullptr);
}

}  // namespace platform
