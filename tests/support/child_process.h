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
#include <sys/socket.h>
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

// Waits for a forked child's end and tells how it ended.
inline ChildResult WaitForChild(pid_t child) {
    ChildResult result;
    int status = 0;
    if (child <= 0 || waitpid(child, &status, 0) != child) return result;
    if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    return result;
}

// Runs the body in a forked child, which ends with the body's result as its
// exit status. Limits set in the body never reach the test process.
inline ChildResult RunInChild(const std::function<int()>& body) {
    const pid_t child = fork();
    if (child == 0) _exit(body());
    return WaitForChild(child);
}

// Makes a forked child give up by itself (killed by an alarm) when its body
// waits for longer than the given seconds, so a test of something that must
// never wait fails instead of hanging.
inline bool GiveUpAfter(int seconds) {
    std::signal(SIGALRM, SIG_DFL);
    alarm(static_cast<unsigned>(seconds));
    return true;
}

// A forked child that keeps running while the test goes on: its body
// reports a result to the test through hold(result), then holds on there,
// keeping what it took (a lock, an open file), until the test lets it go;
// what the body returns then is its exit status. The child gives up by
// itself after the given seconds, so no wait on either side can hang, and it
// is let go at the latest when the test's object goes.
class HeldChild {
public:
    using Hold = std::function<void(int result)>;

    explicit HeldChild(const std::function<int(const Hold& hold)>& body, int giveUpSeconds = 30) {
        int ends[2];
        if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(ends[0]);
            GiveUpAfter(giveUpSeconds);
            const int link = ends[1];
            _exit(body([link](int result) {
                char go = 0;
                if (write(link, &result, sizeof result) == sizeof result) (void)!read(link, &go, 1);
            }));
        }
        close(ends[1]);
        if (pid_ == -1) {
            close(ends[0]);
            return;
        }
        link_ = ends[0];
    }
    HeldChild(const HeldChild&) = delete;
    HeldChild& operator=(const HeldChild&) = delete;
    ~HeldChild() { Release(); }

    // What the body reported, or how the child ended when it ended without
    // reporting.
    ChildResult Report() {
        int reported = 0;
        if (link_ >= 0 && read(link_, &reported, sizeof reported) == sizeof reported) {
            ChildResult r;
            r.exitStatus = reported;
            return r;
        }
        return Release();
    }

    // Lets the child go on from its hold and waits for its end.
    ChildResult Release() {
        if (link_ >= 0) {
            // A child already gone must not end the test with SIGPIPE.
            (void)!send(link_, "", 1, MSG_NOSIGNAL);
            close(link_);
            link_ = -1;
        }
        if (pid_ > 0) ended_ = WaitForChild(pid_);
        pid_ = -1;
        return ended_;
    }

private:
    pid_t pid_ = -1;
    int link_ = -1;
    ChildResult ended_;
};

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
