// The packer's library: turns a folder into a resource archive that the
// game's reader serves, and reads an archive back through that reader.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace akpack {

// One file or directory to pack.
struct PackNode {
    std::string name;  // in its own letter case
    bool isDirectory = false;
    std::vector<std::uint8_t> data;  // files
    std::vector<PackNode> children;  // directories
    std::uint64_t creationTime = 0;  // file times: 100 ns units since 1601-01-01 UTC
    std::uint64_t lastAccessTime = 0;
    std::uint64_t lastWriteTime = 0;
};

enum class KeyMode {
    Text,      // the key schedule over `keyText` (empty: no key)
    NoKey,     // the key schedule with no key text
    Fallback,  // the fallback key bytes, as the reader tries them second
};

struct PackOptions {
    int version = 3;                 // 0..3; only 2 and 3 compress
    KeyMode keyMode = KeyMode::Text;
    std::string keyText;             // the archive key setting (first 12 characters count)
    bool compress = true;            // compress entries where that makes them smaller
    bool fixedTime = false;          // every time field holds kFixedFileTime
};

// 2000-01-01 00:00:00 UTC as a file time.
inline constexpr std::uint64_t kFixedFileTime = 125911584000000000ull;

// Reads a folder into a tree: entries sorted by their upper-cased names, the
// times from the files (or fixed). Gives "" or the reason it was refused.
std::string ReadFolder(const std::string& folder, bool fixedTime, PackNode* root);

// Refuses a tree that the reader cannot hold: empty, "." and ".." names,
// separators inside a name, a name that ends inside a two-byte character,
// names alike but for ASCII case in one directory (a file and a directory of
// one name among them), paths too long for the reader's 255-character
// buffers, files of 4 GiB or more. Gives "" or the reason.
std::string CheckTree(const PackNode& root);

// The scrambled archive bytes. Gives "" or the reason (a refused tree, an
// archive that would pass 4 GiB, a bad version).
std::string BuildArchive(const PackNode& root, const PackOptions& options, std::vector<std::uint8_t>* out);

// ReadFolder + BuildArchive + writing the file.
std::string PackFolder(const std::string& folder, const std::string& archivePath, const PackOptions& options);

// Reads every file of the folder back from the archive through the game's
// reader (the archive-aware file table) and compares the bytes. The archive
// must lie beside a directory name that the reader maps to it: "DIR/NAME.EXT"
// serves "NAME/...". Gives "" or the first difference.
std::string VerifyArchive(const std::string& folder, const std::string& archivePath, const PackOptions& options);

// Packs each named folder under `dir` into dir/NAME.EXTENSION, verifies the
// archive through the reader and removes the loose folder. A folder that
// does not exist is skipped. Gives "" or the first failure.
std::string PackDataFolders(const std::string& dir, const std::vector<std::string>& names,
                            const std::string& extension, const PackOptions& options);

}  // namespace akpack
