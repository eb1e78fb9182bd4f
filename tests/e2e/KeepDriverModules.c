/* Preloaded into the window program under LeakSanitizer: the graphics driver's modules stay
   loaded at exit. The driver keeps allocations of its own until the process ends; once its
   module is unloaded, LeakSanitizer sees them as leaks from "<unknown module>", which no
   suppression can name. Kept loaded, they are still reachable and the check sees our code only. */
int dlclose(void* handle) {
    (void)handle;
    return 0;
}
