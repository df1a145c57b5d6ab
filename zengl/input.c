/* Keyboard and mouse as the interface reports them: presses and clicks
 * remembered until cleared, PC set-1 scan codes, the pointer's position
 * and the reading of typed text as Windows-1251 bytes. Fed by the loop's
 * SDL events; the window (video.c) says where the canvas is in it. */
#include "input.h"

#include <stdlib.h>
#include <string.h>

#include "abi/utf8.h"
#include "codepage.h"
#include "exports.h"
#include "video.h"

static struct {
  bool pressed[256]; /* by set-1 scan code */
  bool clicked[3];
  int32_t x, y;
  bool reading;
  char *text; /* Windows-1251, NUL-terminated, at most max bytes */
  size_t len, cap, max;
} in;

/* PC set-1 codes by key position (SDL scan codes are USB usage ids); keys
 * without a one-byte code stay 0. The keypad's Enter reports the main
 * Enter's code. */
static const uint8_t kSetOne[SDL_NUM_SCANCODES] = {
    [SDL_SCANCODE_ESCAPE] = 0x01,
    [SDL_SCANCODE_1] = 0x02,
    [SDL_SCANCODE_2] = 0x03,
    [SDL_SCANCODE_3] = 0x04,
    [SDL_SCANCODE_4] = 0x05,
    [SDL_SCANCODE_5] = 0x06,
    [SDL_SCANCODE_6] = 0x07,
    [SDL_SCANCODE_7] = 0x08,
    [SDL_SCANCODE_8] = 0x09,
    [SDL_SCANCODE_9] = 0x0A,
    [SDL_SCANCODE_0] = 0x0B,
    [SDL_SCANCODE_MINUS] = 0x0C,
    [SDL_SCANCODE_EQUALS] = 0x0D,
    [SDL_SCANCODE_BACKSPACE] = 0x0E,
    [SDL_SCANCODE_TAB] = 0x0F,
    [SDL_SCANCODE_Q] = 0x10,
    [SDL_SCANCODE_W] = 0x11,
    [SDL_SCANCODE_E] = 0x12,
    [SDL_SCANCODE_R] = 0x13,
    [SDL_SCANCODE_T] = 0x14,
    [SDL_SCANCODE_Y] = 0x15,
    [SDL_SCANCODE_U] = 0x16,
    [SDL_SCANCODE_I] = 0x17,
    [SDL_SCANCODE_O] = 0x18,
    [SDL_SCANCODE_P] = 0x19,
    [SDL_SCANCODE_LEFTBRACKET] = 0x1A,
    [SDL_SCANCODE_RIGHTBRACKET] = 0x1B,
    [SDL_SCANCODE_RETURN] = 0x1C,
    [SDL_SCANCODE_KP_ENTER] = 0x1C,
    [SDL_SCANCODE_LCTRL] = 0x1D,
    [SDL_SCANCODE_A] = 0x1E,
    [SDL_SCANCODE_S] = 0x1F,
    [SDL_SCANCODE_D] = 0x20,
    [SDL_SCANCODE_F] = 0x21,
    [SDL_SCANCODE_G] = 0x22,
    [SDL_SCANCODE_H] = 0x23,
    [SDL_SCANCODE_J] = 0x24,
    [SDL_SCANCODE_K] = 0x25,
    [SDL_SCANCODE_L] = 0x26,
    [SDL_SCANCODE_SEMICOLON] = 0x27,
    [SDL_SCANCODE_APOSTROPHE] = 0x28,
    [SDL_SCANCODE_GRAVE] = 0x29,
    [SDL_SCANCODE_LSHIFT] = 0x2A,
    [SDL_SCANCODE_BACKSLASH] = 0x2B,
    [SDL_SCANCODE_Z] = 0x2C,
    [SDL_SCANCODE_X] = 0x2D,
    [SDL_SCANCODE_C] = 0x2E,
    [SDL_SCANCODE_V] = 0x2F,
    [SDL_SCANCODE_B] = 0x30,
    [SDL_SCANCODE_N] = 0x31,
    [SDL_SCANCODE_M] = 0x32,
    [SDL_SCANCODE_COMMA] = 0x33,
    [SDL_SCANCODE_PERIOD] = 0x34,
    [SDL_SCANCODE_SLASH] = 0x35,
    [SDL_SCANCODE_RSHIFT] = 0x36,
    [SDL_SCANCODE_KP_MULTIPLY] = 0x37,
    [SDL_SCANCODE_LALT] = 0x38,
    [SDL_SCANCODE_SPACE] = 0x39,
    [SDL_SCANCODE_CAPSLOCK] = 0x3A,
    [SDL_SCANCODE_F1] = 0x3B,
    [SDL_SCANCODE_F2] = 0x3C,
    [SDL_SCANCODE_F3] = 0x3D,
    [SDL_SCANCODE_F4] = 0x3E,
    [SDL_SCANCODE_F5] = 0x3F,
    [SDL_SCANCODE_F6] = 0x40,
    [SDL_SCANCODE_F7] = 0x41,
    [SDL_SCANCODE_F8] = 0x42,
    [SDL_SCANCODE_F9] = 0x43,
    [SDL_SCANCODE_F10] = 0x44,
    [SDL_SCANCODE_NUMLOCKCLEAR] = 0x45,
    [SDL_SCANCODE_SCROLLLOCK] = 0x46,
    [SDL_SCANCODE_KP_7] = 0x47,
    [SDL_SCANCODE_KP_8] = 0x48,
    [SDL_SCANCODE_KP_9] = 0x49,
    [SDL_SCANCODE_KP_MINUS] = 0x4A,
    [SDL_SCANCODE_KP_4] = 0x4B,
    [SDL_SCANCODE_KP_5] = 0x4C,
    [SDL_SCANCODE_KP_6] = 0x4D,
    [SDL_SCANCODE_KP_PLUS] = 0x4E,
    [SDL_SCANCODE_KP_1] = 0x4F,
    [SDL_SCANCODE_KP_2] = 0x50,
    [SDL_SCANCODE_KP_3] = 0x51,
    [SDL_SCANCODE_KP_0] = 0x52,
    [SDL_SCANCODE_KP_PERIOD] = 0x53,
    [SDL_SCANCODE_F11] = 0x57,
    [SDL_SCANCODE_F12] = 0x58,
};

static bool Reserve(size_t len) {
  if (len + 1 <= in.cap) {
    return true;
  }
  size_t cap = in.cap < 32 ? 32 : in.cap;
  while (cap < len + 1) {
    cap *= 2;
  }
  char *grown = realloc(in.text, cap);
  if (grown == NULL) {
    return false;
  }
  in.text = grown;
  in.cap = cap;
  return true;
}

static void AppendTyped(const char *utf8) {
  size_t size = strlen(utf8);
  for (size_t pos = 0; pos < size;) {
    int32_t cp = utf8_next(utf8, size, &pos);
    uint8_t byte = cp < 0 ? 0 : zgl_cp1251_from_unicode((uint32_t)cp);
    /* Control characters are keys, not text; 0 means "not in the page" (or
     * not a character at all). */
    if (byte < 0x20 || byte == 0x7F) {
      continue;
    }
    if (in.len >= in.max || !Reserve(in.len + 1)) {
      return;
    }
    in.text[in.len++] = (char)byte;
    in.text[in.len] = 0;
  }
}

static void HandleKeyDown(const SDL_KeyboardEvent *key) {
  if (in.reading && key->keysym.scancode == SDL_SCANCODE_BACKSPACE && in.len > 0) {
    /* Held Backspace keeps deleting, as it does in any text field. */
    in.text[--in.len] = 0;
  }
  if (key->repeat != 0) {
    return;
  }
  SDL_Scancode sc = key->keysym.scancode;
  uint8_t code = sc >= 0 && sc < SDL_NUM_SCANCODES ? kSetOne[sc] : 0;
  if (code != 0) {
    in.pressed[code] = true;
  }
}

/* True when (x, y) in the window is over the canvas, which then becomes
 * the pointer's position. Over a bar, or outside the window (where SDL
 * keeps reporting the pointer while a button is held), the last position
 * over the canvas stays. */
static bool MovePointer(int32_t x, int32_t y) {
  return zgl_video_pointer_to_canvas(x, y, &in.x, &in.y);
}

void zgl_input_handle_event(const SDL_Event *event) {
  switch (event->type) {
    case SDL_KEYDOWN:
      HandleKeyDown(&event->key);
      break;
    case SDL_TEXTINPUT:
      if (in.reading) {
        AppendTyped(event->text.text);
      }
      break;
    case SDL_MOUSEMOTION:
      MovePointer(event->motion.x, event->motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (!MovePointer(event->button.x, event->button.y)) {
        break; /* a click on a bar is no click on the canvas */
      }
      if (event->button.button == SDL_BUTTON_LEFT) {
        in.clicked[M_BLEFT] = true;
      } else if (event->button.button == SDL_BUTTON_MIDDLE) {
        in.clicked[M_BMIDDLE] = true;
      } else if (event->button.button == SDL_BUTTON_RIGHT) {
        in.clicked[M_BRIGHT] = true;
      }
      break;
    default:
      break;
  }
}

void zgl_input_reset(void) {
  key_ClearState();
  mouse_ClearState();
  in.x = 0;
  in.y = 0;
  in.reading = false;
  in.len = 0;
  if (in.text != NULL) {
    in.text[0] = 0;
  }
}

bool key_Press(uint8_t scancode) { return in.pressed[scancode]; }

void key_ClearState(void) { memset(in.pressed, 0, sizeof in.pressed); }

void key_BeginReadText(const char *text, uint32_t max_symbols) {
  if (text == NULL) {
    text = "";
  }
  size_t len = strlen(text);
  if (len > max_symbols) {
    len = max_symbols;
  }
  if (!Reserve(len)) {
    return;
  }
  memcpy(in.text, text, len);
  in.text[len] = 0;
  in.len = len;
  in.max = max_symbols;
  in.reading = true;
  /* Desktop SDL starts text input with the video system; say it anyway, in
   * case something stopped it. */
  SDL_StartTextInput();
}

/* Returned when even a one-byte copy cannot be made: the interface
 * promises a text, never NULL, and zgl_FreeMem knows to leave it alone. */
static char kEmptyText[1] = "";

char *key_GetText(void) {
  size_t len = in.reading ? in.len : 0;
  char *copy = malloc(len + 1);
  if (copy == NULL) {
    return kEmptyText;
  }
  if (len > 0) {
    memcpy(copy, in.text, len);
  }
  copy[len] = 0;
  return copy;
}

void zgl_FreeMem(void *mem) {
  if (mem != kEmptyText) {
    free(mem);
  }
}

int32_t mouse_X(void) { return in.x; }

int32_t mouse_Y(void) { return in.y; }

bool mouse_Click(uint8_t button) { return button < 3 && in.clicked[button]; }

void mouse_ClearState(void) { memset(in.clicked, 0, sizeof in.clicked); }
