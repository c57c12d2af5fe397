#pragma once
// TrueType fonts by name through an alias table.
//
// Alias table: a plist dictionary file "fonts/aliases.plist" in the asset folder (loaded on
// first use through FileUtils), mapping a font name the game uses ("PixelMplus10-Regular.ttf",
// "Hiragino Kaku Gothic ProN") to a font file: an asset name ("fonts/x.ttf") or an absolute
// path. A name without an alias is tried as a file itself; failing that the default font (the
// alias "default", else the first alias) is used, logged once per name.
#include <map>
#include <string>

#include "engine/backend_handles.h"

namespace engine {

class FontRegistry {
 public:
  static FontRegistry& instance();
  /// Reads an alias dictionary file (full path or asset name); false (logged) on failure.
  bool loadAliasFile(const std::string& pathOrName);
  /// Adds or replaces one alias.
  void setAlias(const std::string& name, const std::string& file);
  /// The font file for a name ("" when nothing, not even a default, can be found).
  std::string resolve(const std::string& name);
  /// Backend: the opened font for a name and pixel size (cached; null when none can be opened).
  FontHandle* font(const std::string& name, int pixelSize);
  /// Closes every open font and forgets the aliases (tests, shutdown).
  void reset();

 private:
  bool triedDefaultFile_ = false;
  std::map<std::string, std::string> aliases_;
  std::map<std::string, FontHandle*> open_;
  std::map<std::string, bool> warned_;
};

}  // namespace engine
