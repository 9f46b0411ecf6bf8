// The Bullet broadphase of our physics world: the bodies of each layer set (those that share
// a layer, a mask and whether they are static) kept together, and two sets walked against
// each other only when the layer rule lets their bodies meet. A crowd on one layer whose
// mask leaves its own layer out is never walked against itself, so its members' overlaps are
// never found, let alone turned into pairs, and its boxes are kept in a flat list rather
// than a tree. Leans on Bullet's btDbvt and its hashed pair cache; the layer rule is
// Bullet's own group/mask test.
#pragma once

#include <btBulletCollisionCommon.h>

#include <memory>
#include <utility>
#include <vector>

namespace platform {

class LayeredBroadphase final : public btBroadphaseInterface {
 public:
  LayeredBroadphase();
  ~LayeredBroadphase() override;
  LayeredBroadphase(const LayeredBroadphase&) = delete;
  LayeredBroadphase& operator=(const LayeredBroadphase&) = delete;

  btBroadphaseProxy* createProxy(const btVector3& aabb_min, const btVector3& aabb_max,
                                 int shape_type, void* user, int group, int mask,
                                 btDispatcher* dispatcher) override;
  void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
  void setAabb(btBroadphaseProxy* proxy, const btVector3& aabb_min, const btVector3& aabb_max,
               btDispatcher* dispatcher) override;
  void getAabb(btBroadphaseProxy* proxy, btVector3& aabb_min, btVector3& aabb_max) const override;
  void rayTest(const btVector3& from, const btVector3& to, btBroadphaseRayCallback& callback,
               const btVector3& aabb_min = btVector3(0, 0, 0),
               const btVector3& aabb_max = btVector3(0, 0, 0)) override;
  void aabbTest(const btVector3& aabb_min, const btVector3& aabb_max,
                btBroadphaseAabbCallback& callback) override;
  // New pairs from the tree walks the layers allow, then the pairs whose boxes came apart go.
  void calculateOverlappingPairs(btDispatcher* dispatcher) override;
  btOverlappingPairCache* getOverlappingPairCache() override;
  const btOverlappingPairCache* getOverlappingPairCache() const override;
  void getBroadphaseAabb(btVector3& aabb_min, btVector3& aabb_max) const override;
  void printStats() override {}

  // For tests and benchmarks: how many layer sets there are, and how many walks a step makes
  // between them.
  std::size_t set_count() const { return sets_.size(); }
  std::size_t walk_count() const { return walks_.size(); }

 private:
  struct Set;
  struct Proxy;
  int set_for(int group, int mask, bool fixed);  // the set's index, made if new
  void walk_list_tree(const Set& list, const Set& tree);
  void walk_lists(const Set& a, const Set& b);

  btHashedOverlappingPairCache cache_;
  std::vector<std::unique_ptr<Set>> sets_;  // in the order first met: walks are deterministic
  std::vector<std::pair<int, int>> walks_;  // pairs of sets whose bodies may meet (i <= j)
  btAlignedObjectArray<const btDbvtNode*> ray_stack_;
  // A step's pairs that the cache lacks, smaller id first (the cache's own order).
  std::vector<std::pair<btBroadphaseProxy*, btBroadphaseProxy*>> fresh_;
  std::vector<const btDbvtNode*> stack_;  // scratch for a box's descent through a tree
  btDbvt step_tree_;                      // scratch: two long lists meet through a tree of one
  int next_id_ = 0;
};

}  // namespace platform
