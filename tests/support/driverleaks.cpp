// The sanitizer build's leak check: Mesa's software driver never frees a
// little memory of every multisampled context and window surface it made
// (seen with a bare SDL program too); nothing of ours holds it. Linked into
// the tests that make windows; read by LeakSanitizer, ignored otherwise.
extern "C" const char* __lsan_default_suppressions() { return "leak:swrast_dri.so\n"; }
