// The writing-aid controller for one editor, as a hook: the state re-renders
// its users, and a check is scheduled once the editor is there.
import { useEffect, useMemo, useRef, useState } from "preact/hooks";
import type { PrynEditor } from "../editor";
import { WritingAidController, type WritingAidState } from "./writing-aid";

export function useWritingAid(editor: PrynEditor | null): { aid: WritingAidController; state: WritingAidState } {
  const editorRef = useRef(editor);
  editorRef.current = editor;
  const aid = useMemo(() => new WritingAidController(() => editorRef.current?.view ?? null), []);
  const [state, setState] = useState(aid.current);
  useEffect(() => {
    const stop = aid.subscribe(() => setState(aid.current));
    return () => {
      stop();
      aid.dispose();
    };
  }, [aid]);
  useEffect(() => {
    if (editor) aid.scheduleLint();
  }, [editor]);
  return { aid, state };
}
