// The document flows the shell starts (new, open, save, export and the rest);
// they live in ./document-flows.
export type { SaveFormat as SaveKind } from "../convert/fileRules";
export type {
  DocumentChange,
  DocumentFlows,
  FlowShell,
  PdfSource,
  RecentFile,
  Sample,
} from "./document-flows/documentFlows";
export { createDocumentFlows, READING_SCANNED, SAMPLES } from "./document-flows/documentFlows";
