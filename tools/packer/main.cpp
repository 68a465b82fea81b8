// akpack [--version N] [--key TEXT | --no-key] [--fixed-time] [--store] [--verify] FOLDER ARCHIVE
// Packs FOLDER into ARCHIVE (or, with --verify, checks ARCHIVE against FOLDER
// through the game's reader).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "archive/archive.h"
#include "pack.h"

namespace {

// Prints the options and returns 2, the exit status for bad usage; other failures return 1.
int Usage() {
    std::fprintf(stderr,
                 "usage: akpack [--version N] [--key TEXT | --no-key] [--fixed-time] [--store] [--verify] "
                 "FOLDER ARCHIVE\n"
                 "  --version N   archive version 0 to 3 (default 3; 2 and 3 compress)\n"
                 "  --key TEXT    archive key text (default: the game's)\n"
                 "  --no-key      scramble with no key text\n"
                 "  --fixed-time  write one fixed time for every entry\n"
                 "  --store       never compress\n"
                 "  --verify      read ARCHIVE back through the game's reader and compare with FOLDER\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    akpack::PackOptions options;
    // The game's key text is the default; --key replaces it, and --no-key only switches the mode.
    options.keyText = ARCHIVE_KEY_SETTING;
    bool verify = false;
    int i = 1;
    // Options end at the first argument without a leading "--"; a later option overrides an
    // earlier one of the same kind.
    for (; i < argc && std::strncmp(argv[i], "--", 2) == 0; ++i) {
        const std::string arg = argv[i];
        // An option that needs a value but comes last falls through to the usage message.
        if (arg == "--version" && i + 1 < argc) {
            char* end = nullptr;
            const long v = std::strtol(argv[++i], &end, 10);
            // The whole argument must be a number from 0 to 3.
            if (*end != 0 || v < 0 || v > 3) return Usage();
            options.version = static_cast<int>(v);
        } else if (arg == "--key" && i + 1 < argc) {
            options.keyMode = akpack::KeyMode::Text;
            options.keyText = argv[++i];
        } else if (arg == "--no-key") {
            options.keyMode = akpack::KeyMode::NoKey;
        } else if (arg == "--fixed-time") {
            options.fixedTime = true;
        } else if (arg == "--store") {
            options.compress = false;
        } else if (arg == "--verify") {
            verify = true;
        } else {
            return Usage();
        }
    }
    // Exactly FOLDER and ARCHIVE must remain.
    if (argc - i != 2) return Usage();
    const std::string folder = argv[i], archive = argv[i + 1];
    // Each mode returns an empty string on success, or else a message to print.
    const std::string error =
        verify ? akpack::VerifyArchive(folder, archive, options) : akpack::PackFolder(folder, archive, options);
    if (!error.empty()) {
        std::fprintf(stderr, "akpack: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
