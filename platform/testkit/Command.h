// Runs an outside program (a reference tool of a test) by argument vector, no shell.
#pragma once

#include <string>
#include <vector>

namespace testkit {

struct CommandResult {
    int exit_code { -1 };
    std::string output; // standard output
};

CommandResult run_command(const std::vector<std::string>& argv);

}
