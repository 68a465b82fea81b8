/*
 * Snapshots the game's globals into a fixed, ordered list of named JSON values, joins them into
 * one JSON object line, and looks single fields up by name. CollectState reads the globals afresh
 * on every call, so each snapshot reflects the frame just run. FieldValue strips quotes so that
 * callers compare plain text. IsStateField checks a name against a throwaway snapshot, which keeps
 * the valid names identical to the ones CollectState emits.
 */
#include "tools/replay/game_state_json.h"

#include <cstdio>

#include "core/records.h"

namespace {

// N is deduced from the array type, so every slot of the pool is tested, in use or not, and the
// count is how many satisfy `live`.
template <typename T, int N, typename Live>
int CountLive(const T (&pool)[N], Live live) {
    int count = 0;
    for (const T& record : pool) count += live(record) ? 1 : 0;
    return count;
}

// Only double quotes and backslashes are escaped before wrapping. For example, a"b becomes "a\"b".
std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

}  // namespace

std::vector<StateField> CollectState(long frame, const std::string& music) {
    const auto number = [](long value) { return std::to_string(value); };
    char elapsed[48];
    // The parts are not zero-padded: 1 hour, 5 minutes and 9 seconds gives "1:5:9".
    std::snprintf(elapsed, sizeof elapsed, "%d:%d:%d", elapsedHours, elapsedMinutes, elapsedSeconds);
    // The order of this list is the order of the keys in the state line.
    return {
        {"frame", number(frame)},
        {"gameState", number(gameState)},
        {"stateInitialised", number(stateInitialised)},
        {"phase", number(phase)},
        {"cursor", number(cursor)},
        {"cursorColumn", number(cursorColumn)},
        {"cursorRow", number(cursorRow)},
        {"stageNumber", number(stageNumber)},
        {"timeLeft", number(timeLeft)},
        {"timeLimit", number(timeLimit)},
        {"keysNeeded", number(keysNeeded)},
        {"coinsInStage", number(coinsInStage)},
        {"paused", number(paused)},
        {"lives", number(player.lives)},
        {"character", number(player.character)},
        {"playerX", number(player.x)},
        {"playerY", number(player.y)},
        {"playerState", number(player.state)},
        {"keysTaken", number(player.keysTaken)},
        {"coinsTaken", number(player.coinsTaken)},
        {"cameraX", number(camera.x)},
        {"cameraY", number(camera.y)},
        {"stageObjects", number(CountLive(stageObjects, [](const StageObject& o) { return o.active != 0; }))},
        {"enemies", number(CountLive(enemies, [](const Enemy& e) { return e.state != EnemyFree; }))},
        {"effects", number(CountLive(effects, [](const Effect& e) { return e.active != 0; }))},
        {"bursts", number(CountLive(bursts, [](const Burst& b) { return b.active != 0; }))},
        {"lights", number(CountLive(lights, [](const Light& l) { return l.active != 0; }))},
        {"particles", number(CountLive(particles, [](const Particle& p) { return p.active != 0; }))},
        {"music", music.empty() ? "null" : Quoted(music)},
        {"elapsed", Quoted(elapsed)},
        {"bgmVolume", number(bgmVolume)},
        {"seVolume", number(seVolume)},
        {"fullScreen", number(fullScreen)},
        {"effectsLevel", number(effectsLevel)},
        {"extraCollection", number(extraCollection)},
        {"extraStageId", number(extraStageId)},
        // The editor's own fields; its cursor and view are playerX/Y and cameraX/Y.
        {"editorMode", number(editorState.editorMode)},
        {"selectedCode", number(editorState.selectedCode)},
        {"sizeType", number(sizeType)},
        {"darkness", number(darkness)},
        {"stageWorld", number(stageWorld)},
        {"listCursor", number(listCursor)},
        {"listScroll", number(listScroll)},
        {"currentSlot", number(editorState.currentSlot)},
    };
}

std::string StateLine(const std::vector<StateField>& fields) {
    std::string line = "{";
    for (const auto& field : fields) {
        // A comma goes before every field except the first; after "{" alone the line has size 1.
        if (line.size() > 1) line += ",";
        line += Quoted(field.name) + ":" + field.json;
    }
    return line + "}";
}

// A full snapshot is built with frame 0 and no music just to test the name.
bool IsStateField(const std::string& name) { return FieldValue(CollectState(0, ""), name).has_value(); }

std::optional<std::string> FieldValue(const std::vector<StateField>& fields, const std::string& name) {
    for (const auto& field : fields) {
        if (field.name != name) continue;
        std::string value = field.json;
        // A quoted value loses its outer quotes, but any escapes inside stay. The text "null"
        // stays as it is, so an until on music=null matches no music.
        if (value.size() >= 2 && value.front() == '"') value = value.substr(1, value.size() - 2);
        return value;
    }
    return std::nullopt;
}
