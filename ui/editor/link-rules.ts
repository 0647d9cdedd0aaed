// Which link addresses the dialect keeps and which ones a click may open.

/** Schemes a document link may carry; anything else (javascript:, data:, …) is dropped on parse. */
const KEPT_SCHEMES = ["http", "https", "mailto", "ftp", "tel"];
/** Schemes a click hands to the system opener. */
const OPENED_SCHEMES = ["http", "https", "mailto"];

/** The lower-cased scheme of an address, ignoring control characters and spaces as browsers do; null when relative. */
function schemeOf(href: string): string | null {
  // eslint-disable-next-line no-control-regex
  const cleaned = href.replace(/[\u0000-\u0020\u007f]/g, "");
  const match = /^([a-zA-Z][a-zA-Z0-9+.-]*):/.exec(cleaned);
  return match ? match[1].toLowerCase() : null;
}

/** Whether a parsed `a` element keeps its link: relative addresses and the kept schemes. */
export function isAllowedLinkHref(href: string): boolean {
  const scheme = schemeOf(href);
  return scheme === null || KEPT_SCHEMES.includes(scheme);
}

/** Whether a click on the link may open it through the host (http, https and mailto only). */
export function isOpenableHref(href: string): boolean {
  const scheme = schemeOf(href);
  return scheme !== null && OPENED_SCHEMES.includes(scheme);
}
