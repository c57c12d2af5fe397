#pragma once
// Locale-independent text forms shared by Value and the property-list reader and writer.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine::codec {

/// Shortest text that reads back to the same double ("0.1", "3", "1e+300", "inf", "nan").
std::string formatReal(double v);
std::string formatInt(int64_t v);
/// "YYYY-MM-DDTHH:MM:SSZ" (UTC).
std::string formatDate(int64_t seconds);
/// Strict ISO 8601 UTC as written by property-list writers; nullopt when malformed.
std::optional<int64_t> parseDate(std::string_view text);
std::string base64Encode(std::string_view bytes);
/// Skips whitespace; nullopt on any other non-alphabet character or bad padding.
std::optional<std::string> base64Decode(std::string_view text);
/// Leading integer after optional blanks and sign; clamps on overflow; 0 when none.
int64_t leadingInt(std::string_view text);
/// Leading decimal number after optional blanks and sign; 0 when none.
double leadingReal(std::string_view text);

}  // namespace engine::codec
