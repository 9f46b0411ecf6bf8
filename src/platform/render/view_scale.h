// How much of the window's resolution the 3D view is drawn at, chosen from how long frames
// take. A phone at 2400x1080 (like Mesa's software renderer) spends most of a frame shading
// pixels, so drawing the scene at a smaller size and stretching it over the window with a
// linear filter is what keeps 60 frames a second when the device is busy; the UI is always
// drawn at the window's own resolution, so text stays sharp. Knows nothing of OpenGL: the
// renderer draws at the scale this chooses (Renderer::set_view_scale).
#pragma once

namespace platform::render {

class ViewScaler {
 public:
  static constexpr float kMinScale = 0.5f;  // of the width and of the height
  static constexpr float kMaxScale = 1.0f;
  static constexpr float kStep = 0.05f;  // scales are whole steps, so buffers seldom change

  // `period`: the frame time aimed at, in seconds (1/60 for 60 frames a second).
  explicit ViewScaler(double period = 1.0 / 60.0);

  // A frame's work took `busy` seconds: the game, drawing and the GPU finishing it, not any
  // wait for the display or for the next frame's start.
  void frame_took(double busy);
  // For a loop that does not see its drawing finish (a browser's: WebGL has no glFinish that
  // waits for the GPU): this frame came `interval` seconds after the last one and the game's
  // thread worked `work` of them. A frame later than its period shows that the drawing (or
  // the page) was busy for the lateness; otherwise the thread's own work is what it took.
  // A gap of a tenth of a second or more (a hidden page, a stall) is not counted.
  void frame_came(double interval, double work);
  float scale() const { return scale_; }
  double period() const { return period_; }

 private:
  double period_;
  float scale_ = kMaxScale;
  double smoothed_ = -1;  // recent frame time, evened out over a few frames
  int over_ = 0;          // frames in a row over budget
  int calm_ = 0;          // frames in a row with room to spare
  int hold_ = 0;          // frames left before the next change (the last one to show first)
};

}  // namespace platform::render
