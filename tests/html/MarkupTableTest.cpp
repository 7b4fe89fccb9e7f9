/*
 * Pins the table that links menu commands to the markup they insert. One test collects the rows
 * into a map and compares it with a full list of expected texts, and the other looks up single
 * commands by id.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "html/MarkupTable.h"

namespace {

// Turns a missing text into a visible marker, so that null and an empty string do not compare
// equal.
std::u16string Text(LPCWSTR text) { return text ? std::u16string(text) : std::u16string(u"<none>"); }

TEST(MarkupTable, EveryFixedMarkupCommandHasItsTexts) {
    const std::map<WORD, std::pair<std::u16string, std::u16string>> expected = {
        {40006, {u"<h1>", u"</h1>"}},
        {40007, {u"<h2>", u"</h2>"}},
        {40008, {u"<h3>", u"</h3>"}},
        {40009, {u"<h4>", u"</h4>"}},
        {40010, {u"<h5>", u"</h5>"}},
        {40011, {u"<h6>", u"</h6>"}},
        {40012, {u"<b>", u"</b>"}},
        {40013, {u"<i>", u"</i>"}},
        {40014, {u"<p>", u"</p>"}},
        {40015, {u"<none>", u"<br />"}},
        {40016, {u"<a href=\"\">", u"</a>"}},
        {40019, {u"<u>", u"</u>"}},
        {40021, {u"<img src=\"\" alt=\"\" border=0>", u"<none>"}},
        {40022, {u"<hr />", u"<none>"}},
        {40023, {u"&nbsp;", u"<none>"}},
        {40024, {u"<!-- ", u" -->"}},
        {40025, {u"<pre>", u"</pre>"}},
        {40026, {u"<code>", u"</code>"}},
        {40027, {u"<ul>\r\n\t<li>", u"\r\n</ul>"}},
        {40028, {u"<ol>\r\n\t<li>", u"\r\n</ol>"}},
        {40031, {u"<span class=\"\">", u"</span>"}},
        {40032, {u"<div align=\"\">", u"</div>"}},
    };
    // Comparing whole maps catches a missing row and an extra one as well as a changed text. The
    // order of the rows does not matter.
    std::map<WORD, std::pair<std::u16string, std::u16string>> actual;
    for (const MarkupRow& row : FixedMarkup()) {
        // A row without either text would insert nothing.
        EXPECT_TRUE(row.opening || row.closing) << row.id;
        actual[row.id] = {Text(row.opening), Text(row.closing)};
    }
    EXPECT_EQ(actual, expected);
}

TEST(MarkupTable, LookupFindsRowsAndNothingElse) {
    ASSERT_NE(FindFixedMarkup(40012), nullptr);
    EXPECT_EQ(Text(FindFixedMarkup(40012)->opening), u"<b>");
    EXPECT_EQ(FindFixedMarkup(40030), nullptr);  // the table dialog, not fixed markup
    // The template is a command too, but it has no row here, so the lookup must give null for it.
    EXPECT_EQ(FindFixedMarkup(ID_HTML_TEMPLATE), nullptr);
}

}  // namespace
