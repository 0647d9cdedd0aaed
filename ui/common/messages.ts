// Texts the user sees from more than one place, defined once. Those the host
// says too come from its C++ constants (tools/shared-messages.mjs).
declare const __PRYN_NOT_YET_AVAILABLE__: string;
declare const __PRYN_LEGACY_DOC_MESSAGE__: string;

/** The tooltip of a control whose feature has not landed yet (the host's menu says the same). */
export const NOT_YET_AVAILABLE = __PRYN_NOT_YET_AVAILABLE__;

/** Why a .doc file cannot be opened here (the host's import fails with the same text). */
export const LEGACY_DOC_MESSAGE = __PRYN_LEGACY_DOC_MESSAGE__;
