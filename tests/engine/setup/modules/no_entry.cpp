// A shared object that is not a window module at all.
extern "C" int tf_not_a_window_module() { return 1; }
