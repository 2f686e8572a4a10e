// sanitizer_options.cpp -- in sanitizer builds, no leak report for the SDL2 executables: the
// system's GL driver and D-Bus libraries keep allocations until exit (and unload the code
// that made them). Our own code is leak-checked through the headless binaries and tests.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
