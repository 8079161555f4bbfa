// The page's budgets in Debian's Chromium: RUNS fresh loads (a new browser context each, so
// nothing comes from a cache), each timed from the navigation to the title's first frame; the
// download gzipped; and the frame times over SECONDS on the title and SECONDS in play, where
// the built-in bot plays in the page (?arg=--autoplay). Fails when the bot scored no point.
//   node bench/web_page.js PAGE_FOLDER [RUNS [SECONDS]]     (20 runs, 10 s by default)
'use strict';
const path = require('path');
const harness = require(path.join(__dirname, '..', 'tools', 'web', 'page_harness.js'));

const [folder, runsText, secondsText] = process.argv.slice(2);
const runs = Number(runsText || 20), seconds = Number(secondsText || 10);
const viewport = { width: 405, height: 720 };

async function main() {
  const gzipped = harness.gzippedSizes(folder);
  const server = await harness.serve(folder);
  const browser = await harness.launch();
  try {
    const loads = [];
    for (let i = 0; i < runs; ++i) {
      const context = await browser.newContext({ viewport });
      loads.push(await harness.load(await context.newPage(), server.address));
      await context.close();
    }
    loads.sort((a, b) => a - b);

    const context = await browser.newContext({ viewport });
    const page = await context.newPage();
    await harness.load(page, server.address);
    const title = await harness.frameTimes(page, seconds * 1000);
    await harness.load(page, server.address + '?arg=--autoplay');
    await page.waitForTimeout(8000);  // the bot taps through the menus into a run
    const play = await harness.frameTimes(page, seconds * 1000);
    const points = (await harness.logOf(page)).filter((line) => /^[0-9]+$/.test(line)).length;
    if (points === 0) throw new Error('the bot scored no point in the page: its play was not measured');
    await context.close();

    console.log(JSON.stringify({
      titleLoadMs: { runs, median: harness.round(harness.percentile(loads, 0.5)),
                     p99: harness.round(harness.percentile(loads, 0.99)) },
      downloadGzipBytes: Object.values(gzipped).reduce((a, b) => a + b, 0), gzipped,
      title, play: { ...play, pointsScored: points } }));
  } finally {
    await browser.close();
    server.stop();
  }
}

main().catch((error) => {
  console.error('web_page: ' + error.message);
  process.exit(1);
});
