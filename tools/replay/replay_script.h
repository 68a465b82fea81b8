// The replay script language: one command a line.
//   N KEYS                              hold KEYS for N frames
//   until FIELD=VALUE KEYS within N     hold KEYS until FIELD equals VALUE, at most N frames
//   end KEYS within N                   hold KEYS until the game ends, at most N frames
//   state                               print the state line
//   shot PATH                           save the last presented frame as a PNG
//   close                               report the window closed
// KEYS is "-" or names joined by "+": down left right up b1..b8 esc.
// Blank lines and lines starting with # are ignored.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

struct ReplayCommand {
    enum Kind { Hold, Until, End, State, Shot, Close } kind = Hold;
    int line = 0;
    int padBits = 0;
    bool escape = false;
    long frames = 0;
    std::string field;  // Until
    std::string value;  // Until
    std::string path;   // Shot
};

// Parses a whole script. On a fault returns false and sets error to a
// message naming the line.
bool ParseReplayScript(std::istream& in, std::vector<ReplayCommand>& commands, std::string& error);

enum ReplayResult : int { ReplayDone = 0, ReplayStartFailed = 1, ReplayBadInput = 2, ReplayUntilMissed = 3 };

// Runs the game headless in workDir (which must hold the data) through the
// commands, printing state lines to out. Returns the exit status: an until
// whose condition is not met within its frames or before the game ends, or
// an end not met within its frames, gives ReplayUntilMissed.
int RunReplay(const std::string& workDir, const std::vector<ReplayCommand>& commands, std::ostream& out,
              std::ostream& err, bool quiet);
