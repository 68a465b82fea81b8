// gendata [--pack] OUTDIR: writes the placeholder data set into OUTDIR as
// loose files; --pack then turns its data folders into the game's archives
// (OUTDIR/gsx.akn for OUTDIR/gsx/, ...) and removes the loose folders.
#include <cstdio>
#include <string>

#include "archive/archive.h"
#include "gendata.h"
#include "pack.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: gendata [--pack] OUTDIR\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string outDir;
    bool pack = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--pack") {
            pack = true;
            continue;
        }
        if (!arg.empty() && arg[0] == '-') return Usage();
        if (!outDir.empty()) return Usage();
        outDir = arg;
    }
    if (outDir.empty()) return Usage();
    if (!gendata::WritePlaceholderSet(outDir)) return 1;
    if (pack) {
        akpack::PackOptions options;
        options.keyText = ARCHIVE_KEY_SETTING;
        options.fixedTime = true;
        const std::string error =
            akpack::PackDataFolders(outDir, {"gsx", "bsx", "csx", "se", "bgm", "bin"}, "akn", options);
        if (!error.empty()) {
            std::fprintf(stderr, "gendata: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}
