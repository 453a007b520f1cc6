// The sanitizer build's leak check: Mesa's software driver never frees a
// little memory of every multisampled context it made (seen with a bare SDL
// program too). Those allocations are the driver's, not the device's.
extern "C" const char* __lsan_default_suppressions() { return "leak:swrast_dri.so\n"; }
