// The agents' activity file: what is accepted of it, and the summary the
// indicator and popover show. Parsing happens only when the file's text
// changed; the summary, recomputed every few seconds, only counts and slices.
import { parseJsonObject } from "../common/json";
import { lastSegment } from "./paths";

export type EventKind = "connect" | "write" | "create" | "blocked";
const EVENT_KINDS: readonly string[] = ["connect", "write", "create", "blocked"];

export interface Bot {
  id: string;
  name: string;
  owner?: string;
  /** Last sighting in ms since 1970; an unreadable time counts as 0. */
  lastSeenMs: number;
}

export interface ActivityEvent {
  tsMs: number;
  bot: string;
  kind: EventKind;
  file?: string;
  summary?: string;
  tool?: string;
}

export interface ActivityData {
  /** Most recently seen first. */
  bots: Bot[];
  /** File order (oldest first), only those with a readable time, at most the last KEPT_EVENTS. */
  events: ActivityEvent[];
}

export const CONNECTED_WITHIN_MS = 15 * 60 * 1000;
export const BOTS_SHOWN = 6;
export const RECENT_SHOWN = 8;
/**
 * Events kept of a file: the recent list, the unseen count (which shows as
 * "9+" past 9) and attributing a change (events of the last minutes) need
 * only the newest; a file of 100,000 events must not be walked every tick.
 */
export const KEPT_EVENTS = 1000;

const optionalText = (value: unknown) => (typeof value === "string" ? value : undefined);

function botOf(entry: unknown): Bot | null {
  if (!entry || typeof entry !== "object") return null;
  const { id, name, owner, lastSeen } = entry as Record<string, unknown>;
  if (typeof id !== "string" || typeof name !== "string" || typeof lastSeen !== "string") return null;
  const seen = Date.parse(lastSeen);
  return { id, name, owner: optionalText(owner), lastSeenMs: Number.isFinite(seen) ? seen : 0 };
}

function eventOf(entry: unknown): ActivityEvent | null {
  if (!entry || typeof entry !== "object") return null;
  const { ts, bot, kind, file, summary, tool } = entry as Record<string, unknown>;
  if (typeof ts !== "string" || typeof bot !== "string" || typeof kind !== "string") return null;
  if (!EVENT_KINDS.includes(kind)) return null;
  const tsMs = Date.parse(ts);
  if (!Number.isFinite(tsMs)) return null;
  return { tsMs, bot, kind: kind as EventKind, file: optionalText(file), summary: optionalText(summary), tool: optionalText(tool) };
}

/** The accepted data of an activity file's text: an object with `v` 1 and arrays `bots` and `events`; anything else is null. */
export function parseActivity(text: string): ActivityData | null {
  const value = parseJsonObject(text);
  if (!value) return null;
  const { v, bots, events } = value;
  if (v !== 1 || !Array.isArray(bots) || !Array.isArray(events)) return null;
  const accepted = bots.map(botOf).filter((bot): bot is Bot => bot !== null);
  accepted.sort((a, b) => b.lastSeenMs - a.lastSeenMs);
  const kept: ActivityEvent[] = [];
  for (let i = events.length - 1; i >= 0 && kept.length < KEPT_EVENTS; i--) {
    const event = eventOf(events[i]);
    if (event) kept.push(event);
  }
  return { bots: accepted, events: kept.reverse() };
}

export interface ShownBot extends Bot {
  connected: boolean;
}

export interface ActivitySummary {
  /** At most BOTS_SHOWN, most recently seen first. */
  bots: ShownBot[];
  connected: number;
  /** At most RECENT_SHOWN, newest first. */
  recent: ActivityEvent[];
  /** Events other than `connect` after the seen-at mark. */
  unseen: number;
}

export const NO_ACTIVITY: ActivitySummary = { bots: [], connected: 0, recent: [], unseen: 0 };

export function summarize(data: ActivityData | null, now: number, seenAt: number): ActivitySummary {
  if (!data) return NO_ACTIVITY;
  const isConnected = (bot: Bot) => now - bot.lastSeenMs < CONNECTED_WITHIN_MS;
  return {
    bots: data.bots.slice(0, BOTS_SHOWN).map((bot) => ({ ...bot, connected: isConnected(bot) })),
    connected: data.bots.filter(isConnected).length,
    recent: data.events.slice(-RECENT_SHOWN).reverse(),
    unseen: data.events.filter((event) => event.kind !== "connect" && event.tsMs > seenAt).length,
  };
}

/** The indicator's label and tooltip. */
export function indicatorLabel(summary: ActivitySummary): string {
  const { connected, unseen } = summary;
  if (connected > 0) return `${connected} bot${connected === 1 ? "" : "s"} connected`;
  return unseen > 0 ? "New bot activity" : "Bot activity";
}

/** The badge over the indicator, or null without unseen events. */
export const badgeText = (unseen: number): string | null => (unseen <= 0 ? null : unseen > 9 ? "9+" : String(unseen));

/** What an event says after the bot's name: what it did, and the file's name when it has one. */
export function eventText(event: ActivityEvent): string {
  const what = event.kind === "connect" ? "connected" : event.summary || event.tool || event.kind;
  return event.file ? `${what} · ${lastSegment(event.file)}` : what;
}

/**
 * The bot that wrote or created the file at `relative` (root-relative) no
 * earlier than `since`: the newest such event's bot, or null.
 */
export function changingBot(data: ActivityData | null, relative: string | null, since: number): string | null {
  if (!data || relative === null) return null;
  const wanted = relative.toLowerCase();
  for (let i = data.events.length - 1; i >= 0; i--) {
    const event = data.events[i];
    if (event.kind !== "write" && event.kind !== "create") continue;
    if (event.tsMs >= since && event.file?.toLowerCase() === wanted) return event.bot;
  }
  return null;
}
