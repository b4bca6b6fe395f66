'use strict';
// The browser client in headless Chromium, from a web root directory and from the compiled-in
// archive (the placeholder that the build zips by default): the page, its script, its style sheet
// and its icon; a login by fetch whose cookie stays with the Web API; and cross-origin reads that
// the front door does not allow.

const assert = require('node:assert/strict');
const path = require('node:path');
const { describe, test } = require('node:test');
const { serveOtherOrigin, withServerAndBrowser } = require('./harness.js');

const PLACEHOLDER_DIR = path.join(__dirname, '..', '..', '..', '..', 'calyte_web_client');
const WAIT_MS = 20000;

// The requests the page sends as the network sees them (cookies included, preflights too), by
// CDP request id, each with its response once it is in.
async function recordNetwork(page) {
  const requests = new Map();
  const entry = (id) => {
    if (!requests.has(id))
      requests.set(id, { id });
    return requests.get(id);
  };
  const session = await page.createCDPSession();
  session.on('Network.requestWillBeSent', (event) => Object.assign(entry(event.requestId),
    { url: event.request.url, method: event.request.method, type: event.type }));
  session.on('Network.requestWillBeSentExtraInfo', (event) => {
    entry(event.requestId).sentHeaders = event.headers;
  });
  // Also for answers that CORS keeps from the page, which get no responseReceived.
  session.on('Network.responseReceivedExtraInfo', (event) => {
    entry(event.requestId).rawResponse = { status: event.statusCode, headers: event.headers };
  });
  session.on('Network.loadingFailed', (event) => {
    entry(event.requestId).failure = { errorText: event.errorText, corsError: event.corsErrorStatus?.corsError };
  });
  session.on('Network.responseReceived', (event) => {
    entry(event.requestId).response = event.response;
    if (event.type)
      entry(event.requestId).type = event.type;
  });
  await session.send('Network.enable');
  return {
    all: () => [...requests.values()],
    async waitFor(predicate, what) {
      const deadline = Date.now() + WAIT_MS;
      for (;;) {
        const found = [...requests.values()].find(predicate);
        if (found)
          return found;
        if (Date.now() > deadline)
          throw new Error(`no ${what} within ${WAIT_MS} ms: ${JSON.stringify([...requests.values()])}`);
        await new Promise((resolve) => setTimeout(resolve, 50));
      }
    },
  };
}

function headerOf(headers, name) {
  const key = Object.keys(headers || {}).find((k) => k.toLowerCase() === name.toLowerCase());
  return key === undefined ? undefined : headers[key];
}

for (const [source, options] of [['a web root directory', { webRootDir: PLACEHOLDER_DIR }], ['the archive', {}]]) {
  describe(`the browser client from ${source}`, () => {
    test('renders with its script, its style sheet and its icon, and logs in by fetch', () =>
      withServerAndBrowser(options, async ({ server, browser }) => {
        const page = await browser.newPage();
        const network = await recordNetwork(page);
        const loaded = await page.goto(`${server.origin}/`, { waitUntil: 'load', timeout: WAIT_MS });
        assert.equal(loaded.status(), 200);
        assert.equal(await page.title(), 'Calyte Server');
        assert.equal(await page.$eval('body', (body) => body.dataset.clientScript), 'ran');
        assert.equal(await page.$eval('#script-state', (element) => element.textContent), 'Scripts run.');
        assert.equal(await page.$eval('body', (body) => getComputedStyle(body).color), 'rgb(32, 48, 64)');
        // Served with the type of its name, and the browser told not to guess another.
        const script = await network.waitFor((r) => r.url?.endsWith('/static/js/main.placeholder.js') && r.response,
          'script response');
        assert.equal(headerOf(script.response.headers, 'Content-Type'), 'text/javascript; charset=utf-8');
        assert.equal(headerOf(script.response.headers, 'X-Content-Type-Options'), 'nosniff');
        const icon = await network.waitFor((r) => r.url === `${server.origin}/favicon.ico` && r.response,
          'favicon response');
        assert.equal(icon.response.status, 200);

        const answers = await page.evaluate(async (userName, password) => {
          const login = await fetch('/api/v1/login', {
            method: 'POST',
            headers: { 'Content-Type': 'application/json' },
            body: JSON.stringify({ userName, password }),
          });
          const status = await fetch('/api/v1/status');
          return { login: [login.status, await login.json()], status: [status.status, await status.json()] };
        }, server.adminName, server.adminPassword);
        assert.equal(answers.login[0], 200);
        assert.equal(answers.status[0], 200);
        assert.equal(answers.status[1].userId, answers.login[1].userId);
        assert.ok(answers.status[1].userId > 0);
        const statusRequest = await network.waitFor((r) => r.url === `${server.origin}/api/v1/status` && r.sentHeaders,
          'status request');
        assert.match(headerOf(statusRequest.sentHeaders, 'Cookie') || '', /CalyteUserSessionId=/);

        // The cookie's path is "/api/v1": the page itself goes without it.
        const before = new Set(network.all().map((r) => r.id));
        await page.reload({ waitUntil: 'load', timeout: WAIT_MS });
        const pageRequest = await network.waitFor((r) => !before.has(r.id) && r.url === `${server.origin}/`
          && r.sentHeaders && r.response, 'reload of the page');
        assert.equal(pageRequest.response.status, 200);
        assert.doesNotMatch(headerOf(pageRequest.sentHeaders, 'Cookie') || '', /CalyteUserSessionId/);
      }));
  });
}

describe('cross-origin reads', () => {
  test('a page of another origin gets the preflight answered but can read nothing', () =>
    withServerAndBrowser({}, async ({ server, browser }) => {
      const other = await serveOtherOrigin('<!DOCTYPE html><title>other origin</title>');
      try {
        const page = await browser.newPage();
        const network = await recordNetwork(page);
        await page.goto(`${other.origin}/`, { waitUntil: 'load', timeout: WAIT_MS });
        const url = `${server.origin}/api/v1/status`;
        const outcome = (init) => page.evaluate(async (target, requestInit) => {
          try {
            const response = await fetch(target, requestInit);
            return `read ${response.status}`;
          } catch (error) {
            return `rejected ${error.name}`;
          }
        }, url, init);

        assert.equal(await outcome({ headers: { Authorization: 'Bearer 00' } }), 'rejected TypeError');
        const preflight = await network.waitFor((r) => r.url === url && r.method === 'OPTIONS' && r.response,
          'preflight response');
        assert.equal(preflight.response.status, 200);
        const headers = preflight.response.headers;
        assert.equal(headerOf(headers, 'Access-Control-Allow-Headers'),
          'Authorization, Origin, X-Requested-With, Content-Type, Accept, X-Filter');
        assert.equal(headerOf(headers, 'Access-Control-Allow-Methods'), 'HEAD, GET, OPTIONS, POST, PUT, DELETE');
        assert.equal(headerOf(headers, 'Cache-Control'), 'private, max-age=0, s-maxage=0, no-cache, no-store');
        assert.equal(headerOf(headers, 'Access-Control-Allow-Origin'), undefined);
        // The request itself never went out.
        const refused = await network.waitFor((r) => r.url === url && r.method === 'GET' && r.failure, 'refused fetch');
        assert.equal(refused.failure.corsError, 'PreflightMissingAllowOriginHeader');
        assert.equal(refused.sentHeaders, undefined);

        // A plain GET needs no preflight: the server answers it, and the page cannot read it.
        assert.equal(await outcome({}), 'rejected TypeError');
        const plain = await network.waitFor((r) => r.url === url && r.method === 'GET' && r.id !== refused.id
          && r.failure && r.rawResponse, 'unreadable GET');
        assert.equal(plain.rawResponse.status, 400, 'the answer to a request without credentials');
        assert.equal(plain.failure.corsError, 'MissingAllowOriginHeader');
      } finally {
        await other.close();
      }
    }));
});
