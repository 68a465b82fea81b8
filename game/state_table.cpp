// The table from game state to handler: the one place that knows every
// screen, so that the core and the screens never include each other.
#include <array>

#include "core/opening.h"
#include "core/play_frame.h"
#include "core/records.h"
#include "core/stage_intro.h"
#include "core/stage_talk.h"
#include "core/story_screens.h"
#include "core/title.h"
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

constexpr int STATE_COUNT = 64;

struct Entry {
    int state;
    StateHandler handler;
};

constexpr Entry ENTRIES[] = {
    {Logo, [](std::uint32_t bits) { LogoScreen(bits); }},
    {TitleMusic, [](std::uint32_t) { TitleMusicStep(); }},
    {Title, [](std::uint32_t bits) { TitleScreen(bits); }},
    {Opening, [](std::uint32_t bits) { OpeningScene(bits); }},
    {CampaignPlay, [](std::uint32_t bits) { PlayFrame(bits); }},
    {StageTalkState, [](std::uint32_t bits) { StageTalk(bits); }},
    {SingleStagePlay, [](std::uint32_t bits) { PlayFrame(bits); }},
    {TalkOrPlay, [](std::uint32_t) { ChooseTalkOrPlay(); }},
    {StageIntro, [](std::uint32_t bits) { StageIntroCard(bits); }},
    {GameOver, [](std::uint32_t bits) { GameOverScreen(bits); }},
    {VersionError, [](std::uint32_t bits) { VersionErrorScreen(bits); }},
    {FileError, [](std::uint32_t bits) { FileErrorScreen(bits); }},
    {Options, [](std::uint32_t bits) { OptionsScreen(bits); }},
    {ButtonConfig, [](std::uint32_t bits) { ButtonConfigScreen(bits); }},
    {CharacterSelectState, [](std::uint32_t bits) { CharacterSelect(bits); }},
    {StoryEndingState, [](std::uint32_t bits) { StoryEnding(bits); }},
    {CharacterEndingState, [](std::uint32_t bits) { CharacterEnding(bits); }},
    {StaffRollState, [](std::uint32_t bits) { StaffRoll(bits); }},
    {ExtraCollections, [](std::uint32_t bits) { ExtraCollectionMenu(bits); }},
    {ExtraStageListState, [](std::uint32_t bits) { ExtraStageList(bits); }},
    {UserStageList, [](std::uint32_t bits) { StageListScreen(bits); }},
    {NewStage, [](std::uint32_t bits) { NewStageScreen(bits); }},
    {Editor, [](std::uint32_t bits) { StageEditor(bits); }},
    {SaveStage, [](std::uint32_t bits) { SaveStageScreen(bits); }},
};

constexpr std::array<StateHandler, STATE_COUNT> BuildTable() {
    std::array<StateHandler, STATE_COUNT> table{};
    for (const Entry& e : ENTRIES) table[e.state] = e.handler;
    return table;
}

constexpr std::array<StateHandler, STATE_COUNT> HANDLERS = BuildTable();

}  // namespace

StateHandler HandlerOf(int state) {
    if (state < 0 || state >= STATE_COUNT) return nullptr;
    return HANDLERS[state];
}

void RunStateHandler(unsigned int frameBits) {
    if (StateHandler handler = HandlerOf(gameState)) handler(frameBits);
}
