// Counts the heap allocations of a program it is preloaded into (LD_PRELOAD), so the benchmark can tell how
// many a turn of playback makes. On SIGUSR1 it writes the count so far, as decimal text, to the file named
// by MALLOC_COUNT_FILE. The allocations themselves are left to the C library.
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdatomic.h>
#include <stddef.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

extern void* __libc_malloc(size_t size);
extern void* __libc_calloc(size_t count, size_t size);
extern void* __libc_realloc(void* old, size_t size);
extern void* __libc_memalign(size_t alignment, size_t size);

static atomic_ulong allocations;
static char count_file[4096];

void* malloc(size_t size) {
  atomic_fetch_add_explicit(&allocations, 1, memory_order_relaxed);
  return __libc_malloc(size);
}

void* calloc(size_t count, size_t size) {
  atomic_fetch_add_explicit(&allocations, 1, memory_order_relaxed);
  return __libc_calloc(count, size);
}

void* realloc(void* old, size_t size) {
  atomic_fetch_add_explicit(&allocations, 1, memory_order_relaxed);
  return __libc_realloc(old, size);
}

int posix_memalign(void** out, size_t alignment, size_t size) {
  atomic_fetch_add_explicit(&allocations, 1, memory_order_relaxed);
  void* block = __libc_memalign(alignment, size);
  if (!block) return ENOMEM;
  *out = block;
  return 0;
}

void* aligned_alloc(size_t alignment, size_t size) {
  atomic_fetch_add_explicit(&allocations, 1, memory_order_relaxed);
  return __libc_memalign(alignment, size);
}

void* memalign(size_t alignment, size_t size) {
  atomic_fetch_add_explicit(&allocations, 1, memory_order_relaxed);
  return __libc_memalign(alignment, size);
}

// Only calls that are safe in a signal handler.
static void write_count(int signal_number) {
  (void)signal_number;
  const int saved_errno = errno;
  unsigned long count = atomic_load_explicit(&allocations, memory_order_relaxed);
  char text[32];
  size_t at = sizeof text;
  text[--at] = '\n';
  do {
    text[--at] = (char)('0' + count % 10);
    count /= 10;
  } while (count != 0);
  const int fd = open(count_file, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd >= 0) {
    ssize_t written = write(fd, text + at, sizeof text - at);
    (void)written;
    close(fd);
  }
  errno = saved_errno;
}

__attribute__((constructor)) static void start_counting(void) {
  const char* file = getenv("MALLOC_COUNT_FILE");
  if (!file || strlen(file) >= sizeof count_file) return;
  strcpy(count_file, file);
  struct sigaction action;
  memset(&action, 0, sizeof action);
  action.sa_handler = write_count;
  action.sa_flags = SA_RESTART;
  sigaction(SIGUSR1, &action, NULL);
}
