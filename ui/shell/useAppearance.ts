// The appearance and palette the user chose: stored, applied to the page, and
// followed when the system theme changes under "system".
import { useEffect, useState } from "preact/hooks";
import type { Appearance } from "./appearance";
import {
  applyAppearance,
  onSystemThemeChange,
  saveAppearance,
  savePalette,
  storedAppearance,
  storedPalette,
} from "./appearance";

export function useAppearance(root: HTMLElement) {
  const [appearance, setAppearance] = useState<Appearance>(storedAppearance);
  const [palette, setPalette] = useState(storedPalette);

  useEffect(() => {
    if (appearance !== "system") return;
    return onSystemThemeChange(() => applyAppearance(root, "system"));
  }, [appearance]);

  const changeAppearance = (value: Appearance) => {
    saveAppearance(root, value);
    setAppearance(value);
  };
  const changePalette = (id: string) => {
    if (savePalette(root, id)) setPalette(id);
  };
  return { appearance, palette, changeAppearance, changePalette };
}
