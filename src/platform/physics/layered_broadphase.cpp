// LayeredBroadphase: btDbvt trees per layer set, walked pairwise where the layers allow.
// Boxes are kept a little fat (Bullet's own broadphase margin) so that a body walking a few
// centimetres a step rarely has to move in its tree.
#include "platform/physics/layered_broadphase.h"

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
  // A moving set whose bodies never meet each other (a crowd of soldiers) is never walked
  // against itself, so a tree would only serve walks against other sets; its bodies are
  // kept in a list instead, and a body that walks out of its box costs a store, not a
  // removal from and a descent into a tree.
  bool flat = false;
  btDbvt tree;
  std::vector<Proxy*> members;  // a flat set's bodies
};

struct LayeredBroadphase::Proxy : btBroadphaseProxy {
  Proxy(const btVector3& lo, const btVector3& hi, void* user, int group, int mask)
      : btBroadphaseProxy(lo, hi, user, group, mask) {}
  btDbvtNode* leaf = nullptr;  // in a tree's set
  btDbvtVolume box;            // in a flat set: its fat box, kept as a tree leaf keeps it
  int set = 0;
  std::size_t slot = 0;  // in a flat set: where it is in the members
  const btDbvtVolume& volume() const { return leaf != nullptr ? leaf->volume : box; }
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

struct PairMaker : btDbvt::ICollide {
  explicit PairMaker(btOverlappingPairCache& c) : cache(c) {}
  void Process(const btDbvtNode* a, const btDbvtNode* b) override {
    cache.addOverlappingPair(static_cast<btBroadphaseProxy*>(a->data),
                             static_cast<btBroadphaseProxy*>(b->data));
  }
  btOverlappingPairCache& cache;
};

struct RayWalker : btDbvt::ICollide {
  explicit RayWalker(btBroadphaseRayCallback& c) : callback(c) {}
  void Process(const btDbvtNode* leaf) override {
    callback.process(static_cast<const btBroadphaseProxy*>(leaf->data));
  }
  btBroadphaseRayCallback& callback;
};

// Pairs of one flat set's body with the leaves of a tree.
struct BodyPairMaker : btDbvt::ICollide {
  BodyPairMaker(btOverlappingPairCache& c, btBroadphaseProxy* b) : cache(c), body(b) {}
  void Process(const btDbvtNode* leaf) override {
    cache.addOverlappingPair(body, static_cast<btBroadphaseProxy*>(leaf->data));
  }
  btOverlappingPairCache& cache;
  btBroadphaseProxy* body;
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
  const int set = set_for(group, mask, is_fixed(user));
  auto* p = new Proxy(aabb_min, aabb_max, user, group, mask);
  p->m_uniqueId = ++next_id_;
  p->set = set;
  Set& s = *sets_[static_cast<std::size_t>(set)];
  if (s.flat) {
    p->box = btDbvtVolume::FromMM(aabb_min, aabb_max);
    p->slot = s.members.size();
    s.members.push_back(p);
  } else {
    p->leaf = s.tree.insert(btDbvtVolume::FromMM(aabb_min, aabb_max), p);
  }
  // Its pairs are found by the next step's walks.
  return p;
}

void LayeredBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
  auto* p = static_cast<Proxy*>(proxy);
  cache_.removeOverlappingPairsContainingProxy(p, dispatcher);
  Set& s = *sets_[static_cast<std::size_t>(p->set)];
  if (s.flat) {
    // The last member takes its place, so that the list stays whole.
    Proxy* last = s.members.back();
    s.members[p->slot] = last;
    last->slot = p->slot;
    s.members.pop_back();
  } else {
    s.tree.remove(p->leaf);
  }
  delete p;
}

void LayeredBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabb_min,
                                const btVector3& aabb_max, btDispatcher*) {
  auto* p = static_cast<Proxy*>(proxy);
  Set& s = *sets_[static_cast<std::size_t>(p->set)];
  btDbvtVolume box = btDbvtVolume::FromMM(aabb_min, aabb_max);
  if (s.flat) {
    // The box a tree leaf would have: kept while it holds the body, else the body's box
    // grown by the margin after a walk, and exactly the body's box after a jump.
    if (Intersect(p->box, box)) {
      if (!p->box.Contain(box)) {
        box.Expand(btVector3(kMargin, kMargin, kMargin));
        p->box = box;
      }
    } else {
      p->box = box;
    }
    p->m_aabbMin = aabb_min;
    p->m_aabbMax = aabb_max;
    return;
  }
  btDbvt& tree = s.tree;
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
    if (s->flat) {
      // The test a tree makes at each of its leaves.
      for (Proxy* p : s->members) {
        btVector3 bounds[2] = {p->box.Mins() - aabb_max, p->box.Maxs() - aabb_min};
        btScalar tmin = 1;
        if (btRayAabb2(from, callback.m_rayDirectionInverse, callback.m_signs, bounds, tmin, 0,
                       callback.m_lambda_max)) {
          callback.process(p);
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
    for (Proxy* p : s->members) {
      if (Intersect(p->box, box)) callback.process(p);
    }
    s->tree.collideTV(s->tree.m_root, box, walker);
  }
}

void LayeredBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
  PairMaker maker(cache_);
  for (const auto& [i, j] : walks_) {
    Set& a = *sets_[static_cast<std::size_t>(i)];
    Set& b = *sets_[static_cast<std::size_t>(j)];
    if (!a.flat && !b.flat) {
      // Bullet's tree walk: the same root twice is the set against itself, each pair once.
      a.tree.collideTTpersistentStack(a.tree.m_root, b.tree.m_root, maker);
    } else if (a.flat != b.flat) {
      // Each body of the list against the other set's tree.
      const Set& list = a.flat ? a : b;
      const Set& tree = a.flat ? b : a;
      if (tree.tree.m_root == nullptr) continue;
      for (Proxy* p : list.members) {
        BodyPairMaker body(cache_, p);
        tree.tree.collideTV(tree.tree.m_root, p->box, body);
      }
    } else {
      walk_lists(a, b);
    }
  }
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
  // Moving trees lose their shape as their bodies walk; a few passes a step keep them tidy.
  for (auto& s : sets_)
    if (!s->fixed && s->tree.m_leaves > 0) s->tree.optimizeIncremental(1 + s->tree.m_leaves / 100);
}

// Two lists against each other: each body of the shorter against every body of the longer
// while the shorter is a handful (the allies' volumes against the soldiers); past that a
// tree of the shorter one, made again for this step, so that two crowds never cost their
// product.
void LayeredBroadphase::walk_lists(const Set& a, const Set& b) {
  const Set& few = a.members.size() <= b.members.size() ? a : b;
  const Set& many = &few == &a ? b : a;
  constexpr std::size_t kHandful = 32;
  if (few.members.size() <= kHandful) {
    for (Proxy* p : few.members) {
      for (Proxy* q : many.members) {
        if (Intersect(p->box, q->box)) cache_.addOverlappingPair(p, q);
      }
    }
    return;
  }
  btDbvt tree;
  for (Proxy* p : few.members) tree.insert(p->box, p);
  for (Proxy* q : many.members) {
    BodyPairMaker body(cache_, q);
    tree.collideTV(tree.m_root, q->box, body);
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
    for (const Proxy* p : s->members) take(p->box);
  }
  if (!any) all = btDbvtVolume::FromCR(btVector3(0, 0, 0), 0);
  aabb_min = all.Mins();
  aabb_max = all.Maxs();
}

}  // namespace platform
