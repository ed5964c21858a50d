#pragma once

#include <string>
#include <vector>

// Runs a program the way a desktop session starts a helper: the name looked
// up on PATH, extra variables on top of the test's own environment, and the
// variables named in unset taken away.
namespace QuickLookProcess {

struct Result {
    int exitCode = -1;  // -1 when it did not exit normally
    std::string output;  // standard output and error, merged
};

Result run(const std::vector<std::string>& argv, const std::vector<std::pair<std::string, std::string>>& env = {},
           const std::vector<std::string>& unset = {});

// Fields of a desktop-entry line split at blanks (no quoting needed here).
std::vector<std::string> splitFields(const std::string& line);

}  // namespace QuickLookProcess
