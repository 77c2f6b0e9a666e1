/*
 * Checks the request guard against a table of requests, and tests the session keys and access
 * tokens directly. The guard's cases are derived from one accepted GET by replacing one or more
 * fields, so a refusal can be traced to what was changed. The key test follows an entry key
 * through its exchange for a session secret.
 */
#include "design/request_guard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "design/access_token.h"
#include "design/session_keys.h"

namespace {

struct GuardCase {
  const char* what;
  RequestGuard::Request request;
  bool allowed;
};

// Takes the request by value, so the base stays intact and calls can be nested to change several
// fields.
RequestGuard::Request With(RequestGuard::Request request, std::string RequestGuard::Request::*field,
                           std::string value) {
  request.*field = std::move(value);
  return request;
}

TEST(RequestGuardTest, LetsThroughOnlyThePagesOwnRequests) {
  using R = RequestGuard::Request;
  SessionKeys keys;
  const std::string key = keys.NewEntryKey();
  const std::string secret = keys.Exchange(key);
  // Without a proper secret the accepting cases would fail for the wrong reason, so the test stops
  // here.
  ASSERT_EQ(secret.size(), 32u);
  // Carries an Origin although a GET needs none, so that `put` is accepted after changing only the
  // method.
  const R get{"GET", "/api/effect", "127.0.0.1:4000", "http://127.0.0.1:4000", secret};
  const R put = With(get, &R::method, "PUT");
  const R page = With(With(get, &R::path, "/"), &R::session, "");
  // Host and Origin have to change together for a changing request: `put` with only its Origin
  // moved to localhost is refused, though both names are allowed as hosts.
  const std::vector<GuardCase> cases = {
      {"the page's read", get, true},
      {"the page's change", put, true},
      {"localhost, in any case",
       With(With(put, &R::host, "LocalHost:4000"), &R::origin, "http://localhost:4000"), true},
      {"the page itself needs no secret", page, true},
      {"nor do its scripts", With(page, &R::path, "/page/js/main.js"), true},
      {"the key exchange needs no secret",
       With(With(put, &R::method, "POST"), &R::path, RequestGuard::kExchangePath), true},
      {"a read needs no Origin", With(get, &R::origin, ""), true},
      {"no secret", With(get, &R::session, ""), false},
      {"the entry key as the secret", With(get, &R::session, key), false},
      {"a secret one digit short", With(get, &R::session, secret.substr(1)), false},
      {"a secret with a digit more", With(get, &R::session, secret + "0"), false},
      {"a change without secret", With(put, &R::session, ""), false},
      {"the key exchange from another site",
       With(With(With(put, &R::method, "POST"), &R::path, RequestGuard::kExchangePath), &R::origin,
            "https://example.org"),
       false},
      {"a rebinding name", With(get, &R::host, "attacker.example:4000"), false},
      {"the page under a rebinding name", With(page, &R::host, "attacker.example:4000"), false},
      {"no port", With(get, &R::host, "127.0.0.1"), false},
      {"another port", With(get, &R::host, "127.0.0.1:4001"), false},
      {"another loopback address", With(get, &R::host, "127.0.0.2:4000"), false},
      {"a change without Origin", With(put, &R::origin, ""), false},
      {"a change from another site", With(put, &R::origin, "https://example.org"), false},
      {"a change from the other loopback name", With(put, &R::origin, "http://localhost:4000"),
       false},
      {"a change from a sandboxed frame", With(put, &R::origin, "null"), false},
  };
  // The port equals the one in the base request's host, which makes 4001 a mismatch.
  RequestGuard guard(keys, 4000);
  for (const GuardCase& c : cases) {
    EXPECT_EQ(guard.Refusal(c.request).empty(), c.allowed) << c.what;
  }
}

TEST(SessionKeysTest, AnEntryKeyOpensOneSessionAndANewKeyEndsTheOldOne) {
  SessionKeys keys;
  const std::string first = keys.NewEntryKey();
  EXPECT_TRUE(keys.Waiting(first));
  EXPECT_EQ(keys.Exchange(""), "");
  // Failed exchanges do not use up the key: the full one still works on the next line.
  EXPECT_EQ(keys.Exchange(first.substr(1)), "");
  const std::string secret = keys.Exchange(first);
  EXPECT_EQ(secret.size(), 32u);
  EXPECT_NE(secret, first);
  EXPECT_FALSE(keys.Waiting(first));
  EXPECT_EQ(keys.Exchange(first), "");
  const std::string unused = keys.NewEntryKey();
  const std::string second = keys.NewEntryKey();
  // Issuing `second` ended `unused` before it was exchanged.
  EXPECT_EQ(keys.Exchange(unused), "");
  const std::string other = keys.Exchange(second);
  EXPECT_FALSE(other.empty());
  // A newer key ends an older unexchanged key, not a session: the one opened earlier stays known
  // beside the new one.
  EXPECT_TRUE(keys.Knows(secret));
  EXPECT_TRUE(keys.Knows(other));
  EXPECT_FALSE(keys.Knows(first));
  EXPECT_FALSE(keys.Knows(""));
}

TEST(AccessTokenTest, IsThirtyTwoHexDigitsFreshEachTime) {
  const std::string first = NewAccessToken();
  EXPECT_EQ(first.size(), 32u);
  EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_NE(NewAccessToken(), first);
  EXPECT_TRUE(TokenMatches(first, first));
  // Two empty tokens are equal strings yet do not match, so a missing token cannot pass as a valid
  // one.
  EXPECT_FALSE(TokenMatches("", ""));
  EXPECT_FALSE(TokenMatches(first + "0", first));
}

}  // namespace
