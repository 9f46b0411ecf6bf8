// Fuzzes the scene and template loader: any text as a scene file. Text that is not JSON is
// refused; a document is built, and started for a few frames when it built without a
// problem, as the game would. Input that starts like a glTF binary is read as a figure file
// instead, and a figure that is accepted is posed through each of its clips. Never a crash,
// an exception or a sanitizer report.
#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "fuzz_support.h"
#include "platform/animation/figure_model.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_loader.h"

namespace {

void figure_file(const std::string& bytes) {
  platform::FigureLoad load = platform::load_figure(bytes, "fuzz.glb");
  if (!load.model) return;
  std::vector<platform::Mat4> skin;
  const platform::FigureModel& m = *load.model;
  for (int clip = -1; clip < static_cast<int>(m.clips.size()); ++clip) {
    const float length = clip < 0 ? 0.0f : m.clips[static_cast<std::size_t>(clip)].length;
    for (const float f : {-1.0f, 0.0f, 0.37f, 1.0f, 2.0f}) {
      platform::pose_figure(m, clip, length * f, platform::Mat4::identity(), skin);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Large enough for the biggest map scene (226 KiB): the corpus holds real ones.
  if (size > 512 * 1024) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (text.compare(0, 4, "glTF") == 0) {
    if (size <= 65536) figure_file(text);
    return 0;
  }
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) return 0;

  fuzz::FreshState state;
  platform::Engine engine;
  bool clean = false;
  {
    platform::Scene scene("FuzzScene", -1);
    clean = platform::build_scene(scene, doc).errors.empty();
  }
  if (clean) {
    engine.load_scene_from_json("FuzzScene", text);
    for (int i = 0; i < 3; ++i) engine.frame(1.0 / 60);
  }
  return 0;
}
