// A stand-in for the Halvex account service, for tests only: loopback only,
// everything in memory. Prints {"port": N} on its first line of output.
//
// The browser's part: GET /app/authorize answers 302 to the redirect URI with
// `code` and `state` (or error=access_denied), and repeats the location as the
// body so a test client without header access can follow it.
// Test switches (POST /_test/control, JSON): failWith (a status every /api
// call answers), offline (connections are dropped unanswered), refuseRefresh
// (refresh grants answer 400), deny (authorize answers access_denied), user
// ({id, displayName} of the next sign-in), resetVault (drops the vault and
// the settings), expiresIn (seconds of new access tokens).
// GET /_test/state answers the stored vaults and settings records, the calls
// and the live tokens (so tests can look for them where they must not be).
import { createHash, randomBytes } from "node:crypto";
import { createServer } from "node:http";

const store = {
  users: new Map(), // id -> {vault, settings: {app: record}}
  codes: new Map(), // code -> {user, challenge, redirectUri, app}
  refresh: new Map(), // refresh token -> user
  access: new Map(), // access token -> {user, expires}
  vaultCount: 0,
};
const switches = { failWith: null, offline: false, refuseRefresh: false, deny: false, expiresIn: 3600,
  user: { id: "user-1", displayName: "Ada Tester" } };
const calls = [];

const token = () => randomBytes(24).toString("base64url");
const account = (id) => {
  if (!store.users.has(id)) store.users.set(id, { vault: null, settings: {} });
  return store.users.get(id);
};

function send(res, status, body, headers = {}) {
  const text = body === undefined ? "" : JSON.stringify(body);
  res.writeHead(status, { "content-type": "application/json", ...headers });
  res.end(text);
}

function issueTokens(user) {
  const access = token();
  const refresh = token();
  store.access.set(access, { user: user.id, expires: Date.now() + switches.expiresIn * 1000 });
  store.refresh.set(refresh, user);
  return { access_token: access, refresh_token: refresh, expires_in: switches.expiresIn, user };
}

function authorize(url, res) {
  const q = url.searchParams;
  const redirect = q.get("redirect_uri") ?? "";
  if (!/^http:\/\/127\.0\.0\.1:\d+\/callback$/.test(redirect) || q.get("code_challenge_method") !== "S256")
    return send(res, 400, { error: "bad authorize request" });
  const target = new URL(redirect);
  if (switches.deny) {
    target.searchParams.set("error", "access_denied");
  } else {
    const code = token();
    store.codes.set(code, { user: { ...switches.user }, challenge: q.get("code_challenge"), redirectUri: redirect,
      app: q.get("app"), device: q.get("device") });
    target.searchParams.set("code", code);
    target.searchParams.set("state", q.get("state") ?? "");
  }
  res.writeHead(302, { location: target.href, "content-type": "text/plain" });
  res.end(target.href);
}

function tokenGrant(body, res) {
  if (body.grant_type === "authorization_code") {
    const grant = store.codes.get(body.code);
    store.codes.delete(body.code);
    const challenge = createHash("sha256").update(body.code_verifier ?? "").digest("base64url");
    if (!grant || grant.challenge !== challenge || grant.redirectUri !== body.redirect_uri || grant.app !== body.app)
      return send(res, 400, { error: "The sign-in code was not accepted." });
    account(grant.user.id);
    return send(res, 200, issueTokens(grant.user));
  }
  if (body.grant_type === "refresh_token") {
    const user = store.refresh.get(body.refresh_token);
    if (!user || switches.refuseRefresh) return send(res, 400, { error: "invalid_grant" });
    store.refresh.delete(body.refresh_token); // rotated: each refresh token works once
    return send(res, 200, issueTokens(user));
  }
  send(res, 400, { error: "unsupported_grant_type" });
}

function api(req, url, body, res) {
  const bearer = (req.headers.authorization ?? "").replace(/^Bearer /, "");
  const session = store.access.get(bearer);
  if (!session || session.expires < Date.now()) return send(res, 401, { error: "unauthorized" });
  const user = account(session.user);
  if (url.pathname === "/api/logout" && req.method === "POST") {
    store.access.delete(bearer);
    return send(res, 200, {});
  }
  if (url.pathname === "/api/vault") {
    if (req.method === "GET") return send(res, 200, { vault: user.vault });
    if (req.method === "PUT") {
      if (user.vault) return send(res, 409, { error: "A vault already exists." });
      user.vault = { id: `vault-${++store.vaultCount}`, salt: body.salt, kdf: body.kdf, check: body.check };
      return send(res, 200, { id: user.vault.id });
    }
  }
  const settings = url.pathname.match(/^\/api\/settings\/([a-z-]+)$/);
  if (settings) {
    const app = settings[1];
    if (req.method === "GET") return send(res, 200, { data: user.settings[app] ?? null });
    if (req.method === "PUT") {
      if (!user.vault || body.data?.vid !== user.vault.id) return send(res, 409, { error: "The vault was replaced." });
      user.settings[app] = body.data;
      return send(res, 200, {});
    }
  }
  send(res, 404, { error: "not found" });
}

function control(body, res) {
  Object.assign(switches, Object.fromEntries(Object.entries(body).filter(([key]) => key !== "resetVault")));
  if (body.resetVault) for (const user of store.users.values()) Object.assign(user, { vault: null, settings: {} });
  send(res, 200, switches);
}

const server = createServer((req, res) => {
  const chunks = [];
  req.on("data", (chunk) => chunks.push(chunk));
  req.on("end", () => {
    const url = new URL(req.url, "http://127.0.0.1");
    const text = Buffer.concat(chunks).toString("utf8");
    const body = text ? JSON.parse(text) : {};
    if (url.pathname === "/_test/control") return control(body, res);
    if (url.pathname === "/_test/state")
      return send(res, 200, { users: Object.fromEntries(store.users), calls, access: store.access.size,
        tokens: [...store.access.keys(), ...store.refresh.keys()] });
    calls.push({ method: req.method, path: url.pathname, authorization: req.headers.authorization ?? null, body });
    if (switches.offline) return req.socket.destroy();
    if (url.pathname === "/app/authorize") return authorize(url, res);
    if (switches.failWith) return send(res, switches.failWith, {});
    if (url.pathname === "/api/token" && req.method === "POST") return tokenGrant(body, res);
    if (url.pathname.startsWith("/api/")) return api(req, url, body, res);
    send(res, 404, {});
  });
});

server.listen(0, "127.0.0.1", () => {
  process.stdout.write(JSON.stringify({ port: server.address().port }) + "\n");
});
process.on("SIGTERM", () => process.exit(0));
