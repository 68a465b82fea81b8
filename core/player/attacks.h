// The player's attacks and the characters' powers.
#pragma once

// The attack and button update of one play frame: run by UpdatePlayer before
// the jump, except while dying, climbing or paused.
void UpdatePlayerAttacks();
// Character 4's charge strobe, every play frame after the clear fade.
void DrawChargeFlash();
// Character 4's power gauge in the HUD, and its count when not paused.
void DrawPowerGauge();
