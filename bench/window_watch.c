// Starts a program under an X server and watches its window from outside: when it is mapped, and what it
// shows, grabbed every millisecond through shared memory. Each change of the picture is printed with its time
// and a fingerprint (the mean red, green and blue of 16 x 16 pixel blocks), so the caller can match it to a
// frame. It also moves the pointer and clicks with XTest when asked.
//
//   window_watch OFFSET_X OFFSET_Y START_SECONDS LOG_FILE -- PROGRAM [ARGS...]
//
// The picture region starts OFFSET_X, OFFSET_Y pixels inside the window. The program is started with the
// pointer parked in the screen's bottom-right corner, and the window is watched for START_SECONDS from then
// on. After that, commands are read from standard input, one a line:
//   grab SECONDS               watch for that long
//   move X Y                   put the pointer at window pixel (X, Y)
//   click X Y                  move there and click the first button
//   scrub SECONDS Y0 Y1 EVERY  watch, and every EVERY grabs move the pointer one pixel down from row Y0 to
//                              row Y1, then back to Y0 in one jump, and so on
//   quit                       end the program (SIGTERM, then SIGKILL after 2 s) and exit
// Output lines: "pid P T", "map T WINDOW X Y W H", "configure T WINDOW X Y W H", "unmap T WINDOW",
// "picture T HEX", "exit T STATUS", "done T GRABS", "error TEXT". Times are CLOCK_MONOTONIC nanoseconds.
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

enum { region_width = 480, region_height = 352, block = 16 };
enum { blocks_across = region_width / block, blocks_down = region_height / block };
enum { fingerprint_size = blocks_across * blocks_down * 3 };
static const long grab_period_ns = 1000000;

typedef struct {
  Display* display;
  Window root;
  int screen_width, screen_height;
  XImage* image;
  XShmSegmentInfo shm;
  int offset_x, offset_y;
  Window target;  // the program's picture window, 0 until it is mapped
  int target_x, target_y, target_w, target_h;
  unsigned char last[fingerprint_size];
  int have_last;
  pid_t child;
  int child_done;
  long grabs;
  int reported_off_screen;
} Watch;

static int x_error_seen;

static int note_x_error(Display* display, XErrorEvent* error) {
  (void)display;
  (void)error;
  x_error_seen = 1;
  return 0;
}

static int64_t now_ns(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (int64_t)t.tv_sec * 1000000000 + t.tv_nsec;
}

static void fail(const char* what) {
  fprintf(stderr, "window_watch: %s\n", what);
  exit(1);
}

static void open_display(Watch* w) {
  w->display = XOpenDisplay(NULL);
  if (!w->display) fail("XOpenDisplay failed: no display");
  int major, minor, event_base, error_base;
  Bool pixmaps;
  if (!XShmQueryVersion(w->display, &major, &minor, &pixmaps)) fail("the X server has no MIT-SHM");
  if (!XTestQueryExtension(w->display, &event_base, &error_base, &major, &minor))
    fail("the X server has no XTEST");
  int screen = DefaultScreen(w->display);
  w->root = RootWindow(w->display, screen);
  w->screen_width = DisplayWidth(w->display, screen);
  w->screen_height = DisplayHeight(w->display, screen);
  Visual* visual = DefaultVisual(w->display, screen);
  w->image = XShmCreateImage(w->display, visual, (unsigned)DefaultDepth(w->display, screen), ZPixmap, NULL,
                             &w->shm, region_width, region_height);
  if (!w->image) fail("XShmCreateImage failed");
  if (w->image->bits_per_pixel != 32 || visual->red_mask != 0xff0000 || visual->green_mask != 0xff00 ||
      visual->blue_mask != 0xff)
    fail("the screen is not 24-bit true colour in 32-bit pixels");
  w->shm.shmid = shmget(IPC_PRIVATE, (size_t)w->image->bytes_per_line * region_height, IPC_CREAT | 0600);
  if (w->shm.shmid < 0) fail("shmget failed");
  w->shm.shmaddr = w->image->data = shmat(w->shm.shmid, NULL, 0);
  if (w->shm.shmaddr == (void*)-1) fail("shmat failed");
  w->shm.readOnly = False;
  if (!XShmAttach(w->display, &w->shm)) fail("XShmAttach failed");
  XSync(w->display, False);
  shmctl(w->shm.shmid, IPC_RMID, NULL);  // freed once both sides detach
  XSetErrorHandler(note_x_error);
  XSelectInput(w->display, w->root, SubstructureNotifyMask);
  XSync(w->display, False);
}

static void start_program(Watch* w, char** argv, const char* log_file) {
  XTestFakeMotionEvent(w->display, -1, w->screen_width - 1, w->screen_height - 1, 0);
  XSync(w->display, False);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, log_file, O_WRONLY | O_CREAT | O_APPEND, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  int64_t t = now_ns();
  int error = posix_spawnp(&w->child, argv[0], &actions, NULL, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error) {
    fprintf(stderr, "window_watch: posix_spawnp %s: %s\n", argv[0], strerror(error));
    exit(1);
  }
  printf("pid %d %lld\n", (int)w->child, (long long)t);
  fflush(stdout);
}

static void take_target(Watch* w, Window window, int64_t t, const char* what) {
  XWindowAttributes a;
  x_error_seen = 0;
  if (!XGetWindowAttributes(w->display, window, &a) || x_error_seen) return;
  int x = a.x + a.border_width, y = a.y + a.border_width;
  printf("%s %lld %lu %d %d %d %d\n", what, (long long)t, (unsigned long)window, x, y, a.width, a.height);
  if (a.map_state == IsViewable && a.width >= 400 && a.height >= 300) {
    w->target = window;
    w->target_x = x;
    w->target_y = y;
    w->target_w = a.width;
    w->target_h = a.height;
  }
}

static void handle_events(Watch* w) {
  while (XPending(w->display)) {
    XEvent e;
    XNextEvent(w->display, &e);
    int64_t t = now_ns();
    if (e.type == MapNotify && e.xmap.event == w->root) {
      take_target(w, e.xmap.window, t, "map");
    } else if (e.type == ConfigureNotify && e.xconfigure.event == w->root) {
      if (e.xconfigure.window == w->target) take_target(w, e.xconfigure.window, t, "configure");
    } else if ((e.type == UnmapNotify && e.xunmap.event == w->root) ||
               (e.type == DestroyNotify && e.xdestroywindow.event == w->root)) {
      Window gone = e.type == UnmapNotify ? e.xunmap.window : e.xdestroywindow.window;
      if (e.type == UnmapNotify) printf("unmap %lld %lu\n", (long long)t, (unsigned long)gone);
      if (gone == w->target) {
        w->target = 0;
        w->have_last = 0;
      }
    }
  }
}

static void fingerprint(const XImage* image, unsigned char* out) {
  unsigned sums[fingerprint_size];
  memset(sums, 0, sizeof sums);
  for (int y = 0; y < region_height; ++y) {
    const uint32_t* row = (const uint32_t*)(image->data + (size_t)y * (size_t)image->bytes_per_line);
    unsigned* s = sums + (y / block) * blocks_across * 3;
    for (int x = 0; x < region_width; ++x) {
      uint32_t p = row[x];
      unsigned* b = s + (x / block) * 3;
      b[0] += (p >> 16) & 0xff;
      b[1] += (p >> 8) & 0xff;
      b[2] += p & 0xff;
    }
  }
  for (int i = 0; i < fingerprint_size; ++i)
    out[i] = (unsigned char)(sums[i] / (block * block));
}

static void grab_once(Watch* w) {
  if (!w->target) return;
  int x = w->target_x + w->offset_x, y = w->target_y + w->offset_y;
  if (x < 0 || y < 0 || x + region_width > w->screen_width || y + region_height > w->screen_height) {
    if (!w->reported_off_screen) printf("error the window's picture lies partly off the screen\n");
    w->reported_off_screen = 1;
    return;
  }
  int64_t t = now_ns();
  x_error_seen = 0;
  if (!XShmGetImage(w->display, w->root, w->image, x, y, AllPlanes) || x_error_seen) return;
  ++w->grabs;
  unsigned char print[fingerprint_size];
  fingerprint(w->image, print);
  if (w->have_last && memcmp(print, w->last, sizeof print) == 0) return;
  memcpy(w->last, print, sizeof print);
  w->have_last = 1;
  static const char hex[] = "0123456789abcdef";
  char text[fingerprint_size * 2 + 1];
  for (int i = 0; i < fingerprint_size; ++i) {
    text[2 * i] = hex[print[i] >> 4];
    text[2 * i + 1] = hex[print[i] & 15];
  }
  text[fingerprint_size * 2] = 0;
  printf("picture %lld %s\n", (long long)t, text);
}

static void check_child(Watch* w) {
  if (w->child_done) return;
  int status;
  if (waitpid(w->child, &status, WNOHANG) == w->child) {
    w->child_done = 1;
    printf("exit %lld %d\n", (long long)now_ns(),
           WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
  }
}

static void move_pointer(Watch* w, int x, int y) {
  XTestFakeMotionEvent(w->display, -1, w->target_x + x, w->target_y + y, 0);
  XFlush(w->display);
}

// Watches for `seconds`; with every > 0 it also sweeps the pointer down rows y0 .. y1, one row per `every`
// grabs.
static void watch(Watch* w, double seconds, int y0, int y1, int every) {
  int64_t start = now_ns(), end = start + (int64_t)(seconds * 1e9);
  struct timespec next;
  clock_gettime(CLOCK_MONOTONIC, &next);
  long ticks = 0;
  int row = y0;
  while (now_ns() < end) {
    handle_events(w);
    check_child(w);
    grab_once(w);
    if (every > 0 && w->target && ++ticks % every == 0) {
      row = row >= y1 ? y0 : row + 1;
      move_pointer(w, w->target_w / 2, row);
    }
    next.tv_nsec += grab_period_ns;
    if (next.tv_nsec >= 1000000000) {
      next.tv_nsec -= 1000000000;
      ++next.tv_sec;
    }
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, NULL) == EINTR) {
    }
  }
  printf("done %lld %ld\n", (long long)now_ns(), w->grabs);
  fflush(stdout);
}

static void quit(Watch* w) {
  check_child(w);
  if (!w->child_done) {
    kill(w->child, SIGTERM);
    for (int i = 0; i < 200 && !w->child_done; ++i) {
      usleep(10000);
      check_child(w);
    }
    if (!w->child_done) {
      kill(w->child, SIGKILL);
      int status;
      waitpid(w->child, &status, 0);
      printf("exit %lld %d\n", (long long)now_ns(), 128 + SIGKILL);
    }
  }
  fflush(stdout);
}

int main(int argc, char** argv) {
  if (argc < 7 || strcmp(argv[5], "--") != 0) {
    fprintf(stderr, "usage: %s OFFSET_X OFFSET_Y START_SECONDS LOG_FILE -- PROGRAM [ARGS...]\n", argv[0]);
    return 2;
  }
  Watch w;
  memset(&w, 0, sizeof w);
  w.offset_x = atoi(argv[1]);
  w.offset_y = atoi(argv[2]);
  double start_seconds = atof(argv[3]);
  open_display(&w);
  start_program(&w, argv + 6, argv[4]);
  watch(&w, start_seconds, 0, 0, 0);

  char line[256];
  while (fgets(line, sizeof line, stdin)) {
    double seconds;
    int x, y, y0, y1, every;
    handle_events(&w);
    check_child(&w);
    if (sscanf(line, "grab %lf", &seconds) == 1) {
      watch(&w, seconds, 0, 0, 0);
    } else if (sscanf(line, "move %d %d", &x, &y) == 2) {
      move_pointer(&w, x, y);
      printf("moved %lld\n", (long long)now_ns());
    } else if (sscanf(line, "click %d %d", &x, &y) == 2) {
      move_pointer(&w, x, y);
      XTestFakeButtonEvent(w.display, 1, True, 0);
      XTestFakeButtonEvent(w.display, 1, False, 0);
      XFlush(w.display);
      printf("clicked %lld\n", (long long)now_ns());
    } else if (sscanf(line, "scrub %lf %d %d %d", &seconds, &y0, &y1, &every) == 4) {
      watch(&w, seconds, y0, y1, every);
    } else if (strncmp(line, "quit", 4) == 0) {
      quit(&w);
      return 0;
    } else {
      printf("error unknown command: %s", line);
    }
    fflush(stdout);
  }
  quit(&w);
  return 0;
}
