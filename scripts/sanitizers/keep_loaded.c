/* Linked into every program of the sanitizer build. SDL and the GL driver close the libraries they
 * opened (libGL, EGL, Mesa's driver) long before the leak check at exit, and a leak inside a
 * library that is no longer loaded has no name LeakSanitizer can match against lsan.supp. Closing
 * is made a no-op, so they stay loaded and their leaks keep their library's name. */
int dlclose(void* handle) {
    (void)handle;
    return 0;
}
