// Mesa's software driver keeps the buffers of a multisampled window surface
// after the surface is gone (about 1 MiB each time); nothing of ours holds
// them. Read by LeakSanitizer in the sanitizer build, ignored otherwise.
extern "C" const char* __lsan_default_suppressions() { return "leak:swrast_dri.so\n"; }
