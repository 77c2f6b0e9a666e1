#include "design/request_guard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "design/access_token.h"

namespace {

const std::string kToken = "00112233445566778899aabbccddeeff";

struct GuardCase {
  const char* what;
  RequestGuard::Request request;
  bool allowed;
};

RequestGuard::Request PageRequest(std::string method, std::string path) {
  return {std::move(method),
          std::move(path),
          "127.0.0.1:4000",
          "http://127.0.0.1:4000",
          "flowtab_design_4000=" + kToken,
          ""};
}

RequestGuard::Request With(RequestGuard::Request request, std::string RequestGuard::Request::*field,
                           std::string value) {
  request.*field = std::move(value);
  return request;
}

TEST(RequestGuardTest, LetsThroughOnlyThePagesOwnRequests) {
  using R = RequestGuard::Request;
  const R get = PageRequest("GET", "/api/effect");
  const R put = PageRequest("PUT", "/api/effect");
  const std::vector<GuardCase> cases = {
      {"the page's read", get, true},
      {"the page's change", put, true},
      {"localhost, in any case",
       With(With(put, &R::host, "LocalHost:4000"), &R::origin, "http://localhost:4000"), true},
      {"the cookie among others",
       With(get, &R::cookie, "theme=dark;  flowtab_design_4000=" + kToken + " ; x=1"), true},
      {"the entry address with the token",
       With(With(PageRequest("GET", "/"), &R::cookie, ""), &R::queryToken, kToken), true},
      {"a read needs no Origin", With(get, &R::origin, ""), true},
      {"no cookie", With(get, &R::cookie, ""), false},
      {"a cookie of another port", With(get, &R::cookie, "flowtab_design_40000=" + kToken), false},
      {"a token one digit short", With(get, &R::cookie, "flowtab_design_4000=" + kToken.substr(1)),
       false},
      {"the address token off the entry page",
       With(With(get, &R::cookie, ""), &R::queryToken, kToken), false},
      {"the address token in a change",
       With(With(PageRequest("POST", "/"), &R::cookie, ""), &R::queryToken, kToken), false},
      {"a rebinding name", With(get, &R::host, "attacker.example:4000"), false},
      {"no port", With(get, &R::host, "127.0.0.1"), false},
      {"another port", With(get, &R::host, "127.0.0.1:4001"), false},
      {"another loopback address", With(get, &R::host, "127.0.0.2:4000"), false},
      {"a change without Origin", With(put, &R::origin, ""), false},
      {"a change from another site", With(put, &R::origin, "https://example.org"), false},
      {"a change from the other loopback name", With(put, &R::origin, "http://localhost:4000"),
       false},
      {"a change from a sandboxed frame", With(put, &R::origin, "null"), false},
  };
  RequestGuard guard(kToken, 4000);
  for (const GuardCase& c : cases) {
    EXPECT_EQ(guard.Refusal(c.request).empty(), c.allowed) << c.what;
  }
}

TEST(RequestGuardTest, CookieIsStrictHttpOnlyAndNamedByPort) {
  RequestGuard guard(kToken, 4000);
  EXPECT_EQ(guard.SetCookieValue(),
            "flowtab_design_4000=" + kToken + "; Path=/; HttpOnly; SameSite=Strict");
}

TEST(AccessTokenTest, IsThirtyTwoHexDigitsFreshEachTime) {
  const std::string first = NewAccessToken();
  EXPECT_EQ(first.size(), 32u);
  EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_NE(NewAccessToken(), first);
  EXPECT_TRUE(TokenMatches(first, first));
  EXPECT_FALSE(TokenMatches("", ""));
  EXPECT_FALSE(TokenMatches(first + "0", first));
}

}  // namespace
