// The status bar's zoom controls: a slider, a percent field and the presets.
import { useEffect, useState } from "preact/hooks";
import type { ZoomMode } from "../../common/zoom";
import { percentFieldText, zoomFromPercentText } from "./zoom-rules";

export interface ZoomBarProps {
  zoom: number;
  zoomMode: ZoomMode;
  onZoom: (zoom: number, mode?: ZoomMode) => void;
}

export function ZoomBar({ zoom, zoomMode, onZoom }: ZoomBarProps) {
  const percent = String(Math.round(zoom * 100));
  const [text, setText] = useState(percent);
  useEffect(() => setText(percent), [zoom]);

  const leave = (field: HTMLInputElement) => {
    const next = zoomFromPercentText(field.value);
    if (next === null) setText(percent);
    else onZoom(next, "fixed");
  };

  return (
    <div class="zoom-bar" role="group" aria-label="Zoom">
      <input
        type="range"
        class="zoom-slider"
        min={50}
        max={200}
        step={1}
        value={Math.round(zoom * 100)}
        aria-label="Zoom level"
        onInput={(event) => onZoom(Number(event.currentTarget.value) / 100, "fixed")}
      />
      <span class="zoom-percent">
        <input
          type="text"
          inputMode="decimal"
          aria-label="Zoom percent"
          value={text}
          onInput={(event) => {
            const kept = percentFieldText(event.currentTarget.value);
            event.currentTarget.value = kept;
            setText(kept);
          }}
          onKeyDown={(event) => {
            if (event.key === "Enter") event.currentTarget.blur();
          }}
          onBlur={(event) => leave(event.currentTarget)}
        />
        %
      </span>
      <button type="button" class={`zoom-preset${zoomMode === "width" ? " is-active" : ""}`} aria-pressed={zoomMode === "width"} onClick={() => onZoom(zoom, "width")}>
        Fit width
      </button>
      <button type="button" class={`zoom-preset${zoomMode === "page" ? " is-active" : ""}`} aria-pressed={zoomMode === "page"} onClick={() => onZoom(zoom, "page")}>
        Fit page
      </button>
      <button
        type="button"
        class={`zoom-preset${zoomMode === "fixed" && percent === "100" ? " is-active" : ""}`}
        aria-pressed={zoomMode === "fixed" && percent === "100"}
        onClick={() => onZoom(1, "fixed")}
      >
        100%
      </button>
    </div>
  );
}
