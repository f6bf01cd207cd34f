/*
 * Spawns a program with its standard output on a pipe and, in run_command, reads that pipe to its
 * end before collecting the exit code. A direct caller of spawn_with_output must close the
 * descriptor and wait for the pid itself.
 */
#include "platform/testkit/Command.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testkit {

pid_t spawn_with_output(const std::vector<std::string>& argv, int& stdout_fd)
{
    stdout_fd = -1;
    int out[2];
    if (argv.empty() || pipe(out) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While the parent holds this end open, reading would never reach end of file.
    close(out[1]);
    if (rc != 0) {
        close(out[0]);
        return -1;
    }
    stdout_fd = out[0];
    return pid;
}

CommandResult run_command(const std::vector<std::string>& argv)
{
    CommandResult result;
    int fd;
    pid_t pid = spawn_with_output(argv, fd);
    if (pid < 0)
        return result;
    char buffer[65536];
    ssize_t n;
    // Reading comes before waitpid: a child that fills the pipe blocks until someone reads, and so
    // would never exit.
    while ((n = read(fd, buffer, sizeof buffer)) > 0)
        result.output.append(buffer, static_cast<size_t>(n));
    close(fd);
    int status = 0;
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        result.exit_code = WEXITSTATUS(status);
    return result;
}

}
