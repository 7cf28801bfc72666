// What a browser's driver reports of a page through its own channel where a driver has none (WebDriver
// classic): the page's console errors and warnings, its uncaught errors, and the URLs it fetched. Installed
// in the page before its own scripts, together with the recorder.
//
// Runs inside the page: it must not refer to anything outside its own body.
export function installPageLog() {
  const log = {console: [], urlsReported: 0};
  window.__quillomatPageLog = log;
  const text = (values) => values.map(String).join(' ');
  for (const [method, type] of [['error', 'error'], ['warn', 'warn']]) {
    const original = console[method];
    console[method] = function(...values) {
      log.console.push(`${type}: ${text(values)}`);
      return original.apply(this, values);
    };
  }
  window.addEventListener('error', (event) => log.console.push(`uncaught: ${event.message}`));
  window.addEventListener('unhandledrejection', (event) => {
    const reason = event.reason;
    log.console.push(`uncaught: ${reason?.message ?? String(reason)}`);
  });
}

// Runs inside the page: the console entries and the URLs fetched (the document's own, then each resource's,
// as resource timing keeps them) since the last call; null in a document without the log.
export function drainPageLog() {
  const log = window.__quillomatPageLog;
  if (log === undefined) return null;
  const urls = [location.href, ...performance.getEntriesByType('resource').map((entry) => entry.name)];
  const fresh = urls.slice(log.urlsReported);
  log.urlsReported = urls.length;
  return {console: log.console.splice(0), urls: fresh};
}
