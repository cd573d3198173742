// The logger's status page: follows /events (Server-Sent Events) and draws what it says.
// Read-only: nothing here sends anything to the logger but the requests for its frames.
"use strict";

const kProfileSeconds = 300;
const kSilentMs = 3000;

const page = {
  status: null,
  profile: [],  // [tick ms, depth m]
  track: [],    // [x, y]: degrees (longitude, latitude) or grid metres
  lastEvent: 0,
};

function $(id) { return document.getElementById(id); }

function setText(id, text, alarm) {
  const element = $(id);
  element.textContent = text;
  if (alarm !== undefined) element.classList.toggle("alarm", alarm);
}

function age(seconds) {
  if (seconds === null || seconds === undefined) return "";
  return seconds < 10 ? seconds.toFixed(1) + " s" : Math.round(seconds) + " s";
}

function showDepth(depth) {
  const card = $("depth-card");
  card.classList.toggle("stale", depth.stale);
  setText("depth", depth.m === null ? "–" : depth.m.toFixed(2));
  if (depth.age_s === null) setText("depth-age", "no depth yet");
  else if (depth.stale) setText("depth-age", "NO DEPTH for " + age(depth.age_s));
  else setText("depth-age", age(depth.age_s) + " ago");
}

// Latitude over longitude, or northing over easting, as a chart gives them.
function positionLines(position) {
  if (position.x === null) return ["–", ""];
  if (!position.geographic) {
    return ["N " + position.y.toFixed(2) + " m", "E " + position.x.toFixed(2) + " m"];
  }
  const degrees = (value, positive, negative) =>
    Math.abs(value).toFixed(6) + "° " + (value >= 0 ? positive : negative);
  return [degrees(position.y, "N", "S"), degrees(position.x, "E", "W")];
}

function showPosition(position) {
  $("position-card").classList.toggle("stale", position.stale);
  const [first, second] = positionLines(position);
  setText("position", first);
  setText("position-2", second);
  const parts = [];
  if (position.quality_name) parts.push(position.quality_name);
  if (position.satellites !== null) parts.push(position.satellites + " sats");
  if (position.dop !== null) parts.push(position.dop_name + " " + position.dop.toFixed(1));
  if (position.age_s === null) parts.push("no fix yet");
  else if (position.stale) parts.push("NO FIX for " + age(position.age_s));
  else parts.push(age(position.age_s) + " ago");
  setText("fix", parts.join(" · "));
}

function showLine(line) {
  $("line-card").hidden = !line;
  if (!line) return;
  let text = line.line + " " + line.state;
  if (line.xte !== undefined) {
    text += " · XTE " + Math.abs(line.xte).toFixed(1) + " m " + (line.xte >= 0 ? "R" : "L");
    text += " · " + Math.abs(line.to_end).toFixed(0) + " m " +
        (line.to_end >= 0 ? "to end" : "past end");
  }
  if (line.logging) text += " · run " + line.runs + " logging";
  setText("line", text);
}

function showStatus(s) {
  showDepth(s.depth);
  showPosition(s.position);
  showLine(s.line);
  for (const port of s.ports) setText("port-" + port.port, port.text, port.alarm);
  setText("log", s.log.text, s.log.alarm);
  const alarms = $("alarms");
  alarms.replaceChildren(...s.alarms.map((text) => {
    const item = document.createElement("li");
    item.textContent = text;
    return item;
  }));
  alarms.hidden = s.alarms.length === 0;
  let footer = "Logger clock " + s.utc.replace("T", " ").replace("Z", " UTC") + " · read-only";
  if (s.web.dropped_frames > 0) footer += " · " + s.web.dropped_frames + " frames dropped";
  setText("footer", footer);
}

// A canvas sized to its box in device pixels; its context scaled to CSS pixels.
function context(canvas) {
  const ratio = window.devicePixelRatio || 1;
  const width = canvas.clientWidth;
  const height = canvas.clientHeight;
  if (canvas.width !== Math.round(width * ratio) || canvas.height !== Math.round(height * ratio)) {
    canvas.width = Math.round(width * ratio);
    canvas.height = Math.round(height * ratio);
  }
  const c = canvas.getContext("2d");
  c.setTransform(ratio, 0, 0, ratio, 0, 0);
  c.clearRect(0, 0, width, height);
  c.textAlign = "left";
  c.textBaseline = "alphabetic";
  const style = getComputedStyle(document.documentElement);
  const colour = (name) => style.getPropertyValue(name).trim();
  return { c, width, height, colour };
}

// A round step for about count divisions of span: 1, 2 or 5 times a power of ten.
function niceStep(span, count) {
  const raw = span / count;
  const power = Math.pow(10, Math.floor(Math.log10(raw)));
  for (const m of [1, 2, 5, 10]) if (m * power >= raw) return m * power;
  return 10 * power;
}

function drawProfile() {
  const { c, width, height, colour } = context($("profile"));
  const now = page.status ? page.status.tick : 0;
  const points = page.profile.filter((p) => (now - p[0]) / 1000 <= kProfileSeconds);
  const left = 44, right = 8, top = 6, bottom = 20;
  const w = width - left - right, h = height - top - bottom;
  c.font = "13px Liberation Sans, Arial, sans-serif";
  c.fillStyle = colour("--muted");
  if (points.length < 2) {
    c.fillText("waiting for soundings", left, top + h / 2);
    return;
  }
  let low = Infinity, high = -Infinity;
  for (const p of points) { low = Math.min(low, p[1]); high = Math.max(high, p[1]); }
  const pad = Math.max(0.5, (high - low) * 0.1);
  low = Math.max(0, low - pad);
  high += pad;
  const x = (tick) => left + w * (1 - (now - tick) / 1000 / kProfileSeconds);
  const y = (depth) => top + h * (depth - low) / (high - low);
  // Depth grows downwards, as under the boat.
  c.strokeStyle = colour("--grid");
  c.lineWidth = 1;
  const step = niceStep(high - low, 4);
  c.textAlign = "right";
  c.textBaseline = "middle";
  for (let d = Math.ceil(low / step) * step; d <= high; d += step) {
    c.beginPath(); c.moveTo(left, y(d)); c.lineTo(left + w, y(d)); c.stroke();
    c.fillText(d.toFixed(step < 1 ? 1 : 0) + " m", left - 4, y(d));
  }
  c.textAlign = "center";
  c.textBaseline = "top";
  for (let s = 0; s <= kProfileSeconds; s += 60) {
    const at = left + w * (1 - s / kProfileSeconds);
    c.fillText(s === 0 ? "now" : "-" + s / 60 + " min", Math.min(at, left + w - 14), top + h + 4);
  }
  c.beginPath();
  c.moveTo(x(points[0][0]), y(points[0][1]));
  for (const p of points) c.lineTo(x(p[0]), y(p[1]));
  c.lineTo(x(points[points.length - 1][0]), top + h);
  c.lineTo(x(points[0][0]), top + h);
  c.closePath();
  c.fillStyle = colour("--seabed");
  c.fill();
  c.beginPath();
  for (const p of points) c.lineTo(x(p[0]), y(p[1]));
  c.strokeStyle = colour("--text");
  c.lineWidth = 2;
  c.stroke();
}

// The track in metres east and north of its last point.
function trackMetres() {
  if (page.track.length === 0) return [];
  const last = page.track[page.track.length - 1];
  if (!page.status || !page.status.position.geographic) {
    return page.track.map((p) => [p[0] - last[0], p[1] - last[1]]);
  }
  const east = 111320 * Math.cos(last[1] * Math.PI / 180);
  return page.track.map((p) => [(p[0] - last[0]) * east, (p[1] - last[1]) * 110540]);
}

function drawTrack() {
  const { c, width, height, colour } = context($("track"));
  const points = trackMetres();
  c.font = "13px Liberation Sans, Arial, sans-serif";
  c.fillStyle = colour("--muted");
  if (points.length === 0) {
    c.fillText("waiting for fixes", 8, height / 2);
    return;
  }
  let minX = 0, maxX = 0, minY = 0, maxY = 0;
  for (const p of points) {
    minX = Math.min(minX, p[0]); maxX = Math.max(maxX, p[0]);
    minY = Math.min(minY, p[1]); maxY = Math.max(maxY, p[1]);
  }
  const margin = 14;
  const span = Math.max(maxX - minX, maxY - minY, 20);
  const scale = Math.min(width - 2 * margin, height - 2 * margin) / span;
  const cx = width / 2 - (minX + maxX) / 2 * scale;
  const cy = height / 2 + (minY + maxY) / 2 * scale;
  c.beginPath();
  for (const p of points) c.lineTo(cx + p[0] * scale, cy - p[1] * scale);
  c.strokeStyle = colour("--line");
  c.lineWidth = 2;
  c.stroke();
  c.beginPath();
  c.arc(cx, cy, 6, 0, 2 * Math.PI);
  c.fillStyle = colour("--alarm");
  c.fill();
  // The scale bar, a round length about a quarter of the width.
  const metres = niceStep(width / 4 / scale, 1);
  const bar = metres * scale;
  c.strokeStyle = colour("--text");
  c.fillStyle = colour("--text");
  c.lineWidth = 2;
  c.beginPath();
  c.moveTo(8, height - 8); c.lineTo(8 + bar, height - 8);
  c.stroke();
  c.textBaseline = "bottom";
  c.fillText(metres >= 1000 ? metres / 1000 + " km" : metres + " m", 8, height - 11);
  c.textAlign = "right";
  c.textBaseline = "top";
  c.fillText("N ↑", width - 6, 4);
}

function take(event, whole) {
  const frame = JSON.parse(event.data);
  page.lastEvent = Date.now();
  if (whole) page.profile = [];
  if (whole || frame.newTrack) page.track = [];
  page.profile.push(...frame.profile);
  page.track.push(...frame.track);
  page.status = frame.status;
  const oldest = page.status.tick - kProfileSeconds * 1000;
  while (page.profile.length > 0 && page.profile[0][0] < oldest) page.profile.shift();
  $("connection").hidden = true;
  showStatus(page.status);
  drawProfile();
  drawTrack();
}

function watch() {
  const silent = Date.now() - page.lastEvent > kSilentMs;
  if (silent) {
    const since = page.lastEvent ? " since " + new Date(page.lastEvent).toLocaleTimeString() : "";
    setText("connection", "No data from the logger" + since + " – reconnecting");
  }
  $("connection").hidden = !silent;
  document.body.classList.toggle("silent", silent);
}

function start() {
  const events = new EventSource("events");
  events.addEventListener("whole", (event) => take(event, true));
  events.addEventListener("update", (event) => take(event, false));
  setInterval(watch, 1000);
  window.addEventListener("resize", () => { drawProfile(); drawTrack(); });
}

start();
