#include "core/attacks.h"

// Attacks are not in the game yet: the attack items still set the player's
// attackKind, but Decide and Special start nothing, and no character has a
// gauge or a charge to show.
void UpdatePlayerAttacks() {}

void DrawChargeFlash() {}

void DrawPowerGauge() {}
