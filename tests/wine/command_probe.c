/* A Windows helper of the tests under Wine: runs a command line as Windows
 * runs an uninstall entry's (CreateProcess with the line exactly as given,
 * no quotes added or taken away), waits for the program and ends with its
 * status. The command line is the one argument:
 *
 *   command_probe.exe '"C:\Program Files\Tarvo\uninstall.exe" /S _?=C:\Program Files\Tarvo'
 *
 * (wine, started with the words of such a line, would quote each word
 * that holds a space; an uninstaller looks for " _?=" unquoted.) Ends with
 * 255 when the program cannot be started. */
#include <stdio.h>
#include <wchar.h>
#include <windows.h>

int main(void) {
  int argc = 0;
  wchar_t **argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argv == NULL || argc != 2) {
    fprintf(stderr, "usage: command_probe 'COMMAND LINE'\n");
    return 255;
  }
  STARTUPINFOW startup;
  ZeroMemory(&startup, sizeof startup);
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process;
  if (!CreateProcessW(NULL, argv[1], NULL, NULL, FALSE, 0, NULL, NULL, &startup, &process)) {
    fprintf(stderr, "command_probe: cannot start it (error %lu)\n", GetLastError());
    return 255;
  }
  DWORD status = 255;
  WaitForSingleObject(process.hProcess, INFINITE);
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return (int)status;
}
