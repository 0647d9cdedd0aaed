// The shared-folder component's logic: which shared folder the open document
// lies in, the agents' activity there, the presence file that announces the
// open document, and watching that document's file for changes on disk. It
// runs on timers and reaches files only through `SharedFolderFiles`; its views
// subscribe to a fresh snapshot after every change (so the 5 s activity reads
// redraw the indicator, not the whole window).
import { PREF_KEYS, readFlag, readPref, writePref } from "../common/preferences";
import type { ActivityData, ActivitySummary } from "./activity";
import { changingBot, parseActivity, summarize } from "./activity";
import type { DiskStat } from "./diskWatch";
import { watchStep } from "./diskWatch";
import { changeNotice, RELOAD_FAILED_NOTICE } from "./messages";
import { joinPath, lastSegment, relativePath } from "./paths";
import { presenceJson, presencePath } from "./presence";
import { ACTIVITY_FILE, findActivityRoot } from "./rootSearch";

export const ROOT_SEARCH_MS = 60_000;
export const ACTIVITY_READ_MS = 5_000;
export const PRESENCE_MS = 30_000;
export const WATCH_MS = 2_000;
export const NOTICE_MS = 9_000;
/** A change is attributed to events from this long before the document was opened, saved or reloaded. */
export const ATTRIBUTION_MS = 60_000;

/** File access through the host; every failure answers null or is ignored. */
export interface SharedFolderFiles {
  stat(path: string): Promise<DiskStat | null>;
  /** The file's text; null when it is absent, unreadable or larger than the host reads. */
  readText(path: string): Promise<string | null>;
  writeText(path: string, text: string): Promise<void>;
  remove(path: string): Promise<void>;
  defaultRoots(): Promise<string[]>;
  /** The file the host removes when the window closes, or null for none. */
  removeAtExit(path: string | null): Promise<void>;
}

export interface SharedFolderView {
  /** The folder whose activity shows (the activity root, else the default root); null hides the indicator. */
  root: string | null;
  /** The open document lies under an activity root, so the hold switch applies to it. */
  underRoot: boolean;
  summary: ActivitySummary;
  /** Time of the last activity read, for the relative times. */
  now: number;
  hold: boolean;
  /** The conflict banner, with the bot named as the changer if one is. */
  conflict: { bot: string | null } | null;
  notice: string | null;
}

export interface SharedFolderOptions {
  files: SharedFolderFiles;
  appName: string;
  /** Re-reads the document from disk as Open would; rejects when it could not. */
  reload(): Promise<void>;
  now?: () => number;
}

export interface SharedFolder {
  /** The latest snapshot. */
  view(): SharedFolderView;
  /** Calls `listener` with every new snapshot; answers the function that stops it. */
  subscribe(listener: (view: SharedFolderView) => void): () => void;
  /** The open document's path and dirty flag, at start and whenever either changes. */
  setDocument(path: string | null, dirty: boolean): void;
  /** The shell opened, saved or reloaded the document at `path`, or started one without a file (null). */
  synced(path: string | null): void;
  popoverOpened(): void;
  setHold(on: boolean): void;
  reloadAfterConflict(): Promise<void>;
  keepMine(): void;
  dismissNotice(): void;
  /** Stops every timer and removes the presence file. */
  dispose(): Promise<void>;
}

interface Baseline {
  path: string;
  /** When the document was opened, saved or reloaded. */
  time: number;
  stat: DiskStat | null;
}

interface Presence {
  path: string;
  file: string;
}

type TimerName = "root" | "activity" | "presence" | "watch";

export function createSharedFolder(options: SharedFolderOptions): SharedFolder {
  const { files, appName, reload } = options;
  const clock = options.now ?? Date.now;
  let started = false;
  let path: string | null = null;
  let dirty = false;
  let pathGeneration = 0;
  let activityRoot: string | null = null;
  let defaultRoot: string | null = null;
  let activity: ActivityData | null = null;
  let activityText: string | null = null;
  let now = clock();
  let seenAt = storedSeenAt(clock);
  let hold = readFlag(PREF_KEYS.botsHold, false);
  let baseline: Baseline | null = null;
  let pending: string | null = null;
  let conflict: { stat: DiskStat; bot: string | null } | null = null;
  let notice: string | null = null;
  let noticeTimer: ReturnType<typeof setTimeout> | undefined;
  let reloading = false;
  let looking = false;
  let presence: Presence | null = null;
  let presenceKey = "";
  const timers = new Map<TimerName, ReturnType<typeof setInterval>>();

  const repeat = (name: TimerName, ms: number, action: () => void) => {
    stop(name);
    timers.set(name, setInterval(action, ms));
  };
  const stop = (name: TimerName) => {
    clearInterval(timers.get(name));
    timers.delete(name);
  };

  const readingRoot = () => activityRoot ?? defaultRoot;
  const relativeUnderRoot = (file: string | null) => (file && activityRoot ? relativePath(file, activityRoot) : null);

  const snapshot = (): SharedFolderView => ({
    root: readingRoot(),
    underRoot: relativeUnderRoot(path) !== null,
    summary: summarize(activity, now, seenAt),
    now,
    hold,
    conflict: conflict && { bot: conflict.bot },
    notice,
  });
  let latest = snapshot();
  const listeners = new Set<(view: SharedFolderView) => void>();
  const emit = () => {
    latest = snapshot();
    for (const listener of listeners) listener(latest);
  };

  // Root search: when the path changes and every 60 s; answers for an older path are dropped.
  async function searchRoot() {
    const generation = pathGeneration;
    const found = await findActivityRoot(path, async (candidate) => (await files.stat(candidate)) !== null);
    if (generation !== pathGeneration) return;
    let fallback = defaultRoot;
    if (found === null) {
      const roots = await files.defaultRoots();
      if (generation !== pathGeneration) return;
      fallback = roots[0] ?? null;
    }
    useRoots(found, fallback);
  }

  function useRoots(found: string | null, fallback: string | null) {
    const reading = readingRoot();
    const rootChanged = found !== activityRoot;
    activityRoot = found;
    defaultRoot = fallback;
    if (rootChanged) void refreshPresence();
    if (readingRoot() !== reading) startReadingActivity();
    emit();
  }

  // Activity: when the reading root changes and every 5 s; unchanged text is not parsed again.
  function startReadingActivity() {
    activity = null;
    activityText = null;
    stop("activity");
    if (!readingRoot()) return;
    void readActivity();
    repeat("activity", ACTIVITY_READ_MS, () => void readActivity());
  }

  async function readActivity(): Promise<ActivityData | null> {
    const root = readingRoot();
    if (!root) return null;
    const text = await files.readText(joinPath(root, ACTIVITY_FILE));
    if (root !== readingRoot()) return null;
    now = clock();
    if (text === null) activity = null;
    else if (text !== activityText) activity = parseActivity(text);
    activityText = text;
    emit();
    return activity;
  }

  // Presence: while the document lies under an activity root.
  async function refreshPresence() {
    const relative = relativeUnderRoot(path);
    const key = relative === null ? "" : `${activityRoot}\n${path}`;
    if (key === presenceKey) return;
    presenceKey = key;
    stop("presence");
    await dropPresence();
    if (relative === null || activityRoot === null) return;
    const target = await presencePath(activityRoot, relative);
    if (presenceKey !== key) return;
    presence = { path: target, file: relative };
    void files.removeAtExit(target);
    void writePresence();
    repeat("presence", PRESENCE_MS, () => void writePresence());
  }

  async function dropPresence() {
    const old = presence;
    presence = null;
    if (!old) return;
    await Promise.all([files.remove(old.path), files.removeAtExit(null)]);
  }

  async function writePresence() {
    if (!presence) return;
    const record = { file: presence.file, app: appName, ts: clock(), dirty, hold };
    await files.writeText(presence.path, presenceJson(record));
  }

  // Watching the open file: every 2 s while there is a path; never while a reload runs.
  async function look() {
    const mark = baseline;
    if (looking || reloading || !mark || mark.path !== path) return;
    looking = true;
    try {
      const stat = await files.stat(mark.path);
      if (stat && baseline === mark && !reloading) await actOn(mark, stat);
    } finally {
      looking = false;
    }
  }

  async function actOn(mark: Baseline, stat: DiskStat) {
    const step = watchStep({ baseline: mark.stat, stat, conflict: conflict?.stat ?? null, pending, dirty });
    switch (step.action) {
      case "take-baseline":
        mark.stat = stat;
        return;
      case "unchanged":
        pending = null;
        return;
      case "already-reported":
        return;
      case "pending":
        pending = step.signature;
        return;
      case "conflict": {
        pending = null;
        const bot = await changer(mark);
        if (baseline !== mark) return;
        conflict = { stat, bot };
        emit();
        return;
      }
      case "reload":
        pending = null;
        await reloadChanged(mark, stat);
    }
  }

  async function reloadChanged(mark: Baseline, observed: DiskStat) {
    reloading = true;
    try {
      const bot = await changer(mark);
      let reloaded = true;
      await reload().catch(() => (reloaded = false));
      showNotice(changeNotice(lastSegment(mark.path), bot, reloaded));
      await settleBaseline(mark.path, observed);
    } finally {
      reloading = false;
    }
  }

  /**
   * The bot that wrote the file since shortly before the baseline, from the
   * activity file read afresh (the data held may be up to 5 s old, older than
   * the change), or from the data held when it cannot be read.
   */
  async function changer(mark: Baseline): Promise<string | null> {
    if (!activityRoot) return null;
    const held = activity;
    const data = (await readActivity()) ?? held;
    return changingBot(data, relativeUnderRoot(mark.path), mark.time - ATTRIBUTION_MS);
  }

  /** The baseline takes the file's current stat (or `observed`), so the same change is not acted on again. */
  async function settleBaseline(file: string, observed: DiskStat | null) {
    const stat = (await files.stat(file)) ?? observed;
    if (baseline && baseline.path === file && stat) baseline.stat = stat;
  }

  function showNotice(text: string | null) {
    clearTimeout(noticeTimer);
    notice = text;
    if (text !== null) {
      noticeTimer = setTimeout(() => {
        notice = null;
        emit();
      }, NOTICE_MS);
    }
    emit();
  }

  function restart() {
    pathGeneration++;
    activityRoot = null;
    void refreshPresence();
    void searchRoot();
    repeat("root", ROOT_SEARCH_MS, () => void searchRoot());
    if (path) repeat("watch", WATCH_MS, () => void look());
    else stop("watch");
  }

  return {
    view: () => latest,

    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },

    setDocument(newPath, newDirty) {
      const pathChanged = !started || newPath !== path;
      const dirtyChanged = newDirty !== dirty;
      started = true;
      path = newPath;
      dirty = newDirty;
      if (pathChanged) restart();
      if (dirtyChanged) void writePresence();
      emit();
    },

    synced(syncedPath) {
      pending = null;
      conflict = null;
      baseline = syncedPath ? { path: syncedPath, time: clock(), stat: null } : null;
      const mark = baseline;
      if (mark) {
        void files.stat(mark.path).then((stat) => {
          if (baseline === mark && !mark.stat && stat) mark.stat = stat;
        });
      }
      emit();
    },

    popoverOpened() {
      seenAt = clock();
      writePref(PREF_KEYS.botsSeenAt, String(seenAt));
      emit();
    },

    setHold(on) {
      hold = on;
      writePref(PREF_KEYS.botsHold, on ? "1" : "0");
      void writePresence();
      emit();
    },

    async reloadAfterConflict() {
      const mark = baseline;
      conflict = null;
      emit();
      if (!mark) return;
      reloading = true;
      try {
        await reload().catch(() => showNotice(RELOAD_FAILED_NOTICE));
        await settleBaseline(mark.path, null);
      } finally {
        reloading = false;
      }
    },

    keepMine() {
      if (conflict && baseline) baseline.stat = conflict.stat;
      conflict = null;
      emit();
    },

    dismissNotice: () => showNotice(null),

    async dispose() {
      for (const name of [...timers.keys()]) stop(name);
      clearTimeout(noticeTimer);
      presenceKey = "";
      await dropPresence();
    },
  };
}

/** The stored seen-at mark; when it is missing or not positive, now, stored at once (so nothing starts unseen). */
function storedSeenAt(clock: () => number): number {
  const stored = Number(readPref(PREF_KEYS.botsSeenAt));
  if (stored > 0) return stored;
  const now = clock();
  writePref(PREF_KEYS.botsSeenAt, String(now));
  return now;
}
