#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace net {

// A form value: one text, or a list of texts sent as one "key[]" pair per element.
using FormValue = std::variant<std::string, std::vector<std::string>>;
using Form = std::map<std::string, FormValue>;
using FormPairs = std::vector<std::pair<std::string, std::string>>;

// Percent-escapes UTF-8 text for a form body: everything but letters, digits and "-_.~"
// is escaped; a key keeps "[" and "]" as well.
std::string escapeFormValue(std::string_view text);
std::string escapeFormKey(std::string_view text);

// The pairs of a form in the order they are sent: sorted ascending by key, the
// elements of a list in their own order under "key[]".
FormPairs formPairs(const Form& form);
// "application/x-www-form-urlencoded" body: escaped key "=" escaped value, joined by "&".
std::string encodeForm(const Form& form);
std::string encodePairs(const FormPairs& pairs);

// Decodes a form body into its pairs in order ("+" is a space). Malformed escapes are
// kept as they stand.
FormPairs decodeForm(std::string_view body);
std::string percentDecode(std::string_view text, bool plusIsSpace);

// Escapes the characters that may not stand in a URL (spaces, controls, non-ASCII and
// the like), leaving the URL's own delimiters and existing escapes alone.
std::string escapeUrl(std::string_view url);

inline constexpr const char* kFormContentType = "application/x-www-form-urlencoded";

}  // namespace net
