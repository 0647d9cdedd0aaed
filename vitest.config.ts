import { defineConfig } from "vitest/config";

export default defineConfig({
  test: {
    include: ["tests/ui/**/*.test.ts", "tests/ui/**/*.test.tsx", "ui/**/*.test.ts", "ui/**/*.test.tsx"],
    environment: "node",
    passWithNoTests: true,
  },
  esbuild: { jsx: "automatic", jsxImportSource: "preact" },
});
