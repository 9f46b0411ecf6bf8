// How many items a mission asks for.
#include "mission/items.h"

#include <string>

#include "platform/core/log.h"
#include "platform/core/random.h"

namespace mission {

// The upper bound of range is excluded, so range(1, 4) gives 1 to 3. Every call draws afresh, so
// callers must keep the result.
int items_for_mission(int mission) {
  auto& rnd = platform::random();
  if (mission >= 1 && mission <= 10) return rnd.range(1, 4);
  if (mission >= 11 && mission <= 20) return rnd.range(1, 6);
  if (mission >= 21) return rnd.range(1, 9);
  platform::log::error("error inventory_count || mission nu " + std::to_string(mission));
  return 0;
}

}  // namespace mission
