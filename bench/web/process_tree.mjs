// CPU time and resident memory of a browser's whole process tree, read from /proc.
import {readdirSync, readFileSync} from 'node:fs';

// Clock ticks a second of utime and stime (sysconf(_SC_CLK_TCK), 100 on Linux).
export const ticksPerSecond = 100;

function stat(pid) {
  try {
    const text = readFileSync(`/proc/${pid}/stat`, 'utf8');
    // The command in parentheses may hold blanks; the fields after it are plain numbers.
    const fields = text.slice(text.lastIndexOf(')') + 2).split(' ');
    return {
      ppid: Number(fields[1]),
      // utime, stime, and cutime, cstime: the time of children that ended and were waited for.
      ticks: Number(fields[11]) + Number(fields[12]) + Number(fields[13]) + Number(fields[14]),
    };
  } catch {
    return null;  // ended between the listing and the read
  }
}

// The command line as one string: Chromium rewrites its children's into one blank-separated title.
function commandLine(pid) {
  try {
    return readFileSync(`/proc/${pid}/cmdline`, 'utf8').replaceAll('\0', ' ');
  } catch {
    return '';
  }
}

export function residentBytes(pid) {
  try {
    const line = readFileSync(`/proc/${pid}/status`, 'utf8').split('\n').find((l) => l.startsWith('VmRSS:'));
    return line ? Number(line.split(/\s+/)[1]) * 1024 : 0;
  } catch {
    return 0;
  }
}

// What a process is to the page: "X server", Chromium's process type ("renderer", "gpu-process", "utility",
// "zygote"), or "browser" for the main process.
function kindOf(pid, xServer) {
  if (pid === xServer) return 'X server';
  return / --type=([a-z-]+)/.exec(commandLine(pid))?.[1] ?? 'browser';
}

function allProcesses() {
  const all = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    const s = stat(Number(name));
    if (s !== null) all.set(Number(name), s);
  }
  return all;
}

// The X server that serves `display` (":99"): the process whose command is X or Xvfb with that display as
// an argument; null when there is none on this machine (a remote display).
export function xServerOf(display) {
  const wanted = /^(:\d+)/.exec(display ?? '')?.[1];
  if (wanted === undefined) return null;
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    const args = commandLine(Number(name)).trim().split(' ');
    if (/(^|\/)(Xvfb|Xorg|X)$/.test(args[0]) && args.includes(wanted)) return Number(name);
  }
  return null;
}

// Every living process under `root` (root included), and `extra` (with its children) where given:
// pid -> { ticks, kind }.
export function treeOf(root, extra = null) {
  const all = allProcesses();
  const tree = new Map();
  const add = (pid) => {
    const s = all.get(pid);
    if (s === undefined || tree.has(pid)) return;
    tree.set(pid, {ticks: s.ticks, kind: kindOf(pid, extra)});
    for (const [child, cs] of all)
      if (cs.ppid === pid) add(child);
  };
  add(root);
  if (extra !== null) add(extra);
  return tree;
}

// CPU seconds the tree used between two readings. A process that ended in between was waited for by its
// parent, which then counts its time as cutime and cstime; one that began counts from zero.
export function cpuBetween(before, after) {
  let ticks = 0;
  for (const [pid, now] of after)
    ticks += now.ticks - (before.get(pid)?.ticks ?? 0);
  return ticks / ticksPerSecond;
}

// CPU seconds between two readings by kind of process: kind -> seconds.
export function cpuByKind(before, after) {
  const kinds = {};
  for (const [pid, now] of after)
    kinds[now.kind] = (kinds[now.kind] ?? 0) + (now.ticks - (before.get(pid)?.ticks ?? 0)) / ticksPerSecond;
  return kinds;
}

// The renderer that used the most CPU between the readings: the one showing the page.
export function busiestRenderer(before, after) {
  let best = null;
  for (const [pid, now] of after) {
    if (now.kind !== 'renderer') continue;
    const used = now.ticks - (before.get(pid)?.ticks ?? 0);
    if (best === null || used > best.used) best = {pid, used};
  }
  return best?.pid ?? null;
}
