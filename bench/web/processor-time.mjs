// The processor time Chromium takes: every process under this one (the
// browser, its renderers, GPU and utility processes such as the audio's),
// read from /proc.

import fs from 'node:fs';

const clockTicks = 100;  // USER_HZ of /proc

// utime + stime of every process under `pid`, in seconds, by the kind of
// Chromium process (browser, renderer, gpu-process, utility, ...).
export function processorTime(pid) {
  const byKind = {};
  const children = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const kind = fs.readFileSync(`/proc/${entry}/cmdline`, 'utf8').match(/--type=([a-z-]+)/)?.[1] || 'browser';
      const parent = Number(fields[1]);
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push({ pid: Number(entry), kind,
                                  time: (Number(fields[11]) + Number(fields[12])) / clockTicks });
    } catch {
      // gone meanwhile
    }
  }
  const visit = (id) => {
    for (const child of children.get(id) || []) {
      byKind[child.kind] = (byKind[child.kind] || 0) + child.time;
      visit(child.pid);
    }
  };
  visit(pid);
  return byKind;
}

// The share of a core all of Chromium's processes take over `seconds` (after
// two to settle), and each kind's share.
export async function processorShare(page, seconds) {
  await page.waitForTimeout(2000);
  const before = processorTime(process.pid);
  await page.waitForTimeout(seconds * 1000);
  const after = processorTime(process.pid);
  const shares = {};
  for (const kind of Object.keys(after)) shares[kind] = (100 * (after[kind] - (before[kind] || 0))) / seconds;
  return { total: Object.values(shares).reduce((a, b) => a + b, 0), shares };
}
