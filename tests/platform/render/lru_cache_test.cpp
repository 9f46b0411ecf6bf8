// The bounded cache behind glyph-run textures and fonts: recency order, both bounds, and
// that every value leaving the cache reaches the eviction callback exactly once.
#include "platform/render/lru_cache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::render::LruCache;

struct Fixture {
  std::vector<std::string> evicted;
  LruCache<std::string, int> cache;
  Fixture(std::size_t entries, std::size_t cost)
      : cache(entries, cost, [this](const std::string& k, int&) { evicted.push_back(k); }) {}
};

TEST(LruCache, EvictsTheLeastRecentlyUsedFirst) {
  Fixture f(3, 1000);
  f.cache.insert("a", 1, 1);
  f.cache.insert("b", 2, 1);
  f.cache.insert("c", 3, 1);
  ASSERT_NE(f.cache.find("a"), nullptr);  // a is now the most recent
  f.cache.insert("d", 4, 1);
  EXPECT_EQ(f.evicted, std::vector<std::string>{"b"});
  EXPECT_EQ(f.cache.find("b"), nullptr);
  EXPECT_EQ(*f.cache.find("a"), 1);
  EXPECT_EQ(f.cache.size(), 3u);
}

TEST(LruCache, CostBoundEvictsUntilItHoldsButKeepsTheNewest) {
  Fixture f(100, 10);
  f.cache.insert("a", 1, 4);
  f.cache.insert("b", 2, 4);
  f.cache.insert("c", 3, 4);  // 12 > 10: a goes
  EXPECT_EQ(f.evicted, std::vector<std::string>{"a"});
  EXPECT_EQ(f.cache.cost(), 8u);
  f.cache.insert("huge", 4, 50);  // alone over the bound: everything else goes, it stays
  EXPECT_EQ(f.evicted, (std::vector<std::string>{"a", "b", "c"}));
  ASSERT_NE(f.cache.find("huge"), nullptr);
  EXPECT_EQ(f.cache.cost(), 50u);
}

TEST(LruCache, ReplacingAndClearingReleaseEveryValueOnce) {
  Fixture f(10, 100);
  f.cache.insert("a", 1, 5);
  f.cache.insert("a", 2, 7);  // the old value is released
  EXPECT_EQ(f.evicted, std::vector<std::string>{"a"});
  EXPECT_EQ(*f.cache.find("a"), 2);
  EXPECT_EQ(f.cache.cost(), 7u);
  f.cache.insert("b", 3, 1);
  f.cache.clear();
  EXPECT_EQ(f.evicted, (std::vector<std::string>{"a", "a", "b"}));
  EXPECT_EQ(f.cache.size(), 0u);
  EXPECT_EQ(f.cache.cost(), 0u);
}

}  // namespace
