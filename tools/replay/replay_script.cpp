/*
 * Parses the replay script into commands and then drives the headless game frame by frame.
 * ParseReplayScript splits each line into words and ParseLine picks the command kind, with
 * ParseKeys and ParseCount checking keys and frame counts. RunReplay enters the work directory,
 * starts the game with draw logging on, and for each command holds the input and runs frames. It
 * reads state through CollectState and music through MusicWatch, which consumes the draw log after
 * every frame. A missed until or end prints the state line, shuts the game down and returns early,
 * and once the game ends the remaining commands are skipped.
 */
#include "tools/replay/replay_script.h"

#include <filesystem>
#include <istream>
#include <ostream>
#include <sstream>

#include <unistd.h>

#include "game/game_main.h"
#include "core/records.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "tools/replay/game_state_json.h"
#include "tools/replay/headless_session.h"

namespace {

// Button names map by shifting: b1 is PAD_BUTTON1 and b3 is PAD_BUTTON1 << 2. Any unknown or empty
// name, as in "up++down", rejects the whole text.
bool ParseKeys(const std::string& text, int& bits, bool& escape) {
    bits = 0;
    escape = false;
    if (text == "-") return true;
    std::stringstream names(text);
    std::string name;
    int count = 0;
    while (std::getline(names, name, '+')) {
        ++count;
        if (name == "down") bits |= PAD_DOWN;
        else if (name == "left") bits |= PAD_LEFT;
        else if (name == "right") bits |= PAD_RIGHT;
        else if (name == "up") bits |= PAD_UP;
        else if (name == "esc") escape = true;
        else if (name.size() == 2 && name[0] == 'b' && name[1] >= '1' && name[1] <= '8') bits |= PAD_BUTTON1 << (name[1] - '1');
        else return false;
    }
    // getline drops a trailing empty piece, so "up+" would otherwise pass as "up"; checking the
    // last character rejects it.
    return count > 0 && text.back() != '+';
}

bool ParseCount(const std::string& text, long& count) {
    // At most nine digits keeps the value below one billion, so std::stol cannot overflow.
    if (text.empty() || text.size() > 9) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    count = std::stol(text);
    return true;
}

std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::stringstream in(line);
    std::string word;
    while (in >> word) words.push_back(word);
    return words;
}

// w must not be empty, which the caller guarantees. Each `return why = ..., false` sets the
// message and returns false. A two-word line that matches no keyword is tried as "N KEYS".
bool ParseLine(const std::vector<std::string>& w, ReplayCommand& c, std::string& why) {
    if (w[0] == "state" && w.size() == 1) {
        c.kind = ReplayCommand::State;
        return true;
    }
    if (w[0] == "close" && w.size() == 1) {
        c.kind = ReplayCommand::Close;
        return true;
    }
    if (w[0] == "shot") {
        if (w.size() != 2) return why = "shot needs one PATH", false;
        c.kind = ReplayCommand::Shot;
        // Relative to where replay was started, not to the game's directory.
        c.path = std::filesystem::absolute(w[1]).string();
        return true;
    }
    if (w[0] == "until") {
        if (w.size() != 5 || w[3] != "within") return why = "expected: until FIELD=VALUE KEYS within N", false;
        const auto equals = w[1].find('=');
        if (equals == std::string::npos || equals == 0) return why = "expected FIELD=VALUE", false;
        c.kind = ReplayCommand::Until;
        c.field = w[1].substr(0, equals);
        c.value = w[1].substr(equals + 1);
        // Fields are checked when the script is parsed, so an unknown name fails before any frame
        // runs.
        if (!IsStateField(c.field)) return why = "unknown state field '" + c.field + "'", false;
        if (!ParseKeys(w[2], c.padBits, c.escape)) return why = "bad keys '" + w[2] + "'", false;
        if (!ParseCount(w[4], c.frames)) return why = "bad frame count '" + w[4] + "'", false;
        return true;
    }
    if (w[0] == "end") {
        if (w.size() != 4 || w[2] != "within") return why = "expected: end KEYS within N", false;
        c.kind = ReplayCommand::End;
        if (!ParseKeys(w[1], c.padBits, c.escape)) return why = "bad keys '" + w[1] + "'", false;
        if (!ParseCount(w[3], c.frames)) return why = "bad frame count '" + w[3] + "'", false;
        return true;
    }
    if (w.size() != 2) return why = "unknown command '" + w[0] + "'", false;
    c.kind = ReplayCommand::Hold;
    if (!ParseCount(w[0], c.frames)) return why = "unknown command '" + w[0] + "'", false;
    if (!ParseKeys(w[1], c.padBits, c.escape)) return why = "bad keys '" + w[1] + "'", false;
    return true;
}

// Follows the music the game starts and stops through the draw log.
class MusicWatch {
public:
    // This is called after every frame. Clearing the log keeps old entries from being read twice,
    // and the last play or stop entry in a batch wins.
    void Update() {
        for (const auto& entry : HeadlessDrawLog()) {
            if (entry.op == "PlayMusicFile") path_ = entry.path;
            else if (entry.op == "StopMusicFile") path_.clear();
        }
        HeadlessClearDrawLog();
    }
    // The path is reported only while music is playing, so a track that has finished reads as
    // none.
    std::string Playing() const { return IsMusicPlaying() ? path_ : std::string(); }

private:
    std::string path_;
};

}  // namespace

bool ParseReplayScript(std::istream& in, std::vector<ReplayCommand>& commands, std::string& error) {
    std::string text;
    int lineNumber = 0;
    while (std::getline(in, text)) {
        ++lineNumber;
        // This strips the carriage return so that CRLF scripts parse.
        if (!text.empty() && text.back() == '\r') text.pop_back();
        const auto words = Words(text);
        // Any first word beginning with # makes the line a comment, "#note" included.
        if (words.empty() || words[0][0] == '#') continue;
        ReplayCommand command;
        // Blank and comment lines still advance the count, so error lines match the file.
        command.line = lineNumber;
        std::string why;
        if (!ParseLine(words, command, why)) {
            error = "line " + std::to_string(lineNumber) + ": " + why + ": " + text;
            return false;
        }
        commands.push_back(command);
    }
    return true;
}

int RunReplay(const std::string& workDir, const std::vector<ReplayCommand>& commands, std::ostream& out,
              std::ostream& err, bool quiet) {
    // The game starts in the current directory, so the chdir must come first.
    if (chdir(workDir.c_str()) != 0) {
        err << "replay: cannot enter " << workDir << "\n";
        return ReplayBadInput;
    }
    HeadlessOptions options;
    options.logDraws = true;  // the music is followed through the log
    if (StartHeadlessGame(options) != 0) {
        err << "replay: the game could not start\n";
        return ReplayStartFailed;
    }
    MusicWatch music;
    // This consumes whatever the start-up logged, so music started during start-up is tracked.
    music.Update();
    long frame = 0;
    bool ended = false;
    const auto runFrame = [&](const ReplayCommand& c) {
        HoldHeadlessInput(c.padBits, c.escape);
        ++frame;
        // A nonzero result from GameFrame means the game ended; runFrame is not called again after
        // that.
        ended = GameFrame() != 0;
        music.Update();
    };
    const auto state = [&]() { return CollectState(frame, music.Playing()); };

    for (const ReplayCommand& c : commands) {
        // Commands left after the game ends are skipped, and the result is still ReplayDone.
        if (ended) break;
        switch (c.kind) {
        case ReplayCommand::Hold:
            for (long i = 0; i < c.frames && !ended; ++i) runFrame(c);
            break;
        case ReplayCommand::Until: {
            bool met = false;
            for (long i = 0; i < c.frames && !ended && !met; ++i) {
                runFrame(c);
                // The state is compared as text after each frame. For example, until lives=3
                // matches when the field's text is "3".
                met = FieldValue(state(), c.field) == c.value;
            }
            // Only "end" waits for the game's end: an until that the end
            // cut short was not met.
            if (!met) {
                // The last state is printed so that a miss can be diagnosed.
                out << StateLine(state()) << std::endl;
                err << "replay: line " << c.line << ": " << c.field << " did not become " << c.value
                    << (ended ? " before the game ended" : " within " + std::to_string(c.frames) + " frames")
                    << "\n";
                GameShutdown();
                return ReplayUntilMissed;
            }
            break;
        }
        case ReplayCommand::End: {
            for (long i = 0; i < c.frames && !ended; ++i) runFrame(c);
            if (!ended) {
                out << StateLine(state()) << std::endl;
                err << "replay: line " << c.line << ": the game did not end within " << c.frames << " frames\n";
                GameShutdown();
                return ReplayUntilMissed;
            }
            break;
        }
        // This prints without running a frame.
        case ReplayCommand::State: out << StateLine(state()) << std::endl; break;
        case ReplayCommand::Shot:
            // A failed screenshot is reported, but the replay goes on.
            if (!HeadlessSaveScreenshot(c.path.c_str())) err << "replay: line " << c.line << ": cannot save " << c.path << "\n";
            break;
        case ReplayCommand::Close:
            HeadlessRequestClose();
            // The loop sees the closed window at the end of the next frame.
            runFrame(ReplayCommand());
            break;
        }
    }
    GameShutdown();
    if (!quiet) err << "replay: " << frame << " frames" << (ended ? ", the game ended" : "") << "\n";
    // A script that runs out of commands before the game ends also gives ReplayDone.
    return ReplayDone;
}
