// What the page's check and its benchmark share: the page served on a free port, Debian's
// Chromium started headless through playwright-core, and frame times read in the page.
'use strict';
const { chromium } = require('playwright-core');
const { execFileSync, spawn } = require('child_process');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

function chromiumPath() {
  if (process.env.SPLOOF_CHROMIUM) return process.env.SPLOOF_CHROMIUM;
  try {
    return execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  } catch (error) {
    throw new Error('no chromium on PATH (Debian package chromium), nor SPLOOF_CHROMIUM');
  }
}

// Starts tools/web/serve.py for `folder` on a free port; resolves to { address, stop }.
function serve(folder) {
  const server = spawn('python3', [path.join(__dirname, 'serve.py'), folder, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolve, reject) => {
    let text = '';
    server.stdout.on('data', (chunk) => {
      text += chunk;
      const found = /http:\/\/127\.0\.0\.1:\d+\//.exec(text);
      if (found) resolve({ address: found[0], stop: () => server.kill() });
    });
    server.on('exit', (code) => reject(new Error('the server stopped with status ' + code)));
  });
}

// Chromium headless, WebGL on its software renderer (there is no GPU), no calls home.
function launch() {
  return chromium.launch({
    executablePath: chromiumPath(),
    chromiumSandbox: process.getuid?.() !== 0,  // root cannot use Chromium's sandbox
    args: ['--disable-gpu', '--enable-unsafe-swiftshader', '--disable-quic', '--no-first-run',
           '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
}

// Loads the page at `address` (or reloads it); the milliseconds from the navigation to the first
// frame the program drew.
async function load(page, address) {
  if (address) await page.goto(address);
  else await page.reload();
  await page.waitForFunction(() => window.Module && window.Module.calledRun, null, { timeout: 30000 });
  return page.evaluate(() => new Promise((resolve) =>
    requestAnimationFrame(() => requestAnimationFrame(() => resolve(performance.now())))));
}

function percentile(sorted, p) {
  return sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))];
}

const round = (x) => Math.round(x * 100) / 100;

// The intervals between the page's animation frames over `ms` milliseconds: their count,
// rate, median and p99.
async function frameTimes(page, ms) {
  const intervals = await page.evaluate((span) => new Promise((resolve) => {
    const times = [];
    function step(now) {
      times.push(now);
      if (now - times[0] < span) requestAnimationFrame(step);
      else resolve(times.slice(1).map((t, i) => t - times[i]));
    }
    requestAnimationFrame(step);
  }), ms);
  const sorted = intervals.slice().sort((a, b) => a - b);
  const total = intervals.reduce((a, b) => a + b, 0);
  return { frames: intervals.length, fps: round((1000 * intervals.length) / total),
           medianMs: round(percentile(sorted, 0.5)), p99Ms: round(percentile(sorted, 0.99)) };
}

// The page's files, each gzipped as a server would send it: bytes by name.
function gzippedSizes(folder) {
  return Object.fromEntries(['index.html', 'sploof.js', 'sploof.wasm', 'sploof.data'].map((name) =>
    [name, zlib.gzipSync(fs.readFileSync(path.join(folder, name)), { level: 9 }).length]));
}

const logOf = (page) => page.evaluate(() => (window.Module && window.Module.logLines) || []);

module.exports = { serve, launch, load, frameTimes, percentile, round, gzippedSizes, logOf };
