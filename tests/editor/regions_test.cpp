// Every picture region the editor's screens draw lies inside its picture in
// the placeholder data, so the generator makes each picture large enough.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "core/records.h"
#include "tests/editor/editor_support.h"

namespace {

struct Size {
    int width = 0, height = 0;
};

// The width and height in a PNG's header.
Size PngSize(const std::string& path) {
    // Reads the first 24 bytes: a PNG keeps its width at byte 16 and its height at byte 20, each
    // as four big-endian bytes.
    std::ifstream in(path, std::ios::binary);
    unsigned char header[24] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    // A missing or shorter file gives width and height 0, which Check treats as not a picture of
    // the data set.
    if (!in) return {};
    // Joins four bytes high first, so bytes 00 00 01 40 give 256 + 64 = 320.
    const auto big = [&](int at) { return header[at] << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3]; };
    return {big(16), big(20)};
}

// Keeps every picture's size across checks and counts the regions compared, so one object can
// follow the walk through all the screens.
class RegionCheck {
public:
    // Checks the regions drawn since the last check.
    void Check(const EditorGame& e, const char* screen) {
        for (const auto& d : e.game.Log()) {
            if (d.op != "DrawImageRegion" || d.path.empty()) continue;
            auto it = sizes_.find(d.path);
            // Each path's header is read once, on the first region drawn from it, then served from
            // the map.
            if (it == sizes_.end()) it = sizes_.emplace(d.path, PngSize(std::string(VM_PLACEHOLDER_DIR) + "/" + d.path)).first;
            const Size s = it->second;
            if (s.width == 0) continue;  // not a PNG of the data set
            EXPECT_TRUE(d.srcX >= 0 && d.srcY >= 0 && d.srcX + d.w <= s.width && d.srcY + d.h <= s.height)
                << screen << ": " << d.path << " (" << d.srcX << ", " << d.srcY << ", " << d.w << " by " << d.h
                << ") in " << s.width << " x " << s.height;
            ++checked_;
        }
        // Emptying the log here makes the next check see only the draws made after this one.
        e.game.ClearLog();
    }
    int Checked() const { return checked_; }

private:
    std::map<std::string, Size> sizes_;
    int checked_ = 0;
};

TEST(EditorPictures, EveryRegionLiesInsideItsPlaceholderPicture) {
    EditorGame e;
    StageImage named = NamedStage({0, 25, 26, 37, 36});
    const int codes[] = {1, 4, 7, 10, 13, 20, 27, 30, 33, 36, 39, 42, 48, 51, 54, 57, 60, 63, 66, 70,
                         73, 76, 79, 80, 81, 82, 83, 84, 85, 86, 87, 97, 98, 99, 101, 105, 113, 119, 204, 210};
    // Forty codes in every other column of row 20, so drawing the grid takes a region from each
    // one's picture.
    for (int i = 0; i < 40; ++i) named.Put(2 * i, 20, codes[i]);
    e.WriteSlot(50, named);
    RegionCheck check;
    e.EnterList();
    e.Highlight(50);
    check.Check(e, "list");
    e.Tap(DECIDE);
    e.Tap(PAD_DOWN, 3);
    check.Check(e, "panel");
    e.Tap(PAD_UP);
    e.Tap(DECIDE);  // Edit
    ASSERT_EQ(gameState, Editor);
    check.Check(e, "grid");
    e.MenuItem(0);
    e.Tap(PAD_LEFT);
    check.Check(e, "block palette");
    e.Tap(DECIDE);
    e.MenuItem(1);
    e.Tap(PAD_LEFT);
    check.Check(e, "enemy palette");
    e.Tap(DECIDE);
    e.MenuItem(2);
    e.Tap(PAD_DOWN, 2);
    check.Check(e, "settings");
    e.Tap(PAD_DOWN);
    e.Tap(DECIDE);
    e.MenuItem(3);
    check.Check(e, "size change");
    e.Tap(PAD_DOWN, 3);
    e.Tap(DECIDE);
    e.MenuItem(6);
    check.Check(e, "quit box");
    e.Tap(DECIDE);
    e.MenuItem(5);
    ASSERT_EQ(gameState, SaveStage);
    e.Tap(PAD_DOWN, 2);
    e.Tap(DECIDE);
    check.Check(e, "save screen");
    // More than 500 regions compared shows the screens really drew, so the test cannot pass on an
    // empty log.
    EXPECT_GT(check.Checked(), 500);
}

}  // namespace
