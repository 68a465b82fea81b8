// The platform layer: the window, drawing, text, input, sound, music, clock,
// random numbers and data-file access that the game calls. Everything here is
// implemented on SDL2 / SDL2_ttf / libpng / libjpeg / libvorbisfile; nothing
// else in the project touches those libraries.
//
// Conventions: image and sound handles are ints, -1 for failure, never 0 for a
// live object (handles start at 1 and are never reused). Data-file handles are
// nonzero, 0 for failure. Coordinates are pixels of the 800x600 back buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// ---- window and lifecycle -------------------------------------------------
int ChangeWindowMode(int windowed);           // 1: windowed (default: full screen)
int SetWindowTitle(const char* captionSjis);  // Shift-JIS caption
int SetKitLogOutput(int enabled);
int SetScreenMode(int width, int height, int colourBits, int refreshRate);
int SetWindowIconResource(int resourceId);
int InitKit();          // 0, or -1 on failure
int ProcessMessage();   // 0 normally; nonzero once the window was closed
int EndKit();

// ---- clock, waiting, random -------------------------------------------------
int GetMillisecondCount();               // signed 32-bit, wraps; use differences
int WaitMilliseconds(int milliseconds);  // waits while pumping events
int GetRandomUpTo(int max);              // uniform 0..max inclusive (MT19937)

// ---- input ------------------------------------------------------------------
int IsKeyPressed(int scanCode);  // scan code 1 is Escape
int GetPadKeyBits(int inputType);  // 0x1001: pad 1 merged with the keyboard

enum PadBit : int {
    PAD_DOWN = 0x1, PAD_LEFT = 0x2, PAD_RIGHT = 0x4, PAD_UP = 0x8,
    PAD_BUTTON1 = 0x10, PAD_BUTTON2 = 0x20, PAD_BUTTON3 = 0x40, PAD_BUTTON4 = 0x80,
    PAD_BUTTON5 = 0x100, PAD_BUTTON6 = 0x200, PAD_BUTTON7 = 0x400, PAD_BUTTON8 = 0x800,
};

// ---- drawing ------------------------------------------------------------------
int SetDrawTarget(int target);  // -2: the back buffer
int ClearDrawTarget();
int PresentScreen();            // shows the back buffer (waits for vsync)
unsigned int MakeColorCode(int r, int g, int b);
int SetBlendingMode(int mode, int strength);  // 0 opaque, 1 alpha, 2 additive; strength clamped 0..255
int SetDrawTint(int r, int g, int b);         // multiplies image colours
int DrawRectangle(int x1, int y1, int x2, int y2, unsigned int colour, int filled);  // x2,y2 exclusive
int DrawLineSegment(int x1, int y1, int x2, int y2, unsigned int colour, int thickness);
int DrawCircleShape(int x, int y, int radius, unsigned int colour, int filled);

// ---- images -------------------------------------------------------------------
int LoadImageFile(const char* path, int flag);   // handle, or -1
int DeleteImage(int handle, int flag);           // 0, or -1 (never touches 0/-1/unknown handles)
int DrawImage(int x, int y, int image, int transparent);
int DrawImageRegion(int x, int y, int srcX, int srcY, int width, int height, int image,
                    int transparent, int mirror);
int DrawImageRotated(int centreX, int centreY, double scale, double angleRadians, int image,
                     int transparent, int mirror);
int GetImageSize(int image, int* width, int* height);  // 0, or -1 for a dead handle

// ---- text -----------------------------------------------------------------------
int SetTextSize(int size);
int SetTextThickness(int thickness);
// printf-style; the format and %s arguments are Shift-JIS.
int DrawTextFormat(int x, int y, unsigned int colour, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
int GetTextWidth(const char* textSjis);  // advance of a text at the current size

// ---- sound effects ----------------------------------------------------------------
int LoadSoundFile(const char* path, int bufferCount, int unused);  // handle, or -1
int PlaySoundHandle(int handle, int playMode, int fromStart);
int IsSoundHandlePlaying(int handle);  // 1 while any voice of it plays
int SetSoundHandleVolume(int volume, int handle);  // volume 0..255 (attenuation curve)

// ---- music ------------------------------------------------------------------------
enum { MUSIC_ONCE = 1, MUSIC_LOOP = 3 };
int PlayMusicFile(const char* path, int mode);  // 0, or -1 when it cannot be played
int SetMusicVolume(int volume);
int StopMusicFile();
int IsMusicPlaying();

// ---- data files (through the installed file-function table) ----------------------------
using KitFile = std::uintptr_t;  // 0: no file
int GetDataFileSize(const char* path);  // size, or -1
KitFile OpenDataFile(const char* path);  // handle, or 0
int ReadDataFile(void* buffer, int size, KitFile handle);  // reads nothing for handle 0 or size <= 0
int CloseDataFile(KitFile handle);
int SetArchiveUse(int use);
int SetArchiveFileExtension(const char* extension);
int SetArchiveKey(const char* key);  // nullptr: no key
// Opens a file for reading when its name (links followed) stands for a
// regular file; for anything else (nothing, a folder, a FIFO, a device) it
// gives nullptr at once, without ever waiting for a writer. Every reader of
// the game's data and the player's files opens them through here.
std::FILE* OpenRegularFile(const char* path);

// ---- the file-function table ---------------------------------------------------------------
struct FileDate {
    std::int32_t year, month, day, hour, minute, second;
};
struct FindFileInfo {
    char name[260];
    std::int32_t isDirectory;
    std::uint32_t sizeLow, sizeHigh;
    FileDate created;
    FileDate lastWrite;
};
using KitFind = std::intptr_t;  // -1: nothing listed

struct FileFunctionTable {
    KitFile (*open)(const char* path, int readMode, int flag);
    int (*close)(KitFile handle);
    std::int64_t (*tell)(KitFile handle);
    int (*seek)(KitFile handle, std::int64_t offset, int origin);  // origin 0 set, 1 cur, 2 end
    std::int64_t (*read)(void* buffer, std::size_t elementSize, std::size_t count, KitFile handle);
    int (*eof)(KitFile handle);  // -1 while the end-of-file flag is set, else 0
    int (*idleCheck)(KitFile handle);
    int (*changeDir)(const char* path);
    int (*getDir)(char* buffer);  // at most 256 bytes with the terminator
    KitFind (*findFirst)(const char* pattern, FindFileInfo* info);
    int (*findNext)(KitFind handle, FindFileInfo* info);
    int (*findClose)(KitFind handle);
};

// The plain set over the operating system's files. PlainRead reads whole
// elements only: when not one whole element is left it reads nothing, sets
// the end-of-file flag and gives 0.
KitFile PlainOpen(const char* path, int readMode, int flag);  // 0 when it cannot
int PlainClose(KitFile handle);
std::int64_t PlainTell(KitFile handle);
int PlainSeek(KitFile handle, std::int64_t offset, int origin);  // 0, or -1
std::int64_t PlainRead(void* buffer, std::size_t elementSize, std::size_t count, KitFile handle);
int PlainEof(KitFile handle);
int PlainIdleCheck(KitFile handle);
int PlainChangeDir(const char* path);
int PlainGetDir(char* buffer);
KitFind PlainFindFirst(const char* pattern, FindFileInfo* info);
int PlainFindNext(KitFind handle, FindFileInfo* info);
int PlainFindClose(KitFind handle);
int FileTimeToDate(std::int64_t unixTime, FileDate* date);  // local time

extern const FileFunctionTable plainFileFunctions;
// The table every image, sound, music and data-file load goes through.
const FileFunctionTable& CurrentFileFunctions();

// The archive layer plugs in here (it lives in its own library and needs the
// plain set above, so the platform cannot call it directly). Register before
// InitKit; InitKit calls init and then InstallFileFunctions.
struct ArchiveLayer {
    int (*init)();                        // clears the archive manager
    int (*term)();                        // releases idle archives
    int (*setExtension)(const char* ext);
    int (*setKey)(const char* key);
    const FileFunctionTable* functions;   // the archive-aware set
};
void RegisterArchiveLayer(const ArchiveLayer* layer);
// Installs the archive-aware set while archive use is on and a layer is
// registered, else the plain set.
void InstallFileFunctions();

// ---- memory, log, lock, strings -------------------------------------------------------------
void* KitAlloc(std::size_t size);  // nullptr on failure
void KitFree(void* block);
int WriteKitLog(const char* text);
void KitLock();    // recursive
void KitUnlock();

// Shift-JIS lead bytes start a two-byte character whose second byte is never
// taken for a separator or a letter.
inline bool IsSjisLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
char* CopyString(char* dest, const char* src);
int StringsDiffer(const char* a, const char* b);            // 0 when equal
int PrefixDiffers(const char* a, const char* b, std::size_t n);  // 0 when the first n bytes agree
void* FillBytes(void* dest, int value, std::size_t n);
void* CopyBytes(void* dest, const void* src, std::size_t n);
// First occurrence of c outside two-byte characters, or nullptr.
const char* FindCharSjis(const char* text, int c);
// Upper-cases ASCII letters in place, leaving two-byte characters alone.
char* UpperCaseAsciiSjis(char* text);
