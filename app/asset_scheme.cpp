/*
 * Serves WebKit requests for the custom scheme. POST /_upload buffers the request body in memory,
 * stores it in the BlobStore and answers JSON with the new handle and size. /_blob/{handle}
 * returns a stored blob, and any other path is looked up in the packed asset table.
 * registerAssetScheme allocates one SchemeState that points at the caller's asset table and blob
 * store and is handed to every handleRequest call, so both must outlive the web context. Each path
 * ends in respond, which wraps shared bytes in a memory stream with CORS and cache headers, or in
 * fail; uploads reach one of them later, from finishUpload.
 */
#include "asset_scheme.h"

#include <libsoup/soup.h>

#include <cstring>
#include <nlohmann/json.hpp>
#include <string>

namespace pryn::host {
namespace {

// Non-owning pointers to the data the handler reads; the pointed-to table and store belong to the
// caller of registerAssetScheme.
struct SchemeState {
  const AssetTable* assets;
  BlobStore* blobs;
};

// Finishes the request with the given bytes. `cacheable` picks one hour of caching for packed
// assets and no-store for blobs and JSON replies, so a re-uploaded or released blob is never
// served from cache.
void respond(WebKitURISchemeRequest* request, std::shared_ptr<const Bytes> bytes, const std::string& mimeType,
             bool cacheable) {
  // The stream borrows the bytes; the shared pointer keeps them alive.
  auto* keeper = new std::shared_ptr<const Bytes>(std::move(bytes));
  // The GBytes points straight at the vector's storage; its free function deletes the heap-held
  // shared_ptr. The bytes therefore stay valid for as long as WebKit reads the stream, even if the
  // BlobStore evicts or releases the blob meanwhile.
  GBytes* data = g_bytes_new_with_free_func((*keeper)->data(), (*keeper)->size(),
                                            [](gpointer p) { delete static_cast<std::shared_ptr<const Bytes>*>(p); },
                                            keeper);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(data);
  // The stream's length is given from the GBytes size, so an empty blob is answered with length 0.
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(data)));
  webkit_uri_scheme_response_set_content_type(response, mimeType.c_str());
  // Setting headers replaces the content type, so it is repeated here.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", mimeType.c_str());
  // Any origin may read the response, which matches registering the scheme as CORS-enabled.
  soup_message_headers_append(headers, "Access-Control-Allow-Origin", "*");
  soup_message_headers_append(headers, "Cache-Control", cacheable ? "max-age=3600" : "no-store");
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  // These unrefs drop only this function's own references after the response has been handed to
  // WebKit.
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(data);
}

// Every failure, including an upload sent with the wrong method, reaches WebKit as
// G_IO_ERROR_NOT_FOUND carrying the given message.
void fail(WebKitURISchemeRequest* request, const std::string& message) {
  GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, message.c_str());
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

void respondJson(WebKitURISchemeRequest* request, const nlohmann::json& value) {
  std::string text = value.dump();
  respond(request, std::make_shared<const Bytes>(text.begin(), text.end()), "application/json", false);
}

// One upload in flight: the request with an extra reference, the store to put into, and the
// growable in-memory sink that the body is spliced into.
struct Upload {
  WebKitURISchemeRequest* request;
  BlobStore* blobs;
  GOutputStream* sink;
};

// Runs when the splice completes. On success the whole buffered body is copied into Bytes and
// stored with the default octet-stream type; a 5-byte body might answer {"blob":"b3","size":5}. On
// error the request fails. Either path then drops the sink, the request reference and the Upload
// itself.
void finishUpload(GObject* source, GAsyncResult* result, gpointer data) {
  auto* upload = static_cast<Upload*>(data);
  GError* error = nullptr;
  g_output_stream_splice_finish(G_OUTPUT_STREAM(source), result, &error);
  if (error != nullptr) {
    fail(upload->request, std::string("Upload failed: ") + error->message);
    g_error_free(error);
  } else {
    // Stealing the buffer requires a closed memory stream, which the CLOSE_TARGET flag passed in
    // startUpload guarantees.
    GBytes* body = g_memory_output_stream_steal_as_bytes(G_MEMORY_OUTPUT_STREAM(upload->sink));
    gsize size = 0;
    auto* raw = static_cast<const std::uint8_t*>(g_bytes_get_data(body, &size));
    std::string handle = upload->blobs->put(Bytes(raw, raw + size));
    g_bytes_unref(body);
    respondJson(upload->request, {{"blob", handle}, {"size", size}});
  }
  g_object_unref(upload->sink);
  g_object_unref(upload->request);
  delete upload;
}

// A request without a body is answered at once with a fresh empty blob of size 0, so the page
// always gets a handle.
void startUpload(WebKitURISchemeRequest* request, BlobStore& blobs) {
  GInputStream* body = webkit_uri_scheme_request_get_http_body(request);
  if (body == nullptr) {
    respondJson(request, {{"blob", blobs.put({})}, {"size", 0}});
    return;
  }
  // The added reference keeps the request valid until finishUpload releases it.
  auto* upload = new Upload{WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request)), &blobs,
                            g_memory_output_stream_new_resizable()};
  // CLOSE_SOURCE closes the request body and CLOSE_TARGET closes the sink, which lets finishUpload
  // steal its contents.
  g_output_stream_splice_async(upload->sink, body,
                               static_cast<GOutputStreamSpliceFlags>(G_OUTPUT_STREAM_SPLICE_CLOSE_SOURCE |
                                                                     G_OUTPUT_STREAM_SPLICE_CLOSE_TARGET),
                               G_PRIORITY_DEFAULT, nullptr, finishUpload, upload);
  g_object_unref(body);
}

// Routes on the request path: an exact "/_upload", then the "/_blob/" prefix, then packed assets.
// A missing path is treated as "/".
void handleRequest(WebKitURISchemeRequest* request, gpointer data) {
  auto* state = static_cast<SchemeState*>(data);
  const char* rawPath = webkit_uri_scheme_request_get_path(request);
  std::string path = rawPath ? rawPath : "/";
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  // Only the exact path matches; "/_upload/x" falls through to the asset lookup.
  if (path == "/_upload") {
    if (method != nullptr && std::strcmp(method, "POST") == 0) startUpload(request, *state->blobs);
    else fail(request, "Uploads must be POSTed");
    return;
  }
  // rfind at position 0 is a prefix test, and substr(7) strips "/_blob/", so "/_blob/b12" looks up
  // "b12".
  if (path.rfind("/_blob/", 0) == 0) {
    auto blob = state->blobs->get(path.substr(7));
    if (!blob) fail(request, "Unknown blob " + path.substr(7));
    else respond(request, blob->bytes, blob->mimeType, false);
    return;
  }
  auto asset = loadAsset(*state->assets, path);
  if (!asset) {
    fail(request, "Not found: " + path);
    return;
  }
  // The asset's bytes are moved into a shared pointer, so respond can borrow them without another
  // copy.
  respond(request, std::make_shared<const Bytes>(std::move(asset->bytes)), asset->mimeType, true);
}

}  // namespace

// The state is never freed because no destroy notify is passed, so it lives for the rest of the
// process.
void registerAssetScheme(WebKitWebContext* context, const AssetTable& assets, BlobStore& blobs) {
  auto* state = new SchemeState{&assets, &blobs};  // lives as long as the process
  webkit_web_context_register_uri_scheme(context, kScheme, handleRequest, state, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  // Marking the scheme secure and CORS-enabled makes WebKit treat its pages as secure and apply
  // CORS to fetches made to it.
  webkit_security_manager_register_uri_scheme_as_secure(security, kScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kScheme);
}

}  // namespace pryn::host
