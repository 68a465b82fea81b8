// An arbitrary archive image, scrambled with the game's key (or, when the
// first byte is odd, taken as it stands), served as "gsx.akn": every file the
// listings reach is opened, read in pieces, seeked and closed. Nothing may
// read outside its buffers, and every archive use and file is handed back.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "archive/archive_layer.h"
#include "fake_platform.h"

namespace {

int budget;

void ReadWhole(const FileFunctionTable& t, const std::string& path) {
    const KitFile f = t.open(path.c_str(), 0, 1);
    if (f == 0) return;
    std::uint8_t buffer[97];
    t.seek(f, 0, 2);
    const std::int64_t size = t.tell(f);
    t.seek(f, size / 3, 0);
    for (int i = 0; i < 64 && t.read(buffer, 1, sizeof buffer, f) > 0; ++i) {
    }
    if (t.eof(f) == 0 && t.read(buffer, 7, 3, f) == 0 && t.eof(f) != -1) std::abort();
    t.seek(f, -5, 1);
    t.read(buffer, 1, 13, f);
    if (t.close(f) != 0) std::abort();
}

void Walk(const FileFunctionTable& t, const std::string& dir, int depth) {
    FindFileInfo info;
    const std::string pattern = dir + "/*";
    const KitFind find = t.findFirst(pattern.c_str(), &info);
    if (find == -1) return;
    do {
        const std::string name = info.name;
        if (name == "." || name == ".." || --budget < 0) continue;
        if (info.isDirectory) {
            if (depth < 4) Walk(t, dir + "/" + name, depth + 1);
        } else {
            ReadWhole(t, dir + "/" + name);
        }
    } while (t.findNext(find, &info) == 0);
    t.findClose(find);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::vector<std::uint8_t> image(data + 1, data + size);
    if ((data[0] & 1) == 0) {
        std::uint8_t key[ARCHIVE_KEY_BYTES];
        BuildArchiveKey(ARCHIVE_KEY_SETTING, key);
        ApplyArchiveKey(image.data(), image.size(), 0, key);
    }
    fakefs::Clear();
    fakefs::Put(fakefs::WorkingDirectory() + "/gsx.akn", image);

    const ArchiveLayer& layer = *ArchiveLayerFunctions();
    layer.init();
    layer.setExtension("akn");
    layer.setKey(ARCHIVE_KEY_SETTING);
    const FileFunctionTable& t = *layer.functions;
    budget = 64;
    Walk(t, "gsx", 0);
    for (const char* path : {"gsx/A", "gsx/check4.jpg", "gsx/A/B", "gsx/1/X.PNG"}) ReadWhole(t, path);
    if (archiveManager.fileCount != 0) std::abort();
    for (int i = 0; i < MAX_OPEN_ARCHIVES; ++i) {
        if (archiveManager.archives[i] != nullptr && archiveManager.archives[i]->useCount != 0) std::abort();
    }
    layer.term();
    if (archiveManager.archiveCount != 0 || fakefs::OpenCount() != 0) std::abort();
    return 0;
}
