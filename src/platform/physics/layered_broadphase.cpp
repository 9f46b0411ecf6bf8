// LayeredBroadphase: btDbvt trees per layer set, walked pairwise where the layers allow.
// Boxes are kept a little fat (Bullet's own broadphase margin) so that a body walking a few
// centimetres a step rarely has to move in its tree.
#include "platform/physics/layered_broadphase.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace platform {

// Index
//   Set, Proxy ........ a tree of one layer set, and a body's entry in it
//   walkers ........... tree-walk callbacks: pairs, rays, boxes
//   LayeredBroadphase . proxies, the step's pairs, queries

// --- Set, Proxy --------------------------------------------------------------------------

struct LayeredBroadphase::Set {
  int group = 0;
  int mask = 0;
  bool fixed = false;  // static bodies: they only move when the game places them
  btDbvt tree;
};

struct LayeredBroadphase::Proxy : btBroadphaseProxy {
  Proxy(const btVector3& lo, const btVector3& hi, void* user, int group, int mask)
      : btBroadphaseProxy(lo, hi, user, group, mask) {}
  btDbvtNode* leaf = nullptr;
  int set = 0;
};

namespace {

// Bullet's broadphase margin: a moving box grows by this much each way when it leaves its
// leaf, so small steps stay inside the leaf.
constexpr btScalar kMargin = btScalar(0.05);

// A static body never moves in a step; kinematic bodies carry the static flag too.
bool is_fixed(const void* user) {
  if (user == nullptr) return false;
  const int flags = static_cast<const btCollisionObject*>(user)->getCollisionFlags();
  return (flags & btCollisionObject::CF_STATIC_OBJECT) != 0 &&
         (flags & btCollisionObject::CF_KINEMATIC_OBJECT) == 0;
}

// Whether bodies of one set can ever pair with bodies of another (or of the same) set.
bool sets_meet(int group_a, int mask_a, int group_b, int mask_b) {
  return (group_a & mask_b) != 0 && (group_b & mask_a) != 0;
}

// --- walkers -----------------------------------------------------------------------------

using ProxyPair = std::pair<btBroadphaseProxy*, btBroadphaseProxy*>;

// Overlaps the cache does not hold yet, smaller id first, kept aside so that they enter it
// in an order of their own rather than the order a walk met them in.
struct PairMaker : btDbvt::ICollide {
  PairMaker(btOverlappingPairCache& c, std::vector<ProxyPair>& f) : cache(c), fresh(f) {}
  void Process(const btDbvtNode* a, const btDbvtNode* b) override {
    auto* pa = static_cast<btBroadphaseProxy*>(a->data);
    auto* pb = static_cast<btBroadphaseProxy*>(b->data);
    if (cache.findPair(pa, pb) != nullptr) return;
    if (pb->m_uniqueId < pa->m_uniqueId) std::swap(pa, pb);
    fresh.emplace_back(pa, pb);
  }
  btOverlappingPairCache& cache;
  std::vector<ProxyPair>& fresh;
};

bool by_ids(const ProxyPair& x, const ProxyPair& y) {
  if (x.first->m_uniqueId != y.first->m_uniqueId) return x.first->m_uniqueId < y.first->m_uniqueId;
  return x.second->m_uniqueId < y.second->m_uniqueId;
}

struct RayWalker : btDbvt::ICollide {
  explicit RayWalker(btBroadphaseRayCallback& c) : callback(c) {}
  void Process(const btDbvtNode* leaf) override {
    callback.process(static_cast<const btBroadphaseProxy*>(leaf->data));
  }
  btBroadphaseRayCallback& callback;
};

struct BoxWalker : btDbvt::ICollide {
  explicit BoxWalker(btBroadphaseAabbCallback& c) : callback(c) {}
  void Process(const btDbvtNode* leaf) override {
    callback.process(static_cast<const btBroadphaseProxy*>(leaf->data));
  }
  btBroadphaseAabbCallback& callback;
};

}  // namespace

// --- LayeredBroadphase -------------------------------------------------------------------

LayeredBroadphase::LayeredBroadphase() = default;

LayeredBroadphase::~LayeredBroadphase() {
  // The world removes its bodies first; whatever is left goes with the trees.
  for (auto& s : sets_) {
    struct Free : btDbvt::ICollide {
      void Process(const btDbvtNode* leaf) override { delete static_cast<Proxy*>(leaf->data); }
    } free_proxy;
    if (s->tree.m_root != nullptr) btDbvt::enumLeaves(s->tree.m_root, free_proxy);
  }
}

int LayeredBroadphase::set_for(int group, int mask, bool fixed) {
  for (std::size_t i = 0; i < sets_.size(); ++i) {
    const Set& s = *sets_[i];
    if (s.group == group && s.mask == mask && s.fixed == fixed) return static_cast<int>(i);
  }
  auto made = std::make_unique<Set>();
  made->group = group;
  made->mask = mask;
  made->fixed = fixed;
  const int index = static_cast<int>(sets_.size());
  sets_.push_back(std::move(made));
  // Static bodies never meet static bodies: no pair of two of them is ever tested.
  for (int i = 0; i <= index; ++i) {
    const Set& other = *sets_[static_cast<std::size_t>(i)];
    if (fixed && other.fixed) continue;
    if (sets_meet(group, mask, other.group, other.mask)) walks_.emplace_back(i, index);
  }
  return index;
}

btBroadphaseProxy* LayeredBroadphase::createProxy(const btVector3& aabb_min,
                                                  const btVector3& aabb_max, int, void* user,
                                                  int group, int mask, btDispatcher*) {
  const int set = set_for(group, mask, is_fixed(user));
  auto* p = new Proxy(aabb_min, aabb_max, user, group, mask);
  p->m_uniqueId = ++next_id_;
  p->set = set;
  p->leaf = sets_[static_cast<std::size_t>(set)]->tree.insert(
      btDbvtVolume::FromMM(aabb_min, aabb_max), p);
  // Its pairs are found by the next step's walks.
  return p;
}

void LayeredBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
  auto* p = static_cast<Proxy*>(proxy);
  cache_.removeOverlappingPairsContainingProxy(p, dispatcher);
  sets_[static_cast<std::size_t>(p->set)]->tree.remove(p->leaf);
  delete p;
}

void LayeredBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabb_min,
                                const btVector3& aabb_max, btDispatcher*) {
  auto* p = static_cast<Proxy*>(proxy);
  btDbvt& tree = sets_[static_cast<std::size_t>(p->set)]->tree;
  btDbvtVolume box = btDbvtVolume::FromMM(aabb_min, aabb_max);
  if (Intersect(p->leaf->volume, box)) {
    // A walk: nothing to do while the fat box holds it. The box is kept no fatter than this:
    // a pair lasts while the boxes overlap, and Bullet keeps the contact points of a pair
    // that is still there, even points a body left behind.
    tree.update(p->leaf, box, kMargin);
  } else {
    tree.update(p->leaf, box);  // a jump
  }
  p->m_aabbMin = aabb_min;
  p->m_aabbMax = aabb_max;
}

void LayeredBroadphase::getAabb(btBroadphaseProxy* proxy, btVector3& aabb_min,
                                btVector3& aabb_max) const {
  aabb_min = proxy->m_aabbMin;
  aabb_max = proxy->m_aabbMax;
}

void LayeredBroadphase::rayTest(const btVector3& from, const btVector3& to,
                                btBroadphaseRayCallback& callback, const btVector3& aabb_min,
                                const btVector3& aabb_max) {
  RayWalker walker(callback);
  for (auto& s : sets_) {
    s->tree.rayTestInternal(s->tree.m_root, from, to, callback.m_rayDirectionInverse,
                            callback.m_signs, callback.m_lambda_max, aabb_min, aabb_max, ray_stack_,
                            walker);
  }
}

void LayeredBroadphase::aabbTest(const btVector3& aabb_min, const btVector3& aabb_max,
                                 btBroadphaseAabbCallback& callback) {
  BoxWalker walker(callback);
  const btDbvtVolume box = btDbvtVolume::FromMM(aabb_min, aabb_max);
  for (auto& s : sets_) s->tree.collideTV(s->tree.m_root, box, walker);
}

void LayeredBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
  fresh_.clear();
  PairMaker maker(cache_, fresh_);
  for (const auto& [i, j] : walks_) {
    Set& a = *sets_[static_cast<std::size_t>(i)];
    Set& b = *sets_[static_cast<std::size_t>(j)];
    // Bullet's tree walk: the same root twice is the set against itself, each pair once.
    a.tree.collideTTpersistentStack(a.tree.m_root, b.tree.m_root, maker);
  }
  // New pairs enter the cache in the order of their bodies' ids. The cache's order is the
  // order the narrow phase makes contact manifolds in and the solver meets them in, so this
  // keeps the simulation the same whatever shape the trees are in, or however the overlaps
  // are found. (Bullet's sortOverlappingPairs would free every pair's algorithm and with it
  // the contact points the bodies rest on.)
  std::sort(fresh_.begin(), fresh_.end(), by_ids);
  for (const auto& [a, b] : fresh_) cache_.addOverlappingPair(a, b);
  // Pairs whose fat boxes no longer overlap. Removal moves the last pair into the gap.
  btBroadphasePairArray& pairs = cache_.getOverlappingPairArray();
  for (int k = 0; k < pairs.size();) {
    const auto* a = static_cast<const Proxy*>(pairs[k].m_pProxy0);
    const auto* b = static_cast<const Proxy*>(pairs[k].m_pProxy1);
    if (Intersect(a->leaf->volume, b->leaf->volume)) {
      ++k;
    } else {
      cache_.removeOverlappingPair(pairs[k].m_pProxy0, pairs[k].m_pProxy1, dispatcher);
    }
  }
  // Moving trees lose their shape as their bodies walk; a few passes a step keep them tidy.
  for (auto& s : sets_)
    if (!s->fixed && s->tree.m_leaves > 0) s->tree.optimizeIncremental(1 + s->tree.m_leaves / 100);
}

btOverlappingPairCache* LayeredBroadphase::getOverlappingPairCache() {
  return &cache_;
}
const btOverlappingPairCache* LayeredBroadphase::getOverlappingPairCache() const {
  return &cache_;
}

void LayeredBroadphase::getBroadphaseAabb(btVector3& aabb_min, btVector3& aabb_max) const {
  bool any = false;
  btDbvtVolume all;
  for (const auto& s : sets_) {
    if (s->tree.m_root == nullptr) continue;
    if (!any) {
      all = s->tree.m_root->volume;
      any = true;
    } else {
      Merge(all, s->tree.m_root->volume, all);
    }
  }
  if (!any) all = btDbvtVolume::FromCR(btVector3(0, 0, 0), 0);
  aabb_min = all.Mins();
  aabb_max = all.Maxs();
}

}  // namespace platform
