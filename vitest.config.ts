import { defineConfig } from "vitest/config";
import { messageDefine } from "./tools/shared-messages.mjs";
import { versionDefine } from "./tools/version.mjs";

export default defineConfig({
  test: {
    include: ["tests/ui/**/*.test.ts", "tests/ui/**/*.test.tsx", "ui/**/*.test.ts", "ui/**/*.test.tsx"],
    environment: "node",
    passWithNoTests: true,
  },
  define: { ...versionDefine(), ...messageDefine() },
  esbuild: { jsx: "automatic", jsxImportSource: "preact" },
});
