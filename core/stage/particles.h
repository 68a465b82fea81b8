// Small pictures that drift down over the stage (and the endings' scenes).
#pragma once

// Mode 0: at a random place of the stage; mode 1: just above its top.
void SpawnParticle(int mode);
// Draws every live particle, then moves it and frees it below the stage.
void UpdateParticles();
