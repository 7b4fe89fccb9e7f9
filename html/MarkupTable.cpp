#include "html/MarkupTable.h"

namespace {

constexpr MarkupRow Rows[] = {
    {40006, u"<h1>", u"</h1>"},
    {40007, u"<h2>", u"</h2>"},
    {40008, u"<h3>", u"</h3>"},
    {40009, u"<h4>", u"</h4>"},
    {40010, u"<h5>", u"</h5>"},
    {40011, u"<h6>", u"</h6>"},
    {40012, u"<b>", u"</b>"},
    {40013, u"<i>", u"</i>"},
    {40014, u"<p>", u"</p>"},
    {40015, nullptr, u"<br />"},
    {40016, u"<a href=\"\">", u"</a>"},
    {40019, u"<u>", u"</u>"},
    {40021, u"<img src=\"\" alt=\"\" border=0>", nullptr},
    {40022, u"<hr />", nullptr},
    {40023, u"&nbsp;", nullptr},
    {40024, u"<!-- ", u" -->"},
    {40025, u"<pre>", u"</pre>"},
    {40026, u"<code>", u"</code>"},
    {40027, u"<ul>\r\n\t<li>", u"\r\n</ul>"},
    {40028, u"<ol>\r\n\t<li>", u"\r\n</ol>"},
    {40031, u"<span class=\"\">", u"</span>"},
    {40032, u"<div align=\"\">", u"</div>"},
};

}  // namespace

std::span<const MarkupRow> FixedMarkup() { return Rows; }

const MarkupRow* FindFixedMarkup(WORD id) {
    for (const MarkupRow& row : Rows)
        if (row.id == id) return &row;
    return nullptr;
}
