; The Windows installer, tarvo-setup-x86_64.exe: the installation folder
; the install rules lay out (the programs, ZenGL.dll, the SDL DLLs, Data\
; and licences\, as the zip holds it) installed into one folder under
; Program Files, a Start menu folder "Tarvo" with a shortcut per program for
; all users, and an uninstaller that Windows lists under Apps. Both run
; silently with /S. cpack makes it (packaging/windows/install.cmake) from
; NSIS.template.in, which defines, before it includes this script:
;
;   TARVO_VERSION, TARVO_VERSION_QUAD, TARVO_PUBLISHER, TARVO_COPYRIGHT,
;   TARVO_ICON, TARVO_MAIN_PROGRAM   the project's values
;   OUTFILE                          the installer to write
;   TarvoInstallFiles, TarvoRemoveFiles
;                                    macros that install the staged files and
;                                    folders and remove exactly those
;   TarvoForEachProgram MACRO        MACRO inserted once for each program
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
ManifestDPIAware true
RequestExecutionLevel admin

!include MUI2.nsh
!include FileFunc.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tarvo"

Name "Tarvo"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Tarvo"
; A second installation goes where the first one went.
InstallDirRegKey HKLM "${UNINSTALL_KEY}" InstallLocation
BrandingText "Tarvo ${TARVO_VERSION}"

VIProductVersion ${TARVO_VERSION_QUAD}
VIFileVersion ${TARVO_VERSION_QUAD}
VIAddVersionKey /LANG=1033 ProductName "Tarvo"
VIAddVersionKey /LANG=1033 FileDescription "Tarvo installer"
VIAddVersionKey /LANG=1033 CompanyName "${TARVO_PUBLISHER}"
VIAddVersionKey /LANG=1033 LegalCopyright "${TARVO_COPYRIGHT}"
VIAddVersionKey /LANG=1033 FileVersion "${TARVO_VERSION}"
VIAddVersionKey /LANG=1033 ProductVersion "${TARVO_VERSION}"
VIAddVersionKey /LANG=1033 InternalName "tarvo-setup-x86_64"
VIAddVersionKey /LANG=1033 OriginalFilename "tarvo-setup-x86_64.exe"

!define MUI_ICON "${TARVO_ICON}"
!define MUI_UNICON "${TARVO_ICON}"
!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; A shortcut that starts a program in the installation folder, where it
; finds ZenGL.dll and Data\ (the working directory is the output path).
!macro TarvoShortcut program
  CreateShortCut "$SMPROGRAMS\Tarvo\${program}.lnk" "$INSTDIR\${program}.exe" "" \
    "$INSTDIR\${program}.exe" 0 SW_SHOWNORMAL "" "Tarvo ${program}"
!macroend
!macro TarvoRemoveShortcut program
  Delete "$SMPROGRAMS\Tarvo\${program}.lnk"
!macroend

Section
  SetShellVarContext all
  SetRegView 64
  !insertmacro TarvoInstallFiles
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateDirectory "$SMPROGRAMS\Tarvo"
  !insertmacro TarvoForEachProgram TarvoShortcut

  WriteRegStr HKLM "${UNINSTALL_KEY}" DisplayName "Tarvo"
  WriteRegStr HKLM "${UNINSTALL_KEY}" DisplayVersion "${TARVO_VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" Publisher "${TARVO_PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" DisplayIcon "$INSTDIR\${TARVO_MAIN_PROGRAM}.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" InstallLocation "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" UninstallString '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" QuietUninstallString '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" NoModify 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" NoRepair 1
  ; What the folder holds now, the uninstaller included, in KB rounded up.
  ${GetSize} "$INSTDIR" "/S=0B" $0 $1 $2
  System::Int64Op $0 + 1023
  Pop $0
  System::Int64Op $0 / 1024
  Pop $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" EstimatedSize $0
SectionEnd

Section Uninstall
  SetShellVarContext all
  SetRegView 64
  !insertmacro TarvoForEachProgram TarvoRemoveShortcut
  RMDir "$SMPROGRAMS\Tarvo"
  !insertmacro TarvoRemoveFiles
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
