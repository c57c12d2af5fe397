/* Counts the C heap calls of a whole process (malloc, calloc, realloc, aligned forms), SDL's and
 * the drivers' included, not only operator new. Loaded with LD_PRELOAD; at exit it appends
 * "malloc_calls N" to the file named by TOLPI_MALLOC_COUNT_FILE (else standard error). */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

extern void* __libc_malloc(size_t n);
extern void* __libc_calloc(size_t count, size_t n);
extern void* __libc_realloc(void* p, size_t n);
extern void* __libc_memalign(size_t align, size_t n);

static atomic_ulong gCalls;

void* malloc(size_t n) {
  atomic_fetch_add_explicit(&gCalls, 1, memory_order_relaxed);
  return __libc_malloc(n);
}
void* calloc(size_t count, size_t n) {
  atomic_fetch_add_explicit(&gCalls, 1, memory_order_relaxed);
  return __libc_calloc(count, n);
}
void* realloc(void* p, size_t n) {
  atomic_fetch_add_explicit(&gCalls, 1, memory_order_relaxed);
  return __libc_realloc(p, n);
}
void* memalign(size_t align, size_t n) {
  atomic_fetch_add_explicit(&gCalls, 1, memory_order_relaxed);
  return __libc_memalign(align, n);
}
void* aligned_alloc(size_t align, size_t n) { return memalign(align, n); }
int posix_memalign(void** out, size_t align, size_t n) {
  void* p = memalign(align, n);
  if (!p) return 12; /* ENOMEM */
  *out = p;
  return 0;
}

__attribute__((destructor)) static void reportCalls(void) {
  char line[64];
  const int len = snprintf(line, sizeof line, "malloc_calls %lu\n", atomic_load(&gCalls));
  const char* path = getenv("TOLPI_MALLOC_COUNT_FILE");
  const int fd = path ? open(path, O_WRONLY | O_CREAT | O_APPEND, 0600) : 2;
  if (fd < 0 || len <= 0) return;
  if (write(fd, line, (size_t)len) < 0) { /* nothing to report to */ }
  if (fd != 2) close(fd);
}
