#!/usr/bin/env bash
# GDAL's ogrinfo, as a GIS analyst's tools read them, opens every survey export of two short
# simulated logs, one geographic (GGA) and one grid (PJK, named ETRS89 / UTM zone 32N): each file
# must give the coordinate system it was written in, point and line geometries, and as many
# features as the export says it wrote. gdalinfo and gdalsrsinfo read the depth surfaces
# (GeoTIFF) the same way, and ogrinfo their contours. Each reader gets a minute at most.
# Usage: scripts/check-gis-exports.sh PELMLOG_HEADLESS PELMLOG_SIM
set -euo pipefail
headless=$1
sim=$2
for tool in ogrinfo gdalinfo gdalsrsinfo; do
  command -v $tool >/dev/null || { echo "$tool missing: install gdal-bin (scripts/install-deps.sh)"; exit 1; }
done
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A few seconds of survey through pseudo-terminals into a log.
log_survey() {
  local layout=$1
  "$sim" --echo-link "$work/echo-$layout" --gps-link "$work/gps-$layout" --gps-format "$layout" \
    --fix-rate 10 --depth-rate 10 --baud 115200 --duration 30 --seed 7 >/dev/null 2>&1 &
  for _ in $(seq 50); do [ -e "$work/gps-$layout" ] && break; sleep 0.1; done
  "$headless" --port 1="$work/echo-$layout" --echo-port 1 --port 2="$work/gps-$layout" \
    --gps-port 2 --gps-format "$layout" --echo-line 115200 --gps-line 115200 \
    --dgram-address 127.0.0.1 --log "$work/$layout.dlo" --ticks 40 >/dev/null 2>&1
  kill %% 2>/dev/null || true
}

# Exports LOG to OUT with the options, then checks what ogrinfo reads against the summary.
check() {
  local log=$1 out=$2 epsg=$3
  shift 3
  local summary
  summary=$("$headless" export "$work/$log" "$work/$out" "$@") || { fail "$out: export failed"; return; }
  local soundings positioned events
  soundings=$(sed -E 's/^.*: ([0-9]+) soundings.*/\1/' <<<"$summary")
  positioned=$(sed -E 's/^.*\(([0-9]+) with a position\).*/\1/' <<<"$summary")
  events=$(sed -E 's/^.*, ([0-9]+) events.*/\1/' <<<"$summary")
  local open=(timeout 60 ogrinfo -ro -al)
  [[ $out == *.csv ]] && open+=(-oo X_POSSIBLE_NAMES=longitude,x,easting -oo Y_POSSIBLE_NAMES=latitude,y,northing)
  local read
  read=$("${open[@]}" "$work/$out" 2>&1)
  grep -q "ID\[\"EPSG\",$epsg\]\]$" <<<"$read" || fail "$out: not read as EPSG:$epsg"
  local points lines features
  points=$(grep -c '^  POINT' <<<"$read" || true)
  lines=$(grep -c '^  \(MULTI\)\?LINESTRING' <<<"$read" || true)
  features=$(grep -c '^OGRFeature(' <<<"$read" || true)
  case $out in
    *.gpx)
      # Events are waypoints; the track one layer of its own, its points another.
      ((lines == 1)) || fail "$out: $lines tracks, not 1"
      ;;
    *.csv)
      ((points == positioned)) || fail "$out: $points points, not $positioned"
      ((features == soundings + events)) || fail "$out: $features rows, not $((soundings + events))"
      ;;
    *)
      ((points == positioned)) || fail "$out: $points points, not $positioned"
      ((lines >= 1)) || fail "$out: no track"
      ((features == soundings + events + lines)) || fail "$out: $features features, not $((soundings + events + lines))"
      ;;
  esac
  echo "$out: EPSG:$epsg, $points points, $lines lines, $features features ($summary)"
}

# Exports LOG to a surface OUT.tif with contours, then checks what gdalinfo, gdalsrsinfo and
# ogrinfo read against the summary: the system, the cells' size, no-data and the band's
# meaning; the contours' system, line geometry and count.
check_surface() {
  local log=$1 out=$2 epsg=$3
  shift 3
  local summary
  summary=$("$headless" export "$work/$log" "$work/$out.tif" --cell 0.5 --contours 0.1 "$@") ||
    { fail "$out.tif: export failed"; return; }
  local info
  info=$(timeout 60 gdalinfo "$work/$out.tif" 2>&1)
  grep -q "ID\[\"EPSG\",$epsg\]\]$" <<<"$info" || fail "$out.tif: not read as EPSG:$epsg"
  [ "$(timeout 60 gdalsrsinfo -o epsg "$work/$out.tif" | tr -d '[:space:]')" = "EPSG:$epsg" ] ||
    fail "$out.tif: gdalsrsinfo does not name EPSG:$epsg"
  grep -q '^Pixel Size = (0.500000000000000,-0.500000000000000)$' <<<"$info" || fail "$out.tif: cells not 0.5 m, north up"
  grep -q 'NoData Value=-9999$' <<<"$info" || fail "$out.tif: no no-data value"
  grep -q 'Description = depth (m, positive down)$' <<<"$info" || fail "$out.tif: band not described"
  local size cells
  size=$(sed -nE 's/^Size is ([0-9]+), ([0-9]+)$/\1 x \2/p' <<<"$info")
  cells=$(sed -nE 's/^.*surface ([0-9]+ x [0-9]+) cells.*$/\1/p' <<<"$summary")
  [ -n "$size" ] && [ "$size" = "$cells" ] || fail "$out.tif: $size cells, the export said $cells"
  local read lines said
  read=$(timeout 60 ogrinfo -ro -al "$work/${out}_contours.gpkg" 2>&1)
  grep -q "ID\[\"EPSG\",$epsg\]\]$" <<<"$read" || fail "${out}_contours.gpkg: not read as EPSG:$epsg"
  grep -q '^Geometry: Line String$' <<<"$read" || fail "${out}_contours.gpkg: no line layer"
  lines=$(grep -c '^  LINESTRING' <<<"$read" || true)
  said=$(sed -nE 's/^.*; ([0-9]+) contour lines? every.*$/\1/p' <<<"$summary")
  ((lines == said)) || fail "${out}_contours.gpkg: $lines lines, the export said $said"
  echo "$out.tif: EPSG:$epsg, $size cells of 0.5 m; ${out}_contours.gpkg: $lines lines"
}

log_survey GGA
log_survey PJK
check GGA.dlo day.geojson 4326
check GGA.dlo day.csv 4326
check GGA.dlo day.gpx 4326
check GGA.dlo utm.geojson 32632 --utm
check GGA.dlo utm.csv 32632 --utm
check PJK.dlo grid.geojson 25832 --crs EPSG:25832
check PJK.dlo grid.csv 25832 --crs EPSG:25832
check GGA.dlo day.gpkg 4326
check GGA.dlo utm.gpkg 32632 --utm
check PJK.dlo grid.gpkg 25832 --crs EPSG:25832
check_surface GGA.dlo day 32632
check_surface PJK.dlo grid 25832 --crs EPSG:25832
((failures == 0)) || exit 1
echo "ogrinfo, gdalinfo and gdalsrsinfo read every export in its coordinate system"
