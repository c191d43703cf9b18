// The sanitizers' options of every test, read before main: the environment of a discovered test can carry only
// one variable, and the leak checker needs its suppressions of third-party caches. Weak: a test that needs other
// options defines its own.

extern "C" {

__attribute__((weak)) const char* __asan_default_options()
{
    return "detect_leaks=1:abort_on_error=0";
}

__attribute__((weak)) const char* __ubsan_default_options()
{
    return "print_stacktrace=1";
}

__attribute__((weak)) const char* __lsan_default_options()
{
    return "suppressions=" SORVANE_SOURCE_DIR "/tests/lsan.supp";
}

} // extern "C"
