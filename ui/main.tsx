import { render } from "preact";
import { applyStartupAppearance } from "./shell/appearance";
import { hostPresent } from "./host/host";
import { App } from "./shell/App";

applyStartupAppearance(document.documentElement, hostPresent());
render(<App />, document.getElementById("root")!);
