#pragma once
// The program's own clock of how long it has run: from the moment its static objects are made
// (after the system loader, before main), so a start-up figure covers everything the program
// itself does before its first frame.
namespace tf {

// Real seconds since the program started.
double seconds_since_start();

}  // namespace tf
