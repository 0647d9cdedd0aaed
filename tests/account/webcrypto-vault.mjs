// An independent implementation of the settings vault with Web Crypto, the
// sibling apps' kind of client: the C++ tests check that both read each other.
//   node webcrypto-vault.mjs make input.json  {passphrase, salt, iterations, checkIv, settingsIv, userId, appId, settings}
//   node webcrypto-vault.mjs open input.json  {passphrase, vault, settings, userId, appId}
// Byte strings are base64url without padding; the answer is JSON on stdout.
import { readFileSync } from "node:fs";
import { fileURLToPath } from "node:url";

const CHECK_TEXT = "halvex.account.vault.check.v1";
const CHECK_PREFIX = "halvex-vault-check:";
const SEPARATOR = "\x1f";

const encoder = new TextEncoder();
const toB64u = (bytes) => Buffer.from(bytes).toString("base64url");
const fromB64u = (text) => new Uint8Array(Buffer.from(text, "base64url"));

async function deriveKey(passphrase, salt, iterations) {
  const material = await crypto.subtle.importKey("raw", encoder.encode(passphrase.normalize("NFKC")), "PBKDF2", false, ["deriveKey"]);
  return crypto.subtle.deriveKey({ name: "PBKDF2", hash: "SHA-256", salt, iterations }, material,
    { name: "AES-GCM", length: 256 }, true, ["encrypt", "decrypt"]);
}

async function seal(key, iv, text, data) {
  const ct = await crypto.subtle.encrypt({ name: "AES-GCM", iv, additionalData: encoder.encode(data) }, key, encoder.encode(text));
  return { iv: toB64u(iv), ct: toB64u(new Uint8Array(ct)) };
}

async function open(key, value, data) {
  const plain = await crypto.subtle.decrypt(
    { name: "AES-GCM", iv: fromB64u(value.iv), additionalData: encoder.encode(data) }, key, fromB64u(value.ct));
  return new TextDecoder().decode(plain);
}

export async function make(input) {
  const key = await deriveKey(input.passphrase, fromB64u(input.salt), input.iterations);
  const check = await seal(key, fromB64u(input.checkIv), CHECK_TEXT, CHECK_PREFIX + input.userId);
  const record = await seal(key, fromB64u(input.settingsIv), JSON.stringify(input.settings), input.userId + SEPARATOR + input.appId);
  const raw = new Uint8Array(await crypto.subtle.exportKey("raw", key));
  return {
    key: toB64u(raw),
    vault: { id: "vault-1", salt: input.salt, kdf: { name: "PBKDF2-SHA256", iterations: input.iterations }, check },
    settings: { v: 1, vid: "vault-1", ...record },
  };
}

export async function openAll(input) {
  const key = await deriveKey(input.passphrase, fromB64u(input.vault.salt), input.vault.kdf.iterations);
  const check = await open(key, input.vault.check, CHECK_PREFIX + input.userId);
  const settings = await open(key, input.settings, input.userId + SEPARATOR + input.appId);
  return { check, settings: JSON.parse(settings) };
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [mode, path] = process.argv.slice(2);
  const input = JSON.parse(readFileSync(path, "utf8"));
  const answer = mode === "make" ? await make(input) : await openAll(input);
  process.stdout.write(JSON.stringify(answer));
}
