#!/usr/bin/env bash
# Draws the shell's icons and the navigation page's pictures (ImageMagick).
# Run from this folder's parent; the PNGs are committed, so builds need no ImageMagick.
set -euo pipefail
cd "$(dirname "$0")/.."
FONT=/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc

# icon NAME COLOUR GLYPH [SIZE]
icon() {
  local size=${4:-32}
  convert -size ${size}x${size} xc:none -fill "$2" \
    -draw "roundrectangle 1,1 $((size-2)),$((size-2)) $((size/5)),$((size/5))" \
    -font "$FONT" -pointsize $((size*58/100)) -fill white -gravity center -annotate +0+0 "$3" \
    "icons/$1.png"
}
icon nav '#2f6fb5' '导'
icon list '#3b8f5a' '表'
icon journal '#b5702f' '账'
icon report '#7a4fb5' '报'
icon tool '#5f6b7a' '工'
icon password '#c9902a' '密'
icon operator '#2f8fa5' '换'
icon website '#2f6fb5' '网'
icon exit '#b53a3a' '退'
icon app '#1d4f91' 'K' 64

# card NAME COLOUR GLYPH CAPTION
card() {
  convert -size 150x118 xc:none -fill "$2" -draw "roundrectangle 2,2 147,115 16,16" \
    -fill 'rgba(255,255,255,0.18)' -draw "roundrectangle 8,8 141,70 10,10" \
    -font "$FONT" -fill white -pointsize 40 -gravity north -annotate +0+12 "$3" \
    -pointsize 20 -gravity south -annotate +0+10 "$4" \
    "nav/images/$1.png"
}
card voucher '#2f6fb5' '凭' '记凭证'
card journal '#3b8f5a' '账' '日记账'
card reconcile '#b5702f' '对' '银行对账'
card closing '#7a4fb5' '结' '期末结账'
card accounts '#4a7fa8' '户' '资金账户'
card subjects '#4a8f7a' '科' '收支科目'
card partners '#8f6a3b' '客' '往来单位'
card cheques '#8f3b5a' '票' '支票管理'
card receivables '#5a6f8f' '收' '应收应付'
card reports '#6a5a8f' '报' '账簿报表'

convert -size 40x118 xc:none -fill '#9aa8b8' -draw "polygon 4,50 24,50 24,38 38,59 24,80 24,68 4,68" nav/images/arrow.png
