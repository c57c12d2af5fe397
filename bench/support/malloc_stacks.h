/* The C heap counter of malloc_counter.c, for an executable that compiles that file in: it then
 * replaces malloc, calloc, realloc and the aligned forms for the whole process (SDL's and the
 * drivers' calls included). Not for sanitizer builds, which bring their own malloc.
 *
 * The trace file is plain text: a line "recorded N kept K", then for each distinct stack a line
 * "stack N calls B bytes" and one line per frame, innermost first: "  module+0xoffset symbol". */
#pragma once
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

/** C heap calls of the process so far. */
unsigned long tolpi_malloc_calls(void);
/** Starts recording the call stack of every heap call (a ring of the latest 16384). */
void tolpi_malloc_trace_begin(void);
/** Stops recording. */
void tolpi_malloc_trace_end(void);
/** Records again after an end, keeping what was recorded (begin first). */
void tolpi_malloc_trace_resume(void);
/** Stacks recorded since the last begin (more than the ring keeps when it wrapped). */
unsigned long tolpi_malloc_trace_count(void);
/** Writes the recorded stacks, identical ones once with their number. */
void tolpi_malloc_trace_write(FILE* out);

#ifdef __cplusplus
}
#endif
