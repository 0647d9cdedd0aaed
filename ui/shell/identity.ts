// Who the product is and who makes it: the one place these texts live.

export const PRODUCT_NAME = "Pryn Write";
// Put in by the bundler from CMakeLists.txt (tools/version.mjs).
declare const __PRYN_VERSION__: string;
export const PRODUCT_VERSION = __PRYN_VERSION__;
export const MAKER_NAME = "Pryn Labs";
export const MAKER_LINE = `Made by ${MAKER_NAME}.`;
export const RIGHTS_LINE = `© 2026 ${MAKER_NAME}. Free software under the GNU General Public License, version 3 or later (GPL-3.0-or-later).`;
/** The licence's full text, packed into the app (app/CMakeLists.txt). */
export const LICENCE_URL = "/LICENSE.txt";
export const TRADEMARK_LINE = `${PRODUCT_NAME} is a trademark of ${MAKER_NAME}.`;
export const MAKER_SITE = {
  display: "pryn-labs.example.com",
  url: "https://pryn-labs.example.com/",
} as const;
