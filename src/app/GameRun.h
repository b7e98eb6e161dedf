#pragma once

#include "app/CommandLine.h"

class Application;
class ScriptedInputSource;
class UIEventSystem;

// Runs the game as the command line asks: picks the window or headless backends, starts the game,
// drives the frames until the time is up, the window closes or a signal asks to stop, quits the
// normal way (which saves) and writes the report. Returns the process's exit status: 0, 1 when the
// game could not start or its report not be written, 2 for a bad input script, 3 when no window
// can be opened.
int RunGame(const CommandLine& command);

// SIGINT, SIGTERM and SIGHUP (a closed terminal) end the run the normal way, saving as a quit does.
void InstallStopSignals();
bool StopRequested();

// Presses reach the interface's widgets once the input has been sampled for the frame, headless
// as in a window. `events` must outlive the application's frames.
void ConnectInterfaceEvents(Application& app, UIEventSystem& events);
// A script's pointer lines act on the interface's screen (the window's, or the fixed headless
// one), and a scripted press on the interface is kept from the joystick as a real one is.
void ConnectScriptedPointer(ScriptedInputSource& script);
