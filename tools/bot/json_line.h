// One JSON object on one line, built field by field: the bot's output format.
#pragma once

#include <string>

class JsonLine {
public:
    JsonLine& number(const char* key, long long value);
    // The text escaped for JSON: quotes, backslashes and control bytes.
    JsonLine& text(const char* key, const std::string& value);
    // The finished object, without a line end.
    std::string str() const { return body_ + "}"; }

private:
    void key(const char* name);
    std::string body_ = "{";
};
