import { render } from "preact";
import { connectHost, invoke } from "./host/host";
import { App } from "./shell/App";

render(<App />, document.getElementById("root")!);
void connectHost();
void invoke("set_document_dirty", { dirty: false }).catch(() => undefined);
