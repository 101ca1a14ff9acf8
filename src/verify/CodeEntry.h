#pragma once

#include <cstddef>
#include <string>

// The entry rules of the verification code field, the same for every way into it: the
// number pad, typing, a paste and a scanned code. The field takes digits only, at most
// twelve, and shows them in groups of four: a space follows each full group but the
// last, so that four typed digits read "1234 " and twelve "1234 5678 9012".
namespace CodeEntry {

inline constexpr std::size_t kMaxDigits = 12;

// The field's text once `typed` has been entered at its end: its digits join those
// already there (everything else is dropped), as many as fit, and the whole is grouped
// again.
std::string enter(const std::string& current, const std::string& typed);

}  // namespace CodeEntry
