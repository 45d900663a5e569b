// Reading "--name VALUE" and "--name=VALUE" options, and the results every
// headless program's option parser gives.
#pragma once

// Results of an option parser: run, show the help and end with 0, or show
// the message and end with OPTIONS_BAD (also the exit code).
constexpr int OPTIONS_RUN = 0;
constexpr int OPTIONS_HELP = 1;
constexpr int OPTIONS_BAD = 2;

// 1 when argv[*i] is option `name` written as "--name VALUE" or
// "--name=VALUE": *value points at VALUE and *i is left on the last argument
// used. 0 when argv[*i] is something else. -1 when it is this option but no
// value follows.
int take_option_value(int argc, char** argv, int* i, const char* name, const char** value);

// True for "--help" and "-h".
bool is_help_option(const char* arg);
