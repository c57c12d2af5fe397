/*
 * Finds the file for a font name and keeps one open SDL_ttf font per file and pixel size. font()
 * goes through resolve(), which loads the default alias table on first use, then looks in open_
 * before opening anything. The registry owns the handles it gives out: reset() closes them, so
 * callers must not keep one across it.
 */
#include "engine/font.h"

#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/plist.h"
#include "sdl_backend.h"

namespace engine {

namespace {
constexpr const char* kAliasFile = "fonts/aliases.plist";
}

FontRegistry& FontRegistry::instance() {
  // Never deleted, so no static destructor touches SDL_ttf at exit.
  static FontRegistry* r = new FontRegistry;
  return *r;
}

bool FontRegistry::loadAliasFile(const std::string& pathOrName) {
  std::string path = FileUtils::instance().fullPathForName(pathOrName);
  if (path.empty()) {
    logf(LogLevel::Warn, "font", "alias table not found: %s", pathOrName.c_str());
    return false;
  }
  PlistResult r = readPlistFile(path);
  if (!r.ok() || !r.value.isDict()) {
    logf(LogLevel::Warn, "font", "alias table %s",
         r.ok() ? errorAt(path, "", "root is not a dictionary").c_str() : r.error.c_str());
    return false;
  }
  // Keeps the slash: "/a/fonts/t.plist" gives "/a/fonts/"; a path without a slash gives an empty
  // folder.
  std::string folder = path.substr(0, path.find_last_of('/') + 1);
  for (const auto& [name, file] : r.value.asDict()) {
    std::string f = file.asString();
    // A plain file name is taken as lying beside the table.
    if (!f.empty() && f[0] != '/' && FileUtils::instance().fullPathForName(f).empty() &&
        FileUtils::instance().fileExists(folder + f)) {
      f = folder + f;
    }
    aliases_[name] = f;
  }
  return true;
}

void FontRegistry::setAlias(const std::string& name, const std::string& file) { aliases_[name] = file; }

std::string FontRegistry::resolve(const std::string& name) {
  if (!triedDefaultFile_) {
    // Set before loading, so a broken table is tried once. Its entries replace aliases of the same
    // name set earlier.
    triedDefaultFile_ = true;
    if (!FileUtils::instance().fullPathForName(kAliasFile).empty()) loadAliasFile(kAliasFile);
  }
  FileUtils& fu = FileUtils::instance();
  auto it = aliases_.find(name);
  if (it != aliases_.end()) {
    std::string p = fu.fullPathForName(it->second);
    if (!p.empty()) return p;
  }
  std::string p = fu.fullPathForName(name);
  if (p.empty()) p = fu.fullPathForName("fonts/" + name);
  if (!p.empty()) return p;
  // Last resort: the "default" alias, then the first alias whose file is found.
  std::string fallback;
  auto def = aliases_.find("default");
  if (def != aliases_.end()) fallback = fu.fullPathForName(def->second);
  for (auto a = aliases_.begin(); fallback.empty() && a != aliases_.end(); ++a)
    fallback = fu.fullPathForName(a->second);
  if (!warned_[name]) {
    warned_[name] = true;
    logf(LogLevel::Warn, "font", "no font for \"%s\"; using %s", name.c_str(),
         fallback.empty() ? "nothing" : fallback.c_str());
  }
  return fallback;
}

FontHandle* FontRegistry::font(const std::string& name, int pixelSize) {
  if (pixelSize < 1) pixelSize = 1;
  media::ensureLibraries();
  std::string path = resolve(name);
  if (path.empty()) return nullptr;
  // Keyed by the resolved path, so two names for one file share a font.
  std::string key = path + "#" + std::to_string(pixelSize);
  auto it = open_.find(key);
  if (it != open_.end()) return it->second;
  TTF_Font* f = TTF_OpenFont(path.c_str(), pixelSize);
  if (!f) logf(LogLevel::Warn, "font", "cannot open %s: %s", path.c_str(), TTF_GetError());
  // A failed open is stored as null too, so it is neither retried nor logged again before reset().
  open_[key] = media::handle(f);
  return media::handle(f);
}

void FontRegistry::reset() {
  for (auto& [key, f] : open_) {
    if (f) TTF_CloseFont(media::sdl(f));
  }
  open_.clear();
  aliases_.clear();
  warned_.clear();
  triedDefaultFile_ = false;
}

}  // namespace engine
