/*
 * Turns a node tree into JSON text and can save the running scene's tree to a path. describeNode
 * builds one object per node and calls itself for the children, so nesting in the output mirrors
 * the tree. nodeTreeToJson renders the result as text, and writeRunningSceneTree writes that
 * atomically, logging a warning on failure.
 */
#include "engine/tree_dump.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/atomic_file.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/node.h"

namespace engine {

namespace {
nlohmann::ordered_json describeNode(const Node* n) {
  nlohmann::ordered_json j;
  j["type"] = n->getClassName();
  j["tag"] = n->getTag();
  j["position"] = {n->getPositionX(), n->getPositionY()};
  j["size"] = {n->getContentSize().width, n->getContentSize().height};
  const Size size = n->getContentSize();
  if (size.width > 0 && size.height > 0) {
    // Where the node's content lands on the screen, for checks over screenshots.
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool first = true;
    for (Vec2 corner : {Vec2(0, 0), Vec2(size.width, 0), Vec2(0, size.height), Vec2(size.width, size.height)}) {
      const Vec2 w = n->convertToWorldSpace(corner);
      // The first corner seeds the box; starting from the zeros would stretch it to the origin.
      // Corners at x 3, 7, 5, 9 give x0 = 3 and x1 = 9.
      x0 = first ? w.x : std::min(x0, w.x), x1 = first ? w.x : std::max(x1, w.x);
      y0 = first ? w.y : std::min(y0, w.y), y1 = first ? w.y : std::max(y1, w.y);
      first = false;
    }
    j["bounds"] = {x0, y0, x1, y1};
  }
  j["visible"] = n->isVisible();
  j["opacity"] = n->getOpacity();
  NodeProperties props;
  n->describe(props);
  // A property named like an earlier key replaces its value, while "children", set afterwards,
  // wins over a property of that name.
  for (const auto& [k, v] : props) j[k] = v;
  nlohmann::ordered_json children = nlohmann::ordered_json::array();
  for (const auto& c : n->getChildren()) children.push_back(describeNode(c.get()));
  j["children"] = std::move(children);
  return j;
}
}  // namespace

std::string nodeTreeToJson(const Node* root, int indent) {
  if (!root) return "null";
  // Texts from the game may hold bytes that are not UTF-8; replace them rather than fail.
  return describeNode(root).dump(indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

bool writeRunningSceneTree(const std::string& path) {
  std::string error;
  // A null scene still writes a file, holding null and a newline.
  std::string text = nodeTreeToJson(Director::instance().getRunningScene()) + "\n";
  if (!writeFileAtomically(path, text, &error)) {
    logf(LogLevel::Warn, "tree", "cannot write %s: %s", path.c_str(), error.c_str());
    return false;
  }
  return true;
}

}  // namespace engine
