// Forked children for tests whose body must not touch the test process
// (limits, lost privileges) or might wait forever. Header-only, so the
// platform tests can use it without the game.
#pragma once

#include <csignal>
#include <functional>

#include <sys/wait.h>
#include <unistd.h>

// Runs the body in a forked child, which ends with the body's result as its
// exit status, and returns that status (-1 when the child did not exit by
// itself). Limits set in the body never reach the test process.
inline int RunInChild(const std::function<int()>& body) {
    const pid_t child = fork();
    if (child == -1) return -1;
    if (child == 0) _exit(body());
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// Makes a forked child give up by itself (killed by an alarm) when its body
// waits for longer than the given seconds, so a test of something that must
// never wait fails instead of hanging.
inline bool GiveUpAfter(int seconds) {
    std::signal(SIGALRM, SIG_DFL);
    alarm(static_cast<unsigned>(seconds));
    return true;
}
