#!/usr/bin/env bash
# Prepares a Wine prefix for trying the Windows desktop program on an X
# display, as a person would use it:
#   desktop-prefix.sh PREFIX [DPI]
# - Chinese and Japanese captions legible: Windows links Tahoma (and "MS Shell
#   Dlg 2", which is Tahoma) to its CJK fonts; a fresh Wine prefix does not and
#   shows empty boxes. A FontLink\SystemLink entry for both names the
#   installed WenQuanYi Micro Hei (Debian's fonts-wqy-microhei).
# - DPI (96 unless given): the scale Windows' display settings would set
#   (144 for 150 %, 192 for 200 %).
# - Wine's own X11 display driver, even in a prefix that ran the tests with
#   the null one.
set -euo pipefail

export WINEPREFIX=$(realpath -m "$1")
dpi=${2:-96}
export WINEDEBUG=-all

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  wineboot -i >/dev/null 2>&1 </dev/null
fi

cjk="wqy-microhei.ttc,WenQuanYi Micro Hei"
for face in "Tahoma" "MS Shell Dlg 2" "MS Shell Dlg"; do
  wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' \
    /v "$face" /t REG_MULTI_SZ /d "$cjk" /f >/dev/null 2>&1 </dev/null
done
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1 </dev/null
wine reg delete 'HKCU\Software\Wine\Drivers' /v Graphics /f >/dev/null 2>&1 </dev/null || true
wineserver -w
echo "Wine prefix $WINEPREFIX ready at $dpi dpi"
