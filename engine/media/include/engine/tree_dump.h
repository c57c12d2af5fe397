#pragma once
// The node tree as JSON, for `tolpi --dump-tree` and scripted checks.
#include <string>

namespace engine {

class Node;

/// One object per node: "type" (class name without namespace), "tag", "position" [x, y],
/// "size" [w, h], "bounds" [x0, y0, x1, y1] (where the content lands in design units of the
/// screen; only for nodes with a size), "visible", "opacity", the node's described properties
/// ("text", "image", a label's "color" "r g b" and "fontSize", ...)
/// and "children" (drawing order). A null root gives "null".
std::string nodeTreeToJson(const Node* root, int indent = 2);
/// Writes the running scene's tree to `path` (atomically). False (logged) on failure.
bool writeRunningSceneTree(const std::string& path);

}  // namespace engine
