// Keeps the suite non-empty while the engine grows.
#include <gtest/gtest.h>

TEST(Smoke, Builds) {
  SUCCEED();
}
