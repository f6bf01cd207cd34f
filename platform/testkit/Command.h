// Runs an outside program (a reference tool or a test server) by argument vector, no shell.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace testkit {

struct CommandResult {
    int exit_code { -1 };
    std::string output; // standard output
};

CommandResult run_command(const std::vector<std::string>& argv);

// Starts the program with its standard output on a pipe whose reading end comes back
// in stdout_fd; -1 when it could not be started.
pid_t spawn_with_output(const std::vector<std::string>& argv, int& stdout_fd);

}
