// The shared folder's host access against a scripted host.
import { beforeEach, describe, expect, it, vi } from "vitest";

vi.mock("../../../ui/host/transport", () => import("../support/scripted-transport"));

import { scripted as host } from "../support/scripted-transport";
import { createHostFiles } from "../../../ui/shared-folder/hostFiles";

const called = (name: string) => host.calls.filter(([called]) => called === name).map(([, args]) => args);

beforeEach(() => {
  host.reset();
  host.download = () => new TextEncoder().encode("{\"v\":1} ü");
  host.handlers.set("read_file_blob", () => ({ blob: "b1", size: 5 }));
  host.handlers.set("release_blob", () => null);
});

describe("host files", () => {
  it("reads a text again only when its size or time changed, and releases each blob", async () => {
    let stat = { mtime_ms: 1000.5, size: 10 };
    host.handlers.set("file_stat", () => stat);
    const files = createHostFiles();
    expect(await files.readText("/r/a.json")).toBe("{\"v\":1} ü");
    expect(await files.readText("/r/a.json")).toBe("{\"v\":1} ü");
    expect(called("read_file_blob")).toHaveLength(1);
    stat = { mtime_ms: 1000.75, size: 10 };
    await files.readText("/r/a.json");
    expect(called("read_file_blob")).toHaveLength(2);
    expect(called("release_blob")).toEqual([{ blob: "b1" }, { blob: "b1" }]);
  });

  it("counts a missing, unreadable or too large file as no text, without reading a large one", async () => {
    const files = createHostFiles();
    host.handlers.set("file_stat", () => null);
    expect(await files.readText("/r/missing.json")).toBeNull();
    host.handlers.set("file_stat", () => ({ mtime_ms: 1, size: 2_000_001 }));
    expect(await files.readText("/r/big.json")).toBeNull();
    expect(called("read_file_blob")).toEqual([]);
    host.handlers.set("file_stat", () => ({ mtime_ms: 1, size: 2_000_000 }));
    host.handlers.set("read_file_blob", () => Promise.reject("Could not read"));
    expect(await files.readText("/r/locked.json")).toBeNull();
    host.handlers.delete("file_stat");
    expect(await files.stat("/r/a.json")).toBeNull();
  });

  it("writes UTF-8 bytes, names the exit file, and swallows failures", async () => {
    const files = createHostFiles();
    host.handlers.set("write_file_bytes", () => Promise.reject("disk full"));
    host.handlers.set("remove_file_at_exit", () => null);
    await files.writeText("/r/p.json", "ü");
    await files.removeAtExit("/r/p.json");
    await files.removeAtExit(null);
    expect(called("write_file_bytes")).toEqual([{ path: "/r/p.json", contents: [0xc3, 0xbc] }]);
    expect(called("remove_file_at_exit")).toEqual([{ path: "/r/p.json" }, {}]);
    expect(await files.defaultRoots()).toEqual([]);
  });
});
