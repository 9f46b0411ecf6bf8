// `tarvosh --check`: loads and cross-checks the whole install before anyone plays it —
// every scene and template built (without starting), every animation controller, every
// sound and picture a scene or template names, and the code tables — and prints each
// problem on a line of its own. Exit code 0 when the install is sound, 1 with problems.
#pragma once

#include <iosfwd>

namespace harness {

int run_check(std::ostream& out);

}  // namespace harness
