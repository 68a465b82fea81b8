// Crawlers fly at their height across gaps and turn only at walls and at the
// stage's sides; a defeated one sinks while its spirit rises.
#include "core/enemies/enemy_family.h"
#include "platform/platform.h"

namespace {

constexpr ProbeBox WALL_LEFT{-15, -5, 5, 15};
constexpr ProbeBox WALL_RIGHT{25, 35, 5, 15};

struct CrawlerLook {
    int speed;
    int frameX0;   // first walking frame; the second and fourth are 30 to the right
    int bodyX;     // defeated body
    int spiritX;   // first spirit frame; the next two follow 30 apart
};
constexpr CrawlerLook CRAWLER{2, 0, 90, 120};
constexpr CrawlerLook CRAWLER2{4, 210, 300, 330};

const CrawlerLook& LookOf(const Enemy& e) { return e.kind == 23 || e.kind == 24 ? CRAWLER2 : CRAWLER; }

// The probe does not wait for a freeze: a held crawler still turns.
void Probe(Enemy& e) {
    e.blockCount = 0;
    if (e.facing == 1) {
        if (FirstProbeHit(e, WALL_LEFT) >= 0) e.blockCount = 10;
        if (e.x - 20 < 0) e.blockCount += 10;
        if (e.blockCount != 0) {
            e.facing = 0;
            e.stepCounter = 0;
        }
    } else {
        if (FirstProbeHit(e, WALL_RIGHT) >= 0) e.blockCount = 10;
        if (e.x + 40 > StageWidth()) e.blockCount += 10;
        if (e.blockCount != 0) {
            e.facing = 1;
            e.stepCounter = 0;
        }
    }
}

void Crawl(int index) {
    Enemy& e = enemies[index];
    const CrawlerLook& look = LookOf(e);
    if (e.stepCounter == 0) Probe(e);
    // Four walking frames of 7 counts; the fresh spawn's 255 draws nothing.
    if (e.animCounter >= 0 && e.animCounter <= 27) {
        const int frame = e.animCounter / 7;
        const int column = frame == 3 ? 1 : frame;
        DrawEnemySprite(e, -5, -10, look.frameX0 + 30 * column, 390, 30, 30, MARGIN_30);
    }
    if (!EnemiesHeld()) {
        if (e.blockCount == 0) {
            e.x += e.facing == 1 ? -look.speed : look.speed;
            e.stepCounter += look.speed;
        }
        if (e.stepCounter == 20) e.stepCounter = 0;
        e.animCounter += 1;
        if (e.animCounter >= 28) e.animCounter = 0;
    }
    CheckEnemyContact(index);
}

void Sink(Enemy& e) {
    const CrawlerLook& look = LookOf(e);
    SetBlendingMode(1, e.alpha);
    DrawEnemySprite(e, -5, -10, look.bodyX, 390, 30, 30, NO_MARGIN);
    if (e.animCounter >= 20 && e.animCounter <= 34) {
        const int step = (e.animCounter - 20) / 5;
        DrawEnemySprite(e, e.facing == 1 ? -10 : 0, -20 - 5 * step, look.spiritX + 30 * step, 390, 30, 30, NO_MARGIN);
    }
    SetBlendingMode(0, 0);
    if (EnemiesStopped()) return;
    e.y += 1;
    if (e.animCounter < 35) e.animCounter += 1;
    e.alpha -= 2;
    if (e.alpha < 2) e.state = EnemyFree;
}

}  // namespace

void UpdateCrawler(int index) {
    Enemy& e = enemies[index];
    if (e.state == EnemyDefeated) {
        Sink(e);
    } else if (e.state == EnemyActive && e.subState == 1) {
        Crawl(index);
    }
}
