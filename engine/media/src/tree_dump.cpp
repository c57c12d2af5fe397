#include "engine/tree_dump.h"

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
  j["visible"] = n->isVisible();
  j["opacity"] = n->getOpacity();
  NodeProperties props;
  n->describe(props);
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
  std::string text = nodeTreeToJson(Director::instance().getRunningScene()) + "\n";
  if (!writeFileAtomically(path, text, &error)) {
    logf(LogLevel::Warn, "tree", "cannot write %s: %s", path.c_str(), error.c_str());
    return false;
  }
  return true;
}

}  // namespace engine
