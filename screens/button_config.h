// The button configuration: gives each of the eight actions a pad button on
// a working copy of the button map, saved or dropped on leaving.
#pragma once
#include <cstdint>

void ButtonConfigScreen(std::uint32_t padBits);
// Gives pad button b (1..8) the action of the selected row; the button that
// held that action takes b's old one.
void AssignButton(int button);
