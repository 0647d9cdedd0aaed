// Who the product is and who makes it: the one place these texts live.

export const PRODUCT_NAME = "Pryn Write";
export const PRODUCT_VERSION = "0.5.7";
export const MAKER_NAME = "Pryn Labs";
export const MAKER_LINE = `Made by ${MAKER_NAME}.`;
export const RIGHTS_LINE = `© 2026 ${MAKER_NAME}. All rights reserved.`;
export const TRADEMARK_LINE = `${PRODUCT_NAME} is a trademark of ${MAKER_NAME}.`;
export const MAKER_SITE = {
  display: "pryn-labs.example.com",
  url: "https://pryn-labs.example.com/",
} as const;
