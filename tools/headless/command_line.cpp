// Option names and values on a command line.
#include "tools/headless/command_line.h"

#include "tools/headless/option_number.h"

#include <cstring>

// Matches one command-line argument against one option name and fetches its value. The number and
// file readers build on take_option_value, pass its 0 and -1 straight on and add their own check
// of the value.
int take_option_value(int argc, char** argv, int* i, const char* name, const char** value) {
    const char* arg = argv[*i];
    const size_t n = std::strlen(name);
    if (std::strncmp(arg, name, n) != 0)
        return 0;
    if (arg[n] == '=') {
        *value = arg + n + 1;
        return 1;
    }
    // The name was only a prefix, as "--name" is of "--names", so this is some other argument.
    if (arg[n] != '\0')
        return 0;
    // The next argument is taken whatever it looks like, so "--seconds -5" gets as far as the
    // range check.
    if (*i + 1 >= argc)
        return -1;
    *i += 1;
    *value = argv[*i];
    return 1;
}

bool is_help_option(const char* arg) {
    return std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0;
}

bool is_version_option(const char* arg) {
    return std::strcmp(arg, "--version") == 0;
}

int take_number_option(int argc, char** argv, int* i, const char* name, long low, long high, long* out) {
    const char* value = nullptr;
    const int r = take_option_value(argc, argv, i, name, &value);
    if (r <= 0)
        return r;
    return parse_whole_number(value, low, high, out) ? 1 : -1;
}

int take_file_option(int argc, char** argv, int* i, const char* name, std::string* out) {
    const char* value = nullptr;
    const int r = take_option_value(argc, argv, i, name, &value);
    if (r <= 0)
        return r;
    if (value[0] == '\0')
        return -1;
    *out = value;
    return 1;
}

int options_bad(std::string* message, const std::string& text) {
    *message = text;
    return OPTIONS_BAD;
}
