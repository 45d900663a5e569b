// Parsing the picture log line by line.
#include "tests/e2e/present_log.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

// Turns the log's text into records. read_present_log cuts the file at each '\n', parse_line
// splits a line at white space into number, tag, checksum and samples, and parse_sample decodes
// one sample. A false from parse_sample fails its whole line, and a failed line ends the reading
// with the earlier records kept. count_presented reads the file afresh at each call.
bool parse_sample(const std::string& field, PresentSample& s) {
    int x = 0, y = 0, used = 0;
    // %n stores the number of characters read and is not counted in the result, so `used` stays 0
    // when the '=' is absent. For "12,34=ff0000" it is 6, where the colour starts.
    if (std::sscanf(field.c_str(), "%d,%d=%n", &x, &y, &used) != 2 || used == 0)
        return false;
    s.x = x;
    s.y = y;
    const std::string colour = field.substr(static_cast<size_t>(used));
    if (colour == "-") {
        s.inside = false;
        s.colour = {0, 0, 0};
        return true;
    }
    unsigned rgb = 0;
    int end = 0;
    // `end` tells where the number stopped: "12g456" has six characters but gives 2 and is
    // refused.
    if (colour.size() != 6 || std::sscanf(colour.c_str(), "%6x%n", &rgb, &end) != 1 || end != 6)
        return false;
    s.inside = true;
    s.colour = {static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb)};
    return true;
}

bool parse_line(const std::string& line, PresentRecord& r) {
    std::istringstream in(line);
    std::string checksum;
    int end = 0;
    if (!(in >> r.seq >> r.tag >> checksum) || checksum.size() != 8 ||
        std::sscanf(checksum.c_str(), "%8x%n", &r.checksum, &end) != 1 || end != 8)
        return false;
    for (std::string field; in >> field;) {
        PresentSample s{};
        if (!parse_sample(field, s))
            return false;
        r.samples.push_back(s);
    }
    return true;
}

}  // namespace

Rgb PresentRecord::at(int x, int y) const {
    for (const PresentSample& s : samples)
        if (s.x == x && s.y == y && s.inside)
            return s.colour;
    return {0, 0, 0};
}

std::vector<PresentRecord> read_present_log(const std::string& path, std::string* error) {
    std::vector<PresentRecord> records;
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string all = text.str();
    size_t start = 0;
    // A blank line fails parse_line too, so it ends the list like any malformed one.
    for (size_t end; (end = all.find('\n', start)) != std::string::npos; start = end + 1) {
        PresentRecord r;
        if (!parse_line(all.substr(start, end - start), r)) {
            if (error != nullptr)
                *error = "malformed line: " + all.substr(start, end - start);
            break;
        }
        records.push_back(std::move(r));
    }
    return records;
}

int count_presented(const std::string& path, const std::string& tag) {
    int n = 0;
    // Records after a malformed line are not counted, and a file that cannot be opened gives 0.
    for (const PresentRecord& r : read_present_log(path))
        n += r.tag == tag;
    return n;
}
