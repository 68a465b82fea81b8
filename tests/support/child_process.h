// Forked children for tests whose body must not touch the test process
// (limits, lost privileges) or might wait forever, and the user a child may
// become. Header-only, so the platform tests can use it without the game.
#pragma once

#include <csignal>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>

#include <grp.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

// How a forked child ended: the exit status it returned, or the signal that
// ended it. Compares equal to an exit status only when the child exited by
// itself with it; printed, it tells an exit from a wait the alarm cut short
// and from a crash.
struct ChildResult {
    int exitStatus = -1;  // -1 when the child did not exit by itself
    int signal = 0;       // the signal that ended it, 0 when none did
    bool Exited() const { return exitStatus >= 0; }
    bool operator==(int status) const { return Exited() && exitStatus == status; }
};

inline std::ostream& operator<<(std::ostream& out, const ChildResult& r) {
    if (r.Exited()) return out << "exit status " << r.exitStatus;
    if (r.signal == SIGALRM) return out << "ended by the alarm: it waited too long";
    if (r.signal != 0) return out << "crashed: signal " << r.signal << " (" << strsignal(r.signal) << ")";
    return out << "never ran: the fork or the wait failed";
}

// Runs the body in a forked child, which ends with the body's result as its
// exit status. Limits set in the body never reach the test process.
inline ChildResult RunInChild(const std::function<int()>& body) {
    ChildResult result;
    const pid_t child = fork();
    if (child == -1) return result;
    if (child == 0) _exit(body());
    int status = 0;
    if (waitpid(child, &status, 0) != child) return result;
    if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    return result;
}

// Makes a forked child give up by itself (killed by an alarm) when its body
// waits for longer than the given seconds, so a test of something that must
// never wait fails instead of hanging.
inline bool GiveUpAfter(int seconds) {
    std::signal(SIGALRM, SIG_DFL);
    alarm(static_cast<unsigned>(seconds));
    return true;
}

// "nobody": the user a superuser's test child becomes, and the owner a
// superuser's test gives files to.
constexpr int UNPRIVILEGED_ID = 65534;

inline bool IsSuperuser() { return geteuid() == 0; }

// For a child of RunInChild: the superuser reads and writes past any mode,
// so it gives its rights up first, supplementary groups included, and
// becomes the unprivileged user. An ordinary user has none to give up.
inline bool DropPrivileges() {
    if (!IsSuperuser()) return true;
    return setgroups(0, nullptr) == 0 && setgid(UNPRIVILEGED_ID) == 0 && setuid(UNPRIVILEGED_ID) == 0 &&
           geteuid() == static_cast<uid_t>(UNPRIVILEGED_ID);
}

// Makes a file or folder the property of the user DropPrivileges becomes,
// so that only its mode decides what that user may do with it (an ordinary
// user already owns what the test made).
inline bool GiveToUnprivilegedUser(const std::string& path) {
    return !IsSuperuser() || chown(path.c_str(), UNPRIVILEGED_ID, UNPRIVILEGED_ID) == 0;
}

// Makes the null device (character device 1,3) at the path, a test's own
// rather than the system's, so a fault could never harm the real one; false
// where no device node can be made (an ordinary user), and a test that
// needs one reports itself skipped then.
inline bool MakeNullDevice(const std::string& path) {
    return mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
}
