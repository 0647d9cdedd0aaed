import { describe, expect, it, vi } from "vitest";
import type { LeaveChoice } from "../../../ui/shell/leaveCheck";
import { createLeaveCheck } from "../../../ui/shell/leaveCheck";

function setup(choice: LeaveChoice, saveResult: boolean | Error = true) {
  const state = { dirty: true, name: "Offer.docx" as string | null };
  const ask = vi.fn(async () => choice);
  const save = vi.fn(async () => {
    if (saveResult instanceof Error) throw saveResult;
    return saveResult;
  });
  const confirmLeave = createLeaveCheck({ isDirty: () => state.dirty, documentName: () => state.name, ask, save });
  return { state, ask, save, confirmLeave };
}

describe("leave check", () => {
  it.each([
    { choice: "dont-save", saved: true, answer: true, saves: 0 },
    { choice: "cancel", saved: true, answer: false, saves: 0 },
    { choice: "save", saved: true, answer: true, saves: 1 },
    { choice: "save", saved: false, answer: false, saves: 1 },
    { choice: "save", saved: new Error("disk full"), answer: false, saves: 1 },
  ] as const)("$choice with save answering $saved → $answer", async ({ choice, saved, answer, saves }) => {
    const { confirmLeave, save, ask } = setup(choice, saved);
    expect(await confirmLeave()).toBe(answer);
    expect(ask).toHaveBeenCalledWith("Offer.docx");
    expect(save).toHaveBeenCalledTimes(saves);
  });

  it("passes a clean document without asking", async () => {
    const { confirmLeave, state, ask } = setup("cancel");
    state.dirty = false;
    expect(await confirmLeave()).toBe(true);
    expect(ask).not.toHaveBeenCalled();
  });

  it("reads the dirty flag and name when it runs, not when it was made", async () => {
    const { confirmLeave, state, ask } = setup("dont-save");
    state.name = "Later.docx";
    await confirmLeave();
    expect(ask).toHaveBeenCalledWith("Later.docx");
  });

  it("shows one question at a time; a second check meanwhile answers no", async () => {
    let answer: (choice: LeaveChoice) => void = () => undefined;
    const ask = vi.fn(() => new Promise<LeaveChoice>((resolve) => (answer = resolve)));
    const confirmLeave = createLeaveCheck({ isDirty: () => true, documentName: () => null, ask, save: async () => true });
    const first = confirmLeave();
    expect(await confirmLeave()).toBe(false);
    answer("dont-save");
    expect(await first).toBe(true);
    expect(ask).toHaveBeenCalledTimes(1);
  });
});
