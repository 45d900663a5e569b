// Reading "--name VALUE" and "--name=VALUE" options, and the results every
// headless program's option parser gives.
#pragma once

#include <string>

// Results of an option parser: run, show the help or the version and end
// with 0, or show the message and end with OPTIONS_BAD (also the exit code).
constexpr int OPTIONS_RUN = 0;
constexpr int OPTIONS_HELP = 1;
constexpr int OPTIONS_BAD = 2;
constexpr int OPTIONS_VERSION = 3;

// 1 when argv[*i] is option `name` written as "--name VALUE" or
// "--name=VALUE": *value points at VALUE and *i is left on the last argument
// used. 0 when argv[*i] is something else. -1 when it is this option but no
// value follows.
int take_option_value(int argc, char** argv, int* i, const char* name, const char** value);

// A whole-number option from `low` to `high`: 0 when argv[*i] is another
// argument, 1 with *out set, -1 when the value is missing or out of range.
int take_number_option(int argc, char** argv, int* i, const char* name, long low, long high, long* out);
// A file-name option: 0 when argv[*i] is another argument, 1 with *out set,
// -1 when the name is missing or empty.
int take_file_option(int argc, char** argv, int* i, const char* name, std::string* out);

// True for "--help" and "-h".
bool is_help_option(const char* arg);
// True for "--version".
bool is_version_option(const char* arg);

// Puts `text` into *message and gives OPTIONS_BAD.
int options_bad(std::string* message, const std::string& text);
