// gendata OUTDIR: writes the placeholder data set into OUTDIR.
#include <cstdio>
#include <cstring>

#include "gendata.h"

int main(int argc, char** argv) {
    if (argc != 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: gendata OUTDIR\n");
        return 2;
    }
    return gendata::WritePlaceholderSet(argv[1]) ? 0 : 1;
}
