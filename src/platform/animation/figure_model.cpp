// Reading a skinned figure out of a .glb with tinygltf, checking every count and offset
// before it is used, and sampling its clips into skinning matrices.
#include "platform/animation/figure_model.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <fstream>  // tinygltf writes files with it, and does not include it
#include <functional>

#include "platform/core/assets.h"

// The library reads only what is handed to it: no file system (a buffer naming an outside
// file is refused, never read) and no image decoder (figures are painted by material colours).
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#define TINYGLTF_NO_FS
#include <tiny_gltf.h>

namespace platform {
namespace {

using tinygltf::Accessor;
using tinygltf::Model;

// A .glb is parsed by tinygltf, turned into a FigureModel by Reader, and later posed by
// pose_figure. Anything Reader cannot accept is thrown as this type through refuse, and
// load_figure catches it and hands back the reason as text. Vertices are stored with x mirrored
// while joints and clips stay in the file's axes, so pose_figure mirrors its finished matrices to
// match. Joints are stored parents first, which lets posing run in a single pass.
struct Refused {
  std::string why;
};

[[noreturn]] void refuse(std::string why) {
  throw Refused{std::move(why)};
}

// A type not listed gives 0, which matches no width the readers ask for, so read_accessor refuses
// it.
int components_of(int type) {
  switch (type) {
    case TINYGLTF_TYPE_SCALAR:
      return 1;
    case TINYGLTF_TYPE_VEC2:
      return 2;
    case TINYGLTF_TYPE_VEC3:
      return 3;
    case TINYGLTF_TYPE_VEC4:
      return 4;
    case TINYGLTF_TYPE_MAT4:
      return 16;
    default:
      return 0;
  }
}

// As with the widths, 0 marks a kind that cannot be read, and read_accessor turns it into a
// refusal before any offset is worked out.
int bytes_of(int component_type) {
  switch (component_type) {
    case TINYGLTF_COMPONENT_TYPE_BYTE:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
      return 1;
    case TINYGLTF_COMPONENT_TYPE_SHORT:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
      return 2;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
    case TINYGLTF_COMPONENT_TYPE_FLOAT:
      return 4;
    default:
      return 0;
  }
}

// An accessor's numbers as floats (integers as they are, or 0..1 when normalized), after
// checking that every element lies inside its buffer. `want` is the element's width.
std::vector<float> read_accessor(const Model& m, int index, int want, const char* what,
                                 std::size_t max_count) {
  if (index < 0 || static_cast<std::size_t>(index) >= m.accessors.size()) {
    refuse(std::string(what) + " names no accessor");
  }
  const Accessor& a = m.accessors[static_cast<std::size_t>(index)];
  const int n = components_of(a.type), size = bytes_of(a.componentType);
  if (n != want || size == 0) refuse(std::string(what) + " has the wrong kind of numbers");
  // The limit is tested before the output is allocated, so a huge count written in a small file
  // cannot ask for that much memory.
  if (a.count > max_count) {
    refuse(std::string(what) + " has " + std::to_string(a.count) + " elements, more than " +
           std::to_string(max_count));
  }
  // A sparse accessor keeps replacement values elsewhere; reading its plain view alone would give
  // wrong numbers without notice.
  if (a.sparse.isSparse) refuse(std::string(what) + " is sparse");
  std::vector<float> out(a.count * static_cast<std::size_t>(n), 0.0f);
  // An empty accessor must leave here, because a.count - 1 below would wrap round to a huge
  // number.
  if (a.count == 0) return out;
  if (a.bufferView < 0 || static_cast<std::size_t>(a.bufferView) >= m.bufferViews.size()) {
    refuse(std::string(what) + " names no buffer view");
  }
  const auto& view = m.bufferViews[static_cast<std::size_t>(a.bufferView)];
  if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= m.buffers.size()) {
    refuse(std::string(what) + " names no buffer");
  }
  const auto& buffer = m.buffers[static_cast<std::size_t>(view.buffer)].data;
  const std::size_t element = static_cast<std::size_t>(n) * static_cast<std::size_t>(size);
  // A stride of 0 means the elements are packed with no gap. Three floats then step by 12 bytes,
  // while interleaved data gives its own larger step.
  const std::size_t stride = view.byteStride != 0 ? view.byteStride : element;
  if (stride < element) refuse(std::string(what) + " has a stride shorter than its elements");
  // The last element needs only its own bytes, not a whole stride. Three elements of 12 bytes at
  // stride 16 take 16 * 2 + 12 = 44 bytes, not 48.
  const std::size_t span = a.byteOffset + stride * (a.count - 1) + element;
  // The view's offset is compared first, so the subtraction after it cannot go below zero and
  // wrap.
  if (view.byteOffset > buffer.size() || view.byteLength > buffer.size() - view.byteOffset ||
      a.byteOffset > view.byteLength || span > view.byteLength) {
    refuse(std::string(what) + " reaches outside its buffer");
  }
  const unsigned char* base = buffer.data() + view.byteOffset + a.byteOffset;
  for (std::size_t i = 0; i < a.count; ++i) {
    const unsigned char* e = base + i * stride;
    for (int c = 0; c < n; ++c) {
      const unsigned char* p = e + c * size;
      float v = 0;
      switch (a.componentType) {
        case TINYGLTF_COMPONENT_TYPE_FLOAT:
          // The bytes may sit at any alignment, so they are copied out rather than read through a
          // float pointer. The other wide types below do the same.
          std::memcpy(&v, p, 4);
          break;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
          v = static_cast<float>(*p);
          break;
        case TINYGLTF_COMPONENT_TYPE_BYTE:
          v = static_cast<float>(static_cast<signed char>(*p));
          break;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
          std::uint16_t s;
          std::memcpy(&s, p, 2);
          v = static_cast<float>(s);
          break;
        }
        case TINYGLTF_COMPONENT_TYPE_SHORT: {
          std::int16_t s;
          std::memcpy(&s, p, 2);
          v = static_cast<float>(s);
          break;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
          std::uint32_t s;
          std::memcpy(&s, p, 4);
          // A float holds whole numbers exactly up to 16777216; larger ones may be rounded.
          v = static_cast<float>(s);
          break;
        }
        default:
          break;
      }
      if (a.normalized) {
        switch (a.componentType) {
          case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            v /= 255.0f;
            break;
          case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
            v /= 65535.0f;
            break;
          case TINYGLTF_COMPONENT_TYPE_BYTE:
            // The signed range has one more step below zero than above: -128 / 127 is just under
            // -1, so it is held at -1. The same is done for shorts.
            v = std::max(v / 127.0f, -1.0f);
            break;
          case TINYGLTF_COMPONENT_TYPE_SHORT:
            v = std::max(v / 32767.0f, -1.0f);
            break;
          default:
            break;
        }
      }
      // Only float data can fail this. One such number would spread through the bounds, the
      // normals and the skinning matrices.
      if (!std::isfinite(v)) refuse(std::string(what) + " holds a number that is not finite");
      out[i * static_cast<std::size_t>(n) + static_cast<std::size_t>(c)] = v;
    }
  }
  return out;
}

// Integers of an index or joint accessor must be integers of the file, never floats.
bool integer_accessor(const Model& m, int index) {
  const Accessor& a = m.accessors[static_cast<std::size_t>(index)];
  return a.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT;
}

Mat4 node_local(const tinygltf::Node& n) {
  // A matrix, when given, is taken whole and the separate parts are not looked at. glTF and Mat4
  // both store columns one after another, so the numbers are copied straight across.
  if (n.matrix.size() == 16) {
    Mat4 out;
    for (int i = 0; i < 16; ++i)
      out.m[i] = static_cast<float>(n.matrix[static_cast<std::size_t>(i)]);
    return out;
  }
  Vec3 t, s = Vec3::one();
  Quat r = Quat::identity();
  if (n.translation.size() == 3) {
    t = {static_cast<float>(n.translation[0]), static_cast<float>(n.translation[1]),
         static_cast<float>(n.translation[2])};
  }
  if (n.rotation.size() == 4) {
    r = Quat{static_cast<float>(n.rotation[0]), static_cast<float>(n.rotation[1]),
             static_cast<float>(n.rotation[2]), static_cast<float>(n.rotation[3])}
            .normalized();
  }
  if (n.scale.size() == 3) {
    s = {static_cast<float>(n.scale[0]), static_cast<float>(n.scale[1]),
         static_cast<float>(n.scale[2])};
  }
  return Mat4::trs(t, r, s);
}

// glTF axes to ours and back: x mirrored. M' = C * M * C with C = diag(-1, 1, 1, 1).
Mat4 mirror_x(const Mat4& m) {
  Mat4 out = m;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      // Only entries in the first row or the first column, but not in both, change sign. The x of
      // a translation, at m[12], is flipped; m[0] would be flipped twice and so stays.
      if ((r == 0) != (c == 0)) out.m[c * 4 + r] = -m.m[c * 4 + r];
    }
  }
  return out;
}

// The small tolerance lets through nodes that differ from identity only by rounding.
bool is_identity(const Mat4& m) {
  const Mat4 one = Mat4::identity();
  for (int i = 0; i < 16; ++i) {
    if (std::fabs(m.m[i] - one.m[i]) > 1e-5f) return false;
  }
  return true;
}

// Values outside 0..1 are held at the ends, and the rest go to the nearest step: 0.5 gives 127.5,
// which rounds to 128.
std::uint8_t to_byte(float v) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// One Reader serves one file, because its tables are filled step by step by a single read. It
// keeps only a reference to the parsed Model, which must outlive it.
class Reader {
 public:
  explicit Reader(const Model& m) : m_(m) {}

  // The order is fixed: the skeleton needs the parents, and both meshes and clips need the tables
  // that turn nodes and skin joints into the figure's joint indices.
  FigureModel read(std::string name) {
    FigureModel out;
    out.name = std::move(name);
    find_parents();
    read_skeleton(out);
    read_meshes(out);
    read_clips(out);
    return out;
  }

 private:
  // The file lists children only, so this turns the lists round into one parent per node, with -1
  // for a root. Later climbs rely on every chain ending, which the second loop makes sure of.
  void find_parents() {
    parent_.assign(m_.nodes.size(), -1);
    for (std::size_t i = 0; i < m_.nodes.size(); ++i) {
      for (const int c : m_.nodes[i].children) {
        if (c < 0 || static_cast<std::size_t>(c) >= m_.nodes.size()) {
          refuse("node " + std::to_string(i) + " has a child that is no node");
        }
        // This also catches a node that is its own child and a child listed twice under the same
        // parent.
        if (parent_[static_cast<std::size_t>(c)] != -1 || static_cast<std::size_t>(c) == i) {
          refuse("node " + std::to_string(c) + " has more than one parent");
        }
        parent_[static_cast<std::size_t>(c)] = static_cast<int>(i);
      }
    }
    // A loop of parents would never reach a root.
    for (std::size_t i = 0; i < m_.nodes.size(); ++i) {
      int p = parent_[i];
      for (std::size_t steps = 0; p != -1; ++steps) {
        // A chain without a loop cannot be longer than the number of nodes, so more steps than
        // that prove a loop.
        if (steps > m_.nodes.size()) refuse("the nodes' parents go round in a loop");
        p = parent_[static_cast<std::size_t>(p)];
      }
    }
  }

  Mat4 global(int node) const {
    Mat4 out = Mat4::identity();
    for (int n = node; n != -1; n = parent_[static_cast<std::size_t>(n)]) {
      out = node_local(m_.nodes[static_cast<std::size_t>(n)]) * out;
    }
    return out;
  }

  // Joints are stored by depth rather than in the skin's order. joint_of_node_ leads from a file
  // node to the stored joint, and skin_slot_ from the number a vertex carries to the same joint.
  void read_skeleton(FigureModel& out) {
    if (m_.skins.size() > 1)
      refuse("it has " + std::to_string(m_.skins.size()) + " skins, not one");
    joint_of_node_.assign(m_.nodes.size(), -1);
    if (m_.skins.empty()) {
      // An unskinned figure (a rug) hangs from one fixed joint.
      out.joints.push_back(
          {"root", -1, {}, Quat::identity(), Vec3::one(), Mat4::identity(), Mat4::identity()});
      // Setting this now makes rigid_joint_for use the root for its meshes instead of adding a
      // second fixed joint.
      rigid_joint_ = 0;
      return;
    }
    const tinygltf::Skin& skin = m_.skins[0];
    if (skin.joints.empty()) refuse("its skin has no joints");
    if (skin.joints.size() > static_cast<std::size_t>(kMaxFigureJoints)) {
      refuse("its skin has " + std::to_string(skin.joints.size()) + " joints, more than " +
             std::to_string(kMaxFigureJoints));
    }
    std::vector<float> inverse;
    if (skin.inverseBindMatrices >= 0) {
      inverse = read_accessor(m_, skin.inverseBindMatrices, 16, "the skin's bind matrices",
                              skin.joints.size());
      // read_accessor has already refused too many matrices; this refuses too few, which would
      // make the copy below run past the end.
      if (inverse.size() != skin.joints.size() * 16) {
        refuse("the skin's bind matrices do not match its joints");
      }
    }
    // Joints in an order where each parent joint comes first.
    std::vector<int> nodes;
    for (const int n : skin.joints) {
      if (n < 0 || static_cast<std::size_t>(n) >= m_.nodes.size()) refuse("a joint is no node");
      if (joint_of_node_[static_cast<std::size_t>(n)] != -1) refuse("a joint is listed twice");
      // The value -2 marks a joint that is listed but not yet stored. It differs from -1, so a
      // second listing is noticed, and it is still negative, so it is never taken for an index.
      joint_of_node_[static_cast<std::size_t>(n)] = -2;
      nodes.push_back(n);
    }
    auto depth = [&](int n) {
      int d = 0;
      for (int p = parent_[static_cast<std::size_t>(n)]; p != -1;
           p = parent_[static_cast<std::size_t>(p)])
        ++d;
      return d;
    };
    std::vector<std::size_t> order(nodes.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // A parent is always less deep than its child, so sorting by depth stores it first. Depths 2,
    // 0, 1 give the order 1, 2, 0. The stable sort keeps the skin's own order among equals.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      return depth(nodes[a]) < depth(nodes[b]);
    });
    for (const std::size_t i : order) {
      const int n = nodes[i];
      const tinygltf::Node& node = m_.nodes[static_cast<std::size_t>(n)];
      FigureJoint j;
      j.name = node.name;
      // The nearest joint above it, and the plain nodes between (kept as its base).
      int p = parent_[static_cast<std::size_t>(n)];
      Mat4 between = Mat4::identity();
      // Any joint above this one was stored earlier in the loop and has an index of 0 or more, so
      // a negative value here means a plain node to climb through.
      while (p != -1 && joint_of_node_[static_cast<std::size_t>(p)] < 0) {
        between = node_local(m_.nodes[static_cast<std::size_t>(p)]) * between;
        p = parent_[static_cast<std::size_t>(p)];
      }
      if (p != -1) {
        j.parent = joint_of_node_[static_cast<std::size_t>(p)];
        // pose_figure applies base only to joints without a parent, so a real transform between
        // two joints would be lost. Plain nodes that change nothing are let through.
        if (!is_identity(between)) {
          refuse("joint '" + node.name + "' hangs from its parent joint through a plain node");
        }
      } else {
        j.base = between;
      }
      // A clip replaces a joint's rotation or translation separately, so the joint must be given
      // in those parts.
      if (node.matrix.size() == 16) refuse("joint '" + node.name + "' is given as a matrix");
      if (node.translation.size() == 3) {
        j.translation = {static_cast<float>(node.translation[0]),
                         static_cast<float>(node.translation[1]),
                         static_cast<float>(node.translation[2])};
      }
      if (node.rotation.size() == 4) {
        j.rotation =
            Quat{static_cast<float>(node.rotation[0]), static_cast<float>(node.rotation[1]),
                 static_cast<float>(node.rotation[2]), static_cast<float>(node.rotation[3])}
                .normalized();
      }
      if (node.scale.size() == 3) {
        j.scale = {static_cast<float>(node.scale[0]), static_cast<float>(node.scale[1]),
                   static_cast<float>(node.scale[2])};
      }
      if (!inverse.empty()) {
        // The matrices follow the skin's own order, so they are picked by i, the place in the
        // skin, and not by the place in the sorted list.
        for (int k = 0; k < 16; ++k)
          j.inverse_bind.m[k] = inverse[i * 16 + static_cast<std::size_t>(k)];
      }
      // The index is taken before the push, so it is the place this joint is about to fill. Deeper
      // joints later in the loop find it here as their parent.
      joint_of_node_[static_cast<std::size_t>(n)] = static_cast<int>(out.joints.size());
      skin_slot_.push_back(static_cast<int>(out.joints.size()));
      out.joints.push_back(std::move(j));
    }
    // skin_slot_ was filled in sorted order; index it by the skin's own order.
    std::vector<int> by_skin(nodes.size());
    // With the order 1, 2, 0 the list was filled as 0, 1, 2. Skin joint 1 was stored at 0, joint 2
    // at 1 and joint 0 at 2, so the list by skin order is 2, 0, 1.
    for (std::size_t k = 0; k < order.size(); ++k) by_skin[order[k]] = skin_slot_[k];
    skin_slot_ = std::move(by_skin);
  }

  // Objects parented to a bone come out as unskinned meshes below the joint's node: they
  // ride on that joint (or, with none above them, on a fixed one).
  int rigid_joint_for(int node, FigureModel& out, Mat4& to_bind) {
    // chain gathers the transforms from the mesh's node up to, but not including, the joint that
    // carries it, so the joint's own movement is not counted twice.
    Mat4 chain = node_local(m_.nodes[static_cast<std::size_t>(node)]);
    for (int p = parent_[static_cast<std::size_t>(node)]; p != -1;
         p = parent_[static_cast<std::size_t>(p)]) {
      const int j = joint_of_node_[static_cast<std::size_t>(p)];
      if (j >= 0) {
        // The inverse of inverse_bind is the joint's place in the bind pose. Vertices put there
        // are brought back by inverse_bind when posed, which leaves the joint's movement times
        // chain, so the mesh rides along rigidly.
        to_bind = out.joints[static_cast<std::size_t>(j)].inverse_bind.inverse() * chain;
        return j;
      }
      chain = node_local(m_.nodes[static_cast<std::size_t>(p)]) * chain;
    }
    // The fixed joint is made at the first need and then shared. It is added behind the existing
    // joints, so their indices, already held in the tables, stay right.
    if (rigid_joint_ < 0) {
      if (out.joints.size() >= static_cast<std::size_t>(kMaxFigureJoints)) {
        refuse("it has more joints than a figure may have");
      }
      rigid_joint_ = static_cast<int>(out.joints.size());
      out.joints.push_back(
          {"fixed", -1, {}, Quat::identity(), Vec3::one(), Mat4::identity(), Mat4::identity()});
    }
    to_bind = chain;
    return rigid_joint_;
  }

  // The walk goes over nodes, not meshes: a mesh used by two nodes is read twice, each time with
  // that node's placing, and a mesh no node uses is left out.
  void read_meshes(FigureModel& out) {
    for (std::size_t n = 0; n < m_.nodes.size(); ++n) {
      const tinygltf::Node& node = m_.nodes[n];
      if (node.mesh < 0) continue;
      if (static_cast<std::size_t>(node.mesh) >= m_.meshes.size()) refuse("a node names no mesh");
      const bool skinned = node.skin >= 0;
      if (skinned && (node.skin != 0 || m_.skins.empty())) refuse("a mesh names no skin");
      // For a skinned mesh this stays identity, since in glTF the joints alone place it and its
      // node's own transform does not count.
      Mat4 to_bind = Mat4::identity();
      const int rigid = skinned ? -1 : rigid_joint_for(static_cast<int>(n), out, to_bind);
      for (const auto& prim : m_.meshes[static_cast<std::size_t>(node.mesh)].primitives) {
        read_primitive(out, prim, skinned, rigid, to_bind);
      }
    }
    // This also covers the front() below: an index is stored only when it points at a vertex, so
    // having indices means there is at least one vertex.
    if (out.indices.empty()) refuse("it has no triangles");
    out.low = out.high = out.vertices.front().position;
    // The bounds cover the stored vertices, mirrored and in the bind pose; a clip may carry the
    // figure outside them.
    for (const FigureVertex& v : out.vertices) {
      out.low = {std::min(out.low.x, v.position.x), std::min(out.low.y, v.position.y),
                 std::min(out.low.z, v.position.z)};
      out.high = {std::max(out.high.x, v.position.x), std::max(out.high.y, v.position.y),
                  std::max(out.high.z, v.position.z)};
    }
  }

  int attribute(const tinygltf::Primitive& p, const char* name) {
    // The -1 for a missing attribute lets callers tell optional ones, such as colours, from those
    // they must refuse without.
    const auto it = p.attributes.find(name);
    return it == p.attributes.end() ? -1 : it->second;
  }

  void read_primitive(FigureModel& out, const tinygltf::Primitive& prim, bool skinned, int rigid,
                      const Mat4& to_bind) {
    // Other kinds of primitive are passed over, not refused, so a file may hold stray lines beside
    // its triangles. A mode of -1 is read as triangles.
    if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1) return;  // points, lines
    const int pos_at = attribute(prim, "POSITION"), normal_at = attribute(prim, "NORMAL");
    if (pos_at < 0 || normal_at < 0) refuse("a mesh has no positions or no normals");
    // This is what remains of the limit for the whole figure, not for one mesh. read_accessor
    // refuses more than this, so the total stays within the limit and the next subtraction cannot
    // wrap.
    const std::size_t room = kMaxFigureVertices - out.vertices.size();
    const std::vector<float> pos = read_accessor(m_, pos_at, 3, "a mesh's positions", room);
    const std::size_t count = pos.size() / 3;
    const std::vector<float> normal = read_accessor(m_, normal_at, 3, "a mesh's normals", room);
    if (normal.size() != pos.size()) refuse("a mesh's normals do not match its positions");
    std::vector<float> colour;
    if (const int c = attribute(prim, "COLOR_0"); c >= 0) {
      const Accessor& a = m_.accessors.at(static_cast<std::size_t>(c));
      // Any width other than 3 is asked for as 4, so colours of an unfit width are refused inside
      // read_accessor.
      colour = read_accessor(m_, c, components_of(a.type) == 3 ? 3 : 4, "a mesh's colours", room);
      if (colour.size() / (components_of(a.type) == 3 ? 3 : 4) != count) {
        refuse("a mesh's colours do not match its positions");
      }
    }
    // A mesh of no vertices has no colours by this point, so the division never meets a zero
    // count. Twelve numbers over four vertices give a width of 3.
    const int colour_width = colour.empty() ? 0 : static_cast<int>(colour.size() / count);
    std::vector<float> joints, weights;
    if (skinned) {
      const int j = attribute(prim, "JOINTS_0"), w = attribute(prim, "WEIGHTS_0");
      if (j < 0 || w < 0) refuse("a skinned mesh has no joints or weights");
      if (!integer_accessor(m_, j)) refuse("a mesh's joints are not integers");
      joints = read_accessor(m_, j, 4, "a mesh's joints", room);
      weights = read_accessor(m_, w, 4, "a mesh's weights", room);
      if (joints.size() != pos.size() / 3 * 4 || weights.size() != joints.size()) {
        refuse("a mesh's joints or weights do not match its positions");
      }
    }
    // White leaves vertex colours as they are, so a mesh without a material shows them alone, and
    // one without either is white.
    float base[4] = {1, 1, 1, 1};
    if (prim.material >= 0) {
      if (static_cast<std::size_t>(prim.material) >= m_.materials.size())
        refuse("a mesh names no material");
      const auto& f = m_.materials[static_cast<std::size_t>(prim.material)]
                          .pbrMetallicRoughness.baseColorFactor;
      for (std::size_t i = 0; i < 4 && i < f.size(); ++i) base[i] = static_cast<float>(f[i]);
    }
    // Indices in the file count from 0 within each primitive, while all primitives share one
    // vertex list. With 100 vertices already stored, index 2 becomes 102.
    const auto first = static_cast<std::uint32_t>(out.vertices.size());
    // Normals take the inverse transpose, which keeps them at right angles to the surface when the
    // transform scales its axes unevenly.
    const Mat4 normal_to_bind = to_bind.inverse().transposed();
    for (std::size_t v = 0; v < count; ++v) {
      FigureVertex fv{};
      Vec3 p{pos[v * 3], pos[v * 3 + 1], pos[v * 3 + 2]};
      Vec3 nrm{normal[v * 3], normal[v * 3 + 1], normal[v * 3 + 2]};
      if (!skinned) {
        p = to_bind.transform_point(p);
        nrm = normal_to_bind.transform_direction(nrm);
      }
      // Position and normal are mirrored after any transform to the bind pose, since to_bind works
      // in the file's axes. A point (2, 1, 0) is stored as (-2, 1, 0).
      fv.position = {-p.x, p.y, p.z};
      fv.normal = Vec3{-nrm.x, nrm.y, nrm.z}.normalized();
      for (int c = 0; c < 4; ++c) {
        float k = base[c];
        // Three-number colours have no alpha, so the fourth channel then comes from the material
        // alone.
        if (colour_width > 0 && (c < 3 || colour_width == 4)) {
          k *= colour[v * static_cast<std::size_t>(colour_width) + static_cast<std::size_t>(c)];
        }
        fv.color[c] = to_byte(k);
      }
      if (skinned) {
        float total = 0;
        // Negative weights count as zero here and again below, so the shares are taken from the
        // same numbers that were added up.
        for (int k = 0; k < 4; ++k)
          total += std::max(weights[v * 4 + static_cast<std::size_t>(k)], 0.0f);
        for (int k = 0; k < 4; ++k) {
          const float w = std::max(weights[v * 4 + static_cast<std::size_t>(k)], 0.0f);
          const float ji = joints[v * 4 + static_cast<std::size_t>(k)];
          // A joint number with no weight has no effect, so it may be out of range; the line below
          // puts such a number on slot 0 instead of refusing the file.
          if (w > 0 && (ji < 0 || static_cast<std::size_t>(ji) >= skin_slot_.size())) {
            refuse("a vertex is bound to joint " + std::to_string(static_cast<long long>(ji)) +
                   ", which the skin does not have");
          }
          const std::size_t slot = ji >= 0 && static_cast<std::size_t>(ji) < skin_slot_.size()
                                       ? static_cast<std::size_t>(ji)
                                       : 0;
          // Joint indices are kept in one byte, so kMaxFigureJoints must not go beyond 256.
          fv.joints[k] = static_cast<std::uint8_t>(skin_slot_[slot]);
          // Weights need not add up to 1 in the file: 3 and 1 become 0.75 and 0.25, stored as 191
          // and 64. With no weight at all, the vertex follows its first joint fully.
          fv.weights[k] = total > 0 ? to_byte(w / total) : (k == 0 ? 255 : 0);
        }
      } else {
        fv.joints[0] = static_cast<std::uint8_t>(rigid);
        fv.weights[0] = 255;
      }
      out.vertices.push_back(fv);
    }
    std::vector<float> idx;
    if (prim.indices >= 0) {
      if (!integer_accessor(m_, prim.indices)) refuse("a mesh's indices are not integers");
      idx = read_accessor(m_, prim.indices, 1, "a mesh's indices",
                          kMaxFigureIndices - out.indices.size());
    } else {
      // A mesh without indices uses its vertices in order, three to a triangle; numbering them
      // lets the checks and the winding swap below serve both cases.
      idx.resize(count);
      for (std::size_t i = 0; i < count; ++i) idx[i] = static_cast<float>(i);
    }
    if (idx.size() % 3 != 0) refuse("a mesh's indices are not whole triangles");
    if (out.indices.size() + idx.size() > kMaxFigureIndices) refuse("it has too many triangles");
    for (std::size_t t = 0; t < idx.size(); t += 3) {
      // Mirroring x turns the winding round: b and c swap.
      for (const std::size_t k : {t, t + 2, t + 1}) {
        // The test is against this primitive's own count, before first is added, so an index
        // cannot reach another mesh's vertices. Signed file types can give negative numbers, which
        // must be caught before the cast.
        if (idx[k] < 0 || static_cast<std::size_t>(idx[k]) >= count) {
          refuse("a mesh's index " + std::to_string(static_cast<long long>(idx[k])) +
                 " is past its " + std::to_string(count) + " vertices");
        }
        // Indices are stored in 16 bits, so kMaxFigureVertices must not go beyond 65536 or they
        // would wrap to other vertices.
        out.indices.push_back(
            static_cast<std::uint16_t>(first + static_cast<std::uint32_t>(idx[k])));
      }
    }
  }

  // Channels become tracks that name joints by stored index, so read_skeleton must have run. The
  // keys count runs across all clips, which makes the limit one for the whole figure.
  void read_clips(FigureModel& out) {
    std::size_t keys = 0;
    for (const tinygltf::Animation& anim : m_.animations) {
      FigureClip clip;
      clip.name = anim.name;
      for (const tinygltf::AnimationChannel& ch : anim.channels) {
        // Posing uses each joint's fixed scale and no shape weights, so these channels are
        // dropped. This comes before the node check, so one that moves a plain node does not
        // refuse the file.
        if (ch.target_path == "scale" || ch.target_path == "weights") continue;
        if (ch.target_path != "rotation" && ch.target_path != "translation") {
          refuse("clip '" + anim.name + "' moves '" + ch.target_path + "'");
        }
        if (ch.target_node < 0 || static_cast<std::size_t>(ch.target_node) >= m_.nodes.size() ||
            joint_of_node_[static_cast<std::size_t>(ch.target_node)] < 0) {
          refuse("clip '" + anim.name + "' names no bone (node " + std::to_string(ch.target_node) +
                 ")");
        }
        if (ch.sampler < 0 || static_cast<std::size_t>(ch.sampler) >= anim.samplers.size()) {
          refuse("clip '" + anim.name + "' names no sampler");
        }
        const tinygltf::AnimationSampler& s = anim.samplers[static_cast<std::size_t>(ch.sampler)];
        FigureTrack track;
        track.joint = joint_of_node_[static_cast<std::size_t>(ch.target_node)];
        track.rotation = ch.target_path == "rotation";
        track.step = s.interpolation == "STEP";
        const bool cubic = s.interpolation == "CUBICSPLINE";
        track.times = read_accessor(m_, s.input, 1, "a clip's times", kMaxFigureKeys - keys);
        keys += track.times.size();
        const int width = track.rotation ? 4 : 3;
        std::vector<float> values =
            read_accessor(m_, s.output, width, "a clip's values", (kMaxFigureKeys - keys) * 3 + 3);
        if (cubic) {
          // Tangent, value, tangent per key: the values alone, joined in straight lines.
          if (values.size() != track.times.size() * static_cast<std::size_t>(width) * 3) {
            refuse("clip '" + anim.name + "' has keys without values");
          }
          std::vector<float> mid;
          for (std::size_t k = 0; k < track.times.size(); ++k) {
            // Each key holds three groups and the middle one is the value. For a rotation, key 1
            // starts at (1 * 3 + 1) * 4 = 16, so numbers 16 to 19 are kept.
            const auto at = (k * 3 + 1) * static_cast<std::size_t>(width);
            mid.insert(
                mid.end(), values.begin() + static_cast<std::ptrdiff_t>(at),
                values.begin() + static_cast<std::ptrdiff_t>(at + static_cast<std::size_t>(width)));
          }
          values = std::move(mid);
        }
        // find_key reads the first and last times without looking, so a track must have at least
        // one key, and pose_figure needs a full value for each.
        if (track.times.empty() ||
            values.size() != track.times.size() * static_cast<std::size_t>(width)) {
          refuse("clip '" + anim.name + "' has keys without values");
        }
        // find_key searches by halves and needs rising times. Equal neighbours are allowed and
        // make a sudden jump.
        for (std::size_t k = 1; k < track.times.size(); ++k) {
          if (track.times[k] < track.times[k - 1])
            refuse("clip '" + anim.name + "' has keys out of order");
        }
        // With the order known, the first time is the smallest, so testing it alone covers the
        // track.
        if (track.times.front() < 0) refuse("clip '" + anim.name + "' starts before its start");
        // The clip lasts as long as its longest kept track; dropped channels add nothing.
        clip.length = std::max(clip.length, track.times.back());
        track.values = std::move(values);
        clip.tracks.push_back(std::move(track));
      }
      out.clips.push_back(std::move(clip));
    }
  }

  const Model& m_;
  std::vector<int> parent_;
  std::vector<int> joint_of_node_;  // -1 for a plain node
  std::vector<int> skin_slot_;      // a skin joint index to our joint index
  int rigid_joint_ = -1;
};

// Pictures inside the file are left undecoded, but success is reported, because a false here would
// make tinygltf fail the whole file.
bool ignore_image(tinygltf::Image*, const int, std::string*, std::string*, int, int,
                  const unsigned char*, int, void*) {
  return true;
}

// The counter is atomic so that figures loaded on different threads get different numbers.
std::atomic<std::uint64_t> next_serial{1};

// The key at or before `t`, and how far towards the next one.
void find_key(const std::vector<float>& times, float t, std::size_t& k, float& f) {
  // Times outside the keys hold the nearest end with no blending. What passes both tests lies
  // between two keys, so k + 1 below is a real key.
  if (t <= times.front() || times.size() == 1) {
    k = 0;
    f = 0;
    return;
  }
  if (t >= times.back()) {
    k = times.size() - 1;
    f = 0;
    return;
  }
  // upper_bound finds the first key later than t, and the one before it is the key wanted. For
  // times 0, 0.5, 1 and t = 0.75 it finds place 2, so k is 1 and f is 0.5.
  const auto it = std::upper_bound(times.begin(), times.end(), t);
  k = static_cast<std::size_t>(it - times.begin()) - 1;
  const float span = times[k + 1] - times[k];
  f = span > 0 ? (t - times[k]) / span : 0;
}

}  // namespace

// The match is exact, and when two clips share a name the first in the file is returned.
int FigureModel::find_clip(std::string_view clip_name) const {
  for (std::size_t i = 0; i < clips.size(); ++i) {
    if (clips[i].name == clip_name) return static_cast<int>(i);
  }
  return -1;
}

// The result holds either a model or an error. The model is set only after the whole read has
// succeeded, so a refusal halfway leaves no partial figure behind.
FigureLoad load_figure(std::string_view bytes, std::string name) {
  FigureLoad out;
  if (bytes.size() > kMaxFigureFileBytes) {
    out.error = "it is " + std::to_string(bytes.size()) + " bytes, more than a figure may be";
    return out;
  }
  if (bytes.size() < 20 || bytes.substr(0, 4) != "glTF") {
    out.error = "it is not a glTF binary file (.glb)";
    return out;
  }
  tinygltf::TinyGLTF gltf;
  gltf.SetImageLoader(ignore_image, nullptr);
  tinygltf::Model model;
  std::string err, warn;
  const bool ok = gltf.LoadBinaryFromMemory(&model, &err, &warn,
                                            reinterpret_cast<const unsigned char*>(bytes.data()),
                                            static_cast<unsigned int>(bytes.size()));
  if (!ok) {
    while (!err.empty() && (err.back() == '\n' || err.back() == '\r')) err.pop_back();
    // Callers print the error inside a single line, so breaks within the library's message become
    // spaces.
    std::replace(err.begin(), err.end(), '\n', ' ');
    out.error = err.empty() ? "tinygltf could not read it" : err;
    return out;
  }
  try {
    FigureModel figure = Reader(model).read(std::move(name));
    // The number is taken only after a good read, so refused files use none up.
    figure.serial = next_serial.fetch_add(1);
    out.model = std::move(figure);
  } catch (const Refused& r) {
    out.error = r.why;
  }
  return out;
}

// An unreadable file gets its own message here; otherwise the outcome is whatever load_figure says
// of the bytes.
FigureLoad load_figure_file(const std::string& path, std::string name) {
  const auto bytes = read_file(path);
  if (!bytes) {
    FigureLoad out;
    out.error = "the file is missing or cannot be read";
    return out;
  }
  return load_figure(*bytes, std::move(name));
}

// Local poses start from the rest pose, the clip's tracks overwrite the joints they move, and the
// parents' transforms are then multiplied down the skeleton. The result is one matrix per joint,
// in the order vertices refer to them, taking a stored vertex straight to the world.
void pose_figure(const FigureModel& model, int clip, float seconds, const Mat4& world,
                 std::vector<Mat4>& skin) {
  const std::size_t n = model.joints.size();
  // These work lists keep their memory between calls, one set per thread. Nothing old shows
  // through, as each entry is written before it is read.
  thread_local std::vector<Vec3> t;
  thread_local std::vector<Quat> r;
  thread_local std::vector<Mat4> globals;
  t.resize(n);
  r.resize(n);
  globals.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    t[i] = model.joints[i].translation;
    r[i] = model.joints[i].rotation;
  }
  // A clip number out of range, such as the -1 from find_clip, leaves the figure in its rest pose.
  if (clip >= 0 && static_cast<std::size_t>(clip) < model.clips.size()) {
    const FigureClip& c = model.clips[static_cast<std::size_t>(clip)];
    // Time does not wrap round: past the end the last pose is held, so a looping clip needs its
    // time wrapped by the caller. A time that is not finite counts as 0.
    const float at = std::clamp(std::isfinite(seconds) ? seconds : 0.0f, 0.0f, c.length);
    for (const FigureTrack& track : c.tracks) {
      std::size_t k = 0;
      float f = 0;
      find_key(track.times, at, k, f);
      // A stepped track holds its key until the next one is reached, so the blend is dropped.
      if (track.step) f = 0;
      // On the last key there is no next one, so it is paired with itself and both pointers stay
      // inside the values.
      const std::size_t next = std::min(k + 1, track.times.size() - 1);
      const float* a = &track.values[k * (track.rotation ? 4 : 3)];
      const float* b = &track.values[next * (track.rotation ? 4 : 3)];
      const auto j = static_cast<std::size_t>(track.joint);
      if (track.rotation) {
        // Rotation keys are stored as the file gives them, so they are brought to unit length here
        // before blending.
        const Quat qa = Quat{a[0], a[1], a[2], a[3]}.normalized();
        const Quat qb = Quat{b[0], b[1], b[2], b[3]}.normalized();
        r[j] = f > 0 ? slerp(qa, qb, f) : qa;
      } else {
        t[j] = lerp(Vec3{a[0], a[1], a[2]}, Vec3{b[0], b[1], b[2]}, f);
      }
    }
  }
  skin.resize(n);
  // One forward pass is enough because parents are stored before their children, so globals
  // already holds the parent's matrix.
  for (std::size_t i = 0; i < n; ++i) {
    const FigureJoint& j = model.joints[i];
    const Mat4 local = Mat4::trs(t[i], r[i], j.scale);
    globals[i] =
        j.parent >= 0 ? globals[static_cast<std::size_t>(j.parent)] * local : j.base * local;
    // Read from the right: inverse_bind takes a vertex into its joint's space and globals puts it
    // in the posed figure. Both are in the file's axes, so their product is mirrored to fit the
    // mirrored vertices before world is applied.
    skin[i] = world * mirror_x(globals[i] * j.inverse_bind);
  }
}

}  // namespace platform
