; The Windows installer: the VST3 bundle where every host looks for it, the
; Standalone and the renderer under Program Files, a Start-menu entry, the
; licences of the embedded fonts and the framework, and an uninstaller that
; removes all of it. Users' presets and settings under %APPDATA% stay.
; Built by the windows-installer target (cmake/WindowsPackaging.cmake), which
; defines VERSION, STAGE (the files to install) and OUTFILE.
Unicode true
; A 64-bit installer for the 64-bit product (it also runs where Wine has no
; 32-bit support).
Target amd64-unicode
!include "MUI2.nsh"
!include "x64.nsh"

!define PRODUCT "VELMOR SYNTH Free"
!define VENDOR "Ardek"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${VENDOR}\${PRODUCT}"
RequestExecutionLevel admin
SetCompressor /SOLID lzma
BrandingText "${VENDOR} ${PRODUCT} ${VERSION}"

!insertmacro MUI_PAGE_LICENSE "${STAGE}\licences\NOTICES.txt"
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "CompanyName" "${VENDOR}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "${PRODUCT} installer"
VIAddVersionKey "LegalCopyright" "${VENDOR}"

Function .onInit
    ${IfNot} ${RunningX64}
        MessageBox MB_ICONSTOP "${PRODUCT} needs 64-bit Windows." /SD IDOK
        Abort
    ${EndIf}
    SetRegView 64
FunctionEnd

Section "Install"
    SetShellVarContext all
    SetOutPath "$COMMONFILES64\VST3\${PRODUCT}.vst3\Contents\x86_64-win"
    File "${STAGE}\vst3\${PRODUCT}.vst3\Contents\x86_64-win\${PRODUCT}.vst3"

    SetOutPath "$INSTDIR"
    File "${STAGE}\bin\${PRODUCT}.exe"
    File "${STAGE}\bin\velmor-render.exe"
    SetOutPath "$INSTDIR\licences"
    File "${STAGE}\licences\*.txt"

    CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\${PRODUCT}.exe"

    WriteUninstaller "$INSTDIR\uninstall.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${VENDOR}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${PRODUCT}.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Function un.onInit
    SetRegView 64
FunctionEnd

Section "Uninstall"
    SetShellVarContext all
    Delete "$COMMONFILES64\VST3\${PRODUCT}.vst3\Contents\x86_64-win\${PRODUCT}.vst3"
    RMDir "$COMMONFILES64\VST3\${PRODUCT}.vst3\Contents\x86_64-win"
    RMDir "$COMMONFILES64\VST3\${PRODUCT}.vst3\Contents"
    RMDir "$COMMONFILES64\VST3\${PRODUCT}.vst3"

    Delete "$SMPROGRAMS\${PRODUCT}.lnk"

    Delete "$INSTDIR\${PRODUCT}.exe"
    Delete "$INSTDIR\velmor-render.exe"
    Delete "$INSTDIR\licences\*.txt"
    RMDir "$INSTDIR\licences"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    ; The vendor's folder goes only when no other product of it is left there.
    RMDir "$PROGRAMFILES64\${VENDOR}"

    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
