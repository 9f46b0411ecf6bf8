// Game controllers: SDL's game controller API (and its mapping database, so any pad SDL
// knows reads as one layout) turned into the input the game already takes from keys, the
// on-screen joystick and taps. Two modes, picked every frame from what the screen shows:
//
//   walking and flying (the on-screen joystick is up and no panel with buttons is over it)
//     left stick or D-pad  the joystick's axes (walk, or steer the carpet)
//     A / X                jump / punch (the buttons bottom right)
//     Y                    the carpet's stop-and-go control
//     LB / RB              the carpet's speed slider one step down / up
//     Start                the pause button;  B, Back  the back key
//   menus and panels (the top-most panel with buttons, or the screen's buttons)
//     D-pad or left stick  moves the focus to the nearest button that way (held: repeats)
//     A                    presses the focused button (flips a focused switch)
//     B, Back              the panel's cancel button (its close or "no"), when it has one;
//                          else the back key, as Start always is
//   a full-screen advert   A or B closes it once its close button shows
//
// The focused button wears a gold frame while the pad is in use (the first button of the
// panel when it opens, or its cancel button for a panel that asks for that: a confirmation
// opens on staying); a click, a touch or a key hands the screen back to them.
// Leans on SDL2, the engine's input, the pointer routing (the layout, taps, the focus the UI
// view frames) and the ad network.
#pragma once

#include <SDL.h>

#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace platform {

class Engine;
class Scene;
class PointerRouter;

// Plugs in a pad of our own through SDL's virtual joystick, laid out as a game controller
// (every axis and button SDL names), for play scripts and tests that drive the game by pad.
// The device index, or -1 with SDL's reason in SDL_GetError(). Needs SDL_INIT_GAMECONTROLLER.
int attach_virtual_pad(const char* name);

class Gamepad {
 public:
  enum class Mode { Walk, Menu };

  Gamepad(Engine& engine, PointerRouter& pointers);
  ~Gamepad();
  Gamepad(const Gamepad&) = delete;
  Gamepad& operator=(const Gamepad&) = delete;

  // Opens the controllers already attached (needs SDL_INIT_GAMECONTROLLER); later ones are
  // opened as their "added" event arrives.
  void open_attached();
  // One SDL event; true when it was a controller's (a button or a device coming or going).
  bool handle(const SDL_Event& event);
  // Once a frame, before the engine's: the stick into the axes while walking, held
  // directions repeating focus moves in menus, the focus kept on a button that is there.
  void update(double real_dt);

  int connected() const { return static_cast<int>(pads_.size()); }
  // The last input came from a pad (the focus frame shows); other input clears it.
  bool in_use() const { return in_use_; }
  void set_in_use(bool in_use);
  // What the pad drives on the current screen, and the button it would press.
  Mode mode();
  GameObject* focused() const { return focus_.get(); }

 private:
  struct Group {
    Mode mode = Mode::Menu;
    std::vector<GameObject*> widgets;  // in drawing order
    GameObject* cancel = nullptr;      // the panel's cancel button, when it is among them
    bool focus_on_cancel = false;
  };
  Group group(Scene& scene);
  void press(SDL_GameControllerButton button);
  void move_focus(Scene& scene, Vec2 direction);
  void keep_focus(const Group& g);
  void release_axes();
  void step_slider(Scene& scene, int steps);
  Vec2 stick() const;  // left stick with its dead zone, y up
  Vec2 d_pad() const;  // -1, 0 or 1 each, y up

  Engine& engine_;
  PointerRouter& pointers_;
  std::vector<SDL_GameController*> pads_;
  ObjectHandle focus_;
  bool chosen_ = false;  // the player moved the focus there (else it follows the default)
  bool in_use_ = false;
  bool driving_axes_ = false;
  Vec2 held_{0, 0};       // the direction a menu move repeats while held
  double repeat_in_ = 0;  // seconds to the next repeat
};

}  // namespace platform
