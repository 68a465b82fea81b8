// The table from game state to handler: the one place that knows every
// screen, so that the core and the screens never include each other.
#include <array>

#include "core/play_frame.h"
#include "core/records.h"
#include "core/story/opening.h"
#include "core/story/stage_intro.h"
#include "core/story/stage_talk.h"
#include "core/story/story_screens.h"
#include "core/story/title.h"
#include "editor/editor.h"
#include "game/game_main.h"
#include "screens/button_config.h"
#include "screens/character_ending.h"
#include "screens/character_select.h"
#include "screens/error_screens.h"
#include "screens/extra_stages.h"
#include "screens/options_screen.h"
#include "screens/staff_roll.h"
#include "screens/story_ending.h"

namespace {

// Size of the handler table. Every state in ENTRIES must lie in 0..63: an out-of-range state would
// be an out-of-bounds write inside the constexpr BuildTable, which fails compilation.
constexpr int STATE_COUNT = 64;

struct Entry {
    int state;
    StateHandler handler;
};

// Two states share PlayFrame. The lambdas adapt steps that take no pad value by dropping the bits.
// Any state missing here keeps a null handler.
constexpr Entry ENTRIES[] = {
    {Logo, LogoScreen},
    {TitleMusic, [](std::uint32_t) { TitleMusicStep(); }},
    {Title, TitleScreen},
    {Opening, OpeningScene},
    {CampaignPlay, PlayFrame},
    {StageTalkState, StageTalk},
    {SingleStagePlay, PlayFrame},
    {TalkOrPlay, [](std::uint32_t) { ChooseTalkOrPlay(); }},
    {StageIntro, StageIntroCard},
    {GameOver, GameOverScreen},
    {VersionError, VersionErrorScreen},
    {FileError, FileErrorScreen},
    {Options, OptionsScreen},
    {ButtonConfig, ButtonConfigScreen},
    {CharacterSelectState, CharacterSelect},
    {StoryEndingState, StoryEnding},
    {CharacterEndingState, CharacterEnding},
    {StaffRollState, StaffRoll},
    {ExtraCollections, ExtraCollectionMenu},
    {ExtraStageListState, ExtraStageList},
    {UserStageList, StageListScreen},
    {NewStage, NewStageScreen},
    {Editor, StageEditor},
    {SaveStage, SaveStageScreen},
};

// Starts from a value-initialised table, so every slot is nullptr. Then each entry writes its
// handler at its state's index. If a state is listed twice, the later entry wins.
constexpr std::array<StateHandler, STATE_COUNT> BuildTable() {
    std::array<StateHandler, STATE_COUNT> table{};
    for (const Entry& e : ENTRIES) table[e.state] = e.handler;
    return table;
}

constexpr std::array<StateHandler, STATE_COUNT> HANDLERS = BuildTable();

}  // namespace

// The range check keeps a stray state, such as 70 or -1, from reading past the table; it gets
// nullptr instead.
StateHandler HandlerOf(int state) {
    if (state < 0 || state >= STATE_COUNT) return nullptr;
    return HANDLERS[state];
}

// A null handler is skipped, so nothing is drawn that frame.
void RunStateHandler(unsigned int frameBits) {
    if (StateHandler handler = HandlerOf(gameState)) handler(frameBits);
}
