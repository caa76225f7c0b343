; The Windows installer of the desktop program, made by the Windows build (target
; windows-dist, cmake/WindowsPackaging.cmake), which passes:
;   VERSION        the program's version, four numbers (1.0.0.0)
;   DIST_DIR       folder holding what is installed: tolvik-reader.exe, its keyboard hook,
;                  tolvik-decode.exe, tolvik-register.exe, the font and the licence texts, as
;                  in the portable zip
;   OUTFILE        the installer to write
;   RUNNING_MUTEX  the name of the mutex tolvik-reader.exe holds while it runs (without Global\)
; Installs for all users into one folder under Program Files (64-bit), with a Start-menu
; shortcut, an entry in Add or Remove Programs and an uninstaller. The folder can be added
; to the system PATH, for scripts that call tolvik-decode and tolvik-register (a component,
; off by default; /ADDTOPATH chooses it on the command line). /S installs and uninstalls
; silently.
;
; Exit statuses of both (docs/windows.md lists them): 0 done; 1 cancelled by the user; 2 the
; program was running, nothing was changed; 3 a file (or the PATH) could not be written or
; removed, the installation is not whole; 3010 (uninstaller only) removed, but its own file
; and the folder go at the next restart. One installation per machine: installing
; into another folder removes the one there is first. Only the files named here are written
; and removed; a file of the user's in the folder stays, and so does the folder then. The
; folder leaves the PATH only where the installer put it there.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma

!include "FileFunc.nsh"
!include "LogicLib.nsh"
!include "Sections.nsh"
!include "WinMessages.nsh"
!include "WordFunc.nsh"

!define PRODUCT "Tolvik Thai Driving License Reader"
!define PUBLISHER "Tolvik Thai Driving License Reader developers"
!define PROGRAM "tolvik-reader.exe"
!define HOOK "tolvik-reader-hook.dll"
!define DECODER "tolvik-decode.exe"
!define REGISTER "tolvik-register.exe"
!define FONT "fontawesome-webfont.ttf"
!define LICENCE "tolvik-reader-COPYING.txt"
!define FONT_LICENCE "tolvik-reader-FONT-LICENSE.txt"
!define UNINSTALLER "uninstall.exe"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\tolvik-reader"
!define ENVIRONMENT_KEY "SYSTEM\CurrentControlSet\Control\Session Manager\Environment"
!define SHORTCUT "$SMPROGRAMS\${PRODUCT}.lnk"
!define STATUS_RUNNING 2
!define STATUS_INCOMPLETE 3
!define STATUS_RESTART 3010 ; Windows' ERROR_SUCCESS_REBOOT_REQUIRED

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
RequestExecutionLevel admin
ManifestDPIAware true
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}"
VIFileVersion "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} Setup"
VIAddVersionKey /LANG=1033 "LegalCopyright" "GNU General Public License, version 3 or later"

Page components
Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Function un.onInit
    SetShellVarContext all
    SetRegView 64
FunctionEnd

; Ends the installation or the removal with STATUS and MESSAGE in the details.
!macro Fail STATUS MESSAGE
    SetErrorLevel ${STATUS}
    Abort "${MESSAGE}"
!macroend

; Until tolvik-reader.exe no longer runs (its mutex is gone), asks to close it; silently, or
; when the user cancels, ends with STATUS_RUNNING before anything is changed. The mutex of a
; copy another user runs may be closed to us: "access denied" says it is there too.
!macro WaitUntilTheProgramIsClosed
    ${Do}
        System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "Global\${RUNNING_MUTEX}") p.r0 ?e'
        Pop $1
        ${If} $0 P<> 0
            System::Call 'kernel32::CloseHandle(p r0)'
        ${ElseIf} $1 <> 5
            ${Break}
        ${EndIf}
        ; Retry goes past the two instructions of Fail.
        MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
            "$(^Name) (${PROGRAM}) is running. Close it, then click Retry." /SD IDCANCEL IDRETRY +3
        !insertmacro Fail ${STATUS_RUNNING} "${PROGRAM} is running: nothing was changed."
    ${Loop}
!macroend

; The keyboard hook stays loaded in a program that has taken no message since
; tolvik-reader.exe removed it: Windows cannot delete it then, but can move it aside, into
; %TEMP%, to go at the next restart. Sets the error flag only when it stays in DIR.
!macro RemoveTheHook DIR
    ClearErrors
    Delete "${DIR}\${HOOK}"
    ${If} ${Errors}
        GetTempFileName $R1
        Delete $R1
        ClearErrors
        Rename "${DIR}\${HOOK}" $R1
        ${IfNot} ${Errors}
            Delete /REBOOTOK $R1
            ClearErrors
        ${EndIf}
    ${EndIf}
!macroend

; Removes the files the installer wrote into DIR but the uninstaller, the program first
; (while it cannot go, nothing else goes). Any file that stays ends with STATUS_INCOMPLETE.
!macro RemoveTheFiles DIR
    ClearErrors
    Delete "${DIR}\${PROGRAM}"
    ${IfNot} ${Errors}
        !insertmacro RemoveTheHook "${DIR}"
        Delete "${DIR}\${DECODER}"
        Delete "${DIR}\${REGISTER}"
        Delete "${DIR}\${FONT}"
        Delete "${DIR}\${LICENCE}"
        Delete "${DIR}\${FONT_LICENCE}"
    ${EndIf}
    ${If} ${Errors}
        !insertmacro Fail ${STATUS_INCOMPLETE} "Could not remove the files in ${DIR}."
    ${EndIf}
!macroend

; Takes DIR out of the system PATH wherever it stands as a whole entry (in any case), the
; other entries left as they were; a PATH that cannot be written ends with STATUS_INCOMPLETE.
!macro RemoveFromPath DIR
    ReadRegStr $R2 HKLM "${ENVIRONMENT_KEY}" "Path"
    StrCpy $R3 ";$R2;"
    ${Do}
        StrCpy $R4 $R3
        ${WordReplace} "$R4" ";${DIR};" ";" "+" $R3
    ${LoopUntil} $R3 == $R4
    StrCpy $R3 $R3 "" 1
    StrCpy $R3 $R3 -1
    ${If} $R3 != $R2
        ClearErrors
        WriteRegExpandStr HKLM "${ENVIRONMENT_KEY}" "Path" "$R3"
        ${If} ${Errors}
            !insertmacro Fail ${STATUS_INCOMPLETE} "Could not take ${DIR} out of the system PATH."
        ${EndIf}
        SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
    ${EndIf}
!macroend

Section "Install"
    SectionIn RO
    !insertmacro WaitUntilTheProgramIsClosed

    ; One installation per machine: one in another folder goes before this one is made.
    ReadRegStr $R0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $R0 != ""
    ${AndIf} $R0 != $INSTDIR
    ${AndIf} ${FileExists} "$R0\${PROGRAM}"
        MessageBox MB_OKCANCEL|MB_ICONQUESTION \
            "$(^Name) is installed in $R0. It will be removed from there and installed in $INSTDIR." \
            /SD IDOK IDOK +3
        !insertmacro Fail 1 "Cancelled: nothing was changed."
        DetailPrint "Removing the installation in $R0"
        !insertmacro RemoveTheFiles "$R0"
        ; Its folder leaves the PATH if the installer put it there; this installation's own
        ; choice (the component) is noted afresh.
        ReadRegDWORD $R1 HKLM "${UNINSTALL_KEY}" "AddedToPath"
        ${If} $R1 == 1
            !insertmacro RemoveFromPath "$R0"
        ${EndIf}
        DeleteRegValue HKLM "${UNINSTALL_KEY}" "AddedToPath"
        ClearErrors
        Delete "$R0\${UNINSTALLER}"
        ${If} ${Errors}
            !insertmacro Fail ${STATUS_INCOMPLETE} "Could not remove $R0\${UNINSTALLER}."
        ${EndIf}
        RMDir "$R0"
    ${EndIf}

    ; An upgrade: the hook of the last version may still be loaded somewhere.
    !insertmacro RemoveTheHook "$INSTDIR"
    ; A file that cannot be written (Ignore, or silently) sets the error flag.
    ClearErrors
    SetOutPath "$INSTDIR"
    File "${DIST_DIR}/${PROGRAM}"
    File "${DIST_DIR}/${HOOK}"
    File "${DIST_DIR}/${DECODER}"
    File "${DIST_DIR}/${REGISTER}"
    File "${DIST_DIR}/${FONT}"
    File "${DIST_DIR}/${LICENCE}"
    File "${DIST_DIR}/${FONT_LICENCE}"
    WriteUninstaller "$INSTDIR\${UNINSTALLER}"

    CreateShortcut "${SHORTCUT}" "$INSTDIR\${PROGRAM}" "" "$INSTDIR\${PROGRAM}" 0

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${PROGRAM},0"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
    ; Run in place (_?=), the uninstaller's exit status is the removal's: a copy of it in
    ; %TEMP%, as NSIS otherwise starts, would leave it with nobody to hear it.
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" \
        '"$INSTDIR\${UNINSTALLER}" /S _?=$INSTDIR'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    SectionGetSize 0 $0
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
    ${If} ${Errors}
        !insertmacro Fail ${STATUS_INCOMPLETE} "Could not write all of ${PRODUCT} into $INSTDIR."
    ${EndIf}
SectionEnd

; The folder at the end of the system PATH, once. Only a folder the installer added is noted
; (AddedToPath), so that the uninstaller takes out what was written and no entry of the
; user's.
Section /o "Add the folder to PATH (for tolvik-decode and tolvik-register in scripts)" SectionPath
    ClearErrors
    ReadRegStr $0 HKLM "${ENVIRONMENT_KEY}" "Path"
    ${WordReplace} ";$0;" ";$INSTDIR;" ";" "+" $1
    ${If} $1 == ";$0;"
        ClearErrors
        ${If} $0 == ""
            WriteRegExpandStr HKLM "${ENVIRONMENT_KEY}" "Path" "$INSTDIR"
        ${Else}
            WriteRegExpandStr HKLM "${ENVIRONMENT_KEY}" "Path" "$0;$INSTDIR"
        ${EndIf}
        WriteRegDWORD HKLM "${UNINSTALL_KEY}" "AddedToPath" 1
        ${If} ${Errors}
            !insertmacro Fail ${STATUS_INCOMPLETE} "Could not add $INSTDIR to the system PATH."
        ${EndIf}
        SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
    ${EndIf}
SectionEnd

Section "Uninstall"
    !insertmacro WaitUntilTheProgramIsClosed
    !insertmacro RemoveTheFiles "$INSTDIR"

    ; The entry and the shortcut go only with the installation they name.
    ReadRegStr $R0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $R0 == $INSTDIR
        ; The folder leaves the PATH only if the installer put it there.
        ReadRegDWORD $R1 HKLM "${UNINSTALL_KEY}" "AddedToPath"
        ${If} $R1 == 1
            !insertmacro RemoveFromPath "$INSTDIR"
        ${EndIf}
        Delete "${SHORTCUT}"
        DeleteRegKey HKLM "${UNINSTALL_KEY}"
    ${EndIf}

    ; Run in place, the uninstaller cannot delete its own file while it runs. Windows lets it
    ; move the file into %TEMP% (to go at the next restart); where that fails too (Wine, or
    ; %TEMP% on another drive), the file and the folder go at the next restart, and the
    ; status says so: 3010, done once the machine restarts.
    ClearErrors
    Delete "$INSTDIR\${UNINSTALLER}"
    ${If} ${Errors}
        GetTempFileName $R1
        Delete $R1
        ClearErrors
        Rename "$INSTDIR\${UNINSTALLER}" $R1
        ${If} ${Errors}
            StrCpy $R1 "$INSTDIR\${UNINSTALLER}"
            SetErrorLevel ${STATUS_RESTART}
        ${EndIf}
        ClearErrors
        Delete /REBOOTOK $R1
        ${If} ${Errors}
            !insertmacro Fail ${STATUS_INCOMPLETE} "Could not remove $INSTDIR\${UNINSTALLER}."
        ${EndIf}
    ${EndIf}
    RMDir /REBOOTOK "$INSTDIR"
SectionEnd

; After the sections: it names one.
Function .onInit
    SetShellVarContext all
    SetRegView 64
    ${GetParameters} $0
    ClearErrors
    ${GetOptions} $0 "/ADDTOPATH" $1
    ${IfNot} ${Errors}
        !insertmacro SelectSection ${SectionPath}
    ${EndIf}
FunctionEnd
