// Input through SDL's event queue: events pushed with SDL_PushEvent and
// read by the loop's own event pump reach key_Press (by PC set-1 code),
// mouse_Click, the pointer position and the text reading, each press once
// per clear, auto-repeat ignored.
#include <gtest/gtest.h>
#include <iconv.h>

#include <functional>
#include <string>
#include <vector>

#include "support.h"
#include "zengl/exports.h"
#include "zengl/loop.h"
#include "zengl/video.h"

namespace {

using namespace zengl_test;

// Fixture giving each test a fresh 320 x 200 window and helpers that feed synthetic SDL events to
// the library. Key and Type push one event and pump the queue at once, so a test can assert on its
// next line. What is pressed, clicked or typed is kept by the library, not by the fixture, and is
// read back through the exported calls.
class Input : public ::testing::Test {
 protected:
  void SetUp() override {
    UseHeadlessVideo();
    scr_SetOptions(320, 200, 0, false, false);
    ASSERT_TRUE(zgl_video_open());
    zgl_poll_events();  // whatever the new window announced
    // Clearing comes after the pump, so that nothing recorded while the window opened counts as a
    // press in the test body.
    key_ClearState();
    mouse_ClearState();
  }
  void TearDown() override { CloseWindow(); }

  // A nonzero repeat marks the event as auto-repeat of a held key. SDL_PushEvent copies the event,
  // so a local one is enough.
  static void Key(SDL_Scancode sc, Uint32 type = SDL_KEYDOWN, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat;
    e.key.keysym.scancode = sc;
    e.key.keysym.sym = SDL_GetKeyFromScancode(sc);
    SDL_PushEvent(&e);
    zgl_poll_events();
  }
  static void Button(Uint8 button, int x, int y) { PushMouseButton(button, x, y); }
  static void Motion(int x, int y) { PushMouseMotion(x, y); }
  // The text goes into the event's fixed-size buffer and SDL_strlcpy cuts what does not fit, so
  // keep the strings short.
  static void Type(const std::string &utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, utf8.c_str(), sizeof e.text.text);
    SDL_PushEvent(&e);
    zgl_poll_events();
  }
  // The returned string belongs to the caller and goes back through zgl_FreeMem. A null result
  // becomes "<NULL>", so it cannot pass for an empty text.
  static std::string Text() {
    char *copy = key_GetText();
    std::string text = copy != nullptr ? copy : "<NULL>";
    zgl_FreeMem(copy);
    return text;
  }
  // Scans all 256 codes in ascending order, so comparing with a one-element list proves both that
  // the code is set and that no other is.
  static std::vector<int> PressedCodes() {
    std::vector<int> codes;
    for (int code = 0; code < 256; code++) {
      if (key_Press(uint8_t(code))) {
        codes.push_back(code);
      }
    }
    return codes;
  }
};

struct KeyCase {
  SDL_Scancode key;
  int set_one;
};

// Return and keypad Enter both expect 0x1C: the two keys are not told apart.
const KeyCase kKeys[] = {
    {SDL_SCANCODE_ESCAPE, 0x01}, {SDL_SCANCODE_RETURN, 0x1C},    {SDL_SCANCODE_KP_ENTER, 0x1C},
    {SDL_SCANCODE_SPACE, 0x39},  {SDL_SCANCODE_A, 0x1E},         {SDL_SCANCODE_Q, 0x10},
    {SDL_SCANCODE_M, 0x32},      {SDL_SCANCODE_Z, 0x2C},         {SDL_SCANCODE_P, 0x19},
    {SDL_SCANCODE_L, 0x26},      {SDL_SCANCODE_1, 0x02},         {SDL_SCANCODE_9, 0x0A},
    {SDL_SCANCODE_0, 0x0B},      {SDL_SCANCODE_BACKSPACE, 0x0E},
};

TEST_F(Input, AKeyGoingDownIsPressedByItsSetOneCodeUntilCleared) {
  for (const KeyCase &k : kKeys) {
    SCOPED_TRACE(SDL_GetScancodeName(k.key));
    Key(k.key);
    EXPECT_EQ(PressedCodes(), std::vector<int>{k.set_one});
    Key(k.key, SDL_KEYUP);
    EXPECT_EQ(PressedCodes(), std::vector<int>{k.set_one}) << "release must not clear it";
    // Also needed by the next round of the loop, which expects its own code alone.
    key_ClearState();
    EXPECT_EQ(PressedCodes(), std::vector<int>{}) << "cleared";
    zgl_poll_events();
    EXPECT_EQ(PressedCodes(), std::vector<int>{}) << "reported once per press";
  }
}

TEST_F(Input, AutoRepeatDoesNotCountAsGoingDown) {
  Key(SDL_SCANCODE_RETURN);
  key_ClearState();
  // The key is still down from the first press, so these two events are what holding it produces
  // after the clear.
  Key(SDL_SCANCODE_RETURN, SDL_KEYDOWN, 1);
  Key(SDL_SCANCODE_RETURN, SDL_KEYDOWN, 1);
  EXPECT_FALSE(key_Press(K_ENTER));
  // A release followed by a new press must count again, which shows that only repeats are ignored
  // and not the key itself.
  Key(SDL_SCANCODE_RETURN, SDL_KEYUP);
  Key(SDL_SCANCODE_RETURN);
  EXPECT_TRUE(key_Press(K_ENTER));
}

// Such keys must leave the whole table unset rather than land on a default code such as 0.
TEST_F(Input, KeysWithoutASetOneCodeAreIgnored) {
  Key(SDL_SCANCODE_UP);
  Key(SDL_SCANCODE_APPLICATION);
  EXPECT_EQ(PressedCodes(), std::vector<int>{});
}

struct ButtonCase {
  Uint8 sdl_button;
  uint8_t index;
};

TEST_F(Input, EachButtonIsClickedUntilCleared) {
  for (ButtonCase b :
       {ButtonCase{SDL_BUTTON_LEFT, M_BLEFT}, ButtonCase{SDL_BUTTON_MIDDLE, M_BMIDDLE},
        ButtonCase{SDL_BUTTON_RIGHT, M_BRIGHT}}) {
    SCOPED_TRACE(int(b.index));
    Button(b.sdl_button, 10, 10);
    for (uint8_t i = 0; i < 3; i++) {
      EXPECT_EQ(mouse_Click(i), i == b.index) << "button " << int(i);
    }
    // A pump without new events must not drop a click that has not been cleared.
    zgl_poll_events();
    EXPECT_TRUE(mouse_Click(b.index));
    mouse_ClearState();
    EXPECT_FALSE(mouse_Click(b.index));
  }
  // An extra button must not show up under any index, and the indexes 3 and 255, beyond the three
  // buttons, must answer false.
  Button(SDL_BUTTON_X1, 10, 10);
  EXPECT_FALSE(mouse_Click(0) || mouse_Click(1) || mouse_Click(2) || mouse_Click(3) ||
               mouse_Click(255));
}

// The buttons are 0 to 2: any other number names none, whatever else the
// engine holds (keys down, the pointer somewhere, a text being read).
TEST_F(Input, NoNumberBeyondTheThreeButtonsIsEverClicked) {
  Key(SDL_SCANCODE_ESCAPE);
  Key(SDL_SCANCODE_RETURN);
  key_BeginReadText("typed", 20);
  Motion(301, 187);
  for (Uint8 button : {SDL_BUTTON_LEFT, SDL_BUTTON_MIDDLE, SDL_BUTTON_RIGHT, SDL_BUTTON_X1}) {
    Button(button, 301, 187);
  }
  for (int button = 0; button < 3; button++) {
    EXPECT_TRUE(mouse_Click(uint8_t(button))) << "button " << button;
  }
  for (int number = 3; number < 256; number++) {
    EXPECT_FALSE(mouse_Click(uint8_t(number))) << "number " << number;
  }
}

TEST_F(Input, ThePointerIsItsLastPositionOverTheWindow) {
  Motion(10, 20);
  EXPECT_EQ(mouse_X(), 10);
  EXPECT_EQ(mouse_Y(), 20);
  // The last pixel inside a 320 x 200 window. A button event carries a position too and moves the
  // pointer like a motion does.
  Button(SDL_BUTTON_LEFT, 319, 199);
  EXPECT_EQ(mouse_X(), 319);
  EXPECT_EQ(mouse_Y(), 199);
  // Dragged out of the window: SDL keeps reporting, the position stays.
  Motion(320, 50);
  Motion(-1, 50);
  Motion(50, 200);
  // A report outside on one axis is dropped whole: the valid 50 on the other axis is not taken
  // either.
  EXPECT_EQ(mouse_X(), 319);
  EXPECT_EQ(mouse_Y(), 199);
}

struct TypingStep {
  const char *what;
  std::function<void()> act;
  std::string text_after;  // Windows-1251
};

TEST_F(Input, TextReadingCollectsTypedCharactersUpToTheLimit) {
  // The rows run in order on one shared state, each continuing from the text the previous one
  // left, so they cannot be reordered freely. The limit counts characters, not UTF-8 bytes:
  // "abcd", Zhe and the euro sign fill a limit of 6 although they take 9 bytes in UTF-8. After two
  // Backspaces only "wx" of "wxyz" fits. A repeated Backspace does delete here, unlike repeats in
  // key_Press.
  const std::vector<TypingStep> steps = {
      {"start from a text", [] { key_BeginReadText("ab", 6); }, "ab"},
      {"ASCII", [] { Type("cd"); }, "abcd"},
      {"Cyrillic", [] { Type("\xD0\x96"); }, "abcd\xC6"},  // U+0416 Zhe
      {"outside the code page", [] { Type("\xE4\xB8\xAD\xF0\x9F\x98\x80"); }, "abcd\xC6"},
      {"euro sign", [] { Type("\xE2\x82\xAC"); }, "abcd\xC6\x88"},
      {"past the limit", [] { Type("xyz"); }, "abcd\xC6\x88"},
      {"Backspace", [] { Key(SDL_SCANCODE_BACKSPACE); }, "abcd\xC6"},
      {"held Backspace", [] { Key(SDL_SCANCODE_BACKSPACE, SDL_KEYDOWN, 1); }, "abcd"},
      {"up to the limit again", [] { Type("wxyz"); }, "abcdwx"},
      {"restart", [] { key_BeginReadText("", 3); }, ""},
      {"Backspace on nothing", [] { Key(SDL_SCANCODE_BACKSPACE); }, ""},
      {"control characters", [] { Type("\t\r\x7F"); }, ""},
      {"start text longer than the limit", [] { key_BeginReadText("long text", 4); }, "long"},
      {"no start text", [] { key_BeginReadText(nullptr, 2); }, ""},
      {"each character once", [] { Type("q"); }, "q"},
      // An overlong 'A', a surrogate, a lead byte without its continuation.
      {"malformed sequences", [] { Type("\xC1\x81\xED\xA0\x80\xC3("); }, "q("},
  };
  for (const TypingStep &step : steps) {
    step.act();
    EXPECT_EQ(Text(), step.text_after) << step.what;
  }
}

// The whole printable code page, checked against the C library's own
// Windows-1251 table.
TEST_F(Input, EveryPrintableCodePageCharacterIsReadAsItsByte) {
  iconv_t to_utf8 = iconv_open("UTF-8", "CP1251");
  if (to_utf8 == (iconv_t)-1) {
    GTEST_SKIP() << "the C library has no CP1251 converter";
  }
  // Starts at the space, since the control characters below it are not text.
  for (int byte = 0x20; byte <= 0xFF; byte++) {
    char in[2] = {char(byte), 0}, out[8] = {};
    // iconv advances the pointers it is given, so it gets copies. One byte of the zeroed output is
    // held back, which keeps the result terminated.
    char *in_p = in, *out_p = out;
    size_t in_left = 1, out_left = sizeof out - 1;
    if (iconv(to_utf8, &in_p, &in_left, &out_p, &out_left) == size_t(-1)) {
      continue;  // unassigned in the code page (0x98)
    }
    // Restarting for each byte keeps the expected text to a single character.
    key_BeginReadText("", 5);
    Type(out);
    // 0x7F converts without error but is a control character, so the reading must stay empty.
    EXPECT_EQ(Text(), byte == 0x7F ? std::string() : std::string(1, char(byte)))
        << "byte 0x" << std::hex << byte << " typed as " << out;
  }
  iconv_close(to_utf8);
}

}  // namespace
