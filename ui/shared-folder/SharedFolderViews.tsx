// What the shared folder shows: the bot indicator in the title bar with its
// "Bot activity" popover, and the conflict or notice banner.
import { useRef, useState } from "preact/hooks";
import { FloatingMenu } from "../common/FloatingMenu";
import type { ActivityEvent, ShownBot } from "./activity";
import { badgeText, eventText, indicatorLabel } from "./activity";
import { conflictText } from "./messages";
import { relativeTime } from "./relativeTime";
import type { SharedFolder, SharedFolderView } from "./sharedFolder";
import { useSharedFolderView } from "./useSharedFolder";

interface Props {
  folder: SharedFolder;
}

interface ViewProps extends Props {
  view: SharedFolderView;
}

function RobotIcon() {
  return (
    <svg class="bot-icon" viewBox="0 0 20 20" width={18} height={18} aria-hidden="true">
      <path d="M10 1.5v2.5" stroke="currentColor" stroke-width="1.5" stroke-linecap="round" />
      <circle cx="10" cy="1.8" r="1.2" fill="currentColor" />
      <rect x="3.5" y="5" width="13" height="10" rx="3" fill="none" stroke="currentColor" stroke-width="1.5" />
      <circle cx="7.5" cy="9.5" r="1.4" fill="currentColor" />
      <circle cx="12.5" cy="9.5" r="1.4" fill="currentColor" />
      <path d="M7.5 12.5h5M1.5 8.5v3M18.5 8.5v3M6.5 15v2.5M13.5 15v2.5" stroke="currentColor" stroke-width="1.5" stroke-linecap="round" />
    </svg>
  );
}

/** The indicator, present while a shared folder is known; opening the popover marks everything seen. */
export function BotIndicator({ folder }: Props) {
  const view = useSharedFolderView(folder);
  const [open, setOpen] = useState(false);
  const anchor = useRef<HTMLButtonElement>(null);
  if (!view.root) return null;
  const { summary } = view;
  const label = indicatorLabel(summary);
  const badge = badgeText(summary.unseen);
  return (
    <>
      <button
        ref={anchor}
        type="button"
        class={`bot-indicator${open ? " is-active" : ""}`}
        title={label}
        aria-label={label}
        aria-haspopup="dialog"
        aria-expanded={open}
        onClick={() => {
          if (!open) folder.popoverOpened();
          setOpen(!open);
        }}
      >
        <RobotIcon />
        {badge !== null && <span class="bot-badge">{badge}</span>}
        {badge === null && summary.connected > 0 && <span class="bot-dot is-connected" aria-hidden="true" />}
      </button>
      {open && (
        <FloatingMenu anchor={anchor} align="end" onClose={() => setOpen(false)} class="bot-popover" label="Bot activity" role="dialog">
          <BotPopover view={view} folder={folder} />
        </FloatingMenu>
      )}
    </>
  );
}

function BotRow({ bot, now }: { bot: ShownBot; now: number }) {
  return (
    <li class="bot-row">
      <span class={`bot-state${bot.connected ? " is-connected" : ""}`} aria-hidden="true" />
      <span class="bot-name">{bot.name}</span>
      {bot.owner && <span class="bot-owner">{bot.owner}</span>}
      <span class="bot-when">{bot.connected ? "connected" : relativeTime(now - bot.lastSeenMs)}</span>
    </li>
  );
}

function EventRow({ event, now }: { event: ActivityEvent; now: number }) {
  return (
    <li class={`bot-event${event.kind === "blocked" ? " is-blocked" : ""}`}>
      <span class="bot-name">{event.bot}</span>
      <span class="bot-event-text">{eventText(event)}</span>
      <span class="bot-when">{relativeTime(now - event.tsMs)}</span>
    </li>
  );
}

function BotPopover({ view, folder }: ViewProps) {
  const { summary, now, underRoot } = view;
  return (
    <div class="bot-popover-body">
      <h3 class="bot-heading">Bots</h3>
      {summary.bots.length === 0 ? (
        <p class="bot-empty">No bots have connected yet.</p>
      ) : (
        <ul class="bot-list">
          {summary.bots.map((bot, index) => (
            <BotRow key={index} bot={bot} now={now} />
          ))}
        </ul>
      )}
      <h3 class="bot-heading">Recent activity</h3>
      {summary.recent.length === 0 ? (
        <p class="bot-empty">Nothing yet.</p>
      ) : (
        <ul class="bot-list">
          {summary.recent.map((event, index) => (
            <EventRow key={index} event={event} now={now} />
          ))}
        </ul>
      )}
      <label class={`bot-hold${underRoot ? "" : " is-disabled"}`}>
        <input
          type="checkbox"
          checked={view.hold}
          disabled={!underRoot}
          onChange={(event) => folder.setHold(event.currentTarget.checked)}
        />
        Pause bot edits while this file is open
      </label>
      <p class="bot-hint">
        {underRoot ? "Bots get a clear message instead of changing it." : "Available for files in your Pryn Apps folder."}
      </p>
    </div>
  );
}

/** The conflict banner, else the notice, else nothing. */
export function SharedFolderBanner({ folder }: Props) {
  const view = useSharedFolderView(folder);
  if (view.conflict) {
    return (
      <div class="banner banner-conflict" role="alert">
        <span class="banner-text">{conflictText(view.conflict.bot)}</span>
        <button type="button" class="btn" onClick={() => void folder.reloadAfterConflict()}>
          Reload
        </button>
        <button type="button" class="btn" onClick={() => folder.keepMine()}>
          Keep mine
        </button>
      </div>
    );
  }
  if (!view.notice) return null;
  return (
    <div class="banner banner-disk-notice" role="status">
      <span class="banner-text">{view.notice}</span>
      <button type="button" class="btn" onClick={() => folder.dismissNotice()}>
        OK
      </button>
    </div>
  );
}
