// How the page talks to the native host: commands through WebKit's message
// handler, events through window.__prynEmit, bulk bytes through the app://
// scheme's upload and blob endpoints. Only ui/host/host.ts imports this file;
// the rest of the UI calls host.ts's named functions.

type HostReply = { ok: unknown } | { err: string };

interface HostBridge {
  postMessage(message: string): Promise<string>;
}

declare global {
  interface Window {
    webkit?: { messageHandlers?: { pryn?: HostBridge } };
    __prynEmit?: (name: string, payload: unknown) => void;
    __prynEvents?: Array<{ name: string; payload: unknown }>;
  }
}

/** Whether the page runs inside the desktop host (and not as a web preview). */
export function hostPresent(): boolean {
  return typeof window !== "undefined" && Boolean(window.webkit?.messageHandlers?.pryn);
}

function bridge(): HostBridge {
  const handler = window.webkit?.messageHandlers?.pryn;
  if (!handler) throw "The desktop host is not available.";
  return handler;
}

/** Calls a host command; rejects with the host's plain message string. */
export async function invoke<T = unknown>(name: string, args: Record<string, unknown> = {}): Promise<T> {
  let raw: string;
  try {
    raw = await bridge().postMessage(JSON.stringify({ name, args }));
  } catch (error) {
    throw typeof error === "string" ? error : error instanceof Error ? error.message : String(error);
  }
  const reply = JSON.parse(raw) as HostReply;
  if ("err" in reply) throw reply.err;
  return reply.ok as T;
}

type Listener = (payload: unknown) => void;
const listeners = new Map<string, Set<Listener>>();

/** Subscribes to a host event; answers the function that unsubscribes. */
export function listen<T = unknown>(name: string, listener: (payload: T) => void): () => void {
  let set = listeners.get(name);
  if (!set) {
    set = new Set();
    listeners.set(name, set);
  }
  set.add(listener as Listener);
  return () => set!.delete(listener as Listener);
}

/** Delivers one event to its listeners (the host calls this through window.__prynEmit). */
export function dispatchHostEvent(name: string, payload: unknown): void {
  // Under WebDriver the harness reads what arrived.
  if (navigator.webdriver) (window.__prynEvents ??= []).push({ name, payload });
  for (const listener of listeners.get(name) ?? []) {
    try {
      listener(payload);
    } catch (error) {
      console.error(`Listener for ${name} failed`, error);
    }
  }
}

/** Installs the entry point the host's events arrive through. */
export function installEventEntry(): void {
  window.__prynEmit = dispatchHostEvent;
}

export interface BlobRef {
  blob: string;
  size: number;
}

/** Hands bytes to the host without a JSON round trip; answers the blob handle. */
export async function uploadBlob(data: Blob | ArrayBuffer | Uint8Array): Promise<BlobRef> {
  const response = await fetch("/_upload", { method: "POST", body: data as BodyInit });
  if (!response.ok) throw `Upload failed (${response.status})`;
  return (await response.json()) as BlobRef;
}

/** The URL of a blob the host holds, for fetch or an <img>. */
export function blobUrl(handle: string): string {
  return `/_blob/${encodeURIComponent(handle)}`;
}

/** Fetches the bytes of a blob the host holds. */
export async function downloadBlob(handle: string): Promise<Uint8Array> {
  const response = await fetch(blobUrl(handle));
  if (!response.ok) throw `Download failed (${response.status})`;
  return new Uint8Array(await response.arrayBuffer());
}
