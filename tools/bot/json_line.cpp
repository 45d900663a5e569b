// Building JSON lines.
#include "tools/bot/json_line.h"

#include <cstdio>

// Builds a JSON object by appending to body_, which starts as "{"; str() adds the closing brace to
// a copy. A body longer than that brace already holds a field and needs a comma first.
void JsonLine::key(const char* name) {
    if (body_.size() > 1)
        body_ += ',';
    body_ += '"';
    body_ += name;
    body_ += "\":";
}

JsonLine& JsonLine::number(const char* name, long long value) {
    key(name);
    body_ += std::to_string(value);
    return *this;
}

JsonLine& JsonLine::text(const char* name, const std::string& value) {
    key(name);
    body_ += '"';
    // Read as unsigned so that bytes from 0x80 up, as in UTF-8, are not negative and mistaken for
    // control bytes.
    for (unsigned char c : value) {
        if (c == '"' || c == '\\') {
            body_ += '\\';
            body_ += static_cast<char>(c);
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            body_ += escaped;
        } else {
            body_ += static_cast<char>(c);
        }
    }
    body_ += '"';
    return *this;
}
