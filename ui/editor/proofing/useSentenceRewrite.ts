// The sentence-rewrite controller for one editor, as a hook: its state
// re-renders its users; the availability poll stops with the component.
import { useEffect, useMemo, useRef, useState } from "preact/hooks";
import type { PrynEditor } from "../editor";
import { SentenceRewriteController, type SentenceRewriteState } from "./sentence-rewrite";

export function useSentenceRewrite(editor: PrynEditor | null): {
  rewrite: SentenceRewriteController;
  state: SentenceRewriteState;
} {
  const editorRef = useRef(editor);
  editorRef.current = editor;
  const rewrite = useMemo(() => new SentenceRewriteController(() => editorRef.current?.view ?? null), []);
  const [state, setState] = useState(rewrite.current);
  useEffect(() => {
    const stop = rewrite.subscribe(() => setState(rewrite.current));
    // The first availability answer may have come before this subscription.
    setState(rewrite.current);
    return () => {
      stop();
      rewrite.dispose();
    };
  }, [rewrite]);
  return { rewrite, state };
}
