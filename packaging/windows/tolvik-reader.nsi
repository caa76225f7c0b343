; The Windows installer of the desktop program, made by the Windows build (target
; windows-dist, cmake/WindowsPackaging.cmake), which passes:
;   VERSION      the program's version, four numbers (1.0.0.0)
;   DIST_DIR     folder holding what is installed: tolvik-reader.exe, tolvik-decode.exe,
;                the font and the licence texts, as in the portable zip
;   OUTFILE      the installer to write
; Installs for all users into one folder under Program Files (64-bit), with a Start-menu
; shortcut, an entry in Add or Remove Programs and an uninstaller. The folder can be added
; to the system PATH, for scripts that call tolvik-decode (a component, off by default;
; /ADDTOPATH chooses it on the command line). /S installs and uninstalls silently.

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
!define UNINSTALLER "uninstall.exe"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\tolvik-reader"
!define ENVIRONMENT_KEY "SYSTEM\CurrentControlSet\Control\Session Manager\Environment"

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

Section "Install"
    SectionIn RO
    SetOutPath "$INSTDIR"
    File "${DIST_DIR}/${PROGRAM}"
    File "${DIST_DIR}/tolvik-decode.exe"
    File "${DIST_DIR}/fontawesome-webfont.ttf"
    File "${DIST_DIR}/COPYING"
    File "${DIST_DIR}/FONT-LICENSE"
    WriteUninstaller "$INSTDIR\${UNINSTALLER}"

    CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\${PROGRAM}" "" "$INSTDIR\${PROGRAM}" 0

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${PROGRAM},0"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    SectionGetSize 0 $0
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; The folder at the end of the system PATH, once; the uninstaller takes it out again.
Section /o "Add the folder to PATH (for tolvik-decode in scripts)" SectionPath
    ReadRegStr $0 HKLM "${ENVIRONMENT_KEY}" "Path"
    ${WordFind} "$0;" "$INSTDIR;" "E+1{" $1
    ${If} ${Errors}
        ${If} $0 == ""
            WriteRegExpandStr HKLM "${ENVIRONMENT_KEY}" "Path" "$INSTDIR"
        ${Else}
            WriteRegExpandStr HKLM "${ENVIRONMENT_KEY}" "Path" "$0;$INSTDIR"
        ${EndIf}
        SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
    ${EndIf}
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "AddedToPath" 1
SectionEnd

Section "Uninstall"
    ReadRegDWORD $0 HKLM "${UNINSTALL_KEY}" "AddedToPath"
    ${If} $0 == 1
        ReadRegStr $0 HKLM "${ENVIRONMENT_KEY}" "Path"
        ${un.WordReplace} "$0" ";$INSTDIR" "" "+" $0
        ${un.WordReplace} "$0" "$INSTDIR" "" "+" $0
        WriteRegExpandStr HKLM "${ENVIRONMENT_KEY}" "Path" "$0"
        SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
    ${EndIf}
    Delete "$SMPROGRAMS\${PRODUCT}.lnk"
    Delete "$INSTDIR\${PROGRAM}"
    Delete "$INSTDIR\tolvik-decode.exe"
    Delete "$INSTDIR\fontawesome-webfont.ttf"
    Delete "$INSTDIR\COPYING"
    Delete "$INSTDIR\FONT-LICENSE"
    Delete "$INSTDIR\${UNINSTALLER}"
    RMDir "$INSTDIR"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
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
