#pragma once

// Whether this user's D-Bus session bus can be reached without starting one: its address in the
// environment, or the bus socket in the runtime folder. D-Bus clients that find neither launch
// a bus daemon of their own on an X display, and that daemon outlives the program.
bool sessionBusReachable();
