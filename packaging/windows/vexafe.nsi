; The Windows installer of the VeXa Front End (64-bit). scripts/installer-windows.sh
; makes it from the package's folder, with the lists of files it generates:
;
;   makensis -DVERSION=2.2 -DSTAGE=folder -DFILES=files.nsh -DUNFILES=unfiles.nsh
;            -DICON=vexafe.ico -DOUTFILE=setup.exe vexafe.nsi
;
; It installs for every user of the computer (Program Files, the common Start
; menu, the Uninstall key in HKLM); /S installs silently, /D=FOLDER picks the
; folder. The uninstaller removes the files the installer put there and
; nothing else: the folder may be the emulator's own, or hold the user's files,
; and the user's settings (HKCU\Software\VB and VBA Program Settings\VexaFE)
; stay for a later install.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
ManifestDPIAware true

!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh

!define APP "VeXa Front End"
!define PUBLISHER "VeXa Front End developers"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\VexaFE"

Name "${APP} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${APP}"
; A later install offers the folder of the last one.
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
RequestExecutionLevel admin
BrandingText "${APP} ${VERSION}"

VIProductVersion "${VERSION}.0.0"
VIAddVersionKey "ProductName" "${APP}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "${APP} ${VERSION} Setup"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "LegalCopyright" "Copyright (c) 2005-2026 Tolvek and the VeXa Front End developers (MIT licence)"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_LICENSE "${STAGE}/licenses/VexaFE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; A program that runs keeps its files: they could be neither replaced nor
; removed, and the folder would be left half one version, half another. Windows
; lets nobody write to a running program's file, which tells.
!macro VEXA_NOTE_RUNNING file
  ${If} ${FileExists} "${file}"
    ClearErrors
    FileOpen $0 "${file}" a
    ${If} ${Errors}
      StrCpy $1 "running"
    ${Else}
      FileClose $0
    ${EndIf}
  ${EndIf}
!macroend
!macro VEXA_PROGRAMS_CLOSED_FUNCTION un
Function ${un}ProgramsClosed
  ${Do}
    StrCpy $1 ""
    !insertmacro VEXA_NOTE_RUNNING "$INSTDIR\VexaFE2.exe"
    !insertmacro VEXA_NOTE_RUNNING "$INSTDIR\VexaFE.exe"
    ${If} $1 == ""
      Return
    ${EndIf}
    ; Silent: cancelled, with an exit status that says why.
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "${APP} is running from $INSTDIR. Close it, then choose Retry." \
      /SD IDCANCEL IDRETRY retry
    SetErrorLevel 3
    Abort
    retry:
  ${Loop}
FunctionEnd
!macroend
!insertmacro VEXA_PROGRAMS_CLOSED_FUNCTION ""
!insertmacro VEXA_PROGRAMS_CLOSED_FUNCTION "un."

Section "Install"
  SetShellVarContext all
  Call ProgramsClosed
  !include "${FILES}"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; Started from the Start menu, the programs run in their own folder, as from the zip.
  SetOutPath "$INSTDIR"
  CreateDirectory "$SMPROGRAMS\${APP}"
  CreateShortcut "$SMPROGRAMS\${APP}\${APP}.lnk" "$INSTDIR\VexaFE2.exe" "" "$INSTDIR\VexaFE2.exe" 0 \
    SW_SHOWNORMAL "" "The wide window: pick, configure and start the emulator's games"
  CreateShortcut "$SMPROGRAMS\${APP}\${APP} (compact).lnk" "$INSTDIR\VexaFE.exe" "" "$INSTDIR\VexaFE.exe" 0 \
    SW_SHOWNORMAL "" "The compact window: pick, configure and start the emulator's games"
  CreateShortcut "$SMPROGRAMS\${APP}\Uninstall ${APP}.lnk" "$INSTDIR\uninstall.exe"

  ; Listed among the installed programs.
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${APP}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\VexaFE2.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

Function un.onInit
  Call un.ProgramsClosed
FunctionEnd

Section "Uninstall"
  SetShellVarContext all
  !include "${UNFILES}"
  Delete "$INSTDIR\uninstall.exe"
  ; Only when nothing else is left in it.
  RMDir "$INSTDIR"

  Delete "$SMPROGRAMS\${APP}\${APP}.lnk"
  Delete "$SMPROGRAMS\${APP}\${APP} (compact).lnk"
  Delete "$SMPROGRAMS\${APP}\Uninstall ${APP}.lnk"
  RMDir "$SMPROGRAMS\${APP}"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
