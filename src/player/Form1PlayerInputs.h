#pragma once

#include "player/PlayerCommandLine.h"

class Form1;

// The inputs of a player start as the window holds them at this moment. The Enigma1 audio PID
// is left to the caller: watching uses `Current_APID`, recording `Label2`.
PlayerInputs playerInputsFrom(const Form1 &window);
