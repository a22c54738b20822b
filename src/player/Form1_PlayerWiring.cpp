// NOT BUILT YET: the player's buttons, channel click and timers are wired here.
#include "app/Form1.h"

void Form1::createPlayerControls() {}
