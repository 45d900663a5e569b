// The configuration file reader: sections, key/value pairs, and the loader
// that hands the open file to every registered driver.
#include "net/discovery_settings.h"
#include "net/internal/config_values.h"
#include "net/netlib.h"

#include <climits>
#include <cstring>
#include <sys/stat.h>

namespace {

// One line of the file: its text, ended by "\n" when the line had a line
// end. A carriage return before a line feed belongs to the line end, as in
// text mode. Shared by every reader; valid until the next read.
char line[CONFIG_LINE_SIZE];

constexpr int LINE_LIMIT = CONFIG_LINE_SIZE - 2;  // characters kept, line end not counted

// Reads the next line into `line`. A line longer than LINE_LIMIT is consumed
// whole and read as empty. Returns 0 at the end of the file.
int read_line(FILE* file) {
    int length = 0;
    bool too_long = false;
    int c = getc(file);
    if (c == EOF)
        return 0;
    for (; c != EOF; c = getc(file)) {
        if (c == '\r') {
            int next = getc(file);
            if (next == '\n') {
                c = '\n';
            } else if (next != EOF) {
                ungetc(next, file);
            }
        }
        if (c == '\n')
            break;
        if (length < LINE_LIMIT)
            line[length++] = static_cast<char>(c);
        else
            too_long = true;
    }
    if (too_long) {
        line[0] = '\0';
        return 1;
    }
    if (c == '\n')
        line[length++] = '\n';
    line[length] = '\0';
    return 1;
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Removes white space from both ends, in place.
char* trim(char* text) {
    while (is_space(*text))
        text++;
    char* end = text + strlen(text);
    while (end > text && is_space(end[-1]))
        *--end = '\0';
    return text;
}

}  // namespace

int config_number(const char* text) {
    if (!text)
        return 0;
    bool negative = false;
    if (*text == '+' || *text == '-')
        negative = *text++ == '-';
    long long value = 0;
    for (; *text >= '0' && *text <= '9'; text++) {
        value = value * 10 + (*text - '0');
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        return static_cast<int>(-value);
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

int config_yes(const char* text) { return text && (config_number(text) != 0 || text[0] == 'y') ? 1 : 0; }

int config_find_section(FILE* file, const char* name) {
    if (!file || !name)
        return CONFIG_NOT_FOUND;
    const size_t name_length = strlen(name);
    if (name_length + 3 > CONFIG_LINE_SIZE)
        return CONFIG_NOT_FOUND;
    rewind(file);
    while (read_line(file)) {
        if (line[0] == '[' && strncmp(line + 1, name, name_length) == 0 && line[name_length + 1] == ']' &&
            line[name_length + 2] == '\n' && line[name_length + 3] == '\0')
            return CONFIG_FOUND;
    }
    return CONFIG_NOT_FOUND;
}

int config_next_pair(FILE* file, char** key, char** value) {
    if (!file || !key || !value)
        return CONFIG_NOT_FOUND;
    bool found = false;
    while (read_line(file)) {
        if (line[0] != '#' && (line[0] == '[' || strchr(line, '='))) {
            found = true;
            break;
        }
    }
    // A header (a line beginning with "[" that holds no "=") ends the section.
    char* equals = found ? strchr(line, '=') : nullptr;
    if (!equals)
        return CONFIG_NOT_FOUND;
    *equals = '\0';
    *key = trim(line);
    *value = trim(equals + 1);
    return CONFIG_FOUND;
}

int netlib_read_config(const char* path) {
    constexpr const char* FILE_NAME = "netlib.cfg";
    char full[1024];
    if (!path) {
        strcpy(full, FILE_NAME);
    } else {
        struct stat info;
        if (stat(path, &info) != 0)
            return CONFIG_NO_SUCH_PATH;
        const size_t length = strlen(path);
        if (S_ISDIR(info.st_mode)) {
            // The path with "/netlib.cfg" must fit the buffer, terminator included.
            if (length + 1 + strlen(FILE_NAME) >= sizeof full)
                return CONFIG_NO_SUCH_PATH;
            memcpy(full, path, length);
            full[length] = '/';
            strcpy(full + length + 1, FILE_NAME);
        } else {
            if (length >= sizeof full)
                return CONFIG_NO_SUCH_PATH;
            strcpy(full, path);
        }
    }
    FILE* file = fopen(full, "r");
    if (!file)
        return CONFIG_CANNOT_OPEN;
    read_discovery_settings(file);
    const DriverSet* registered = drivers_registered();
    if (!registered) {
        fclose(file);
        return CONFIG_READ;
    }
    driverset_for_each(
        registered,
        [](int id, void* context) {
            FILE* f = static_cast<FILE*>(context);
            NetDriver* d = driver_lookup(id);
            if (!d)
                return 0;
            if (d->read_conn_settings)
                d->read_conn_settings(d, f, "conns");
            if (d->read_settings)
                d->read_settings(d, f);
            return 0;
        },
        file);
    fclose(file);
    return CONFIG_READ;
}
