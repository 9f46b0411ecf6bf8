// Building scenes and template copies from their JSON descriptions.
//
// A scene file: {"objects": [OBJECT, ...]}. An OBJECT:
//   {"name": "txtmission", "tag": "Untagged", "active": true,
//    "position": [x, y, z], "rotation": [ex, ey, ez] (degrees), "scale": [x, y, z],
//    "components": [{"type": "Label", "text": "1", ...fields...}, ...],
//    "children": [OBJECT, ...]}
// or a template copy: {"template": "Tarvosh", "name": ..., "position": ..., (name, tag,
// active and the transform override the template's root; "components" and "children" are
// added to it after the template's own), "set": {"ComponentType": {"field": value}}}.
// Buttons bind handlers with "on_click": ["Handler" | {"handler": "H", "target": "obj"}];
// toggles and sliders the same with "on_value_changed". Object references name an object
// or a path ("Canvas/Panel/txt"); inside a template, names are looked up in the copy first.
// A RectTransform's "anchor" ("center", "top_left", ..., "stretch", "cover") says where it
// holds on in a parent larger than its 1280x720 layout (platform/ui/ui.h, Anchor).
// Colliders take a collision layer and mask by name, "layer": "Enemy", "mask": ["Player"]
// (unset: the Default layer meeting every layer; see platform/physics/physics.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/scene.h"

namespace platform {

struct BuildResult {
  std::vector<GameObject*> roots;
  std::vector<std::string> errors;  // each says what is wrong and where
};

// Builds the objects of a parsed scene document into `scene`.
// How deep objects may nest in a scene or template (children, and templates inside
// templates): far beyond any real scene, and it keeps a hostile file from exhausting the
// stack.
inline constexpr int kMaxObjectDepth = 64;

BuildResult build_scene(Scene& scene, const nlohmann::json& doc);
// Copies a template (by file name in assets/templates/) into the scene.
GameObject* build_template(Scene& scene, std::string_view template_name, GameObject* parent,
                           std::vector<std::string>& errors);
// The parsed template document, read once and cached; nullptr (with an error) if missing.
const nlohmann::json* template_json(std::string_view template_name,
                                    std::vector<std::string>& errors);
void clear_template_cache();

struct ComponentInfo;
struct LoadContext;
// Sets the fields that a JSON object names on a component; problems go to ctx.errors.
void apply_fields(Component& comp, const ComponentInfo& info, const nlohmann::json& desc,
                  LoadContext& ctx, const std::string& where);

}  // namespace platform
