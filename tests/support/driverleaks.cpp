// The sanitizer build's leak check: Mesa's software driver never frees a
// little memory of every multisampled context and window surface it made
// (seen with a bare SDL program too), nor does D-Bus, which SDL's X11 video
// opens on a real X server; nothing of ours holds either. Linked into the
// tests that make windows; read by LeakSanitizer, ignored otherwise.
extern "C" const char* __lsan_default_suppressions() { return "leak:swrast_dri.so\nleak:libdbus-1.so\n"; }
