// gendata OUTDIR: writes the placeholder data set into OUTDIR as loose files.
#include <cstdio>
#include <string>

#include "gendata.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: gendata OUTDIR\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string outDir;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (!arg.empty() && arg[0] == '-') return Usage();  // no options yet
        if (!outDir.empty()) return Usage();
        outDir = arg;
    }
    if (outDir.empty()) return Usage();
    return gendata::WritePlaceholderSet(outDir) ? 0 : 1;
}
