// @vitest-environment jsdom
import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { TextSelection } from "prosemirror-state";
import { undo } from "prosemirror-history";
import { createEditor, type PrynEditor } from "../../../ui/editor/editor";
import {
  SentenceRewriteController,
  STATUS_POLL_MS,
  UNREACHABLE,
  type LocalModel,
} from "../../../ui/editor/proofing/sentence-rewrite";

let editor: PrynEditor;
let rewrite: SentenceRewriteController;

// jsdom lays nothing out; scrolling the selection into view needs rectangles.
beforeAll(() => {
  const none = () => [] as unknown as DOMRectList;
  Element.prototype.getClientRects = none;
  Range.prototype.getClientRects = none;
  Range.prototype.getBoundingClientRect = () => new DOMRect();
});

afterEach(() => {
  rewrite?.dispose();
  editor?.destroy();
  vi.useRealTimers();
});

/** A model whose answers the test settles by hand. */
function scriptedModel(available = true) {
  const pending: Array<{ resolve: (text: string) => void; reject: (error: unknown) => void }> = [];
  const model: LocalModel = {
    status: vi.fn(async () => ({ available })),
    rewrite: vi.fn(() => new Promise<string>((resolve, reject) => pending.push({ resolve, reject }))),
  };
  return { model, pending };
}

function setUp(content: string, caret: number, model: LocalModel) {
  const host = document.createElement("div");
  document.body.appendChild(host);
  editor = createEditor(host, { content });
  const { state } = editor.view;
  editor.view.dispatch(state.tr.setSelection(TextSelection.create(state.doc, caret)));
  rewrite = new SentenceRewriteController(() => editor.view, model);
}

const text = () => editor.view.state.doc.textContent;
const settle = () => new Promise((done) => setTimeout(done, 0));

describe("improving a sentence", () => {
  it("sends the caret's sentence, judges the reply and replaces it as one undo step", async () => {
    const { model, pending } = scriptedModel();
    setUp("<p>One is here. Their are two. Three.</p>", 17, model);
    rewrite.startImprove();
    expect(model.rewrite).toHaveBeenCalledWith("Their are two.");
    expect(rewrite.current.improve).toMatchObject({ busy: true, suggestion: "", guard: { reasons: ["empty"] } });

    pending[0].resolve("  There are two.\n");
    await settle();
    expect(rewrite.current.improve).toMatchObject({ busy: false, suggestion: "There are two.", guard: { accepted: true } });

    rewrite.acceptImprove();
    expect(text()).toBe("One is here. There are two. Three.");
    expect(rewrite.current.improve).toBeNull();
    undo(editor.view.state, editor.view.dispatch);
    expect(text()).toBe("One is here. Their are two. Three.");
  });

  it("puts an accepted rewrite in as an ordinary edit while changes are tracked", async () => {
    const { model, pending } = scriptedModel();
    setUp("<p>One. <ins>Their</ins> are <del>two</del> three.</p>", 8, model);
    editor.run("setTrackChanges", true);
    rewrite.startImprove();
    pending[0].resolve("There are three.");
    await settle();
    rewrite.acceptImprove();
    expect(editor.getHTML()).not.toMatch(/<ins|<del/);
    expect(text()).toBe("One. There are three.");
  });

  it("cannot accept a refused reply, and shows failures", async () => {
    const { model, pending } = scriptedModel();
    setUp("<p>We met them there.</p>", 2, model);
    rewrite.startImprove();
    pending[0].resolve("We met Ann there.");
    await settle();
    expect(rewrite.current.improve?.guard.reasons).toEqual(["new-proper-noun"]);
    rewrite.acceptImprove();
    expect(text()).toBe("We met them there.");

    rewrite.dismissImprove();
    rewrite.startImprove();
    pending[1].reject(new Error("Ollama is not running locally, or no model is installed."));
    await settle();
    expect(rewrite.current.improve?.error).toBe("Ollama is not running locally, or no model is installed.");

    rewrite.dismissImprove();
    rewrite.startImprove();
    pending[2].reject("not an error object");
    await settle();
    expect(rewrite.current.improve?.error).toBe(UNREACHABLE);
  });

  it("drops a reply that arrives after the dialog was dismissed", async () => {
    const { model, pending } = scriptedModel();
    setUp("<p>Old text.</p>", 2, model);
    rewrite.startImprove();
    rewrite.dismissImprove();
    rewrite.startImprove();
    pending[0].resolve("Stale.");
    await settle();
    expect(rewrite.current.improve).toMatchObject({ busy: true, suggestion: "" });
  });

  it("does nothing in an empty document", () => {
    const { model } = scriptedModel();
    setUp("<p></p>", 1, model);
    rewrite.startImprove();
    expect(rewrite.current.improve).toBeNull();
    expect(model.rewrite).not.toHaveBeenCalled();
  });

  it("polls availability every 20 seconds", async () => {
    vi.useFakeTimers();
    let available = false;
    const model: LocalModel = { status: vi.fn(async () => ({ available })), rewrite: vi.fn() };
    setUp("<p>Text.</p>", 1, model);
    await vi.advanceTimersByTimeAsync(0);
    expect(rewrite.current.improveAvailable).toBe(false);
    available = true;
    await vi.advanceTimersByTimeAsync(STATUS_POLL_MS);
    expect(rewrite.current.improveAvailable).toBe(true);
    expect(model.status).toHaveBeenCalledTimes(2);
  });
});
