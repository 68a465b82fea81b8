/*
 * Builds an archive from a folder. ReadFolder loads the whole tree into PackNodes with contents
 * and times, CheckTree refuses names and sizes the reader cannot handle, and BuildArchive lays out
 * the bytes and scrambles them with the chosen key. The layout is the header, then the file data
 * area, then one directory block that holds the name entries, the file table and the directory
 * records, with table and record offsets counted from the block's start. Entries are sorted by
 * search form, so the same files give the same bytes whatever order the folder lists them in.
 * PackFolder runs these steps and writes the result.
 */
#include "pack.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

#include "archive/archive_format.h"
#include "archive/archive_key.h"
#include "lz_encode.h"

namespace akpack {

namespace fs = std::filesystem;

namespace {

// The shortest full path the reader can form for an in-archive path is "\A\"
// followed by it (an archive A.ext in the root directory), and every path it
// builds holds at most 255 characters.
constexpr std::size_t kMaxInArchivePath = ARCHIVE_PATH_BYTES - 1 - 3;
// Offsets and sizes are stored in 32-bit fields, so nothing may reach this value.
constexpr std::uint64_t kMaxArchiveBytes = 0xFFFFFFFFull;

// Falls back to the raw name when the reader's search form cannot be made.
std::string SearchForm(const std::string& name) {
    ArchiveSearchName search;
    if (MakeArchiveSearchName(&search, name.c_str(), nullptr) != 0) return name;
    return std::string(reinterpret_cast<const char*>(search.name));
}

// Counts 100-nanosecond ticks from an epoch kUnixEpochSeconds before the Unix one: Unix time 0
// gives 11644473600 × 10^7 = 116444736000000000, and anything earlier than that epoch becomes 0.
std::uint64_t ToFileTime(const struct timespec& t) {
    constexpr std::int64_t kUnixEpochSeconds = 11644473600;
    const std::int64_t seconds = t.tv_sec + kUnixEpochSeconds;
    if (seconds < 0) return 0;
    return static_cast<std::uint64_t>(seconds) * 10000000ull + static_cast<std::uint64_t>(t.tv_nsec) / 100;
}

void SortTree(PackNode* node) {
    // Sorts by search form first and then by raw bytes, so two names with the same search form
    // still get one fixed order.
    std::sort(node->children.begin(), node->children.end(), [](const PackNode& a, const PackNode& b) {
        const std::string fa = SearchForm(a.name), fb = SearchForm(b.name);
        return fa != fb ? fa < fb : a.name < b.name;
    });
    for (PackNode& child : node->children) SortTree(&child);
}

// Stops at the first problem and returns its message; an empty string means the whole subtree was
// read.
std::string ReadInto(const fs::path& dir, bool fixedTime, PackNode* node) {
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    if (ec) return "cannot list " + dir.string() + ": " + ec.message();
    for (const fs::directory_entry& entry : it) {
        PackNode child;
        child.name = entry.path().filename().string();
        struct stat st;
        // stat follows symbolic links, so a link is packed as the thing it points to.
        if (::stat(entry.path().c_str(), &st) != 0) return "cannot read " + entry.path().string();
        // All three times take the modification time, or the one fixed time when asked.
        const std::uint64_t time = fixedTime ? kFixedFileTime : ToFileTime(st.st_mtim);
        child.creationTime = child.lastAccessTime = child.lastWriteTime = time;
        if (S_ISDIR(st.st_mode)) {
            child.isDirectory = true;
            const std::string error = ReadInto(entry.path(), fixedTime, &child);
            if (!error.empty()) return error;
        } else if (S_ISREG(st.st_mode)) {
            // The limit comes from the 32-bit size field.
            if (static_cast<std::uint64_t>(st.st_size) >= kMaxArchiveBytes) {
                return entry.path().string() + ": too large for an archive entry";
            }
            std::ifstream in(entry.path(), std::ios::binary);
            child.data.resize(static_cast<std::size_t>(st.st_size));
            // Exactly st_size bytes must be read; a shorter read fails the whole pack.
            if (!in.read(reinterpret_cast<char*>(child.data.data()), st.st_size)) {
                return "cannot read " + entry.path().string();
            }
        } else {
            return entry.path().string() + ": neither a file nor a directory";
        }
        node->children.push_back(std::move(child));
    }
    return "";
}

// True when scanning the name as Shift-JIS finds a separator outside a
// two-byte character, or a lead byte with nothing after it.
bool BadBytes(const std::string& name, std::string* why) {
    const auto* p = reinterpret_cast<const unsigned char*>(name.c_str());
    for (std::size_t i = 0; p[i] != 0; ++i) {
        // A lead byte takes the next byte as its second half, so a backslash byte inside a
        // two-byte character is allowed.
        if (IsSjisLeadByte(p[i])) {
            if (p[i + 1] == 0) {
                *why = "ends inside a two-byte character";
                return true;
            }
            ++i;
        } else if (p[i] == '\\' || p[i] == '/') {
            *why = "holds a path separator";
            return true;
        }
    }
    return false;
}

// Checks one directory, then recurses into it; dirPath is the backslash-joined path used in
// messages and in the length check.
std::string CheckNode(const PackNode& dir, const std::string& dirPath) {
    std::map<std::string, const PackNode*> seen;
    for (const PackNode& child : dir.children) {
        const std::string path = dirPath.empty() ? child.name : dirPath + "\\" + child.name;
        std::string why;
        if (child.name.empty()) return "an empty name in \"" + dirPath + "\"";
        if (child.name == "." || child.name == "..") return "\"" + path + "\": a reserved name";
        if (child.name.find('\0') != std::string::npos) return "\"" + path + "\": holds a zero byte";
        if (BadBytes(child.name, &why)) return "\"" + path + "\": the name " + why;
        if (path.size() > kMaxInArchivePath) return "\"" + path + "\": the path is too long for the reader";
        if (!child.isDirectory && child.data.size() >= kMaxArchiveBytes) return "\"" + path + "\": too large";
        // Names are keyed by search form, so two names the reader would look up alike are refused,
        // and a file/directory clash is told apart from a case clash.
        const auto [it, fresh] = seen.emplace(SearchForm(child.name), &child);
        if (!fresh) {
            const PackNode& other = *it->second;
            if (other.isDirectory != child.isDirectory) {
                return "\"" + path + "\": a file and a directory of one name";
            }
            return "\"" + path + "\" and \"" + other.name + "\" differ only in letter case";
        }
        if (child.isDirectory) {
            const std::string error = CheckNode(child, path);
            if (!error.empty()) return error;
        }
    }
    return "";
}

void PutU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void PutU64(std::vector<std::uint8_t>& out, std::uint64_t v) {
    PutU32(out, static_cast<std::uint32_t>(v));
    PutU32(out, static_cast<std::uint32_t>(v >> 32));
}

// A name entry is the word count, the checksum, the search name in 4-byte words, then the raw name
// and a zero; the return value is its byte offset in the names block. A two-word search name with
// "ab" takes 2+2+8+3 = 15 bytes.
std::uint32_t PutNameEntry(std::vector<std::uint8_t>& names, const std::string& name) {
    const auto at = static_cast<std::uint32_t>(names.size());
    ArchiveSearchName search;
    MakeArchiveSearchName(&search, name.c_str(), nullptr);
    PutU16(names, search.wordCount);
    PutU16(names, search.checksum);
    names.insert(names.end(), search.name, search.name + 4u * search.wordCount);
    names.insert(names.end(), name.begin(), name.end());
    names.push_back(0);
    return at;
}

// The key comes from the given text, from no text, or from the fallback builder.
void BuildKey(const PackOptions& options, std::uint8_t key[ARCHIVE_KEY_BYTES]) {
    switch (options.keyMode) {
        case KeyMode::Text: BuildArchiveKey(options.keyText.c_str(), key); break;
        case KeyMode::NoKey: BuildArchiveKey(nullptr, key); break;
        case KeyMode::Fallback: BuildFallbackKey(key); break;
    }
}

}  // namespace

std::string ReadFolder(const std::string& folder, bool fixedTime, PackNode* root) {
    *root = PackNode{};
    // The assignment above clears any earlier content, so a repeated call starts empty.
    root->isDirectory = true;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return folder + ": not a directory";
    const std::string error = ReadInto(folder, fixedTime, root);
    if (!error.empty()) return error;
    SortTree(root);  // the order does not depend on the file system's
    return "";
}

std::string CheckTree(const PackNode& root) { return CheckNode(root, ""); }

std::string BuildArchive(const PackNode& tree, const PackOptions& options, std::vector<std::uint8_t>* out) {
    // A version outside 0 to ARCHIVE_MAX_VERSION is refused before any other work.
    if (options.version < 0 || options.version > ARCHIVE_MAX_VERSION) return "the version must be 0 to 3";
    const std::string refused = CheckTree(tree);
    if (!refused.empty()) return refused;
    // Entries in the order of their upper-cased names, whatever order the
    // tree came in, so the same files always give the same archive.
    PackNode root = tree;
    SortTree(&root);

    // Directories in breadth-first order; the root's record comes first.
    std::vector<const PackNode*> dirs{&root};
    // The loop grows dirs as it goes, so each level is appended after the one before it. The
    // pointers into root stay valid because root does not change after sorting.
    for (std::size_t i = 0; i < dirs.size(); ++i) {
        for (const PackNode& child : dirs[i]->children) {
            if (child.isDirectory) dirs.push_back(&child);
        }
    }
    std::map<const PackNode*, std::uint32_t> recordOf;
    for (std::size_t i = 0; i < dirs.size(); ++i) {
        // A directory's record sits at its index times the record size. The offsets are known
        // before any record is written, so file entries can point to child records.
        recordOf[dirs[i]] = static_cast<std::uint32_t>(i * ARCHIVE_DIR_RECORD_BYTES);
    }

    // Versions 2 and up add a compressed-size field to every table entry, and only they may
    // compress.
    const bool wide = options.version >= 2;
    const bool compress = wide && options.compress;
    std::vector<std::uint8_t> names, table, records, data;
    for (const PackNode* dir : dirs) {
        // A record holds a zero word, the parent's record offset, the child count, and the byte
        // offset in the file table of the first child's entry.
        PutU32(records, 0);
        PutU32(records, dir == &root ? ARCHIVE_NONE : 0);  // a child's parent is patched below
        PutU32(records, static_cast<std::uint32_t>(dir->children.size()));
        PutU32(records, static_cast<std::uint32_t>(table.size()));
        for (const PackNode& child : dir->children) {
            PutU32(table, PutNameEntry(names, child.name));
            PutU32(table, child.isDirectory ? ARCHIVE_ATTR_DIRECTORY : 0x20);
            PutU64(table, child.creationTime);
            PutU64(table, child.lastAccessTime);
            PutU64(table, child.lastWriteTime);
            if (child.isDirectory) {
                // A directory entry points to its record; the wide form adds ARCHIVE_NONE in the
                // compressed-size slot.
                PutU32(table, recordOf[&child]);
                PutU32(table, 0);
                if (wide) PutU32(table, ARCHIVE_NONE);
                continue;
            }
            // Checked before the data offset is cast to 32 bits.
            if (data.size() + child.data.size() > kMaxArchiveBytes) return "the archive would pass 4 GiB";
            PutU32(table, static_cast<std::uint32_t>(data.size()));
            PutU32(table, static_cast<std::uint32_t>(child.data.size()));
            std::uint32_t compressedSize = ARCHIVE_NONE;
            if (compress && !child.data.empty()) {
                std::vector<std::uint8_t> packed = EncodeArchiveLz(child.data.data(), child.data.size());
                // Compressed bytes are kept only when they are strictly smaller. Otherwise the raw
                // bytes are stored and compressedSize stays ARCHIVE_NONE, which marks a stored
                // entry. Empty files are always stored.
                if (packed.size() < child.data.size()) {
                    compressedSize = static_cast<std::uint32_t>(packed.size());
                    data.insert(data.end(), packed.begin(), packed.end());
                }
            }
            if (compressedSize == ARCHIVE_NONE) data.insert(data.end(), child.data.begin(), child.data.end());
            if (wide) PutU32(table, compressedSize);
        }
    }
    // Parents: each child directory's record names its parent's.
    for (const PackNode* dir : dirs) {
        for (const PackNode& child : dir->children) {
            if (!child.isDirectory) continue;
            // The parent field is the second word of the child's record, 4 bytes in.
            const std::uint32_t at = recordOf[&child] + 4;
            const std::uint32_t parent = recordOf[dir];
            for (int i = 0; i < 4; ++i) records[at + i] = static_cast<std::uint8_t>(parent >> (8 * i));
        }
    }

    const std::uint64_t blockSize = names.size() + table.size() + records.size();
    const std::uint64_t total = ARCHIVE_HEADER_BYTES + data.size() + blockSize;
    // The total covers the header, the data and the directory block; once it passes this check,
    // every offset in the header fits 32 bits.
    if (total > kMaxArchiveBytes) return "the archive would pass 4 GiB";

    ArchiveHeader header{};
    header.magic[0] = ARCHIVE_MAGIC0;
    header.magic[1] = ARCHIVE_MAGIC1;
    header.version = static_cast<std::uint16_t>(options.version);
    header.dirBlockSize = static_cast<std::uint32_t>(blockSize);
    header.dataAreaOffset = ARCHIVE_HEADER_BYTES;
    header.dirBlockOffset = static_cast<std::uint32_t>(ARCHIVE_HEADER_BYTES + data.size());
    // The table and record offsets count from the start of the directory block, where the names
    // begin.
    header.fileTableOffset = static_cast<std::uint32_t>(names.size());
    header.dirTableOffset = static_cast<std::uint32_t>(names.size() + table.size());

    out->assign(ARCHIVE_HEADER_BYTES, 0);
    EncodeArchiveHeader(header, out->data());
    out->insert(out->end(), data.begin(), data.end());
    out->insert(out->end(), names.begin(), names.end());
    out->insert(out->end(), table.begin(), table.end());
    out->insert(out->end(), records.begin(), records.end());

    std::uint8_t key[ARCHIVE_KEY_BYTES];
    BuildKey(options, key);
    // The key is applied over the whole output from offset 0, header included.
    ApplyArchiveKey(out->data(), out->size(), 0, key);
    return "";
}

std::string PackFolder(const std::string& folder, const std::string& archivePath, const PackOptions& options) {
    PackNode root;
    std::string error = ReadFolder(folder, options.fixedTime, &root);
    if (!error.empty()) return error;
    std::vector<std::uint8_t> bytes;
    error = BuildArchive(root, options, &bytes);
    if (!error.empty()) return error;
    // trunc replaces any earlier file. The flush brings a failed write to light before success is
    // reported.
    std::ofstream out(archivePath, std::ios::binary | std::ios::trunc);
    if (!out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())) ||
        !out.flush()) {
        return "cannot write " + archivePath;
    }
    return "";
}

}  // namespace akpack
