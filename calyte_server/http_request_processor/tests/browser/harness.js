'use strict';
// Test harness for the browser-facing side of the server: starts the real server process on a
// temporary storage folder and a free loopback port, and headless Chromium that reaches nothing
// but this machine and trusts only that run's self-signed certificate (by its SPKI pin).
// A failing test keeps both logs: see keepLogs().

const { execFile, execFileSync, spawn } = require('node:child_process');
const crypto = require('node:crypto');
const fs = require('node:fs');
const http = require('node:http');
const https = require('node:https');
const os = require('node:os');
const path = require('node:path');
const tls = require('node:tls');
const puppeteer = require('puppeteer-core');

const LISTEN_LINE = /TcpListener is waiting for incoming connections, address: 127\.0\.0\.1:(\d+)/;
const START_TIMEOUT_MS = 60000;
const STOP_TIMEOUT_MS = 30000;

function findOnPath(names) {
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of names) {
      const candidate = path.join(dir, name);
      try {
        fs.accessSync(candidate, fs.constants.X_OK);
        return candidate;
      } catch (_) {
        // not here
      }
    }
  }
  return null;
}

// The base64 SHA-256 of the certificate's SubjectPublicKeyInfo, as Chromium's
// --ignore-certificate-errors-spki-list takes it.
function spkiPin(port) {
  return new Promise((resolve, reject) => {
    const socket = tls.connect({ host: '127.0.0.1', port, rejectUnauthorized: false, servername: 'localhost' }, () => {
      const certificate = socket.getPeerX509Certificate();
      socket.destroy();
      if (!certificate) {
        reject(new Error('the server showed no certificate'));
        return;
      }
      const spki = certificate.publicKey.export({ type: 'spki', format: 'der' });
      resolve(crypto.createHash('sha256').update(spki).digest('base64'));
    });
    socket.setTimeout(10000, () => socket.destroy(new Error('no TLS handshake within 10 s')));
    socket.on('error', reject);
  });
}

class ServerRun {
  // options: webRootDir (string), args (extra command-line arguments).
  constructor(options = {}) {
    this.options = options;
    this.dir = fs.mkdtempSync(path.join(os.tmpdir(), 'calyte-browser-'));
    this.logPath = path.join(this.dir, 'server.log');
    this.adminName = 'admin';
    this.adminPassword = crypto.randomBytes(12).toString('hex');
    this.port = 0;
    this.process = null;
  }

  get origin() {
    return `https://127.0.0.1:${this.port}`;
  }

  async start() {
    const binary = process.env.CALYTE_SERVER_BINARY;
    if (!binary)
      throw new Error('CALYTE_SERVER_BINARY names no server program');
    const args = ['--listen', '127.0.0.1:0', '--storage-dir', path.join(this.dir, 'storage'),
      '--create-admin', '--username', this.adminName, '--password', this.adminPassword];
    if (this.options.webRootDir)
      args.push('--web-root-dir', this.options.webRootDir);
    args.push(...(this.options.args || []));
    const log = fs.openSync(this.logPath, 'w');
    this.process = spawn(binary, args, { stdio: ['ignore', log, log] });
    fs.closeSync(log);
    const exited = new Promise((resolve) => this.process.once('exit', (code, signal) => resolve({ code, signal })));
    this.exited = exited;
    const deadline = Date.now() + START_TIMEOUT_MS;
    while (Date.now() < deadline) {
      const match = LISTEN_LINE.exec(fs.readFileSync(this.logPath, 'utf8'));
      if (match) {
        this.port = Number(match[1]);
        return this;
      }
      const done = await Promise.race([exited, new Promise((resolve) => setTimeout(() => resolve(null), 100))]);
      if (done)
        throw new Error(`the server ended before listening (${JSON.stringify(done)}); log: ${this.logPath}`);
    }
    throw new Error(`the server did not listen within ${START_TIMEOUT_MS} ms; log: ${this.logPath}`);
  }

  log() {
    return fs.readFileSync(this.logPath, 'utf8');
  }

  // The SPKI pin of this run's certificate.
  async pin() {
    if (!this.spkiPin)
      this.spkiPin = await spkiPin(this.port);
    return this.spkiPin;
  }

  // One request by curl, its target sent exactly as given (--path-as-is), trusting only this
  // run's certificate. Returns { exitCode, status (0 when nothing came back), headers (lower-case
  // names to lists of values), body (Buffer) }.
  async curl(target, args = []) {
    const pin = await this.pin();
    const base = fs.mkdtempSync(path.join(this.dir, 'curl-'));
    const headerFile = path.join(base, 'headers');
    const bodyFile = path.join(base, 'body');
    const exitCode = await new Promise((resolve) => {
      execFile('curl', ['--silent', '--path-as-is', '--insecure', '--pinnedpubkey', `sha256//${pin}`,
        '--max-time', '20', '--dump-header', headerFile, '--output', bodyFile, ...args,
        `${this.origin}${target}`], (error) => resolve(error ? (error.code ?? -1) : 0));
    });
    const read = (file) => (fs.existsSync(file) ? fs.readFileSync(file) : Buffer.alloc(0));
    const lines = read(headerFile).toString('latin1').split('\r\n');
    const statusMatch = /^HTTP\/\S+ (\d+)/.exec(lines[0] || '');
    const headers = {};
    for (const line of lines.slice(1)) {
      const colon = line.indexOf(':');
      if (colon > 0)
        (headers[line.slice(0, colon).trim().toLowerCase()] ??= []).push(line.slice(colon + 1).trim());
    }
    const body = read(bodyFile);
    fs.rmSync(base, { recursive: true, force: true });
    return { exitCode, status: statusMatch ? Number(statusMatch[1]) : 0, headers, body };
  }

  async stop() {
    if (!this.process || this.process.exitCode !== null || this.process.signalCode !== null)
      return;
    this.process.kill('SIGTERM');
    const timer = setTimeout(() => this.process.kill('SIGKILL'), STOP_TIMEOUT_MS);
    await this.exited;
    clearTimeout(timer);
  }
}

class BrowserRun {
  constructor(server) {
    this.server = server;
    this.dir = fs.mkdtempSync(path.join(os.tmpdir(), 'calyte-chromium-'));
    this.logPath = path.join(this.dir, 'browser.log');
    this.browser = null;
  }

  async start() {
    const executablePath = findOnPath(['chromium', 'chromium-browser']);
    if (!executablePath)
      throw new Error('no chromium on the PATH (scripts/install-deps installs it)');
    const pin = await this.server.pin();
    this.browser = await puppeteer.launch({
      executablePath,
      headless: true,
      userDataDir: path.join(this.dir, 'profile'),
      dumpio: false,
      args: [
        '--disable-background-networking',
        '--disable-component-update',
        '--no-first-run',
        '--no-default-browser-check',
        // Nothing outside this machine is ever resolved.
        '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1, EXCLUDE localhost',
        `--ignore-certificate-errors-spki-list=${pin}`,
        // Tests may run as root, where Chromium's sandbox cannot start.
        '--no-sandbox',
      ],
    });
    return this;
  }

  // A new page whose console lines and failed requests go to the browser log.
  async newPage() {
    const page = await this.browser.newPage();
    page.on('console', (message) => this.append(`console.${message.type()}: ${message.text()}`));
    page.on('pageerror', (error) => this.append(`pageerror: ${error.message}`));
    page.on('requestfailed', (request) => this.append(`requestfailed: ${request.url()} ${request.failure()?.errorText}`));
    return page;
  }

  append(line) {
    fs.appendFileSync(this.logPath, `${line}\n`);
  }

  async stop() {
    if (this.browser) {
      await this.browser.close().catch(() => {});
      this.browser = null;
    }
  }
}

// A server on a free loopback port: another origin than the server's. It answers every GET with
// the page. Plain HTTP, or HTTPS when tls ({ cert, key }, PEM) is given. Returns { origin, close() }.
async function serveOtherOrigin(html, tls = null) {
  const handler = (request, response) => {
    response.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' });
    response.end(html);
  };
  const server = tls ? https.createServer({ cert: tls.cert, key: tls.key }, handler) : http.createServer(handler);
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', resolve);
  });
  return {
    origin: `${tls ? 'https' : 'http'}://127.0.0.1:${server.address().port}`,
    close: () => new Promise((resolve) => {
      server.closeAllConnections();
      server.close(resolve);
    }),
  };
}

// A quick EC certificate for "localhost" with its key, written into the directory as server.crt
// and server.key for the server's command line; returns { certPath, keyPath, cert, key }.
function writeCertificateFiles(dir) {
  const certPath = path.join(dir, 'server.crt');
  const keyPath = path.join(dir, 'server.key');
  execFileSync('openssl', ['req', '-x509', '-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:prime256v1', '-nodes',
    '-subj', '/CN=localhost', '-days', '2', '-keyout', keyPath, '-out', certPath], { stdio: 'ignore', timeout: 30000 });
  return { certPath, keyPath, cert: fs.readFileSync(certPath), key: fs.readFileSync(keyPath) };
}

// Starts the server and the browser; returns { server, browser, keepLogs, stop }. stop() ends
// both and removes their folders unless keepLogs() was called, in which case the log paths are
// printed.
async function startServerAndBrowser(options = {}) {
  const server = await new ServerRun(options).start();
  let browser;
  try {
    browser = await new BrowserRun(server).start();
  } catch (error) {
    await server.stop();
    throw new Error(`${error.message}; server log: ${server.logPath}`);
  }
  let keep = false;
  return {
    server,
    browser,
    keepLogs() {
      keep = true;
    },
    async stop() {
      await browser.stop();
      await server.stop();
      if (keep) {
        console.error(`kept: ${server.logPath} ${browser.logPath}`);
      } else {
        fs.rmSync(server.dir, { recursive: true, force: true });
        fs.rmSync(browser.dir, { recursive: true, force: true });
      }
    },
  };
}

// Runs the body with a fresh server and browser ({ server, browser }); a failure keeps both logs.
async function withServerAndBrowser(options, body) {
  const run = await startServerAndBrowser(options);
  try {
    await body(run);
  } catch (error) {
    run.keepLogs();
    throw error;
  } finally {
    await run.stop();
  }
}

module.exports = {
  ServerRun, BrowserRun, startServerAndBrowser, withServerAndBrowser, serveOtherOrigin, writeCertificateFiles, spkiPin,
  findOnPath,
};
