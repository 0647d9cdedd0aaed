// A scripted host for UI tests, in place of ui/host/transport:
//   vi.mock("../../../ui/host/transport", () => import("../support/scripted-transport"));
// Commands answer through `scripted.handlers` (an unknown one fails as the
// host's channel does), every call is kept in `scripted.calls`, event
// listeners in `scripted.listeners`, and blob downloads come from `scripted.download`.

type Handler = (args: Record<string, unknown>) => unknown;

export const scripted = {
  handlers: new Map<string, Handler>(),
  calls: [] as Array<[string, Record<string, unknown>]>,
  listeners: new Map<string, (payload: unknown) => void>(),
  download: (_blob: string): Uint8Array => new Uint8Array(),
  /** Forgets handlers and calls; the default download again. */
  reset() {
    this.handlers.clear();
    this.calls.length = 0;
    this.download = () => new Uint8Array();
  },
};

export async function invoke(name: string, args: Record<string, unknown> = {}): Promise<unknown> {
  scripted.calls.push([name, args]);
  const handler = scripted.handlers.get(name);
  if (!handler) throw `Unknown command: ${name}`;
  return handler(args);
}

export function listen(name: string, listener: (payload: unknown) => void): () => void {
  scripted.listeners.set(name, listener);
  return () => scripted.listeners.delete(name);
}

export const blobUrl = (blob: string) => `app://blob/${blob}`;
export const uploadBlob = async () => ({ blob: "upload", size: 0 });
export const downloadBlob = async (blob: string) => scripted.download(blob);
export const installEventEntry = () => undefined;
export const hostPresent = () => true;
