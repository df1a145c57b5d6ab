/*
 * Runs the engine's tests without a display: it picks SDL's video and render drivers through the
 * environment, opens a window, feeds it mouse events and reads its pixels back. The drivers must
 * be chosen before the window opens, which is why OpenOnRenderer does both. OnRenderer turns its
 * answer into a pass, a skip or a failure, and closes only a window that did open. The rest stands
 * alone: running code in a forked child, capturing stderr, and writing small PNG and ZFI files
 * into a scratch directory kept for the process.
 */
#include "support.h"

#include <SDL_image.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "zengl/exports.h"
#include "zengl/input.h"
#include "zengl/loop.h"
#include "zengl/video.h"

namespace zengl_test {

// Headless OpenGL goes through EGL, and Mesa's EGL driver is unloaded when
// the last window closes. Whatever Mesa keeps until the process ends would
// then show up as leaks of an unknown module, which no suppression can name;
// the tests open and close many windows, so the libraries stay loaded.
static void KeepMesaLoaded() {
  static bool done;
  if (done) {
    return;
  }
  done = true;
  for (const char *library : {"libEGL.so.1", "libEGL_mesa.so.0", "libGL.so.1", "libGLX_mesa.so.0",
                              "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
                              "/usr/lib/aarch64-linux-gnu/dri/swrast_dri.so"}) {
    // The handle is dropped on purpose, since RTLD_NODELETE keeps the library mapped whatever is
    // closed later. A name this machine lacks just returns null, so the list can cover several
    // architectures.
    dlopen(library, RTLD_NOW | RTLD_NODELETE);
  }
}

// An empty variable counts as unset, so null means that the caller should fall back to
// "offscreen".
static const char *TestVideoDriver() {
  const char *driver = getenv("ZENGL_TEST_VIDEO");
  return driver != nullptr && *driver != 0 ? driver : nullptr;
}

void UseHeadlessVideo(const char *render_driver) {
  KeepMesaLoaded();
  const char *driver = TestVideoDriver();
  setenv("SDL_VIDEODRIVER", driver != nullptr ? driver : "offscreen", 1);
  if (std::string(render_driver) == "default") {
    // Unset rather than left alone: an earlier test in this process may have named a renderer,
    // which would otherwise still be forced here.
    unsetenv("SDL_RENDER_DRIVER");
  } else {
    setenv("SDL_RENDER_DRIVER", render_driver, 1);
  }
}

const char *const kRenderers[3] = {"software", "opengl", "default"};

// Returns an empty string when the window is open on the wanted renderer, otherwise the reason it
// is not.
std::string OpenOnRenderer(const char *renderer, int width, int height) {
  UseHeadlessVideo(renderer);
  scr_SetOptions(uint16_t(width), uint16_t(height), 0, false, false);
  bool opened = false;
  std::string err = CaptureStderr([&] { opened = zgl_video_open(); });
  if (!opened) {
    return std::string(renderer) + " renderer not available here: " + err;
  }
  // SDL can open a different renderer from the one asked for, so success alone proves nothing and
  // the name is compared. "default" is no SDL name and is first turned into the one the engine
  // expects.
  std::string wanted = std::string(renderer) == "default" ? zgl_default_render_driver() : renderer;
  SDL_RendererInfo info;
  SDL_GetRendererInfo(zgl_video_renderer(), &info);
  if (wanted != info.name) {
    // Built before CloseWindow, because the text asks SDL for the video driver still in use.
    std::string why = std::string("asked for ") + renderer + " (" + wanted + "), SDL made " +
                      info.name + " on the " + SDL_GetCurrentVideoDriver() + " video driver";
    CloseWindow();
    return why;
  }
  return "";
}

// Decides whether an unavailable renderer fails the test or skips it. Software must work
// everywhere, and naming a driver in ZENGL_TEST_VIDEO makes the others compulsory too.
bool RendererRequired(const char *renderer) {
  return std::string(renderer) == "software" || TestVideoDriver() != nullptr;
}

void CloseWindow() {
  zgl_video_close();
  zgl_input_reset();
}

// FAIL and GTEST_SKIP return from this function only, so a test must check IsSkipped() and
// HasFatalFailure() after calling it.
void OnRenderer::Open(int width, int height) {
  std::string why = OpenOnRenderer(GetParam(), width, height);
  if (!why.empty()) {
    if (RendererRequired(GetParam())) {
      FAIL() << why;
    }
    GTEST_SKIP() << why;
  }
  opened_ = true;
}

void OnRenderer::TearDown() {
  if (opened_) {
    CloseWindow();
  }
}

std::string RendererName(const ::testing::TestParamInfo<const char *> &info) { return info.param; }

// x and y are window pixels, not canvas pixels. The queue is polled before returning, so a test
// can check the pointer on its next line.
void PushMouseMotion(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = SDL_GetWindowID(zgl_video_window());
  e.motion.x = x;
  e.motion.y = y;
  SDL_PushEvent(&e);
  zgl_poll_events();
}

void PushMouseButton(uint8_t button, int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.windowID = SDL_GetWindowID(zgl_video_window());
  e.button.button = button;
  e.button.state = SDL_PRESSED;
  e.button.x = x;
  e.button.y = y;
  SDL_PushEvent(&e);
  zgl_poll_events();
}

// Reads the frame drawn so far, so call it before presenting. Rows are packed without padding,
// which is why the pitch is width * 4.
Image ReadWindow() {
  Image image;
  SDL_Renderer *renderer = zgl_video_renderer();
  if (renderer == nullptr ||
      SDL_GetRendererOutputSize(renderer, &image.width, &image.height) != 0) {
    throw std::runtime_error("no renderer to read from");
  }
  image.pixels.resize(size_t(image.width) * image.height);
  if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, image.pixels.data(),
                           image.width * 4) != 0) {
    throw std::runtime_error(std::string("SDL_RenderReadPixels: ") + SDL_GetError());
  }
  return image;
}

std::ostream &operator<<(std::ostream &os, const Box &b) {
  return os << "[" << b.left << ".." << b.right << "] x [" << b.top << ".." << b.bottom << "]";
}

Box LitBox(const Image &image, int threshold) {
  // Starts inside out, so an image with nothing lit returns right and bottom as -1. Edges are
  // inclusive: a single lit pixel at (3, 5) gives [3..3] x [5..5].
  Box box{image.width, image.height, -1, -1};
  for (int y = 0; y < image.height; y++) {
    for (int x = 0; x < image.width; x++) {
      uint32_t c = image.Rgb(x, y);
      // Red is shifted without a mask, so this relies on Rgb leaving the top byte clear.
      if (int(c >> 16) > threshold || int((c >> 8) & 0xFF) > threshold ||
          int(c & 0xFF) > threshold) {
        box.left = std::min(box.left, x);
        box.top = std::min(box.top, y);
        box.right = std::max(box.right, x);
        box.bottom = std::max(box.bottom, y);
      }
    }
  }
  return box;
}

::testing::AssertionResult ResizeWindow(int width, int height) {
  // The window system may apply the size later, so events are polled until the renderer reports
  // it, for up to five seconds.
  SDL_SetWindowSize(zgl_video_window(), width, height);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  int w = 0, h = 0;
  for (;;) {
    zgl_poll_events();
    SDL_GetRendererOutputSize(zgl_video_renderer(), &w, &h);
    if (w == width && h == height) {
      // Mesa's OpenGL on X11 takes the window's new size when a frame is
      // presented, as the loop does every frame.
      SDL_RenderPresent(zgl_video_renderer());
      return ::testing::AssertionSuccess();
    }
    if (std::chrono::steady_clock::now() > deadline) {
      return ::testing::AssertionFailure()
             << "asked for a " << width << " x " << height << " window, the renderer still draws "
             << w << " x " << h;
    }
    SDL_Delay(5);
  }
}

std::string Hex(uint32_t rgb) {
  char text[16];
  snprintf(text, sizeof text, "#%06X", rgb & 0xFFFFFF);
  return text;
}

// Writes straight to the descriptor, past stdio's buffer, so a parent watching a child's pipe sees
// the line at once. The loop covers partial writes.
void Say(const std::string &line) {
  std::string text = line + "\n";
  const char *p = text.data();
  size_t left = text.size();
  while (left > 0) {
    ssize_t n = write(STDOUT_FILENO, p, left);
    if (n <= 0) {
      return;
    }
    p += n;
    left -= size_t(n);
  }
}

// Needs a non-blocking descriptor: read then returns -1 once the pipe is empty for now, leaving
// `open` true, and 0 once every writer has closed it.
static void Drain(int fd, std::string &into, bool &open) {
  char buf[4096];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n > 0) {
      into.append(buf, size_t(n));
      continue;
    }
    if (n == 0) {
      open = false;
    }
    return;
  }
}

ChildResult RunChild(const std::function<void()> &body, int timeout_ms,
                     const std::function<bool(pid_t, const std::string &)> &while_running) {
  ChildResult result;
  int out_pipe[2], err_pipe[2];
  if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0) {
    throw std::runtime_error("pipe failed");
  }
  // Text still buffered at the fork would be copied into the child and turn up in its captured
  // output as well.
  fflush(stdout);
  fflush(stderr);
  pid_t pid = fork();
  if (pid < 0) {
    throw std::runtime_error("fork failed");
  }
  if (pid == 0) {
    dup2(out_pipe[1], STDOUT_FILENO);
    dup2(err_pipe[1], STDERR_FILENO);
    close(out_pipe[0]);
    close(out_pipe[1]);
    close(err_pipe[0]);
    close(err_pipe[1]);
    body();
    fflush(stdout);
    fflush(stderr);
    // _exit skips static destructors and exit handlers, which belong to the parent's test run;
    // hence the flushes by hand just above.
    _exit(0);
  }
  // While the parent held these write ends, the pipes would never report their end and the loop
  // would run to the deadline.
  close(out_pipe[1]);
  close(err_pipe[1]);
  fcntl(out_pipe[0], F_SETFL, O_NONBLOCK);
  fcntl(err_pipe[0], F_SETFL, O_NONBLOCK);

  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  bool out_open = true, err_open = true, watching = bool(while_running);
  int status = 0;
  bool reaped = false;
  // Both pipes are emptied while the child runs, so it cannot block on a full one. Its exit alone
  // does not end the loop, as its last output may still be unread.
  while (!reaped || out_open || err_open) {
    pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
    poll(fds, 2, 10);
    if (out_open) {
      Drain(out_pipe[0], result.out, out_open);
    }
    if (err_open) {
      Drain(err_pipe[0], result.err, err_open);
    }
    // Called on each pass with the output so far until it returns true. It comes before waitpid,
    // so pid still belongs to this child even if it has just died.
    if (!reaped && watching && while_running(pid, result.out)) {
      watching = false;
    }
    if (!reaped && waitpid(pid, &status, WNOHANG) == pid) {
      reaped = true;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      // A child already reaped can still get here if a process it started holds a pipe open; that
      // is not a timeout, and its status stands.
      if (!reaped) {
        result.timed_out = true;
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        reaped = true;
      }
      break;
    }
  }
  close(out_pipe[0]);
  close(err_pipe[0]);
  if (!result.timed_out) {
    result.exited = WIFEXITED(status);
    result.exit_code = result.exited ? WEXITSTATUS(status) : -1;
    result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  }
  return result;
}

// Redirects the descriptor itself, so output from C libraries is caught too. A file, unlike a
// pipe, cannot fill up and block fn.
std::string CaptureStderr(const std::function<void()> &fn) {
  fflush(stderr);
  FILE *sink = tmpfile();
  if (sink == nullptr) {
    throw std::runtime_error("tmpfile failed");
  }
  int saved = dup(STDERR_FILENO);
  dup2(fileno(sink), STDERR_FILENO);
  fn();
  // Must come before stderr is restored, or buffered text would go to the real one.
  fflush(stderr);
  dup2(saved, STDERR_FILENO);
  close(saved);
  std::string text;
  rewind(sink);
  char buf[1024];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, sink)) > 0) {
    text.append(buf, n);
  }
  fclose(sink);
  return text;
}

namespace {
// Removed when the test binary ends, but only by the process that made it:
// forked children that exit normally must not delete it under the parent.
struct Scratch {
  std::string path;
  pid_t owner = 0;
  ~Scratch() {
    if (!path.empty() && getpid() == owner) {
      // The error_code overload is used so that a failed removal does not throw from a destructor.
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
  }
};
}  // namespace

std::string ScratchDir() {
  static Scratch scratch;
  if (scratch.path.empty()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "zengl-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern holds the real name afterwards.
    if (mkdtemp(pattern.data()) == nullptr) {
      throw std::runtime_error("mkdtemp failed");
    }
    scratch.path = pattern;
    scratch.owner = getpid();
  }
  return scratch.path;
}

void WriteFile(const std::string &path, const std::vector<uint8_t> &bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
  if (!file) {
    throw std::runtime_error("cannot write " + path);
  }
}

// A file that cannot be opened gives an empty vector, just as an empty file does.
std::vector<uint8_t> ReadFile(const std::string &path) {
  std::ifstream file(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
}

void WriteTwoColourPng(const std::string &path, int w, int h, uint32_t left, uint32_t right) {
  SDL_Surface *surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr) {
    throw std::runtime_error("cannot make a surface");
  }
  // With an odd width the right part gets the extra column: w = 5 gives 2 and 3.
  SDL_Rect left_half = {0, 0, w / 2, h}, right_half = {w / 2, 0, w - w / 2, h};
  SDL_FillRect(surface, &left_half, 0xFF000000u | left);
  SDL_FillRect(surface, &right_half, 0xFF000000u | right);
  int saved = IMG_SavePNG(surface, path.c_str());
  SDL_FreeSurface(surface);
  if (saved != 0) {
    throw std::runtime_error("cannot save " + path);
  }
}

// Low byte first: 0x0180 is written as 80 01.
static void Put16(std::vector<uint8_t> &out, uint16_t v) {
  out.push_back(uint8_t(v & 0xFF));
  out.push_back(uint8_t(v >> 8));
}

// Lays out a 16-byte header, 12 bytes per glyph, then the atlas at one byte per pixel. Glyphs of 4
// x 6 and 3 x 8 make a 7 x 8 atlas with pictures at x = 0 and 4, so 16 + 24 + 56 = 96 bytes.
std::vector<uint8_t> MakeZfi(uint16_t line_height, uint16_t ascent,
                             const std::vector<GlyphSpec> &glyphs) {
  // Pictures side by side in one row of the atlas.
  uint16_t atlas_w = 0, atlas_h = 1;
  for (const GlyphSpec &g : glyphs) {
    atlas_w = uint16_t(atlas_w + g.w);
    atlas_h = std::max<uint16_t>(atlas_h, g.h);
  }
  // Keeps the atlas at least one pixel wide when there are no glyphs or all have zero width.
  atlas_w = std::max<uint16_t>(atlas_w, 1);
  std::vector<uint8_t> out = {'Z', 'F', 'I', '1'};
  Put16(out, atlas_w);
  Put16(out, atlas_h);
  Put16(out, line_height);
  Put16(out, ascent);
  Put16(out, uint16_t(glyphs.size()));
  Put16(out, 0);
  std::vector<uint8_t> atlas(size_t(atlas_w) * atlas_h, 0);
  uint16_t x = 0;
  for (const GlyphSpec &g : glyphs) {
    out.push_back(g.code);
    out.push_back(0);
    Put16(out, x);
    Put16(out, 0);
    out.push_back(g.w);
    out.push_back(g.h);
    out.push_back(uint8_t(g.xoff));
    out.push_back(uint8_t(g.yoff));
    Put16(out, g.advance64);
    for (int row = 0; row < g.h; row++) {
      // The smaller width wins, so a large covered_w cannot spill into the next glyph's picture.
      // With w = 4 and covered_w = 2, columns 0 and 1 are 255 and the other two stay 0.
      for (int col = 0; col < std::min(g.w, g.covered_w); col++) {
        atlas[size_t(row) * atlas_w + x + col] = 255;
      }
    }
    x = uint16_t(x + g.w);
  }
  out.insert(out.end(), atlas.begin(), atlas.end());
  return out;
}

}  // namespace zengl_test
