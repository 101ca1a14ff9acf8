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

// The field's text once its last digit is deleted: one press takes one digit (and the
// space that followed it), the rest grouped again.
std::string withoutLastDigit(const std::string& current);

// Whether a code from elsewhere (a scan) keeps to the rules as it is: digits only, at most
// twelve, the group spaces aside. A code that does not is refused whole, never cut, since
// a shortened or filtered code can be another customer's.
bool keepsToTheRules(const std::string& code);

}  // namespace CodeEntry
