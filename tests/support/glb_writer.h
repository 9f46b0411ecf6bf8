// A small skinned figure written as glTF 2.0 binary, for the figure tests and the fuzzer's
// seeds: a body box on a "hips" joint and an arm box above it on an "arm" joint (glTF axes:
// +y up, facing +z, right at -x; the arm box sits on the figure's right), under a plain
// "Armature" node. Each clip swings the arm about z and moves the hips, its last key equal
// to its first. The recipe's fields make the damaged files the loader must refuse.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace test_support {

struct GlbClip {
  std::string name;
  float length = 1;
};

struct GlbRecipe {
  std::vector<GlbClip> clips = {{"Idle", 2.0f}, {"Running", 0.7f}};
  int channel_node = 2;            // the arm joint; another node makes a clip name no bone
  std::size_t position_count = 0;  // 0: the real count; else an accessor claiming this many
  int extra_index = -1;            // >= 0: one more triangle using this vertex index
  float colour[4] = {0.8f, 0.2f, 0.1f, 1.0f};
  bool skinned = true;
};

class GlbBuilder {
 public:
  // Appends floats to the binary chunk as one accessor; returns its index.
  int add(const std::vector<float>& values, const char* type, std::size_t count,
          std::size_t claimed = 0) {
    return add_raw(values.data(), values.size() * 4, 5126, type, claimed ? claimed : count);
  }
  int add_u16(const std::vector<std::uint16_t>& values, const char* type, std::size_t count) {
    return add_raw(values.data(), values.size() * 2, 5123, type, count);
  }
  int add_u8(const std::vector<std::uint8_t>& values, const char* type, std::size_t count,
             bool normalized) {
    const int a = add_raw(values.data(), values.size(), 5121, type, count);
    if (normalized) json_["accessors"][static_cast<std::size_t>(a)]["normalized"] = true;
    return a;
  }
  nlohmann::json& json() { return json_; }

  std::string bytes() const {
    std::string text = json_.dump();
    while (text.size() % 4 != 0) text += ' ';
    std::string bin = bin_;
    while (bin.size() % 4 != 0) bin += '\0';
    std::string out = "glTF";
    put(out, 2);
    put(out, static_cast<std::uint32_t>(12 + 8 + text.size() + 8 + bin.size()));
    put(out, static_cast<std::uint32_t>(text.size()));
    out += "JSON";
    out += text;
    put(out, static_cast<std::uint32_t>(bin.size()));
    out += std::string("BIN\0", 4);
    out += bin;
    return out;
  }

 private:
  static void put(std::string& s, std::uint32_t v) {
    char b[4];
    std::memcpy(b, &v, 4);
    s.append(b, 4);
  }
  int add_raw(const void* data, std::size_t size, int component, const char* type,
              std::size_t count) {
    while (bin_.size() % 4 != 0) bin_ += '\0';
    const std::size_t offset = bin_.size();
    bin_.append(static_cast<const char*>(data), size);
    json_["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", offset}, {"byteLength", size}});
    json_["accessors"].push_back({{"bufferView", json_["bufferViews"].size() - 1},
                                  {"componentType", component},
                                  {"count", count},
                                  {"type", type}});
    json_["buffers"] = nlohmann::json::array({{{"byteLength", ((bin_.size() + 3) / 4) * 4}}});
    return static_cast<int>(json_["accessors"].size() - 1);
  }

  nlohmann::json json_ = {{"asset", {{"version", "2.0"}}}};
  std::string bin_;
};

// A box from `low` to `high` (glTF axes), flat-shaded, every vertex on `joint`.
inline void add_box(std::vector<float>& pos, std::vector<float>& nrm,
                    std::vector<std::uint8_t>& joints, std::vector<std::uint8_t>& weights,
                    std::vector<std::uint16_t>& idx, const float low[3], const float high[3],
                    std::uint8_t joint) {
  // Each face: its normal axis and sign; corners counter-clockwise seen from outside.
  for (int axis = 0; axis < 3; ++axis) {
    for (const int sign : {-1, 1}) {
      const int u = (axis + 1) % 3, v = (axis + 2) % 3;
      const auto first = static_cast<std::uint16_t>(pos.size() / 3);
      const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
      for (const auto& c : corners) {
        float p[3];
        p[axis] = sign > 0 ? high[axis] : low[axis];
        p[u] = c[0] > 0 ? high[u] : low[u];
        p[v] = c[1] > 0 ? high[v] : low[v];
        pos.insert(pos.end(), {p[0], p[1], p[2]});
        float n[3] = {0, 0, 0};
        n[axis] = static_cast<float>(sign);
        nrm.insert(nrm.end(), {n[0], n[1], n[2]});
        joints.insert(joints.end(), {joint, 0, 0, 0});
        weights.insert(weights.end(), {255, 0, 0, 0});
      }
      // (u, v) is right-handed about +axis: counter-clockwise from outside on the + side.
      if (sign > 0) {
        idx.insert(
            idx.end(),
            {first, static_cast<std::uint16_t>(first + 1), static_cast<std::uint16_t>(first + 2),
             first, static_cast<std::uint16_t>(first + 2), static_cast<std::uint16_t>(first + 3)});
      } else {
        idx.insert(
            idx.end(),
            {first, static_cast<std::uint16_t>(first + 2), static_cast<std::uint16_t>(first + 1),
             first, static_cast<std::uint16_t>(first + 3), static_cast<std::uint16_t>(first + 2)});
      }
    }
  }
}

inline std::string make_figure_glb(const GlbRecipe& recipe = {}) {
  GlbBuilder b;
  std::vector<float> pos, nrm;
  std::vector<std::uint8_t> joints, weights;
  std::vector<std::uint16_t> idx;
  const float body_lo[3] = {-0.25f, 0.0f, -0.15f}, body_hi[3] = {0.25f, 1.3f, 0.15f};
  const float arm_lo[3] = {-0.45f, 0.5f, -0.08f}, arm_hi[3] = {-0.27f, 1.3f, 0.08f};
  add_box(pos, nrm, joints, weights, idx, body_lo, body_hi, 0);
  add_box(pos, nrm, joints, weights, idx, arm_lo, arm_hi, 1);
  const std::size_t n = pos.size() / 3;
  if (recipe.extra_index >= 0) {
    idx.insert(idx.end(), {0, 1, static_cast<std::uint16_t>(recipe.extra_index)});
  }
  nlohmann::json attributes;
  attributes["POSITION"] = b.add(pos, "VEC3", n, recipe.position_count);
  b.json()["accessors"].back()["min"] = {-0.45, 0.0, -0.15};
  b.json()["accessors"].back()["max"] = {0.25, 1.3, 0.15};
  attributes["NORMAL"] = b.add(nrm, "VEC3", n);
  if (recipe.skinned) {
    attributes["JOINTS_0"] = b.add_u8(joints, "VEC4", n, false);
    attributes["WEIGHTS_0"] = b.add_u8(weights, "VEC4", n, true);
  }
  const int indices = b.add_u16(idx, "SCALAR", idx.size());
  auto& j = b.json();
  j["materials"] = {
      {{"pbrMetallicRoughness",
        {{"baseColorFactor",
          {recipe.colour[0], recipe.colour[1], recipe.colour[2], recipe.colour[3]}}}}}};
  j["meshes"] = {
      {{"primitives", {{{"attributes", attributes}, {"indices", indices}, {"material", 0}}}}}};
  // Nodes: 0 Armature, 1 hips (a joint), 2 arm (a joint, its pivot at the shoulder), 3 body.
  nlohmann::json body = {{"name", "body"}, {"mesh", 0}};
  if (recipe.skinned) body["skin"] = 0;
  j["nodes"] = {{{"name", "Armature"}, {"children", {1, 3}}},
                {{"name", "hips"}, {"children", {2}}},
                {{"name", "arm"}, {"translation", {-0.36, 1.3, 0.0}}},
                body};
  j["scenes"] = {{{"nodes", {0}}}};
  j["scene"] = 0;
  if (recipe.skinned) {
    // Inverse bind matrices: hips at the origin, the arm at its shoulder.
    std::vector<float> ibm = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0,     0,     0, 1,
                              1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.36f, -1.3f, 0, 1};
    const int inv = b.add(ibm, "MAT4", 2);
    j["skins"] = {{{"joints", {1, 2}}, {"inverseBindMatrices", inv}}};
  }
  for (const GlbClip& c : recipe.clips) {
    const std::vector<float> times = {0, c.length * 0.5f, c.length};
    const float s = 0.6427876f, w = 0.7660444f;  // 80 degrees about z
    const std::vector<float> turns = {0, 0, 0, 1, 0, 0, s, w, 0, 0, 0, 1};
    const std::vector<float> moves = {0, 0, 0, 0, 0.1f, 0, 0, 0, 0};
    const int t = b.add(times, "SCALAR", 3);
    b.json()["accessors"].back()["min"] = {0.0};
    b.json()["accessors"].back()["max"] = {c.length};
    const int r = b.add(turns, "VEC4", 3);
    const int m = b.add(moves, "VEC3", 3);
    j["animations"].push_back(
        {{"name", c.name},
         {"samplers",
          {{{"input", t}, {"output", r}, {"interpolation", "LINEAR"}},
           {{"input", t}, {"output", m}, {"interpolation", "LINEAR"}}}},
         {"channels",
          {{{"sampler", 0}, {"target", {{"node", recipe.channel_node}, {"path", "rotation"}}}},
           {{"sampler", 1}, {"target", {{"node", 1}, {"path", "translation"}}}}}}});
  }
  return b.bytes();
}

}  // namespace test_support
