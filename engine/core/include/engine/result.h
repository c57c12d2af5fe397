#pragma once
// What every loader of outside input gives back: a value, or a message naming the file and the
// place in it. Loaders neither throw nor decide what a failure means; the caller does (log it,
// use a default, set the file aside, exit with a usage error).
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

/// Stand-in value for loaders that only succeed or fail.
struct Done {};

/// A value, or the reason there is none. `error` reads "<file>: <place>: <why>" (place such as
/// "line 3", "offset 120", "key maxParticles"; left out when the whole file is at fault).
template <class T>
struct Result {
  T value{};          ///< Default-constructed on failure.
  std::string error;  ///< Empty exactly when ok.

  bool ok() const { return error.empty(); }
  explicit operator bool() const { return ok(); }

  static Result success(T v) {
    Result r;
    r.value = std::move(v);
    return r;
  }
  /// A failure; an empty message becomes "failed" so that failing never reads as success.
  static Result failure(std::string message) {
    Result r;
    r.error = message.empty() ? std::string("failed") : std::move(message);
    return r;
  }
  /// The same failure as another result's, for a loader that passes on what it called.
  template <class U>
  static Result failure(const Result<U>& other) {
    return failure(other.error);
  }
};

/// Places for messages.
std::string atLine(long line);               ///< "line 3"
std::string atOffset(std::ptrdiff_t offset);  ///< "offset 120" (negative as 0)
std::string atKey(std::string_view key);      ///< "key name" (the name quoted as by quoteText)

/// "<file>: <place>: <why>", or "<file>: <why>" when `place` is empty.
std::string errorAt(std::string_view file, std::string_view place, std::string_view why);

/// Longest piece of outside text, in bytes before escaping, that a message quotes.
constexpr std::size_t kQuoteMaxBytes = 80;
/// Outside text fit for a one-line message: control bytes, backslashes, quotes and bytes that
/// are not UTF-8 escaped (\n, \t, \xNN, ...), NUL included, and cut after kQuoteMaxBytes
/// (on a character boundary) with "..." after it. Never longer than about four times the cap.
/// `quote` encloses it (and is escaped inside).
std::string quoteText(std::string_view text, char quote = '"');

}  // namespace engine
