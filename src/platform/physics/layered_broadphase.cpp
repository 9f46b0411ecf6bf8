// LayeredBroadphase: btDbvt trees per layer set, walked pairwise where the layers allow, and
// flat lists of boxes for the moving sets that never meet themselves. Boxes are kept a
// little fat (Bullet's own broadphase margin) so that a body walking a few centimetres a
// step rarely has to move in its tree or list.
#include "platform/physics/layered_broadphase.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace platform {

// Index
//   Set, Proxy ........ the bodies of one layer set (a tree, or a list), and a body's entry
//   walkers ........... tree-walk callbacks: pairs, rays, boxes
//   LayeredBroadphase . proxies, the step's pairs, queries

// --- Set, Proxy --------------------------------------------------------------------------

struct LayeredBroadphase::Set {
  int group = 0;
  int mask = 0;
  bool fixed = false;  // static bodies: they only move when the game places them
  // A moving set whose bodies never meet each other (a crowd of soldiers) is never walked
  // against itself, so a tree would only serve walks against other sets. Its bodies' boxes
  // are kept side by side in memory instead: a body that walks out of its box costs a store,
  // not a removal from and a descent into a tree.
  bool flat = false;
  btDbvt tree;                       // a tree set's bodies
  std::vector<btDbvtVolume> boxes;   // a flat set's fat boxes, as tree leaves would keep them
  std::vector<Proxy*> members;       // whose they are, in the same order
  std::vector<unsigned char> moved;  // whose box was made or changed since the last step
  bool changed = false;              // any box made or changed since the last step
};

struct LayeredBroadphase::Proxy : btBroadphaseProxy {
  Proxy(const btVector3& lo, const btVector3& hi, void* user, int group, int mask)
      : btBroadphaseProxy(lo, hi, user, group, mask) {}
  Set* owner = nullptr;
  btDbvtNode* leaf = nullptr;  // in a tree set
  std::size_t slot = 0;        // in a flat set: where it is in the lists
  const btDbvtVolume& volume() const { return leaf != nullptr ? leaf->volume : owner->boxes[slot]; }
};

namespace {

// Bullet's broadphase margin: a moving box grows by this much each way when it leaves its
// leaf, so small steps stay inside the leaf.
constexpr btScalar kMargin = btScalar(0.05);

// Two flat sets are tested body against body while the shorter one has no more bodies than
// this (the allies' volumes against the soldiers); past it a tree of the shorter one is made
// for the step, so that two crowds never cost their product.
constexpr std::size_t kHandful = 32;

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

// An overlap the cache does not hold yet, smaller id first, kept aside so that it enters the
// cache in an order of the step's own rather than the order a walk met it in.
void keep_if_new(btOverlappingPairCache& cache, std::vector<ProxyPair>& fresh, btBroadphaseProxy* a,
                 btBroadphaseProxy* b) {
  if (cache.findPair(a, b) != nullptr) return;
  if (b->m_uniqueId < a->m_uniqueId) std::swap(a, b);
  fresh.emplace_back(a, b);
}

struct PairMaker : btDbvt::ICollide {
  PairMaker(btOverlappingPairCache& c, std::vector<ProxyPair>& f) : cache(c), fresh(f) {}
  void Process(const btDbvtNode* a, const btDbvtNode* b) override {
    keep_if_new(cache, fresh, static_cast<btBroadphaseProxy*>(a->data),
                static_cast<btBroadphaseProxy*>(b->data));
  }
  btOverlappingPairCache& cache;
  std::vector<ProxyPair>& fresh;
};

bool by_ids(const ProxyPair& x, const ProxyPair& y) {
  if (x.first->m_uniqueId != y.first->m_uniqueId) return x.first->m_uniqueId < y.first->m_uniqueId;
  return x.second->m_uniqueId < y.second->m_uniqueId;
}

// The leaves of a tree whose boxes overlap one box, as Bullet's collideTV finds them, on a
// stack kept from call to call (collideTV allocates one each time).
template <typename Found>
void each_leaf_over(const btDbvtNode* root, const btDbvtVolume& box,
                    std::vector<const btDbvtNode*>& stack, Found&& found) {
  if (root == nullptr) return;
  stack.clear();
  stack.push_back(root);
  while (!stack.empty()) {
    const btDbvtNode* n = stack.back();
    stack.pop_back();
    if (!Intersect(n->volume, box)) continue;
    if (n->isinternal()) {
      stack.push_back(n->childs[0]);
      stack.push_back(n->childs[1]);
    } else {
      found(n);
    }
  }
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
  // The world removes its bodies first; whatever is left goes with the sets.
  for (auto& s : sets_) {
    struct Free : btDbvt::ICollide {
      void Process(const btDbvtNode* leaf) override { delete static_cast<Proxy*>(leaf->data); }
    } free_proxy;
    if (s->tree.m_root != nullptr) btDbvt::enumLeaves(s->tree.m_root, free_proxy);
    for (Proxy* p : s->members) delete p;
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
  made->flat = !fixed && !sets_meet(group, mask, group, mask);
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
  Set& s = *sets_[static_cast<std::size_t>(set_for(group, mask, is_fixed(user)))];
  auto* p = new Proxy(aabb_min, aabb_max, user, group, mask);
  p->m_uniqueId = ++next_id_;
  p->owner = &s;
  const btDbvtVolume box = btDbvtVolume::FromMM(aabb_min, aabb_max);
  if (s.flat) {
    p->slot = s.members.size();
    s.boxes.push_back(box);
    s.members.push_back(p);
    s.moved.push_back(1);
  } else {
    p->leaf = s.tree.insert(box, p);
  }
  // Its pairs are found by the next step's walks.
  s.changed = true;
  return p;
}

void LayeredBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
  auto* p = static_cast<Proxy*>(proxy);
  cache_.removeOverlappingPairsContainingProxy(p, dispatcher);
  Set& s = *p->owner;
  if (s.flat) {
    // The last body takes its place, so that the lists stay whole.
    Proxy* last = s.members.back();
    s.boxes[p->slot] = s.boxes.back();
    s.members[p->slot] = last;
    s.moved[p->slot] = s.moved.back();
    last->slot = p->slot;
    s.boxes.pop_back();
    s.members.pop_back();
    s.moved.pop_back();
  } else {
    s.tree.remove(p->leaf);
  }
  delete p;
}

void LayeredBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabb_min,
                                const btVector3& aabb_max, btDispatcher*) {
  auto* p = static_cast<Proxy*>(proxy);
  Set& s = *p->owner;
  btDbvtVolume box = btDbvtVolume::FromMM(aabb_min, aabb_max);
  p->m_aabbMin = aabb_min;
  p->m_aabbMax = aabb_max;
  if (s.flat) {
    // What a tree leaf would keep (btDbvt::update): the box while it holds the body; after a
    // walk out of it, the body's box grown by the margin; after a jump, the body's box.
    btDbvtVolume& kept = s.boxes[p->slot];
    if (Intersect(kept, box)) {
      if (kept.Contain(box)) return;
      box.Expand(btVector3(kMargin, kMargin, kMargin));
    }
    kept = box;
    s.moved[p->slot] = 1;
    s.changed = true;
    return;
  }
  if (Intersect(p->leaf->volume, box)) {
    // A walk: nothing to do while the fat box holds it. The box is kept no fatter than this:
    // a pair lasts while the boxes overlap, and Bullet keeps the contact points of a pair
    // that is still there, even points a body left behind.
    if (s.tree.update(p->leaf, box, kMargin)) s.changed = true;
  } else {
    s.tree.update(p->leaf, box);  // a jump
    s.changed = true;
  }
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
    if (s->flat) {
      // The test a tree makes at each of its leaves.
      for (std::size_t k = 0; k < s->boxes.size(); ++k) {
        const btDbvtVolume& box = s->boxes[k];
        btVector3 bounds[2] = {box.Mins() - aabb_max, box.Maxs() - aabb_min};
        btScalar tmin = 1;
        if (btRayAabb2(from, callback.m_rayDirectionInverse, callback.m_signs, bounds, tmin, 0,
                       callback.m_lambda_max)) {
          callback.process(s->members[k]);
        }
      }
      continue;
    }
    s->tree.rayTestInternal(s->tree.m_root, from, to, callback.m_rayDirectionInverse,
                            callback.m_signs, callback.m_lambda_max, aabb_min, aabb_max, ray_stack_,
                            walker);
  }
}

void LayeredBroadphase::aabbTest(const btVector3& aabb_min, const btVector3& aabb_max,
                                 btBroadphaseAabbCallback& callback) {
  BoxWalker walker(callback);
  const btDbvtVolume box = btDbvtVolume::FromMM(aabb_min, aabb_max);
  for (auto& s : sets_) {
    for (std::size_t k = 0; k < s->boxes.size(); ++k)
      if (Intersect(s->boxes[k], box)) callback.process(s->members[k]);
    s->tree.collideTV(s->tree.m_root, box, walker);
  }
}

// Each body of a flat set against a tree set's leaves. A tree that kept its boxes since the
// last step can only meet the bodies whose boxes moved: the others met it then.
void LayeredBroadphase::walk_list_tree(const Set& list, const Set& tree) {
  if (tree.tree.m_root == nullptr) return;
  for (std::size_t k = 0; k < list.boxes.size(); ++k) {
    if (!tree.changed && list.moved[k] == 0) continue;
    Proxy* p = list.members[k];
    each_leaf_over(tree.tree.m_root, list.boxes[k], stack_, [&](const btDbvtNode* leaf) {
      keep_if_new(cache_, fresh_, p, static_cast<btBroadphaseProxy*>(leaf->data));
    });
  }
}

// Two flat sets: body against body while the shorter is a handful, else the longer against a
// tree of the shorter made for the step.
void LayeredBroadphase::walk_lists(const Set& a, const Set& b) {
  if (!a.changed && !b.changed) return;
  const Set& few = a.members.size() <= b.members.size() ? a : b;
  const Set& many = &few == &a ? b : a;
  if (few.members.size() <= kHandful) {
    for (std::size_t i = 0; i < few.boxes.size(); ++i) {
      for (std::size_t j = 0; j < many.boxes.size(); ++j) {
        if (few.moved[i] == 0 && many.moved[j] == 0) continue;
        if (Intersect(few.boxes[i], many.boxes[j]))
          keep_if_new(cache_, fresh_, few.members[i], many.members[j]);
      }
    }
    return;
  }
  step_tree_.clear();
  for (std::size_t i = 0; i < few.boxes.size(); ++i)
    step_tree_.insert(few.boxes[i], few.members[i]);
  for (std::size_t j = 0; j < many.boxes.size(); ++j) {
    Proxy* q = many.members[j];
    each_leaf_over(step_tree_.m_root, many.boxes[j], stack_, [&](const btDbvtNode* leaf) {
      keep_if_new(cache_, fresh_, q, static_cast<btBroadphaseProxy*>(leaf->data));
    });
  }
}

void LayeredBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
  fresh_.clear();
  PairMaker maker(cache_, fresh_);
  for (const auto& [i, j] : walks_) {
    Set& a = *sets_[static_cast<std::size_t>(i)];
    Set& b = *sets_[static_cast<std::size_t>(j)];
    // Pairs only leave the cache when their boxes part or a body goes, so two sets whose
    // boxes all stayed as they were have no pair to add.
    if (!a.changed && !b.changed) continue;
    if (!a.flat && !b.flat) {
      // Bullet's tree walk: the same root twice is the set against itself, each pair once.
      a.tree.collideTTpersistentStack(a.tree.m_root, b.tree.m_root, maker);
    } else if (a.flat && b.flat) {
      walk_lists(a, b);
    } else {
      walk_list_tree(a.flat ? a : b, a.flat ? b : a);
    }
  }
  // New pairs enter the cache in the order of their bodies' ids. The cache's order is the
  // order the narrow phase makes contact manifolds in and the solver meets them in, so this
  // keeps the simulation the same whatever shape the trees are in, or whether a set is a
  // tree at all. (Bullet's sortOverlappingPairs would free every pair's algorithm and with
  // it the contact points the bodies rest on.)
  std::sort(fresh_.begin(), fresh_.end(), by_ids);
  for (const auto& [a, b] : fresh_) cache_.addOverlappingPair(a, b);
  // Pairs whose fat boxes no longer overlap. Removal moves the last pair into the gap.
  btBroadphasePairArray& pairs = cache_.getOverlappingPairArray();
  for (int k = 0; k < pairs.size();) {
    const auto* a = static_cast<const Proxy*>(pairs[k].m_pProxy0);
    const auto* b = static_cast<const Proxy*>(pairs[k].m_pProxy1);
    if (Intersect(a->volume(), b->volume())) {
      ++k;
    } else {
      cache_.removeOverlappingPair(pairs[k].m_pProxy0, pairs[k].m_pProxy1, dispatcher);
    }
  }
  for (auto& s : sets_) {
    s->changed = false;
    std::fill(s->moved.begin(), s->moved.end(), 0);
    // Moving trees lose their shape as their bodies walk; a few passes a step keep them tidy.
    if (!s->fixed && s->tree.m_leaves > 0) s->tree.optimizeIncremental(1 + s->tree.m_leaves / 100);
  }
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
  auto take = [&](const btDbvtVolume& v) {
    if (!any) {
      all = v;
      any = true;
    } else {
      Merge(all, v, all);
    }
  };
  for (const auto& s : sets_) {
    if (s->tree.m_root != nullptr) take(s->tree.m_root->volume);
    for (const btDbvtVolume& box : s->boxes) take(box);
  }
  if (!any) all = btDbvtVolume::FromCR(btVector3(0, 0, 0), 0);
  aabb_min = all.Mins();
  aabb_max = all.Maxs();
}

}  // namespace platform
