// Starts a program under an X server and watches its window from outside: when it is mapped, and what it
// shows, grabbed every millisecond through shared memory. Each change of the picture is printed with its time
// and a fingerprint (the mean red, green and blue of 16 x 16 pixel blocks), so the caller can match it to a
// frame. It also moves the pointer and clicks with XTest when asked.
//
//   window_watch [--nested border|bare] OFFSET_X OFFSET_Y START_SECONDS LOG_FILE -- PROGRAM [ARGS...]
//
// The picture region starts OFFSET_X, OFFSET_Y pixels inside the window. The program is started with the
// pointer parked in the screen's bottom-right corner, and the window is watched for START_SECONDS from then
// on.
//
// With --nested the X server holds a Wayland compositor's output window and the program is its client: it
// is started without DISPLAY, and its window is found on the screen inside the output window, in what the
// compositor composited there. The pointer is parked in the output's top-right corner, entering from below
// the output so that the compositor sees it arrive there. Until the window is found the whole output is
// grabbed every millisecond; the window is the client area whose sunken border (a grey top line to the
// second last column, a white last column, a dark grey inner line, 512 x 384 in all) it finds where the
// output showed something else before the program started (`border`), or the bounding box of all that
// changed on the output since the program started (`bare`, for a window without decorations). The grab that
// first shows it is reported as its first picture, with that grab's time. On quit, once the program has
// ended, the watcher waits until the output is as it was before the program started (2 s at most), so that
// the next program starts on an empty output.
//
// After that, commands are read from standard input, one a line:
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
enum { client_width = 512, client_height = 384 };  // a bordered window's client area
enum locator { not_nested, find_border, find_bare };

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
  // Nested: the compositor's output window on the screen, all of it grabbed until the program's window is
  // found; `empty` is the output before the program started.
  enum locator nested;
  int output_x, output_y, output_w, output_h;
  XImage* output;
  XShmSegmentInfo output_shm;
  uint32_t* empty;
  int found;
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

static XImage* shm_image(Watch* w, XShmSegmentInfo* shm, int width, int height) {
  int screen = DefaultScreen(w->display);
  Visual* visual = DefaultVisual(w->display, screen);
  XImage* image = XShmCreateImage(w->display, visual, (unsigned)DefaultDepth(w->display, screen), ZPixmap,
                                  NULL, shm, (unsigned)width, (unsigned)height);
  if (!image) fail("XShmCreateImage failed");
  if (image->bits_per_pixel != 32 || visual->red_mask != 0xff0000 || visual->green_mask != 0xff00 ||
      visual->blue_mask != 0xff)
    fail("the screen is not 24-bit true colour in 32-bit pixels");
  shm->shmid = shmget(IPC_PRIVATE, (size_t)image->bytes_per_line * (size_t)height, IPC_CREAT | 0600);
  if (shm->shmid < 0) fail("shmget failed");
  shm->shmaddr = image->data = shmat(shm->shmid, NULL, 0);
  if (shm->shmaddr == (void*)-1) fail("shmat failed");
  shm->readOnly = False;
  if (!XShmAttach(w->display, shm)) fail("XShmAttach failed");
  XSync(w->display, False);
  shmctl(shm->shmid, IPC_RMID, NULL);  // freed once both sides detach
  return image;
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
  w->image = shm_image(w, &w->shm, region_width, region_height);
  XSetErrorHandler(note_x_error);
  XSelectInput(w->display, w->root, SubstructureNotifyMask);
  XSync(w->display, False);
}

static void sleep_ms(long ms) {
  struct timespec t = {ms / 1000, (ms % 1000) * 1000000};
  while (nanosleep(&t, &t) == EINTR) {
  }
}

// The compositor's output window: the largest viewable top-level window of 400 x 300 or more, waited for
// at most 10 s.
static void find_output(Watch* w) {
  for (int64_t deadline = now_ns() + 10 * (int64_t)1000000000; !w->output_w; sleep_ms(10)) {
    if (now_ns() > deadline) fail("no compositor output window on the X screen");
    Window root, parent, *children = NULL;
    unsigned count = 0;
    if (!XQueryTree(w->display, w->root, &root, &parent, &children, &count)) continue;
    for (unsigned i = 0; i < count; ++i) {
      XWindowAttributes a;
      x_error_seen = 0;
      if (!XGetWindowAttributes(w->display, children[i], &a) || x_error_seen) continue;
      if (a.map_state == IsViewable && a.width >= 400 && a.height >= 300 &&
          a.width * a.height > w->output_w * w->output_h) {
        w->target = children[i];
        w->output_x = a.x + a.border_width;
        w->output_y = a.y + a.border_width;
        w->output_w = a.width;
        w->output_h = a.height;
      }
    }
    if (children) XFree(children);
  }
  if (w->output_x < 0 || w->output_y < 0 || w->output_x + w->output_w > w->screen_width ||
      w->output_y + w->output_h > w->screen_height)
    fail("the compositor's output window lies partly off the screen");
  w->output = shm_image(w, &w->output_shm, w->output_w, w->output_h);
  w->empty = malloc((size_t)w->output_w * (size_t)w->output_h * 4);
  if (!w->empty) fail("out of memory");
}

static int grab_output(Watch* w) {
  x_error_seen = 0;
  return XShmGetImage(w->display, w->root, w->output, w->output_x, w->output_y, AllPlanes) && !x_error_seen;
}

static const uint32_t* output_row(const Watch* w, int y) {
  return (const uint32_t*)(w->output->data + (size_t)y * (size_t)w->output->bytes_per_line);
}

static int output_is_empty(const Watch* w) {
  for (int y = 0; y < w->output_h; ++y)
    if (memcmp(output_row(w, y), w->empty + (size_t)y * (size_t)w->output_w, (size_t)w->output_w * 4))
      return 0;
  return 1;
}

static void keep_as_empty(Watch* w) {
  for (int y = 0; y < w->output_h; ++y)
    memcpy(w->empty + (size_t)y * (size_t)w->output_w, output_row(w, y), (size_t)w->output_w * 4);
}

// Waits until the output stays the same for 100 ms (5 s at most: a clock on it may tick), and keeps it as
// the empty output.
static void wait_for_still_output(Watch* w) {
  if (!grab_output(w)) fail("cannot read the compositor's output window");
  keep_as_empty(w);
  for (int64_t deadline = now_ns() + 5 * (int64_t)1000000000; now_ns() < deadline;) {
    sleep_ms(100);
    if (!grab_output(w)) fail("cannot read the compositor's output window");
    if (output_is_empty(w)) return;
    keep_as_empty(w);
  }
}

static int grey_at(const Watch* w, int x, int y, uint32_t grey) {
  return (output_row(w, y)[x] & 0xffffff) == grey * 0x010101;
}

// Whether the client area at (x, y) of the output shows the same as before the program started: a window
// that was there already, not the program's.
static int client_area_was_there(const Watch* w, int x, int y) {
  for (int row = y; row < y + client_height; ++row)
    if (memcmp(output_row(w, row) + x, w->empty + (size_t)row * (size_t)w->output_w + (size_t)x,
               (size_t)client_width * 4))
      return 0;
  return 1;
}

// Finds the program's window in the output just grabbed; sets target_x, target_y on the screen.
static int locate(Watch* w) {
  if (w->nested == find_border) {
    for (int y = 0; y + client_height <= w->output_h; ++y)
      for (int x = 0; x + client_width <= w->output_w; ++x)
        if (grey_at(w, x, y, 128) && grey_at(w, x + client_width - 2, y, 128) &&
            grey_at(w, x + client_width - 1, y, 255) && grey_at(w, x, y + client_height - 1, 128) &&
            grey_at(w, x + 1, y + 1, 64) && grey_at(w, x + 1, y + client_height - 1, 64) &&
            !client_area_was_there(w, x, y)) {
          w->target_x = w->output_x + x;
          w->target_y = w->output_y + y;
          return 1;
        }
    return 0;
  }
  int left = w->output_w, top = w->output_h, right = -1, bottom = -1;
  for (int y = 0; y < w->output_h; ++y) {
    const uint32_t* row = output_row(w, y);
    const uint32_t* before = w->empty + (size_t)y * (size_t)w->output_w;
    for (int x = 0; x < w->output_w; ++x)
      if (row[x] != before[x]) {
        if (x < left) left = x;
        if (x > right) right = x;
        if (y < top) top = y;
        bottom = y;
      }
  }
  if (right - left + 1 < 400 || bottom - top + 1 < 300) return 0;
  w->target_x = w->output_x + left;
  w->target_y = w->output_y + top;
  return 1;
}

static void park_pointer(Watch* w) {
  if (w->nested) {
    int below = w->output_y + w->output_h + 10;
    if (below >= w->screen_height) fail("the screen has no room below the compositor's output window");
    XTestFakeMotionEvent(w->display, -1, w->output_x + w->output_w / 2, below, 0);
    XSync(w->display, False);
    XTestFakeMotionEvent(w->display, -1, w->output_x + w->output_w - 1, w->output_y, 0);
  } else {
    XTestFakeMotionEvent(w->display, -1, w->screen_width - 1, w->screen_height - 1, 0);
  }
  XSync(w->display, False);
}

// The program's environment: the watcher's own, without DISPLAY for a compositor's client.
static char** program_environment(const Watch* w) {
  if (!w->nested) return environ;
  size_t count = 0;
  while (environ[count])
    ++count;
  char** out = calloc(count + 1, sizeof *out);
  if (!out) fail("out of memory");
  for (size_t i = 0, j = 0; i < count; ++i)
    if (strncmp(environ[i], "DISPLAY=", 8) != 0) out[j++] = environ[i];
  return out;
}

static void start_program(Watch* w, char** argv, const char* log_file) {
  park_pointer(w);
  if (w->nested) wait_for_still_output(w);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, log_file, O_WRONLY | O_CREAT | O_APPEND, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  int64_t t = now_ns();
  int error = posix_spawnp(&w->child, argv[0], &actions, NULL, argv, program_environment(w));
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
    if (w->nested) continue;  // the compositor's output window is the only one, there from the start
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

// The fingerprint of the region whose top-left pixel is (x0, y0) of `image`.
static void fingerprint(const XImage* image, int x0, int y0, unsigned char* out) {
  unsigned sums[fingerprint_size];
  memset(sums, 0, sizeof sums);
  for (int y = 0; y < region_height; ++y) {
    const uint32_t* row =
        (const uint32_t*)(image->data + (size_t)(y0 + y) * (size_t)image->bytes_per_line) + x0;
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

static int picture_on_screen(Watch* w, int x, int y) {
  if (x < 0 || y < 0 || x + region_width > w->screen_width || y + region_height > w->screen_height ||
      (w->nested &&
       (x + region_width > w->output_x + w->output_w || y + region_height > w->output_y + w->output_h))) {
    if (!w->reported_off_screen) printf("error the window's picture lies partly off the screen\n");
    w->reported_off_screen = 1;
    return 0;
  }
  return 1;
}

static void grab_once(Watch* w) {
  if (!w->target) return;
  unsigned char print[fingerprint_size];
  int64_t t = now_ns();
  if (w->nested && !w->found) {
    if (!grab_output(w)) return;
    ++w->grabs;
    if (output_is_empty(w) || !locate(w)) return;
    w->found = 1;
    int x = w->target_x + w->offset_x, y = w->target_y + w->offset_y;
    if (!picture_on_screen(w, x, y)) return;
    fingerprint(w->output, x - w->output_x, y - w->output_y, print);
  } else {
    int x = w->target_x + w->offset_x, y = w->target_y + w->offset_y;
    if (!picture_on_screen(w, x, y)) return;
    x_error_seen = 0;
    if (!XShmGetImage(w->display, w->root, w->image, x, y, AllPlanes) || x_error_seen) return;
    ++w->grabs;
    fingerprint(w->image, 0, 0, print);
  }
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
  if (w->nested)
    for (int64_t deadline = now_ns() + 2 * (int64_t)1000000000; now_ns() < deadline; sleep_ms(5))
      if (grab_output(w) && output_is_empty(w)) break;
  fflush(stdout);
}

int main(int argc, char** argv) {
  Watch w;
  memset(&w, 0, sizeof w);
  if (argc > 2 && strcmp(argv[1], "--nested") == 0) {
    w.nested = strcmp(argv[2], "border") == 0 ? find_border
               : strcmp(argv[2], "bare") == 0 ? find_bare
                                              : not_nested;
    if (!w.nested) fail("--nested takes border or bare");
    argv[2] = argv[0];
    argv += 2;
    argc -= 2;
  }
  if (argc < 7 || strcmp(argv[5], "--") != 0) {
    fprintf(
        stderr,
        "usage: %s [--nested border|bare] OFFSET_X OFFSET_Y START_SECONDS LOG_FILE -- PROGRAM [ARGS...]\n",
        argv[0]);
    return 2;
  }
  w.offset_x = atoi(argv[1]);
  w.offset_y = atoi(argv[2]);
  double start_seconds = atof(argv[3]);
  open_display(&w);
  if (w.nested) find_output(&w);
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
