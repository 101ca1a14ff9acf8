/*
 * Percent-encodes and decodes form bodies and URLs. escape() keeps the unreserved characters plus
 * a caller's extra set and writes every other byte as %XX in upper-case hex. formPairs() flattens
 * a sorted Form into pairs. decodeForm() splits a body on "&" and the first "=", and
 * percentDecode() undoes the escapes.
 */
#include "net/FormEncoding.h"

#include <cstdio>

namespace net {

namespace {

bool isUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.' || c == '~';
}

// Works on bytes, so each byte of a multi-byte UTF-8 character gets its own escape; a space
// becomes "%20", never "+".
std::string escape(std::string_view text, std::string_view keep) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (isUnreserved(c) || keep.find(static_cast<char>(c)) != std::string_view::npos) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string escapeFormValue(std::string_view text) { return escape(text, ""); }

std::string escapeFormKey(std::string_view text) { return escape(text, "[]"); }

FormPairs formPairs(const Form& form) {
    FormPairs pairs;
    for (const auto& [key, value] : form) {  // std::map keeps the keys sorted
        if (const auto* text = std::get_if<std::string>(&value)) {
            pairs.emplace_back(key, *text);
        } else {
            // A list sends one "key[]" pair per element, so an empty list sends nothing: {"a":
            // "1", "t": ["x", "y"]} encodes as a=1&t[]=x&t[]=y.
            for (const auto& element : std::get<std::vector<std::string>>(value)) {
                pairs.emplace_back(key + "[]", element);
            }
        }
    }
    return pairs;
}

std::string encodePairs(const FormPairs& pairs) {
    std::string body;
    for (const auto& [key, value] : pairs) {
        if (!body.empty()) body += '&';
        body += escapeFormKey(key);
        body += '=';
        body += escapeFormValue(value);
    }
    return body;
}

std::string encodeForm(const Form& form) { return encodePairs(formPairs(form)); }

std::string percentDecode(std::string_view text, bool plusIsSpace) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // An escape needs two hex digits after "%", so "%4" at the end or "%zz" are copied as they
        // stand. "%41b" gives "Ab". A decoded "%2B" stays "+" because it is not read again.
        if (c == '%' && i + 2 < text.size()) {
            const int hi = hexValue(text[i + 1]), lo = hexValue(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += (plusIsSpace && c == '+') ? ' ' : c;
    }
    return out;
}

FormPairs decodeForm(std::string_view body) {
    FormPairs pairs;
    std::size_t pos = 0;
    // Running up to and including size() reads the last part after the final "&". Empty parts are
    // skipped, so "a=1&&b" gives (a, 1) and (b, ""), and an empty body gives no pairs.
    while (pos <= body.size()) {
        std::size_t end = body.find('&', pos);
        if (end == std::string_view::npos) end = body.size();
        const std::string_view part = body.substr(pos, end - pos);
        if (!part.empty()) {
            // Only the first "=" splits, so "a=b=c" gives key a and value "b=c".
            const std::size_t eq = part.find('=');
            const std::string_view key = eq == std::string_view::npos ? part : part.substr(0, eq);
            const std::string_view value = eq == std::string_view::npos ? std::string_view() : part.substr(eq + 1);
            pairs.emplace_back(percentDecode(key, true), percentDecode(value, true));
        }
        pos = end + 1;
    }
    return pairs;
}

std::string escapeUrl(std::string_view url) {
    // Unreserved characters, the reserved delimiters of a URL, and "%" of escapes already made.
    return escape(url, "!*'();:@&=+$,/?#[]%");
}

}  // namespace net
