/*
 * Splits a command line into arguments after skipping leading blanks. The program name is read by
 * its own simpler rule, where a quote only toggles grouping. Each later argument is then built
 * character by character: runs of backslashes are counted first, because their meaning depends on
 * whether a double quote follows them.
 */
#include "platform/command_line.h"

namespace morvane {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

}  // namespace

std::vector<std::string> splitCommandLine(std::string_view line) {
    std::vector<std::string> args;
    std::size_t p = 0;
    const std::size_t n = line.size();

    while (p < n && isBlank(line[p])) ++p;
    // A line of only blanks, or an empty one, yields no arguments at all, not even an empty
    // program name.
    if (p == n) return args;

    // The program name: quotes group, nothing escapes.
    {
        std::string name;
        bool quoted = false;
        while (p < n && (quoted || !isBlank(line[p]))) {
            if (line[p] == '"') {
                quoted = !quoted;
            } else {
                name += line[p];
            }
            ++p;
        }
        args.push_back(std::move(name));
    }

    for (;;) {
        while (p < n && isBlank(line[p])) ++p;
        if (p == n) break;

        std::string arg;
        bool quoted = false;
        for (;;) {
            std::size_t backslashes = 0;
            while (p < n && line[p] == '\\') {
                ++backslashes;
                ++p;
            }
            bool copy = true;
            if (p < n && line[p] == '"') {
                if (backslashes % 2 == 0) {
                    if (quoted && p + 1 < n && line[p + 1] == '"') {
                        ++p;  // "" inside quotes: one literal quote
                    } else {
                        copy = false;
                        quoted = !quoted;
                    }
                }
                backslashes /= 2;
            }
            arg.append(backslashes, '\\');
            // The backslashes are appended before this break, so a run ending the line or an
            // argument is kept whole.
            if (p == n || (!quoted && isBlank(line[p]))) break;
            if (copy) arg += line[p];
            ++p;
        }
        args.push_back(std::move(arg));
    }
    return args;
}

}  // namespace morvane
