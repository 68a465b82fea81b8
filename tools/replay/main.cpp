// replay --dir WORKDIR --script FILE [--quiet]
// Runs the game headless in WORKDIR, driven by the script in FILE ("-" for
// standard input). Exit status: 0 when the script ran to its end or the game
// ended (anywhere but during an "until"); 3 when an "until" was not met before
// its frames ran out or the game ended, or an "end" was not met in time; 2 for
// a bad command line or script.
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "tools/replay/replay_script.h"

namespace {

int Usage(const std::string& why) {
    std::cerr << "replay: " << why << "\nusage: replay --dir WORKDIR --script FILE [--quiet]\n";
    return ReplayBadInput;
}

}  // namespace

int main(int argc, char** argv) {
    std::string dir, script;
    bool quiet = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--quiet") {
            quiet = true;
        } else if ((arg == "--dir" || arg == "--script") && i + 1 < argc) {
            (arg == "--dir" ? dir : script) = argv[++i];
        } else {
            return Usage("unexpected argument '" + arg + "'");
        }
    }
    if (dir.empty() || script.empty()) return Usage("--dir and --script are needed");

    std::vector<ReplayCommand> commands;
    std::string error;
    bool parsed;
    if (script == "-") {
        parsed = ParseReplayScript(std::cin, commands, error);
    } else {
        std::ifstream in(script);
        if (!in) return Usage("cannot read the script " + script);
        parsed = ParseReplayScript(in, commands, error);
    }
    if (!parsed) {
        std::cerr << "replay: " << script << ": " << error << "\n";
        return ReplayBadInput;
    }
    return RunReplay(dir, commands, std::cout, std::cerr, quiet);
}
