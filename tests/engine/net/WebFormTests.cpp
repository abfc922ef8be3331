/*
 * Checks percent encoding of form fields and header lookup on values built in place, without a
 * network.
 */
#include <gtest/gtest.h>

#include "engine/net/WebForm.h"
#include "engine/net/WebResult.h"

using namespace engine;

TEST(WebForm, EncodesEverythingButUnreservedCharacters) {
    EXPECT_EQ(WebForm::PercentEncode("aZ09-._~"), "aZ09-._~");
    EXPECT_EQ(WebForm::PercentEncode("a b&c=d+e%/?#"), "a%20b%26c%3Dd%2Be%25%2F%3F%23");
    // These are the two UTF-8 bytes of one letter; each byte is escaped on its own.
    EXPECT_EQ(WebForm::PercentEncode("\xC3\xBC"), "%C3%BC");
    WebForm form;
    form.AddField("data", "{\"x\":1}").AddField("k&=", "");
    EXPECT_EQ(form.Encode(), "data=%7B%22x%22%3A1%7D&k%26%3D=");
}

TEST(WebResult, HeaderLookupIgnoresCase) {
    WebResult r;
    r.headers = {{"Content-Type", "text/plain"}, {"X-Test", "first"}, {"x-test", "second"}};
    EXPECT_EQ(r.Header("content-type"), "text/plain");
    // Two headers match when case is ignored, and the earlier one wins.
    EXPECT_EQ(r.Header("X-TEST"), "first");
    EXPECT_FALSE(r.Header("Missing").has_value());
}
