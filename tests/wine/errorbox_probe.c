/* A Windows helper of the end-to-end tests under Wine: waits for a message
 * box titled "Error" (any process of the same Wine prefix) and writes what
 * it shows, one line each: "owner none" or "owner yes", then "icon" for an
 * icon control and "text <...>" for each text control (in UTF-8, its line
 * breaks kept). Ends with status 0
 * when a box was found, 1 when none came within the milliseconds given as
 * the one argument (default 20000). It only looks; the test closes the box
 * with a key, as a user would. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

/* What the box's controls show, one line each, in their order. */
static char found[2048];

static BOOL CALLBACK DescribeControl(HWND control, LPARAM unused) {
  (void)unused;
  char cls[64] = "";
  wchar_t wide[512] = L"";
  char text[1024] = "";
  GetClassNameA(control, cls, sizeof cls);
  if (lstrcmpiA(cls, "Static") != 0) {
    return TRUE;
  }
  LONG style = GetWindowLongA(control, GWL_STYLE);
  size_t used = strlen(found);
  if ((style & SS_TYPEMASK) == SS_ICON) {
    snprintf(found + used, sizeof found - used, "icon\n");
  } else if (GetWindowTextW(control, wide, sizeof wide / sizeof *wide) > 0 &&
             WideCharToMultiByte(CP_UTF8, 0, wide, -1, text, sizeof text, NULL, NULL) > 0) {
    snprintf(found + used, sizeof found - used, "text %s\n", text);
  }
  return TRUE;
}

int main(int argc, char **argv) {
  DWORD limit = argc > 1 ? (DWORD)strtoul(argv[1], NULL, 10) : 20000;
  DWORD start = GetTickCount();
  /* "#32770" is the class of every dialog, the message box's included. The
   * box shows before its controls have their texts: look until one has. */
  for (;;) {
    HWND box = FindWindowA("#32770", "Error");
    if (box != NULL && IsWindowVisible(box)) {
      found[0] = 0;
      EnumChildWindows(box, DescribeControl, 0);
      if (strstr(found, "text ") != NULL) {
        printf("owner %s\n%s", GetWindow(box, GW_OWNER) != NULL ? "yes" : "none", found);
        fflush(stdout);
        return 0;
      }
    }
    if (GetTickCount() - start > limit) {
      printf("no box\n");
      return 1;
    }
    Sleep(50);
  }
}
