#!/usr/bin/env bash
# Draws the demo server's sample pictures (committed; re-run after changing the table):
#   tools/demo-server/images/make-pictures.sh
# Each line of the table: file name, two colours of the background, the word shown.
# The files are built into merchant-demo-server and served at /images/<name>.
set -euo pipefail
cd "$(dirname "$0")"
font=$(fc-match -f '%{file}' 'Noto Sans CJK SC:style=Bold')
while read -r name from to word; do
  [[ -z "$name" || "$name" == \#* ]] && continue
  convert -size 240x240 "gradient:$from-$to" \
    -fill 'rgba(255,255,255,0.28)' -draw 'circle 120,128 120,40' \
    -fill 'rgba(255,255,255,0.5)' -draw 'circle 120,128 120,86' \
    -font "$font" -pointsize 44 -fill white -stroke 'rgba(0,0,0,0.35)' -strokewidth 2 \
    -gravity center -annotate +0+0 "$word" \
    -strip -quality 82 "$name"
done <<'TABLE'
dinner.jpg   #f6a04d #d9480f 套餐
party.jpg    #f783ac #c2255c 欢聚
tea.jpg      #8ce99a #2b8a3e 下午茶
coupon.jpg   #ffd43b #e67700 优惠
discount.jpg #ffc9c9 #e03131 折扣
baking.jpg   #d0bfff #6741d9 烘焙
tasting.jpg  #74c0fc #1864ab 品鉴
store.jpg    #ced4da #495057 门店
nougat.jpg   #ffe8cc #e8590c 牛轧糖
ricewine.jpg #fff3bf #f08c00 酒酿
longjing.jpg #d3f9d8 #2f9e44 龙井
TABLE
