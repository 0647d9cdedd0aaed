import { defineConfig } from "vitest/config";
import { versionDefine } from "./tools/version.mjs";

export default defineConfig({
  test: {
    include: ["tests/ui/**/*.test.ts", "tests/ui/**/*.test.tsx", "ui/**/*.test.ts", "ui/**/*.test.tsx"],
    environment: "node",
    passWithNoTests: true,
  },
  define: versionDefine(),
  esbuild: { jsx: "automatic", jsxImportSource: "preact" },
});
