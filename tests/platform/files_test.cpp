// The plain file set and the data-file operations over the file table.
#include "tests/platform/fixtures.h"

#include <gtest/gtest.h>

#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/child_process.h"
#include "tests/support/folder_watch.h"

using fixtures::TempDir;

namespace {

std::vector<unsigned char> Sequence(int n) {
    std::vector<unsigned char> v(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) v[static_cast<std::size_t>(i)] = static_cast<unsigned char>(i + 1);
    return v;
}

}  // namespace

TEST(PlainRead, ReadsWholeElementsOnly) {
    TempDir dir;
    std::string path = dir.Path("ten.bin");
    fixtures::WriteBytes(path, Sequence(10));
    struct Case {
        std::size_t size, count;
        std::int64_t expectResult, expectPos;
        bool expectEof;
    };
    // A 10-byte file read from the start.
    const Case cases[] = {
        {1, 10, 10, 10, false},  // all of it, byte elements
        {4, 3, 2, 8, false},     // two whole 4-byte elements fit, the third does not
        {10, 1, 1, 10, false},   // the whole file as one element
        {11, 1, 0, 0, true},     // one element larger than the file: nothing
        {3, 0, 0, 0, false},     // nothing asked
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.size << " count " << c.count);
        KitFile h = PlainOpen(path.c_str(), 0, 1);
        ASSERT_NE(h, 0u);
        unsigned char buf[64] = {};
        EXPECT_EQ(PlainRead(buf, c.size, c.count, h), c.expectResult);
        EXPECT_EQ(PlainTell(h), c.expectPos);
        EXPECT_EQ(PlainEof(h), c.expectEof ? -1 : 0);
        if (c.expectResult > 0) {
            EXPECT_EQ(buf[0], 1);
        }
        PlainClose(h);
    }
}

TEST(PlainRead, EndOfFileFlagSetByAShortReadAndClearedBySeek) {
    TempDir dir;
    std::string path = dir.Path("six.bin");
    fixtures::WriteBytes(path, Sequence(6));
    KitFile h = PlainOpen(path.c_str(), 0, 1);
    ASSERT_NE(h, 0u);
    unsigned char buf[8] = {};
    EXPECT_EQ(PlainRead(buf, 4, 1, h), 1);
    EXPECT_EQ(PlainEof(h), 0);
    // Two bytes remain: a 4-byte element reads nothing and keeps the position.
    EXPECT_EQ(PlainRead(buf, 4, 1, h), 0);
    EXPECT_EQ(PlainEof(h), -1);
    EXPECT_EQ(PlainTell(h), 4);
    EXPECT_EQ(PlainSeek(h, 1, 0), 0);
    EXPECT_EQ(PlainEof(h), 0);
    EXPECT_EQ(PlainRead(buf, 1, 8, h), 5);
    EXPECT_EQ(buf[0], 2);
    EXPECT_EQ(PlainSeek(h, -2, 2), 0);
    EXPECT_EQ(PlainTell(h), 4);
    EXPECT_EQ(PlainSeek(h, -100, 1), -1);  // before the start: refused
    PlainClose(h);
}

TEST(PlainOpen, RefusesMissingFilesAndDirectories) {
    TempDir dir;
    EXPECT_EQ(PlainOpen(dir.Path("none").c_str(), 0, 1), 0u);
    EXPECT_EQ(PlainOpen(dir.dir().c_str(), 0, 1), 0u);
    EXPECT_EQ(PlainOpen(nullptr, 0, 1), 0u);
}

// Only a regular file opens, whatever name leads to it. A FIFO without a
// writer would hold an ordinary open forever, so each name is tried in a
// child that an alarm ends: a wait fails the test instead of hanging it.
TEST(PlainOpen, OpensRegularFilesOnlyAndNeverWaits) {
    TempDir dir;
    fixtures::WriteBytes(dir.Path("file"), Sequence(4));
    ASSERT_EQ(mkfifo(dir.Path("fifo").c_str(), 0644), 0);
    ASSERT_EQ(symlink("file", dir.Path("to-file").c_str()), 0);
    ASSERT_EQ(symlink("fifo", dir.Path("to-fifo").c_str()), 0);
    ASSERT_EQ(symlink("none", dir.Path("to-nothing").c_str()), 0);
    ASSERT_EQ(symlink("/dev/null", dir.Path("to-device").c_str()), 0);
    struct Case {
        const char* name;
        bool opens;
    };
    const Case cases[] = {
        {"file", true},  {"to-file", true},     {"fifo", false},      {"to-fifo", false},
        {"none", false}, {"to-nothing", false}, {"to-device", false}, {"", false},  // the folder itself
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.Path(c.name);
        const ChildResult wrong = RunInChild([&] {
            GiveUpAfter(10);
            int faults = 0;
            std::FILE* f = OpenRegularFile(path.c_str());
            if ((f != nullptr) != c.opens) faults |= 1;
            if (f != nullptr) std::fclose(f);
            const KitFile h = PlainOpen(path.c_str(), 0, 1);
            if ((h != 0) != c.opens) faults |= 2;
            if (h != 0) {
                // Opened for ordinary, waiting reads all the same.
                std::vector<unsigned char> buffer(4);
                if (PlainRead(buffer.data(), 4, 1, h) != 1 || buffer != Sequence(4)) faults |= 4;
                PlainClose(h);
            }
            return faults;
        });
        ASSERT_TRUE(wrong.Exited()) << wrong;
        EXPECT_EQ(wrong, 0) << "1: OpenRegularFile, 2: PlainOpen, 4: the read";
    }
}

// Anything that is not a regular file is refused before it is opened at
// all: opening a device can act on it (a tape drive rewinds), so a check of
// what was opened would come too late. The system's own report of opens in
// the folder shows it; a regular file's open shows there too, so the watch
// is known to see them.
void ExpectOpenedOnly(TempDir& dir, const std::vector<std::string>& names, const std::string& opened) {
    FolderWatch watch(dir.dir(), IN_OPEN);
    ASSERT_TRUE(watch.Ok());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::string path = dir.Path(name);
        const ChildResult result = RunInChild([&] {
            GiveUpAfter(10);
            std::FILE* f = OpenRegularFile(path.c_str());
            const KitFile h = PlainOpen(path.c_str(), 0, 1);
            const bool opens = f != nullptr || h != 0;
            if (f != nullptr) std::fclose(f);
            if (h != 0) PlainClose(h);
            return name == opened ? !opens : opens;
        });
        EXPECT_EQ(result, 0);
        EXPECT_EQ(watch.Names(IN_OPEN), name == opened ? std::vector<std::string>{opened} : std::vector<std::string>{});
    }
}

TEST(PlainOpen, NeverOpensAFifo) {
    TempDir dir;
    fixtures::WriteBytes(dir.Path("file"), Sequence(4));
    ASSERT_EQ(mkfifo(dir.Path("fifo").c_str(), 0644), 0);
    ASSERT_EQ(symlink("fifo", dir.Path("to-fifo").c_str()), 0);
    ExpectOpenedOnly(dir, {"file", "fifo", "to-fifo"}, "file");
}

// Only the superuser may make a device node: skipped for anyone else.
TEST(PlainOpen, NeverOpensADevice) {
    TempDir dir;
    fixtures::WriteBytes(dir.Path("file"), Sequence(4));
    if (!MakeNullDevice(dir.Path("null"))) GTEST_SKIP() << "no device node can be made by this user";
    ASSERT_EQ(symlink("null", dir.Path("to-null").c_str()), 0);
    ExpectOpenedOnly(dir, {"file", "null", "to-null"}, "file");
}

TEST(DataFiles, SizeOpenReadClose) {
    fixtures::HeadlessKit kit;
    ASSERT_TRUE(kit.ok());
    TempDir dir;
    std::string path = dir.Path("stage.bin");
    fixtures::WriteBytes(path, Sequence(300));
    EXPECT_EQ(GetDataFileSize(path.c_str()), 300);
    EXPECT_EQ(GetDataFileSize(dir.Path("missing").c_str()), -1);
    KitFile h = OpenDataFile(path.c_str());
    ASSERT_NE(h, 0u);
    std::vector<unsigned char> buf(300);
    EXPECT_EQ(ReadDataFile(buf.data(), 300, h), 1);
    EXPECT_EQ(buf, Sequence(300));
    EXPECT_EQ(CloseDataFile(h), 0);
    EXPECT_EQ(OpenDataFile(dir.Path("missing").c_str()), 0u);
}

TEST(DataFiles, MissingFileIsNeverRead) {
    // A missing stage gives size -1 and handle 0: the read must leave the buffer alone.
    fixtures::HeadlessKit kit;
    ASSERT_TRUE(kit.ok());
    unsigned char buf[16];
    std::memset(buf, 0xAB, sizeof(buf));
    struct Case {
        int size;
        KitFile handle;
    };
    TempDir dir;
    std::string path = dir.Path("x.bin");
    fixtures::WriteBytes(path, Sequence(16));
    KitFile live = OpenDataFile(path.c_str());
    const Case cases[] = {{-1, 0}, {16, 0}, {0, live}, {-1, live}};
    for (const Case& c : cases) {
        EXPECT_EQ(ReadDataFile(buf, c.size, c.handle), 0);
        for (unsigned char b : buf) ASSERT_EQ(b, 0xAB);
    }
    CloseDataFile(live);
}

namespace {
int layerInits = 0, layerTerms = 0;
std::string layerExt, layerKey = "unset";
int CountingOpenCalls = 0;
KitFile CountingOpen(const char* path, int mode, int flag) {
    ++CountingOpenCalls;
    return PlainOpen(path, mode, flag);
}
}  // namespace

TEST(ArchiveLayer, InstalledByInitKitAndForwardedTo) {
    static FileFunctionTable table = plainFileFunctions;
    table.open = CountingOpen;
    static const ArchiveLayer layer = {
        [] { return ++layerInits, 0; },
        [] { return ++layerTerms, 0; },
        [](const char* e) { return layerExt = e ? e : "(null)", 0; },
        [](const char* k) { return layerKey = k ? k : "(null)", 0; },
        &table,
    };
    layerInits = layerTerms = CountingOpenCalls = 0;
    {
        fixtures::ScopedArchiveLayer guard(&layer);
        fixtures::HeadlessKit kit;
        ASSERT_TRUE(kit.ok());
        EXPECT_EQ(layerInits, 1);
        EXPECT_EQ(&CurrentFileFunctions(), &table);
        SetArchiveFileExtension("akn");
        SetArchiveKey(nullptr);
        EXPECT_EQ(layerExt, "akn");
        EXPECT_EQ(layerKey, "(null)");
        TempDir dir;
        std::string path = dir.Path("d.bin");
        fixtures::WriteBytes(path, Sequence(4));
        EXPECT_EQ(GetDataFileSize(path.c_str()), 4);
        EXPECT_EQ(CountingOpenCalls, 1);
        SetArchiveUse(0);
        EXPECT_EQ(&CurrentFileFunctions(), &plainFileFunctions);
        SetArchiveUse(1);
        EXPECT_EQ(&CurrentFileFunctions(), &table);
    }
    EXPECT_EQ(layerTerms, 1);
    EXPECT_EQ(&CurrentFileFunctions(), &plainFileFunctions);
}

TEST(PlainFind, ListsMatchingEntries) {
    TempDir dir;
    fixtures::WriteBytes(dir.Path("a.stg"), Sequence(3));
    fixtures::WriteBytes(dir.Path("b.stg"), Sequence(5));
    fixtures::WriteBytes(dir.Path("c.txt"), Sequence(1));
    FindFileInfo info {};
    KitFind f = PlainFindFirst((dir.dir() + "/*.stg").c_str(), &info);
    ASSERT_NE(f, -1);
    int found = 1;
    std::uint32_t total = info.sizeLow;
    while (PlainFindNext(f, &info) == 0) {
        ++found;
        total += info.sizeLow;
        EXPECT_EQ(info.isDirectory, 0);
    }
    EXPECT_EQ(PlainFindClose(f), 0);
    EXPECT_EQ(found, 2);
    EXPECT_EQ(total, 8u);
    EXPECT_EQ(PlainFindFirst((dir.dir() + "/*.none").c_str(), &info), -1);
}
