// How an attempt ends: the death fade and the clear bookkeeping, both run from
// the play frame.
#pragma once

// Every play frame: once the dying player has lain still long enough, fades
// to black and chooses the next attempt, the game over or the starting screen.
void UpdateDeathFade();
// While the player is Cleared: fades to black, then runs the bookkeeping.
void UpdateClearFade();
// At the end of the clear fade: records the stage's status and goes on to the
// next stage, the ending or back to the screen that started the play.
void StageClearBookkeeping();
// A cleared stage's status: 2 with every coin taken, else 1; never lowered.
int ClearedStatus(int oldStatus);
