// Player input as the game reads it: the virtual joystick's two axes, whether an axis key
// is held, the class-level "touched" flag (true from touch-down on the joystick to its
// release), the back key, and the punch/jump/pause buttons of the window.
// The desktop front end and the play-script runner feed it before each frame.
#pragma once

#include <string_view>

namespace platform {

class Input {
 public:
  // --- read by the game ---
  float axis_horizontal() const { return horizontal_; }
  float axis_vertical() const { return vertical_; }
  // "Horizontal" or "Vertical"; any other name reads 0.
  float get_axis(std::string_view name) const {
    if (name == "Horizontal") return horizontal_;
    if (name == "Vertical") return vertical_;
    return 0;
  }
  bool axis_key_held() const { return axis_key_; }
  bool touched() const { return touched_; }
  // The back key (Escape on the desktop, the Android back button) went down this frame.
  bool escape_down() const { return escape_this_frame_; }
  // The back key was pressed and the next frame has not yet seen it (the recorder).
  bool escape_pending() const { return escape_pending_; }

  // --- fed by the front end or a play script ---
  void set_stick(float h, float v) {
    horizontal_ = h;
    vertical_ = v;
    touched_ = true;
  }
  void release_stick() {
    horizontal_ = vertical_ = 0;
    touched_ = false;
  }
  void set_axes(float h, float v) {
    horizontal_ = h;
    vertical_ = v;
  }
  void set_touched(bool t) { touched_ = t; }
  void set_axis_key(bool held) { axis_key_ = held; }
  void press_escape() { escape_pending_ = true; }

  // Called by the frame loop.
  void begin_frame() {
    escape_this_frame_ = escape_pending_;
    escape_pending_ = false;
  }

 private:
  float horizontal_ = 0, vertical_ = 0;
  bool axis_key_ = false;
  bool touched_ = false;
  bool escape_pending_ = false;
  bool escape_this_frame_ = false;
};

Input& input();

}  // namespace platform
