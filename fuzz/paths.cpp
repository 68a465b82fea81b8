// The path functions on arbitrary texts: full paths, the archive search
// (with one small archive "gsx.akn" present), search names, splitting and
// wildcard matching. Texts may end in a lead byte or run to any length.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "archive/archive_layer.h"
#include "fake_platform.h"

namespace {

// A tiny valid archive: "A" holding "hi" and directory "D" holding "E".
std::vector<std::uint8_t> SmallArchive() {
    // Plain image: header, data, names, file table (version 1), records.
    std::vector<std::uint8_t> img = {
        0x44, 0x58, 0x01, 0x00, 0, 0, 0, 0, 24, 0, 0, 0, 27, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        'h',  'i',  'e'};
    // Appends v in little-endian order.
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) img.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    // Each call appends 10 bytes, so the three names sit at block offsets 0, 10 and 20, the nameAt
    // values used below.
    auto name = [&](char c) {  // one-letter name entry: 1 word
        img.insert(img.end(), {1, 0, static_cast<std::uint8_t>(c), 0, static_cast<std::uint8_t>(c), 0, 0, 0,
                               static_cast<std::uint8_t>(c), 0});
    };
    // The block starts after the 24-byte header and the 3 data bytes, at 27.
    const std::size_t block = img.size();
    name('A');
    name('D');
    name('E');
    // The table starts after the three 10-byte names, at block offset 30.
    const std::size_t table = img.size() - block;
    // Each entry is 40 bytes: name offset, attribute, 24 zero bytes, offset and size.
    auto entry = [&](std::uint32_t nameAt, std::uint32_t attr, std::uint32_t offset, std::uint32_t sz) {
        u32(nameAt);
        u32(attr);
        for (int i = 0; i < 24; ++i) img.push_back(0);
        u32(offset);
        u32(sz);
    };
    // "A" takes data bytes 0 and 1 ("hi"); the third entry, "E", takes byte 2.
    entry(0, 0x20, 0, 2);
    entry(10, 0x10, 16, 0);
    entry(20, 0x20, 2, 1);
    // Three 40-byte entries follow the names, so the records begin at block offset 150.
    const std::size_t records = img.size() - block;
    u32(0), u32(0xFFFFFFFF), u32(2), u32(0);
    u32(0), u32(0), u32(1), u32(80);
    const std::uint32_t blockSize = static_cast<std::uint32_t>(img.size() - block);
    // Overwrites the header fields at bytes 4, 16 and 20, which were left zero until these sizes
    // were known.
    auto put = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) img[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    put(4, blockSize);
    put(16, static_cast<std::uint32_t>(table));
    put(20, static_cast<std::uint32_t>(records));
    std::uint8_t key[ARCHIVE_KEY_BYTES];
    BuildArchiveKey(ARCHIVE_KEY_SETTING, key);
    // The key covers the whole image, so the layer reads it as the game's archives.
    ApplyArchiveKey(img.data(), img.size(), 0, key);
    return img;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Built once and reused by every run.
    static const std::vector<std::uint8_t> archive = SmallArchive();
    // Two texts, split at the first zero byte.
    const std::string input(reinterpret_cast<const char*>(data), size);
    // With no zero byte, npos keeps the whole input in a and leaves b empty.
    const std::size_t cut = input.find('\0');
    const std::string a = input.substr(0, cut);
    // Going through c_str() cuts b at the next zero byte.
    const std::string b = cut == std::string::npos ? "" : input.substr(cut + 1).c_str();

    fakefs::Clear();
    fakefs::Put(fakefs::WorkingDirectory() + "/gsx.akn", archive);
    const ArchiveLayer& layer = *ArchiveLayerFunctions();
    layer.init();
    // Extensions of 70 bytes or more are not passed to the layer.
    layer.setExtension(b.size() < 70 ? b.c_str() : "akn");
    layer.setKey(ARCHIVE_KEY_SETTING);

    char full[ARCHIVE_PATH_BYTES];
    // A successful call must leave a terminated text inside the buffer.
    if (MakeFullPath(a.c_str(), full) == 0 && std::strlen(full) >= ARCHIVE_PATH_BYTES) std::abort();
    std::int32_t slot = -1;
    char archivePath[ARCHIVE_PATH_BYTES], inArchive[ARCHIVE_PATH_BYTES];
    if (FindArchiveForPath(a.c_str(), &slot, archivePath, inArchive) == 0) {
        // The archive use gained by a successful search is handed back, or the checks at the end
        // would fail.
        if (ReleaseArchive(slot) != 0) std::abort();
    }
    // Restores the real extension so the opens below can find gsx.akn.
    layer.setExtension("akn");
    // Each text is tried both as given and under gsx/, so it can reach into the archive.
    for (const std::string& path : {a, "gsx/" + a}) {
        const KitFile f = layer.functions->open(path.c_str(), 0, 1);
        if (f != 0) {
            char buffer[8];
            layer.functions->read(buffer, 1, sizeof buffer, f);
            layer.functions->close(f);
        }
        FindFileInfo info;
        const KitFind find = layer.functions->findFirst(path.c_str(), &info);
        if (find != -1) {
            while (layer.functions->findNext(find, &info) == 0) {
            }
            layer.functions->findClose(find);
        }
    }

    ArchiveSearchName search;
    std::size_t consumed = 0;
    MakeArchiveSearchName(&search, a.c_str(), &consumed);
    // The search name must never claim to consume more than the text holds.
    if (consumed > a.size()) std::abort();
    char namePart[ARCHIVE_FIND_NAME_BYTES], dirPart[ARCHIVE_FIND_NAME_BYTES];
    SplitPathName(a.c_str(), namePart, dirPart);
    // Both orders are tried, so each text serves as pattern and as name.
    MatchWildcard(a.c_str(), b.c_str());
    MatchWildcard(b.c_str(), a.c_str());

    // Every file opened above must already be closed.
    if (archiveManager.fileCount != 0) std::abort();
    layer.term();
    if (archiveManager.archiveCount != 0 || fakefs::OpenCount() != 0) std::abort();
    return 0;
}
