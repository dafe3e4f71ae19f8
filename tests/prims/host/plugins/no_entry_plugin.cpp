// "KnNoEntry.so": a shared object without a plug-in entry point.
extern "C" __attribute__((visibility("default"))) int KnNotAPlugin() { return 1; }
