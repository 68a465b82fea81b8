// What happens to the entries of one folder, as the system reports it
// (inotify): which were opened, created, moved. It sees what a check of the
// results cannot, such as a device that was opened and then refused.
// Header-only, so the platform tests can use it without the game. The
// events of forked children reach the same watch.
#pragma once

#include <cerrno>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <sys/inotify.h>
#include <unistd.h>

class FolderWatch {
public:
    FolderWatch(const std::string& folder, std::uint32_t mask) {
        fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd_ >= 0) watch_ = inotify_add_watch(fd_, folder.c_str(), mask);
    }
    ~FolderWatch() {
        if (fd_ >= 0) close(fd_);
    }
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    bool Ok() const { return fd_ >= 0 && watch_ >= 0; }

    // The names of the entries that had an event of the mask since the last
    // call, in order; a name once for a run of events on it, since the
    // system itself merges an event into the same one just before it.
    std::vector<std::string> Names(std::uint32_t mask) {
        std::vector<std::pair<std::uint32_t, std::string>> events;
        std::vector<std::string> names;
        if (!Take(events)) names.push_back("(events lost)");
        for (const auto& [eventMask, name] : events)
            if ((eventMask & mask) && (names.empty() || names.back() != name)) names.push_back(name);
        return names;
    }

private:
    // The events since the last call, each as its mask and the entry's name
    // (empty for the folder itself). False when the system dropped some.
    bool Take(std::vector<std::pair<std::uint32_t, std::string>>& events) {
        events.clear();
        bool complete = true;
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t n = read(fd_, buffer, sizeof buffer);
            if (n <= 0) return complete && (n == 0 || errno == EAGAIN);
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
                if (e->mask & IN_Q_OVERFLOW) complete = false;
                events.emplace_back(e->mask, e->len > 0 ? std::string(e->name) : std::string());
                at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            }
        }
    }

    int fd_ = -1;
    int watch_ = -1;
};
