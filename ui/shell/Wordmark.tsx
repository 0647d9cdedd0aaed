// The product name drawn as the brand's two-part wordmark.
import { PRODUCT_NAME } from "./identity";

const FIRST_WORD = /^Pryn\s+/;

export function Wordmark({ size, name = PRODUCT_NAME }: { size: "title" | "about"; name?: string }) {
  const first = FIRST_WORD.exec(name);
  return (
    <span class={`wordmark wordmark-${size}`} aria-label={name} role="img">
      {first ? (
        <>
          <span class="wordmark-in">Pryn</span> <span class="wordmark-rest">{name.slice(first[0].length)}</span>
        </>
      ) : (
        <span class="wordmark-rest">{name}</span>
      )}
    </span>
  );
}
