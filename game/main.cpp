/*
 * Program entry: runs the whole game through GameMain and returns its exit code.
 */
#include "game/game_main.h"

int main() { return GameMain(); }
