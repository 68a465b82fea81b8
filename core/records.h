// The game's shared state: every record, enumeration, pool and global of the
// core. All of it lives for the whole run, zero at program start; the game
// allocates nothing. The globals are defined once, in records.cpp.
#pragma once

#include <cstdint>

// ---- game states ------------------------------------------------------------------------
// The frame loop switches on gameState; values without a handler draw black frames.
enum GameState : int {
    Logo = 0,
    TitleMusic = 1,
    Title = 3,
    Opening = 4,
    CampaignPlay = 7,
    StageTalkState = 8,
    UserStageList = 9,
    NewStage = 12,
    Editor = 15,
    SingleStagePlay = 16,
    TalkOrPlay = 17,
    StageIntro = 18,
    SaveStage = 19,
    StoryEndingState = 20,
    CharacterEndingState = 21,
    StaffRollState = 22,
    GameOver = 25,
    Options = 30,
    ButtonConfig = 31,
    CharacterSelectState = 32,
    VersionError = 40,
    FileError = 41,
    ExtraCollections = 50,
    ExtraStageListState = 51,
};

constexpr int FRAME_MS = 17;

// ---- screen control: the flow between screens ---------------------------------------------
extern std::int32_t gameState;
extern std::int32_t stateInitialised;  // 0 until the current state's handler ran its set-up
extern std::int32_t phase;
extern std::int32_t cursor;
extern std::int32_t cursorColumn;
extern std::int32_t cursorRow;
extern std::uint8_t buttonLatch;       // one action per press
extern std::int32_t repeatCounter;     // frames a direction has been held, 0..20
extern std::int16_t repeatToggle;      // halves the repeat rate where a screen sets it
extern std::int32_t screenTimer;
extern std::int32_t sceneCounterA;
extern std::int32_t sceneCounterB;
extern std::int32_t sceneCounterC;
extern std::int32_t sceneCounterD;
extern std::int32_t listCursor;
extern std::int32_t listScroll;
extern std::int32_t frameStartTime;
extern std::uint8_t musicFailed;       // the title music failed: the file-error screen follows
extern std::uint8_t skipRestOfFrame;   // the pause menu's Retry stops the play frame early
extern std::uint8_t decideConsumed;    // the Decide that closed the pause menu must not attack
extern bool quitChosen;                // the title's Quit: the loop ends before the next frame

// ---- the stage being played ------------------------------------------------------------------
extern std::int16_t stageNumber;
extern std::uint8_t paused;
extern std::uint8_t keysNeeded;
extern std::int16_t timeLeft;
extern std::int16_t timeLimit;
extern std::int16_t coinsInStage;
extern std::int16_t stageWorld;
extern std::int16_t sizeType;   // StageSizeType 1..4
extern std::int16_t darkness;   // Darkness 0..2

// The world follows the stage number: ten stages a world, 6 above 50.
inline int WorldOfStage(int n) {
    if (n <= 10) return 1;
    if (n <= 20) return 2;
    if (n <= 30) return 3;
    if (n <= 40) return 4;
    if (n <= 50) return 5;
    return 6;
}

// A world point (wx, wy) is drawn at (wx - camera.x, wy + camera.y).
struct Camera {
    std::int32_t x;  // 0..800
    std::int32_t y;  // -600..0
};
extern Camera camera;

// ---- which kind of play runs --------------------------------------------------------------
extern std::uint8_t userListPlay;
extern std::uint8_t extraStagePlay;
extern std::int16_t extraCollection;
extern std::int16_t extraStageId;
extern char extraStagePath[32];

// ---- the play clock ---------------------------------------------------------------------
extern std::int32_t playFrame;
extern std::int32_t elapsedHours;
extern std::int32_t elapsedMinutes;
extern std::int32_t elapsedSeconds;

// ---- input --------------------------------------------------------------------------------
// PadBits values come from the platform's PadBit enumeration (platform.h).
enum Action : int { Decide = 1, Cancel = 2, Special = 3, Pause = 4 };
constexpr int ACTION_COUNT = 8;
extern std::int32_t buttonMap[8];        // action number of pad buttons 1..8
extern std::uint8_t actionFlags[ACTION_COUNT];  // index = action - 1
extern std::uint32_t padBits;            // this frame's pad value
inline bool ActionHeld(int action) { return actionFlags[action - 1] != 0; }

// ---- settings ("setting.dat") ---------------------------------------------------------------
constexpr int SETTINGS_FILE_SIZE = 100;
enum EffectsLevel : int { FullEffects = 0, ReducedEffects = 1, MinimalEffects = 2 };
extern std::uint8_t settingsImage[SETTINGS_FILE_SIZE];
extern std::int32_t bgmVolume;
extern std::int32_t seVolume;
extern std::int32_t fullScreen;
extern std::uint8_t effectsLevel;

// ---- progress ("data.dat") ------------------------------------------------------------------
constexpr int PROGRESS_FILE_SIZE = 150;
enum StageStatus : int { NotCleared = 0, StageCleared = 1, AllCoinsCleared = 2 };
enum ProgressOffset : int {
    STAGE_STATUS_OFFSET = 0,  // story stage n at offset n (1..50)
    RANKING_READY_OFFSET = 69,
    GAME_CLEARED_OFFSET = 70,
    CHARACTER_SELECT_OPEN_OFFSET = 71,
    RANKING_OFFSET = 80,      // three RankingEntry records of 4 bytes
};
struct RankingEntry {
    std::uint8_t character;  // CharacterId 1..4; 99 for an empty entry
    std::uint8_t hours;
    std::uint8_t minutes;
    std::uint8_t seconds;
};
static_assert(sizeof(RankingEntry) == 4);
constexpr int RANKING_ENTRIES = 3;
// The live progress record: every screen reads and writes its bytes in place.
extern std::uint8_t progress[PROGRESS_FILE_SIZE];
inline std::uint8_t& StageStatusOf(int stage) { return progress[stage]; }
inline RankingEntry* Ranking() { return reinterpret_cast<RankingEntry*>(progress + RANKING_OFFSET); }

// ---- stage files ---------------------------------------------------------------------------
constexpr int STAGE_COLS = 80;
constexpr int STAGE_ROWS = 60;
constexpr int STAGE_CELLS = STAGE_COLS * STAGE_ROWS;
constexpr int STAGE_FILE_SIZE = 4880;
constexpr int CELL_SIZE = 20;
enum StageHeaderOffset : int {
    SIZE_TYPE_OFFSET = 4800,
    TIME_HUNDREDS_OFFSET = 4801,
    TIME_TENS_OFFSET = 4802,
    TIME_UNITS_OFFSET = 4803,
    DARKNESS_OFFSET = 4804,
    WORLD_OFFSET = 4805,
    NAME_OFFSET = 4815,
};
constexpr int STAGE_NAME_GLYPHS = 15;
constexpr int BLANK_GLYPH = 99;
struct StageFile {
    std::uint8_t bytes[STAGE_FILE_SIZE];
};
extern StageFile playStage;
extern StageFile editStage;

// The named grid codes; ranges are described where they are built.
enum MapCode : int {
    Empty = 0,
    Ladder = 79,
    ExtraLife = 80,
    Hourglass = 81,
    Invincibility = 82,
    TimeStop = 83,
    CeaseFire = 84,
    BlastItem = 85,
    Coin = 86,
    StrikeItem = 87,
    HeroineStart = 97,
    Key = 98,
    Goal = 99,
    ClosedGoal = 100,
    CharacterStart = 170,  // 170..173: characters 1..4
    FirstLightCode = 201,
};

// ---- stage objects -------------------------------------------------------------------------
struct StageObject {
    std::int32_t code;
    std::uint8_t solid;
    std::int32_t x, y;
    std::int16_t active;
    std::int32_t liftCounterX;
    std::int32_t liftCounterY;
    std::int16_t animCounter;
    std::int16_t animPhase;
    std::int16_t motionState;
    std::int16_t timer;
    std::int32_t boxLeft, boxRight, boxTop, boxBottom;
    std::int16_t breakGroup;
};
// Every pool spawns into its lowest free slot and drops the spawn when full.
// `limit` lets a pool keep to its first slots (the particles of a stage one
// screen high).
template <typename Record, int N>
Record* LowestFreeSlot(Record (&pool)[N], int limit = N) {
    for (int i = 0; i < limit && i < N; ++i) {
        if (pool[i].active == 0) return &pool[i];
    }
    return nullptr;
}

constexpr int MAX_STAGE_OBJECTS = 2000;
extern StageObject stageObjects[MAX_STAGE_OBJECTS];
extern std::int32_t stageObjectCount;

// ---- particle bursts ------------------------------------------------------------------------
enum BurstKind : int {
    BlockDebris = 0,
    CrumbleDebris = 1,
    StarSparkle = 2,
    Star2Sparkle = 3,
    Star3Sparkle = 4,
    EnemyPuff = 5,
    MagicSparkle = 6,
    ShotPieces = 7,
};
constexpr int MAX_BURST_PIECES = 50;
struct Burst {
    std::int32_t kind;
    std::int32_t param;
    std::int32_t active;
    std::int32_t stepToggle;
    std::int32_t age;
    std::int32_t pieceX[MAX_BURST_PIECES];
    std::int32_t pieceY[MAX_BURST_PIECES];
    std::int32_t pieceAlpha[MAX_BURST_PIECES];
    std::int32_t pieceFall[MAX_BURST_PIECES];
    std::int32_t pieceRise[MAX_BURST_PIECES];
    std::int32_t pieceDrift[MAX_BURST_PIECES];
    std::int32_t pieceAngle[MAX_BURST_PIECES];
    std::int32_t sourceCode;
};
constexpr int MAX_BURSTS = 50;
extern Burst bursts[MAX_BURSTS];

// ---- lights ------------------------------------------------------------------------------
struct Light {
    std::int32_t code;
    std::int32_t x, y;
    std::int16_t active;
    std::int16_t swingPhase;
    std::int16_t frameCounter;
    std::int32_t swingAmplitude;
};
constexpr int MAX_LIGHTS = 100;
extern Light lights[MAX_LIGHTS];
extern std::int32_t lightCount;

// ---- backdrop sprites ---------------------------------------------------------------------
enum BackdropKind : int { SlowSpinner = 0, TallStrip = 1, FastSpinner = 13 };  // 2..12: cut-outs
struct BackdropSprite {
    std::int32_t kind;
    std::int32_t x, y;
    std::int16_t spinToggle;
    std::int16_t angle;
    std::uint8_t flag;
    std::int16_t active;
};
constexpr int MAX_BACKDROP_SPRITES = 20;
extern BackdropSprite backdropSprites[MAX_BACKDROP_SPRITES];

// ---- falling particles --------------------------------------------------------------------
struct Particle {
    std::int32_t kind;
    std::int32_t x, y;
    std::int32_t active;
    std::int32_t speed;
    std::int16_t stepCounter;
};
constexpr int MAX_PARTICLES = 150;
extern Particle particles[MAX_PARTICLES];

// ---- the player --------------------------------------------------------------------------
enum CharacterId : int { Norvek = 0, Dimeta = 1, Talsi = 2, Lusk = 3, Pellin = 4 };
enum PlayerState : int { Normal = 0, Attacking = 1, Dying = 2, GoalReached = 3, Cleared = 5 };
enum AttackKind : std::int16_t { NoAttack = 0, BasicAttack = 1, BlastAttack = 2 };
constexpr int NO_OBJECT = 9999;  // standingOn when the player stands on nothing

struct Player {
    std::int32_t character;
    std::int32_t state;
    std::int32_t x;  // screen pixels (the editor and the user-stage list: cursor cell)
    std::int32_t y;
    std::int32_t riseSpeed;
    std::uint8_t onIce;
    std::int32_t walkSpeed;
    std::int32_t iceCounter;
    std::int32_t facing;  // 0 right, 1 left
    std::uint8_t untouchable;
    std::int16_t attackKind;
    std::int32_t walkAnim;
    std::int32_t standingOn;
    std::uint8_t idle;
    std::int16_t idleAnim;
    std::int32_t fallCounter;
    std::uint8_t headBump;
    std::uint8_t airborne;
    std::uint8_t landed;
    std::uint8_t jumping;
    std::uint8_t jumpHeld;
    std::uint8_t rising;
    std::int32_t jumpPower;
    std::uint8_t springJump;
    std::int16_t airAnim;
    std::int16_t ladderIndex;
    std::uint8_t platformBlocked;
    std::uint8_t attackHeld;
    std::int32_t attackFrame;
    std::int32_t chargeCounter;
    std::int32_t poseCounter;
    std::int32_t poseCycles;
    std::uint8_t onLadder;
    std::uint8_t ladderCentred;
    std::uint8_t climbing;
    std::int16_t climbAnim;
    std::int16_t keysTaken;
    std::int16_t fadeCounter;
    std::int16_t coinsTaken;
    std::int16_t stageCoinsTaken;  // coins of this attempt; unlike coinsTaken it never wraps
    std::int16_t lives;
    std::int16_t invincibleTimer;
    std::int16_t timeStopTimer;
    std::int16_t ceaseFireTimer;
    std::uint8_t shotDown;
    std::uint8_t specialActive;
    std::int16_t specialCount;
    std::uint8_t burstPose;
    std::int16_t modeCoins;
    std::uint8_t gliding;
    std::int32_t attackCycle;
    std::uint8_t powerOn;
    std::int32_t powerGauge;
};
extern Player player;

// ---- enemies -----------------------------------------------------------------------------
enum EnemyState : std::int16_t { EnemyFree = 0, EnemyActive = 1, EnemyDefeated = 2, EnemyVanished = 3 };
enum EnemyKind : int {
    Walker = 1, Crawler = 3, Gunner = 5, BlockBreaker = 7, Chaser = 9, Lancer = 11, Cannon = 13,
    Drip = 15, Giant = 17, Circler = 19, Crawler2 = 23, RapidGunner = 25, Lancer2 = 27, KeyPickup = 50,
};
struct Enemy {
    std::int32_t kind;
    std::int32_t x, y;
    std::int32_t stepCounter;
    std::int32_t auxY;
    std::int32_t startX, startY;
    std::int32_t trailX1, trailY1;
    std::int32_t trailX2, trailY2;
    std::int16_t state;
    std::int16_t facing;  // 1 left, 0 right
    std::int16_t animCounter;
    std::int16_t alpha;
    std::int16_t timer;
    std::int16_t fallSpeed;
    std::int16_t subState;
    std::int16_t blockCount;
    std::int16_t groundAhead;
    std::int16_t targetBlock;
    std::int32_t angle;
    std::int32_t groundIndex;
    std::int32_t groundCode;
};
constexpr int MAX_ENEMIES = 40;
extern Enemy enemies[MAX_ENEMIES];

struct EnemyHitBox {
    std::int32_t left, top, right, bottom, unused;
};
constexpr int ENEMY_HIT_BOX_ROWS = 29;
extern const EnemyHitBox enemyHitBoxes[ENEMY_HIT_BOX_ROWS];

// ---- effects -----------------------------------------------------------------------------
enum EffectKind : int {
    HeroineBlast = 1,
    HeroineStrike = 2,
    ThrownShot = 4,
    EnemyBullet = 5,
    AimedBullet = 6,
    EnemyStrike = 11,
    EnemyWave = 12,
    DeathGhost = 13,
    KeysCaption = 14,
    CoinsCaption = 15,
    Explosion = 16,
    SwingFlash = 17,
    NeedleShot = 19,
    HitBurst = 20,
    WardBurst = 21,
    Ward = 22,
    Character3Strike = 23,
    Character4Shot = 24,
};
struct EffectPoint {
    std::int32_t x, y;
};
struct Effect {
    std::int32_t kind;
    std::int32_t x, y;
    std::int32_t active;
    std::int32_t direction;  // 0 right, 1 left
    std::int16_t age;
    std::int16_t frame;
    std::int16_t alpha;
    std::int32_t velocityX, velocityY;
    std::int32_t spinA, spinB;
    EffectPoint trail[3];  // newest first
    std::int32_t param;
    std::int32_t fallSpeed;
    std::int32_t segmentAlpha[9];
};
constexpr int MAX_EFFECTS = 60;
extern Effect effects[MAX_EFFECTS];
extern std::uint8_t debrisThisFrame;  // shots that break blocks share one debris burst a frame

// ---- the stage editor's own variables ----------------------------------------------------
enum EditorMode : std::int16_t {
    Placing = 1, EditorMenu = 2, BlockPalette = 3, EnemyItemPalette = 4,
    StageSettings = 5, SizeChange = 6, QuitConfirm = 8,
};
struct EditorState {
    std::int16_t editorMode;
    std::int16_t selectedCode;
    std::int16_t variantStep;
    std::int16_t blockCount, itemCount, enemyCount, startCount, goalCount;
    std::int16_t editTime, clearedStageCount;
    std::int16_t currentSlot;
};
extern EditorState editorState;

// ---- endings, options and extra stages ------------------------------------------------------
// The button configuration's working copy of buttonMap; Save copies it back.
extern std::int32_t editedButtonMap[8];
// The story ending's dialogue page: 0 steady, 1 fading out, 2 fading in, and
// its blend level.
extern std::int32_t endingPageState;
extern std::int32_t endingPageAlpha;
// The staff roll's credit: 0 fading in, 1 holding, 2 fading out; the blend
// level while it fades, the hold's frame count while it holds.
extern std::int32_t creditStep;
extern std::int32_t creditLevel;
// Frames the character ending has shown its results.
extern std::int32_t resultsFrames;

// ---- resets --------------------------------------------------------------------------------
// Once at start-up: the story's first character, lives and stage.
void ResetNewGame();
// Before every attempt and whenever a screen wants empty pools.
void ResetPlayState();
// Every game global back to its program-start value (zero), so a test process
// can start the game again. The game itself never calls it.
void ClearAllGameGlobals();
