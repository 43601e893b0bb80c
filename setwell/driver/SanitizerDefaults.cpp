// Settings the sanitizers read at start, built into the filters of a sanitizer build (the tests'
// asan preset): cupsd starts filters with an environment of its own, so ASAN_OPTIONS and
// LSAN_OPTIONS never reach them. Nothing here exists in other builds.
//
// libcups (2.4) leaks one option array when cupsMarkOptions builds its PPD cache; that leak is
// the library's. Full stack walks on allocation let the suppression see the library's frame.

#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __asan_default_options() {
    return "fast_unwind_on_malloc=0";
}

extern "C" const char* __lsan_default_suppressions() {
    return "leak:_ppdCacheCreateWithPPD\n";
}
#endif
