// CPU time from /proc: of a process and everything it started (a browser is a dozen
// processes; its GPU process, where SwiftShader draws, among them), and of the whole
// machine, to tell how busy the rest of it was meanwhile.
import { execFileSync } from "node:child_process";
import { readdirSync, readFileSync } from "node:fs";

const ticksPerSecond = Number(execFileSync("getconf", ["CLK_TCK"]).toString()) || 100;

// pid -> { ppid, ms } for every process alive now. The command name may hold spaces
// and brackets: the fields are counted from its closing bracket.
function processes() {
  const all = new Map();
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, "utf8");
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      // After the name: state, ppid, ..., utime (field 14) and stime (15) of stat(5).
      const ms = ((Number(fields[11]) + Number(fields[12])) * 1000) / ticksPerSecond;
      all.set(Number(entry), { ppid: Number(fields[1]), ms });
    } catch {
      // Gone between the listing and the read.
    }
  }
  return all;
}

// CPU milliseconds used so far by `pid` and all its descendants now alive.
export function treeCpuMs(pid) {
  const all = processes();
  const children = new Map();
  for (const [child, { ppid }] of all) {
    if (!children.has(ppid)) children.set(ppid, []);
    children.get(ppid).push(child);
  }
  let total = 0;
  const queue = [pid];
  while (queue.length > 0) {
    const next = queue.pop();
    total += all.get(next)?.ms ?? 0;
    queue.push(...(children.get(next) ?? []));
  }
  return total;
}

// CPU milliseconds the whole machine has spent busy so far, all cores together.
export function machineBusyMs() {
  const [, ...times] = readFileSync("/proc/stat", "utf8").split("\n")[0].trim().split(/\s+/);
  const [user, nice, system, idle, iowait, irq, softirq, steal] = times.map(Number);
  return ((user + nice + system + irq + softirq + steal) * 1000) / ticksPerSecond;
}
