#!/usr/bin/env bash
# Draws the sample plans shipped with the program (run by hand; the images are committed).
# Needs ImageMagick. Both plans carry a dimension line to calibrate on.
set -euo pipefail
cd "$(dirname "$0")/samples/planimetrie"
font=DejaVu-Sans

# Floor plan of a flat, 1 pixel = 5 cm: the 10 m dimension line is 200 pixels long.
convert -size 640x480 xc:white -fill none -stroke black \
  -strokewidth 6 -draw "rectangle 60,60 580,400" \
  -strokewidth 3 -draw "line 300,60 300,250" -draw "line 60,250 240,250" \
  -draw "line 360,250 580,250" -draw "line 440,250 440,400" -draw "line 200,250 200,400" \
  -stroke white -strokewidth 7 -draw "line 250,60 280,60" -draw "line 470,60 520,60" \
  -draw "line 60,130 60,180" -draw "line 580,300 580,350" \
  -stroke white -strokewidth 4 -draw "line 300,170 300,210" -draw "line 240,250 360,250" \
  -draw "line 440,300 440,340" -draw "line 200,300 200,340" \
  -stroke black -strokewidth 1 -draw "line 100,440 300,440" -draw "line 100,432 100,448" \
  -draw "line 300,432 300,448" \
  -stroke none -fill black -font $font -pointsize 13 \
  -annotate +165+434 "10 m" \
  -annotate +140+160 "Soggiorno" -annotate +400+160 "Camera" \
  -annotate +100+330 "Cucina" -annotate +290+330 "Ingresso" -annotate +480+330 "Bagno" \
  -pointsize 15 -annotate +60+40 "Pianta piano tipo" \
  -colors 16 pianta_piano_tipo.gif

# Vertical section of a three-storey building, 1 pixel = 5 cm: floors every 3 m (60 pixels).
convert -size 640x480 xc:white -fill none -stroke black \
  -strokewidth 6 -draw "line 140,420 140,180" -draw "line 460,420 460,180" \
  -draw "line 140,180 300,100" -draw "line 300,100 460,180" \
  -strokewidth 4 -draw "line 140,360 460,360" -draw "line 140,300 460,300" \
  -draw "line 140,240 460,240" -draw "line 140,180 460,180" \
  -strokewidth 2 -draw "line 20,420 620,420" \
  -stroke white -strokewidth 7 -draw "line 140,375 140,400" -draw "line 460,315 460,340" \
  -draw "line 140,255 140,280" -draw "line 460,195 460,220" \
  -stroke black -strokewidth 1 -draw "line 520,420 520,360" -draw "line 512,420 528,420" \
  -draw "line 512,360 528,360" \
  -stroke none -fill black -font $font -pointsize 13 \
  -annotate +532+395 "3 m" \
  -annotate +250+395 "Piano terra" -annotate +255+335 "Piano primo" \
  -annotate +250+275 "Piano secondo" -annotate +255+215 "Sottotetto" \
  -pointsize 15 -annotate +20+40 "Sezione A-A" \
  -colors 16 sezione_edificio.gif
