import { render } from "preact";
import { applyStartupAppearance } from "./shell/appearance";
import { hostPresent } from "./shell/hostPresence";
import { App } from "./shell/App";

applyStartupAppearance(document.documentElement, hostPresent());
render(<App />, document.getElementById("root")!);
