// Test helpers: trees to pack, and an archive image held in memory,
// unscrambled and opened with the reader's own format functions (no file
// underneath).
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "archive/archive_format.h"
#include "archive/archive_lz.h"
#include "pack.h"

// A file of a tree to pack, with the fixed time.
inline akpack::PackNode File(const std::string& name, const std::string& data) {
    akpack::PackNode n;
    n.name = name;
    n.data.assign(data.begin(), data.end());
    n.creationTime = n.lastAccessTime = n.lastWriteTime = akpack::kFixedFileTime;
    return n;
}

inline akpack::PackNode Dir(const std::string& name, std::vector<akpack::PackNode> children) {
    akpack::PackNode n;
    n.name = name;
    n.isDirectory = true;
    n.children = std::move(children);
    return n;
}

struct MemoryArchive {
    std::vector<std::uint8_t> plain;  // the whole image, unscrambled
    ArchiveState state{};
    bool ok = false;

    MemoryArchive(const std::vector<std::uint8_t>& scrambled, const std::uint8_t key[ARCHIVE_KEY_BYTES])
        : plain(scrambled) {
        ApplyArchiveKey(plain.data(), plain.size(), 0, key);
        ClearArchiveState(&state);
        if (plain.size() < ARCHIVE_HEADER_BYTES) return;
        DecodeArchiveHeader(plain.data(), &state.header);
        state.fileSize = plain.size();
        if (!ArchiveLayoutValid(state.header, state.fileSize)) return;
        state.block = plain.data() + state.header.dirBlockOffset;
        ok = true;
    }

    // The bytes of a file, decoded; false when it is missing or damaged.
    bool Read(const char* path, std::vector<std::uint8_t>* out) {
        ArchiveFileEntry e;
        if (!FindArchiveFile(&state, path, &e) || !ArchiveEntryDataInFile(state, e)) return false;
        const std::uint8_t* at = plain.data() + ArchiveEntryDataPosition(state, e);
        if (!ArchiveEntryCompressed(state, e)) {
            out->assign(at, at + e.size);
            return true;
        }
        out->assign(e.size + 1, 0);
        if (DecodeArchiveLz(at, e.compressedSize, out->data(), e.size) != e.size) return false;
        out->resize(e.size);
        return true;
    }
};

inline std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }
