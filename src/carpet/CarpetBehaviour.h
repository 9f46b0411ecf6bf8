// The flying carpet on the city and winter maps: it moves forward a fixed distance every
// frame at the speed picked on the slider, steers with the virtual joystick (earning points
// while it does), stays inside its height band, stops and restarts with the pause control,
// dies on obstacles (the continue panel, ContinuePanel, takes over) and ends the mission at the
// finish gate. Leans on the engine's input, physics events and the game-state record.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/sequence.h"
#include "platform/physics/physics_world.h"

namespace platform {
class Slider;
}

namespace carpet {

class CarpetBehaviour : public platform::Component {
 public:
  // What the speed slider's whole values 0..10 select, in distance per frame.
  static constexpr std::array<float, 11> kSpeedTable = {0.05f, 0.1f, 0.3f, 0.5f, 0.7f, 1.0f,
                                                        3.0f,  4.0f, 5.0f, 7.0f, 10.0f};

  // Fields in the game's order, with its defaults; references come from the scene.
  platform::ObjectRef Carpetui_obj;
  platform::ObjectRef Point_txt;
  float forward_speed = 0.05f;
  int Max_possible_flight_height = 15;
  int Min_possible_flight_height = 0;
  bool duo_animation = true;
  bool in_death_mode = false;
  float move_hor = 0;
  float move_ver = 0;
  bool keep_running = false;
  bool is_pause = false;
  std::vector<platform::ObjectRef> RespawnPoints;
  bool pause_collision = false;
  platform::ObjectRef respawn_point;
  platform::CompRef<platform::Slider> sliderUI;

  // The flight step. The forward distance is per frame on purpose: neither the frame time
  // nor the time scale enters it, which is why the window holds 60 frames a second. A time
  // scale of 0 (a frozen game) stops the step altogether. A step cut short by a crash or the
  // finish gate ends the frame's flight there (no steering, no points).
  void update() override;
  // A crash and the finish gate are settled after all of a step's contacts have come in:
  // when both came in one step, the one the carpet met first along its way counts, never both.
  void fixed_update() override;
  void on_collision_enter(platform::Collision& collision) override;
  void on_trigger_enter(platform::Collider& other) override;

  // Bound to the speed slider.
  void ShowSliderValue();
  // Bound to the pause control.
  void ui_pause_move();
  void pause_forward_move();
  void Start_Move_Action();
  // After a paid diamond: back to the respawn point of the last death, flying, with
  // obstacles ignored for a while.
  void Respawn_action();
  platform::Sequence co_pausescript();
  // The respawn band (0..7) of a point of the course by its z.
  static int closest_z_to_RespawnPoints(float zii);
  // The speed a slider value selects, or `current` for a value outside the table.
  static float speed_for_slider(float value, float current);
  // True from a crash until the carpet flies again (a paid respawn, a retry): the continue
  // panel is the player's to answer, and a win that falls meanwhile waits for it.
  bool crashed() const { return crashed_; }

  // Which of two boxes the carpet met first on its last move (`move`, ending with its box at
  // `carpet`): the earlier along the move, and when both were met at once (the finish gate and
  // its posts share one face), the one holding more of the carpet. True for `a`.
  static bool met_first(const platform::Bounds& carpet, const platform::Vec3& move,
                        const platform::Bounds& a, const platform::Bounds& b);

 private:
  struct Met {
    platform::Bounds bounds;  // of what was met, when it was met
    float z = 0;              // its position along the course (the respawn band of a crash)
  };
  // One forward step of forward_speed. A long one is made in short parts with a contact
  // pass after each, so the carpet meets every obstacle, item and gate on its way in order,
  // as if it had flown there slowly. False when a crash or the finish gate stopped it on the
  // way (it stays where it met them).
  bool fly_forward();
  // Acts on what the last step or contact pass met: the crash or the win.
  void settle_contacts();
  void crash(float obstacle_z);
  void win();
  bool flight_stopped_ = false;  // set by the obstacle and finish-gate rules
  bool crashed_ = false;
  std::optional<Met> obstacle_met_, gate_met_;
  // Where the carpet stood when its contacts were last settled: its move since runs from here.
  std::optional<platform::Vec3> settled_at_;
};

}  // namespace carpet
