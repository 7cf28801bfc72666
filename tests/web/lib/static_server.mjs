// A static server for the built page on 127.0.0.1 that records every request it gets.
import {mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {readFile} from 'node:fs/promises';
import {createServer} from 'node:http';
import os from 'node:os';
import path from 'node:path';
import {pathToFileURL} from 'node:url';
import {gzipSync} from 'node:zlib';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.css': 'text/css; charset=utf-8',
  '.webp': 'image/webp',
  '.jpg': 'image/jpeg',
};

// Puts `script` as an inline script first in the <head> of the HTML `page`, before anything of its own.
function withHeadScript(page, script) {
  const head = /<head(\s[^>]*)?>/i.exec(page);
  if (head === null) throw new Error('index.html has no <head> to put the recorder in');
  if (/<\/script/i.test(script)) throw new Error('an inline script cannot hold "</script"');
  const at = head.index + head[0].length;
  return `${page.slice(0, at)}\n<script>${script}</script>${page.slice(at)}`;
}

// Serves the named files of `root` (and "/" as index.html), nothing else. Every request, served or not, is
// kept in `requests` as "METHOD /path" (as "METHOD URL" for another server's, asked of this one as a proxy).
// After setHeadScript(script), index.html is served with `script` run first in its <head>: how a page gets
// the tests' recorder before its own scripts in a browser whose driver cannot add scripts to a new document.
// The next request for a file can be answered otherwise, once:
//   delayNext(file, ms)            the answer held back by `ms`, as a slow network would;
//   holdNext(file, {afterBytes, ms, sent})
//                                  the headers (with the whole Content-Length) and the first `afterBytes`
//                                  bytes of the body sent, the rest held back until the function returned
//                                  is called (or `ms` pass): a download caught half way. `sent` is how a
//                                  host may send the file: 'as it is' (the default); 'labelled gzip', its
//                                  bytes as they are with Content-Encoding: gzip (a host that takes a gzip
//                                  file for an encoding, whereupon the browser unpacks it); 'compressed
//                                  again', compressed by the server with gzip and sent in chunks, with no
//                                  Content-Length;
//   answerNext(file, {status, body, type})
//                                  that status, body and Content-Type in place of the file.
export async function serveFiles(root, files) {
  const requests = [];
  const served = new Set(files);
  const nextAnswers = new Map();
  let headScript = null;
  let origin;
  const server = createServer(async (request, response) => {
    // A browser that uses this server as its proxy names the whole URL: the page's own requests are kept as
    // their paths, any other server's whole.
    const url = URL.canParse(request.url, origin) ? new URL(request.url, origin) : null;
    if (url === null) {
      requests.push(`${request.method} ${request.url}`);
      response.writeHead(400, {'Content-Type': 'text/plain'});
      response.end('no URL\n');
      return;
    }
    const own = url.origin === origin;
    requests.push(`${request.method} ${own ? `${url.pathname}${url.search}` : url.href}`);
    const name = decodeURIComponent(url.pathname).replace(/^\/+/, '') || 'index.html';
    if (!own || request.method !== 'GET' || !served.has(name)) {
      response.writeHead(404, {'Content-Type': 'text/plain'});
      response.end('not here\n');
      return;
    }
    const next = nextAnswers.get(name) ?? {};
    nextAnswers.delete(name);
    if (next.delay !== undefined) await new Promise((resolve) => setTimeout(resolve, next.delay));
    try {
      if (next.answer !== undefined) {
        const {status = 200, body = '', type = 'text/plain; charset=utf-8'} = next.answer;
        const bytes = Buffer.from(body);
        response.writeHead(
            status, {'Content-Type': type, 'Content-Length': bytes.length, 'Cache-Control': 'no-store'});
        response.end(bytes);
        return;
      }
      let body = await readFile(path.join(root, name));
      if (name === 'index.html' && headScript !== null)
        body = Buffer.from(withHeadScript(body.toString('utf8'), headScript), 'utf8');
      const hold = next.hold;
      const headers = {
        'Content-Type': types[path.extname(name)] ?? 'application/octet-stream',
        'Content-Length': body.length,
        'Cache-Control': 'no-store',
      };
      const sent = hold?.sent ?? 'as it is';
      if (sent === 'labelled gzip') {
        headers['Content-Encoding'] = 'gzip';
      } else if (sent === 'compressed again') {
        body = gzipSync(body, {level: 9});
        headers['Content-Encoding'] = 'gzip';
        delete headers['Content-Length'];
      } else if (sent !== 'as it is') {
        throw new Error(`no way to send a file "${sent}"`);
      }
      if (hold !== undefined && !(hold.afterBytes > 0 && hold.afterBytes < body.length))
        throw new Error(`${name} has ${body.length} bytes: cannot hold it back after ${hold.afterBytes}`);
      response.writeHead(200, headers);
      if (hold !== undefined) {
        response.write(body.subarray(0, hold.afterBytes));
        await hold.released;
        body = body.subarray(hold.afterBytes);
      }
      response.end(body);
    } catch (error) {
      response.writeHead(500, {'Content-Type': 'text/plain'});
      response.end(`${error.message}\n`);
    }
  });
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', resolve);
  });
  const {port} = server.address();
  origin = `http://127.0.0.1:${port}`;
  return {
    url: `${origin}/`,
    origin,
    host: `127.0.0.1:${port}`,
    root,
    requests,
    delayNext: (file, ms) => nextAnswers.set(file, {delay: ms}),
    holdNext: (file, {afterBytes, ms, sent}) => {
      let release;
      const released = new Promise((resolve) => {
        release = resolve;
      });
      if (ms !== undefined) setTimeout(release, ms).unref();
      nextAnswers.set(file, {hold: {afterBytes, released, sent}});
      return release;
    },
    answerNext: (file, answer) => nextAnswers.set(file, {answer}),
    setHeadScript: (script) => {
      headScript = script;
    },
    close: () => new Promise((resolve) => {
      server.closeAllConnections?.();
      server.close(() => resolve());
    }),
  };
}

// A page opened from disk, as a double click on the file opens it: `url` is the file's own. After
// setHeadScript(script) it is a copy of the file with `script` run first in its <head>, in a folder of its
// own, for a browser whose driver cannot add scripts to a new document. Nothing serves it, so no request is
// recorded.
export function openFromDisk(file) {
  let folder = null;
  const page = {
    url: pathToFileURL(file).href,
    requests: [],
    delayNext: () => {
      throw new Error('a page opened from disk has no server to slow down');
    },
    holdNext: () => {
      throw new Error('a page opened from disk has no server to hold its program back');
    },
    answerNext: () => {
      throw new Error('a page opened from disk has no server to answer otherwise');
    },
    setHeadScript: (script) => {
      folder ??= mkdtempSync(path.join(os.tmpdir(), 'quillomat-page-'));
      const copy = path.join(folder, path.basename(file));
      writeFileSync(copy, withHeadScript(readFileSync(file, 'utf8'), script));
      page.url = pathToFileURL(copy).href;
    },
    close: async () => {
      if (folder !== null) rmSync(folder, {recursive: true, force: true});
    },
  };
  return page;
}
