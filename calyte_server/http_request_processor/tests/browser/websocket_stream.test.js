'use strict';
// The WebSocket event stream in headless Chromium: a page that logged in by fetch opens the
// stream under "/api/v1", where its session cookie goes, and receives the events that another
// user causes by curl; logging out ends the stream. Streams that get no cookie and one opened
// outside the cookie's path are refused by the cookie; one opened by a page of another origin,
// another site or the same host on another port (whose cookie goes along), is answered 403.

const assert = require('node:assert/strict');
const crypto = require('node:crypto');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { describe, test } = require('node:test');
const { serveOtherOrigin, withServerAndBrowser, writeCertificateFiles } = require('./harness.js');

const WAIT_MS = 20000;
const STREAM_PATH = '/api/v1/events';

// The text the server sends for a JSON value: Qt's indented form, four spaces a level, members
// in ascending key order, empty objects and arrays over two lines, a newline at the end.
function indentedJson(value, level = 0) {
  const inner = '    '.repeat(level + 1);
  const outer = '    '.repeat(level);
  if (Array.isArray(value))
    return `[\n${value.map((item) => inner + indentedJson(item, level + 1)).join(',\n')}${value.length ? '\n' : ''}${outer}]`;
  if (value !== null && typeof value === 'object') {
    const keys = Object.keys(value).sort();
    return `{\n${keys.map((key) => `${inner}${JSON.stringify(key)}: ${indentedJson(value[key], level + 1)}`).join(',\n')}`
      + `${keys.length ? '\n' : ''}${outer}}`;
  }
  return JSON.stringify(value);
}

// Checks that a frame is exactly the indented object of "data" and "type"; returns it parsed.
function parseFrame(text) {
  const event = JSON.parse(text);
  assert.deepEqual(Object.keys(event).sort(), ['data', 'type'], text);
  assert.equal(text, `${indentedJson(event)}\n`);
  return event;
}

// Runs in the page: opens a stream that records its frames and its close under window.streams.
function openStream(name, url) {
  window.streams ??= {};
  const stream = { opened: false, frames: [], close: null };
  window.streams[name] = stream;
  const socket = new WebSocket(url);
  socket.onopen = () => { stream.opened = true; };
  socket.onmessage = (message) => stream.frames.push(message.data);
  socket.onclose = (event) => { stream.close = { code: event.code, reason: event.reason }; };
}

async function streamState(page, name) {
  return page.evaluate((n) => window.streams[n], name);
}

// Waits for predicate(name, arg) to hold in the page.
async function waitForStream(page, name, predicate, what, arg = null) {
  try {
    await page.waitForFunction(predicate, { timeout: WAIT_MS, polling: 50 }, name, arg);
  } catch (error) {
    throw new Error(`stream ${name}: no ${what} within ${WAIT_MS} ms: ${JSON.stringify(await streamState(page, name))}`);
  }
  return streamState(page, name);
}

const waitForClose = (page, name) => waitForStream(page, name, (n) => window.streams[n].close !== null, 'close');
const waitForFrames = (page, name, count) => waitForStream(page, name,
  (n, c) => window.streams[n].frames.length >= c || window.streams[n].close !== null, `${count} frames`, count);

// One JSON request of the page's own origin, with its cookie.
function pageFetch(page, method, target, body) {
  return page.evaluate(async (m, t, b) => {
    const init = { method: m, headers: { 'Content-Type': 'application/json' } };
    if (b !== undefined)
      init.body = JSON.stringify(b);
    const response = await fetch(t, init);
    return { status: response.status, json: await response.json() };
  }, method, target, body);
}

// One JSON request by curl as the user, by Basic credentials; checks the status.
async function curlJson(server, user, method, target, body, expectedStatus = 200) {
  const args = ['--user', `${user.name}:${user.password}`, '--request', method];
  if (body !== undefined)
    args.push('--header', 'Content-Type: application/json', '--data-binary', JSON.stringify(body));
  const answer = await server.curl(target, args);
  const text = answer.body.toString('utf8');
  assert.equal(answer.status, expectedStatus, `${method} ${target}: ${text}`);
  return JSON.parse(text);
}

async function createUser(server, admin, name) {
  const user = { name, password: crypto.randomBytes(12).toString('hex') };
  const answer = await curlJson(server, admin, 'POST', '/api/v1/users', { userName: name, password: user.password });
  user.id = answer.createdUser.userId;
  assert.ok(user.id > 0);
  return user;
}

// Records the stream handshakes a page sends, with the headers as the network sent them.
async function recordHandshakes(page) {
  const handshakes = new Map();
  const session = await page.createCDPSession();
  session.on('Network.webSocketCreated', (event) => handshakes.set(event.requestId, { url: event.url }));
  session.on('Network.webSocketHandshakeResponseReceived', (event) => {
    const entry = handshakes.get(event.requestId);
    if (entry)
      Object.assign(entry, { status: event.response.status, sentHeaders: event.response.requestHeaders });
  });
  await session.send('Network.enable');
  // The answered handshake of the URL, once it is in.
  return async (url) => {
    const deadline = Date.now() + WAIT_MS;
    for (;;) {
      const found = [...handshakes.values()].find((entry) => entry.url === url && entry.status !== undefined);
      if (found)
        return found;
      if (Date.now() > deadline)
        throw new Error(`no answered handshake of ${url} within ${WAIT_MS} ms: ${JSON.stringify([...handshakes.values()])}`);
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
  };
}

// The openings the server refused for their Origin (answered 403), by its log.
function countRefusals(server) {
  return server.log().split('WebSocket opening refused, the Origin is not the server\'s own').length - 1;
}

// The value of the session cookie in the handshake's Cookie header, or null.
function sessionCookieSent(handshake) {
  const headers = handshake.sentHeaders;
  assert.ok(headers, `no request headers recorded for ${handshake.url}`);
  const key = Object.keys(headers).find((k) => k.toLowerCase() === 'cookie');
  const match = /(?:^|;\s*)CalyteUserSessionId=([^;]*)/.exec(key === undefined ? '' : headers[key]);
  return match ? match[1] : null;
}

describe('the WebSocket event stream in Chromium', () => {
  test('carries a reply posted by curl to the page of a member, ends at logout and refuses cookieless opens', () =>
    withServerAndBrowser({}, async ({ server, browser }) => {
      const admin = { name: server.adminName, password: server.adminPassword };
      const bob = await createUser(server, admin, 'bob');
      const alice = await createUser(server, admin, 'alice');
      const { roomId } = await curlJson(server, alice, 'POST', '/api/v1/rooms', { roomType: 0, userId: bob.id });

      // Bob logs in on a page of the server's own origin.
      const page = await browser.newPage();
      const handshakes = await recordHandshakes(page);
      await page.goto(`${server.origin}/`, { waitUntil: 'load', timeout: WAIT_MS });
      const login = await pageFetch(page, 'POST', '/api/v1/login', { userName: bob.name, password: bob.password });
      assert.equal(login.status, 200);
      assert.equal(login.json.userId, bob.id);
      const cookies = (await browser.browser.cookies()).filter((c) => c.name === 'CalyteUserSessionId');
      assert.equal(cookies.length, 1);
      assert.deepEqual([cookies[0].domain, cookies[0].path, cookies[0].sameSite, cookies[0].secure, cookies[0].httpOnly],
        ['127.0.0.1', '/api/v1', 'Strict', true, true]);
      const roomOf = async () => {
        const rooms = await pageFetch(page, 'GET', '/api/v1/rooms');
        assert.equal(rooms.status, 200);
        return rooms.json.rooms.find((room) => room.roomId === roomId);
      };
      const roomBefore = await roomOf();
      assert.equal(roomBefore.lastMessage, undefined);

      const streamUrl = `wss://127.0.0.1:${server.port}${STREAM_PATH}`;
      await page.evaluate(openStream, 'events', streamUrl);
      await waitForStream(page, 'events', (n) => window.streams[n].opened || window.streams[n].close !== null, 'open');
      const handshake = await handshakes(streamUrl);
      assert.equal(handshake.status, 101);
      assert.equal(sessionCookieSent(handshake), cookies[0].value);

      // Alice writes a message into the room of both, then a reply to it.
      await curlJson(server, alice, 'POST', `/api/v1/rooms/${roomId}/messages`, { content: 'Where is the key?' });
      let state = await waitForFrames(page, 'events', 2);
      const listed = await pageFetch(page, 'GET', `/api/v1/rooms/${roomId}/messages`);
      assert.equal(listed.json.messages.length, 1);
      const parent = listed.json.messages[0];
      assert.deepEqual(state.frames.map((text) => parseFrame(text).type), ['TextMessagesCreated', 'RoomUpdated']);
      assert.deepEqual(parseFrame(state.frames[0]).data, { messages: [parent] });
      const roomAfterParent = parseFrame(state.frames[1]).data.room;
      assert.equal(roomAfterParent.lastMessage.messageId, parent.messageId);
      assert.equal(roomAfterParent.unreadMessageCount, roomBefore.unreadMessageCount + 1);

      await curlJson(server, alice, 'POST', `/api/v1/messages/${parent.messageId}/comments`, { content: 'Under the mat.' });
      state = await waitForFrames(page, 'events', 5);
      assert.equal(state.close, null);
      const events = state.frames.slice(2).map(parseFrame);
      assert.deepEqual(events.map((event) => event.type), ['TextMessagesCreated', 'TextMessagesUpdated', 'RoomUpdated']);
      const comments = await pageFetch(page, 'GET', `/api/v1/messages/${parent.messageId}/comments`);
      assert.equal(comments.json.messages.length, 1);
      const reply = comments.json.messages[0];
      assert.deepEqual([reply.userId, reply.roomId, reply.parentMessageId, reply.text],
        [alice.id, roomId, parent.messageId, 'Under the mat.']);
      assert.deepEqual(events[0].data, { messages: [reply] });
      assert.equal(events[1].data.messages.length, 1);
      assert.equal(events[1].data.messages[0].commentCount, parent.commentCount + 1);
      const [parentNow] = (await pageFetch(page, 'GET', `/api/v1/rooms/${roomId}/messages`)).json.messages;
      assert.deepEqual(events[1].data.messages[0], parentNow);
      // The room as the room list shows it now: the parent is still its last top-level message.
      const roomNow = await roomOf();
      assert.deepEqual(events[2].data, { room: roomNow });
      assert.equal(roomNow.unreadMessageCount, roomAfterParent.unreadMessageCount + 1);
      assert.equal(roomNow.lastMessage.messageId, parent.messageId);

      // Outside the cookie's path the live session's cookie is not sent.
      const rootUrl = `wss://127.0.0.1:${server.port}/`;
      await page.evaluate(openStream, 'root', rootUrl);
      assert.deepEqual((await waitForClose(page, 'root')).close, { code: 1008, reason: 'Authentication failed' });
      const rootHandshake = await handshakes(rootUrl);
      assert.equal(rootHandshake.status, 101);
      assert.equal(sessionCookieSent(rootHandshake), null);

      // A page of another site (the same server, port and scheme under the name "localhost") gets no
      // cookie sent with its stream (SameSite=Strict keeps it back), and its origin is not the
      // server's: refused at the opening.
      const otherPage = await browser.newPage();
      await otherPage.goto(`https://localhost:${server.port}/`, { waitUntil: 'load', timeout: WAIT_MS });
      await otherPage.evaluate(openStream, 'other site', streamUrl);
      const otherState = await waitForClose(otherPage, 'other site');
      assert.equal(otherState.opened, false);
      assert.equal(otherState.close.code, 1006);
      assert.equal(countRefusals(server), 1);

      // Logging out ends the stream normally; nothing else came on it.
      assert.equal((await streamState(page, 'events')).close, null);
      const logout = await pageFetch(page, 'POST', '/api/v1/logout');
      assert.equal(logout.status, 200);
      state = await waitForClose(page, 'events');
      assert.deepEqual(state.close, { code: 1000, reason: '' });
      assert.equal(state.frames.length, 5);
      assert.doesNotMatch(server.log(), / CRITICAL .*/);
    }));

  test('refuses the stream of a page of the same host on another port, which sends the session cookie', async () => {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'calyte-origin-'));
    const files = writeCertificateFiles(dir);
    // The other origin shows the server's certificate, so that the browser trusts both.
    const other = await serveOtherOrigin('<!DOCTYPE html><p>another origin</p>', files);
    try {
      await withServerAndBrowser({ args: ['--ssl-certificate', files.certPath, '--ssl-private-key', files.keyPath] },
        async ({ server, browser }) => {
          const admin = { name: server.adminName, password: server.adminPassword };
          const bob = await createUser(server, admin, 'bob');
          const page = await browser.newPage();
          await page.goto(`${server.origin}/`, { waitUntil: 'load', timeout: WAIT_MS });
          const login = await pageFetch(page, 'POST', '/api/v1/login', { userName: bob.name, password: bob.password });
          assert.equal(login.status, 200);
          const [cookie] = (await browser.browser.cookies()).filter((c) => c.name === 'CalyteUserSessionId');
          assert.ok(cookie);
          const streamUrl = `wss://127.0.0.1:${server.port}${STREAM_PATH}`;

          // Same site (ports do not count): the cookie goes along, and only the origin refuses it.
          const otherPage = await browser.newPage();
          await otherPage.goto(`${other.origin}/`, { waitUntil: 'load', timeout: WAIT_MS });
          await otherPage.evaluate(openStream, 'same host', streamUrl);
          const state = await waitForClose(otherPage, 'same host');
          assert.equal(state.opened, false);
          assert.equal(state.close.code, 1006);
          assert.equal(countRefusals(server), 1);

          // The server's own page still opens it.
          await page.evaluate(openStream, 'own', streamUrl);
          const own = await waitForStream(page, 'own', (n) => window.streams[n].opened || window.streams[n].close !== null,
            'open');
          assert.equal(own.opened, true);
          assert.equal(own.close, null);
          assert.doesNotMatch(server.log(), / CRITICAL .*/);
        });
    } finally {
      await other.close();
      fs.rmSync(dir, { recursive: true, force: true });
    }
  });
});
