; The Windows installer, tarvo-setup-x86_64.exe: the installation folder
; the install rules lay out (the programs, ZenGL.dll, the SDL DLLs, Data\
; and licences\, as the zip holds it) installed into one folder under
; Program Files, a Start menu folder "Tarvo" with a shortcut per program for
; all users, and an uninstaller that Windows lists under Apps. Both run
; silently with /S. cpack makes it (packaging/windows/install.cmake) from
; NSIS.template.in, which defines, before it includes this script:
;
;   TARVO_VERSION, TARVO_VERSION_QUAD, TARVO_PUBLISHER, TARVO_COPYRIGHT,
;   TARVO_ICON, TARVO_MAIN_PROGRAM, TARVO_LICENSE
;                                    the project's values
;   OUTFILE                          the installer to write
;   TARVO_PROJECT_SCRIPT             the configured template itself
;   TARVO_WORK_DIR                   its folder, for the uninstaller's pass
;   TARVO_MAKENSIS                   the makensis that compiles it
;   TarvoInstallFiles, TarvoRemoveFiles
;                                    macros that install the staged files and
;                                    folders and remove exactly those
;   TarvoForEachProgram MACRO        MACRO inserted once for each program,
;                                    with its name and its one-line comment
;
; The script is compiled twice. The uninstaller is made first, by a pass of
; its own (TARVO_UNINSTALLER_PASS, started below), so that it carries
; version information of its own: NSIS gives an uninstaller the resources
; of the installer that writes it. That pass keeps the finished uninstaller
; (!uninstfinalize) as uninstall.exe beside the template, and the
; installer installs it as a file.
;
; Exit statuses, in both: 0 done (for the uninstaller started in its
; folder, handed over to its copy, un.onInit); 1 the player cancelled; 2
; ended without changing anything, because programs run from the
; installation folder (silently; interactively the player is asked to
; close them first) or another Tarvo installer or uninstaller is at work.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
ManifestDPIAware true
RequestExecutionLevel admin

!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tarvo"
; Held by whichever installer or uninstaller is at work, for every session.
!define SETUP_MUTEX "Global\TarvoSetup"
!define STATUS_UNCHANGED 2
!define UNINSTALLER "${TARVO_WORK_DIR}/uninstall.exe"

Name "Tarvo"
InstallDir "$PROGRAMFILES64\Tarvo"
; A second installation goes where the first one went.
InstallDirRegKey HKLM "${UNINSTALL_KEY}" InstallLocation
BrandingText "Tarvo ${TARVO_VERSION}"

!ifdef TARVO_UNINSTALLER_PASS
  ; This pass's installer only writes the uninstaller; it is thrown away.
  OutFile "${TARVO_WORK_DIR}/uninstaller-pass.exe"
  !uninstfinalize 'cp "%1" "${UNINSTALLER}"' = 0
  !define FUNC un.
  !define FILE_DESCRIPTION "Tarvo uninstaller"
  !define FILE_NAME "uninstall"
!else
  ; The uninstaller first, so that the installer below can carry it.
  ; (Not !makensis: on POSIX systems it starts whichever program the shell
  ; ran last, cpack here.)
  !system '"${TARVO_MAKENSIS}" -V2 -INPUTCHARSET UTF8 -DTARVO_UNINSTALLER_PASS "${TARVO_PROJECT_SCRIPT}"' = 0
  OutFile "${OUTFILE}"
  !define FUNC ""
  !define FILE_DESCRIPTION "Tarvo installer"
  !define FILE_NAME "tarvo-setup-x86_64"
!endif

VIProductVersion ${TARVO_VERSION_QUAD}
VIFileVersion ${TARVO_VERSION_QUAD}
VIAddVersionKey /LANG=1033 ProductName "Tarvo"
VIAddVersionKey /LANG=1033 FileDescription "${FILE_DESCRIPTION}"
VIAddVersionKey /LANG=1033 CompanyName "${TARVO_PUBLISHER}"
VIAddVersionKey /LANG=1033 LegalCopyright "${TARVO_COPYRIGHT}"
VIAddVersionKey /LANG=1033 FileVersion "${TARVO_VERSION}"
VIAddVersionKey /LANG=1033 ProductVersion "${TARVO_VERSION}"
VIAddVersionKey /LANG=1033 InternalName "${FILE_NAME}"
VIAddVersionKey /LANG=1033 OriginalFilename "${FILE_NAME}.exe"

; A Start menu or desktop shortcut is named for what it starts, "Tarvo —
; proto_a" (an em dash: the installer is a Unicode one).
!define SHORTCUT_NAME "Tarvo ${U+2014} "

!define MUI_ICON "${TARVO_ICON}"
!define MUI_UNICON "${TARVO_ICON}"
!define MUI_ABORTWARNING

; ---- what both need ----------------------------------------------------------

Var SetupMutex

; Takes the mutex every Tarvo installer and uninstaller holds while it
; runs; when another has it, says so and ends.
Function ${FUNC}TarvoTakeSetupMutex
  System::Call 'kernel32::CreateMutexW(p 0, i 0, w "${SETUP_MUTEX}") p .r0 ?e'
  Pop $1
  StrCpy $SetupMutex $0
  ${If} $1 = 183 ; ERROR_ALREADY_EXISTS
    MessageBox MB_OK|MB_ICONEXCLAMATION \
      "An installation of Tarvo is already running.$\r$\n$\r$\nLet it finish, then start this one again if it is still needed." \
      /SD IDOK
    SetErrorLevel ${STATUS_UNCHANGED}
    Quit
  ${EndIf}
FunctionEnd

; $INSTDIR without the backslash NSIS may end it with (the folder taken
; from the uninstall entry, the folder an uninstaller's copy is given):
; the checks below add their own.
Function ${FUNC}TarvoTrimInstallFolder
  Push $0
  StrCpy $0 $INSTDIR "" -1
  ${If} $0 == "\"
    StrCpy $INSTDIR $INSTDIR -1
  ${EndIf}
  Pop $0
FunctionEnd

; The programs running from the installation folder or below it: pushes
; their file names, ", " between them, each once ("" when none). This
; process is not one of them, nor an uninstall.exe: NSIS's own start of the
; uninstaller may still be ending while its copy runs.
Function ${FUNC}TarvoRunningPrograms
  Push $0 ; the snapshot of the processes
  Push $1 ; a PROCESSENTRY32W
  Push $2
  Push $3
  Push $4
  Push $5 ; this process's id
  Push $6 ; the length of "$INSTDIR\"
  Push $7 ; the names found, ", " between them
  Push $8 ; the same, each between "|"
  StrCpy $7 ""
  StrCpy $8 "|"
  StrLen $6 "$INSTDIR\"
  System::Call 'kernel32::GetCurrentProcessId() i .r5'
  System::Call 'kernel32::CreateToolhelp32Snapshot(i 2, i 0) p .r0' ; TH32CS_SNAPPROCESS
  ${If} $0 P<> -1
    ; PROCESSENTRY32W on 64-bit Windows: 568 bytes, its size first, the
    ; process's id at offset 8.
    System::Alloc 568
    Pop $1
    System::Call '*$1(i 568)'
    System::Call 'kernel32::Process32FirstW(p r0, p r1) i .r2'
    ${DoWhile} $2 <> 0
      System::Call '*$1(i, i, i .r3)'
      ${If} $3 <> $5
        ; PROCESS_QUERY_LIMITED_INFORMATION
        System::Call 'kernel32::OpenProcess(i 0x1000, i 0, i r3) p .r4'
        ${If} $4 P<> 0
          System::Call 'kernel32::QueryFullProcessImageNameW(p r4, i 0, w .r2, *i ${NSIS_MAX_STRLEN}) i .r3'
          System::Call 'kernel32::CloseHandle(p r4)'
          StrCpy $4 $2 $6
          ; == compares without regard to case, as Windows' paths do.
          ${If} $3 <> 0
          ${AndIf} $4 == "$INSTDIR\"
            ${GetFileName} $2 $2
            Push $8
            Push "|$2|"
            Call ${FUNC}TarvoContains
            Pop $3
            ${If} $3 == 0
            ${AndIf} $2 != "uninstall.exe"
              StrCpy $8 "$8$2|"
              ${IfThen} $7 != "" ${|} StrCpy $7 "$7, " ${|}
              StrCpy $7 "$7$2"
            ${EndIf}
          ${EndIf}
        ${EndIf}
      ${EndIf}
      System::Call 'kernel32::Process32NextW(p r0, p r1) i .r2'
    ${Loop}
    System::Free $1
    System::Call 'kernel32::CloseHandle(p r0)'
  ${EndIf}
  Pop $8
  ; The result under the registers' saved values, which come back.
  Exch $7
  Exch
  Pop $6
  Exch
  Pop $5
  Exch
  Pop $4
  Exch
  Pop $3
  Exch
  Pop $2
  Exch
  Pop $1
  Exch
  Pop $0
FunctionEnd

; Pops a needle and a haystack; pushes 1 when the haystack holds the
; needle (compared without regard to case), else 0.
Function ${FUNC}TarvoContains
  Exch $1 ; the needle
  Exch
  Exch $0 ; the haystack
  Push $2
  Push $3
  Push $4
  StrLen $2 $1
  StrCpy $4 0
  ${DoWhile} $0 != ""
    StrCpy $3 $0 $2
    ${If} $3 == $1
      StrCpy $4 1
      ${ExitDo}
    ${EndIf}
    StrCpy $0 $0 "" 1
  ${Loop}
  StrCpy $0 $4
  Pop $4
  Pop $3
  Pop $2
  Exch $0
  Exch
  Pop $1
FunctionEnd

; Goes on only once no program runs from the installation folder: asks the
; player to close them (Retry / Cancel); silently, or when the player
; cancels, ends without changing anything.
Function ${FUNC}TarvoRequireClosedGame
  Push $0
  ${Do}
    Call ${FUNC}TarvoRunningPrograms
    Pop $0
    ${IfThen} $0 == "" ${|} ${ExitDo} ${|}
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
      "Tarvo is running from $INSTDIR: $0.$\r$\n$\r$\nClose it, then choose Retry to go on. Cancel ends without changing anything." \
      /SD IDCANCEL IDRETRY retry
    ${If} ${Silent}
      SetErrorLevel ${STATUS_UNCHANGED}
    ${Else}
      SetErrorLevel 1
    ${EndIf}
    Quit
  retry:
  ${Loop}
  Pop $0
FunctionEnd

; A shortcut that starts a program in the installation folder, where it
; finds ZenGL.dll and Data\ (the working directory is the output path),
; with the program's icon and its comment.
!macro TarvoShortcut folder program comment
  CreateShortCut "${folder}\${SHORTCUT_NAME}${program}.lnk" "$INSTDIR\${program}.exe" "" \
    "$INSTDIR\${program}.exe" 0 SW_SHOWNORMAL "" "${comment}"
!macroend
!macro TarvoMenuShortcut program comment
  !insertmacro TarvoShortcut "$SMPROGRAMS\Tarvo" "${program}" "${comment}"
!macroend
!macro TarvoDesktopShortcut program comment
  !if "${program}" == "${TARVO_MAIN_PROGRAM}"
    !insertmacro TarvoShortcut "$DESKTOP" "${program}" "${comment}"
  !endif
!macroend
; A menu shortcut under the name it had before the shortcuts were named for
; what they start.
!macro TarvoRemoveOldShortcut program comment
  Delete "$SMPROGRAMS\Tarvo\${program}.lnk"
!macroend
!macro TarvoRemoveShortcut program comment
  !insertmacro TarvoRemoveOldShortcut "${program}" "${comment}"
  Delete "$SMPROGRAMS\Tarvo\${SHORTCUT_NAME}${program}.lnk"
  Delete "$DESKTOP\${SHORTCUT_NAME}${program}.lnk"
!macroend

!ifndef TARVO_UNINSTALLER_PASS

; ---- the installer -----------------------------------------------------------

!define MUI_WELCOMEPAGE_TEXT \
  "This will install Tarvo ${TARVO_VERSION} on this computer: drop boxes and balls on a \
seesaw while a laser bounces off everything and heats or cuts ropes.$\r$\n$\r$\n\
Click Next to continue."
!insertmacro MUI_PAGE_WELCOME
; The licence asks for no consent: it gives rights, it takes none away.
!define MUI_LICENSEPAGE_TEXT_BOTTOM \
  "Tarvo is free software under this licence; the licences of the libraries it ships with \
are installed in its folder, under licences."
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
!insertmacro MUI_PAGE_LICENSE "${TARVO_LICENSE}"
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE TarvoRequireClosedGame
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Start Tarvo"
!define MUI_FINISHPAGE_RUN_FUNCTION TarvoStartGame
; The finish page's second box, meant for a read-me, offers the shortcut.
!define MUI_FINISHPAGE_SHOWREADME
!define MUI_FINISHPAGE_SHOWREADME_TEXT "Create a desktop shortcut"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED
!define MUI_FINISHPAGE_SHOWREADME_FUNCTION TarvoDesktopShortcut
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_LANGUAGE "English"

Function .onInit
  SetShellVarContext all
  SetRegView 64
  Call TarvoTakeSetupMutex
  Call TarvoTrimInstallFolder
FunctionEnd

Function TarvoStartGame
  SetOutPath "$INSTDIR"
  Exec '"$INSTDIR\${TARVO_MAIN_PROGRAM}.exe"'
FunctionEnd

Function TarvoDesktopShortcut
  !insertmacro TarvoForEachProgram TarvoDesktopShortcut
FunctionEnd

Section
  ; Interactively the folder page asked already; a silent installation
  ; asks here, and the game may have been started since.
  Call TarvoTrimInstallFolder
  Call TarvoRequireClosedGame

  ; The outermost folder of the installation folder that is not there yet
  ; (C:\My Games of C:\My Games\Tarvo): the uninstaller removes it, and what
  ; lies between, when they are empty.
  StrCpy $0 $INSTDIR
  StrCpy $1 ""
  ${Do}
    ${IfThen} ${FileExists} "$0\*.*" ${|} ${ExitDo} ${|}
    StrCpy $1 $0
    ${GetParent} $0 $0
  ${LoopUntil} $0 == ""

  !insertmacro TarvoInstallFiles
  SetOutPath "$INSTDIR"
  ; The uninstaller its own pass made; dated when it is installed, as one
  ; written here would be.
  SetDateSave off
  File "${UNINSTALLER}"
  SetDateSave on

  CreateDirectory "$SMPROGRAMS\Tarvo"
  !insertmacro TarvoForEachProgram TarvoRemoveOldShortcut
  !insertmacro TarvoForEachProgram TarvoMenuShortcut

  WriteRegStr HKLM "${UNINSTALL_KEY}" DisplayName "Tarvo"
  WriteRegStr HKLM "${UNINSTALL_KEY}" DisplayVersion "${TARVO_VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" Publisher "${TARVO_PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" DisplayIcon "$INSTDIR\${TARVO_MAIN_PROGRAM}.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" InstallLocation "$INSTDIR"
  ; Started with _?= the uninstaller itself looks for a running game before
  ; it hands over to its copy outside the folder, so that a silent
  ; uninstall's status says whether it went ahead (un.onInit).
  WriteRegStr HKLM "${UNINSTALL_KEY}" UninstallString '"$INSTDIR\uninstall.exe" _?=$INSTDIR'
  WriteRegStr HKLM "${UNINSTALL_KEY}" QuietUninstallString '"$INSTDIR\uninstall.exe" /S _?=$INSTDIR'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" NoModify 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" NoRepair 1
  ; Installed over an earlier installation, this one created no folder:
  ; the earlier one's stays.
  ${If} $1 != ""
    WriteRegStr HKLM "${UNINSTALL_KEY}" CreatedFolder $1
  ${EndIf}
  ; What the folder holds now, the uninstaller included, in KB rounded up.
  ${GetSize} "$INSTDIR" "/S=0B" $0 $1 $2
  System::Int64Op $0 + 1023
  Pop $0
  System::Int64Op $0 / 1024
  Pop $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" EstimatedSize $0
SectionEnd

!else

; ---- the uninstaller ---------------------------------------------------------

Function un.TarvoReleaseSetupMutex
  System::Call 'kernel32::CloseHandle(p $SetupMutex)'
FunctionEnd

!define MUI_PAGE_CUSTOMFUNCTION_LEAVE un.TarvoRequireClosedGame
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; Started as the uninstall entry starts it, "uninstall.exe [/S] _?=<its
; folder>", the uninstaller runs inside the folder it is to remove: it
; looks for a running game there (so that the status its caller sees says
; whether the uninstall goes ahead), then hands over to NSIS's own start,
; which runs a copy of it from the temporary folder. Started otherwise (by
; NSIS's start, or from elsewhere with _?=) it does the work.
Function un.onInit
  SetShellVarContext all
  SetRegView 64
  Call un.TarvoTrimInstallFolder
  ${If} $EXEDIR == $INSTDIR
    Call un.TarvoTakeSetupMutex
    Call un.TarvoRequireClosedGame
    Call un.TarvoReleaseSetupMutex
    ${GetParameters} $0
    Exec '"$EXEPATH" $0'
    SetErrorLevel 0
    Quit
  ${EndIf}
  Call un.TarvoTakeSetupMutex
FunctionEnd

Section Uninstall
  Call un.TarvoRequireClosedGame
  !insertmacro TarvoForEachProgram TarvoRemoveShortcut
  RMDir "$SMPROGRAMS\Tarvo"
  ; A folder someone deleted leaves nothing to remove but the rest.
  ${If} ${FileExists} "$INSTDIR\*.*"
    !insertmacro TarvoRemoveFiles
    ; The process that started this copy may still be ending.
    StrCpy $0 0
    ${Do}
      Delete "$INSTDIR\uninstall.exe"
      ${IfNot} ${FileExists} "$INSTDIR\uninstall.exe"
      ${OrIf} $0 >= 50
        ${ExitDo}
      ${EndIf}
      Sleep 100
      IntOp $0 $0 + 1
    ${Loop}
    RMDir "$INSTDIR"
  ${EndIf}
  ; The folders the installer created above the installation folder, when
  ; they are empty; only those between it and the one the entry names.
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" CreatedFolder
  StrLen $1 "$0\"
  StrCpy $2 "$INSTDIR\" $1
  ${If} $0 != ""
  ${AndIf} $2 == "$0\"
    StrCpy $3 $INSTDIR
    ${DoWhile} $3 != $0
      ${GetParent} $3 $3
      ${IfThen} $3 == "" ${|} ${ExitDo} ${|}
      RMDir $3
    ${Loop}
  ${EndIf}
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd

; This pass's installer, which only writes the uninstaller.
Section
  WriteUninstaller "$TEMP\uninstall.exe"
SectionEnd

!endif
