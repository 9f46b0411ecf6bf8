// The flying carpet on the city and winter maps: it moves forward a fixed distance every
// frame at the speed picked on the slider, steers with the virtual joystick (earning points
// while it does), stays inside its height band, stops and restarts with the pause control,
// dies on obstacles (the continue panel, Carpetui, takes over) and ends the mission at the
// finish gate. Leans on the engine's input, physics events and the game-state record.
#pragma once

#include <array>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/sequence.h"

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

 private:
  // One forward step of forward_speed. A long one is made in short parts with a contact
  // pass after each, so the carpet meets every obstacle, item and gate on its way in order,
  // as if it had flown there slowly. False when a crash or the finish gate stopped it on the
  // way (it stays where it met them).
  bool fly_forward();
  bool flight_stopped_ = false;  // set by the obstacle and finish-gate rules
};

}  // namespace carpet
