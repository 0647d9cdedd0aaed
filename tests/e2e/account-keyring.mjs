// A Secret Service for one e2e app: a D-Bus session bus of its own with
// gnome-keyring serving an unlocked test keyring in a temporary home.
import { execFileSync, spawn } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

export async function startTestKeyring() {
  const home = mkdtempSync(join(tmpdir(), "pryn-keyring-"));
  const env = { ...process.env, HOME: home, XDG_DATA_HOME: join(home, "data"), XDG_RUNTIME_DIR: home };
  const bus = spawn("dbus-daemon", ["--session", "--nofork", "--print-address=1"], { env, stdio: ["ignore", "pipe", "ignore"] });
  const address = await new Promise((done) => bus.stdout.once("data", (chunk) => done(String(chunk).trim())));
  const keyringEnv = { ...env, DBUS_SESSION_BUS_ADDRESS: address };
  execFileSync("gnome-keyring-daemon", ["--unlock", "--components=secrets", "--daemonize"], {
    env: keyringEnv,
    input: "test-keyring",
    stdio: ["pipe", "ignore", "ignore"],
  });
  return {
    address,
    /** The stored secret of `app`, or "" (secret-tool answers nothing for none). */
    lookup: (app) => {
      try {
        return execFileSync("secret-tool", ["lookup", "service", "com.halvex.account", "app", app], { env: keyringEnv }).toString();
      } catch {
        return "";
      }
    },
    stop() {
      bus.kill();
      rmSync(home, { recursive: true, force: true });
    },
  };
}
