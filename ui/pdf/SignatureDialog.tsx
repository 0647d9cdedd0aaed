// The signature: drawn on a white pad or typed as a name in italic serif;
// answered as a PNG data URL.
import { useEffect, useRef, useState } from "preact/hooks";
import { Modal } from "../common/Modal";

export const SIGNATURE_PAD = { width: 360, height: 120 };
const INK = "#0d2a5e";
const TYPED_FONT = "italic 36px Georgia, serif";
const TYPED_AT = { x: 16, y: 72 };

function whiteCanvas(canvas: HTMLCanvasElement): CanvasRenderingContext2D | null {
  canvas.width = SIGNATURE_PAD.width;
  canvas.height = SIGNATURE_PAD.height;
  const context = canvas.getContext("2d");
  if (!context) return null;
  context.fillStyle = "#ffffff";
  context.fillRect(0, 0, canvas.width, canvas.height);
  return context;
}

/** The typed name drawn on a fresh white pad-sized canvas, as a PNG data URL. */
export function typedSignature(name: string, doc: Document = document): string {
  const canvas = doc.createElement("canvas");
  const context = whiteCanvas(canvas);
  if (context) {
    context.font = TYPED_FONT;
    context.fillStyle = INK;
    context.fillText(name, TYPED_AT.x, TYPED_AT.y);
  }
  return canvas.toDataURL("image/png");
}

interface SignatureDialogProps {
  onUse: (dataUrl: string) => void;
  onCancel: () => void;
}

export function SignatureDialog({ onUse, onCancel }: SignatureDialogProps) {
  const pad = useRef<HTMLCanvasElement>(null);
  const pen = useRef<{ x: number; y: number } | null>(null);
  const [drawn, setDrawn] = useState(false);
  const [name, setName] = useState("");

  useEffect(() => {
    const context = pad.current && whiteCanvas(pad.current);
    if (!context) return;
    context.strokeStyle = INK;
    context.lineWidth = 2;
    context.lineCap = "round";
    context.lineJoin = "round";
  }, []);

  const padPoint = (event: PointerEvent) => {
    const box = pad.current!.getBoundingClientRect();
    return { x: event.clientX - box.left, y: event.clientY - box.top };
  };

  const strokeTo = (event: PointerEvent) => {
    const from = pen.current;
    const context = pad.current?.getContext("2d");
    if (!from || !context) return;
    const to = padPoint(event);
    context.beginPath();
    context.moveTo(from.x, from.y);
    context.lineTo(to.x, to.y);
    context.stroke();
    pen.current = to;
    setDrawn(true);
  };

  const use = () => {
    if (name.trim()) onUse(typedSignature(name.trim()));
    else if (pad.current) onUse(pad.current.toDataURL("image/png"));
  };

  return (
    <Modal role="dialog" titleId="pdf-signature-title" class="pdf-signature-dialog" onBackdrop={onCancel} onEscape={onCancel}>
      <h2 id="pdf-signature-title">Signature</h2>
      <p>Draw a signature, or type your name.</p>
      <canvas
        ref={pad}
        class="pdf-signature-pad"
        width={SIGNATURE_PAD.width}
        height={SIGNATURE_PAD.height}
        onPointerDown={(event) => {
          event.currentTarget.setPointerCapture?.(event.pointerId);
          pen.current = padPoint(event);
        }}
        onPointerMove={strokeTo}
        onPointerUp={(event) => {
          strokeTo(event);
          pen.current = null;
        }}
      />
      <label class="pdf-signature-name">
        Type a name
        <input
          type="text"
          value={name}
          style={{ fontFamily: "Georgia, serif", fontStyle: "italic" }}
          onInput={(event) => setName(event.currentTarget.value)}
        />
      </label>
      <div class="dialog-actions">
        <button type="button" class="btn" onClick={onCancel}>
          Cancel
        </button>
        <button
          type="button"
          class="btn btn-primary"
          onClick={use}
          disabled={!drawn && !name.trim()}
          title={!drawn && !name.trim() ? "Draw a signature or type a name first." : undefined}
        >
          Use signature
        </button>
      </div>
    </Modal>
  );
}
