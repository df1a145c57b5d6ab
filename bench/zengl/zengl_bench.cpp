// Speed of the engine library, measured on whatever display DISPLAY names
// (Xvfb on the build machines) with the renderer the library picks or
// SDL_RENDER_DRIVER names:
//
//   zengl_bench sprites [seconds-a-side [rounds]]
//       N rotated 50 x 50 sprites a frame (N = 100, 1000, 5000), drawn in
//       turns through ssprite2d_Draw and through plain SDL_RenderCopyExF on
//       the same window and renderer; frames per second of both and their
//       ratio. Vsync off, so a frame takes what drawing it takes.
//   zengl_bench startup [runs]
//       Time from starting the program (fork + exec of this binary) to the
//       return of its first SDL_RenderPresent, as the median of the runs.
//   zengl_bench scaled [seconds-a-side [rounds]]
//       What showing the 1024 x 768 canvas scaled costs: the same frames
//       drawn in turns in the window at its opening size and resized to
//       1600 x 900 (canvas shown 1200 x 900, bars left and right), vsync
//       off; milliseconds per frame of both and their ratio. Two frames:
//       "play", like the game's (turned boxes, short rope lines, laser
//       lines across the screen, small outlines, the counter box), and
//       "primitives", rectangles and lines only, where the library's own
//       canvas-to-window layout is the larger part of the work.
//   zengl_bench idle [seconds] [sprites] [xserver-pid]
//       CPU used per second by a program running at 60 frames a second with
//       vsync asked for and a 15 ms timer, as the game runs, drawing a
//       rectangle and a line (and that many rotated 50 x 50 sprites) a
//       frame; with the X server's pid also the server's CPU meanwhile.
//
// It links the library's objects to reach the renderer for the plain-SDL
// side; the operations are the same code libZenGL.so exports.
#include <SDL.h>
#include <SDL_image.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "zengl/exports.h"
#include "zengl/video.h"

namespace {

double MonotonicSeconds() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// A 50 x 50 crate-like picture with a soft transparent rim, written as a
// PNG so that the library loads it the way the game loads its textures.
std::string WriteSpritePng() {
  const int size = 50;
  SDL_Surface *s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ARGB8888);
  auto *px = static_cast<uint32_t *>(s->pixels);
  for (int y = 0; y < size; y++) {
    for (int x = 0; x < size; x++) {
      int edge = std::min(std::min(x, y), std::min(size - 1 - x, size - 1 - y));
      uint32_t a = edge == 0 ? 0x60 : 0xFF;
      uint32_t rgb = edge < 4 || x == y || x == size - 1 - y ? 0x8B5A2B : 0xC08040;
      px[y * (s->pitch / 4) + x] = a << 24 | rgb;
    }
  }
  char path[] = "/tmp/zengl-bench-XXXXXX";
  int fd = mkstemp(path);
  if (fd >= 0) {
    close(fd);
  }
  std::string file = std::string(path) + ".png";
  rename(path, file.c_str());
  IMG_SavePNG(s, file.c_str());
  SDL_FreeSurface(s);
  return file;
}

// ---- sprites ----

struct Sprite {
  float x, y, angle;
};

// The same sprites for both sides: spread over the window, each turned,
// the turn moving from frame to frame.
void Layout(int n, int frame, std::vector<Sprite> &sprites) {
  sprites.resize(static_cast<size_t>(n));
  uint32_t seed = 12345;
  for (Sprite &s : sprites) {
    seed = seed * 1664525u + 1013904223u;
    s.x = float(seed % 974);
    seed = seed * 1664525u + 1013904223u;
    s.y = float(seed % 718);
    s.angle = float((seed >> 8) % 360 + uint32_t(frame) * 3 % 360) + 0.5f;
  }
}

enum class Side { kLibrary, kPlainSdl };

struct Phase {
  int n;
  Side side;
  int frames = 0;
  double start = 0, seconds = 0;
};

struct SpriteBench {
  double seconds_per_phase = 1.5;
  std::string png;
  EngineTexture *library_texture = nullptr;
  SDL_Texture *plain_texture = nullptr;
  std::vector<Phase> phases;
  size_t current = 0;
  int warmup = 0;
  std::vector<Sprite> layout;
  std::string renderer;
} bench;

void SpriteLoad() {
  bench.library_texture = tex_LoadFromFile(bench.png.c_str(), TEX_NO_COLORKEY, TEX_DEFAULT_2D);
  bench.plain_texture = IMG_LoadTexture(zgl_video_renderer(), bench.png.c_str());
  if (bench.library_texture == nullptr || bench.plain_texture == nullptr) {
    fprintf(stderr, "cannot load the sprite\n");
    exit(1);
  }
  SDL_RendererInfo info;
  SDL_GetRendererInfo(zgl_video_renderer(), &info);
  bench.renderer = info.name;
  // What the library sets on its textures, so both sides do the same work.
  SDL_SetTextureBlendMode(bench.plain_texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(bench.plain_texture, SDL_ScaleModeLinear);
}

void SpriteDraw() {
  if (bench.current >= bench.phases.size()) {
    zgl_Exit();
    return;
  }
  Phase &phase = bench.phases[bench.current];
  double now = MonotonicSeconds();
  // A couple of frames first, so the phase starts from a steady state.
  if (bench.warmup < 3) {
    bench.warmup++;
    phase.start = now;
  } else {
    phase.frames++;
    phase.seconds = now - phase.start;
    if (phase.seconds >= bench.seconds_per_phase && phase.frames >= 8) {
      bench.current++;
      bench.warmup = 0;
    }
  }
  Layout(phase.n, phase.frames, bench.layout);
  if (phase.side == Side::kLibrary) {
    for (const Sprite &s : bench.layout) {
      ssprite2d_Draw(bench.library_texture, s.x, s.y, 50, 50, s.angle, 255, FX_BLEND);
    }
  } else {
    SDL_Renderer *renderer = zgl_video_renderer();
    SDL_SetTextureAlphaMod(bench.plain_texture, 255);
    for (const Sprite &s : bench.layout) {
      SDL_FRect dst = {s.x, s.y, 50, 50};
      SDL_RenderCopyExF(renderer, bench.plain_texture, nullptr, &dst, s.angle, nullptr,
                        SDL_FLIP_NONE);
    }
  }
}

int RunSprites(double seconds_per_phase, int rounds) {
  bench.seconds_per_phase = seconds_per_phase;
  bench.png = WriteSpritePng();
  // Rounds of both sides back to back, the order alternating, so that a
  // machine growing busier or quieter favours neither side; each round
  // gives one ratio.
  const int counts[] = {100, 1000, 5000};
  for (int n : counts) {
    for (int round = 0; round < rounds; round++) {
      Side first = round % 2 == 0 ? Side::kLibrary : Side::kPlainSdl;
      Side second = first == Side::kLibrary ? Side::kPlainSdl : Side::kLibrary;
      bench.phases.push_back({n, first});
      bench.phases.push_back({n, second});
    }
  }
  scr_SetOptions(1024, 768, 0, false, false);
  wnd_SetCaption("zengl_bench sprites");
  zgl_Reg(ZGL_EVENT_LOAD, reinterpret_cast<void *>(SpriteLoad));
  zgl_Reg(ZGL_EVENT_DRAW, reinterpret_cast<void *>(SpriteDraw));
  zgl_Init(0, 0);
  remove(bench.png.c_str());

  printf("renderer: %s (the library's default: %s)\n", bench.renderer.c_str(),
         zgl_default_render_driver());
  printf("%6s %12s %12s %8s %16s   (medians of %d rounds, %.2f s a side each)\n", "N",
         "library fps", "plain fps", "ratio", "ratio range", rounds, seconds_per_phase);
  for (int n : counts) {
    std::vector<double> lib, plain, ratio;
    for (const Phase &p : bench.phases) {
      if (p.n != n || p.frames == 0) {
        continue;
      }
      (p.side == Side::kLibrary ? lib : plain).push_back(p.frames / p.seconds);
    }
    for (size_t i = 0; i < std::min(lib.size(), plain.size()); i++) {
      ratio.push_back(lib[i] / plain[i]);
    }
    std::sort(ratio.begin(), ratio.end());
    printf("%6d %12.1f %12.1f %8.3f %7.3f .. %5.3f\n", n, Median(lib), Median(plain), Median(ratio),
           ratio.front(), ratio.back());
  }
  return 0;
}

// ---- scaled against the opening size ----

enum class Scene { kPlay, kPrimitives };

struct ScaledPhase {
  Scene scene;
  int window_w, window_h;
  int frames = 0;
  double start = 0, seconds = 0;
};

struct ScaledBench {
  double seconds_per_phase = 1.5;
  std::string png;
  EngineTexture *texture = nullptr;
  std::vector<ScaledPhase> phases;
  size_t current = 0;
  int settled = 0;  // frames drawn at the phase's window size before timing
  std::vector<Sprite> layout;
  std::string renderer;
} scaled;

void ScaledLoad() {
  scaled.texture = tex_LoadFromFile(scaled.png.c_str(), TEX_NO_COLORKEY, TEX_DEFAULT_2D);
  if (scaled.texture == nullptr) {
    fprintf(stderr, "cannot load the sprite\n");
    exit(1);
  }
  SDL_RendererInfo info;
  SDL_GetRendererInfo(zgl_video_renderer(), &info);
  scaled.renderer = info.name;
}

void DrawScene(Scene scene, int frame) {
  if (scene == Scene::kPlay) {
    Layout(200, frame, scaled.layout);
    for (const Sprite &s : scaled.layout) {
      ssprite2d_Draw(scaled.texture, s.x, s.y, 50, 50, s.angle, 255, FX_BLEND);
    }
    for (int i = 0; i < 60; i++) {
      float x = 300 + 6.0f * i, y = 100 + 3.0f * (i % 20);
      pr2d_Line(x, y, x + 6, y + 9, 0xFFFFFF, 255, 0);
    }
    for (int i = 0; i < 10; i++) {
      pr2d_Line(512, 0, float(i * 100 + frame % 7), 767, 0xFFFFFF, 255, 0);
    }
    for (int i = 0; i < 40; i++) {
      pr2d_Rect(float(20 + 24 * i), 600, 4, 4, 0xFFFFFF, 255, 0);
    }
    pr2d_Rect(880, 20, 120, 40, 0x353535, 200, PR2D_FILL);
    pr2d_Rect(880, 20, 120, 40, 0xFFFFFF, 200, 0);
  } else {
    for (int i = 0; i < 500; i++) {
      pr2d_Rect(float(i % 40 * 25), float(i / 40 * 25 + frame % 5), 20, 20, 0x40A0FF, 200, 0);
    }
    for (int i = 0; i < 50; i++) {
      pr2d_Line(0, float(i * 15), 1023, float(767 - i * 15), 0xFFFFFF, 128, 0);
    }
  }
}

void ScaledDraw() {
  if (scaled.current >= scaled.phases.size()) {
    zgl_Exit();
    return;
  }
  ScaledPhase &phase = scaled.phases[scaled.current];
  double now = MonotonicSeconds();
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(zgl_video_renderer(), &w, &h);
  if (w != phase.window_w || h != phase.window_h) {
    // The X server applies the size when it gets to it; the loop's event
    // handling then brings it to the renderer.
    SDL_SetWindowSize(zgl_video_window(), phase.window_w, phase.window_h);
    scaled.settled = 0;
  } else if (scaled.settled < 3) {
    scaled.settled++;
    phase.start = now;
  } else {
    phase.frames++;
    phase.seconds = now - phase.start;
    if (phase.seconds >= scaled.seconds_per_phase && phase.frames >= 8) {
      scaled.current++;
      scaled.settled = 0;
    }
  }
  DrawScene(phase.scene, phase.frames);
}

int RunScaled(double seconds_per_phase, int rounds) {
  scaled.seconds_per_phase = seconds_per_phase;
  scaled.png = WriteSpritePng();
  const Scene scenes[] = {Scene::kPlay, Scene::kPrimitives};
  for (Scene scene : scenes) {
    for (int round = 0; round < rounds; round++) {
      ScaledPhase fixed{scene, 1024, 768}, resized{scene, 1600, 900};
      scaled.phases.push_back(round % 2 == 0 ? fixed : resized);
      scaled.phases.push_back(round % 2 == 0 ? resized : fixed);
    }
  }
  scr_SetOptions(1024, 768, 0, false, false);
  wnd_SetCaption("zengl_bench scaled");
  zgl_Reg(ZGL_EVENT_LOAD, reinterpret_cast<void *>(ScaledLoad));
  zgl_Reg(ZGL_EVENT_DRAW, reinterpret_cast<void *>(ScaledDraw));
  zgl_Init(0, 0);
  remove(scaled.png.c_str());

  printf("renderer: %s; canvas 1024 x 768 in its own window and in 1600 x 900\n",
         scaled.renderer.c_str());
  printf("%-11s %10s %10s %8s %16s   (medians of %d rounds, %.2f s a side each)\n", "frame",
         "fixed ms", "scaled ms", "ratio", "ratio range", rounds, seconds_per_phase);
  for (Scene scene : scenes) {
    std::vector<double> fixed, resized, ratio;
    for (const ScaledPhase &p : scaled.phases) {
      if (p.scene != scene || p.frames == 0) {
        continue;
      }
      (p.window_w == 1024 ? fixed : resized).push_back(1000 * p.seconds / p.frames);
    }
    for (size_t i = 0; i < std::min(fixed.size(), resized.size()); i++) {
      ratio.push_back(resized[i] / fixed[i]);
    }
    std::sort(ratio.begin(), ratio.end());
    printf("%-11s %10.3f %10.3f %8.3f %7.3f .. %5.3f\n",
           scene == Scene::kPlay ? "play" : "primitives", Median(fixed), Median(resized),
           Median(ratio), ratio.front(), ratio.back());
  }
  return 0;
}

// ---- start-up ----

double first_present_at = 0;
int updates = 0;

// The second update follows the first present at once (vsync off), so its
// time is when the first frame had been handed to the display.
void StartupUpdate(double) {
  if (++updates == 2) {
    first_present_at = MonotonicSeconds();
    zgl_Exit();
  }
}

int RunFirstFrame() {
  scr_SetOptions(1024, 768, 0, false, false);
  wnd_SetCaption("zengl_bench startup");
  zgl_Reg(ZGL_EVENT_UPDATE, reinterpret_cast<void *>(StartupUpdate));
  zgl_Init(0, 0);
  printf("%.6f\n", first_present_at);
  return 0;
}

int RunStartup(int runs) {
  std::vector<double> ms;
  for (int i = 0; i < runs; i++) {
    int out[2];
    if (pipe(out) != 0) {
      return 1;
    }
    double start = MonotonicSeconds();
    pid_t pid = fork();
    if (pid == 0) {
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      close(out[1]);
      execl("/proc/self/exe", "zengl_bench", "first-frame", static_cast<char *>(nullptr));
      _exit(127);
    }
    close(out[1]);
    std::string text;
    char buf[256];
    ssize_t got;
    while ((got = read(out[0], buf, sizeof buf)) > 0) {
      text.append(buf, size_t(got));
    }
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || text.empty()) {
      fprintf(stderr, "run %d failed\n", i);
      return 1;
    }
    ms.push_back((std::stod(text) - start) * 1000);
  }
  std::sort(ms.begin(), ms.end());
  printf("start to first presented frame: median %.1f ms, min %.1f, max %.1f (%d runs)\n",
         Median(ms), ms.front(), ms.back(), runs);
  return 0;
}

// ---- idle ----

double CpuSecondsOfSelf() {
  rusage ru;
  getrusage(RUSAGE_SELF, &ru);
  return double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
         double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) * 1e-6;
}

// utime + stime of another process, from /proc (clock ticks).
double CpuSecondsOf(long pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  size_t close_paren = line.rfind(')');
  if (close_paren == std::string::npos) {
    return NAN;
  }
  std::istringstream fields(line.substr(close_paren + 2));
  std::string field;
  double utime = 0, stime = 0;
  for (int i = 3; fields >> field; i++) {
    if (i == 14) {
      utime = std::stod(field);
    } else if (i == 15) {
      stime = std::stod(field);
      break;
    }
  }
  return (utime + stime) / double(sysconf(_SC_CLK_TCK));
}

struct Idle {
  double seconds = 10;
  int sprites = 0;
  EngineTexture *texture = nullptr;
  std::string png;
  long xserver = 0;
  double start = 0, cpu_start = 0, server_start = 0;
  std::vector<uint32_t> fps;
} idle;

void IdleTimer() {
  double now = MonotonicSeconds();
  if (idle.start == 0) {
    // Measure from the first tick: start-up is not idling.
    idle.start = now;
    idle.cpu_start = CpuSecondsOfSelf();
    idle.server_start = idle.xserver ? CpuSecondsOf(idle.xserver) : 0;
    return;
  }
  static double last_fps_sample;
  if (now - last_fps_sample >= 1.0) {
    last_fps_sample = now;
    idle.fps.push_back(zgl_Get(ZGL_FPS));
  }
  if (now - idle.start >= idle.seconds) {
    double wall = now - idle.start;
    double cpu = CpuSecondsOfSelf() - idle.cpu_start;
    uint32_t low = idle.fps.size() > 1 ? *std::min_element(idle.fps.begin() + 1, idle.fps.end())
                                       : idle.fps.back();
    printf(
        "window with %d sprites at %u frames/s (lowest after the first second: %u): %.1f%% of"
        " a core over %.1f s\n",
        idle.sprites, idle.fps.back(), low, 100 * cpu / wall, wall);
    if (idle.xserver) {
      double server = CpuSecondsOf(idle.xserver) - idle.server_start;
      printf("X server meanwhile: %.1f%% of a core\n", 100 * server / wall);
    }
    zgl_Exit();
  }
}

void IdleLoad() {
  if (idle.sprites > 0) {
    idle.texture = tex_LoadFromFile(idle.png.c_str(), TEX_NO_COLORKEY, TEX_DEFAULT_2D);
  }
}

void IdleDraw() {
  // A frame with a little on it, as a menu screen would have.
  pr2d_Rect(100, 100, 200, 40, 0x3060A0, 255, PR2D_FILL);
  pr2d_Line(0, 0, 1023, 767, 0xFFFFFF, 255, 0);
  static int frame;
  Layout(idle.sprites, frame++, bench.layout);
  for (const Sprite &s : bench.layout) {
    ssprite2d_Draw(idle.texture, s.x, s.y, 50, 50, s.angle, 255, FX_BLEND);
  }
}

int RunIdle(double seconds, int sprites, long xserver) {
  idle.seconds = seconds;
  idle.sprites = sprites;
  idle.xserver = xserver;
  if (sprites > 0) {
    idle.png = WriteSpritePng();
  }
  zgl_Reg(ZGL_EVENT_LOAD, reinterpret_cast<void *>(IdleLoad));
  scr_SetOptions(1024, 768, 0, false, true);
  wnd_SetCaption("zengl_bench idle");
  zgl_Reg(ZGL_EVENT_DRAW, reinterpret_cast<void *>(IdleDraw));
  timer_Add(IdleTimer, 15);
  zgl_Init(0, 0);
  if (!idle.png.empty()) {
    remove(idle.png.c_str());
  }
  return 0;
}

}  // namespace

int main(int argc, char **argv) {
  std::string mode = argc > 1 ? argv[1] : "sprites";
  if (mode == "sprites") {
    return RunSprites(argc > 2 ? std::atof(argv[2]) : 0.5, argc > 3 ? std::atoi(argv[3]) : 8);
  }
  if (mode == "scaled") {
    return RunScaled(argc > 2 ? std::atof(argv[2]) : 1.0, argc > 3 ? std::atoi(argv[3]) : 6);
  }
  if (mode == "startup") {
    return RunStartup(argc > 2 ? std::atoi(argv[2]) : 9);
  }
  if (mode == "first-frame") {
    return RunFirstFrame();
  }
  if (mode == "idle") {
    return RunIdle(argc > 2 ? std::atof(argv[2]) : 10, argc > 3 ? std::atoi(argv[3]) : 0,
                   argc > 4 ? std::atol(argv[4]) : 0);
  }
  fprintf(stderr,
          "usage: zengl_bench [sprites [s [rounds]] | scaled [s [rounds]] | startup [runs] |"
          " idle [s [n [xserver-pid]]]]\n");
  return 2;
}
