/* A Windows helper of the tests under Wine: reads, with the functions
 * Explorer uses, a file's first icon and its version information, and with
 * the activation context Windows makes when it starts a program, what the
 * program's manifest says; writes them one line each:
 *
 *   icon 16x16/32 32x32/32 48x48/32 256x256/png
 *   dpiAware true/pm
 *   dpiAwareness PerMonitorV2, PerMonitor
 *   supportedOS {8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a} {1f676c76-...} ...
 *   runLevel asInvoker
 *   fileversion 0.1.0.0
 *   productversion 0.1.0.0
 *   type app
 *   translation 0409 04b0
 *   CompanyName=The Tarvo developers
 *   ...
 *
 * The icon line names each image of the first icon group as the image
 * itself says (a bitmap's size and bits per pixel, or a PNG's size), with
 * "(listed AxB)" after an image whose group entry says otherwise, and is
 * "icon none" without an icon; a file without a manifest gives "manifest
 * none", a setting it lacks "<name> missing". Strings missing from the version
 * information are written as "Name missing"; a file without any gives
 * "version none". Ends with status 0, or 1 when the file cannot be loaded
 * as a module at all. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>
#include <windows.h>

/* Writes a UTF-16 string as UTF-8. */
static void PrintWide(const wchar_t *text) {
  char out[1024];
  int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, out, sizeof out, NULL, NULL);
  fputs(n > 0 ? out : "?", stdout);
}

#pragma pack(push, 2)
typedef struct {
  BYTE Width, Height, Colors, Reserved;
  WORD Planes, BitCount;
  DWORD Bytes;
  WORD Id;
} GroupEntry;
typedef struct {
  WORD Reserved, Type, Count;
  GroupEntry Entries[1];
} GroupDir;
#pragma pack(pop)

static const void *Resource(HMODULE module, LPCWSTR name, LPCWSTR type, DWORD *size) {
  HRSRC found = FindResourceW(module, name, type);
  if (found == NULL) return NULL;
  HGLOBAL loaded = LoadResource(module, found);
  *size = SizeofResource(module, found);
  return loaded != NULL ? LockResource(loaded) : NULL;
}

static BOOL CALLBACK TakeFirst(HMODULE module, LPCWSTR type, LPWSTR name, LONG_PTR first) {
  (void)module;
  (void)type;
  /* A name given as a string lives only during the enumeration. */
  *(LPWSTR *)first = IS_INTRESOURCE(name) ? name : _wcsdup(name);
  return FALSE;
}

static DWORD BigEndian(const BYTE *at) {
  return (DWORD)at[0] << 24 | (DWORD)at[1] << 16 | (DWORD)at[2] << 8 | at[3];
}

static void PrintIcon(HMODULE module) {
  LPWSTR first = NULL;
  EnumResourceNamesW(module, (LPCWSTR)RT_GROUP_ICON, TakeFirst, (LONG_PTR)&first);
  DWORD size = 0;
  const GroupDir *group =
      first != NULL ? Resource(module, first, (LPCWSTR)RT_GROUP_ICON, &size) : NULL;
  if (group == NULL || size < 6) {
    printf("icon none\n");
    if (first != NULL && !IS_INTRESOURCE(first)) free(first);
    return;
  }
  printf("icon");
  for (WORD i = 0; i < group->Count && 6 + (i + 1) * sizeof(GroupEntry) <= size; ++i) {
    const GroupEntry *entry = &group->Entries[i];
    DWORD bytes = 0;
    const BYTE *image = Resource(module, MAKEINTRESOURCEW(entry->Id), (LPCWSTR)RT_ICON, &bytes);
    long w = -1, h = -1;
    if (image != NULL && bytes >= 24 && memcmp(image, "\x89PNG\r\n\x1a\n", 8) == 0) {
      w = (long)BigEndian(image + 16);
      h = (long)BigEndian(image + 20);
      printf(" %ldx%ld/png", w, h);
    } else if (image != NULL && bytes >= sizeof(BITMAPINFOHEADER)) {
      const BITMAPINFOHEADER *header = (const BITMAPINFOHEADER *)image;
      /* The height counts the colour and the mask bitmaps. */
      w = header->biWidth;
      h = header->biHeight / 2;
      printf(" %ldx%ld/%d", w, h, header->biBitCount);
    } else {
      printf(" unreadable");
    }
    /* A group entry stores 256 as 0. */
    long listedW = entry->Width != 0 ? entry->Width : 256;
    long listedH = entry->Height != 0 ? entry->Height : 256;
    if (listedW != w || listedH != h) printf("(listed %ldx%ld)", listedW, listedH);
  }
  printf("\n");
  if (!IS_INTRESOURCE(first)) free(first);
}

/* A setting of the manifest's windowsSettings, as Windows reads it. */
static void PrintSetting(HANDLE context, const wchar_t *space, const wchar_t *name) {
  wchar_t value[256] = L"";
  SIZE_T written = 0;
  PrintWide(name);
  if (QueryActCtxSettingsW(0, context, space, name, value, sizeof value / sizeof *value,
                           &written) &&
      value[0] != 0) {
    printf(" ");
    PrintWide(value);
    printf("\n");
  } else {
    printf(" missing\n");
  }
}

static void PrintManifest(const wchar_t *path) {
  ACTCTXW request;
  memset(&request, 0, sizeof request);
  request.cbSize = sizeof request;
  request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
  request.lpSource = path;
  request.lpResourceName = MAKEINTRESOURCEW(1); /* the one read when a program starts */
  HANDLE context = CreateActCtxW(&request);
  if (context == INVALID_HANDLE_VALUE) {
    printf("manifest none\n");
    return;
  }
  PrintSetting(context, L"http://schemas.microsoft.com/SMI/2005/WindowsSettings", L"dpiAware");
  PrintSetting(context, L"http://schemas.microsoft.com/SMI/2016/WindowsSettings", L"dpiAwareness");

  static BYTE buffer[4096];
  SIZE_T size = 0;
  printf("supportedOS");
  /* The elements are laid out as the system has them: a GUID and a type
   * after a 4-byte count (Windows 7 to 10 1809, MinGW's headers), or with
   * a 64-bit MaxVersionTested after each and the array 8-byte aligned
   * (later Windows, and Wine). The size returned tells which. */
  DWORD count = 0;
  if (QueryActCtxW(0, context, NULL, CompatibilityInformationInActivationContext, buffer,
                   sizeof buffer, &size) &&
      size >= sizeof count) {
    memcpy(&count, buffer, sizeof count);
    size_t start = 4, stride = 20;
    if (count > 0 && size == 8 + 32 * (SIZE_T)count) {
      start = 8;
      stride = 32;
    }
    for (DWORD i = 0; i < count && start + (i + 1) * stride <= size; ++i) {
      GUID guid;
      DWORD type;
      memcpy(&guid, buffer + start + i * stride, sizeof guid);
      memcpy(&type, buffer + start + i * stride + sizeof guid, sizeof type);
      const GUID *id = &guid;
      if (type != ACTCTX_COMPATIBILITY_ELEMENT_TYPE_OS) continue;
      printf(" {%08lx-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x}", id->Data1, id->Data2,
             id->Data3, id->Data4[0], id->Data4[1], id->Data4[2], id->Data4[3], id->Data4[4],
             id->Data4[5], id->Data4[6], id->Data4[7]);
    }
  } else {
    printf(" unreadable");
  }
  printf("\n");

  ACTIVATION_CONTEXT_RUN_LEVEL_INFORMATION level;
  static const char *const levels[] = {"unspecified", "asInvoker", "highestAvailable",
                                       "requireAdministrator"};
  if (QueryActCtxW(0, context, NULL, RunlevelInformationInActivationContext, &level, sizeof level,
                   &size) &&
      level.RunLevel < sizeof levels / sizeof *levels) {
    printf("runLevel %s\n", levels[level.RunLevel]);
  } else {
    printf("runLevel unreadable\n");
  }
  ReleaseActCtx(context);
}

static void PrintVersion(const wchar_t *path) {
  DWORD ignored = 0;
  DWORD size = GetFileVersionInfoSizeW(path, &ignored);
  static BYTE info[65536];
  if (size == 0 || size > sizeof info || !GetFileVersionInfoW(path, 0, size, info)) {
    printf("version none\n");
    return;
  }
  VS_FIXEDFILEINFO *fixed = NULL;
  UINT length = 0;
  if (VerQueryValueW(info, L"\\", (void **)&fixed, &length) && length >= sizeof *fixed &&
      fixed->dwSignature == VS_FFI_SIGNATURE) {
    printf("fileversion %u.%u.%u.%u\n", HIWORD(fixed->dwFileVersionMS),
           LOWORD(fixed->dwFileVersionMS), HIWORD(fixed->dwFileVersionLS),
           LOWORD(fixed->dwFileVersionLS));
    printf("productversion %u.%u.%u.%u\n", HIWORD(fixed->dwProductVersionMS),
           LOWORD(fixed->dwProductVersionMS), HIWORD(fixed->dwProductVersionLS),
           LOWORD(fixed->dwProductVersionLS));
    printf("type %s\n", fixed->dwFileType == VFT_APP   ? "app"
                        : fixed->dwFileType == VFT_DLL ? "dll"
                                                       : "other");
  } else {
    printf("fixed none\n");
  }
  /* The strings are read from the block the first translation names, as
   * Explorer does. */
  WORD *translation = NULL;
  if (!VerQueryValueW(info, L"\\VarFileInfo\\Translation", (void **)&translation, &length) ||
      length < 2 * sizeof(WORD)) {
    printf("translation none\n");
    return;
  }
  printf("translation %04x %04x\n", translation[0], translation[1]);
  static const wchar_t *const names[] = {L"CompanyName",  L"FileDescription", L"FileVersion",
                                         L"InternalName", L"LegalCopyright",  L"OriginalFilename",
                                         L"ProductName",  L"ProductVersion"};
  for (size_t i = 0; i < sizeof names / sizeof names[0]; ++i) {
    wchar_t key[128];
    swprintf(key, 128, L"\\StringFileInfo\\%04x%04x\\%ls", translation[0], translation[1],
             names[i]);
    wchar_t *value = NULL;
    PrintWide(names[i]);
    if (VerQueryValueW(info, key, (void **)&value, &length) && value != NULL) {
      printf("=");
      PrintWide(value);
      printf("\n");
    } else {
      printf(" missing\n");
    }
  }
}

int main(void) {
  int argc = 0;
  wchar_t **argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argv == NULL || argc != 2) {
    fprintf(stderr, "usage: resource_probe FILE\n");
    return 2;
  }
  HMODULE module =
      LoadLibraryExW(argv[1], NULL, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (module == NULL) {
    printf("cannot load: error %lu\n", GetLastError());
    return 1;
  }
  PrintIcon(module);
  FreeLibrary(module);
  PrintManifest(argv[1]);
  PrintVersion(argv[1]);
  return 0;
}
