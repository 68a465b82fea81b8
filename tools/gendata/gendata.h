// The placeholder data set: the generator's whole output as one call, so
// that other front ends (a packer step, tests) can produce it too.
#pragma once

#include <string>

#include "canvas.h"
#include "inventory.h"

namespace gendata {

// Writes every picture, sound, music file and stage of the loose data set
// under dir (created as needed), plus the empty "stage/" directory. Returns
// false after reporting the first failure on stderr.
bool WritePlaceholderSet(const std::string& dir);

// The picture drawn for one entry of the picture list.
Canvas PaintPicture(const PictureSpec& spec);

}  // namespace gendata
