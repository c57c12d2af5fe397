/* Counts the C heap calls of a whole process (malloc, calloc, realloc, aligned forms), SDL's and
 * the drivers' included, not only operator new, and can record the call stack of each one.
 *
 * Two ways to use it:
 * - loaded with LD_PRELOAD into any program: at exit it appends "malloc_calls N" to the file
 *   named by TOLPI_MALLOC_COUNT_FILE (when set). With TOLPI_MALLOC_TRACE_FILE set it
 *   also records the stacks of the calls made from TOLPI_MALLOC_TRACE_AFTER_MS milliseconds
 *   after start and after the first TOLPI_MALLOC_TRACE_AFTER_CALLS calls (defaults 0) on, and
 *   writes them to that file at exit, or at TOLPI_MALLOC_TRACE_UNTIL_MS after start (so that
 *   libraries unloaded at exit, such as the GL driver, can still be named) (malloc_stacks.h tells the
 *   format; bench/support/symbolise.py turns it into function names and lines);
 * - compiled into a test or benchmark executable (malloc_stacks.h): count and record around the
 *   code being measured.
 * Not for sanitizer builds: ASan brings its own malloc. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include "malloc_stacks.h"

extern void* __libc_malloc(size_t n);
extern void* __libc_calloc(size_t count, size_t n);
extern void* __libc_realloc(void* p, size_t n);
extern void* __libc_memalign(size_t align, size_t n);

enum {
  kFrames = 28,       /* deep enough to reach from SDL or Mesa up into the game */
  kSkippedFrames = 2, /* record() and the interposed function itself */
  kRingSlots = 16384, /* stacks kept; later ones overwrite the oldest */
};

typedef struct {
  size_t size;
  int depth;
  void* frames[kFrames];
} Stack;

static atomic_ulong gCalls;
static atomic_int gTracing;
static atomic_ulong gRecorded;
static Stack gRing[kRingSlots];
static __thread int tInside;           /* backtrace() may allocate itself */
static long long gTraceAfterNs = -1;   /* LD_PRELOAD mode: start recording at this monotonic time */
static unsigned long gTraceAfterCalls; /* ... and not before this many calls */
static long long gTraceUntilNs = -1;   /* ... and written out at the first call after this time */
static const char* gTracePath;

static long long nowNs(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

static void writeTraceFile(void);

static void record(size_t n) {
  if (gTraceUntilNs >= 0 && !tInside && atomic_load_explicit(&gTracing, memory_order_relaxed) &&
      nowNs() >= gTraceUntilNs) {
    /* Written while the program runs: at exit the drivers' libraries are unloaded and their
     * frames could not be named. */
    tInside = 1;
    writeTraceFile();
    tInside = 0;
    return;
  }
  if (gTraceAfterNs >= 0 && !atomic_load_explicit(&gTracing, memory_order_relaxed)) {
    if (atomic_load_explicit(&gCalls, memory_order_relaxed) <= gTraceAfterCalls || nowNs() < gTraceAfterNs)
      return;
    atomic_store(&gTracing, 1);
  }
  if (!atomic_load_explicit(&gTracing, memory_order_relaxed) || tInside) return;
  tInside = 1;
  void* frames[kFrames + kSkippedFrames];
  const int depth = backtrace(frames, kFrames + kSkippedFrames);
  const unsigned long slot = atomic_fetch_add(&gRecorded, 1) % kRingSlots;
  Stack* s = &gRing[slot];
  s->size = n;
  s->depth = depth > kSkippedFrames ? depth - kSkippedFrames : 0;
  memcpy(s->frames, frames + kSkippedFrames, sizeof(void*) * (size_t)s->depth);
  tInside = 0;
}

static void count(size_t n) {
  atomic_fetch_add_explicit(&gCalls, 1, memory_order_relaxed);
  record(n);
}

void* malloc(size_t n) {
  count(n);
  return __libc_malloc(n);
}
void* calloc(size_t items, size_t n) {
  count(items * n);
  return __libc_calloc(items, n);
}
void* realloc(void* p, size_t n) {
  count(n);
  return __libc_realloc(p, n);
}
void* memalign(size_t align, size_t n) {
  count(n);
  return __libc_memalign(align, n);
}
void* aligned_alloc(size_t align, size_t n) {
  count(n);
  return __libc_memalign(align, n);
}
int posix_memalign(void** out, size_t align, size_t n) {
  count(n);
  void* p = __libc_memalign(align, n);
  if (!p) return 12; /* ENOMEM */
  *out = p;
  return 0;
}

unsigned long tolpi_malloc_calls(void) { return atomic_load(&gCalls); }

void tolpi_malloc_trace_begin(void) {
  /* The first backtrace() loads the unwinder, which allocates: do it now, unrecorded. */
  void* warm[4];
  tInside = 1;
  backtrace(warm, 4);
  tInside = 0;
  atomic_store(&gRecorded, 0);
  atomic_store(&gTracing, 1);
}

void tolpi_malloc_trace_end(void) { atomic_store(&gTracing, 0); }

void tolpi_malloc_trace_resume(void) { atomic_store(&gTracing, 1); }

unsigned long tolpi_malloc_trace_count(void) { return atomic_load(&gRecorded); }

/* One frame as "module+0xoffset symbol", the offset from the module's load address, so that
 * addr2line can read it from the module's file. */
static void writeFrame(FILE* out, void* address) {
  Dl_info info;
  if (dladdr(address, &info) && info.dli_fname) {
    fprintf(out, "  %s+0x%lx %s\n", info.dli_fname, (unsigned long)((char*)address - (char*)info.dli_fbase),
            info.dli_sname ? info.dli_sname : "?");
  } else {
    fprintf(out, "  ?+0x%lx ?\n", (unsigned long)address);
  }
}

static int sameStack(const Stack* a, const Stack* b) {
  return a->depth == b->depth && memcmp(a->frames, b->frames, sizeof(void*) * (size_t)a->depth) == 0;
}

void tolpi_malloc_trace_write(FILE* out) {
  const int wasTracing = atomic_exchange(&gTracing, 0);
  const unsigned long recorded = atomic_load(&gRecorded);
  const unsigned long kept = recorded < kRingSlots ? recorded : kRingSlots;
  fprintf(out, "recorded %lu kept %lu\n", recorded, kept);
  /* Identical stacks once each, with their number; quadratic, but only at report time. */
  static unsigned char done[kRingSlots];
  memset(done, 0, sizeof done);
  for (unsigned long i = 0; i < kept; ++i) {
    if (done[i]) continue;
    unsigned long same = 0;
    size_t bytes = 0;
    for (unsigned long j = i; j < kept; ++j) {
      if (!done[j] && sameStack(&gRing[i], &gRing[j])) {
        done[j] = 1;
        ++same;
        bytes += gRing[j].size;
      }
    }
    fprintf(out, "stack %lu calls %lu bytes\n", same, (unsigned long)bytes);
    for (int f = 0; f < gRing[i].depth; ++f) writeFrame(out, gRing[i].frames[f]);
  }
  fflush(out);
  atomic_store(&gTracing, wasTracing);
}

__attribute__((constructor)) static void startTrace(void) {
  const char* path = getenv("TOLPI_MALLOC_TRACE_FILE");
  if (!path || !*path) return;
  const char* after = getenv("TOLPI_MALLOC_TRACE_AFTER_MS");
  const char* afterCalls = getenv("TOLPI_MALLOC_TRACE_AFTER_CALLS");
  gTraceAfterCalls = afterCalls ? strtoul(afterCalls, NULL, 10) : 0;
  void* warm[4];
  tInside = 1;
  backtrace(warm, 4);
  tInside = 0;
  const char* until = getenv("TOLPI_MALLOC_TRACE_UNTIL_MS");
  gTracePath = path;
  gTraceAfterNs = nowNs() + (after ? atoll(after) : 0) * 1000000LL;
  if (until) gTraceUntilNs = nowNs() + atoll(until) * 1000000LL;
}

__attribute__((destructor)) static void reportCalls(void) {
  char line[64];
  const int len = snprintf(line, sizeof line, "malloc_calls %lu\n", atomic_load(&gCalls));
  const char* path = getenv("TOLPI_MALLOC_COUNT_FILE");
  const int fd = path && *path ? open(path, O_WRONLY | O_CREAT | O_APPEND, 0600) : -1;
  if (fd >= 0) {
    if (len > 0 && write(fd, line, (size_t)len) < 0) { /* nothing to report to */
    }
    close(fd);
  }
  writeTraceFile();
}

/* Once: the LD_PRELOAD mode's trace, at the time set or at exit. */
static void writeTraceFile(void) {
  if (!gTracePath || gTraceAfterNs < 0) return;
  gTraceAfterNs = -1; /* the report's own calls are not recorded, and nothing after it */
  gTraceUntilNs = -1;
  atomic_store(&gTracing, 0);
  FILE* out = fopen(gTracePath, "w");
  if (out) {
    tolpi_malloc_trace_write(out);
    fclose(out);
  }
}
