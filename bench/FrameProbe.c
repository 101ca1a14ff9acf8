/* Times the frames of the desktop host in its real window, for bench/window_frames.py.
 * Loaded with LD_PRELOAD into merchant, it wraps SDL's event calls and SDL_RenderPresent: a
 * frame lasts from the start of the turn of the host's loop that drew it (the return of the
 * first event call after a call that found no event, or after the last frame) to the end of
 * its present, so it holds the touches' handling, layout, drawing, the upload and the
 * present. At exit it appends one line to $FRAME_PROBE_OUT:
 *   frames=N worst_ms=W p50_ms=M p95_ms=P over16=K
 * counting only the frames drawn while recording: from SIGUSR1 to SIGUSR2 (the launch and
 * the sign-in are not what is measured). */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

typedef union SDL_Event SDL_Event;
typedef struct SDL_Renderer SDL_Renderer;

#define MAX_FRAMES 200000

static double frames[MAX_FRAMES];
static int count;
static double turnStart;
static int newTurn = 1;
static volatile sig_atomic_t recording;

static double nowMs(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static void toggle(int signal) {
    recording = signal == SIGUSR1;
}

__attribute__((constructor)) static void start(void) {
    signal(SIGUSR1, toggle);
    signal(SIGUSR2, toggle);
}

static int returned(int got) {
    if (newTurn) turnStart = nowMs();
    newTurn = got == 0;
    return got;
}

int SDL_PollEvent(SDL_Event* event) {
    static int (*real)(SDL_Event*);
    if (!real) real = (int (*)(SDL_Event*))dlsym(RTLD_NEXT, "SDL_PollEvent");
    return returned(real(event));
}

int SDL_WaitEvent(SDL_Event* event) {
    static int (*real)(SDL_Event*);
    if (!real) real = (int (*)(SDL_Event*))dlsym(RTLD_NEXT, "SDL_WaitEvent");
    return returned(real(event));
}

int SDL_WaitEventTimeout(SDL_Event* event, int timeout) {
    static int (*real)(SDL_Event*, int);
    if (!real) real = (int (*)(SDL_Event*, int))dlsym(RTLD_NEXT, "SDL_WaitEventTimeout");
    return returned(real(event, timeout));
}

void SDL_RenderPresent(SDL_Renderer* renderer) {
    static void (*real)(SDL_Renderer*);
    if (!real) real = (void (*)(SDL_Renderer*))dlsym(RTLD_NEXT, "SDL_RenderPresent");
    real(renderer);
    const double end = nowMs();
    if (recording && count < MAX_FRAMES) frames[count++] = end - turnStart;
    newTurn = 1;
}

static int byValue(const void* a, const void* b) {
    const double x = *(const double*)a, y = *(const double*)b;
    return (x > y) - (x < y);
}

__attribute__((destructor)) static void report(void) {
    const char* path = getenv("FRAME_PROBE_OUT");
    if (!path || count == 0) return;
    qsort(frames, count, sizeof frames[0], byValue);
    int over = 0;
    for (int i = 0; i < count; ++i) over += frames[i] > 16.0;
    FILE* out = fopen(path, "a");
    if (!out) return;
    fprintf(out, "frames=%d worst_ms=%.2f p50_ms=%.2f p95_ms=%.2f over16=%d\n", count, frames[count - 1],
            frames[count / 2], frames[(int)(count * 0.95)], over);
    fclose(out);
}
