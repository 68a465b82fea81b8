/*
 * Checks a packed archive against the folder it came from by reading every file back through the
 * game's archive-aware file table. VerifyArchive reads the folder into a tree, moves into the
 * archive's directory so that the reader finds NAME.EXT beside the path prefix NAME, sets the
 * reader's extension and key, and lets CompareTree walk the tree recursively. The working
 * directory is changed for the walk and restored afterwards. PackDataFolders packs, verifies and
 * only then removes each folder, so a loose folder is deleted only after its archive reads back
 * equal.
 */
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "archive/archive.h"
#include "archive/archive_layer.h"
#include "pack.h"

namespace akpack {

namespace fs = std::filesystem;

namespace {

// Compares every file under `node` with what the reader serves for
// "prefix/<path>". Gives "" or the first difference.
std::string CompareTree(const FileFunctionTable& table, const PackNode& node, const std::string& prefix) {
    for (const PackNode& child : node.children) {
        const std::string path = prefix + "/" + child.name;
        if (child.isDirectory) {
            const std::string error = CompareTree(table, child, path);
            if (!error.empty()) return error;
            continue;
        }
        // The lookup only confirms that some archive claims the path. The slot it fills is
        // released straight away, before the file table opens the path on its own.
        std::int32_t slot = -1;
        if (FindArchiveForPath(path.c_str(), &slot, nullptr, nullptr) != 0) {
            return path + ": no archive serves it";
        }
        ReleaseArchive(slot);
        const KitFile file = table.open(path.c_str(), 0, 1);
        if (file == 0) return path + ": missing from the archive";
        std::string error;
        // One byte larger than the file so that the read below can catch extra data. For example,
        // a 10-byte file reads into 11 bytes and must return exactly 10.
        std::vector<std::uint8_t> bytes(child.data.size() + 1);
        // The length that tell reports after this seek must equal the source size before any bytes
        // are read.
        if (table.seek(file, 0, 2) != 0 || table.tell(file) != static_cast<std::int64_t>(child.data.size())) {
            error = path + ": wrong size";
        } else if (table.seek(file, 0, 0) != 0 ||
                   table.read(bytes.data(), 1, bytes.size(), file) != static_cast<std::int64_t>(child.data.size())) {
            error = path + ": short read";
        } else if (!child.data.empty() && std::memcmp(bytes.data(), child.data.data(), child.data.size()) != 0) {
            error = path + ": bytes differ";
        } else if (table.read(bytes.data(), 1, 1, file) != 0 || table.eof(file) != -1) {
            error = path + ": reads past its end";
        }
        table.close(file);
        if (!error.empty()) return error;
    }
    return "";
}

}  // namespace

std::string VerifyArchive(const std::string& folder, const std::string& archivePath, const PackOptions& options) {
    PackNode root;
    std::string error = ReadFolder(folder, options.fixedTime, &root);
    if (!error.empty()) return error;

    // This is made absolute before the chdir below, which would otherwise break a relative archive
    // path.
    const fs::path archive = fs::absolute(archivePath);
    const std::string extension = archive.extension().string();
    // There must be a dot and at least one character; setExtension receives the extension without
    // its dot.
    if (extension.size() < 2) return archivePath + ": the archive name needs an extension";
    char previous[4096];
    if (getcwd(previous, sizeof previous) == nullptr) return "cannot read the working directory";
    if (chdir(archive.parent_path().c_str()) != 0) return "cannot enter " + archive.parent_path().string();

    // The reader finds "NAME.EXT" beside the directory NAME that a path names.
    const ArchiveLayer& layer = *ArchiveLayerFunctions();
    layer.init();
    layer.setExtension(extension.c_str() + 1);
    // Only KeyMode::Text passes key text; NoKey and Fallback both pass null.
    layer.setKey(options.keyMode == KeyMode::Text ? options.keyText.c_str() : nullptr);
    // For "data/gfx.pak", the walk runs inside "data" and asks for paths like "gfx/sub/file".
    error = CompareTree(*layer.functions, root, archive.stem().string());
    layer.term();
    // The directory is restored even after a failed comparison, but a failure to return is
    // reported only when nothing failed earlier.
    if (chdir(previous) != 0 && error.empty()) error = "cannot return to the working directory";
    return error;
}

std::string PackDataFolders(const std::string& dir, const std::vector<std::string>& names,
                            const std::string& extension, const PackOptions& options) {
    for (const std::string& name : names) {
        const fs::path folder = fs::path(dir) / name;
        std::error_code ec;
        // Passing the error_code makes a missing or unreadable folder count as absent instead of
        // throwing.
        if (!fs::is_directory(folder, ec)) continue;
        const std::string archive = (fs::path(dir) / (name + "." + extension)).string();
        std::string error = PackFolder(folder.string(), archive, options);
        if (error.empty()) error = VerifyArchive(folder.string(), archive, options);
        if (!error.empty()) return error;
        // This is reached only when packing and verifying both succeeded.
        fs::remove_all(folder, ec);
        if (ec) return "cannot remove " + folder.string() + ": " + ec.message();
    }
    return "";
}

}  // namespace akpack
