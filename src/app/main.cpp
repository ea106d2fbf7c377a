/*
 * Passes the command line to run_app and returns its exit code.
 */
#include "app/app.h"

int main(int argc, char** argv) { return tf::run_app(argc, argv); }
