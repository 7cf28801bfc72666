// A static server for the built page on 127.0.0.1 that records every request it gets.
import {readFile} from 'node:fs/promises';
import {createServer} from 'node:http';
import path from 'node:path';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.css': 'text/css; charset=utf-8',
  '.webp': 'image/webp',
  '.jpg': 'image/jpeg',
};

// Serves the named files of `root` (and "/" as index.html), nothing else. Every request, served or not, is
// kept in `requests` as "METHOD /path". `delayNext(file, ms)` holds the next answer for that file back by
// `ms`, as a slow network would.
export async function serveFiles(root, files) {
  const requests = [];
  const served = new Set(files);
  const delays = new Map();
  const server = createServer(async (request, response) => {
    requests.push(`${request.method} ${request.url}`);
    const name = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname).replace(/^\/+/, '') ||
        'index.html';
    if (request.method !== 'GET' || !served.has(name)) {
      response.writeHead(404, {'Content-Type': 'text/plain'});
      response.end('not here\n');
      return;
    }
    const delay = delays.get(name);
    if (delay !== undefined) {
      delays.delete(name);
      await new Promise((resolve) => setTimeout(resolve, delay));
    }
    try {
      const body = await readFile(path.join(root, name));
      response.writeHead(200, {
        'Content-Type': types[path.extname(name)] ?? 'application/octet-stream',
        'Content-Length': body.length,
        'Cache-Control': 'no-store',
      });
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
  return {
    url: `http://127.0.0.1:${port}/`,
    origin: `http://127.0.0.1:${port}`,
    requests,
    delayNext: (file, ms) => delays.set(file, ms),
    close: () => new Promise((resolve) => {
      server.closeAllConnections?.();
      server.close(() => resolve());
    }),
  };
}
