// The checker's rule configuration as the program keeps it: the merge made at
// the checker's creation and the rule list of the review panel's "Checks" tab.
import { parseJsonObject } from "../../common/json";
import type { LintConfig } from "./checker-protocol";

/** The checker's own spelling rule, off unless the user's stored configuration says otherwise. */
export const SPELL_CHECK_RULE = "SpellCheck";

/** The stored configuration: a JSON object of rule → true, false or null; anything else counts as none. */
export function parseStoredConfig(raw: string | null): LintConfig | null {
  const value = raw === null ? null : parseJsonObject(raw);
  if (!value) return null;
  const config: LintConfig = {};
  for (const [rule, setting] of Object.entries(value)) {
    if (setting === true || setting === false || setting === null) config[rule] = setting;
  }
  return config;
}

/** The checker's configuration, then its spell check off, then the stored configuration, each weighing more. */
export function mergeLintConfig(current: LintConfig, stored: LintConfig | null): LintConfig {
  return { ...current, [SPELL_CHECK_RULE]: false, ...(stored ?? {}) };
}

export interface RuleEntry {
  name: string;
  enabled: boolean;
  description: string;
}

/** A Markdown description as plain text: no #, *, _ or backquotes, white space runs made one space. */
export function cleanDescription(markdown: string): string {
  return markdown.replace(/[#*_`]/g, "").replace(/\s+/g, " ").trim();
}

/** Every rule of the configuration, sorted for the reader's locale; null (the default) counts as on. */
export function ruleList(config: LintConfig, descriptions: Record<string, string>): RuleEntry[] {
  return Object.keys(config)
    .sort((a, b) => a.localeCompare(b))
    .map((name) => ({ name, enabled: config[name] !== false, description: cleanDescription(descriptions[name] ?? "") }));
}
