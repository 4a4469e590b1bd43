; Per-user installer of Tessaro. The build passes every value that depends on it:
;   makensis -INPUTCHARSET UTF8 -DVERSION=2.3 -DFILE_VERSION=2.3.0.0 -DICON_FILE=<tessaro.ico>
;            -DINPUT_DIR=<folder with tessaro.exe, tessaro-cards.exe and help.mht> -DOUTPUT_FILE=<setup.exe> tessaro.nsi
; The program keeps its cards and settings beside itself, so it goes to a folder the user
; can write to, under the local application data, and needs no administrator rights.

!ifndef VERSION | FILE_VERSION | ICON_FILE | INPUT_DIR | OUTPUT_FILE
  !error "Define VERSION, FILE_VERSION, ICON_FILE, INPUT_DIR and OUTPUT_FILE with /D"
!endif

Target amd64-unicode  ; tessaro.exe is a 64-bit program
ManifestDPIAware true
SetCompressor /SOLID lzma
RequestExecutionLevel user

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh

!define PRODUCT "Tessaro"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
; The named event by which a running Tessaro marks itself.
!define INSTANCE_EVENT "jzyqfhdslinbc"
!define SYNCHRONIZE 0x00100000

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTPUT_FILE}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${FILE_VERSION}"
VIFileVersion "${FILE_VERSION}"
VIAddVersionKey /LANG=0 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileDescription" "${PRODUCT} ${VERSION} 安装程序"
VIAddVersionKey /LANG=0 "LegalCopyright" "${PRODUCT}"

; The program's own icon for the installer and the uninstaller.
!define MUI_ICON "${ICON_FILE}"
!define MUI_UNICON "${ICON_FILE}"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC
!define MUI_FINISHPAGE_RUN "$INSTDIR\tessaro.exe"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "SimpChinese"

; Replacing or removing the program while it runs would fail half-way: ask the user to
; close it first. Silent runs give up with exit code 2.
!macro WaitUntilTessaroClosed
  ${Do}
    System::Call 'kernel32::OpenEventW(i ${SYNCHRONIZE}, i 0, w "${INSTANCE_EVENT}") p .r0'
    ${If} $0 P= 0
      ${Break}
    ${EndIf}
    System::Call 'kernel32::CloseHandle(p r0)'
    ${IfNot} ${Cmd} `MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "${PRODUCT} 正在运行。$\r$\n请先退出 ${PRODUCT}（托盘图标菜单中的“退出软件”），再点“重试”。" /SD IDCANCEL IDRETRY`
      SetErrorLevel 2
      Quit
    ${EndIf}
  ${Loop}
!macroend

Function .onInit
  SetShellVarContext current
  !insertmacro WaitUntilTessaroClosed
FunctionEnd

Section "${PRODUCT}" SectionProgram
  SectionIn RO
  SetOutPath "$INSTDIR"
  File "${INPUT_DIR}\tessaro.exe"
  File "${INPUT_DIR}\tessaro-cards.exe"
  File "${INPUT_DIR}\help.mht"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateDirectory "$SMPROGRAMS\${PRODUCT}"
  CreateShortCut "$SMPROGRAMS\${PRODUCT}\${PRODUCT}.lnk" "$INSTDIR\tessaro.exe" "" "$INSTDIR\tessaro.exe" 0
  CreateShortCut "$SMPROGRAMS\${PRODUCT}\${PRODUCT} 帮助.lnk" "$INSTDIR\help.mht"
  CreateShortCut "$SMPROGRAMS\${PRODUCT}\卸载 ${PRODUCT}.lnk" "$INSTDIR\uninstall.exe"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\tessaro.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "桌面快捷方式" SectionDesktop
  CreateShortCut "$DESKTOP\${PRODUCT}.lnk" "$INSTDIR\tessaro.exe" "" "$INSTDIR\tessaro.exe" 0
SectionEnd

Function un.onInit
  SetShellVarContext current
  !insertmacro WaitUntilTessaroClosed
FunctionEnd

; The cards, their backup and the settings are the user's: kept unless the user says
; otherwise, in a silent run only with /DELETEDATA.
Function un.RemoveUserData
  ${If} ${FileExists} "$INSTDIR\orbelsoft1.mdb"
  ${OrIf} ${FileExists} "$INSTDIR\orbelsoft1.mdb.bak"
  ${OrIf} ${FileExists} "$INSTDIR\orbelsoft1.mdb-journal"
  ${OrIf} ${FileExists} "$INSTDIR\config.ini"
    ${un.GetParameters} $0
    ClearErrors
    ${un.GetOptions} $0 "/DELETEDATA" $1
    ${If} ${Errors}
      ${IfNot} ${Cmd} `MessageBox MB_YESNO|MB_ICONQUESTION|MB_DEFBUTTON2 "是否同时删除密保卡数据库、它的备份和设置？$\r$\n$\r$\n选“否”保留这些文件，重新安装后仍可使用：$\r$\n$INSTDIR" /SD IDNO IDYES`
        Return
      ${EndIf}
    ${EndIf}
    Delete "$INSTDIR\orbelsoft1.mdb"
    Delete "$INSTDIR\orbelsoft1.mdb.bak"
    Delete "$INSTDIR\orbelsoft1.mdb-journal"
    Delete "$INSTDIR\config.ini"
  ${EndIf}
FunctionEnd

Section "Uninstall"
  Delete "$INSTDIR\tessaro.exe"
  Delete "$INSTDIR\tessaro-cards.exe"
  Delete "$INSTDIR\help.mht"
  ; written by the program itself at every start
  Delete "$INSTDIR\skinh.she"
  Delete "$INSTDIR\SkinH_EL.dll"
  Call un.RemoveUserData
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"  ; only when empty: kept cards keep their folder

  Delete "$SMPROGRAMS\${PRODUCT}\${PRODUCT}.lnk"
  Delete "$SMPROGRAMS\${PRODUCT}\${PRODUCT} 帮助.lnk"
  Delete "$SMPROGRAMS\${PRODUCT}\卸载 ${PRODUCT}.lnk"
  RMDir "$SMPROGRAMS\${PRODUCT}"
  Delete "$DESKTOP\${PRODUCT}.lnk"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
