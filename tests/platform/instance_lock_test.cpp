// The kit's refusal of a second copy of the game with the same caption, with
// the kit started for real on SDL's dummy drivers. Each copy of the game is a
// forked child of the test process, which never starts SDL itself. The lock
// is each user's own: nothing another user plants stops the player's game,
// and a second user's copies are still kept to one at a time.
#include "platform/headless.h"
#include "platform/internal.h"
#include "platform/platform.h"
#include "tests/support/child_process.h"

#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// How a child's copy of the game came out.
constexpr int kStarted = 0;
constexpr int kRefused = 1;
constexpr int kNotSetUp = 2;  // the child could not take its place or user

// What a copy of the game finds when it starts: XDG_RUNTIME_DIR unset
// (nullopt) or set, and the folder it starts in (empty: the test's own).
struct Place {
    std::optional<std::string> runtimeDir;
    std::string workDir;
};

enum class Who { Player, OtherUser };

// In the child, before anything else: the user and the place of this copy.
bool Enter(const Place& place, Who who) {
    if (who == Who::OtherUser && !DropPrivileges()) return false;
    if (place.runtimeDir)
        setenv("XDG_RUNTIME_DIR", place.runtimeDir->c_str(), 1);
    else
        unsetenv("XDG_RUNTIME_DIR");
    return place.workDir.empty() || chdir(place.workDir.c_str()) == 0;
}

// The kit started in this child as the game starts it.
int StartCopy(const std::string& caption) {
    HeadlessResetPlatform();
    SetKitLogOutput(0);
    ChangeWindowMode(1);
    SetWindowTitle(caption.c_str());
    return InitKit() == 0 ? kStarted : kRefused;
}

void EndCopy() {
    EndKit();
    SDL_Quit();
    HeadlessResetPlatform();
}

// The player's lock: a regular file of the player's, made 0600.
::testing::AssertionResult IsPlayersLockFile(const std::string& path) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) return ::testing::AssertionFailure() << path << " is missing";
    if (!S_ISREG(st.st_mode)) return ::testing::AssertionFailure() << path << " is no regular file";
    if (st.st_uid != geteuid()) return ::testing::AssertionFailure() << path << " belongs to user " << st.st_uid;
    if ((st.st_mode & 07777) != 0600)
        return ::testing::AssertionFailure() << path << " has mode " << std::oct << (st.st_mode & 07777);
    return ::testing::AssertionSuccess();
}

bool Exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

std::vector<std::string> Entries(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) names.push_back(e.path().filename().string());
    return names;
}

std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class InstanceLock : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The test process asks for the player's /tmp name; each child sets
        // its own.
        if (const char* dir = std::getenv("XDG_RUNTIME_DIR")) savedRuntimeDir_ = dir;
        unsetenv("XDG_RUNTIME_DIR");
        // Parallel test processes and a real game never share a caption.
        caption_ = "Vellamore instance lock test " + std::to_string(getpid());
        char folder[] = "/tmp/instance-lock-test-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        folder_ = folder;
    }

    void TearDown() override {
        std::remove(TmpLockPath().c_str());
        if (otherUserRan_) {
            // The other user removes the lock file its copies left.
            RunInChild([&] {
                GiveUpAfter(10);
                if (!Enter({}, Who::OtherUser)) return kNotSetUp;
                std::remove(vmplat::InstanceLockPath(caption_).c_str());
                return 0;
            });
        }
        std::error_code ec;
        if (!folder_.empty()) fs::remove_all(folder_, ec);
        if (savedRuntimeDir_) setenv("XDG_RUNTIME_DIR", savedRuntimeDir_->c_str(), 1);
    }

    // The player's lock file where no runtime folder is used.
    std::string TmpLockPath() const { return vmplat::InstanceLockPath(caption_); }

    // A copy of the game that keeps running until released; its report is
    // how its start came out.
    HeldChild RunningCopy(const Place& place, Who who = Who::Player) {
        if (who == Who::OtherUser) otherUserRan_ = true;
        const std::string caption = caption_;
        return HeldChild([=](const HeldChild::Hold& hold) {
            if (!Enter(place, who)) {
                hold(kNotSetUp);
                return kNotSetUp;
            }
            hold(StartCopy(caption));
            EndCopy();
            return 0;
        });
    }

    // A copy of the game that starts and ends at once.
    ChildResult TryCopy(const Place& place, Who who = Who::Player) {
        if (who == Who::OtherUser) otherUserRan_ = true;
        return RunInChild([&] {
            GiveUpAfter(30);
            if (!Enter(place, who)) return kNotSetUp;
            const int started = StartCopy(caption_);
            EndCopy();
            return started;
        });
    }

    // A folder of the test's own, of the given mode.
    std::string MakeFolder(const std::string& name, mode_t mode) {
        const std::string path = folder_ + "/" + name;
        EXPECT_EQ(mkdir(path.c_str(), 0700), 0) << path;
        EXPECT_EQ(chmod(path.c_str(), mode), 0) << path;
        return path;
    }

    std::string caption_;
    std::string folder_;

private:
    std::optional<std::string> savedRuntimeDir_;
    bool otherUserRan_ = false;
};

// ---- one copy at a time, for the player ---------------------------------------------

TEST_F(InstanceLock, SecondCopyIsRefusedWhileTheFirstRunsAndStartsOnceItEnded) {
    const std::string runtimeDir = MakeFolder("run", 0700);
    const struct {
        const char* name;
        Place place;
    } cases[] = {
        {"XDG_RUNTIME_DIR unset", {}},
        {"XDG_RUNTIME_DIR the player's own folder", {runtimeDir, ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string lockFile;
        {
            HeldChild first = RunningCopy(c.place);
            ASSERT_EQ(first.Report(), kStarted) << "the first copy";
            EXPECT_EQ(TryCopy(c.place), kRefused) << "a second copy while the first runs";
            if (c.place.runtimeDir) {
                const std::vector<std::string> there = Entries(runtimeDir);
                ASSERT_EQ(there.size(), 1u) << "the lock file, alone in the runtime folder";
                lockFile = runtimeDir + "/" + there[0];
                EXPECT_FALSE(Exists(TmpLockPath())) << "made in /tmp too: " << TmpLockPath();
            } else {
                lockFile = TmpLockPath();
            }
            EXPECT_TRUE(IsPlayersLockFile(lockFile));
            EXPECT_EQ(first.Release(), 0) << "the first copy's end";
        }
        EXPECT_TRUE(Exists(lockFile)) << "the lock file is kept after the game ends";
        EXPECT_EQ(TryCopy(c.place), kStarted) << "a new copy once the first ended";
        std::remove(lockFile.c_str());
    }
}

// Only a regular file carries the lock: anything else at the name is no
// lock, so it neither refuses a start nor keeps copies apart.
TEST_F(InstanceLock, NoRegularFileAtTheNameIsNoLock) {
    const std::string path = TmpLockPath();
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0) << path;
    HeldChild first = RunningCopy({});
    ASSERT_EQ(first.Report(), kStarted) << "the first copy";
    EXPECT_EQ(TryCopy({}), kStarted) << "a second copy, with no lock to find";
    EXPECT_EQ(first.Release(), 0) << "the first copy's end";
}

// ---- a runtime folder that is not the player's alone ----------------------------------

struct UntrustedCase {
    const char* name;
    enum Kind { Folder, RelativePath, RegularFile, AnotherUsersFolder } kind;
    mode_t mode;
};

void PrintTo(const UntrustedCase& c, std::ostream* out) { *out << c.name; }

class InstanceLockUntrustedRuntimeDir : public InstanceLock, public ::testing::WithParamInterface<UntrustedCase> {};

TEST_P(InstanceLockUntrustedRuntimeDir, IsNotUsedAndTheLockFallsBackToTmp) {
    const UntrustedCase& c = GetParam();
    if (c.kind == UntrustedCase::AnotherUsersFolder && !IsSuperuser())
        GTEST_SKIP() << "a folder of another user's needs the superuser to make";
    Place place;
    std::string runtimeDir = folder_ + "/run";
    switch (c.kind) {
    case UntrustedCase::Folder:
        MakeFolder("run", c.mode);
        place.runtimeDir = runtimeDir;
        break;
    case UntrustedCase::RelativePath:
        MakeFolder("run", c.mode);
        place = {"run", folder_};
        break;
    case UntrustedCase::RegularFile: {
        const int fd = open(runtimeDir.c_str(), O_WRONLY | O_CREAT | O_EXCL, c.mode);
        ASSERT_GE(fd, 0);
        close(fd);
        place.runtimeDir = runtimeDir;
        break;
    }
    case UntrustedCase::AnotherUsersFolder:
        MakeFolder("run", c.mode);
        ASSERT_TRUE(GiveToUnprivilegedUser(runtimeDir));
        place.runtimeDir = runtimeDir;
        break;
    }
    ASSERT_FALSE(HasFailure());
    HeldChild first = RunningCopy(place);
    ASSERT_EQ(first.Report(), kStarted) << "the first copy";
    EXPECT_TRUE(IsPlayersLockFile(TmpLockPath()));
    if (c.kind != UntrustedCase::RegularFile) {
        EXPECT_TRUE(Entries(runtimeDir).empty()) << "a file was made in the runtime folder";
    }
    EXPECT_EQ(TryCopy(place), kRefused) << "a second copy while the first runs";
    EXPECT_EQ(first.Release(), 0) << "the first copy's end";
}

INSTANTIATE_TEST_SUITE_P(, InstanceLockUntrustedRuntimeDir,
                         ::testing::Values(UntrustedCase {"OpenToAll", UntrustedCase::Folder, 0777},
                                           UntrustedCase {"GroupMayWrite", UntrustedCase::Folder, 0770},
                                           UntrustedCase {"OthersMayWrite", UntrustedCase::Folder, 0707},
                                           UntrustedCase {"RelativePath", UntrustedCase::RelativePath, 0700},
                                           UntrustedCase {"NotAFolder", UntrustedCase::RegularFile, 0600},
                                           UntrustedCase {"AnotherUsersFolder", UntrustedCase::AnotherUsersFolder,
                                                          0700}),
                         [](const ::testing::TestParamInfo<UntrustedCase>& info) { return info.param.name; });

// ---- other users (the superuser's test only: it needs a second user) -------------------------

TEST_F(InstanceLock, LockFileAnotherUserPlantedAndHoldsDoesNotStopTheGame) {
    if (!IsSuperuser()) GTEST_SKIP() << "planting as another user needs the superuser";
    const std::string path = TmpLockPath();
    HeldChild planter([&](const HeldChild::Hold& hold) {
        int fd = DropPrivileges() ? open(path.c_str(), O_RDWR | O_CREAT | O_EXCL, 0666) : -1;
        hold(fd >= 0 && fchmod(fd, 0666) == 0 && flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : 1);
        return 0;
    });
    ASSERT_EQ(planter.Report(), 0) << "the other user could not plant and hold " << path;
    EXPECT_EQ(TryCopy({}), kStarted) << "the player's copy";
    EXPECT_EQ(planter.Release(), 0);
}

TEST_F(InstanceLock, LinkAnotherUserPlantedDoesNotStopTheGameNorTouchItsTarget) {
    if (!IsSuperuser()) GTEST_SKIP() << "planting as another user needs the superuser";
    const std::string path = TmpLockPath();
    const std::string target = folder_ + "/players-file";
    const std::string contents = "the player's own file\n";
    for (bool targetExists : {true, false}) {
        SCOPED_TRACE(targetExists ? "the link leads to a file of the player's" : "the link leads to no file yet");
        if (targetExists) {
            std::ofstream(target, std::ios::binary) << contents;
            ASSERT_EQ(chmod(target.c_str(), 0640), 0);
        }
        ASSERT_EQ(RunInChild([&] {
                      GiveUpAfter(10);
                      return DropPrivileges() && symlink(target.c_str(), path.c_str()) == 0 ? 0 : 1;
                  }),
                  0)
            << "the other user could not plant the link";
        EXPECT_EQ(TryCopy({}), kStarted) << "the player's copy";
        if (targetExists) {
            EXPECT_EQ(Contents(target), contents);
            struct stat st;
            ASSERT_EQ(stat(target.c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, 0640u);
        } else {
            EXPECT_FALSE(Exists(target)) << "the link's target was made";
        }
        std::remove(path.c_str());
        std::remove(target.c_str());
    }
}

TEST_F(InstanceLock, SecondUsersCopiesAreLockedAmongThemselves) {
    if (!IsSuperuser()) GTEST_SKIP() << "a second user needs the superuser to become it";
    HeldChild players = RunningCopy({});
    ASSERT_EQ(players.Report(), kStarted) << "the player's copy";
    HeldChild others = RunningCopy({}, Who::OtherUser);
    ASSERT_EQ(others.Report(), kStarted) << "the other user's first copy, while the player's runs";
    EXPECT_EQ(TryCopy({}, Who::OtherUser), kRefused) << "the other user's second copy";
    EXPECT_EQ(others.Release(), 0);
    EXPECT_EQ(players.Release(), 0);
}

}  // namespace
