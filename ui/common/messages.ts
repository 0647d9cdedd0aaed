// Texts the user sees from more than one place, defined once.

/** The tooltip of a control whose feature has not landed yet (the host's menu says the same). */
export const NOT_YET_AVAILABLE = "Not available yet: this feature arrives in a later version.";
