/* A Windows helper of the tests under Wine: reads a shortcut (.lnk) as the
 * shell does and writes what it starts, one line each:
 *
 *   target C:\Program Files\Tarvo\proto_a.exe
 *   arguments
 *   workdir C:\Program Files\Tarvo
 *   icon C:\Program Files\Tarvo\proto_a.exe,0
 *   description Tarvo proto_a
 *
 * Ends with status 0, or 1 when the file is no shortcut the shell reads. */
#define COBJMACROS
#include <objbase.h>
#include <shobjidl.h>
#include <stdio.h>
#include <wchar.h>
#include <windows.h>

/* Writes "label text" (the text as UTF-8), or the label alone when the
 * text is empty. */
static void PrintLine(const char *label, const wchar_t *text) {
  char out[1024];
  int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, out, sizeof out, NULL, NULL);
  printf("%s%s%s\n", label, n > 1 ? " " : "", n > 0 ? out : "?");
}

int main(void) {
  int argc = 0;
  wchar_t **argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argv == NULL || argc != 2) {
    fprintf(stderr, "usage: shortcut_probe FILE.lnk\n");
    return 2;
  }
  if (FAILED(CoInitialize(NULL))) return 1;
  IShellLinkW *link = NULL;
  IPersistFile *file = NULL;
  int status = 1;
  if (SUCCEEDED(CoCreateInstance(&CLSID_ShellLink, NULL, CLSCTX_INPROC_SERVER, &IID_IShellLinkW,
                                 (void **)&link)) &&
      SUCCEEDED(IShellLinkW_QueryInterface(link, &IID_IPersistFile, (void **)&file)) &&
      SUCCEEDED(IPersistFile_Load(file, argv[1], STGM_READ))) {
    wchar_t text[MAX_PATH] = L"";
    wchar_t icon[MAX_PATH + 16] = L"";
    int index = 0;
    IShellLinkW_GetPath(link, text, MAX_PATH, NULL, SLGP_RAWPATH);
    PrintLine("target", text);
    text[0] = 0;
    IShellLinkW_GetArguments(link, text, MAX_PATH);
    PrintLine("arguments", text);
    text[0] = 0;
    IShellLinkW_GetWorkingDirectory(link, text, MAX_PATH);
    PrintLine("workdir", text);
    text[0] = 0;
    IShellLinkW_GetIconLocation(link, text, MAX_PATH, &index);
    swprintf(icon, MAX_PATH + 16, L"%ls,%d", text, index);
    PrintLine("icon", icon);
    text[0] = 0;
    IShellLinkW_GetDescription(link, text, MAX_PATH);
    PrintLine("description", text);
    status = 0;
  } else {
    printf("not a shortcut\n");
  }
  if (file != NULL) IPersistFile_Release(file);
  if (link != NULL) IShellLinkW_Release(link);
  CoUninitialize();
  return status;
}
