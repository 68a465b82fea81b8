/*
 * Both screens ignore their pad bits and do nothing per frame.
 */
#include "screens/error_screens.h"

void VersionErrorScreen(std::uint32_t) {}
void FileErrorScreen(std::uint32_t) {}
