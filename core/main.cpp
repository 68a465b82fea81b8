/*
 * Program entry: the process exit code is whatever GameMain returns.
 */
#include "core/game_main.h"

int main() { return GameMain(); }
