/*
 * Defines every shared global declared in records.h, plus the enemy hit-box table and the three
 * resets. As namespace-scope objects they start zeroed. ResetNewGame sets the story's starting
 * character, lives and stage. ResetPlayState clears the player's per-attempt fields and frees
 * every pool before an attempt, leaving lives, character and the stage images alone.
 * ClearAllGameGlobals writes zero bytes over everything, including what the play reset keeps.
 */
#include "core/records.h"

#include <cstring>

#include "core/assets.h"

std::int32_t gameState;
std::int32_t stateInitialised;
std::int32_t phase;
std::int32_t cursor;
std::int32_t cursorColumn;
std::int32_t cursorRow;
std::uint8_t buttonLatch;
std::int32_t repeatCounter;
std::int16_t repeatToggle;
std::int32_t screenTimer;
std::int32_t sceneCounterA;
std::int32_t sceneCounterB;
std::int32_t sceneCounterC;
std::int32_t sceneCounterD;
std::int32_t listCursor;
std::int32_t listScroll;
std::int32_t frameStartTime;
std::uint8_t musicFailed;
std::uint8_t skipRestOfFrame;
std::uint8_t decideConsumed;
bool quitChosen;

std::int16_t stageNumber;
std::uint8_t paused;
std::uint8_t keysNeeded;
std::int16_t timeLeft;
std::int16_t timeLimit;
std::int16_t coinsInStage;
std::int16_t stageWorld;
std::int16_t sizeType;
std::int16_t darkness;
Camera camera;

std::uint8_t userListPlay;
std::uint8_t extraStagePlay;
std::int16_t extraCollection;
std::int16_t extraStageId;
char extraStagePath[32];

std::int32_t playFrame;
std::int32_t elapsedHours;
std::int32_t elapsedMinutes;
std::int32_t elapsedSeconds;

std::int32_t buttonMap[8];
std::uint8_t actionFlags[ACTION_COUNT];
std::uint32_t padBits;

std::uint8_t settingsImage[SETTINGS_FILE_SIZE];
std::int32_t bgmVolume;
std::int32_t seVolume;
std::int32_t fullScreen;
std::uint8_t effectsLevel;
std::uint8_t progress[PROGRESS_FILE_SIZE];

StageFile playStage;
StageFile editStage;
StageObject stageObjects[MAX_STAGE_OBJECTS];
std::int32_t stageObjectCount;
Burst bursts[MAX_BURSTS];
Light lights[MAX_LIGHTS];
std::int32_t lightCount;
BackdropSprite backdropSprites[MAX_BACKDROP_SPRITES];
Particle particles[MAX_PARTICLES];
Player player;
Enemy enemies[MAX_ENEMIES];
Effect effects[MAX_EFFECTS];
std::uint8_t debrisThisFrame;
EditorState editorState;

std::int32_t editedButtonMap[8];
std::int32_t endingPageState;
std::int32_t endingPageAlpha;
std::int32_t creditStep;
std::int32_t creditLevel;
std::int32_t resultsFrames;

ImageHandles imageHandles;
std::int32_t tileSet[TILE_COUNT];
std::int32_t soundHandles[SOUND_SLOTS];

// Rows follow the EnemyKind numbers: each odd kind and the even row after it hold the same box.
// Row 0 and the giants' rows are all zero.
const EnemyHitBox enemyHitBoxes[ENEMY_HIT_BOX_ROWS] = {
    {0, 0, 0, 0, 0},                                        // 0: never used by a live enemy
    {0, 4, 20, 20, 0},   {0, 4, 20, 20, 0},                 // walkers
    {2, 2, 18, 18, 0},   {2, 2, 18, 18, 0},                 // crawlers
    {0, 0, 20, 40, 0},   {0, 0, 20, 40, 0},                 // gunners
    {0, 2, 20, 20, 0},   {0, 2, 20, 20, 0},                 // block breakers
    {2, 2, 18, 20, 0},   {2, 2, 18, 20, 0},                 // chasers
    {0, 0, 20, 60, 0},   {0, 0, 20, 60, 0},                 // lancers
    {10, 10, 30, 30, 0}, {10, 10, 30, 30, 0},               // cannons
    {0, 0, 20, 20, 0},   {0, 0, 20, 20, 0},                 // drips
    {0, 0, 0, 0, 0},     {0, 0, 0, 0, 0},                   // giants
    {0, 0, 20, 20, 0},   {0, 0, 20, 20, 0},                 // circlers
    {0, 0, 20, 20, 0},   {0, 0, 20, 20, 0},                 // 21, 22
    {2, 2, 18, 18, 0},   {2, 2, 18, 18, 0},                 // crawler2s
    {0, 0, 20, 40, 0},   {0, 0, 20, 40, 0},                 // rapid gunners
    {0, 0, 20, 60, 0},   {0, 0, 20, 60, 0},                 // lancer2s
};

void ResetNewGame() {
    player.character = Norvek;
    // Five lives and stage 1 at the story's start. The two pause-menu flags are cleared so neither
    // carries into the first play frame.
    player.lives = 5;
    player.coinsTaken = 0;
    stageNumber = 1;
    decideConsumed = 0;
    skipRestOfFrame = 0;
    editorState.variantStep = 0;
}

void ResetPlayState() {
    // Only the per-attempt fields: character, lives, modeCoins, the position
    // and the rest carry over from one attempt to the next.
    player.idle = 1;
    // NO_OBJECT rather than 0, because 0 is a valid stageObjects index.
    player.standingOn = NO_OBJECT;
    player.state = Normal;
    player.idleAnim = 0;
    player.facing = 0;
    player.fallCounter = 0;
    player.riseSpeed = 0;
    player.jumping = 0;
    player.jumpHeld = 0;
    player.headBump = 0;
    player.rising = 0;
    player.springJump = 0;
    player.airAnim = 0;
    player.onIce = 0;
    player.walkSpeed = 0;
    player.iceCounter = 0;
    player.attackFrame = 0;
    player.chargeCounter = 0;
    player.poseCounter = 0;
    player.poseCycles = 0;
    player.climbing = 0;
    player.climbAnim = 0;
    player.keysTaken = 0;
    player.fadeCounter = 0;
    player.platformBlocked = 0;
    player.attackKind = NoAttack;
    player.shotDown = 0;
    player.specialActive = 0;
    player.specialCount = 0;
    player.burstPose = 0;
    player.powerOn = 0;
    player.powerGauge = 0;
    player.attackCycle = 0;
    // Both coin counts restart each attempt, while modeCoins keeps its value.
    player.coinsTaken = 0;
    player.stageCoinsTaken = 0;
    player.invincibleTimer = 0;
    player.timeStopTimer = 0;
    player.ceaseFireTimer = 0;
    // A new attempt must not fire a shot held over from the last one, nor
    // snap onto a ladder the player no longer touches.
    player.attackHeld = 0;
    player.onLadder = 0;
    player.ladderCentred = 0;
    player.ladderIndex = 0;

    // The play clock restarts, and the camera returns to (0, 0), an end of both ranges the header
    // gives.
    playFrame = 0;
    camera.x = 0;
    camera.y = 0;
    paused = 0;
    keysNeeded = 0;
    coinsInStage = 0;
    repeatToggle = 0;

    // Pools are emptied by their active field alone; every spawn sets the rest.
    stageObjectCount = 0;
    lightCount = 0;
    for (auto& o : stageObjects) o.active = 0;
    for (auto& l : lights) l.active = 0;
    // Enemies have no active field; a slot is free when its state is EnemyFree.
    for (auto& e : enemies) e.state = EnemyFree;
    for (auto& e : effects) e.active = 0;
    for (auto& p : particles) p.active = 0;
    for (auto& b : bursts) b.active = 0;
    for (auto& s : backdropSprites) s.active = 0;
}

// Clears any record or array through its bytes with one call, nested arrays included. All-zero
// bytes give 0 or false for these integer and bool fields.
template <typename T>
static void Zero(T& value) {
    std::memset(static_cast<void*>(&value), 0, sizeof value);
}

void ClearAllGameGlobals() {
    gameState = stateInitialised = phase = cursor = cursorColumn = cursorRow = 0;
    buttonLatch = 0;
    repeatCounter = 0;
    repeatToggle = 0;
    screenTimer = sceneCounterA = sceneCounterB = sceneCounterC = sceneCounterD = 0;
    listCursor = listScroll = frameStartTime = 0;
    musicFailed = skipRestOfFrame = decideConsumed = 0;
    quitChosen = false;

    stageNumber = 0;
    paused = keysNeeded = 0;
    timeLeft = timeLimit = coinsInStage = stageWorld = sizeType = darkness = 0;
    Zero(camera);

    userListPlay = extraStagePlay = 0;
    extraCollection = extraStageId = 0;
    Zero(extraStagePath);

    playFrame = elapsedHours = elapsedMinutes = elapsedSeconds = 0;

    Zero(buttonMap);
    Zero(actionFlags);
    padBits = 0;
    Zero(settingsImage);
    bgmVolume = seVolume = fullScreen = 0;
    effectsLevel = 0;
    Zero(progress);

    // Both stage images are cleared: grid cells, header bytes such as size type and time, and the
    // name all become 0.
    Zero(playStage);
    Zero(editStage);
    Zero(stageObjects);
    stageObjectCount = 0;
    Zero(bursts);
    Zero(lights);
    lightCount = 0;
    Zero(backdropSprites);
    Zero(particles);
    // Unlike ResetPlayState, this clears lives, character and every counter; lives and stageNumber
    // stay 0 until ResetNewGame runs.
    Zero(player);
    Zero(enemies);
    Zero(effects);
    debrisThisFrame = 0;
    Zero(editorState);
    Zero(editedButtonMap);
    endingPageState = endingPageAlpha = 0;
    creditStep = creditLevel = resultsFrames = 0;

    // Asset handles, the tile set and sound slots are zeroed like every other global.
    Zero(imageHandles);
    Zero(tileSet);
    Zero(soundHandles);
}
