'use strict';
// The browser client's files as an HTTP client sees them, from a web root directory and from the
// archive compiled into the program; raw targets are sent as written (curl --path-as-is). Every
// answer carries its type and "nosniff"; no answer names a path.

const assert = require('node:assert/strict');
const crypto = require('node:crypto');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { after, before, describe, test } = require('node:test');
const { ServerRun } = require('./harness.js');

const PLACEHOLDER_DIR = path.join(__dirname, '..', '..', '..', '..', 'calyte_web_client');
const CACHE_CONTROL = 'private, max-age=0, s-maxage=0, no-cache, no-store';

function wrapBodyHtml(text) {
  return `<html>\r\n<body>\r\n${text}\r\n</body>\r\n</html>\r\n`;
}

// Starts a server for the suite; a failing test keeps its folder and log.
function serverSuite(options) {
  const run = { server: null, failed: false };
  before(async () => {
    run.server = await new ServerRun(options()).start();
  });
  after(async () => {
    await run.server.stop();
    if (run.failed)
      console.error(`kept: ${run.server.logPath}`);
    else
      fs.rmSync(run.server.dir, { recursive: true, force: true });
  });
  run.check = async (body) => {
    try {
      await body();
    } catch (error) {
      run.failed = true;
      throw error;
    }
  };
  return run;
}

const HTML = 'text/html; charset=utf-8';

function assertAnswered(answer, status, contentType) {
  assert.equal(answer.status, status);
  assert.deepEqual(answer.headers['cache-control'], [CACHE_CONTROL]);
  assert.deepEqual(answer.headers['content-type'], [contentType]);
  assert.deepEqual(answer.headers['x-content-type-options'], ['nosniff']);
}

// "/", "/index.html" and "/index.html?x=1" give the index file's bytes.
async function assertIndexUnderThreeTargets(server, index) {
  for (const target of ['/', '/index.html', '/index.html?x=1']) {
    const answer = await server.curl(target);
    assertAnswered(answer, 200, HTML);
    assert.deepEqual(answer.body, index, target);
  }
}

function assertUnanswered(answer) {
  assert.equal(answer.status, 0);
  assert.notEqual(answer.exitCode, 0);
  assert.equal(answer.body.length, 0);
}

describe('files from a web root directory', () => {
  const base = fs.mkdtempSync(path.join(os.tmpdir(), 'calyte-web-root-'));
  const root = path.join(base, 'root');
  const marker = `marker-${crypto.randomBytes(8).toString('hex')}`;
  fs.mkdirSync(path.join(root, 'static', 'js'), { recursive: true });
  fs.writeFileSync(path.join(root, 'index.html'), '<!DOCTYPE html><p>fixture index</p>\n');
  fs.writeFileSync(path.join(root, 'static', 'js', 'a.js'), 'window.a = 1;\n');
  fs.writeFileSync(path.join(root, 'readme.txt'), 'not served\n');
  fs.writeFileSync(path.join(root, 'a.png'), 'not served\n');
  fs.writeFileSync(path.join(base, 'marker.js'), `${marker}\n`);
  fs.mkdirSync(path.join(base, 'outside'));
  fs.writeFileSync(path.join(base, 'outside', 'style.css'), `${marker}\n`);
  // Links leading out of the root, to a file and to a directory, and one that stays inside.
  fs.symlinkSync(path.join(base, 'marker.js'), path.join(root, 'static', 'js', 'out.js'));
  fs.symlinkSync(path.join(base, 'outside'), path.join(root, 'linked'));
  fs.symlinkSync(path.join(root, 'static', 'js', 'a.js'), path.join(root, 'alias.js'));
  const run = serverSuite(() => ({ webRootDir: root }));
  after(() => fs.rmSync(base, { recursive: true, force: true }));

  const notFoundPage = wrapBodyHtml('Resource not found');

  test('scripts and links inside the root are served with their type', () => run.check(async () => {
    for (const target of ['/static/js/a.js', '/alias.js']) {
      const answer = await run.server.curl(target);
      assertAnswered(answer, 200, 'text/javascript; charset=utf-8');
      assert.equal(answer.body.toString('utf8'), 'window.a = 1;\n', target);
    }
  }));

  test('the index under three targets, the same bytes', () => run.check(async () => {
    await assertIndexUnderThreeTargets(run.server, fs.readFileSync(path.join(root, 'index.html')));
  }));

  test('paths that are no browser-client file are closed unanswered', () => run.check(async () => {
    for (const target of ['/INDEX.HTML', '/a.png', '/readme.txt', '/static/js/a.JS'])
      assertUnanswered(await run.server.curl(target));
  }));

  test('404 pages name neither the request path nor a file path', () => run.check(async () => {
    const targets = [
      // The dot before "html" is any character.
      '/xhtml',
      // Looked up undecoded.
      '/static/js/a%2Ejs',
      '/static/js/<i>&.js',
      // Climbs out of the root to a file that exists.
      '/../marker.js',
      '/static/js/../../../marker.js',
      '/static/../..//marker.js?x=1',
      // Links leading out.
      '/static/js/out.js',
      '/linked/style.css',
    ];
    for (const target of targets) {
      const answer = await run.server.curl(target);
      assertAnswered(answer, 404, HTML);
      assert.equal(answer.body.toString('utf8'), notFoundPage, target);
      assert.ok(!answer.body.includes(marker), target);
    }
  }));
});

describe('files from the compiled-in archive', () => {
  const run = serverSuite(() => ({}));

  test('the index under three targets, the placeholder bytes', () => run.check(async () => {
    await assertIndexUnderThreeTargets(run.server, fs.readFileSync(path.join(PLACEHOLDER_DIR, 'index.html')));
    const favicon = await run.server.curl('/favicon.ico');
    assertAnswered(favicon, 200, 'image/x-icon');
    assert.deepEqual(favicon.body, fs.readFileSync(path.join(PLACEHOLDER_DIR, 'favicon.ico')));
  }));

  test('a missing entry is a plain-text 404 that does not echo the path', () => run.check(async () => {
    // Exact names only: no cleaning, no case folding.
    for (const target of ['/static/js/none.js', '/static/js/<b>x.js', '/static/js/../../index.html', '/Index.html']) {
      const answer = await run.server.curl(target);
      assertAnswered(answer, 404, 'text/plain; charset=utf-8');
      assert.equal(answer.body.toString('utf8'), 'Resource not found', target);
    }
  }));

  test('the licence text and the Web API prefix in other letter case are not served', () => run.check(async () => {
    for (const target of ['/static/js/main.placeholder.js.LICENSE.txt', '/API/v1/status', '/INDEX.HTML'])
      assertUnanswered(await run.server.curl(target));
  }));
});
