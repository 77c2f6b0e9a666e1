// The page's session with the design server. The address pfdtool design prints carries a
// one-time key after '#key='; the page trades it, once, for a session secret, which it keeps
// in this tab's sessionStorage (a reload of the tab keeps it; no other tab, browser or site
// sees it) and sends with every API call in a header of its own, never in a cookie.
const HEADER = 'X-Flowtab-Session';
const STORED = 'flowtab-design-session';
const KEY_MARK = '#key=';

export const NO_SESSION =
  'this page has no session with the design server: press Enter in the terminal where pfdtool design runs and open the address it prints';

let pending = null;

// Trades the address's key for a secret and takes the key out of the address bar and history.
async function exchange(key) {
  history.replaceState(null, '', location.pathname + location.search);
  const response = await fetch('/api/session', {
    method: 'POST',
    credentials: 'omit',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ key }),
  });
  const body = await response.json().catch(() => ({}));
  if (!response.ok || typeof body.secret !== 'string') return { refused: body.error || NO_SESSION };
  sessionStorage.setItem(STORED, body.secret);
  return { secret: body.secret };
}

async function establish() {
  const hash = location.hash;
  if (hash.startsWith(KEY_MARK)) {
    const traded = await exchange(hash.slice(KEY_MARK.length));
    if (traded.secret) return traded;
    // A used address opened again in a tab that has a session already keeps that session.
    const kept = sessionStorage.getItem(STORED);
    return kept ? { secret: kept } : traded;
  }
  const kept = sessionStorage.getItem(STORED);
  return kept ? { secret: kept } : { refused: NO_SESSION };
}

// The headers that put this tab's secret on a request; rejects with the reason when the tab
// has no session.
export async function sessionHeaders() {
  if (pending === null) pending = establish();
  const session = await pending;
  if (!session.secret) throw new Error(session.refused);
  return { [HEADER]: session.secret };
}

// A fresh address pasted into this tab changes only the part after '#', which loads nothing:
// the page loads again to trade the new key.
window.addEventListener('hashchange', () => {
  if (location.hash.startsWith(KEY_MARK)) location.reload();
});
