// Helpers shared by the engine library's tests: a headless window whose
// pixels can be read back, child processes with a deadline (for everything
// that runs the loop or ends the process), capture of stderr, scratch
// files and a small ZFI font writer.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace zengl_test {

// Selects SDL's offscreen video driver, so that no display is needed, and
// the given renderer; "default" asks for none, leaving the choice to the
// library as in the programs. With ZENGL_TEST_VIDEO set (x11, under the
// private server of with-xvfb.sh) that video driver is used instead.
void UseHeadlessVideo(const char *render_driver = "software");

// The renderers the pixel tests run on: SDL's software and OpenGL ones, and
// the library's default, which is what players get.
extern const char *const kRenderers[3];

// Opens the window at the given canvas size on the renderer named as in
// UseHeadlessVideo. Returns "" when that renderer was made, otherwise why
// not; RendererRequired says whether the test must then fail or may skip.
std::string OpenOnRenderer(const char *renderer, int width, int height);
// Closes the window and forgets the input it had, as the loop does when it
// ends.
void CloseWindow();
// The software renderer can always be made; under ZENGL_TEST_VIDEO every
// renderer must be, above all the default one: that run exists to read
// back what ships.
bool RendererRequired(const char *renderer);

// A test run once per renderer (instantiate it with ValuesIn(kRenderers)
// and RendererName). Open makes the window: a renderer that cannot be made
// fails the test where RendererRequired says so and skips it otherwise,
// so a caller checks IsSkipped() and HasFatalFailure() after it. The
// window closes after the test.
class OnRenderer : public ::testing::TestWithParam<const char *> {
 protected:
  void Open(int width, int height);
  void TearDown() override;
  bool opened_ = false;
};
std::string RendererName(const ::testing::TestParamInfo<const char *> &info);

// The window's pixels as 0xAARRGGBB, row by row.
struct Image {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  uint32_t At(int x, int y) const { return pixels[size_t(y) * width + x]; }
  // Colour without alpha (the window's alpha carries no meaning).
  uint32_t Rgb(int x, int y) const { return At(x, y) & 0xFFFFFF; }
};
Image ReadWindow();

struct Box {
  int left, top, right, bottom;  // inclusive; left > right when empty
};
std::ostream &operator<<(std::ostream &os, const Box &b);

// The smallest box around every pixel brighter than `threshold` in any
// channel.
Box LitBox(const Image &image, int threshold = 40);

// Mouse events as SDL reports them, in window coordinates, handed to the
// library's event pump at once.
void PushMouseMotion(int x, int y);
void PushMouseButton(uint8_t button, int x, int y);

// Changes the window's size as a user dragging its corner would, handles
// events until the renderer's output has that size (with a deadline: a
// display server applies it when it gets to it), then presents a frame.
::testing::AssertionResult ResizeWindow(int width, int height);

// A colour in the failure messages: "#RRGGBB".
std::string Hex(uint32_t rgb);

// Child process with a deadline. body runs in the child, which then exits
// with status 0 unless body ends the process itself. Whatever the child
// writes to stdout and stderr is collected. while_running is called in the
// parent with the child's pid and its stdout so far, until it returns true
// (for signals sent at the right moment).
struct ChildResult {
  bool timed_out = false;
  bool exited = false;
  int exit_code = -1;
  int signal = 0;
  std::string out, err;
};
ChildResult RunChild(const std::function<void()> &body, int timeout_ms = 20000,
                     const std::function<bool(pid_t, const std::string &)> &while_running = {});

// Writes a line to stdout at once (unbuffered), for children to report.
void Say(const std::string &line);

// Runs fn with stderr sent to a file and returns what was written there.
std::string CaptureStderr(const std::function<void()> &fn);

// A fresh directory that lives as long as the test binary.
std::string ScratchDir();
void WriteFile(const std::string &path, const std::vector<uint8_t> &bytes);
std::vector<uint8_t> ReadFile(const std::string &path);

// Saves a PNG whose left half is `left` and right half `right` (opaque).
void WriteTwoColourPng(const std::string &path, int w, int h, uint32_t left, uint32_t right);

// A ZFI font image (docs/font-format.md) with one glyph per entry, each
// glyph's picture fully covered.
struct GlyphSpec {
  uint8_t code;
  uint8_t w, h;
  int8_t xoff, yoff;
  uint16_t advance64;
  // Columns from this one on are left uncovered (a glyph with an edge
  // inside its picture).
  uint8_t covered_w = 255;
};
std::vector<uint8_t> MakeZfi(uint16_t line_height, uint16_t ascent,
                             const std::vector<GlyphSpec> &glyphs);

}  // namespace zengl_test
