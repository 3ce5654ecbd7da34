#pragma once

#include "main_window/form_main.h"

namespace vexa {

// Starts one of the two programs: the single-instance check, the main window's
// start-up, then the event loop until the main window closes.
int RunFrontEnd(int argc, char** argv, Layout layout);

}  // namespace vexa
