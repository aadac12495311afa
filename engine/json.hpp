#pragma once
// JSON values that keep member order, and the text form used by every file the system writes.

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace velmo {

using Json = nlohmann::ordered_json;

// The shortest decimal text that reads back as the same double, in the form
// JavaScript gives it: integral values without a fraction ("5", "-0.5", "1e+21").
std::string formatNumber(double value);

// Writes `value` as JSON text. indent 0 gives the compact form without any spaces;
// otherwise every member and element goes on its own line, indented by `indent`
// spaces per level, with empty objects and arrays as "{}" and "[]". Non-UTF-8 bytes
// in strings become U+FFFD so that the text always reads back; non-finite numbers
// are written as null.
std::string toJsonText(const Json& value, int indent = 0);

// Appends a member to an object without looking for one of the same name, for callers that
// know the key is new: adding through operator[] searches the whole object every time, so
// an object built member by member that way costs the square of its size.
void appendMember(Json& object, std::string key, Json value);

// Text as a UTF-8 decoder reads it: every byte that does not belong to a valid sequence
// becomes U+FFFD.
std::string toValidUtf8(std::string_view text);

}  // namespace velmo
