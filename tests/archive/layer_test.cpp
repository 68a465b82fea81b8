// The archive-aware file table on real files: paths, handles, reads, seeks,
// listings and damaged archives, each in a fresh temporary working directory.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "archive/archive_layer.h"
#include "memory_archive.h"
#include "pack.h"

namespace fs = std::filesystem;
using akpack::PackNode;
using akpack::PackOptions;

namespace {

// Creates any missing parent directories first, so archives and loose files can be written at
// nested paths such as "csx/1.akn" or "gsx/check4.jpg"; trunc makes a second write to the same
// path replace the whole file, which the damaged-archive loop relies on when it rewrites d.akn.
void WriteBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    if (path.has_parent_path()) fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Each char goes through as one byte, with no newline translation, since the stream is opened in
// binary mode.
void WriteText(const fs::path& path, const std::string& text) {
    WriteBytes(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

// A Text-mode build with no key text gets the same key the fixture installs with
// SetArchiveKeySetting, so by default the layer can decode what is packed here. A test that sets
// its own keyText gets an archive the layer should refuse. A non-empty message from BuildArchive
// marks the test failed, but the bytes are still returned.
std::vector<std::uint8_t> MakeArchiveBytes(const PackNode& root, PackOptions options = {}) {
    if (options.keyMode == akpack::KeyMode::Text && options.keyText.empty()) options.keyText = ARCHIVE_KEY_SETTING;
    std::vector<std::uint8_t> bytes;
    EXPECT_EQ(akpack::BuildArchive(root, options, &bytes), "");
    return bytes;
}

void MakeArchive(const fs::path& path, const PackNode& root, PackOptions options = {}) {
    WriteBytes(path, MakeArchiveBytes(root, options));
}

// Each test runs inside its own temporary directory, which is made the working directory because
// the layer resolves relative paths against it. The archive manager is set up fresh, with
// extension "akn" and the shared key, and is torn down after the test.
class ArchiveLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp rewrites the XXXXXX in place, so the pattern must be a writable array, and
        // afterwards it holds the created directory's path.
        char pattern[] = "/tmp/vm_archive_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        // Saved so TearDown can step out of the temporary directory before removing it.
        previous_ = fs::current_path();
        fs::current_path(dir_);
        InitArchiveManager();
        SetArchiveFileExtensionSetting("akn");
        SetArchiveKeySetting(ARCHIVE_KEY_SETTING);
    }
    void TearDown() override {
        // Handles left open by a failed assertion are closed through their tagged form (slot index
        // ORed with ARCHIVE_HANDLE_TAG), so their archive uses are handed back before
        // TermArchiveManager. After that no archive may remain, and a nonzero count means some
        // path kept a use.
        for (int i = 0; i < MAX_OPEN_FILES; ++i) {
            if (archiveManager.files[i] != nullptr) table().close(ARCHIVE_HANDLE_TAG | static_cast<KitFile>(i));
        }
        TermArchiveManager();
        EXPECT_EQ(archiveManager.archiveCount, 0) << "an archive use was never handed back";
        fs::current_path(previous_);
        fs::remove_all(dir_);
    }

    // Every test goes through the layer's function table, the way a caller of the layer would.
    static const FileFunctionTable& table() { return *ArchiveLayerFunctions()->functions; }

    // The whole file through the table, or "<none>" when it does not open.
    static std::string ReadAll(const char* path) {
        // The size comes from seeking to the end (origin 2) and asking tell, then seeking back to
        // the start (origin 0). A read that returns fewer bytes than the size yields "<short>",
        // and a zero-size file skips the read so it returns "" rather than failing.
        const KitFile f = table().open(path, 0, 1);
        if (f == 0) return "<none>";
        table().seek(f, 0, 2);
        const std::int64_t size = table().tell(f);
        table().seek(f, 0, 0);
        std::string out(static_cast<std::size_t>(size), '\0');
        const std::int64_t got = size > 0 ? table().read(out.data(), 1, static_cast<std::size_t>(size), f) : 0;
        table().close(f);
        if (got != size) return "<short>";
        return out;
    }

    fs::path dir_;
    fs::path previous_;
};

// Puts a disk path into the form MakeFullPath is expected to produce: ASCII letters in upper case
// and '/' turned into a backslash, all other bytes unchanged; for example "/tmp/vm_archive_ab"
// becomes "\TMP\VM_ARCHIVE_AB".
std::string Upper(std::string s) {
    for (char& c : s) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c == '/') c = '\\';
    }
    return s;
}

// Each case gives the input path, the expected return (0 or -1) and, on success, the full path.
// Relative inputs are joined to the working directory, "." and ".." are resolved, a trailing
// separator is dropped, and a doubled separator anywhere is refused.
TEST_F(ArchiveLayerTest, FullPaths) {
    const std::string cwd = Upper(dir_.string());
    const std::string parent = Upper(dir_.parent_path().string());
    struct Case {
        std::string path;
        int result;
        std::string full;
    };
    const Case cases[] = {
        {"gsx/check4.jpg", 0, cwd + "\\GSX\\CHECK4.JPG"},
        {"gsx\\check4.jpg", 0, cwd + "\\GSX\\CHECK4.JPG"},
        {"..\\gsx\\.\\a.png", 0, parent + "\\GSX\\A.PNG"},
        {"./a/", 0, cwd + "\\A"},
        {"", 0, cwd},
        {"/../../x", 0, "\\X"},  // ".." at the root stays at the root
        {"/tmp/q", 0, "\\TMP\\Q"},
        {"a//b", -1, ""},
        {"//a", -1, ""},
        {"a\x82" "a/b\x81", 0, cwd + "\\A\x82" "a\\B\x81"},  // trail bytes keep their case
        {"x\x82\\y", 0, cwd + "\\X\x82\\Y"},  // a trail byte is no separator
        {std::string(300, 'a'), -1, ""},    // does not fit the 256-byte buffer
    };
    for (const Case& c : cases) {
        char full[ARCHIVE_PATH_BYTES];
        EXPECT_EQ(MakeFullPath(c.path.c_str(), full), c.result) << c.path;
        // On -1 the buffer's contents are not checked; only successful cases compare the text.
        if (c.result == 0) {
            EXPECT_EQ(std::string(full), c.full) << c.path;
        }
    }
}

// gsx.akn beside the working directory serves the directory gsx: its entries win over loose files
// of the same name, and names match whatever their letter case or separator. The directory se has
// no archive, so its reads go to disk.
TEST_F(ArchiveLayerTest, ArchiveServesItsDirectory) {
    MakeArchive("gsx.akn", Dir("", {File("check4.jpg", "from archive"), Dir("1", {File("x.png", "nested")})}));
    WriteText("gsx/check4.jpg", "loose");
    WriteText("gsx/only_loose.png", "loose");
    WriteText("se/01.wav", "wave");
    EXPECT_EQ(ReadAll("gsx/check4.jpg"), "from archive");
    EXPECT_EQ(ReadAll("GSX/Check4.JPG"), "from archive");
    EXPECT_EQ(ReadAll("gsx\\1\\x.png"), "nested");
    // Missing from the archive that serves its directory: not found at all.
    EXPECT_EQ(ReadAll("gsx/only_loose.png"), "<none>");
    EXPECT_EQ(ReadAll("se/01.wav"), "wave");
    EXPECT_EQ(ReadAll("se/02.wav"), "<none>");

    std::int32_t slot = -1;
    char archivePath[ARCHIVE_PATH_BYTES], inArchive[ARCHIVE_PATH_BYTES];
    // FindArchiveForPath hands back the serving slot, the archive's path on disk, and the rest of
    // the path inside the archive, upper-cased with backslashes and relative to the archive's
    // directory: "gsx/1/x.png" gives "1\X.PNG". It takes a use of the archive, which
    // ReleaseArchive gives back; without that release TearDown's count check fails.
    ASSERT_EQ(FindArchiveForPath("gsx/1/x.png", &slot, archivePath, inArchive), 0);
    EXPECT_EQ(std::string(archivePath), (dir_ / "gsx.akn").string());
    EXPECT_EQ(std::string(inArchive), "1\\X.PNG");
    ReleaseArchive(slot);
}

// Both csx.akn and csx/1.akn could serve csx/1/x.png, and the one closer to the working directory
// is expected to win. gsx.akn must not serve gsxb or gsxc merely because GSX begins those names.
TEST_F(ArchiveLayerTest, ShallowerArchiveWinsAndShortcutRespectsSiblings) {
    MakeArchive("csx.akn", Dir("", {Dir("1", {File("x.png", "outer")})}));
    MakeArchive("csx/1.akn", Dir("", {File("x.png", "inner")}));
    MakeArchive("gsx.akn", Dir("", {File("a.png", "gsx")}));
    MakeArchive("gsxb.akn", Dir("", {File("a.png", "gsxb")}));
    WriteText("gsxc/a.png", "loose c");
    EXPECT_EQ(ReadAll("csx/1/x.png"), "outer");
    EXPECT_EQ(ReadAll("gsx/a.png"), "gsx");
    EXPECT_EQ(ReadAll("gsxb/a.png"), "gsxb");  // GSX is a prefix of GSXB but no shortcut
    EXPECT_EQ(ReadAll("gsxc/a.png"), "loose c");
    // The same gsx read again, after lookups of the neighbouring names gsxb and gsxc, must still
    // reach gsx.akn.
    EXPECT_EQ(ReadAll("gsx/a.png"), "gsx");
}

// An archive file at or above the working directory never serves its paths.
TEST_F(ArchiveLayerTest, ArchivesAboveTheWorkingDirectoryAreIgnored) {
    // Once dir_/play is the working directory, play.akn would serve that directory itself, and
    // other.akn serves dir_/other, which then lies beside it rather than below it. Neither archive
    // is used, whether the path is relative, climbs with "..", or is absolute.
    MakeArchive("play.akn", Dir("", {Dir("gsx", {File("a.png", "above")})}));
    MakeArchive("other.akn", Dir("", {File("b.png", "beside")}));
    WriteText("play/gsx/a.png", "loose");
    WriteText("other/b.png", "loose b");
    fs::current_path(dir_ / "play");
    EXPECT_EQ(ReadAll("gsx/a.png"), "loose");
    EXPECT_EQ(ReadAll("../other/b.png"), "loose b");
    EXPECT_EQ(ReadAll((dir_ / "other/b.png").c_str()), "loose b");
    // An archive served from above must not be reached through the shortcut.
    fs::current_path(dir_);
    // Back in dir_, dir_/other lies below the working directory, so other.akn serves it. Then,
    // with dir_/other itself as the working directory, the same archive must be ignored again even
    // though it was just in use.
    EXPECT_EQ(ReadAll("other/b.png"), "beside");
    fs::current_path(dir_ / "other");
    EXPECT_EQ(ReadAll("b.png"), "loose b");
}

// Two working directories whose names differ only in letter case have full
// paths alike; each is still served by its own archive.
TEST_F(ArchiveLayerTest, ShortcutKeepsToItsWorkingDirectory) {
    // On this case-sensitive disk, Play and play are two directories. Upper-casing makes their
    // full paths equal, yet an archive found for one must not be reused for the other.
    MakeArchive("Play/gsx.akn", Dir("", {File("a", "upper")}));
    MakeArchive("play/gsx.akn", Dir("", {File("a", "lower")}));
    fs::current_path(dir_ / "Play");
    EXPECT_EQ(ReadAll("gsx/a"), "upper");
    fs::current_path(dir_ / "play");
    EXPECT_EQ(ReadAll("gsx/a"), "lower");
    fs::current_path(dir_);
}

// Each .akn below is refused as an archive, and the layer then falls back to the loose file on
// disk. A real archive, by contrast, hides the loose files in its directory.
TEST_F(ArchiveLayerTest, ArchiveCandidatesThatAreNoArchives) {
    WriteText("gsx.akn", "this is not an archive at all");
    WriteText("gsx/a.png", "loose");
    EXPECT_EQ(ReadAll("gsx/a.png"), "loose");
    // A short file, a truncated directory block, a wrong key: no archive either.
    WriteText("bsx.akn", "DX");
    WriteText("bsx/a.png", "loose bsx");
    EXPECT_EQ(ReadAll("bsx/a.png"), "loose bsx");
    std::vector<std::uint8_t> cut = MakeArchiveBytes(Dir("", {File("a.png", "archived")}));
    // An otherwise valid image with its last byte dropped.
    cut.resize(cut.size() - 1);
    WriteBytes("csx.akn", cut);
    WriteText("csx/a.png", "loose csx");
    EXPECT_EQ(ReadAll("csx/a.png"), "loose csx");
    PackOptions other;
    // Packed with a key text other than the fixture's setting, so decoding with the setting must
    // fail and the loose file is read.
    other.keyText = "another key";
    MakeArchive("se.akn", Dir("", {File("a.wav", "archived")}), other);
    WriteText("se/a.wav", "loose se");
    EXPECT_EQ(ReadAll("se/a.wav"), "loose se");
}

TEST_F(ArchiveLayerTest, KeysAndExtensions) {
    // An archive packed in Fallback key mode still reads while the fixture's key setting is in
    // place.
    PackOptions fallback;
    fallback.keyMode = akpack::KeyMode::Fallback;
    MakeArchive("fb.akn", Dir("", {File("a", "fallback key")}), fallback);
    EXPECT_EQ(ReadAll("fb/a"), "fallback key");

    PackOptions twelve;
    twelve.keyText = "ABCDEFGHIJKL";
    MakeArchive("k.akn", Dir("", {File("a", "first twelve")}), twelve);
    // The archive was keyed with twelve characters, and the setting is given twenty that begin
    // with the same twelve. The read succeeding shows that characters after the twelfth do not
    // change the key.
    SetArchiveKeySetting("ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(ReadAll("k/a"), "first twelve");

    PackOptions none;
    none.keyMode = akpack::KeyMode::NoKey;
    MakeArchive("n.akn", Dir("", {File("a", "no key")}), none);
    SetArchiveKeySetting("");  // an empty text is no key, never a division by zero
    EXPECT_EQ(ReadAll("n/a"), "no key");
    SetArchiveKeySetting(nullptr);
    // nullptr, like the empty text, leaves the NoKey archive readable.
    EXPECT_EQ(ReadAll("n/a"), "no key");

    // z.ZIV does not carry the "akn" setting. With an empty setting, or one 64 characters long,
    // the archive is still found, so both settings give way to a default extension that this name
    // matches.
    MakeArchive("z.ZIV", Dir("", {File("a", "default extension")}), none);
    for (const std::string& ext : {std::string(""), std::string(64, 'e')}) {
        SetArchiveFileExtensionSetting(ext.c_str());
        EXPECT_EQ(ReadAll("z/a"), "default extension") << ext.size();
    }
    // A 63-character extension is kept as given, while 64 was refused above.
    SetArchiveFileExtensionSetting(std::string(63, 'e').c_str());
    EXPECT_EQ(archiveManager.extensionLength, 63);
}

// Opens the same loose file until the handle table is full. Each open takes the next slot,
// returned as the slot index ORed with ARCHIVE_HANDLE_TAG, and one more open fails with 0.
TEST_F(ArchiveLayerTest, HandlesAndTheFileTable) {
    WriteText("loose.txt", "x");
    std::vector<KitFile> handles;
    for (int i = 0; i < MAX_OPEN_FILES; ++i) {
        const KitFile f = table().open("loose.txt", 0, 1);
        ASSERT_EQ(f, ARCHIVE_HANDLE_TAG | static_cast<KitFile>(i));  // the first is 0xF0000000
        handles.push_back(f);
    }
    EXPECT_EQ(table().open("loose.txt", 0, 1), 0u) << "the 513th open";
    // A close frees slot 7, and a second close of that handle returns -1. The next open then
    // reuses 7, the lowest empty slot, rather than failing on a full table.
    EXPECT_EQ(table().close(handles[7]), 0);
    EXPECT_EQ(table().close(handles[7]), -1) << "a second close";
    EXPECT_EQ(table().open("loose.txt", 0, 1), handles[7]) << "the lowest empty slot";
    for (KitFile f : handles) EXPECT_EQ(table().close(f), 0);
    // Closing every handle must bring the open-file count back to zero.
    EXPECT_EQ(archiveManager.fileCount, 0);
}

// A failed open's 0, or any value without the tag, reaches no open file.
TEST_F(ArchiveLayerTest, UntaggedHandlesAreRefused) {
    WriteText("loose.txt", "0123456789");
    const KitFile good = table().open("loose.txt", 0, 1);
    ASSERT_EQ(good, ARCHIVE_HANDLE_TAG);  // slot 0
    const KitFile missing = table().open("missing.txt", 0, 1);
    ASSERT_EQ(missing, 0u);
    char buffer[4];
    // 0 is what a failed open returns, 1 and 0x10000000 lack the tag, and tag | 600 names a slot
    // past the table. The last value carries the tag and slot 0 in its low 32 bits plus one bit
    // above them, and must still not reach slot 0.
    for (KitFile bad : {KitFile{0}, KitFile{1}, KitFile{0x10000000}, ARCHIVE_HANDLE_TAG | 600,
                        (KitFile{1} << 40) | ARCHIVE_HANDLE_TAG}) {
        EXPECT_EQ(table().read(buffer, 1, 4, bad), -1) << bad;
        EXPECT_EQ(table().tell(bad), -1) << bad;
        EXPECT_EQ(table().seek(bad, 0, 0), -1) << bad;
        EXPECT_EQ(table().eof(bad), -1) << bad;
        EXPECT_EQ(table().close(bad), -1) << bad;
    }
    // The refused calls must not have moved or closed slot 0, so a read from it still gets its
    // first four bytes.
    EXPECT_EQ(table().read(buffer, 1, 4, good), 4) << "slot 0 untouched";
    EXPECT_EQ(table().close(good), 0);
}

TEST_F(ArchiveLayerTest, ReadsSeeksAndEndOfFile) {
    std::string big;
    // big cycles through 23 letters, so a read from a wrong offset shows up as a different text.
    for (int i = 0; i < 3000; ++i) big += static_cast<char>('a' + i % 23);
    // A leading odd-sized file puts the next ones at offsets that are not
    // multiples of twelve.
    for (int version : {1, 3}) {
        // Each layout version gets its own archive, v1.akn and v3.akn, and both go through the
        // same checks.
        PackOptions options;
        options.version = version;
        const std::string name = "v" + std::to_string(version);
        MakeArchive(name + ".akn",
                    Dir("", {File("a_odd", "12345"), File("ten", "0123456789"), File("zero", ""),
                             File("big", big), File("two", "second file")}),
                    options);
        const std::string ten = name + "/ten";
        const KitFile f = table().open(ten.c_str(), 0, 1);
        ASSERT_NE(f, 0u);
        char buffer[8];
        // read returns the number of bytes delivered, not items: with size 4 and count 1, the
        // ten-byte file gives 4, 4, then the last 2, then 0. The end flag (eof returning -1) is
        // set only by the read that returned 0, not by the short one.
        const std::int64_t expected[] = {4, 4, 2, 0};
        const int eofAfter[] = {0, 0, 0, -1};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(table().read(buffer, 4, 1, f), expected[i]) << version << " read " << i;
            EXPECT_EQ(table().eof(f), eofAfter[i]) << version << " read " << i;
        }
        // A negative position from the start clamps to 0, and a position past the end clamps to
        // the size, 10. From 10, seeking back 3 from the current position (origin 1) leaves 7, and
        // a read of up to 8 bytes gets the last three.
        EXPECT_EQ(table().seek(f, -5, 0), 0);
        EXPECT_EQ(table().tell(f), 0);
        EXPECT_EQ(table().eof(f), 0) << "a seek clears the flag";
        EXPECT_EQ(table().seek(f, 100, 2), 0);
        EXPECT_EQ(table().tell(f), 10);
        EXPECT_EQ(table().read(buffer, 1, 1, f), 0);
        EXPECT_EQ(table().seek(f, -3, 1), 0);
        EXPECT_EQ(table().read(buffer, 1, 8, f), 3);
        EXPECT_EQ(std::string(buffer, 3), "789");

        const std::string zero = name + "/zero";
        const KitFile z = table().open(zero.c_str(), 0, 1);
        ASSERT_NE(z, 0u);
        // An empty entry opens, reads nothing and sets the end flag at once.
        EXPECT_EQ(table().read(buffer, 1, 1, z), 0);
        EXPECT_EQ(table().eof(z), -1);
        table().close(z);

        // Two files of one archive read in alternation, every start offset
        // and a few lengths (the key groups fall anywhere).
        const std::string bigPath = name + "/big", twoPath = name + "/two";
        const KitFile b = table().open(bigPath.c_str(), 0, 1);
        const KitFile t = table().open(twoPath.c_str(), 0, 1);
        ASSERT_NE(b, 0u);
        ASSERT_NE(t, 0u);
        // b and t belong to the same archive, so alternating seeks and reads check that each
        // handle keeps its own position. Starts 0 to 39 with lengths up to 29 cross twelve-byte
        // boundaries at every phase.
        for (int start = 0; start < 40; ++start) {
            for (int length : {1, 5, 12, 13, 29}) {
                char got[32];
                table().seek(b, start, 0);
                ASSERT_EQ(table().read(got, 1, length, b), length);
                EXPECT_EQ(std::string(got, length), big.substr(start, length)) << version << " " << start;
                // start % 11 stays inside the eleven bytes of "second file". Near its end fewer
                // than three bytes come back: start 10 reads only "e", and substr shortens the
                // expectation the same way.
                table().seek(t, start % 11, 0);
                const int n = static_cast<int>(table().read(got, 1, 3, t));
                EXPECT_EQ(std::string(got, n), std::string("second file").substr(start % 11, 3));
            }
        }
        table().close(b);
        table().close(t);
        table().close(f);
    }
}

// After ReadAll closes its handle, the archive stays in the table with no uses. TermArchiveManager
// closes it, and the next read finds it again from its path.
TEST_F(ArchiveLayerTest, IdleArchivesStayOpenUntilTerm) {
    MakeArchive("gsx.akn", Dir("", {File("a", "a")}));
    EXPECT_EQ(ReadAll("gsx/a"), "a");
    EXPECT_EQ(archiveManager.archiveCount, 1);
    EXPECT_EQ(archiveManager.archives[0]->useCount, 0);
    // An idle archive reopens by path even after the slot was released.
    TermArchiveManager();
    EXPECT_EQ(archiveManager.archiveCount, 0);
    EXPECT_EQ(ReadAll("gsx/a"), "a");
}

// The archive table: uses counted per slot, a new archive in the last empty
// slot the scan passed, and a full table that makes room only by closing idle
// archives.
TEST_F(ArchiveLayerTest, ArchiveTableSlotsAndUses) {
    // Every archive here is a copy of one small image under its own name, t0.akn, t1.akn and so
    // on. extra is one past the last name the fill loop below reaches, so t(extra) is never open
    // before it is tried.
    const std::vector<std::uint8_t> image = MakeArchiveBytes(Dir("", {File("a", "a")}));
    auto name = [](int i) { return "t" + std::to_string(i) + ".akn"; };
    const int extra = MAX_OPEN_ARCHIVES + 2;  // the archive that finds the table full
    for (int i = 0; i <= extra; ++i) WriteBytes(name(i), image);

    // One archive, two uses: one slot, released use by use.
    ASSERT_EQ(AcquireArchive(name(0).c_str(), -1), 0);
    EXPECT_EQ(AcquireArchive(name(0).c_str(), -1), 0);
    EXPECT_EQ(AcquireArchive(name(0).c_str(), 0), 0) << "the hint";
    EXPECT_EQ(archiveManager.archives[0]->useCount, 3);
    EXPECT_EQ(archiveManager.archiveCount, 1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ReleaseArchive(0), 0);
    // Once the three uses are gone, a further release returns -1, as do an empty slot and a
    // negative index; a file that does not exist gives -1 from AcquireArchive.
    EXPECT_EQ(ReleaseArchive(0), -1) << "no use left";
    EXPECT_EQ(ReleaseArchive(1), -1) << "an empty slot";
    EXPECT_EQ(ReleaseArchive(-1), -1);
    EXPECT_EQ(AcquireArchive("missing.akn", -1), -1);

    // Slots 1 and 2 idle, 0 and 3 in use: after the idle ones close, the next
    // archive takes slot 2, the last empty slot the scan passed.
    for (int i = 1; i <= 3; ++i) ASSERT_EQ(AcquireArchive(name(i).c_str(), -1), i);
    ASSERT_EQ(AcquireArchive(name(0).c_str(), -1), 0);
    ReleaseArchive(1);
    ReleaseArchive(2);
    // TermArchiveManager closes only the idle slots 1 and 2 and leaves the two archives in use, so
    // the count is 2.
    TermArchiveManager();
    EXPECT_EQ(archiveManager.archiveCount, 2);
    EXPECT_EQ(AcquireArchive(name(4).c_str(), -1), 2);
    EXPECT_EQ(AcquireArchive(name(5).c_str(), -1), 1) << "then the lowest empty slot";

    // Fill the table with archives in use; the next one finds no room until
    // one of them is idle, and then takes the slot that closed.
    for (int i = 6; archiveManager.archiveCount < MAX_OPEN_ARCHIVES; ++i) {
        ASSERT_GE(AcquireArchive(name(i).c_str(), -1), 0) << i;
    }
    EXPECT_EQ(AcquireArchive(name(extra).c_str(), -1), -1);
    EXPECT_EQ(archiveManager.archiveCount, MAX_OPEN_ARCHIVES);
    // Slot 3 (t3, one use) becomes idle. The next new archive closes it and takes slot 3, so the
    // count stays at the maximum.
    ReleaseArchive(3);
    EXPECT_EQ(AcquireArchive(name(extra).c_str(), -1), 3);
    EXPECT_EQ(archiveManager.archiveCount, MAX_OPEN_ARCHIVES);
    // Every slot now holds exactly one use (slot 0's from its acquire after the three releases,
    // the rest from one acquire each), so each release succeeds and TearDown can close them all.
    for (int i = 0; i < MAX_OPEN_ARCHIVES; ++i) EXPECT_EQ(ReleaseArchive(i), 0) << i;
}

// A working directory so deep that the full path does not fit: served by no
// archive, the loose file opens as given.
TEST_F(ArchiveLayerTest, PathsTooLongForTheBuffers) {
    // The path is deepened until the directory name alone passes 240 bytes, so the full path of
    // gsx/a_long_file_name.png no longer fits the layer's 256-byte path buffer.
    fs::path deep = dir_;
    while (deep.string().size() < 240) deep /= "deepdir";
    fs::create_directories(deep);
    fs::current_path(deep);
    MakeArchive("gsx.akn", Dir("", {File("a_long_file_name.png", "archived")}));
    WriteText("gsx/a_long_file_name.png", "loose");
    EXPECT_EQ(ReadAll("gsx/a_long_file_name.png"), "loose");
    fs::current_path(dir_);
}

// ---- damaged archives: each fixture damages one thing --------------------------------------

std::size_t EntryOffsetOf(const std::vector<std::uint8_t>& plain, std::uint32_t index) {
    // Works on decoded bytes. The header gives the directory block's position and the file table's
    // position within it, and each entry is ArchiveFileEntryBytes(version) long, so entry 1 starts
    // one entry size after entry 0.
    ArchiveHeader h;
    DecodeArchiveHeader(plain.data(), &h);
    return h.dirBlockOffset + h.fileTableOffset + index * ArchiveFileEntryBytes(h.version);
}

void PutU32(std::vector<std::uint8_t>& plain, std::size_t at, std::uint32_t v) {
    // Little-endian: 0x00FFFFFF is written as FF FF FF 00.
    for (int i = 0; i < 4; ++i) plain[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::uint32_t GetU32(const std::vector<std::uint8_t>& plain, std::size_t at) {
    std::uint32_t v = 0;
    // Reads back the same little-endian order that PutU32 writes.
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(plain[at + i]) << (8 * i);
    return v;
}

TEST_F(ArchiveLayerTest, DamagedEntriesFailTheOpen) {
    std::string text;
    for (int i = 0; i < 200; ++i) text += "compress me ";
    const PackNode root = Dir("", {File("packed", text), File("stored", "plain bytes")});
    std::uint8_t key[ARCHIVE_KEY_BYTES];
    // The key is applied once to decode the whole image from offset 0, and once more to each
    // damaged copy to encode it again; the test relies on the same call undoing itself.
    BuildArchiveKey(ARCHIVE_KEY_SETTING, key);
    std::vector<std::uint8_t> plain = MakeArchiveBytes(root);
    ApplyArchiveKey(plain.data(), plain.size(), 0, key);
    const std::size_t packed = EntryOffsetOf(plain, 0), stored = EntryOffsetOf(plain, 1);
    // Entry fields are read at fixed offsets: +32 the data offset, +36 the decoded size and +40
    // the compressed size. The check makes sure the repeated text was compressed, so the LZ head
    // cases below apply to it.
    ASSERT_NE(GetU32(plain, packed + 40), ARCHIVE_NONE);
    // Position of the packed file's LZ head in the image: its data offset plus 24. The head's
    // decoded size sits at +0 and its encoded size at +4, the order Stream in the LZ tests lays
    // out.
    const std::uint32_t packedData = 24 + GetU32(plain, packed + 32);

    struct Case {
        const char* what;
        std::size_t at;
        std::uint32_t value;
        const char* path;
    };
    // Each case writes one 32-bit value into one field and expects the open to fail. Either the
    // sizes in the LZ head and the entry disagree, or an offset or length reaches past the end of
    // the file.
    const Case cases[] = {
        {"head's decoded size disagrees", packedData, 5, "d/packed"},
        {"head's encoded size disagrees", packedData + 4, 12, "d/packed"},
        {"entry size disagrees with the stream", packed + 36, static_cast<std::uint32_t>(text.size() + 1), "d/packed"},
        {"compressed bytes past the file's end", packed + 40, 0x00FFFFFF, "d/packed"},
        {"compressed size below the head", packed + 40, 4, "d/packed"},
        {"gigabytes asked by a tiny stream", packed + 36, 0xFFFFFFF0, "d/packed"},
        {"stored bytes past the file's end", stored + 36, 0x00FFFFFF, "d/stored"},
        {"stored data offset past the file", stored + 32, 0xFFFFFFF0, "d/stored"},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> damaged = plain;
        PutU32(damaged, c.at, c.value);
        ApplyArchiveKey(damaged.data(), damaged.size(), 0, key);
        // Without this, the previous case's d.akn would stay open as an idle archive and answer
        // the next open.
        TermArchiveManager();  // let the next open read the new file
        WriteBytes("d.akn", damaged);
        EXPECT_EQ(table().open(c.path, 0, 1), 0u) << c.what;
        // The other entry of the archive is still served.
        const char* other = std::strcmp(c.path, "d/packed") == 0 ? "d/stored" : "d/packed";
        // Only the cases that leave the +36 field alone check that the other entry still reads.
        if (c.at != packed + 36 && c.at != stored + 36) {
            EXPECT_NE(ReadAll(other), "<none>") << c.what;
        }
    }
}

// ---- listings --------------------------------------------------------------------------------

std::vector<std::string> List(const char* pattern) {
    // Directory names get a trailing "/". findFirst returns -1 when nothing matches, and then no
    // findClose is owed; every successful findFirst is closed once.
    const FileFunctionTable& t = *ArchiveLayerFunctions()->functions;
    std::vector<std::string> names;
    FindFileInfo info;
    const KitFind find = t.findFirst(pattern, &info);
    if (find == -1) return names;
    do {
        names.push_back(std::string(info.name) + (info.isDirectory ? "/" : ""));
    } while (t.findNext(find, &info) == 0);
    t.findClose(find);
    return names;
}

TEST_F(ArchiveLayerTest, Listings) {
    PackOptions fixed;
    PackNode b = File("Beta.png", "bb");
    // Beta.png gets kFixedFileTime for both its times, so its dates can be compared below.
    b.creationTime = b.lastWriteTime = akpack::kFixedFileTime;
    MakeArchive("gsx.akn", Dir("", {File("alpha.png", "a"), b, Dir("Sub", {File("c.txt", "c")}), File("a.b.png", "")}),
                fixed);
    using V = std::vector<std::string>;
    // Entries come back in case-insensitive name order, not the order given to Dir, and keep their
    // stored case; "a.b.png" precedes "alpha.png" because '.' sorts below 'L'. The archive's root
    // lists "./" alone, a subdirectory "./" and "../", and lowercase "sub" finds "Sub".
    EXPECT_EQ(List("gsx/*"), (V{"./", "a.b.png", "alpha.png", "Beta.png", "Sub/"}));
    EXPECT_EQ(List("gsx/sub/*"), (V{"./", "../", "c.txt"}));
    EXPECT_EQ(List("gsx/*.PNG"), (V{"alpha.png", "Beta.png"}));  // only the first dot is tried
    EXPECT_EQ(List("gsx/B*"), (V{"Beta.png"}));
    // A directory that is not in the archive, and a pattern that matches nothing, both give an
    // empty list.
    EXPECT_EQ(List("gsx/nodir/*"), V{});
    EXPECT_EQ(List("gsx/*.jpg"), V{});
    EXPECT_EQ(archiveManager.archives[0]->useCount, 0) << "failed and closed listings hand their use back";

    FindFileInfo info;
    // findFirst on a plain name finds the entry whatever the letter case, and reports its stored
    // name and its size of two bytes.
    const KitFind find = table().findFirst("gsx/beta.png", &info);
    ASSERT_NE(find, -1);
    EXPECT_STREQ(info.name, "Beta.png");
    EXPECT_EQ(info.sizeLow, 2u);
    // The expected date is built by FileTimeToDate from the seconds value, so it goes through the
    // same conversion the listing's dates are compared against.
    FileDate expected;
    FileTimeToDate(946684800, &expected);  // 2000-01-01 00:00:00 UTC
    EXPECT_EQ(info.lastWrite.year, expected.year);
    EXPECT_EQ(info.lastWrite.hour, expected.hour);
    EXPECT_EQ(info.created.day, expected.day);
    table().findClose(find);

    // A directory of no archive lists the disk.
    WriteText("loose/x.txt", "x");
    // The directory loose has no archive, so its listing comes from the disk.
    EXPECT_EQ(List("loose/*.txt"), V{"x.txt"});
}

// MatchWildcard returns 0 for a match and compares bytes exactly, so "abc" does not match "ABC".
// '?' needs one character to be present, and '*' also covers an empty name. A two-byte character
// that starts with lead byte 0x82 is compared as a pair.
TEST(ArchiveWildcards, Matching) {
    struct Case {
        const char* name;
        const char* pattern;
        bool match;
    };
    const Case cases[] = {
        {"ABC", "ABC*", true},     {"ABCD", "ABC*", true},  {"AB", "AB?", false},  {"", "?", false},
        {"A.PNG", "*.PNG", true},  {"A.B.PNG", "*.PNG", false}, {"ANY", "*", true}, {"", "*", true},
        {"ABC", "A**C", true},     {"abc", "ABC", false},   {"ABX", "A?X", true},  {"AB", "ABC", false},
        {"ABC", "AB", false},      {"\x82\xA0Z", "\x82\xA0?", true}, {"\x82\xA1Z", "\x82\xA0?", false},
        {"A", "A\x82", false},  // a lead byte at the pattern's end reads no further
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MatchWildcard(c.name, c.pattern) == 0, c.match) << c.name << " ~ " << c.pattern;
    }
}

// SplitPathName puts the part after the last separator into name, and the part before it, without
// the separator, into dir. Either separator counts, and a leading one leaves dir empty.
TEST(ArchiveWildcards, SplitPathName) {
    struct Case {
        const char* path;
        const char* name;
        const char* dir;
    };
    const Case cases[] = {
        {"A\\B\\C.PNG", "C.PNG", "A\\B"}, {"C.PNG", "C.PNG", ""}, {"A/B", "B", "A"},
        {"\\X", "X", ""},                 {"\x82\\X", "\x82\\X", ""},  // a trail byte is no separator
    };
    for (const Case& c : cases) {
        char name[ARCHIVE_FIND_NAME_BYTES], dir[ARCHIVE_FIND_NAME_BYTES];
        SplitPathName(c.path, name, dir);
        EXPECT_STREQ(name, c.name) << c.path;
        EXPECT_STREQ(dir, c.dir) << c.path;
    }
}

}  // namespace
