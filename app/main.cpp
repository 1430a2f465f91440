/*
 * Hands the process's arguments to RunMain and returns its result.
 */
#include "app/cli.h"

int main(int argc, char** argv) { return sniper::RunMain(argc, argv); }
