// A game service of its own for the page's check: a PostgreSQL cluster in a temporary folder
// (tools/pg_cluster.sh) and sploof-server on it (tools/server.sh, from the native build in
// build/ or $SPLOOF_BUILD_DIR), allowing one page origin; and the API as the check reads it.
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');

const root = path.join(__dirname, '..', '..');
const build = process.env.SPLOOF_BUILD_DIR || path.join(root, 'build');

const lastLine = (text) => text.trim().split('\n').pop();

// Starts the service for pages of `origin` ("http://127.0.0.1:8000"); returns
// { url, log (the server's log file), stop }.
function startService(origin) {
  const state = fs.mkdtempSync(path.join(os.tmpdir(), 'sploof-page-service-'));
  const tool = (name, args) => execFileSync(path.join(root, 'tools', name), args,
    { encoding: 'utf8', env: { ...process.env, SPLOOF_BUILD_DIR: build }, stdio: ['ignore', 'pipe', 'inherit'] });
  const remove = () => tool('pg_cluster.sh', ['remove', state]);
  try {
    // server.sh keeps a settings file that is there: this one lets the page's origin in.
    const database = lastLine(tool('pg_cluster.sh', ['start', state, '--fast']));
    fs.writeFileSync(path.join(state, 'settings.json'), JSON.stringify({
      listen: '127.0.0.1', port: 0, database, game: path.join(build, 'src', 'sploof'), corsOrigins: [origin] }));
    const url = lastLine(tool('server.sh', ['start', state]));
    return {
      url,
      log: path.join(state, 'server.log'),
      stop: () => {
        tool('server.sh', ['stop', state]);
        remove();
      },
    };
  } catch (error) {
    remove();
    throw error;
  }
}

// GET `url` as JSON: resolves to { status, body }.
function getJson(url) {
  return new Promise((resolve, reject) => {
    http.get(url, (answer) => {
      let text = '';
      answer.setEncoding('utf8');
      answer.on('data', (chunk) => { text += chunk; });
      answer.on('end', () => resolve({ status: answer.statusCode, body: JSON.parse(text || 'null') }));
    }).on('error', reject);
  });
}

module.exports = { startService, getJson };
