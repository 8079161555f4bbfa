// The page in Debian's Chromium, driven by Playwright as a player would, signed in to a real
// game service (game_service.js: sploof-server on a PostgreSQL of its own, allowing the page's
// origin) through ?services=URL: load it, see the sign-in, tap, Play, Classic, Play on the
// popup, fling until a point is scored (read from the page's log), wait for the game over to
// be written back to IndexedDB and its score sent, reload, find the high score kept, and find
// the run's score, verified from its replay, on the service's board; then load the page from
// an origin the service does not allow, and see its sign-in go unanswered.
// It also measures the page: the time from the navigation to the title's first frame, the
// download gzipped, and the frame times on the title and in play (printed as one JSON line).
//   node check_page.js PAGE_FOLDER [SCREENSHOT.png]
// Chromium is $SPLOOF_CHROMIUM or `chromium` on PATH; playwright-core comes from NODE_PATH; the
// native sploof-server and sploof from build/ or $SPLOOF_BUILD_DIR.
'use strict';
const fs = require('fs');
const path = require('path');
const { serve, launch, load, frameTimes, gzippedSizes, logOf } = require(path.join(__dirname, 'page_harness.js'));
const { startService, getJson } = require(path.join(__dirname, 'game_service.js'));

const [folder, screenshot] = process.argv.slice(2);
if (!folder) {
  console.error('usage: node check_page.js PAGE_FOLDER [SCREENSHOT.png]');
  process.exit(2);
}
const width = 405, height = 720;  // a 9:16 phone: the game view is the whole viewport

function fail(message) {
  throw new Error(message);
}

// Waits until the page's log holds a line matching `pattern` after its first `from` lines.
async function waitForLine(page, pattern, from, what, timeout = 15000) {
  const deadline = Date.now() + timeout;
  for (;;) {
    const lines = await logOf(page);
    const index = lines.findIndex((line, i) => i >= from && pattern.test(line));
    if (index >= 0) return index;
    if (Date.now() > deadline) fail('no ' + what + ' in the page\'s log; its last lines:\n' + lines.slice(-15).join('\n'));
    await page.waitForTimeout(50);
  }
}

// A point of the game view, given in fractions of its width and height from the top left.
const at = (x, y) => [x * width, y * height];

async function click(page, [x, y]) {
  await page.mouse.click(x, y);
}

// The player's prefs.json as IndexedDB holds it (IDBFS keeps a file's bytes under its path).
function storedPrefs(page) {
  return page.evaluate(() => new Promise((resolve, reject) => {
    const opening = indexedDB.open('/data');
    opening.onerror = () => reject(new Error('IndexedDB /data cannot be opened'));
    opening.onsuccess = () => {
      const reading = opening.result.transaction('FILE_DATA').objectStore('FILE_DATA').get('/data/prefs.json');
      reading.onerror = () => reject(new Error('prefs.json cannot be read from IndexedDB'));
      reading.onsuccess = () => {
        opening.result.close();
        resolve(reading.result ? JSON.parse(new TextDecoder().decode(reading.result.contents)) : null);
      };
    };
  }));
}

// Waits until the game over's record (a game counted) has been written back to IndexedDB.
async function waitForStoredGame(page) {
  const deadline = Date.now() + 10000;
  for (;;) {
    const pending = await page.evaluate(() => Module.savedFiles.pending());
    const prefs = pending ? null : await storedPrefs(page);
    if (prefs && prefs['Sploof.gameCount'] >= 1) return;
    if (Date.now() > deadline) fail('the game over was not written to IndexedDB: ' + JSON.stringify(prefs));
    await page.waitForTimeout(100);
  }
}

// From the title to a course's run: tap, Play, Classic, Play on the popup.
async function startClassic(page) {
  await page.touchscreen.tap(...at(0.5, 0.7));
  await waitForLine(page, /^Animating Button: <Play>\.$/, 0, 'main menu after the tap');
  await page.waitForTimeout(1500);
  await click(page, at(0.5, 0.407));
  await waitForLine(page, /^Enabling next menu <Campaign>/, 0, 'level select after Play');
  await page.waitForTimeout(1500);
  await click(page, at(0.5, 0.479));
  const loaded = await waitForLine(page, /^Scene loaded: game\.json$/, 0, 'course after Classic');
  await page.waitForTimeout(3000);  // the popup slides in
  const before = (await logOf(page)).length;
  await click(page, at(0.5, 0.426));
  await waitForLine(page, /^PLaying button press audio\.$/, before, 'press of the popup\'s Play');
  await page.waitForTimeout(1500);  // the popup slides out and the run starts
  return loaded;
}

// Drags back from above the blob and lets go, harder each time round, until a point is scored.
async function flingUntilPoint(page) {
  const start = (await logOf(page)).length;
  for (let attempt = 0; attempt < 12; ++attempt) {
    const [x, y] = at(0.5, 0.78);
    const pull = [135, 110, 160, 85][attempt % 4];
    await page.mouse.move(x, y);
    await page.mouse.down();
    for (let k = 1; k <= 6; ++k) {
      await page.mouse.move(x, y + (pull * k) / 6);
      await page.waitForTimeout(16);
    }
    await page.mouse.up();
    await page.waitForTimeout(1800);
    const lines = await logOf(page);
    const point = lines.findIndex((line, i) => i >= start && /^[0-9]+$/.test(line));
    if (point >= 0) return Number(lines[point]);
    if (lines.slice(start).some((line) => /^Game Count: /.test(line))) fail('the run ended before a point was scored');
  }
  fail('twelve flings scored no point');
}

const classicBoard = 'CgkIq5v7sPwREAIQAA';  // Classic's "High Score"

// The player the page signed in as: { name, id } from its log.
async function signedIn(page) {
  const signIn = /^Network game services: signed in as (.*) \(([^)]+)\)$/;
  const index = await waitForLine(page, signIn, 0, 'sign-in to the game service');
  const [, name, id] = signIn.exec((await logOf(page))[index]);
  return { name, id };
}

// Waits until the service took the run's score report (the page's log says it was sent).
async function waitForReportSent(page, from) {
  const answered = /^Network game services: (sent|refused) \/v1\/leaderboards\//;
  const lines = await logOf(page);
  const line = lines[await waitForLine(page, answered, from, 'answer to the score report', 30000)];
  if (/ refused /.test(line)) fail('the service refused the run\'s score: ' + line);
}

// The same page from an origin the service does not list (localhost for 127.0.0.1): the
// browser withholds every answer, and the sign-in waits, unanswered.
async function checkOriginRefused(browser, address, service) {
  const page = await browser.newPage({ viewport: { width, height } });
  try {
    const other = new URL(address);
    other.hostname = 'localhost';
    await load(page, other.href + '?services=' + encodeURIComponent(service.url));
    const waits = /^Network game services: sign-in waits: no answer \(.*origin.*\)$/;
    await waitForLine(page, waits, 0, 'unanswered sign-in from an origin the service does not list');
    if ((await logOf(page)).some((line) => / signed in as /.test(line))) fail('a page of an origin not listed signed in');
  } finally {
    await page.close();
  }
}

// The player's entry on the service's all-time board of Classic, once it is there.
async function boardEntry(service, playerId) {
  const deadline = Date.now() + 15000;
  for (;;) {
    const { status, body } = await getJson(service.url + '/v1/leaderboards/' + classicBoard + '/top?window=all&limit=10');
    if (status !== 200) fail('the board answered ' + status + ': ' + JSON.stringify(body));
    const entry = body.entries.find((e) => e.playerId === playerId);
    if (entry) return entry;
    if (Date.now() > deadline) fail('the player ' + playerId + ' is not on the board: ' + JSON.stringify(body));
    await new Promise((resolve) => setTimeout(resolve, 200));
  }
}

async function main() {
  const server = await serve(folder);
  let service, browser;
  try {
    service = startService(new URL(server.address).origin);
    browser = await launch();
    const page = await browser.newPage({ viewport: { width, height }, hasTouch: true });
    const errors = [];
    page.on('pageerror', (error) => errors.push(error.message));

    const titleMs = await load(page, server.address + '?services=' + encodeURIComponent(service.url));
    const player = await signedIn(page);
    const titleFrames = await frameTimes(page, 3000);
    const loadedAt = await startClassic(page);
    const playFrames = await frameTimes(page, 3000);
    const score = await flingUntilPoint(page);
    if (screenshot) await page.screenshot({ path: screenshot });
    const overAt = await waitForLine(page, /^Game Count: 1$/, loadedAt, 'game over', 60000);
    await waitForStoredGame(page);
    await waitForReportSent(page, overAt);

    const reloadMs = await load(page);
    const reloadedAt = await startClassic(page);
    const lines = (await logOf(page)).slice(reloadedAt);
    if (lines.some((line) => /tampered/.test(line))) fail('the progress record did not come back intact:\n' + lines.join('\n'));
    const prefs = JSON.parse(await page.evaluate(() => Module.savedFiles.read('prefs.json')));
    if (!(prefs['Sploof.highScore'] >= score)) fail('the high score ' + score + ' was not kept: ' + JSON.stringify(prefs));
    if (errors.length) fail('the page raised: ' + errors.join('; '));
    const entry = await boardEntry(service, player.id);
    await checkOriginRefused(browser, server.address, service);
    if (entry.score !== prefs['Sploof.highScore']) {
      fail('the board holds ' + entry.score + ' for the player, the run scored ' + prefs['Sploof.highScore']);
    }

    console.log('web page: signed in as ' + player.name + ', a point scored (' + score + '), the game over written ' +
                'to IndexedDB, after a reload the high score ' + prefs['Sploof.highScore'] + ' kept, and the run\'s ' +
                'score ' + entry.score + ' on the service\'s board at rank ' + entry.rank + '; from another origin ' +
                'the sign-in waits unanswered');
    console.log(JSON.stringify({ titleMs: Math.round(titleMs), reloadTitleMs: Math.round(reloadMs),
                                 downloadGzipBytes: Object.values(gzippedSizes(folder)).reduce((a, b) => a + b, 0), title: titleFrames, play: playFrames }));
  } catch (error) {
    if (service && fs.existsSync(service.log)) {
      error.message += '\nthe service\'s log, its end:\n' + fs.readFileSync(service.log, 'utf8').split('\n').slice(-20).join('\n');
    }
    throw error;
  } finally {
    if (browser) await browser.close();
    if (service) service.stop();
    server.stop();
  }
}

main().catch((error) => {
  console.error('web page check failed: ' + error.message);
  process.exit(1);
});
