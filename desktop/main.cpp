// `tolpi`: the game on the desktop. The game's start-up registers its application here.
#include "desktop/runner.h"

int main(int argc, char** argv) { return desktop::runMain(argc, argv); }
