/*
 * Starts the front end in its compact layout and returns its exit status.
 */
#include "app/run_front_end.h"

int main(int argc, char** argv) {
  return vexa::RunFrontEnd(argc, argv, vexa::Layout::Compact);
}
