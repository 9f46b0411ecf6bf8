// Fuzzes the scene and template loader: any text as a scene file. Text that is not JSON is
// refused; a document is built, and started for a few frames when it built without a
// problem, as the game would. Never a crash, an exception or a sanitizer report.
#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "fuzz_support.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Large enough for the biggest map scene (226 KiB): the corpus holds real ones.
  if (size > 512 * 1024) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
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
