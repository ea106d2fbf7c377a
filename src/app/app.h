#pragma once
// The application: command line, backend choice, the frame loop and the console scripts.
namespace tf {

// Runs the game; returns the process exit code.
int run_app(int argc, char** argv);

}  // namespace tf
