import { useEffect, useState } from "preact/hooks";
import { listen } from "../host/host";

/** The start screen until the full shell arrives: shows that host and page talk. */
export function App() {
  const [lastEvent, setLastEvent] = useState("");
  useEffect(() => {
    const names = ["app-menu", "app-open-path", "zorel-open"];
    const stops = names.map((name) => listen(name, (payload) => setLastEvent(`${name}: ${JSON.stringify(payload)}`)));
    return () => stops.forEach((stop) => stop());
  }, []);
  return (
    <main class="empty-card" data-ready="true">
      <h1 class="brand">Pryn Write</h1>
      <p>Open a PDF or Word file to make your edits.</p>
      <p class="status">{lastEvent}</p>
    </main>
  );
}
