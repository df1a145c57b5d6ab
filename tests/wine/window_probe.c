/* A Windows helper of the tests under Wine: writes what the visible
 * top-level windows whose title begins with a given text show (NSIS adds a
 * page's caption to a wizard's title) (any process of the same Wine
 * prefix), as a player reads them: one block per window, the window first,
 * then each visible control inside it, one line each, in their order:
 *
 *   window 497x360 owner none      its size; a message box has no page
 *   window 497x360 pages           a wizard: its pages are dialogs in it
 *   icon                           a picture of an icon
 *   text Welcome to Tarvo Setup    a static text
 *   button Next >                  a push button (without its & marks)
 *   checkbox on Start Tarvo        a check box, ticked or not ("off")
 *   edit C:\Program Files\Tarvo    a text field
 *   richedit MIT License           a rich text's first line
 *
 * Texts are written as UTF-8. It only looks, once; the test polls it and
 * presses the keys. Ends with status 0 when a window was found, 1 when
 * none is up. */
#include <stdio.h>
#include <string.h>
#include <wchar.h>
#include <windows.h>

static const wchar_t *wanted;
static int windows;

/* Writes a text as UTF-8 on one line: each line break as a space. */
static void PrintWide(const wchar_t *text) {
  wchar_t line[1024];
  size_t used = 0;
  for (; *text != 0 && used + 1 < 1024; ++text) {
    if (*text == L'\r') continue;
    line[used++] = *text == L'\n' ? L' ' : *text;
  }
  line[used] = 0;
  char out[2048];
  int n = WideCharToMultiByte(CP_UTF8, 0, line, -1, out, sizeof out, NULL, NULL);
  fputs(n > 0 ? out : "?", stdout);
}

/* A button's text without the & that marks its access key. */
static void DropAccessMarks(wchar_t *text) {
  wchar_t *to = text;
  for (const wchar_t *from = text; *from != 0; ++from) {
    if (*from == L'&' && from[1] != 0) ++from;
    *to++ = *from;
  }
  *to = 0;
}

static BOOL CALLBACK DescribeControl(HWND control, LPARAM unused) {
  (void)unused;
  wchar_t cls[64] = L"";
  wchar_t text[1024] = L"";
  if (!IsWindowVisible(control)) return TRUE;
  GetClassNameW(control, cls, 64);
  /* GetWindowText reads no text field of another process; the message
   * does. */
  DWORD_PTR copied = 0;
  SendMessageTimeoutW(control, WM_GETTEXT, 1024, (LPARAM)text, SMTO_ABORTIFHUNG, 2000, &copied);
  LONG style = GetWindowLongW(control, GWL_STYLE);
  if (lstrcmpiW(cls, L"Static") == 0) {
    if ((style & SS_TYPEMASK) == SS_ICON) {
      printf("icon\n");
    } else if (text[0] != 0) {
      printf("text ");
      PrintWide(text);
      printf("\n");
    }
  } else if (lstrcmpiW(cls, L"Button") == 0) {
    LONG kind = style & BS_TYPEMASK;
    DropAccessMarks(text);
    if (kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX) {
      printf("checkbox %s ",
             SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED ? "on" : "off");
    } else if (kind == BS_GROUPBOX) {
      printf("group ");
    } else {
      printf("button ");
    }
    PrintWide(text);
    printf("\n");
  } else if (lstrcmpiW(cls, L"Edit") == 0) {
    printf("edit ");
    PrintWide(text);
    printf("\n");
  } else if (wcsncmp(cls, L"RichEdit", 8) == 0 || wcsncmp(cls, L"RICHEDIT", 8) == 0) {
    wchar_t *end = wcspbrk(text, L"\r\n");
    if (end != NULL) *end = 0;
    printf("richedit ");
    PrintWide(text);
    printf("\n");
  }
  return TRUE;
}

/* Whether a window holds a dialog of its own: a wizard's pages. */
static BOOL CALLBACK FindPage(HWND child, LPARAM found) {
  wchar_t cls[16] = L"";
  GetClassNameW(child, cls, 16);
  if (lstrcmpW(cls, L"#32770") == 0) {
    *(BOOL *)found = TRUE;
    return FALSE;
  }
  return TRUE;
}

static BOOL CALLBACK DescribeWindow(HWND window, LPARAM unused) {
  (void)unused;
  wchar_t title[256] = L"";
  if (!IsWindowVisible(window) || GetWindowTextW(window, title, 256) == 0 ||
      wcsncmp(title, wanted, wcslen(wanted)) != 0) {
    return TRUE;
  }
  RECT r;
  GetWindowRect(window, &r);
  BOOL pages = FALSE;
  EnumChildWindows(window, FindPage, (LPARAM)&pages);
  printf("window %ldx%ld %s\n", r.right - r.left, r.bottom - r.top,
         pages                                 ? "pages"
         : GetWindow(window, GW_OWNER) != NULL ? "owner yes"
                                               : "owner none");
  EnumChildWindows(window, DescribeControl, 0);
  ++windows;
  return TRUE;
}

int main(void) {
  int argc = 0;
  wchar_t **argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argv == NULL || argc != 2) {
    fprintf(stderr, "usage: window_probe TITLE\n");
    return 2;
  }
  wanted = argv[1];
  EnumWindows(DescribeWindow, 0);
  fflush(stdout);
  return windows > 0 ? 0 : 1;
}
