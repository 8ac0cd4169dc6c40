/*
 * Runs the whole program and returns its result as exit code.
 */
#include "brennor/Program.h"

int main() { return RunZorbBrennor(); }
