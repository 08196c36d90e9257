// The window's commands.
#include "app/commands.h"

void onCommand(int, std::uintptr_t, std::uintptr_t) {}
