// A least-recently-used cache bounded by entry count and by a total cost (bytes of texture
// memory, for instance). Evicted values go to a callback so their owner can free them.
// Header-only; leans on the standard library alone.
#pragma once

#include <cstddef>
#include <functional>
#include <list>
#include <unordered_map>
#include <utility>

namespace platform::render {

template <class Key, class Value, class Hash = std::hash<Key>>
class LruCache {
 public:
  using Evict = std::function<void(const Key&, Value&)>;

  LruCache(std::size_t max_entries, std::size_t max_cost, Evict on_evict = {})
      : max_entries_(max_entries), max_cost_(max_cost), on_evict_(std::move(on_evict)) {}
  ~LruCache() { clear(); }
  LruCache(const LruCache&) = delete;
  LruCache& operator=(const LruCache&) = delete;

  // The value for `key`, now the most recently used; nullptr when absent.
  Value* find(const Key& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return nullptr;
    order_.splice(order_.begin(), order_, it->second);
    return &it->second->value;
  }

  // Stores (or replaces) the value, then evicts the least recently used entries until both
  // bounds hold again. The newest entry always stays, even when it alone exceeds the cost
  // bound, so a caller can use what it just inserted.
  Value& insert(const Key& key, Value value, std::size_t cost) {
    if (auto it = index_.find(key); it != index_.end()) drop(it->second);
    order_.push_front(Entry{key, std::move(value), cost});
    index_.emplace(key, order_.begin());
    cost_ += cost;
    while (order_.size() > 1 && (order_.size() > max_entries_ || cost_ > max_cost_)) {
      drop(std::prev(order_.end()));
    }
    return order_.front().value;
  }

  void clear() {
    while (!order_.empty()) drop(std::prev(order_.end()));
  }

  std::size_t size() const { return order_.size(); }
  std::size_t cost() const { return cost_; }

 private:
  struct Entry {
    Key key;
    Value value;
    std::size_t cost;
  };
  using Iter = typename std::list<Entry>::iterator;

  void drop(Iter it) {
    if (on_evict_) on_evict_(it->key, it->value);
    cost_ -= it->cost;
    index_.erase(it->key);
    order_.erase(it);
  }

  std::size_t max_entries_;
  std::size_t max_cost_;
  Evict on_evict_;
  std::size_t cost_ = 0;
  std::list<Entry> order_;  // most recently used first
  std::unordered_map<Key, Iter, Hash> index_;
};

}  // namespace platform::render
