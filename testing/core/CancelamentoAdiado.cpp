// SANE's backends cancel their reader thread after switching it to
// asynchronous cancellation; a cancel that lands inside malloc or free leaves
// the allocator's lock taken for good, and the thread's exit (or the next
// allocation) hangs the test. Test programs that acquire through SANE link
// this in: every thread keeps deferred cancellation, so a cancel takes effect
// at the reader's next write or sleep, or not at all once it has finished.

#include <dlfcn.h>
#include <pthread.h>

extern "C" int pthread_setcanceltype(int type, int* oldtype) {
  using Original = int (*)(int, int*);
  static const auto original = reinterpret_cast<Original>(dlsym(RTLD_NEXT, "pthread_setcanceltype"));
  return original(type == PTHREAD_CANCEL_ASYNCHRONOUS ? PTHREAD_CANCEL_DEFERRED : type, oldtype);
}
